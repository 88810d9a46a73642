#include "Session.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sstream>
#include <stdexcept>
#include <unistd.h>

namespace e2e {

namespace {

constexpr Milliseconds StartTimeout { 20000 };
constexpr Milliseconds ToolTimeout { 120000 };
// Generous: after a storm of clicks the program may take a while to reach the next event.
constexpr Milliseconds ReplyTimeout { 15000 };
constexpr Milliseconds PollInterval { 2 };
constexpr int ScreenWidth { 1280 };
constexpr int ScreenHeight { 1024 };

template<typename Reply> using ReplyPointer = std::unique_ptr<Reply, decltype(&std::free)>;

template<typename Reply> ReplyPointer<Reply> owned(Reply* reply)
{
    return ReplyPointer<Reply> { reply, &std::free };
}

bool pastDeadline(std::chrono::steady_clock::time_point deadline)
{
    return std::chrono::steady_clock::now() >= deadline;
}

// A descriptor of ours is gone after close() even when it reports EINTR, and no other failure
// is possible for a pipe end that is open; the result is not examined.
void closeDescriptor(int fd) { static_cast<void>(::close(fd)); }

// Xvfb writes the display number it found free, then a newline, once it accepts clients.
std::string readDisplayNumber(int fd)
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
            break;
        if (byte == '\n')
            return number;
        number += byte;
    }
    throw std::runtime_error { "Xvfb did not report its display number:\n"
        + readFile(scratchDirectory() / "xvfb.log") };
}

int parseField(const std::string& text, const std::string& label)
{
    const auto at = text.find(label);
    if (at == std::string::npos)
        throw std::runtime_error { "xwininfo gave no \"" + label + "\":\n" + text };
    return std::stoi(text.substr(at + label.size()));
}

// The server and the window manager end with the suite even when it is killed (a ctest
// timeout, say), instead of lingering on the machine: setpriv asks the kernel to signal them
// when their parent dies, then becomes them. util-linux, which has it, is always installed on
// Debian; without it they are started as they are.
std::vector<std::string> tiedToSuite(std::vector<std::string> argv)
{
    if (!foundInPath("setpriv"))
        return argv;
    argv.insert(argv.begin(), { "setpriv", "--pdeathsig", "KILL", "--" });
    return argv;
}

struct SessionSlot
{
    std::unique_ptr<Session> session;
    std::string unavailable;
    // A session that failed to start fails every test that needs it, rather than skipping it.
    std::string failure;
    bool tried { false };
};

SessionSlot& slot()
{
    static SessionSlot theSlot;
    return theSlot;
}

} // namespace

Session* Session::get()
{
    auto& current = slot();
    if (!current.tried) {
        current.tried = true;
        for (const char* tool : { "Xvfb", "xdotool" })
            if (current.unavailable.empty() && !foundInPath(tool))
                current.unavailable = std::string { tool } + " is not installed";
        try {
            if (current.unavailable.empty())
                current.session = std::make_unique<Session>();
        } catch (const std::exception& error) {
            current.failure = error.what();
        }
    }
    if (!current.failure.empty())
        throw std::runtime_error { "the display session did not start: " + current.failure };
    return current.session.get();
}

const std::string& Session::unavailableReason() { return slot().unavailable; }

void Session::end() { slot().session.reset(); }

std::string Session::missingTools(const SessionSettings& settings)
{
    std::vector<std::string> tools { "Xvfb", "xdotool" };
    switch (settings.windowManager) {
    case WindowManager::None:
        break;
    case WindowManager::Openbox:
        tools.emplace_back("openbox");
        break;
    case WindowManager::Icewm:
        tools.emplace_back("icewm");
        break;
    case WindowManager::Xfwm4:
        tools.insert(tools.end(), { "xfwm4", "dbus-daemon" });
        break;
    }
    for (const auto& tool : tools)
        if (!foundInPath(tool))
            return tool + " is not installed";
    return {};
}

