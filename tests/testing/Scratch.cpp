/*
 * Hands out numbered paths in one temporary directory, which a function-local static creates and
 * later deletes with all it holds, and reads whole files back into strings.
 */
#include "tests/testing/Scratch.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace harness {

namespace {

class ScratchDirectory final
{
public:
    ScratchDirectory()
    {
        std::string pattern { (std::filesystem::temp_directory_path() / "korvane-harness-XXXXXX") };
        // mkdtemp replaces the X's in place, so afterwards the string holds the name of the
        // directory it made.
        if (!::mkdtemp(pattern.data()))
            throw std::runtime_error { std::string { "mkdtemp: " } + std::strerror(errno) };
        m_path = pattern;
    }
    ~ScratchDirectory()
    {
        std::error_code ignored;
        // Nothing is left to report to at exit; a leftover directory in /tmp is harmless.
        std::filesystem::remove_all(m_path, ignored);
    }

    // A copy's destructor would delete the directory while the other object still names it.
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;

    const std::filesystem::path& path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

} // namespace

const std::filesystem::path& scratchDirectory()
{
    static const ScratchDirectory directory;
    return directory.path();
}

std::filesystem::path scratchPath(const std::string& stem)
{
    // One count serves all stems: asking for out and then err gives out-1 and err-2.
    static int counter { 0 };
    return scratchDirectory() / (stem + "-" + std::to_string(++counter));
}

std::string readFile(const std::filesystem::path& path)
{
    std::ifstream in { path, std::ios::binary };
    std::ostringstream contents;
    contents << in.rdbuf();
    return contents.str();
}

} // namespace harness
