#pragma once

#include "tests/testing/DelayedLink.h"

#include <chrono>
#include <cstdint>
#include <list>
#include <mutex>
#include <string>
#include <thread>

namespace harness {

// A long network path between X clients and a server on this machine: a relay that listens on
// the loopback alone, never on another address, and holds every byte back by `delay` each
// way. Clients reach it as display 127.0.0.1:N; the server must listen on TCP (-listen tcp),
// and still asks each client for its cookie, which the relay passes on untouched.
class DelayProxy final
{
public:
    // Throws when it cannot listen.
    DelayProxy(int serverDisplay, std::chrono::milliseconds delay);
    ~DelayProxy();

    DelayProxy(const DelayProxy&) = delete;
    DelayProxy& operator=(const DelayProxy&) = delete;

    int displayNumber() const { return m_displayNumber; }
    std::string display() const;

private:
    void accept(const std::stop_token& stop);
    void relay(int client);

    std::chrono::milliseconds m_delay;
    std::uint16_t m_serverPort { 0 };
    // Before the listener, which sets it.
    int m_displayNumber { 0 };
    int m_listener { -1 };
    int m_wake { -1 };
    std::mutex m_mutex;
    std::list<DelayedLink> m_links;
    std::jthread m_acceptor;
};

} // namespace harness
