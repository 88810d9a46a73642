#include "tests/testing/WinePrefix.h"

#include "tests/testing/Environment.h"
#include "tests/testing/Scratch.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <unistd.h>

namespace harness {

namespace {

const std::filesystem::path Tools { KORVANE_WINE_TOOLS };
// A fresh prefix takes about 5 s on a quiet machine, several times that on a loaded one.
constexpr Milliseconds MakeTimeout { 300000 };
constexpr Milliseconds ServerTimeout { 20000 };
constexpr Milliseconds DesktopTimeout { 120000 };
constexpr Milliseconds StopTimeout { 30000 };
constexpr Milliseconds StopGrace { 5000 };

void makePrefix(const std::filesystem::path& directory, int dpi)
{
    std::filesystem::create_directories(directory.parent_path());
    // One maker at a time for the folder, should two runs share it.
    const auto lock = (directory.parent_path() / ".prefix-lock").string();
    const auto made = runTool({ "flock", lock, (Tools / "prefix.sh").string(), directory.string(),
                                  std::to_string(dpi), "managed" },
        cleanEnvironment(std::nullopt), MakeTimeout);
    if (made.status != 0)
        throw std::runtime_error { "the Wine prefix " + directory.string() + " could not be made ("
            + describeStatus(made.status) + "):\n" + made.out + made.err };
}

// The server takes its prefix's lock before it opens its socket, so once the socket is open no
// program of the prefix can start a server of its own.
// A descriptor of ours is gone after close() even when it reports EINTR, and no other failure is
// possible for a pipe end that is open; the result is not examined.
void closeDescriptor(int fd) { static_cast<void>(::close(fd)); }

bool listening(pid_t server)
{
    std::error_code failed;
    for (const auto& entry :
        std::filesystem::directory_iterator { "/proc/" + std::to_string(server) + "/fd", failed }) {
        std::error_code unreadable;
        if (std::filesystem::read_symlink(entry.path(), unreadable).string().starts_with("socket:"))
            return true;
    }
    return false;
}

} // namespace

std::vector<std::string> WinePrefix::wine(const std::vector<std::string>& arguments)
{
    std::vector<std::string> argv { (Tools / "exec.sh").string(), "wine" };
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return argv;
}

WinePrefix::WinePrefix(const std::filesystem::path& directory, int dpi)
    : m_directory { std::filesystem::absolute(directory) }
    , m_serverLog { scratchPath("wineserver.log") }
{
    makePrefix(m_directory, dpi);
    m_server = std::make_unique<Child>(tiedToStarter({ (Tools / "exec.sh").string(), "wineserver",
                                           "--foreground", "--persistent" }),
        SpawnOptions { environmentFor(cleanEnvironment(std::nullopt)), {}, m_serverLog, {}, -1 });
    awaitServer();
}

WinePrefix::~WinePrefix()
{
    // The server's own way to end every process of the prefix: services and the desktop process
    // do not all end when their server does. The prefix is this run's alone.
    try {
        static_cast<void>(runTool({ (Tools / "exec.sh").string(), "wineserver", "-k" },
            environmentFor(cleanEnvironment(std::nullopt)), StopTimeout));
    } catch (const std::exception&) {
        // A server that does not answer is killed by its process id below, and its processes
        // lose it with that.
    }
    if (!m_server->waitFor(StopGrace))
        m_server->stop(StopGrace);
    if (m_desktopHolder)
        m_desktopHolder->stop(StopGrace);
    if (m_desktopHold >= 0)
        closeDescriptor(m_desktopHold);
}

void WinePrefix::awaitServer() const
{
    const auto deadline = std::chrono::steady_clock::now() + ServerTimeout;
    while (!listening(m_server->pid())) {
        if (const auto status = m_server->waitFor(Milliseconds { 0 }))
            throw std::runtime_error { "the Wine server of " + m_directory.string() + " "
                + describeStatus(*status) + "; if another one runs there, stop it: WINEPREFIX="
                + m_directory.string() + " wineserver -k\n" + readFile(m_serverLog) };
        if (std::chrono::steady_clock::now() >= deadline)
            throw std::runtime_error { "the Wine server of " + m_directory.string()
                + " did not start listening" };
        pause(Milliseconds { 5 });
    }
}

std::vector<std::string> WinePrefix::environmentFor(
    const std::vector<std::string>& environment) const
{
    std::vector<std::string> withPrefix;
    for (const auto& entry : environment)
        if (!entry.starts_with("WINEPREFIX="))
            withPrefix.push_back(entry);
    withPrefix.push_back("WINEPREFIX=" + m_directory.string());
    return withPrefix;
}

void WinePrefix::startDesktop(const std::vector<std::string>& environment)
{
    if (m_desktopHolder)
        return;
    // Wine's desktop process ends a second after the last program of the prefix has, and the
    // next program starts it anew with its own environment: one started on a screen that cannot
    // be opened then leaves every later program without a desktop. A shell of Wine's, waiting on
    // a pipe that nobody writes, keeps the desktop for the run.
    int ends[2] {};
    if (::pipe2(ends, O_CLOEXEC) != 0)
        throw std::runtime_error { std::string { "pipe: " } + std::strerror(errno) };
    // Above 3, so that making it the child's descriptor 3 drops its close-on-exec.
    const int readEnd { ::fcntl(ends[0], F_DUPFD_CLOEXEC, 10) };
    closeDescriptor(ends[0]);
    m_desktopHold = ends[1];
    if (readEnd < 0)
        throw std::runtime_error { std::string { "fcntl: " } + std::strerror(errno) };
    std::vector<std::string> holder { "/bin/sh", "-c", "exec \"$0\" \"$@\" <&3 3<&-" };
    const auto shell = wine({ "cmd.exe" });
    holder.insert(holder.end(), shell.begin(), shell.end());
    m_desktopHolder = std::make_unique<Child>(
        holder, SpawnOptions { environmentFor(environment), {}, {}, {}, readEnd });
    closeDescriptor(readEnd);
    // A display that cannot be opened leaves the desktop to the program, which then says that it
    // cannot open a window; the tool's status says nothing more.
    static_cast<void>(runTool(wine({ "rundll32.exe", "user32.dll,GetDesktopWindow" }),
        environmentFor(environment), DesktopTimeout));
}

} // namespace harness
