// Where the toolkit's clients would connect for the session's bus and session manager, read from
// the addresses that the session gives, as their client libraries read them.
#include "platform/qt/system/SessionBus.h"

#include <gtest/gtest.h>

namespace {

using platform::qt::ServiceSocket;
using Sockets = std::vector<std::optional<ServiceSocket>>;

// A row for both suites below. expected holds an entry for each address in turn, empty where the
// address gives no socket to connect to; the flag in ServiceSocket is true for an abstract socket.
struct AddressCase
{
    const char* name;
    const char* addresses;
    Sockets expected;
};

class BusAddressTest : public ::testing::TestWithParam<AddressCase>
{ };

// Compares the whole list, so the order, the number of entries and the empty places all count.
TEST_P(BusAddressTest, GivesTheSocketsInTheOrderClientsTryThem)
{
    EXPECT_EQ(platform::qt::busSockets(GetParam().addresses), GetParam().expected);
}

// Entries are separated by semicolons and their keys by commas. Escapes are decoded after that
// split: %2C and %3b become a comma and a semicolon within the path, in either case of hex digit,
// while an escape cut short stays as written. An address of another transport, or one naming no
// socket, keeps its place as an empty entry, but blank entries between semicolons vanish.
INSTANTIATE_TEST_SUITE_P(Table, BusAddressTest,
    ::testing::Values(AddressCase { "Path", "unix:path=/run/user/1000/bus",
                          { ServiceSocket { "/run/user/1000/bus", false } } },
        AddressCase { "AbstractWithGuid", "unix:abstract=/tmp/dbus-Xy,guid=0123",
            { ServiceSocket { "/tmp/dbus-Xy", true } } },
        AddressCase { "KeyAfterAnother", "unix:guid=0123,path=/tmp/bus",
            { ServiceSocket { "/tmp/bus", false } } },
        AddressCase { "KeyThatOnlyBeginsAlike", "unix:pathname=/no,path=/tmp/bus",
            { ServiceSocket { "/tmp/bus", false } } },
        AddressCase { "EscapedBytes", "unix:path=/tmp/a%20b%2Cc%3b",
            { ServiceSocket { "/tmp/a b,c;", false } } },
        AddressCase { "CutEscapeKeptAsItIs", "unix:path=/tmp/bus%2",
            { ServiceSocket { "/tmp/bus%2", false } } },
        AddressCase { "OtherTransportFirst", "tcp:host=localhost,port=4;unix:path=/tmp/bus",
            { std::nullopt, ServiceSocket { "/tmp/bus", false } } },
        AddressCase {
            "EmptyEntries", ";unix:path=/tmp/bus;;", { ServiceSocket { "/tmp/bus", false } } },
        AddressCase { "NoSocketNamed", "unix:tmpdir=/tmp", { std::nullopt } },
        AddressCase { "Nothing", "", {} }),
    [](const auto& tested) { return std::string { tested.param.name }; });

// Uses the same rows as the bus suite, but for the session manager's addresses, which have a
// different form.
class SessionManagerAddressTest : public ::testing::TestWithParam<AddressCase>
{ };

TEST_P(SessionManagerAddressTest, GivesTheSocketsInTheOrderClientsTryThem)
{
    EXPECT_EQ(platform::qt::sessionManagerSockets(GetParam().addresses), GetParam().expected);
}

// Here commas separate the addresses, and the path follows the host and a colon. Both local and
// unix give a socket, and the same path named twice is kept twice. A leading @ marks an abstract
// socket and is not part of its name. A tcp address or an empty path leaves an empty entry.
INSTANTIATE_TEST_SUITE_P(Table, SessionManagerAddressTest,
    ::testing::Values(
        AddressCase { "LocalAndUnix", "local/box:/tmp/.ICE-unix/42,unix/box:/tmp/.ICE-unix/42",
            { ServiceSocket { "/tmp/.ICE-unix/42", false },
                ServiceSocket { "/tmp/.ICE-unix/42", false } } },
        AddressCase { "Abstract", "local/box:@/tmp/.ICE-unix/42",
            { ServiceSocket { "/tmp/.ICE-unix/42", true } } },
        AddressCase { "Network", "tcp/box:5000,local/box:/tmp/.ICE-unix/42",
            { std::nullopt, ServiceSocket { "/tmp/.ICE-unix/42", false } } },
        AddressCase { "NoPath", "local/box:", { std::nullopt } }),
    [](const auto& tested) { return std::string { tested.param.name }; });

} // namespace
