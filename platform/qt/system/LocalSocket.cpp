/*
 * Holds a short exchange over a Unix-domain stream socket in which no wait outlasts the caller's
 * deadline. The descriptor is nonblocking, so a call that cannot go on yet turns to await, which
 * polls until the socket is ready or time is up. A deadline is a point in time, not a duration, so
 * the same one handed to connect, send and receive bounds their waits together.
 */
#include "platform/qt/system/LocalSocket.h"

#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace platform::qt {

namespace {

// A deadline that has passed gives 0, never a negative number, which poll would take as no limit
// at all.
int millisecondsUntil(LocalSocket::Deadline deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

// Whether a nonblocking connect has been answered by the listener.
bool connected(int fd)
{
    int error { 0 };
    socklen_t size { sizeof error };
    return ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0;
}

} // namespace

std::optional<LocalSocket> LocalSocket::connect(
    const std::string& name, bool abstract, Deadline deadline)
{
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    const std::size_t offset { abstract ? 1U : 0U };
    // One byte of sun_path stays free for a path's closing zero; with Linux's 108 bytes a path may
    // have 107 and an abstract name, after its leading zero, 106.
    if (name.empty() || name.size() + offset >= sizeof address.sun_path)
        return std::nullopt;
    std::memcpy(address.sun_path + offset, name.data(), name.size());
    // Every byte within the length belongs to an abstract name, so passing the whole structure's
    // size would add the zeros behind it to the name.
    const auto length
        = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset + name.size());
    LocalSocket socket { ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0) };
    if (socket.m_fd < 0)
        return std::nullopt;
    // A listener whose queue is full leaves the connection pending rather than refusing it.
    if (::connect(socket.m_fd, reinterpret_cast<const sockaddr*>(&address), length) == 0)
        return socket;
    if (errno != EINPROGRESS && errno != EAGAIN)
        return std::nullopt;
    if (!socket.await(POLLOUT, deadline) || !connected(socket.m_fd))
        return std::nullopt;
    return socket;
}

LocalSocket::LocalSocket(LocalSocket&& other) noexcept
    : m_fd { other.m_fd }
{
    // Leaves the moved-from socket nothing to close, so the descriptor is closed once.
    other.m_fd = -1;
}

LocalSocket::~LocalSocket()
{
    // Nothing written is waiting to be kept: the result is not examined.
    if (m_fd >= 0)
        static_cast<void>(::close(m_fd));
}

bool LocalSocket::await(short events, Deadline deadline) const
{
    for (;;) {
        pollfd ready { m_fd, events, 0 };
        // The time left is worked out anew each round, so interrupting signals do not stretch the
        // wait. A positive result can also mean an error or hang-up, which the caller's next call
        // on the socket meets.
        const int result { ::poll(&ready, 1, millisecondsUntil(deadline)) };
        if (result > 0)
            return true;
        if (result == 0 || errno != EINTR)
            return false;
    }
}

bool LocalSocket::send(std::string_view bytes, Deadline deadline) const
{
    while (!bytes.empty()) {
        // Without MSG_NOSIGNAL, writing to a peer that has closed would raise SIGPIPE and by
        // default end the program.
        const ssize_t sent { ::send(m_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) };
        if (sent > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(sent));
            continue;
        }
        if (sent < 0 && errno == EINTR)
            continue;
        // Only a full buffer is worth waiting for. On failure, part of the bytes may already have
        // gone out.
        if (sent == 0 || (errno != EAGAIN && errno != EWOULDBLOCK) || !await(POLLOUT, deadline))
            return false;
    }
    return true;
}

std::string LocalSocket::receive(bool (*enough)(const std::string&), Deadline deadline) const
{
    std::string received;
    while (!enough(received)) {
        if (!await(POLLIN, deadline))
            break;
        char buffer[256];
        const ssize_t got { ::recv(m_fd, buffer, sizeof buffer, 0) };
        if (got < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (got <= 0)
            break;
        received.append(buffer, static_cast<std::size_t>(got));
    }
    // Time-out, closing and error all end here with what came so far, so the caller has to test it
    // with `enough` again.
    return received;
}

} // namespace platform::qt
