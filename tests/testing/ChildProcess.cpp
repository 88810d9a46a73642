#include "tests/testing/ChildProcess.h"

#include "tests/testing/Scratch.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <iomanip>
#include <iterator>
#include <list>
#include <spawn.h>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace harness {

namespace {

constexpr Milliseconds PollInterval { 2 };

void checkSpawnCall(int result, const std::string& what)
{
    if (result != 0)
        throw std::runtime_error { what + ": " + std::strerror(result) };
}

class FileActions final
{
public:
    FileActions() { checkSpawnCall(posix_spawn_file_actions_init(&m_actions), "file actions"); }
    // Fails only for actions never initialised; the result is not examined.
    ~FileActions() { static_cast<void>(posix_spawn_file_actions_destroy(&m_actions)); }

    FileActions(const FileActions&) = delete;
    FileActions& operator=(const FileActions&) = delete;

    void open(int fd, const std::filesystem::path& path, int flags)
    {
        // The path must outlive the spawn: the actions keep only the pointer.
        m_paths.push_back(path.empty() ? std::string { "/dev/null" } : path.string());
        checkSpawnCall(
            posix_spawn_file_actions_addopen(&m_actions, fd, m_paths.back().c_str(), flags, 0644),
            "redirect");
    }

    void close(int fd)
    {
        checkSpawnCall(posix_spawn_file_actions_addclose(&m_actions, fd), "close");
    }

    void dup2(int from, int to)
    {
        checkSpawnCall(posix_spawn_file_actions_adddup2(&m_actions, from, to), "dup2");
    }

    void chdir(const std::filesystem::path& directory)
    {
        m_paths.push_back(directory.string());
        checkSpawnCall(
            posix_spawn_file_actions_addchdir_np(&m_actions, m_paths.back().c_str()), "chdir");
    }

    const posix_spawn_file_actions_t* get() const { return &m_actions; }

private:
    posix_spawn_file_actions_t m_actions {};
    // A list, not a vector: growing must not move the strings already handed over.
    std::list<std::string> m_paths;
};

// The write end of a pipe whose read end is already closed: every write to it fails, and raises
// SIGPIPE in a writer that has not set it aside. Ours closes with the spawn done.
struct BrokenPipe
{
    explicit BrokenPipe(bool wanted)
    {
        int ends[2] {};
        if (!wanted)
            return;
        if (::pipe2(ends, O_CLOEXEC) != 0)
            throw std::runtime_error { std::string { "pipe: " } + std::strerror(errno) };
        // The read end of a pipe of ours is gone after close(); the result is not examined.
        static_cast<void>(::close(ends[0]));
        writeEnd = ends[1];
    }
    ~BrokenPipe()
    {
        // As above.
        if (writeEnd >= 0)
            static_cast<void>(::close(writeEnd));
    }

    BrokenPipe(const BrokenPipe&) = delete;
    BrokenPipe& operator=(const BrokenPipe&) = delete;

    int writeEnd { -1 };
};

// What a child starts with besides its descriptors: SIGPIPE as the system has it by default,
// whatever the test runner above did with it, so that a child is tried as a desktop starts it.
class SpawnAttributes final
{
public:
    SpawnAttributes()
    {
        checkSpawnCall(posix_spawnattr_init(&m_attributes), "spawn attributes");
        sigset_t defaults {};
        sigemptyset(&defaults);
        sigaddset(&defaults, SIGPIPE);
        checkSpawnCall(posix_spawnattr_setsigdefault(&m_attributes, &defaults), "signals");
        checkSpawnCall(posix_spawnattr_setflags(&m_attributes, POSIX_SPAWN_SETSIGDEF), "flags");
    }
    // Fails only for attributes never initialised; the result is not examined.
    ~SpawnAttributes() { static_cast<void>(posix_spawnattr_destroy(&m_attributes)); }

    SpawnAttributes(const SpawnAttributes&) = delete;
    SpawnAttributes& operator=(const SpawnAttributes&) = delete;

    const posix_spawnattr_t* get() const { return &m_attributes; }

private:
    posix_spawnattr_t m_attributes {};
};

std::vector<char*> pointersTo(std::vector<std::string>& strings)
{
    std::vector<char*> pointers;
    pointers.reserve(strings.size() + 1);
    for (auto& string : strings)
        pointers.push_back(string.data());
    pointers.push_back(nullptr);
    return pointers;
}

// The command line for a message, cut short: a stream of clicks can run to thousands of words.
std::string joined(const std::vector<std::string>& argv)
{
    constexpr std::size_t Longest { 200 };
    std::string line;
    for (const auto& arg : argv)
        line += (line.empty() ? "" : " ") + arg;
    return line.size() > Longest ? line.substr(0, Longest) + " ..." : line;
}

} // namespace

void pause(Milliseconds duration) { std::this_thread::sleep_for(duration); }

