#include "tests/testing/AccessibleTree.h"

#include "tests/testing/ChildProcess.h"
#include "tests/testing/Environment.h"

#include <atspi/atspi.h>
#include <cstdlib>
#include <memory>
#include <stdexcept>

namespace harness {

namespace {

constexpr Milliseconds BusCallTimeout { 10000 };
// Deeper than any window of the program nests its controls.
constexpr int DeepestLevel { 8 };

struct Unreference
{
    void operator()(gpointer object) const { g_object_unref(object); }
};
template<typename Object> using Reference = std::unique_ptr<Object, Unreference>;

// A failed read leaves the value empty: a tree that is still being published gives no errors
// worth telling apart, and the tests judge what they find.
struct Failure
{
    GError* error { nullptr };
    ~Failure() { g_clear_error(&error); }
    GError** operator&() { return &error; }
};

std::string taken(gchar* text)
{
    std::string copy { text ? text : "" };
    g_free(text);
    return copy;
}

void initialise()
{
    // 0 the first time, 1 when it was done already; either way the bus is there.
    static const int initialised { atspi_init() };
    static_cast<void>(initialised);
}

std::optional<std::string> textOf(AtspiAccessible* object)
{
    const Reference<AtspiText> text { atspi_accessible_get_text_iface(object) };
    if (!text)
        return std::nullopt;
    Failure failure;
    return taken(atspi_text_get_text(text.get(), 0, -1, &failure));
}

int topOf(AtspiAccessible* object)
{
    const Reference<AtspiComponent> component { atspi_accessible_get_component_iface(object) };
    if (!component)
        return 0;
    Failure failure;
    AtspiRect* extents
        = atspi_component_get_extents(component.get(), ATSPI_COORD_TYPE_SCREEN, &failure);
    const int top { extents ? extents->y : 0 };
    g_free(extents);
    return top;
}

AccessibleNode read(AtspiAccessible* object, int level)
{
    Failure failure;
    AccessibleNode node;
    node.role = taken(atspi_accessible_get_role_name(object, &failure));
    node.name = taken(atspi_accessible_get_name(object, &failure));
    node.text = textOf(object);
    node.top = topOf(object);
    if (const Reference<AtspiStateSet> states { atspi_accessible_get_state_set(object) }) {
        node.editable = atspi_state_set_contains(states.get(), ATSPI_STATE_EDITABLE);
        node.focusable = atspi_state_set_contains(states.get(), ATSPI_STATE_FOCUSABLE);
    }
    if (level >= DeepestLevel)
        return node;
    const int count { atspi_accessible_get_child_count(object, &failure) };
    for (int index = 0; index < count; ++index)
        if (const Reference<AtspiAccessible> child {
                atspi_accessible_get_child_at_index(object, index, &failure) })
            node.children.push_back(read(child.get(), level + 1));
    return node;
}

} // namespace

const AccessibleNode* AccessibleNode::find(const std::string& wanted) const
{
    if (name == wanted)
        return this;
    for (const auto& child : children)
        if (const auto* found = child.find(wanted))
            return found;
    return nullptr;
}

namespace {

std::string sessionBusCall(const std::vector<std::string>& call)
{
    std::vector<std::string> argv { "gdbus", "call", "--session" };
    argv.insert(argv.end(), call.begin(), call.end());
    const auto result = runTool(argv, inheritedEnvironmentWith({}), BusCallTimeout);
    if (!endedCleanly(result.status))
        throw std::runtime_error { "the session bus did not answer " + call.back() + ": "
            + result.err };
    return result.out;
}

// The entries that say where a service keeps its files and which display it speaks to, as
// GVariant text of a string dictionary; paths and display names hold no quotes.
std::string foldersAndDisplay(const std::vector<std::string>& environment)
{
    std::string dictionary { "{" };
    for (const auto& entry : environment) {
        const auto at = entry.find('=');
        const std::string name { entry.substr(0, at) };
        if (name != "HOME" && name != "DISPLAY" && !name.starts_with("XDG_"))
            continue;
        dictionary
            += (dictionary.size() > 1 ? ", '" : "'") + name + "': '" + entry.substr(at + 1) + "'";
    }
    return dictionary + "}";
}

} // namespace

void AccessibleTree::enableForTheSession(const std::vector<std::string>& environment)
{
    // The session bus starts the accessibility bus with its own environment, the user's when
    // the bus is a run's own: that one would take the desktop's socket and announce itself on
    // the user's screen.
    sessionBusCall(
        { "--dest", "org.freedesktop.DBus", "--object-path", "/org/freedesktop/DBus", "--method",
            "org.freedesktop.DBus.UpdateActivationEnvironment", foldersAndDisplay(environment) });
    sessionBusCall({ "--dest", "org.a11y.Bus", "--object-path", "/org/a11y/bus", "--method",
        "org.freedesktop.DBus.Properties.Set", "org.a11y.Status", "IsEnabled", "<true>" });
    // Read from the bus of this session, not from whatever the user's screen announces.
    const std::string reply { sessionBusCall({ "--dest", "org.a11y.Bus", "--object-path",
        "/org/a11y/bus", "--method", "org.a11y.Bus.GetAddress" }) };
    const auto from = reply.find('\'');
    const auto to = reply.find('\'', from + 1);
    if (from == std::string::npos || to == std::string::npos)
        throw std::runtime_error { "the accessibility bus gave no address: " + reply };
    ::setenv("AT_SPI_BUS_ADDRESS", reply.substr(from + 1, to - from - 1).c_str(), 1);
}

std::optional<AccessibleNode> AccessibleTree::ofProcess(pid_t pid)
{
    initialise();
    const Reference<AtspiAccessible> desktop { atspi_get_desktop(0) };
    if (!desktop)
        return std::nullopt;
    atspi_accessible_clear_cache(desktop.get());
    Failure failure;
    const int count { atspi_accessible_get_child_count(desktop.get(), &failure) };
    for (int index = 0; index < count; ++index) {
        const Reference<AtspiAccessible> application { atspi_accessible_get_child_at_index(
            desktop.get(), index, &failure) };
        if (application
            && atspi_accessible_get_process_id(application.get(), &failure)
                == static_cast<guint>(pid))
            return read(application.get(), 0);
    }
    return std::nullopt;
}

} // namespace harness
