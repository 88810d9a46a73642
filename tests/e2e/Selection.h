#pragma once

#include "tests/testing/ChildProcess.h"
#include "tests/testing/XDisplay.h"

#include <functional>
#include <optional>
#include <string>
#include <xcb/xcb.h>

namespace e2e {

// Reads the text of an X selection, PRIMARY or CLIPBOARD, as another client on the display would,
// through a window of its own that the owner converts the selection to.
class Selection final
{
public:
    // How a new hand-over is told from the one before.
    enum class Watch
    {
        // The helper takes the selection first, so whatever owns it afterwards took it anew,
        // however its owner keeps its windows.
        TakeOverFirst,
        // Another owner window: for an owner that answers a take-over by importing what the
        // helper holds, as Wine's clipboard does, and that hands each copy over from a window of
        // its own.
        NewOwner,
    };

    Selection(const harness::XDisplay& display, std::string name, Watch watch);
    ~Selection();

    Selection(const Selection&) = delete;
    Selection& operator=(const Selection&) = delete;

    // The text of the selection once `action` has made a client hand it over anew; none when no
    // client did within `patience`, or when the one that did refused its text or did not give it
    // within `patience` either.
    std::optional<std::string> textAfter(
        const std::function<void()>& action, harness::Milliseconds patience) const;

private:
    xcb_atom_t selection() const;
    xcb_window_t owner() const;
    std::optional<xcb_selection_notify_event_t> awaitNotify(
        xcb_atom_t property, harness::Milliseconds patience) const;

    const harness::XDisplay& m_display;
    std::string m_name;
    Watch m_watch;
    xcb_window_t m_helper { XCB_NONE };
    mutable unsigned m_requests { 0 };
};

} // namespace e2e
