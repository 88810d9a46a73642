#include "tests/testing/WineLauncher.h"

#include "app/FormLayout.h"
#include "tests/testing/Scratch.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <sys/wait.h>

namespace harness {

namespace {

// Sooner than Wine can start any program.
constexpr Milliseconds LoaderFailure { 50 };

// A window manager puts the client window one or two levels below the root.
constexpr int ClientDepth { 3 };

std::string lowerCase(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
        [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// WM_CLASS holds the instance name and then the class name, each ended by a zero byte.
std::string windowClass(const std::string& property)
{
    const auto end = property.find('\0');
    return end == std::string::npos
        ? std::string {}
        : property.substr(end + 1, property.find('\0', end + 1) - end - 1);
}

pid_t parentOf(pid_t process)
{
    std::ifstream stat { "/proc/" + std::to_string(process) + "/stat" };
    std::string line;
    std::getline(stat, line);
    // The name in parentheses may hold spaces; the state and the parent follow the last ')'.
    const auto close = line.rfind(')');
    if (close == std::string::npos)
        return 0;
    char state { 0 };
    pid_t parent { 0 };
    std::istringstream rest { line.substr(close + 1) };
    rest >> state >> parent;
    return parent;
}

bool startedBy(pid_t process, pid_t ancestor)
{
    for (pid_t at = process; at > 1; at = parentOf(at))
        if (at == ancestor)
            return true;
    return false;
}

// Wine's loader now and then ends with status 1 at once, before the program has run: seen once
// in a few hundred starts on a loaded machine, with nothing said. The program itself, when it
// cannot start, says why in a line on its standard error before it ends with that status, and
// takes longer to get there. So a start that ended so soon with status 1 and left its standard
// error empty never ran the program; one whose standard error is not read cannot be told apart,
// and is not made again.
bool loaderFailed(Child& program, const Launch& launch)
{
    const auto status = program.waitFor(LoaderFailure);
    if (!status || !WIFEXITED(*status) || WEXITSTATUS(*status) != 1)
        return false;
    const bool errorsRead { !launch.stderrPath.empty() && !launch.brokenStandardError
        && std::find(launch.closedStreams.begin(), launch.closedStreams.end(), 2)
            == launch.closedStreams.end() };
    return errorsRead && std::filesystem::exists(launch.stderrPath)
        && std::filesystem::file_size(launch.stderrPath) == 0;
}

} // namespace

WineLauncher::WineLauncher(std::filesystem::path program, std::filesystem::path stateDirectory)
    : m_program { std::move(program) }
    , m_stateDirectory { stateDirectory.empty() ? scratchDirectory() / "wine"
                                                : std::move(stateDirectory) }
{ }

std::string WineLauncher::describe() const { return m_program.string() + " under Wine"; }

WinePrefix& WineLauncher::prefixFor(int dpi) const
{
    auto& prefix = m_prefixes[dpi];
    if (!prefix)
        prefix = std::make_unique<WinePrefix>(
            m_stateDirectory / ("prefix-" + std::to_string(dpi)), dpi);
    return *prefix;
}

std::unique_ptr<Child> WineLauncher::start(const Launch& launch) const
{
    WinePrefix& prefix { prefixFor(launch.dpi) };
    const bool onADisplay { std::any_of(launch.environment.begin(), launch.environment.end(),
        [](const std::string& entry) { return entry.starts_with("DISPLAY="); }) };
    if (onADisplay)
        prefix.startDesktop(launch.environment);
    std::vector<std::string> arguments { std::filesystem::absolute(m_program).string() };
    arguments.insert(arguments.end(), launch.arguments.begin(), launch.arguments.end());
    const auto spawn = [&] {
        return std::make_unique<Child>(
            underStackLimit(WinePrefix::wine(arguments), launch.stackKilobytes),
            SpawnOptions { prefix.environmentFor(launch.environment), {}, launch.stderrPath,
                launch.workingDirectory, -1, false, launch.closedStreams,
                launch.brokenStandardError });
    };
    auto program = spawn();
    if (loaderFailed(*program, launch)) {
        std::cerr << "harness: Wine ended with status 1 before " << describe()
                  << " ran, saying nothing; starting it once more\n";
        program = spawn();
    }
    return program;
}

std::optional<xcb_window_t> WineLauncher::findWindow(
    const XDisplay& display, const Child& program) const
{
    const auto& properties = display.properties();
    const std::string programClass { lowerCase(m_program.filename().string()) };
    for (const xcb_window_t window : display.windows(ClientDepth)) {
        if (properties.text(window, "WM_NAME") != layout::Title
            || lowerCase(windowClass(properties.text(window, "WM_CLASS"))) != programClass)
            continue;
        const auto owner = properties.items(window, "_NET_WM_PID");
        if (owner.size() == 1 && startedBy(static_cast<pid_t>(owner.front()), program.pid()))
            return window;
    }
    return std::nullopt;
}

} // namespace harness