Session::Session(const SessionSettings& settings)
{
    startServer(settings.dpi);
    startWindowManager(settings.windowManager);
    // The window that selections are converted to. Its request is not checked: a failure would
    // show as the first read-out failing with its own message.
    m_helper = xcb_generate_id(m_connection.get());
    xcb_create_window(m_connection.get(), XCB_COPY_FROM_PARENT, m_helper, m_root, 0, 0, 1, 1, 0,
        XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    xcb_flush(m_connection.get());
}

Session::~Session()
{
    m_connection.reset();
    if (m_windowManager)
        m_windowManager->stop(Milliseconds { 2000 });
    if (m_sessionBus)
        m_sessionBus->stop(Milliseconds { 2000 });
    if (m_server)
        m_server->stop(Milliseconds { 2000 });
}

void Session::startServer(int dpi)
{
    int ends[2] {};
    if (::pipe2(ends, O_CLOEXEC) != 0)
        throw std::runtime_error { std::string { "pipe: " } + std::strerror(errno) };
    // Above 3, so that duplicating it onto 3 in the child really drops close-on-exec.
    const int writeEnd { ::fcntl(ends[1], F_DUPFD_CLOEXEC, 10) };
    closeDescriptor(ends[1]);
    if (writeEnd < 0)
        throw std::runtime_error { std::string { "fcntl: " } + std::strerror(errno) };
    const std::string screen { std::to_string(ScreenWidth) + "x" + std::to_string(ScreenHeight)
        + "x24" };
    m_server = std::make_unique<Child>(
        tiedToSuite({ "Xvfb", "-displayfd", "3", "-screen", "0", screen, "-dpi",
            std::to_string(dpi), "-noreset", "-nolisten", "tcp" }),
        SpawnOptions {
            environmentFor(std::nullopt), {}, scratchDirectory() / "xvfb.log", {}, writeEnd });
    closeDescriptor(writeEnd);
    const std::string number { readDisplayNumber(ends[0]) };
    closeDescriptor(ends[0]);
    m_display = ":" + number;
    m_environment = environmentFor(m_display);
    m_connection.reset(xcb_connect(m_display.c_str(), nullptr));
    if (xcb_connection_has_error(m_connection.get()))
        throw std::runtime_error { "cannot connect to Xvfb on " + m_display };
    m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection.get())).data->root;
    setResolution(dpi);
}

// Toolkits take the screen's resolution from this resource rather than from the server's idea
// of its size in millimetres; -noreset keeps it for the server's life.
void Session::setResolution(int dpi) const
{
    if (dpi == 96)
        return;
    const std::string resources { "Xft.dpi:\t" + std::to_string(dpi) + "\n" };
    xcb_change_property(m_connection.get(), XCB_PROP_MODE_REPLACE, m_root,
        XCB_ATOM_RESOURCE_MANAGER, XCB_ATOM_STRING, 8, static_cast<std::uint32_t>(resources.size()),
        resources.data());
    xcb_flush(m_connection.get());
}

namespace {

std::vector<std::string> commandFor(WindowManager manager)
{
    switch (manager) {
    case WindowManager::Openbox:
        return { "openbox", "--sm-disable" };
    case WindowManager::Icewm:
        return { "icewm" };
    case WindowManager::Xfwm4:
        return { "xfwm4", "--compositor=off" };
    case WindowManager::None:
        break;
    }
    return {};
}

} // namespace

void Session::startWindowManager(WindowManager manager)
{
    const auto command = commandFor(manager);
    if (command.empty())
        return;
    // Its own configuration directories, so that the session has the packaged defaults whatever
    // the machine's user has set up.
    std::vector<std::string> environment { m_environment };
    const auto home = scratchPath("window-manager");
    environment.push_back("XDG_CONFIG_HOME=" + (home / "config").string());
    environment.push_back("XDG_CACHE_HOME=" + (home / "cache").string());
    environment.push_back("ICEWM_PRIVCFG=" + (home / "icewm").string());
    if (manager == WindowManager::Xfwm4) {
        std::erase_if(environment, [](const std::string& entry) {
            return entry.starts_with("DBUS_SESSION_BUS_ADDRESS=");
        });
        environment.push_back(startSessionBus());
    }
    const auto log = scratchPath("window-manager.log");
    m_windowManager = std::make_unique<Child>(
        tiedToSuite(command), SpawnOptions { environment, {}, log, {}, -1 });
    const xcb_atom_t check { atom("_NET_SUPPORTING_WM_CHECK") };
    const auto deadline = std::chrono::steady_clock::now() + StartTimeout;
    while (!pastDeadline(deadline)) {
        const auto reply = owned(xcb_get_property_reply(m_connection.get(),
            xcb_get_property(m_connection.get(), 0, m_root, check, XCB_ATOM_WINDOW, 0, 1),
            nullptr));
        if (reply && xcb_get_property_value_length(reply.get()) > 0)
            return;
        if (!m_windowManager->running())
            break;
        pause(Milliseconds { 20 });
    }
    throw std::runtime_error { command.front() + " did not start:\n" + readFile(log) };
}

