#pragma once

#include "tests/support/XDisplay.h"

#include <functional>
#include <string>
#include <xcb/xcb.h>

namespace e2e {

// Reads the text of the PRIMARY selection as another client on the display would, through a
// window of its own that the owner converts the selection to.
class PrimarySelection final
{
public:
    explicit PrimarySelection(const harness::XDisplay& display);
    ~PrimarySelection();

    PrimarySelection(const PrimarySelection&) = delete;
    PrimarySelection& operator=(const PrimarySelection&) = delete;

    // The text of the selection once `action` has made another client take it over.
    std::string textAfter(const std::function<void()>& action) const;

private:
    xcb_window_t owner() const;
    xcb_selection_notify_event_t awaitNotify() const;

    const harness::XDisplay& m_display;
    xcb_window_t m_helper { XCB_NONE };
};

} // namespace e2e
