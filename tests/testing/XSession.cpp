#include "tests/testing/XSession.h"

#include "tests/testing/Environment.h"
#include "tests/testing/Scratch.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <poll.h>
#include <stdexcept>
#include <unistd.h>

namespace harness {

namespace {

constexpr Milliseconds StartTimeout { 20000 };
constexpr Milliseconds StopGrace { 2000 };
// Starts of the X server, for a display that another server took at the same moment.
constexpr int ServerTries { 3 };
// Far longer than a manager that is ready takes to show a window.
constexpr Milliseconds ProbeAgain { 250 };

bool pastDeadline(std::chrono::steady_clock::time_point deadline)
{
    return std::chrono::steady_clock::now() >= deadline;
}

// A descriptor of ours is gone after close() even when it reports EINTR, and no other failure
// is possible for a pipe end that is open; the result is not examined.
void closeDescriptor(int fd) { static_cast<void>(::close(fd)); }

// Xvfb writes the display number it found free, then a newline, once it accepts clients; none
// when it ended first.
std::optional<std::string> readDisplayNumber(int fd, pid_t server, const std::filesystem::path& log)
{
    std::string number;
    const auto deadline = std::chrono::steady_clock::now() + StartTimeout;
    while (!pastDeadline(deadline)) {
        pollfd ready { fd, POLLIN, 0 };
        if (::poll(&ready, 1, 100) <= 0)
            continue;
        char byte { 0 };
        const ssize_t got = ::read(fd, &byte, 1);
        if (got <= 0)
            return std::nullopt;
        if (byte == '\n')
            return number;
        number += byte;
    }
    throw std::runtime_error { "Xvfb did not report its display number within "
        + std::to_string(StartTimeout.count()) + " ms:\n" + describeWaits(server) + readFile(log) };
}

// Two servers that look for a free display at the same moment may both pick the same one: the
// one that comes second ends saying that a server is already active there, and on another try
// it finds the next one free.
bool tookAnotherServersDisplay(const std::filesystem::path& log)
{
    return readFile(log).find("already active") != std::string::npos;
}

// A pipe whose write end, above 3, is to become the child's descriptor 3: duplicating it onto
// 3 then really drops its close-on-exec.
struct DisplayPipe
{
    DisplayPipe()
    {
        int ends[2] {};
        if (::pipe2(ends, O_CLOEXEC) != 0)
            throw std::runtime_error { std::string { "pipe: " } + std::strerror(errno) };
        readEnd = ends[0];
        writeEnd = ::fcntl(ends[1], F_DUPFD_CLOEXEC, 10);
        closeDescriptor(ends[1]);
        if (writeEnd < 0) {
            closeDescriptor(readEnd);
            throw std::runtime_error { std::string { "fcntl: " } + std::strerror(errno) };
        }
    }
    ~DisplayPipe()
    {
        closeDescriptor(readEnd);
        closeWriteEnd();
    }
    void closeWriteEnd()
    {
        if (writeEnd >= 0)
            closeDescriptor(writeEnd);
        writeEnd = -1;
    }

    DisplayPipe(const DisplayPipe&) = delete;
    DisplayPipe& operator=(const DisplayPipe&) = delete;

    int readEnd { -1 };
    int writeEnd { -1 };
};

// What starts the manager, and what else it needs on the machine.
std::vector<std::string> commandFor(WindowManager manager)
{
    switch (manager) {
    case WindowManager::Icewm:
        return { "icewm" };
    case WindowManager::Xfwm4:
        return { "xfwm4", "--compositor=off" };
    case WindowManager::Kwin:
        return { "kwin_x11" };
    case WindowManager::Mutter:
        // Without --x11 it would try to be a Wayland compositor of its own.
        return { "mutter", "--replace", "--x11", "--sm-disable" };
    case WindowManager::Openbox:
        break;
    }
    return { "openbox", "--sm-disable" };
}

std::vector<std::string> toolsFor(WindowManager manager)
{
    // Every manager gets a message bus of the session's own: xfwm4 keeps its settings in a
    // service of it, kwin its keys (kglobalaccel, which the bus starts), and mutter names itself
    // there; none of them may reach the bus of the machine's user.
    return { commandFor(manager).front(), "dbus-daemon" };
}

// A small window of the harness's own on the screen, shown at once, until it goes.
class ProbeWindow final
{
public:
    explicit ProbeWindow(const XDisplay& display)
        : m_connection { display.connection() }
        , m_window { xcb_generate_id(m_connection) }
    {
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, m_window, display.root(), 0, 0, 16,
            16, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
        show();
    }
    ~ProbeWindow()
    {
        // Unchecked: the window is the harness's own, and the server outlives it.
        xcb_destroy_window(m_connection, m_window);
        xcb_flush(m_connection);
    }

