#pragma once

#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace harness {

// One object of a program's accessible tree, as a screen reader is told it over AT-SPI.
struct AccessibleNode
{
    // AT-SPI's name for the role: "frame", "text", "image", "filler"...
    std::string role;
    std::string name;
    // The whole text, for an object that gives one.
    std::optional<std::string> text;
    bool editable { false };
    bool focusable { false };
    // The top edge on the screen, in pixels.
    int top { 0 };
    std::vector<AccessibleNode> children;

    // The first object of this subtree, depth first, with that name.
    const AccessibleNode* find(const std::string& wanted) const;
};

// The session bus's registry of accessible programs, read through libatspi. This process
// talks to the bus it was started with, so a suite that uses this runs under a bus of its own.
class AccessibleTree final
{
public:
    // Turns accessibility on for the session, as a screen reader does when it starts; programs
    // started afterwards publish their trees. The accessibility bus that the session bus starts
    // for it gets the home, folders and display of `environment`, and this process reads the
    // trees from that bus. Throws when the bus does not take it.
    static void enableForTheSession(const std::vector<std::string>& environment);

    // The tree of the program with that process id, as far as it has published it; empty while
    // it has not registered.
    static std::optional<AccessibleNode> ofProcess(pid_t pid);
};

} // namespace harness
