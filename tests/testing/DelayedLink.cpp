#include "tests/testing/DelayedLink.h"

#include <array>
#include <cerrno>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace harness {

namespace {

constexpr std::size_t ReadSize { std::size_t { 64 } * 1024 };

// Closing a descriptor of ours cannot fail in a way that leaves it open; not examined.
void closeDescriptor(int fd)
{
    if (fd >= 0)
        static_cast<void>(::close(fd));
}

bool writeAll(int fd, const std::vector<char>& bytes)
{
    std::size_t sent { 0 };
    while (sent < bytes.size()) {
        const ssize_t wrote = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0)
            return false;
        sent += static_cast<std::size_t>(wrote);
    }
    return true;
}

} // namespace

DelayedLink::DelayedLink(int client, int server, std::chrono::milliseconds delay)
    : m_delay { delay }
    , m_client { client }
    , m_server { server }
    , m_wake { ::eventfd(0, EFD_CLOEXEC) }
{
    m_threads.emplace_back([this] { receive(m_client, m_up); });
    m_threads.emplace_back([this] { deliver(m_up, m_server); });
    m_threads.emplace_back([this] { receive(m_server, m_down); });
    m_threads.emplace_back([this] { deliver(m_down, m_client); });
}

DelayedLink::~DelayedLink()
{
    end(m_up);
    end(m_down);
    // An eventfd of ours takes a write until its count would overflow; not examined.
    static_cast<void>(::eventfd_write(m_wake, 1));
    for (auto& thread : m_threads)
        thread.join();
    closeDescriptor(m_wake);
    closeDescriptor(m_client);
    closeDescriptor(m_server);
}

// Dates each read at its arrival, so that a burst keeps its spacing on the far side.
void DelayedLink::end(Queue& queue)
{
    {
        const std::scoped_lock lock { queue.mutex };
        queue.ending = true;
    }
    queue.ready.notify_all();
}

void DelayedLink::receive(int from, Queue& queue)
{
    std::vector<char> buffer(ReadSize);
    for (;;) {
        std::array<pollfd, 2> waits { pollfd { from, POLLIN, 0 }, pollfd { m_wake, POLLIN, 0 } };
        if (::poll(waits.data(), waits.size(), -1) < 0 && errno != EINTR)
            break;
        if (waits[1].revents != 0)
            return;
        if (waits[0].revents == 0)
            continue;
        const ssize_t got = ::recv(from, buffer.data(), buffer.size(), 0);
        if (got < 0 && errno == EINTR)
            continue;
        Chunk chunk { std::chrono::steady_clock::now() + m_delay, {} };
        if (got > 0)
            chunk.bytes.assign(buffer.begin(), buffer.begin() + got);
        {
            const std::scoped_lock lock { queue.mutex };
            queue.chunks.push_back(std::move(chunk));
        }
        queue.ready.notify_one();
        if (got <= 0)
            return;
    }
}

void DelayedLink::deliver(Queue& queue, int to)
{
    std::unique_lock lock { queue.mutex };
    for (;;) {
        queue.ready.wait(lock, [&queue] { return queue.ending || !queue.chunks.empty(); });
        if (queue.ending)
            return;
        // A chunk that comes meanwhile is due later than this one; only the end cuts it short.
        const auto due = queue.chunks.front().due;
        if (queue.ready.wait_until(lock, due, [&queue] { return queue.ending; }))
            return;
        Chunk chunk { std::move(queue.chunks.front()) };
        queue.chunks.pop_front();
        lock.unlock();
        const bool closed { chunk.bytes.empty() };
        if (closed || !writeAll(to, chunk.bytes)) {
            // The far side sees the end as the near side made it; a failed shutdown leaves the
            // other direction to end on its own.
            static_cast<void>(::shutdown(to, SHUT_WR));
            return;
        }
        lock.lock();
    }
}

} // namespace harness
