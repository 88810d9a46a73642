// The session's services that the toolkit talks to while the window is being built, when they
// take the connection and then never answer: the window shows all the same.
#include "KorvaneTest.h"
#include "ProgramUnderTest.h"
#include "Sessions.h"
#include "tests/testing/Environment.h"
#include "tests/testing/Scratch.h"

#include <array>
#include <csignal>
#include <stdexcept>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace e2e {

namespace {

// A program held up by a loaded machine still shows its window in a fraction of this; one that
// waits for the service never does.
constexpr Milliseconds WindowTimeout { 15000 };
constexpr Milliseconds ServiceStartTimeout { 10000 };

// A socket that takes connections into its queue and never reads or writes a byte: to a client
// that is a service that accepted it and keeps silent.
class MuteListener final
{
public:
    explicit MuteListener(const std::filesystem::path& path)
        : m_fd { ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0) }
    {
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        const std::string name { path.string() };
        if (m_fd < 0 || name.size() >= sizeof address.sun_path)
            throw std::runtime_error { "no socket for " + name };
        name.copy(address.sun_path, name.size());
        if (::bind(m_fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0
            || ::listen(m_fd, 16) != 0)
            throw std::runtime_error { "cannot listen on " + name };
    }
    ~MuteListener()
    {
        // Ours, and open: the result is not examined.
        static_cast<void>(::close(m_fd));
    }

    MuteListener(const MuteListener&) = delete;
    MuteListener& operator=(const MuteListener&) = delete;

private:
    int m_fd { -1 };
};

// A message bus of its own, stopped with SIGSTOP once it listens, as a debugger or a frozen
// desktop leaves it.
class StoppedBus final
{
public:
    explicit StoppedBus(const std::filesystem::path& path)
        : m_daemon { harness::tiedToStarter({ "dbus-daemon", "--session", "--nofork", "--nopidfile",
                         "--address=unix:path=" + path.string() }),
            harness::SpawnOptions { harness::cleanEnvironment(std::nullopt), {}, {}, {}, -1 } }
    {
        const bool listening { eventually(
            [&] { return std::filesystem::exists(path) || !m_daemon.running(); },
            ServiceStartTimeout) };
        if (!listening || !m_daemon.running())
            throw std::runtime_error { "dbus-daemon did not start" };
        ::kill(m_daemon.pid(), SIGSTOP);
    }
    ~StoppedBus()
    {
        // It ends at once when let go on again; the results are not examined.
        static_cast<void>(::kill(m_daemon.pid(), SIGCONT));
        m_daemon.stop(Milliseconds { 1000 });
    }

    StoppedBus(const StoppedBus&) = delete;
    StoppedBus& operator=(const StoppedBus&) = delete;

private:
    harness::Child m_daemon;
};

std::string hostName()
{
    std::array<char, 256> name {};
    if (::gethostname(name.data(), name.size() - 1) != 0)
        throw std::runtime_error { "this machine has no name" };
    return name.data();
}

enum class Silent
{
    StoppedBus,
    MuteBus,
    MuteSessionManager,
};

struct SilentCase
{
    const char* name;
    Silent service;
};

class SilentSessionServiceTest : public ::testing::TestWithParam<SilentCase>
{
protected:
    void SetUp() override
    {
        if (underWine())
            GTEST_SKIP() << "the session's bus and manager are the X11 toolkit's; Wine does not "
                            "talk to them for a program's window";
        m_session = Sessions::at(SessionDpi);
        if (!m_session)
            GTEST_SKIP() << "korvane-e2e: display tools missing: " << Sessions::unavailableReason();
        if (GetParam().service == Silent::StoppedBus && !harness::foundInPath("dbus-daemon"))
            GTEST_SKIP() << "korvane-e2e: display tools missing: dbus-daemon is not installed";
    }

    harness::XSession* m_session { nullptr };
};

} // namespace

TEST_P(SilentSessionServiceTest, TheWindowShowsAllTheSame)
{
    const auto directory = harness::scratchPath("silent-service");
    std::filesystem::create_directories(directory);
    const auto socket = directory / "socket";
    std::vector<std::string> environment { m_session->environment() };
    std::erase_if(environment, [](const std::string& entry) {
        return entry.starts_with("DBUS_SESSION_BUS_ADDRESS=")
            || entry.starts_with("SESSION_MANAGER=");
    });
    std::unique_ptr<StoppedBus> stopped;
    std::unique_ptr<MuteListener> mute;
    if (GetParam().service == Silent::StoppedBus)
        stopped = std::make_unique<StoppedBus>(socket);
    else
        mute = std::make_unique<MuteListener>(socket);
    if (GetParam().service == Silent::MuteSessionManager) {
        // The session manager's library connects only to a socket of this machine, by its name.
        const std::string host { hostName() };
        environment.push_back("SESSION_MANAGER=local/" + host + ":" + socket.string() + ",unix/"
            + host + ":" + socket.string());
    } else
        environment.push_back("DBUS_SESSION_BUS_ADDRESS=unix:path=" + socket.string());

    const auto stderrPath = directory / "stderr";
    const harness::Launcher& launcher { programUnderTest() };
    const auto program = launcher.start({ {}, environment, stderrPath, directory });
    EXPECT_NO_THROW(harness::awaitWindow(launcher, m_session->display(), *program, WindowTimeout));
    program->stop(Milliseconds { 0 });
    EXPECT_EQ(harness::readFile(stderrPath), "");
}

INSTANTIATE_TEST_SUITE_P(Sessions, SilentSessionServiceTest,
    ::testing::Values(SilentCase { "StoppedMessageBus", Silent::StoppedBus },
        SilentCase { "MessageBusThatNeverAnswers", Silent::MuteBus },
        SilentCase { "SessionManagerThatNeverAnswers", Silent::MuteSessionManager }),
    CaseName {});

} // namespace e2e
