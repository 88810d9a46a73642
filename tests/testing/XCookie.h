#pragma once

#include <array>
#include <filesystem>

namespace harness {

// The secret that an X server of the run's own asks of every client once it listens on TCP,
// where anyone on the machine could otherwise reach it.
class XCookie final
{
public:
    XCookie();

    // A file that holds this cookie alone, for the server's -auth.
    const std::filesystem::path& serverFile() const { return m_serverFile; }

    // Lets this process and every child that inherits XAUTHORITY present the cookie to display
    // `number` at any address, that of a relay included. Each is added to the run's own
    // authority file, which XAUTHORITY names from the first on.
    void allow(int number) const;

    // The run's own authority file.
    static std::filesystem::path clientFile();

private:
    std::array<unsigned char, 16> m_secret {};
    std::filesystem::path m_serverFile;
};

} // namespace harness
