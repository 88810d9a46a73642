// korvane-xsession: runs a command on a virtual X server of its own, with a window manager
// unless told otherwise, and ends with the command's status. Scripts call it instead of starting
// a server themselves.
//
//   korvane-xsession [--screen WIDTHxHEIGHT] [--dpi N] [--no-window-manager] [--link-delay MS]
//                    [--] COMMAND [ARG...]
//
// The command finds the display in DISPLAY and the server's process id in KORVANE_XSERVER_PID.
// With --link-delay the server listens on TCP too and asks for a cookie (XAUTHORITY), and
// DISPLAY reaches it through a relay on the loopback that holds every byte back for MS
// milliseconds each way, as a remote display's link would; the server's own local display is
// then in KORVANE_DIRECT_DISPLAY.
// Without Xvfb or openbox this says so and ends with status 77, which the test runner counts as
// a skipped test.
#include "tests/testing/DelayProxy.h"
#include "tests/testing/Environment.h"
#include "tests/testing/XSession.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <optional>
#include <signal.h>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

constexpr int Skipped { 77 };
constexpr int Usage { 2 };

struct Request
{
    harness::SessionSettings settings;
    std::optional<harness::Milliseconds> linkDelay;
    std::vector<std::string> command;
};

bool readScreen(const std::string& text, harness::SessionSettings& settings)
{
    const auto by = text.find('x');
    if (by == std::string::npos)
        return false;
    settings.screenWidth = std::atoi(text.substr(0, by).c_str());
    settings.screenHeight = std::atoi(text.substr(by + 1).c_str());
    return settings.screenWidth > 0 && settings.screenHeight > 0;
}

std::optional<Request> readCommandLine(int argc, char** argv)
{
    Request request;
    int at { 1 };
    for (; at < argc; ++at) {
        const std::string word { argv[at] };
        if (word == "--") {
            ++at;
            break;
        }
        if (word == "--no-window-manager")
            request.settings.windowManager = false;
        else if (word == "--link-delay" && at + 1 < argc) {
            request.linkDelay = harness::Milliseconds { std::atoi(argv[++at]) };
            request.settings.overTcp = true;
        } else if (word == "--dpi" && at + 1 < argc)
            request.settings.dpi = std::atoi(argv[++at]);
        else if (word == "--screen" && at + 1 < argc) {
            if (!readScreen(argv[++at], request.settings))
                return std::nullopt;
        } else if (word.starts_with("--"))
            return std::nullopt;
        else
            break;
    }
    request.command.assign(argv + at, argv + argc);
    if (request.command.empty() || request.settings.dpi <= 0
        || (request.linkDelay && request.linkDelay->count() < 0))
        return std::nullopt;
    return request;
}

// As a shell gives it: the exit status, or 128 and the signal that ended the command.
int shellStatus(int waitStatus)
{
    if (WIFEXITED(waitStatus))
        return WEXITSTATUS(waitStatus);
    return 128 + (WIFSIGNALED(waitStatus) ? WTERMSIG(waitStatus) : 0);
}

// The signals that ask it to end, as session.sh stops it, held back from their default, which
// would end it at once and leave its servers' scratch folder behind. They stay held to the end:
// one that comes as the command ends, as session.sh sends it to both, would otherwise end this
// program as soon as it let them through, before its servers and scratch folder were gone.
class EndRequests final
{
public:
    EndRequests()
    {
        sigemptyset(&m_signals);
        for (const int signal : { SIGTERM, SIGINT, SIGHUP })
            sigaddset(&m_signals, signal);
        // Cannot fail for these signals; the command, spawned before, does not inherit the mask.
        static_cast<void>(pthread_sigmask(SIG_BLOCK, &m_signals, nullptr));
    }

    // The signal that came, or 0.
    int taken() const
    {
        const timespec now {};
        const int signal { sigtimedwait(&m_signals, nullptr, &now) };
        return signal > 0 ? signal : 0;
    }

private:
    sigset_t m_signals {};
};

int runOnSession(const Request& request)
{
    const harness::XSession session { request.settings };
    // The caller's environment, with the session's display, and its home and folders in place
    // of the user's, which a program on the display would otherwise read and write.
    std::vector<std::string> settings { "DISPLAY=" + session.display().name(),
        "KORVANE_XSERVER_PID=" + std::to_string(session.serverPid()) };
    std::optional<harness::DelayProxy> relay;
    if (request.linkDelay) {
        relay.emplace(session.displayNumber(), *request.linkDelay);
        session.allow(relay->displayNumber());
        settings
            = { "DISPLAY=" + relay->display(), "KORVANE_DIRECT_DISPLAY=" + session.display().name(),
                  "KORVANE_XSERVER_PID=" + std::to_string(session.serverPid()),
                  "XAUTHORITY=" + harness::XCookie::clientFile().string() };
    }
    for (const auto& entry : session.environment())
        if (entry.starts_with("HOME=") || entry.starts_with("XDG_"))
            settings.push_back(entry);
    harness::Child command { request.command,
        { harness::inheritedEnvironmentWith(settings), {}, {}, {}, -1, true } };
    // The command may run as long as it likes; asked to end, it ends the command first and then
    // the session, as the shell's status of a command ended by that signal.
    const EndRequests ends;
    for (;;) {
        if (const auto status = command.waitFor(harness::Milliseconds { 100 }))
            return shellStatus(*status);
        if (const int signal { ends.taken() }) {
            command.stop(harness::Milliseconds { 2000 });
            return 128 + signal;
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    const auto request = readCommandLine(argc, argv);
    if (!request) {
        std::fprintf(stderr,
            "usage: korvane-xsession [--screen WIDTHxHEIGHT] [--dpi N] [--no-window-manager] "
            "[--link-delay MS] [--] COMMAND [ARG...]\n");
        return Usage;
    }
    if (const std::string missing { harness::XSession::missingTools(request->settings) };
        !missing.empty()) {
        std::printf("korvane-xsession: %s\n", missing.c_str());
        return Skipped;
    }
    try {
        return runOnSession(*request);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "korvane-xsession: %s\n", error.what());
        return 1;
    }
}