// A window manager that keeps its settings in a service of the session's message bus gets a
// bus of its own, which ends with the session.
std::string Session::startSessionBus()
{
    const auto socket = scratchPath("bus");
    const std::string address { "unix:path=" + socket.string() };
    m_sessionBus = std::make_unique<Child>(tiedToSuite({ "dbus-daemon", "--session", "--nofork",
                                               "--nopidfile", "--address=" + address }),
        SpawnOptions { m_environment, {}, scratchPath("bus.log"), {}, -1 });
    const auto deadline = std::chrono::steady_clock::now() + StartTimeout;
    while (!std::filesystem::exists(socket)) {
        if (pastDeadline(deadline) || !m_sessionBus->running())
            throw std::runtime_error { "the session bus did not start" };
        pause(Milliseconds { 20 });
    }
    return "DBUS_SESSION_BUS_ADDRESS=" + address;
}

xcb_atom_t Session::atom(const std::string& name) const
{
    const auto reply = owned(xcb_intern_atom_reply(m_connection.get(),
        xcb_intern_atom(
            m_connection.get(), 0, static_cast<std::uint16_t>(name.size()), name.c_str()),
        nullptr));
    if (!reply)
        throw std::runtime_error { "cannot intern " + name };
    return reply->atom;
}

void Session::xdotool(const std::vector<std::string>& args) const
{
    std::vector<std::string> argv { "xdotool" };
    argv.insert(argv.end(), args.begin(), args.end());
    const auto result = runTool(argv, m_environment, ToolTimeout);
    if (result.status != 0)
        throw std::runtime_error { "xdotool " + describeStatus(result.status) + ": " + result.err };
}

xcb_window_t Session::findWindow(pid_t pid, const std::string& title) const
{
    // xdotool waits by itself, but gives up on an X error when a window it walks past goes
    // away, as those of the previous test's program do; it is asked again then.
    const auto deadline = std::chrono::steady_clock::now() + StartTimeout;
    std::string said;
    while (!pastDeadline(deadline)) {
        const auto left
            = std::chrono::duration_cast<Milliseconds>(deadline - std::chrono::steady_clock::now());
        const auto result = runTool({ "xdotool", "search", "--sync", "--all", "--onlyvisible",
                                        "--pid", std::to_string(pid), "--name", "^" + title + "$" },
            m_environment, std::max(left, Milliseconds { 1 }));
        if (result.status == 0 && !result.out.empty())
            return static_cast<xcb_window_t>(std::stoul(result.out));
        said = result.err;
        pause(Milliseconds { 20 });
    }
    throw std::runtime_error { "no window \"" + title + "\": " + said };
}

ScreenRect Session::clientArea(xcb_window_t window) const
{
    const auto result
        = runTool({ "xwininfo", "-id", std::to_string(window) }, m_environment, ToolTimeout);
    if (result.status != 0)
        throw std::runtime_error { "xwininfo " + describeStatus(result.status) + ": "
            + result.err };
    return { parseField(result.out, "Absolute upper-left X:"),
        parseField(result.out, "Absolute upper-left Y:"), parseField(result.out, "Width:"),
        parseField(result.out, "Height:") };
}

