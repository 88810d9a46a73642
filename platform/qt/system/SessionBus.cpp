#include "platform/qt/system/SessionBus.h"

#include "platform/qt/system/LocalSocket.h"

#include <QByteArray>
#include <QtGlobal>
#include <unistd.h>

namespace platform::qt {

namespace {

// A bus or a session manager that is alive answers in a few milliseconds; waiting twice this
// for both still shows the window within a second.
constexpr std::chrono::milliseconds Patience { 400 };

// No client library can reach this address, so the toolkit's clients give up at once, quietly.
constexpr const char* UnreachableBus { "disabled:" };

enum class Answer
{
    Given,
    None,
    // Nobody listens there: clients try the next address.
    Unknown,
};

int hexValue(char digit)
{
    if (digit >= '0' && digit <= '9')
        return digit - '0';
    if (digit >= 'a' && digit <= 'f')
        return digit - 'a' + 10;
    if (digit >= 'A' && digit <= 'F')
        return digit - 'A' + 10;
    return -1;
}

// Values in a bus address escape bytes as %XX.
std::string unescaped(std::string_view value)
{
    std::string text;
    for (std::size_t at = 0; at < value.size(); ++at) {
        const int high { at + 2 < value.size() && value[at] == '%' ? hexValue(value[at + 1]) : -1 };
        const int low { high >= 0 ? hexValue(value[at + 2]) : -1 };
        if (low < 0) {
            text += value[at];
            continue;
        }
        text += static_cast<char>(high * 16 + low);
        at += 2;
    }
    return text;
}

std::optional<std::string> keyOf(std::string_view options, std::string_view key)
{
    while (!options.empty()) {
        const auto comma = options.find(',');
        const auto option = options.substr(0, comma);
        if (option.starts_with(key) && option.size() > key.size() && option[key.size()] == '=')
            return unescaped(option.substr(key.size() + 1));
        if (comma == std::string_view::npos)
            break;
        options.remove_prefix(comma + 1);
    }
    return std::nullopt;
}

std::optional<ServiceSocket> busSocket(std::string_view address)
{
    if (!address.starts_with("unix:"))
        return std::nullopt;
    const auto options = address.substr(5);
    if (const auto path = keyOf(options, "path"))
        return ServiceSocket { *path, false };
    if (const auto name = keyOf(options, "abstract"))
        return ServiceSocket { *name, true };
    return std::nullopt;
}

// Splits a list at each `separator`, leaving out empty entries.
std::vector<std::string_view> entries(std::string_view list, char separator)
{
    std::vector<std::string_view> found;
    while (!list.empty()) {
        const auto end = list.find(separator);
        if (end != 0)
            found.push_back(list.substr(0, end));
        if (end == std::string_view::npos)
            break;
        list.remove_prefix(end + 1);
    }
    return found;
}

std::optional<ServiceSocket> sessionManagerSocket(std::string_view address)
{
    // transport/host:path, where a path that starts with @ names an abstract socket.
    if (!address.starts_with("local/") && !address.starts_with("unix/"))
        return std::nullopt;
    const auto colon = address.find(':');
    if (colon == std::string_view::npos || colon + 1 == address.size())
        return std::nullopt;
    const auto path = address.substr(colon + 1);
    if (path.starts_with('@'))
        return ServiceSocket { std::string { path.substr(1) }, true };
    return ServiceSocket { std::string { path }, false };
}

bool aLine(const std::string& received) { return received.find("\r\n") != std::string::npos; }

// The bus's daemon answers the first line of its authentication, whatever it says.
Answer busAnswer(const ServiceSocket& socket, LocalSocket::Deadline deadline)
{
    const auto connection = LocalSocket::connect(socket.name, socket.abstract, deadline);
    if (!connection)
        return Answer::Unknown;
    std::string user;
    for (const char digit : std::to_string(::getuid())) {
        static constexpr char hex[] { "0123456789abcdef" };
        user += hex[static_cast<unsigned char>(digit) >> 4];
        user += hex[static_cast<unsigned char>(digit) & 0xf];
    }
    const std::string greeting { std::string { '\0' } + "AUTH EXTERNAL " + user + "\r\n" };
    if (!connection->send(greeting, deadline))
        return Answer::None;
    return aLine(connection->receive(aLine, deadline)) ? Answer::Given : Answer::None;
}

bool aByteOrder(const std::string& received) { return received.size() >= 8; }

// The session manager's first words on a connection are its byte order, a message of 8 bytes.
Answer sessionManagerAnswer(const ServiceSocket& socket, LocalSocket::Deadline deadline)
{
    const auto connection = LocalSocket::connect(socket.name, socket.abstract, deadline);
    if (!connection)
        return Answer::Unknown;
    // Major opcode 0, ByteOrder, least significant byte first, no further words.
    const std::string byteOrder { "\0\1\0\0\0\0\0\0", 8 };
    if (!connection->send(byteOrder, deadline))
        return Answer::None;
    return aByteOrder(connection->receive(aByteOrder, deadline)) ? Answer::Given : Answer::None;
}

// Whether the first socket that a client would settle on stays silent.
template<typename Probe>
bool silent(const std::vector<std::optional<ServiceSocket>>& sockets, Probe probe)
{
    const auto deadline = std::chrono::steady_clock::now() + Patience;
    for (const auto& socket : sockets) {
        if (!socket)
            return false;
        const Answer answer { probe(*socket, deadline) };
        if (answer != Answer::Unknown)
            return answer == Answer::None;
    }
    return false;
}

std::string sessionBusAddress()
{
    if (qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS"))
        return qgetenv("DBUS_SESSION_BUS_ADDRESS").toStdString();
    // Where the bus library looks when the variable is not set.
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    return runtime.isEmpty() ? std::string {} : "unix:path=" + runtime.toStdString() + "/bus";
}

// The toolkit has failed memory allocation as its only failure for these; the results are not
// examined.
void replace(const char* name, const char* value) { static_cast<void>(qputenv(name, value)); }
void remove(const char* name) { static_cast<void>(qunsetenv(name)); }

} // namespace

std::vector<std::optional<ServiceSocket>> busSockets(std::string_view addresses)
{
    std::vector<std::optional<ServiceSocket>> sockets;
    for (const auto address : entries(addresses, ';'))
        sockets.push_back(busSocket(address));
    return sockets;
}

std::vector<std::optional<ServiceSocket>> sessionManagerSockets(std::string_view addresses)
{
    std::vector<std::optional<ServiceSocket>> sockets;
    for (const auto address : entries(addresses, ','))
        sockets.push_back(sessionManagerSocket(address));
    return sockets;
}

void passOverSilentSessionServices()
{
    // Accessibility and the desktop's settings then go without the bus for this run.
    if (silent(busSockets(sessionBusAddress()), busAnswer))
        replace("DBUS_SESSION_BUS_ADDRESS", UnreachableBus);
    // The program keeps no state for a session to restore.
    const QByteArray manager = qgetenv("SESSION_MANAGER");
    if (!manager.isEmpty()
        && silent(sessionManagerSockets(manager.toStdString()), sessionManagerAnswer))
        remove("SESSION_MANAGER");
}

} // namespace platform::qt
