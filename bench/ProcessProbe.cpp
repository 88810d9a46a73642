#include "bench/ProcessProbe.h"

#include "bench/Figures.h"

#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>
#include <xcb/xcb.h>

extern char** environ;

namespace bench {

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

struct ClientPoint
{
    std::int16_t x { 0 };
    std::int16_t y { 0 };
};

// Where the form puts its controls, in client pixels at 96 dpi.
constexpr ClientPoint StartButton { 580, 12 };
constexpr ClientPoint EndButton { 580, 40 };
constexpr ClientPoint ExitButton { 588, 404 };
constexpr ClientPoint PlotOrigin { 14, 6 };
constexpr std::uint16_t PlotWidth { 529 };
constexpr std::uint16_t PlotHeight { 454 };
// Far apart, so that a window painted only in part does not pass for painted.
constexpr ClientPoint PlotSamples[] { { 24, 16 }, { 278, 233 }, { 532, 449 } };

constexpr std::uint32_t RgbMask { 0xFFFFFF };
constexpr std::uint32_t PlotGrey { 0x404040 };
constexpr std::uint32_t TraceGreen { 0x00FF00 };
constexpr std::uint32_t TraceRed { 0xFF0000 };
constexpr char Title[] { "Korvane" };

constexpr auto PollInterval { 2ms };
constexpr auto StartUpTimeout { 10s };
constexpr auto Settle { 1s };
constexpr auto Span { 5s };
constexpr auto ToolTimeout { 5s };
constexpr int StartUpRuns { 5 };

constexpr double StartUpTargetMs { 250 };
constexpr double IdleCpuTargetPercent { 2.5 };
constexpr double RssTargetMiB { 40 };
constexpr double TicksPerSecond { 1000 };

struct FreeReply
{
    void operator()(void* reply) const { std::free(reply); }
};
template<typename T> using Reply = std::unique_ptr<T, FreeReply>;

// The error of a failed request is only a missing reply here: the window may have gone or not be
// mapped yet, and the next poll asks again.
template<typename T> Reply<T> take(T* reply, xcb_generic_error_t* error)
{
    std::free(error);
    return Reply<T> { reply };
}

class XConnection final
{
public:
    XConnection()
        : m_connection { xcb_connect(nullptr, nullptr) }
    { }
    ~XConnection() { xcb_disconnect(m_connection); }

    XConnection(const XConnection&) = delete;
    XConnection& operator=(const XConnection&) = delete;

    bool usable() const { return xcb_connection_has_error(m_connection) == 0; }
    xcb_connection_t* get() const { return m_connection; }
    xcb_window_t root() const
    {
        return xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
    }

