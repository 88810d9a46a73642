#pragma once

#include "platform/runtime/FormEvents.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace platform {

// A top-level window with a fixed client area, a title bar with its title, its icon and a close
// button, and no minimise or maximise button.
class Window final
{
public:
    Window(const std::string& title, std::int32_t clientWidthTwips, std::int32_t clientHeightTwips);
    ~Window();

    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Runs once, just before the window is first shown.
    void onLoad(std::function<void()> handler) { m_events.onLoad(std::move(handler)); }
    // Runs when the window is being closed; a non-zero cancel keeps it open.
    void onUnload(std::function<void(std::int16_t& cancel)> handler)
    {
        m_events.onUnload(std::move(handler));
    }

    // Runs once the window has been laid out anew for a screen of another resolution, as it
    // would have been made there: every picture box is then clean, at its new size. A backend
    // whose toolkit scales the window itself never runs it.
    void onRescale(std::function<void()> handler) { m_events.onRescale(std::move(handler)); }

    // The icon of the title bar and the desktop: one of the program's own, by name.
    void setIcon(const std::string& name);

    // Loads the window the first time, then shows it with the focus on the first control in the
    // keyboard order.
    void show();

    struct Impl;
    // The backend's side of the control: what backends and the testing library work on.
    Impl& impl() { return *m_impl; }
    const Impl& impl() const { return *m_impl; }

private:
    FormEvents m_events;
    std::unique_ptr<Impl> m_impl;
};

} // namespace platform
