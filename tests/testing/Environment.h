#pragma once

#include <optional>
#include <string>
#include <vector>

namespace harness {

// This process's environment for a child, without what would send it to another display,
// change its scaling or give it the user's folders: a private runtime directory, and a
// home and its configuration, cache, data and state folders, all in the run's scratch directory.
// DISPLAY is set only when given.
std::vector<std::string> cleanEnvironment(const std::optional<std::string>& display);

// The environment with each "NAME=value" of `settings` in place of what it had under that name.
std::vector<std::string> replacedIn(
    std::vector<std::string> environment, const std::vector<std::string>& settings);

// This process's environment as it stands, with each "NAME=value" of `settings` in place of
// what it had under that name.
std::vector<std::string> inheritedEnvironmentWith(const std::vector<std::string>& settings);

bool foundInPath(const std::string& program);

// The command line made to end with the process that starts it, even when that one is killed
// (a test runner's timeout, say), instead of lingering on the machine: setpriv asks the kernel to
// signal it when its parent dies, then becomes it, so the process id stays the command's.
// util-linux, which has it, is always installed on Debian; without it the command is as given.
std::vector<std::string> tiedToStarter(std::vector<std::string> argv);

} // namespace harness
