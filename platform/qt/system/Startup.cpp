#include "platform/qt/system/Startup.h"

#include "platform/Backend.h"
#include "platform/qt/system/Refusal.h"
#include "platform/qt/system/SessionBus.h"
#include "platform/qt/system/ToolkitMessages.h"
#include "platform/qt/x11/Screen.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QList>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <xcb/xcb.h>

namespace platform::qt {

namespace {

// The toolkit draws through images of 15 bits or more a pixel; on a colour-mapped screen it
// paints nothing and warns at every paint.
constexpr std::uint8_t ShallowestDepth { 15 };

// The toolkit's start-up alone reaches about 82 KB down the stack on X11 and faults with less;
// this leaves it a third as much again, for desktops with more fonts and styles to load.
constexpr std::size_t StackForStartUp { std::size_t { 112 } * 1024 };

void choose(const QByteArray& platform)
{
    // Fails only when memory runs out, which the toolkit's start would not survive either; the
    // result is not examined.
    static_cast<void>(qputenv("QT_QPA_PLATFORM", platform));
}

// Built by appending: GCC 12 at -O3 takes a one-character literal put in front of a string for
// an overlapping copy and warns (-Wrestrict).
std::string quoted(const QByteArray& text)
{
    std::string result(1, '"');
    result.append(text.constData(), static_cast<std::size_t>(text.size()));
    result.push_back('"');
    return result;
}

std::string visualClass(const xcb_visualtype_t* visual)
{
    static constexpr std::array<const char*, 6> names { "StaticGray", "GrayScale", "StaticColor",
        "PseudoColor", "TrueColor", "DirectColor" };
    if (!visual || visual->_class >= names.size())
        return "unknown";
    return names[visual->_class];
}

// Empty when the toolkit can open the display and draw on its screen.
std::string displayProblem(xcb_connection_t* connection, int screenNumber)
{
    const std::string display { quoted(qgetenv("DISPLAY")) };
    // The library refuses a screen number that the server does not have.
    const int error { xcb_connection_has_error(connection) };
    if (error == XCB_CONN_CLOSED_INVALID_SCREEN)
        return "display " + display + " has no screen " + std::to_string(screenNumber);
    if (error != 0)
        return "cannot open display " + display;
    auto screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int skipped = 0; skipped < screenNumber; ++skipped)
        xcb_screen_next(&screens);
    const xcb_screen_t& screen = *screens.data;
    const xcb_visualtype_t* visual = x11::rootVisual(screen);
    if (visual && visual->_class == XCB_VISUAL_CLASS_TRUE_COLOR
        && screen.root_depth >= ShallowestDepth)
        return {};
    return "display " + display + " has " + std::to_string(screen.root_depth) + "-bit "
        + visualClass(visual) + " pixels; korvane draws only on TrueColor of "
        + std::to_string(ShallowestDepth) + " bits or more";
}

// What is short, and the limit to give `ulimit -s` for the start-up to have its room: what the
// program has used of the stack so far comes on top of the room. That part differs from start to
// start by up to 8 KB, as the system puts the stack's top at a random place within that, so the
// limit named leaves room for the most it can be, rounded up to whole pages.
std::string stackProblem(std::size_t left)
{
    const std::string shortfall { "the stack limit leaves " + std::to_string(left / 1024)
        + " KB of the " + std::to_string(StackForStartUp / 1024) + " KB that korvane needs" };
    rlimit limit {};
    if (getrlimit(RLIMIT_STACK, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY
        || limit.rlim_cur < left)
        return shortfall + " (ulimit -s)";
    constexpr std::size_t Page { 4096 };
    constexpr std::size_t RandomPlacement { std::size_t { 8 } * 1024 };
    const std::size_t used { static_cast<std::size_t>(limit.rlim_cur) - left };
    const std::size_t wanted { (used + RandomPlacement + StackForStartUp + Page - 1) / Page * Page
        / 1024 };
    return shortfall + "; set it to " + std::to_string(wanted) + " KB or more: ulimit -s "
        + std::to_string(wanted);
}

// Empty when DISPLAY names a display; the X library would look for one with an empty name.
std::string unnamedDisplay()
{
    return qgetenv("DISPLAY").isEmpty() ? "DISPLAY is not set: korvane needs an X11 display"
                                        : std::string {};
}

} // namespace

void ignoreBrokenPipes()
{
    // A desktop program must not end because whoever read its standard error went away: ignored,
    // the signal turns such a write into a failed one, and what failed is dropped. Fails only
    // for a signal that does not exist; the result is not examined.
    static_cast<void>(std::signal(SIGPIPE, SIG_IGN));
}

void fillClosedStandardStreams()
{
    // A closed one would be the next descriptor opened, the X connection's, and a line meant
    // for standard error would go into the X stream, where the program waits for a reply that
    // never comes. Filled in order, each is the lowest free descriptor when it is opened.
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF)
            continue;
        if (open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY) != fd)
            refuse(std::string { "cannot open /dev/null: " } + std::strerror(errno));
    }
}