Picture Session::capture(const ScreenRect& rect) const
{
    const auto reply = owned(xcb_get_image_reply(m_connection.get(),
        xcb_get_image(m_connection.get(), XCB_IMAGE_FORMAT_Z_PIXMAP, m_root,
            static_cast<std::int16_t>(rect.x), static_cast<std::int16_t>(rect.y),
            static_cast<std::uint16_t>(rect.width), static_cast<std::uint16_t>(rect.height), ~0U),
        nullptr));
    const auto count = static_cast<std::size_t>(rect.width) * static_cast<std::size_t>(rect.height);
    if (!reply || reply->depth != 24
        || static_cast<std::size_t>(xcb_get_image_data_length(reply.get())) != count * 4
        || xcb_get_setup(m_connection.get())->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST)
        throw std::runtime_error { "the screen did not come back as 32-bit BGRX pixels" };
    const std::uint8_t* bytes = xcb_get_image_data(reply.get());
    std::vector<Rgb> pixels(count);
    for (std::size_t i = 0; i < count; ++i)
        pixels[i]
            = Rgb { bytes[4 * i + 2] } << 16 | Rgb { bytes[4 * i + 1] } << 8 | Rgb { bytes[4 * i] };
    return Picture { rect.width, rect.height, std::move(pixels) };
}

xcb_window_t Session::selectionOwner() const
{
    const auto reply = owned(xcb_get_selection_owner_reply(m_connection.get(),
        xcb_get_selection_owner(m_connection.get(), XCB_ATOM_PRIMARY), nullptr));
    return reply ? reply->owner : XCB_NONE;
}

xcb_selection_notify_event_t Session::awaitSelectionNotify() const
{
    const auto deadline = std::chrono::steady_clock::now() + ReplyTimeout;
    while (!pastDeadline(deadline)) {
        const auto event = owned(xcb_poll_for_event(m_connection.get()));
        if (!event) {
            pause(PollInterval);
            continue;
        }
        if ((event->response_type & 0x7F) != XCB_SELECTION_NOTIFY)
            continue;
        const auto& notify = *reinterpret_cast<const xcb_selection_notify_event_t*>(event.get());
        if (notify.requestor == m_helper)
            return notify;
    }
    throw std::runtime_error { "the selection owner did not answer" };
}

std::string Session::primarySelectionAfter(const std::function<void()>& action) const
{
    // Holding the selection first means that whatever owns it afterwards took it in `action`,
    // so an old value can never be read as the new one.
    xcb_set_selection_owner(m_connection.get(), m_helper, XCB_ATOM_PRIMARY, XCB_CURRENT_TIME);
    if (selectionOwner() != m_helper)
        throw std::runtime_error { "cannot take the PRIMARY selection" };
    action();
    const auto deadline = std::chrono::steady_clock::now() + ReplyTimeout;
    while (selectionOwner() == m_helper) {
        if (pastDeadline(deadline))
            throw std::runtime_error { "nobody took the PRIMARY selection" };
        pause(PollInterval);
    }
    const xcb_atom_t property { atom("KORVANE_E2E_SELECTION") };
    xcb_convert_selection(m_connection.get(), m_helper, XCB_ATOM_PRIMARY, atom("UTF8_STRING"),
        property, XCB_CURRENT_TIME);
    xcb_flush(m_connection.get());
    if (awaitSelectionNotify().property == XCB_NONE)
        throw std::runtime_error { "the selection owner refused to give its text" };
    const auto reply = owned(xcb_get_property_reply(m_connection.get(),
        xcb_get_property(
            m_connection.get(), 1, m_helper, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 1024),
        nullptr));
    if (!reply)
        throw std::runtime_error { "the selection's text cannot be read" };
    const auto* text = static_cast<const char*>(xcb_get_property_value(reply.get()));
    return std::string(text, static_cast<std::size_t>(xcb_get_property_value_length(reply.get())));
}

void Session::askWindowManagerToClose(xcb_window_t window) const
{
    xcb_client_message_event_t message {};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = atom("_NET_CLOSE_WINDOW");
    message.data.data32[0] = XCB_CURRENT_TIME;
    // 2: from a pager or a task bar, the source that wmctrl gives too.
    message.data.data32[1] = 2;
    xcb_send_event(m_connection.get(), 0, m_root,
        XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
        reinterpret_cast<const char*>(&message));
    xcb_flush(m_connection.get());
}

} // namespace e2e
