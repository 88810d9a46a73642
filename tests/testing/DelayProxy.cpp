#include "tests/testing/DelayProxy.h"

#include <arpa/inet.h>
#include <array>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <stdexcept>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace harness {

namespace {

// X's TCP ports: display N listens on this plus N.
constexpr int FirstXPort { 6000 };

// Closing a descriptor of ours cannot fail in a way that leaves it open; not examined.
void closeDescriptor(int fd)
{
    if (fd >= 0)
        static_cast<void>(::close(fd));
}

sockaddr_in loopback(std::uint16_t port)
{
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

[[noreturn]] void fail(const std::string& what)
{
    throw std::runtime_error { "delay proxy: " + what + ": " + std::strerror(errno) };
}

// Small X requests go out at once, as the X library's own TCP connections send them; the relay
// adds only its delay.
void sendAtOnce(int fd)
{
    const int on { 1 };
    // Without it a small write may wait for the previous one's acknowledgement, which only
    // lengthens the delay; not examined.
    static_cast<void>(::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on));
}

// A free port of the loopback that is also the TCP port of an X display number.
int listenOnLoopback(int& displayNumber)
{
    const int fd { ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0) };
    if (fd < 0)
        fail("socket");
    sockaddr_in address { loopback(0) };
    socklen_t length { sizeof address };
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0
        || ::listen(fd, SOMAXCONN) != 0
        || ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        closeDescriptor(fd);
        fail("listen on 127.0.0.1");
    }
    // The system hands out ports far above 6000, each one a display number.
    displayNumber = ntohs(address.sin_port) - FirstXPort;
    return fd;
}

} // namespace

DelayProxy::DelayProxy(int serverDisplay, std::chrono::milliseconds delay)
    : m_delay { delay }
    , m_serverPort { static_cast<std::uint16_t>(FirstXPort + serverDisplay) }
    , m_listener { listenOnLoopback(m_displayNumber) }
    , m_wake { ::eventfd(0, EFD_CLOEXEC) }
    , m_acceptor { [this](const std::stop_token& stop) { accept(stop); } }
{ }

DelayProxy::~DelayProxy()
{
    m_acceptor.request_stop();
    // An eventfd of ours takes a write until its count would overflow; not examined.
    static_cast<void>(::eventfd_write(m_wake, 1));
    m_acceptor.join();
    m_links.clear();
    closeDescriptor(m_wake);
    closeDescriptor(m_listener);
}

std::string DelayProxy::display() const { return "127.0.0.1:" + std::to_string(m_displayNumber); }

void DelayProxy::accept(const std::stop_token& stop)
{
    while (!stop.stop_requested()) {
        std::array<pollfd, 2> waits { pollfd { m_listener, POLLIN, 0 },
            pollfd { m_wake, POLLIN, 0 } };
        if (::poll(waits.data(), waits.size(), -1) < 0 && errno != EINTR)
            return;
        if (waits[1].revents != 0)
            return;
        if (waits[0].revents == 0)
            continue;
        const int client { ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC) };
        if (client >= 0)
            relay(client);
    }
}

// A server that refuses the relay's connection closes the client's at once, as a refused
// connection of its own would.
void DelayProxy::relay(int client)
{
    const int server { ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0) };
    const sockaddr_in address { loopback(m_serverPort) };
    if (server < 0
        || ::connect(server, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        closeDescriptor(server);
        closeDescriptor(client);
        return;
    }
    sendAtOnce(client);
    sendAtOnce(server);
    const std::scoped_lock lock { m_mutex };
    m_links.emplace_back(client, server, m_delay);
}

} // namespace harness