    ProbeWindow(const ProbeWindow&) = delete;
    ProbeWindow& operator=(const ProbeWindow&) = delete;

    xcb_window_t id() const { return m_window; }

    // A manager that has the window already takes the request as one to bring it forward.
    void show() const
    {
        xcb_map_window(m_connection, m_window);
        xcb_flush(m_connection);
    }

private:
    xcb_connection_t* m_connection { nullptr };
    xcb_window_t m_window { XCB_WINDOW_NONE };
};

} // namespace

std::string XSession::missingTools(const SessionSettings& settings)
{
    if (!foundInPath("Xvfb"))
        return "Xvfb is not installed";
    if (settings.windowManager)
        for (const auto& tool : toolsFor(settings.manager))
            if (!foundInPath(tool))
                return tool + " is not installed";
    return {};
}

XSession::XSession(const SessionSettings& settings)
    : m_settings { settings }
{
    startServer();
    setResolution();
    if (m_settings.windowManager)
        startWindowManager();
}

XSession::~XSession()
{
    m_display.reset();
    if (m_windowManager)
        m_windowManager->stop(StopGrace);
    if (m_sessionBus)
        m_sessionBus->stop(StopGrace);
    m_server->stop(StopGrace);
}

void XSession::startServer()
{
    const std::string screen { std::to_string(m_settings.screenWidth) + "x"
        + std::to_string(m_settings.screenHeight) + "x" + std::to_string(m_settings.depth) };
    const auto log = scratchPath("xvfb.log");
    std::vector<std::string> command { "Xvfb", "-displayfd", "3", "-screen", "0", screen, "-dpi",
        std::to_string(m_settings.dpi), "-noreset" };
    if (m_settings.overTcp) {
        m_cookie = std::make_unique<XCookie>();
        command.insert(
            command.end(), { "-listen", "tcp", "-auth", m_cookie->serverFile().string() });
    } else {
        command.insert(command.end(), { "-nolisten", "tcp" });
    }
    std::string number;
    for (int tries { 1 };; ++tries) {
        DisplayPipe pipe;
        m_server = std::make_unique<Child>(tiedToStarter(command),
            SpawnOptions { cleanEnvironment(std::nullopt), {}, log, {}, pipe.writeEnd });
        pipe.closeWriteEnd();
        if (const auto reported = readDisplayNumber(pipe.readEnd, m_server->pid(), log)) {
            number = *reported;
            break;
        }
        if (tries == ServerTries || !tookAnotherServersDisplay(log))
            throw std::runtime_error { "Xvfb ended before it reported its display number:\n"
                + readFile(log) };
    }
    m_displayNumber = std::stoi(number);
    if (m_cookie)
        m_cookie->allow(m_displayNumber);
    // Appended: GCC 12 at -O3 takes a one-character literal put in front of a string for an
    // overlapping copy and warns (-Wrestrict).
    std::string name(1, ':');
    name.append(number);
    m_display = std::make_unique<XDisplay>(name);
    m_environment = cleanEnvironment(name);
    if (m_cookie)
        m_environment.push_back("XAUTHORITY=" + XCookie::clientFile().string());
}

void XSession::allow(int relayDisplay) const
{
    if (!m_cookie)
        throw std::logic_error { "a relay reaches only a session over TCP" };
    m_cookie->allow(relayDisplay);
}

// Toolkits take the screen's resolution from this resource rather than from the server's
// idea of its size in millimetres; -noreset keeps it for the server's life.
void XSession::setResolution() const
{
    m_display->properties().replaceText(m_display->root(), "RESOURCE_MANAGER",
        "Xft.dpi:\t" + std::to_string(m_settings.dpi) + "\n");
}

// Its own home and configuration directories, so that the session has the packaged defaults
// whatever the machine's user has set up, and writes nothing of the user's.
std::vector<std::string> XSession::managerEnvironment(const std::string& name)
{
    const auto home = scratchPath(name);
    std::filesystem::create_directories(home);
    std::vector<std::string> environment { m_environment };
    std::erase_if(environment, [](const std::string& entry) {
        return entry.starts_with("DBUS_SESSION_BUS_ADDRESS=") || entry.starts_with("HOME=")
            || entry.starts_with("SESSION_MANAGER=") || entry.starts_with("XDG_CONFIG_HOME=")
            || entry.starts_with("XDG_CACHE_HOME=") || entry.starts_with("XDG_DATA_HOME=");
    });
    environment.push_back("HOME=" + home.string());
    environment.push_back("XDG_CONFIG_HOME=" + (home / "config").string());
    environment.push_back("XDG_CACHE_HOME=" + (home / "cache").string());
    environment.push_back("XDG_DATA_HOME=" + (home / "data").string());
    environment.push_back("ICEWM_PRIVCFG=" + (home / "icewm").string());
    // kwin composites by default, and on Xvfb its compositing draws every title bar black.
    environment.emplace_back("KWIN_COMPOSE=N");
    return environment;
}

void XSession::startWindowManager()
{
    if (m_windowManager)
        return;
    const auto command = commandFor(m_settings.manager);
    auto environment = managerEnvironment(command.front());
    // The bus starts the services it is asked for in the manager's environment: xfwm4's
    // settings, kwin's keys.
    environment.push_back(startSessionBus(environment));
    const auto log = scratchPath(command.front() + ".log");
    m_windowManager = std::make_unique<Child>(
        tiedToStarter(command), SpawnOptions { environment, {}, log, {}, -1 });
    // A manager takes the screen's window-manager check as it starts, before it has read its
    // settings and theme, and openbox then drops the requests to show a window that came
    // meanwhile; kwin names itself on the screen before it manages windows at all, and adopts
    // one mapped meanwhile where it stands, to place it again a moment later. The manager is
    // ready once it has taken a window of ours on and shown it, which asks again while it has not.
    const auto deadline = std::chrono::steady_clock::now() + StartTimeout;
    const auto started = [&] {
        return !m_display->properties()
                    .items(m_display->root(), "_NET_SUPPORTING_WM_CHECK")
                    .empty();
    };
    if (awaitManager(started, deadline)) {
        const ProbeWindow probe { *m_display };
        auto asked = std::chrono::steady_clock::now();
        const auto takenOn = [&] {
            if (!m_display->properties().items(probe.id(), "WM_STATE").empty()
                && m_display->viewable(probe.id()))
                return true;
            if (std::chrono::steady_clock::now() - asked >= ProbeAgain) {
                probe.show();
                asked = std::chrono::steady_clock::now();
            }
            return false;
        };
        if (awaitManager(takenOn, deadline))
            return;
    }
    throw std::runtime_error { command.front() + " did not start:\n"
        + describeWaits(m_windowManager->pid()) + readFile(log) };
}

bool XSession::awaitManager(
    const std::function<bool()>& condition, std::chrono::steady_clock::time_point deadline) const
{
    while (!pastDeadline(deadline)) {
        if (condition())
            return true;
        if (!m_windowManager->running())
            return false;
        pause(Milliseconds { 20 });
    }
    return false;
}

// A message bus of the session's own, which ends with it, rather than the desktop's of the
// machine's user.
std::string XSession::startSessionBus(const std::vector<std::string>& environment)
{
    const auto socket = scratchPath("bus");
    const std::string address { "unix:path=" + socket.string() };
    m_sessionBus = std::make_unique<Child>(tiedToStarter({ "dbus-daemon", "--session", "--nofork",
                                               "--nopidfile", "--address=" + address }),
        SpawnOptions { environment, {}, scratchPath("bus.log"), {}, -1 });
    const auto deadline = std::chrono::steady_clock::now() + StartTimeout;
    while (!std::filesystem::exists(socket)) {
        if (pastDeadline(deadline) || !m_sessionBus->running())
            throw std::runtime_error { "the session's message bus did not start" };
        pause(Milliseconds { 20 });
    }
    return "DBUS_SESSION_BUS_ADDRESS=" + address;
}

} // namespace harness