Child::Child(const std::vector<std::string>& argv, const SpawnOptions& options)
{
    FileActions actions;
    if (!options.sharesStreams) {
        actions.open(STDIN_FILENO, {}, O_RDONLY);
        actions.open(STDOUT_FILENO, options.stdoutPath, O_WRONLY | O_CREAT | O_TRUNC);
        actions.open(STDERR_FILENO, options.stderrPath, O_WRONLY | O_CREAT | O_TRUNC);
    }
    for (const int fd : options.closedStreams)
        actions.close(fd);
    const BrokenPipe broken { options.brokenStandardError };
    if (broken.writeEnd >= 0)
        actions.dup2(broken.writeEnd, STDERR_FILENO);
    if (options.inheritedAs3 >= 0)
        actions.dup2(options.inheritedAs3, 3);
    if (!options.workingDirectory.empty())
        actions.chdir(options.workingDirectory);
    std::vector<std::string> args { argv };
    std::vector<std::string> environment { options.environment };
    const auto argPointers = pointersTo(args);
    const auto environmentPointers = pointersTo(environment);
    const SpawnAttributes attributes;
    checkSpawnCall(posix_spawnp(&m_pid, args.front().c_str(), actions.get(), attributes.get(),
                       argPointers.data(), environmentPointers.data()),
        "spawn " + args.front());
}

Child::~Child() { stop(Milliseconds { 0 }); }

std::optional<int> Child::waitFor(Milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!m_status) {
        int status { 0 };
        const pid_t reaped = ::waitpid(m_pid, &status, WNOHANG);
        if (reaped == m_pid)
            m_status = status;
        else if (reaped < 0 && errno != EINTR)
            throw std::runtime_error { std::string { "waitpid: " } + std::strerror(errno) };
        else if (std::chrono::steady_clock::now() >= deadline)
            break;
        else
            pause(PollInterval);
    }
    return m_status;
}

bool Child::running() { return !waitFor(Milliseconds { 0 }); }

void Child::stop(Milliseconds grace)
{
    if (m_status)
        return;
    // The child is not reaped yet, so its pid cannot have been reused: ESRCH cannot occur, and
    // no other failure is possible for a child of ours. The results are not examined.
    if (grace.count() > 0) {
        static_cast<void>(::kill(m_pid, SIGTERM));
        if (waitFor(grace))
            return;
    }
    static_cast<void>(::kill(m_pid, SIGKILL));
    int status { 0 };
    // Past EINTR, waitpid on our own unreaped child cannot fail; a zero status would be kept.
    while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) { }
    m_status = status;
}

ToolResult runTool(const std::vector<std::string>& argv,
    const std::vector<std::string>& environment, Milliseconds timeout)
{
    SpawnOptions options { environment, scratchPath("out"), scratchPath("err"), {}, -1 };
    Child child { argv, options };
    const auto status = child.waitFor(timeout);
    if (!status) {
        child.stop(Milliseconds { 0 });
        throw std::runtime_error { "timed out after " + std::to_string(timeout.count())
            + " ms: " + joined(argv) + "\n" + readFile(options.stderrPath) };
    }
    ToolResult result { *status, readFile(options.stdoutPath), readFile(options.stderrPath) };
    std::error_code ignored;
    // A scratch file left behind goes with the scratch directory at the end of the run.
    std::filesystem::remove(options.stdoutPath, ignored);
    std::filesystem::remove(options.stderrPath, ignored);
    return result;
}

namespace {

std::string firstLine(const std::filesystem::path& path)
{
    std::ifstream file { path };
    std::string line;
    std::getline(file, line);
    return line;
}

void describeWaitsInto(pid_t pid, int depth, std::string& text)
{
    const std::filesystem::path process { "/proc/" + std::to_string(pid) };
    // comm (field 2) may hold spaces and parentheses: the fields after it follow its last ')'.
    const std::string stat { firstLine(process / "stat") };
    const auto nameEnd = stat.rfind(')');
    if (nameEnd == std::string::npos)
        return;
    const std::string name { stat.substr(stat.find('(') + 1, nameEnd - stat.find('(') - 1) };
    std::istringstream fields { stat.substr(nameEnd + 2) };
    std::vector<std::string> field { std::istream_iterator<std::string> { fields }, {} };
    // State is field 3, user and system time fields 14 and 15, in clock ticks.
    if (field.size() < 13)
        return;
    const double ticks { std::stod(field[11]) + std::stod(field[12]) };
    std::ostringstream line;
    line << std::string(static_cast<std::size_t>(depth) * 2, ' ') << name << " (pid " << pid
         << ", state " << field[0] << ", " << std::fixed << std::setprecision(2)
         << ticks / static_cast<double>(::sysconf(_SC_CLK_TCK)) << " s on a processor";
    if (const std::string wchan { firstLine(process / "wchan") }; !wchan.empty() && wchan != "0")
        line << ", waiting in " << wchan;
    line << ")\n";
    text += line.str();
    std::error_code unreadable;
    for (const auto& task : std::filesystem::directory_iterator { process / "task", unreadable }) {
        std::istringstream children { firstLine(task.path() / "children") };
        for (pid_t child {}; children >> child;)
            describeWaitsInto(child, depth + 1, text);
    }
}

} // namespace

std::string describeWaits(pid_t pid)
{
    std::string text;
    describeWaitsInto(pid, 0, text);
    return text;
}

std::string describeStatus(int waitStatus)
{
    if (WIFEXITED(waitStatus))
        return "exited with status " + std::to_string(WEXITSTATUS(waitStatus));
    if (WIFSIGNALED(waitStatus))
        return "killed by signal " + std::to_string(WTERMSIG(waitStatus))
            + (WCOREDUMP(waitStatus) ? " (core dumped)" : "");
    return "wait status " + std::to_string(waitStatus);
}

bool endedCleanly(int waitStatus) { return WIFEXITED(waitStatus) && WEXITSTATUS(waitStatus) == 0; }

} // namespace harness
