#pragma once

#include "tests/testing/ChildProcess.h"
#include "tests/testing/XCookie.h"
#include "tests/testing/XDisplay.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace harness {

// The window managers a session can have: openbox, which the tests use throughout, and more of
// Debian's, which differ from it in what they make of a window's hints: those of KDE (kwin) and
// GNOME (mutter) among them.
enum class WindowManager
{
    Openbox,
    Icewm,
    Xfwm4,
    Kwin,
    Mutter,
};

struct SessionSettings
{
    int screenWidth { 1280 };
    int screenHeight { 1024 };
    // Told to the server and, through the Xft.dpi resource, to every toolkit that connects.
    int dpi { 96 };
    bool windowManager { true };
    // Bits a pixel: 8 gives a colour-mapped (PseudoColor) screen.
    int depth { 24 };
    WindowManager manager { WindowManager::Openbox };
    // Also on TCP, as a display reached over the network is, asking every client for a cookie
    // of the session's own (XAUTHORITY in the environment); only the local socket otherwise.
    bool overTcp { false };
};

// A virtual X server of its own, optionally with a window manager on it, for as long as the
// object lives. The server keeps its resources when its last client goes (-noreset), since a
// run starts and ends many programs. Both processes end with the one that started them, even
// when it is killed.
class XSession final
{
public:
    // What is missing on this machine for such a session, empty when nothing is.
    static std::string missingTools(const SessionSettings& settings);

    // Throws with what the server or the window manager said when either does not start.
    explicit XSession(const SessionSettings& settings = {});
    ~XSession();

    XSession(const XSession&) = delete;
    XSession& operator=(const XSession&) = delete;

    const SessionSettings& settings() const { return m_settings; }
    const XDisplay& display() const { return *m_display; }
    int displayNumber() const { return m_displayNumber; }
    // Lets clients present the session's cookie to another display number, one that a relay to
    // this server listens on. Only for a session over TCP.
    void allow(int relayDisplay) const;
    // The environment for a program on this display, without what would send it elsewhere or
    // scale it.
    const std::vector<std::string>& environment() const { return m_environment; }
    pid_t serverPid() const { return m_server->pid(); }

    // Starts the settings' window manager on a session started without one, as a desktop does
    // when its manager comes up after a program.
    void startWindowManager();

private:
    void startServer();
    void setResolution() const;
    std::vector<std::string> managerEnvironment(const std::string& name);
    std::string startSessionBus(const std::vector<std::string>& environment);
    // Whether the condition came true before the deadline while the manager ran.
    bool awaitManager(const std::function<bool()>& condition,
        std::chrono::steady_clock::time_point deadline) const;

    SessionSettings m_settings;
    std::unique_ptr<XCookie> m_cookie;
    int m_displayNumber { 0 };
    std::unique_ptr<Child> m_server;
    std::unique_ptr<Child> m_sessionBus;
    std::unique_ptr<Child> m_windowManager;
    std::unique_ptr<XDisplay> m_display;
    std::vector<std::string> m_environment;
};

} // namespace harness
