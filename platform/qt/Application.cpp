#include "platform/Application.h"

#include "platform/Stack.h"

#include <QApplication>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <xcb/xcb.h>

namespace platform {

namespace {

// Qt aborts with a core dump when it cannot reach the display; asking first lets the program
// say so and end cleanly.
bool displayReachable()
{
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    const bool reachable = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    return reachable;
}

// The toolkit's start-up alone reaches about 82 KB down the stack on X11 and faults with less;
// this leaves it a third as much again, for desktops with more fonts and styles to load.
constexpr std::size_t StackForStartUp { 112 * 1024 };

// A stack limit too small to start with is named, rather than left to end the program with a
// fault somewhere inside the toolkit.
void requireStackForStartUp()
{
    const std::size_t left { stackBytesLeft() };
    if (left >= StackForStartUp)
        return;
    std::fprintf(stderr,
        "korvane: the stack limit leaves %zu KB; the program needs %zu KB (ulimit -s)\n",
        left / 1024, StackForStartUp / 1024);
    std::exit(1);
}

bool wantsX11()
{
    const QByteArray chosen = qgetenv("QT_QPA_PLATFORM");
    return chosen.isEmpty() || chosen.startsWith("xcb");
}

} // namespace

struct Application::Impl
{
    // The program takes no command line: the toolkit sees only the program's name, so that none
    // of its own options (a title, a geometry, a style) can change the window.
    std::array<char, 8> programName { "korvane" };
    std::array<char*, 2> arguments { programName.data(), nullptr };
    int count { 1 };
    QApplication application { count, arguments.data() };
};

Application::Application()
{
    requireStackForStartUp();
    // A Wayland session hides the pointer's global position from its clients; XWayland gives it.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "xcb");
    if (wantsX11() && !displayReachable()) {
        const QByteArray display = qgetenv("DISPLAY");
        std::fprintf(stderr, "korvane: cannot open display \"%s\"\n", display.constData());
        std::exit(1);
    }
    m_impl = std::make_unique<Impl>();
}

Application::~Application() = default;

int Application::exec() { return QApplication::exec(); }

void endProgram()
{
    // Nothing may run after this, not even static destructors under a live application, so the
    // process ends here once what it has written is out.
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(0);
}

} // namespace platform
