#pragma once

#include <filesystem>
#include <string>

namespace harness {

// A directory of this run's own, made on first use and removed when the run ends.
const std::filesystem::path& scratchDirectory();
// A fresh path inside it, so that concurrent children never share a file.
std::filesystem::path scratchPath(const std::string& stem);

// The whole file; empty when it cannot be read.
std::string readFile(const std::filesystem::path& path);

} // namespace harness
