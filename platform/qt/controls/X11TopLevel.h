#pragma once

#include "platform/qt/x11/WindowProperties.h"

#include <QAbstractNativeEventFilter>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>
#include <xcb/xcb.h>

class QWidget;

namespace platform::qt {

// What the top-level window says to the X window manager, and holds it to: no taskbar button,
// a frame that stays on the screen when a manager starts after the window was shown, never
// minimised, and its one size whatever the manager or another client asks. It also notices
// when another client destroys the window.
class X11TopLevel final : public QAbstractNativeEventFilter
{
public:
    // Null when the toolkit does not run on X11.
    static std::unique_ptr<X11TopLevel> attach(QWidget& window, std::function<void()> destroyed);

    X11TopLevel(QWidget& window, xcb_connection_t* connection, std::function<void()> destroyed);
    ~X11TopLevel() override;

    X11TopLevel(const X11TopLevel&) = delete;
    X11TopLevel& operator=(const X11TopLevel&) = delete;

    // Before every mapping: the window manager drops the states whenever the window is
    // withdrawn, and the toolkit keeps the states it finds there when it maps the window.
    void beforeMapping() const;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    xcb_window_t id() const;
    xcb_window_t root() const;
    bool atomIs(xcb_atom_t atom, std::string_view name) const;

    void propertyChanged(const xcb_property_notify_event_t& event);
    void replaceItems(
        std::string_view property, xcb_atom_t type, const std::vector<std::uint32_t>& items) const;
    void keepOffTaskbar() const;
    void keepFrameCorner() const;
    bool holdsEither(const std::array<std::string_view, 2>& states) const;
    bool inSizingState() const;
    void refuseStates() const;
    void keepSize(const xcb_configure_notify_event_t& event);
    void followState(bool deleted) const;
    void mapAgain() const;

    QWidget& m_window;
    xcb_connection_t* m_connection { nullptr };
    std::function<void()> m_destroyed;
    x11::WindowProperties m_properties;
    // Since the window last had its own size.
    int m_sizeRequests { 0 };
};

} // namespace platform::qt
