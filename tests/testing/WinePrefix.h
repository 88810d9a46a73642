#pragma once

#include "tests/testing/ChildProcess.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace harness {

// A Wine prefix made for one screen resolution, with its windows left to the window manager, and
// the Wine server that this run started on it. Every Windows program of the run at that
// resolution talks to that server, so that each starts in a fraction of a second; the prefix is
// kept between runs, the server goes with the object.
class WinePrefix final
{
public:
    // Makes the prefix, or keeps the one that an earlier run made the same way, and starts its
    // server. Throws with what Wine said when either fails, or when another server already runs
    // on the prefix: that one is not this run's to stop.
    WinePrefix(const std::filesystem::path& directory, int dpi);
    // Ends every Wine process of the prefix, then its server by its process id.
    ~WinePrefix();

    WinePrefix(const WinePrefix&) = delete;
    WinePrefix& operator=(const WinePrefix&) = delete;

    // The command line that runs a Windows program, or one of Wine's own, in Wine.
    static std::vector<std::string> wine(const std::vector<std::string>& arguments);

    // `environment` with this prefix in it, for a Wine program.
    std::vector<std::string> environmentFor(const std::vector<std::string>& environment) const;

    // Wine's services and its desktop process start with the first program of a prefix. Started
    // here, on the first display that a program is started on, and kept for the run, they hold
    // no test's files open and every program finds the desktop of that display.
    void startDesktop(const std::vector<std::string>& environment);

private:
    void awaitServer() const;

    std::filesystem::path m_directory;
    std::unique_ptr<Child> m_server;
    std::filesystem::path m_serverLog;
    std::unique_ptr<Child> m_desktopHolder;
    // The pipe's end that the holder waits on.
    int m_desktopHold { -1 };
};

} // namespace harness
