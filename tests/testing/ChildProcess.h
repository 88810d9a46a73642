#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace harness {

using Milliseconds = std::chrono::milliseconds;

void pause(Milliseconds duration);

struct SpawnOptions
{
    std::vector<std::string> environment;
    // Empty paths send the stream to /dev/null and keep the caller's working directory.
    std::filesystem::path stdoutPath;
    std::filesystem::path stderrPath;
    std::filesystem::path workingDirectory;
    // One of the caller's descriptors that the child gets as its descriptor 3.
    int inheritedAs3 { -1 };
    // The caller's own standard streams instead of the paths above, for a command run on a
    // person's behalf.
    bool sharesStreams { false };
    // Standard streams (0, 1, 2) that the child starts without, as after `2>&-` in a shell.
    std::vector<int> closedStreams {};
    // Standard error a pipe whose reader has gone, as in `program 2>&1 | true` once true ends.
    bool brokenStandardError { false };
};

// A process the harness started. Dropping it while it still runs kills it, so that nothing is
// left behind on a shared display.
class Child final
{
public:
    // Throws when the program cannot be started at all.
    Child(const std::vector<std::string>& argv, const SpawnOptions& options);
    ~Child();

    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    pid_t pid() const { return m_pid; }

    // The wait status, once the process has ended within the timeout.
    std::optional<int> waitFor(Milliseconds timeout);
    bool running();
    // SIGTERM, then SIGKILL if it is still there after the grace period.
    void stop(Milliseconds grace);

private:
    pid_t m_pid { -1 };
    std::optional<int> m_status;
};

struct ToolResult
{
    int status { 0 };
    std::string out;
    std::string err;
};

// Runs a tool to its end. One that outlives the timeout is killed and reported as an exception,
// since a hung tool says nothing about the program under test.
ToolResult runTool(const std::vector<std::string>& argv,
    const std::vector<std::string>& environment, Milliseconds timeout);

// Where a process that has not come up in time is, and its children, read from /proc for the
// failure message: "Xvfb (pid 12, state S, 0.03 s on a processor, waiting in do_sys_poll)", then
// each child indented below it. Empty when the system does not say.
std::string describeWaits(pid_t pid);

// "exited with status N" or "killed by signal N (core dumped)", for failure messages.
std::string describeStatus(int waitStatus);
// Whether the process ended by itself with status 0.
bool endedCleanly(int waitStatus);

} // namespace harness