void checkStack()
{
    // A fault somewhere inside the toolkit would say nothing of the cause.
    const std::size_t left { backend::stackBytesLeft() };
    if (left < StackForStartUp)
        refuse(stackProblem(left));
}

void chooseWindowSystem(bool offscreen)
{
    if (offscreen) {
        choose("offscreen");
        return;
    }
    // A Wayland session hides the pointer's global position from its clients; XWayland gives
    // it, so X11 is asked for there too.
    const QByteArray chosen = qgetenv("QT_QPA_PLATFORM");
    if (chosen.isEmpty()) {
        choose("xcb");
        return;
    }
    // A list of platforms to try in turn, each perhaps with options after a colon. Only X11
    // shows the window on the user's desktop and tells where the pointer is: the others show
    // it nowhere (offscreen, minimal), to the network (vnc), or on a desktop whose pointer the
    // program cannot read (wayland).
    for (const QByteArray& entry : chosen.split(';'))
        if (entry == "xcb" || entry.startsWith("xcb:")) {
            choose(entry);
            return;
        }
    refuse("cannot run on the platform " + quoted(chosen)
        + " that QT_QPA_PLATFORM names: korvane needs X11; unset it or set it to xcb");
}

void checkDisplayNamed()
{
    if (const std::string unnamed { unnamedDisplay() }; !unnamed.empty())
        refuse(unnamed);
}

void refuseUnreachableDisplay()
{
    int screenNumber { 0 };
    xcb_connection_t* connection = xcb_connect(nullptr, &screenNumber);
    std::string problem { displayProblem(connection, screenNumber) };
    xcb_disconnect(connection);
    // A display that answers now did not when the toolkit asked.
    if (problem.empty())
        problem = "cannot open display " + quoted(qgetenv("DISPLAY"));
    refuse(problem);
}

// On the toolkit's own connection: a connection opened only to ask would cost every start its
// setup, which the toolkit's then repeats.
void checkScreen()
{
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        refuseUnreachableDisplay();
    // The screen that DISPLAY names, as the toolkit reads it; the name connected, so it parses.
    char* host { nullptr };
    int displayNumber { 0 };
    int screenNumber { 0 };
    if (xcb_parse_display(nullptr, &host, &displayNumber, &screenNumber) == 0)
        screenNumber = 0;
    std::free(host);
    if (const std::string problem { displayProblem(connection, screenNumber) }; !problem.empty())
        refuse(problem);
}

void takeCoreInputEvents()
{
    // With the input extension's events the toolkit asks the server about every scrolling device
    // at each entry of the pointer into one of its windows, and waits for the answer: a round
    // trip inside a pass of the event loop, which over a slow link to the display makes a sweep's
    // step late, and through a delaying link was seen to wait for ever. The core events carry all
    // the program reads (buttons, keys, the pointer in its windows); the pointer's position on
    // the screen comes from a connection of its own. Fails only when memory runs out, which the
    // toolkit's start would not survive either; the result is not examined.
    static_cast<void>(qputenv("QT_XCB_NO_XI2", "1"));
}

void startUp(bool offscreen)
{
    // First, before anything opens a descriptor.
    fillClosedStandardStreams();
    ignoreBrokenPipes();
    filterToolkitMessages();
    checkStack();
    chooseWindowSystem(offscreen);
    if (!offscreen) {
        checkDisplayNamed();
        passOverSilentSessionServices();
        takeCoreInputEvents();
    }
}

} // namespace platform::qt
