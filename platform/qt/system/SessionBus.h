#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::qt {

// Where a client of a desktop service connects: a socket's path, or a name in the abstract
// namespace.
struct ServiceSocket
{
    std::string name;
    bool abstract { false };

    bool operator==(const ServiceSocket&) const = default;
};

// The sockets of a message bus's address list, in the order its clients try them; an empty
// entry for a transport other than a local socket.
std::vector<std::optional<ServiceSocket>> busSockets(std::string_view addresses);

// The sockets that SESSION_MANAGER lists, in the same way.
std::vector<std::optional<ServiceSocket>> sessionManagerSockets(std::string_view addresses);

// Before the toolkit starts: the toolkit's clients of the session's message bus (its
// accessibility bridge) and of the session manager wait without end for a service that accepts
// a connection and never answers, and the window would never show. A service that does not
// answer within a moment is left out of this run instead, with what it would have given.
void passOverSilentSessionServices();

} // namespace platform::qt