    xcb_atom_t atom(const char* name) const
    {
        xcb_generic_error_t* error { nullptr };
        const auto length = static_cast<std::uint16_t>(std::strlen(name));
        const auto reply = take(xcb_intern_atom_reply(m_connection,
                                    xcb_intern_atom(m_connection, 1, length, name), &error),
            error);
        return reply ? reply->atom : xcb_atom_t { XCB_ATOM_NONE };
    }

private:
    xcb_connection_t* m_connection { nullptr };
};

std::vector<xcb_window_t> children(const XConnection& x, xcb_window_t parent)
{
    xcb_generic_error_t* error { nullptr };
    const auto tree
        = take(xcb_query_tree_reply(x.get(), xcb_query_tree(x.get(), parent), &error), error);
    if (!tree)
        return {};
    const xcb_window_t* first = xcb_query_tree_children(tree.get());
    return { first, first + xcb_query_tree_children_length(tree.get()) };
}

std::string property(const XConnection& x, xcb_window_t window, xcb_atom_t name)
{
    xcb_generic_error_t* error { nullptr };
    const auto reply = take(
        xcb_get_property_reply(x.get(),
            xcb_get_property(x.get(), 0, window, name, XCB_GET_PROPERTY_TYPE_ANY, 0, 64), &error),
        error);
    if (!reply)
        return {};
    const auto* bytes = static_cast<const char*>(xcb_get_property_value(reply.get()));
    return { bytes, static_cast<std::size_t>(xcb_get_property_value_length(reply.get())) };
}

// The program's top-level window is told apart from its helper windows by its title, and from
// any other program's by the process id the toolkit puts on it.
bool isProgramWindow(const XConnection& x, xcb_atom_t pidAtom, xcb_window_t window, pid_t pid)
{
    const std::string pidBytes = property(x, window, pidAtom);
    std::uint32_t owner { 0 };
    if (pidBytes.size() != sizeof owner)
        return false;
    std::memcpy(&owner, pidBytes.data(), sizeof owner);
    return owner == static_cast<std::uint32_t>(pid)
        && property(x, window, XCB_ATOM_WM_NAME) == Title;
}

// A window manager puts the client window one or two levels below the root.
std::optional<xcb_window_t> findWindow(const XConnection& x, xcb_atom_t pidAtom, pid_t pid)
{
    constexpr int Depth { 3 };
    std::vector<xcb_window_t> level { x.root() };
    for (int depth = 0; depth < Depth && !level.empty(); ++depth) {
        std::vector<xcb_window_t> next;
        for (const xcb_window_t parent : level) {
            for (const xcb_window_t child : children(x, parent)) {
                if (isProgramWindow(x, pidAtom, child, pid))
                    return child;
                next.push_back(child);
            }
        }
        level = std::move(next);
    }
    return std::nullopt;
}

bool viewable(const XConnection& x, xcb_window_t window)
{
    xcb_generic_error_t* error { nullptr };
    const auto attributes = take(xcb_get_window_attributes_reply(
                                     x.get(), xcb_get_window_attributes(x.get(), window), &error),
        error);
    return attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
}

// What the screen shows of a block of the window, as 0xRRGGBB. Only 32 bits per pixel, the
// layout of a 24-bit screen, is read; anything else gives nothing.
std::vector<std::uint32_t> pixels(const XConnection& x, xcb_window_t window, ClientPoint at,
    std::uint16_t width, std::uint16_t height)
{
    xcb_generic_error_t* error { nullptr };
    const auto image = take(xcb_get_image_reply(x.get(),
                                xcb_get_image(x.get(), XCB_IMAGE_FORMAT_Z_PIXMAP, window, at.x,
                                    at.y, width, height, ~std::uint32_t { 0 }),
                                &error),
        error);
    std::vector<std::uint32_t> result(std::size_t { width } * height);
    if (!image
        || static_cast<std::size_t>(xcb_get_image_data_length(image.get()))
            < result.size() * sizeof(std::uint32_t))
        return {};
    std::memcpy(
        result.data(), xcb_get_image_data(image.get()), result.size() * sizeof(std::uint32_t));
    for (auto& pixel : result)
        pixel &= RgbMask;
    return result;
}

bool plotIsGrey(const XConnection& x, xcb_window_t window)
{
    for (const ClientPoint at : PlotSamples) {
        const auto pixel = pixels(x, window, at, 1, 1);
        if (pixel.empty() || pixel.front() != PlotGrey)
            return false;
    }
    return true;
}

std::size_t tracePixels(const XConnection& x, xcb_window_t window)
{
    std::size_t count { 0 };
    for (const std::uint32_t pixel : pixels(x, window, PlotOrigin, PlotWidth, PlotHeight))
        count += pixel == TraceGreen || pixel == TraceRed ? 1 : 0;
    return count;
}

// A process this probe started; whatever still runs of it is killed when it goes out of scope.
class Child final
{
public:
    explicit Child(std::vector<std::string> arguments)
        : m_arguments { std::move(arguments) }
    {
        std::vector<char*> argv;
        for (auto& argument : m_arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions {};
        posix_spawn_file_actions_init(&actions);
        // Its messages would only break up the figures; whether it ran is seen from outside.
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        if (posix_spawnp(&m_pid, argv.front(), &actions, nullptr, argv.data(), environ) != 0)
            m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~Child() { stop(); }

    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    pid_t pid() const { return m_pid; }

    bool running()
    {
        if (m_pid <= 0 || m_status)
            return false;
        int status { 0 };
        if (waitpid(m_pid, &status, WNOHANG) != m_pid)
            return true;
        m_status = status;
        return false;
    }

    // The exit status once it has ended by itself within the time, else nothing.
    std::optional<int> waitFor(Clock::duration timeout)
    {
        const auto until = Clock::now() + timeout;
        while (running() && Clock::now() < until)
            std::this_thread::sleep_for(PollInterval);
        if (running() || !m_status || !WIFEXITED(*m_status))
            return std::nullopt;
        return WEXITSTATUS(*m_status);
    }

    void stop()
    {
        if (!running())
            return;
        // Only this process, by its own id: it is ours, and nothing else is touched.
        static_cast<void>(kill(m_pid, SIGKILL));
        static_cast<void>(waitFor(ToolTimeout));
    }

private:
    std::vector<std::string> m_arguments;
    pid_t m_pid { -1 };
    std::optional<int> m_status;
};

bool runTool(std::vector<std::string> arguments)
{
    Child tool { std::move(arguments) };
    return tool.waitFor(ToolTimeout) == 0;
}

std::optional<ClientPoint> clientOrigin(const XConnection& x, xcb_window_t window)
{
    xcb_generic_error_t* error { nullptr };
    const auto origin
        = take(xcb_translate_coordinates_reply(
                   x.get(), xcb_translate_coordinates(x.get(), window, x.root(), 0, 0), &error),
            error);
    if (!origin)
        return std::nullopt;
    return ClientPoint { origin->dst_x, origin->dst_y };
}

// A real click through the server, as a user's would come, so that the program's own event
// handling is part of what is measured.
bool click(const XConnection& x, xcb_window_t window, ClientPoint at)
{
    const auto origin = clientOrigin(x, window);
    if (!origin)
        return false;
    return runTool({ "xdotool", "mousemove", "--sync", std::to_string(origin->x + at.x),
        std::to_string(origin->y + at.y), "click", "1" });
}

// utime + stime of a process, over all its threads, or of one thread, in seconds.
std::optional<double> cpuSeconds(const std::string& statPath)
{
    std::ifstream file { statPath };
    std::string line;
    if (!std::getline(file, line))
        return std::nullopt;
    const auto nameEnd = line.rfind(')');
    if (nameEnd == std::string::npos)
        return std::nullopt;
    // After the name come the fields from the third, the state, on; utime and stime are the
    // 14th and 15th.
    std::istringstream fields { line.substr(nameEnd + 1) };
    std::string skipped;
    for (int field = 3; field < 14; ++field)
        fields >> skipped;
    unsigned long long userTicks { 0 };
    unsigned long long systemTicks { 0 };
    fields >> userTicks >> systemTicks;
    if (!fields)
        return std::nullopt;
    return static_cast<double>(userTicks + systemTicks) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

std::optional<double> cpuSeconds(pid_t pid)
{
    return cpuSeconds("/proc/" + std::to_string(pid) + "/stat");
}

struct ThreadTime
{
    std::string name;
    double seconds { 0 };
};

std::map<std::string, ThreadTime> threadTimes(pid_t pid)
{
    std::map<std::string, ThreadTime> threads;
    std::error_code error;
    const std::filesystem::path tasks { "/proc/" + std::to_string(pid) + "/task" };
    // A process that has gone has no threads to list; the caller sees an empty map.
    for (const auto& task : std::filesystem::directory_iterator { tasks, error }) {
        std::ifstream comm { task.path() / "comm" };
        ThreadTime thread;
        std::getline(comm, thread.name);
        thread.seconds = cpuSeconds((task.path() / "stat").string()).value_or(0);
        threads[task.path().filename().string()] = thread;
    }
    return threads;
}

std::optional<double> residentMiB(pid_t pid)
{
    std::ifstream file { "/proc/" + std::to_string(pid) + "/status" };
    for (std::string line; std::getline(file, line);) {
        if (line.rfind("VmRSS:", 0) == 0)
            return std::strtod(line.c_str() + 6, nullptr) / 1024;
    }
    return std::nullopt;
}

struct Shares
{
    std::optional<double> program;
    std::optional<double> server;
    // The program's threads that used any CPU, by name, in percent of one core.
    std::vector<std::pair<std::string, double>> threads;
};

std::optional<double> share(std::optional<double> before, std::optional<double> after, double wall)
{
    if (!before || !after || wall <= 0)
        return std::nullopt;
    return (*after - *before) / wall * 100;
}

// Percent of one core over the span, for the program and, when its id is known, the X server.
std::vector<std::pair<std::string, double>> threadShares(
    const std::map<std::string, ThreadTime>& before, const std::map<std::string, ThreadTime>& after,
    double wall)
{
    std::vector<std::pair<std::string, double>> shares;
    for (const auto& [id, thread] : after) {
        const auto earlier = before.find(id);
        const double used
            = thread.seconds - (earlier == before.end() ? 0 : earlier->second.seconds);
        if (used > 0)
            shares.emplace_back(thread.name, used / wall * 100);
    }
    return shares;
}

// Percent of one core over the span, for the program and, when its id is known, the X server.
Shares cpuShares(pid_t program, std::optional<pid_t> server)
{
    const auto start = Clock::now();
    const auto programBefore = cpuSeconds(program);
    const auto threadsBefore = threadTimes(program);
    const auto serverBefore = server ? cpuSeconds(*server) : std::nullopt;
    std::this_thread::sleep_for(Span);
    const auto programAfter = cpuSeconds(program);
    const auto threadsAfter = threadTimes(program);
    const auto serverAfter = server ? cpuSeconds(*server) : std::nullopt;
    const double wall = std::chrono::duration<double> { Clock::now() - start }.count();
    return { share(programBefore, programAfter, wall), share(serverBefore, serverAfter, wall),
        threadShares(threadsBefore, threadsAfter, wall) };
}

std::optional<pid_t> serverPid()
{
    const char* text = std::getenv("KORVANE_BENCH_XSERVER_PID");
    if (!text || !*text)
        return std::nullopt;
    return static_cast<pid_t>(std::strtol(text, nullptr, 10));
}

struct StartUp
{
    double mappedMs { 0 };
    double paintedMs { 0 };
    xcb_window_t window { XCB_WINDOW_NONE };
};

// The time of a poll is taken when it begins, so that what it finds is dated no earlier than it
// could have been seen.
std::optional<StartUp> waitUntilPainted(
    const XConnection& x, xcb_atom_t pidAtom, Child& program, Clock::time_point spawned)
{
    StartUp startUp;
    bool mapped { false };
    while (Clock::now() - spawned < StartUpTimeout && program.running()) {
        const auto polled = Clock::now();
        if (startUp.window == XCB_WINDOW_NONE)
            startUp.window = findWindow(x, pidAtom, program.pid()).value_or(XCB_WINDOW_NONE);
        if (startUp.window != XCB_WINDOW_NONE && !mapped && viewable(x, startUp.window)) {
            mapped = true;
            startUp.mappedMs = milliseconds(polled - spawned);
        }
        if (mapped && plotIsGrey(x, startUp.window)) {
            startUp.paintedMs = milliseconds(polled - spawned);
            return startUp;
        }
        std::this_thread::sleep_for(PollInterval);
    }
    return std::nullopt;
}

void printRuns(const char* what, const std::vector<double>& runs)
{
    std::printf("  %-28s median %7.1f ms   (runs:", what, median(runs));
    for (const double run : runs)
        std::printf(" %.1f", run);
    std::printf(")\n");
}

bool measureStartUp(const XConnection& x, xcb_atom_t pidAtom, const std::string& path)
{
    std::printf(
        "\nstart-up, spawn to first painted window (%d runs after one warm-up, polled every "
        "%lld ms)\n",
        StartUpRuns, static_cast<long long>(PollInterval.count()));
    std::vector<double> mapped;
    std::vector<double> painted;
    for (int run = 0; run <= StartUpRuns; ++run) {
        const auto spawned = Clock::now();
        Child program { { path } };
        const auto startUp = waitUntilPainted(x, pidAtom, program, spawned);
        if (!startUp) {
            std::printf("  not measured: no painted window within %lld s\n",
                static_cast<long long>(StartUpTimeout.count()));
            return false;
        }
        if (run == 0)
            continue;
        mapped.push_back(startUp->mappedMs);
        painted.push_back(startUp->paintedMs);
    }
    printRuns("window mapped", mapped);
    printRuns("plot painted 0x404040", painted);
    std::printf("  %-28s target <= %.0f ms: %s\n", "", StartUpTargetMs,
        verdict(median(painted) <= StartUpTargetMs));
    return true;
}

void printCpu(const char* what, const Shares& shares, std::optional<double> target)
{
    if (!shares.program) {
        std::printf("  %-28s not measured\n", what);
        return;
    }
    std::printf("  %-28s %6.2f %% of one core", what, *shares.program);
    if (target)
        std::printf("   target <= %.1f %%: %s", *target, verdict(*shares.program <= *target));
    std::printf("\n");
    for (const auto& [name, percent] : shares.threads)
        std::printf("  %-28s %6.2f %% of one core\n", ("  thread " + name).c_str(), percent);
    if (shares.server)
        std::printf("  %-28s %6.2f %% of one core\n", "  X server meanwhile", *shares.server);
}

void printResident(const char* what, std::optional<double> mebibytes)
{
    if (!mebibytes) {
        std::printf("  %-28s not measured\n", what);
        return;
    }
    std::printf("  %-28s %6.1f MiB   target <= %.0f MiB: %s\n", what, *mebibytes, RssTargetMiB,
        verdict(*mebibytes <= RssTargetMiB));
}

void measureIdle(Child& program)
{
    std::printf("\nidle (window shown, 1 ms sampler timer live, pointer still; %lld s)\n",
        static_cast<long long>(Span.count()));
    const Shares idle = cpuShares(program.pid(), serverPid());
    printCpu("CPU, korvane", idle, IdleCpuTargetPercent);
    if (idle.program)
        std::printf("  %-28s %6.1f µs of CPU per tick\n", "  at 1000 ticks/s that is",
            *idle.program / 100 * 1e6 / TicksPerSecond);
    printResident("RSS (VmRSS)", residentMiB(program.pid()));
}

void measureSweeping(const XConnection& x, Child& program, xcb_window_t window)
{
    const bool clicked = click(x, window, StartButton);
    std::this_thread::sleep_for(Settle);
    std::printf("\nsweeping (%lld s after Start; click %s, %zu trace pixels on screen)\n",
        static_cast<long long>(Span.count()), clicked ? "sent" : "FAILED", tracePixels(x, window));
    printCpu("CPU, korvane", cpuShares(program.pid(), serverPid()), std::nullopt);
    std::printf("  %-28s (the spin wait holds a core by design)\n", "");
    printResident("RSS (VmRSS)", residentMiB(program.pid()));
}

bool measureSession(const XConnection& x, xcb_atom_t pidAtom, const std::string& path)
{
    const auto spawned = Clock::now();
    Child program { { path } };
    const auto startUp = waitUntilPainted(x, pidAtom, program, spawned);
    if (!startUp) {
        std::printf("\nidle and sweeping: not measured, no painted window\n");
        return false;
    }
    std::this_thread::sleep_for(Settle);
    measureIdle(program);
    measureSweeping(x, program, startUp->window);
    const bool ended = click(x, startUp->window, EndButton) && click(x, startUp->window, ExitButton)
        && program.waitFor(ToolTimeout) == 0;
    std::printf("  %-28s %s\n", "End, then Exit",
        ended ? "ended the program with status 0" : "did NOT end the program; it was killed");
    return true;
}

} // namespace

bool probeProcess(const std::string& programPath)
{
    const XConnection x;
    if (!x.usable()) {
        std::printf("\nprocess figures: not measured, the X server cannot be reached\n");
        return false;
    }
    const xcb_atom_t pidAtom = x.atom("_NET_WM_PID");
    const bool startUp = measureStartUp(x, pidAtom, programPath);
    const bool session = measureSession(x, pidAtom, programPath);
    return startUp || session;
}

} // namespace bench
