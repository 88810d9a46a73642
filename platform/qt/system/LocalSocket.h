#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace platform::qt {

// A Unix-domain socket that a service of the desktop listens on, for a few words with it, each
// bounded by a deadline: a service that is stopped or wedged accepts a connection and then says
// nothing, and the toolkit's own clients of it wait for ever.
class LocalSocket final
{
public:
    using Deadline = std::chrono::steady_clock::time_point;

    // A path on the file system, or with `abstract` a name in Linux's abstract namespace.
    static std::optional<LocalSocket> connect(
        const std::string& name, bool abstract, Deadline deadline);
    ~LocalSocket();

    LocalSocket(LocalSocket&& other) noexcept;
    LocalSocket& operator=(LocalSocket&&) = delete;
    LocalSocket(const LocalSocket&) = delete;
    LocalSocket& operator=(const LocalSocket&) = delete;

    bool send(std::string_view bytes, Deadline deadline) const;
    // What arrives until `enough` holds for it, the peer closes, or the deadline passes.
    std::string receive(bool (*enough)(const std::string&), Deadline deadline) const;

private:
    explicit LocalSocket(int fd)
        : m_fd { fd }
    { }
    bool await(short events, Deadline deadline) const;

    int m_fd { -1 };
};

} // namespace platform::qt
