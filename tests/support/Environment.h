#pragma once

#include <optional>
#include <string>
#include <vector>

namespace harness {

// This process's environment for a child, without what would send it to another display or
// change its scaling, and with a private runtime directory; DISPLAY is set only when given.
std::vector<std::string> cleanEnvironment(const std::optional<std::string>& display);

// This process's environment as it stands, with each "NAME=value" of `settings` in place of
// what it had under that name.
std::vector<std::string> inheritedEnvironmentWith(const std::vector<std::string>& settings);

bool foundInPath(const std::string& program);

} // namespace harness
