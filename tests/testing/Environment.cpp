/*
 * Builds the environment lists and command lines that child processes are started with. One way
 * filters this process's variables and points home, settings and runtime folders into the scratch
 * directory; the other keeps everything inherited except what the caller sets anew. Both remove an
 * old entry before appending its replacement, so a replaced name does not appear twice.
 */
#include "tests/testing/Environment.h"

#include "tests/testing/Scratch.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string_view>
#include <unistd.h>
#include <utility>

extern char** environ;

namespace harness {

namespace {

// What would send a child to another display, scale it, or give it the user's own folders, where
// it would read the user's settings and write its own over them.
bool dropped(const std::string& entry)
{
    static const std::array<std::string, 15> names { "DISPLAY", "WAYLAND_DISPLAY", "XAUTHORITY",
        "QT_QPA_PLATFORM", "QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS",
        "QT_AUTO_SCREEN_SCALE_FACTOR", "QT_ENABLE_HIGHDPI_SCALING", "QT_FONT_DPI",
        "XDG_RUNTIME_DIR", "HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME",
        "XDG_STATE_HOME" };
    // The "=" makes the whole name match: "HOME=/x" is dropped, "HOMEPAGE=/x" stays.
    for (const auto& name : names)
        if (entry.starts_with(name + "="))
            return true;
    return false;
}

std::filesystem::path privateDirectory(const std::string& name)
{
    auto directory = scratchDirectory() / name;
    std::filesystem::create_directories(directory);
    // Set explicitly, since the mode of a new directory depends on the umask; a folder that
    // already exists is reused and narrowed too.
    std::filesystem::permissions(directory, std::filesystem::perms::owner_all);
    return directory;
}

} // namespace

std::vector<std::string> cleanEnvironment(const std::optional<std::string>& display)
{
    std::vector<std::string> environment;
    for (char** entry = environ; *entry; ++entry)
        if (!dropped(*entry))
            environment.emplace_back(*entry);
    // Without a display the child gets no DISPLAY at all, as the inherited one was filtered out
    // above.
    if (display)
        environment.push_back("DISPLAY=" + *display);
    // The toolkit wants a private runtime directory and warns on every start without one.
    environment.push_back("XDG_RUNTIME_DIR=" + privateDirectory("runtime").string());
    environment.push_back("HOME=" + privateDirectory("home").string());
    for (const auto& [name, folder] :
        { std::pair { "XDG_CONFIG_HOME", "config" }, std::pair { "XDG_CACHE_HOME", "cache" },
            std::pair { "XDG_DATA_HOME", "data" }, std::pair { "XDG_STATE_HOME", "state" } })
        environment.push_back(std::string { name } + "="
            + privateDirectory(std::string { "home/" } + folder).string());
    return environment;
}

std::vector<std::string> replacedIn(
    std::vector<std::string> environment, const std::vector<std::string>& settings)
{
    // A setting "HOME=/tmp" gives the prefix "HOME=". Each setting needs its "=": without one,
    // find gives npos, adding 1 wraps to 0, and the empty prefix matches every entry.
    std::erase_if(environment, [&settings](const std::string& entry) {
        return std::any_of(settings.begin(), settings.end(), [&entry](const std::string& setting) {
            return entry.starts_with(setting.substr(0, setting.find('=') + 1));
        });
    });
    environment.insert(environment.end(), settings.begin(), settings.end());
    return environment;
}

// Unlike cleanEnvironment, this keeps the caller's own display and folders unless a setting names
// them.
std::vector<std::string> inheritedEnvironmentWith(const std::vector<std::string>& settings)
{
    const auto replaced = [&settings](std::string_view entry) {
        for (const auto& setting : settings)
            if (entry.starts_with(setting.substr(0, setting.find('=') + 1)))
                return true;
        return false;
    };
    std::vector<std::string> environment;
    for (char** entry = environ; *entry; ++entry)
        if (!replaced(*entry))
            environment.emplace_back(*entry);
    environment.insert(environment.end(), settings.begin(), settings.end());
    return environment;
}

bool foundInPath(const std::string& program)
{
    // An unset PATH counts as empty, so nothing is found.
    const char* path = std::getenv("PATH");
    std::istringstream directories { path ? path : "" };
    for (std::string directory; std::getline(directories, directory, ':');)
        if (!directory.empty()
            && ::access((std::filesystem::path { directory } / program).c_str(), X_OK) == 0)
            return true;
    return false;
}

std::vector<std::string> tiedToStarter(std::vector<std::string> argv)
{
    if (!foundInPath("setpriv"))
        return argv;
    // setpriv runs the command in its own process, so the pid stays the same, and the kernel kills
    // it when the thread that spawned it ends. The "--" keeps the command's options from being
    // read as setpriv's.
    argv.insert(argv.begin(), { "setpriv", "--pdeathsig", "KILL", "--" });
    return argv;
}

} // namespace harness
