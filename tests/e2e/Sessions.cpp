/*
 * Keeps one display session per resolution in a single pool: the first request checks the tools
 * for the whole run, and later ones reuse their resolution's slot, be it a session or a failure.
 */
#include "Sessions.h"

#include "tests/testing/Xdotool.h"

#include <map>
#include <memory>
#include <stdexcept>

namespace e2e {

namespace {

struct Slot
{
    std::unique_ptr<harness::XSession> session;
    // A session that failed to start fails every test that needs it, rather than skipping it.
    std::string failure;
};

struct Pool
{
    std::map<int, Slot> slots;
    std::string unavailable;
    bool checked { false };
};

Pool& pool()
{
    static Pool thePool;
    return thePool;
}

std::string missingTools()
{
    if (!harness::Xdotool::installed())
        return "xdotool is not installed";
    return harness::XSession::missingTools({});
}

} // namespace

harness::XSession* Sessions::at(int dpi)
{
    auto& current = pool();
    if (!current.checked) {
        current.checked = true;
        current.unavailable = missingTools();
    }
    if (!current.unavailable.empty())
        return nullptr;
    // An existing slot is left alone: the first at(96) adds one and starts a session, the second
    // gets added false and neither starts nor retries.
    const auto [place, added] = current.slots.try_emplace(dpi);
    Slot& slot { place->second };
    if (added) {
        try {
            slot.session
                = std::make_unique<harness::XSession>(harness::SessionSettings { .dpi = dpi });
        } catch (const std::exception& error) {
            slot.failure = error.what();
        }
    }
    if (!slot.failure.empty())
        throw std::runtime_error { "the display session did not start: " + slot.failure };
    return slot.session.get();
}

// Empty until at() has made the check.
const std::string& Sessions::unavailableReason() { return pool().unavailable; }

// Destroys the sessions, so pointers from at() dangle afterwards; the tool check's result stays.
void Sessions::endAll() { pool().slots.clear(); }

} // namespace e2e
