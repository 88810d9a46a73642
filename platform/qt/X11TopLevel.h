#pragma once

#include "platform/qt/x11/WindowProperties.h"

#include <QAbstractNativeEventFilter>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>
#include <xcb/xcb.h>

class QWidget;

namespace platform::qt {

// What the top-level window says to the X window manager, and holds it to: no taskbar button,
// a frame that stays on the screen when a manager starts after the window was shown, and never
// minimised. It also notices when another client destroys the window.
class X11TopLevel final : public QAbstractNativeEventFilter
{
public:
    // Null when the toolkit does not run on X11.
    static std::unique_ptr<X11TopLevel> attach(QWidget& window, std::function<void()> destroyed);

    X11TopLevel(QWidget& window, xcb_connection_t* connection, std::function<void()> destroyed);
    ~X11TopLevel() override;

    X11TopLevel(const X11TopLevel&) = delete;
    X11TopLevel& operator=(const X11TopLevel&) = delete;

    // Before every mapping: the window manager drops the state whenever the window is withdrawn,
    // and the toolkit keeps the states it finds there when it maps the window.
    void keepOffTaskbar() const;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    xcb_window_t id() const;
    bool atomIs(xcb_atom_t atom, std::string_view name) const;

    void propertyChanged(const xcb_property_notify_event_t& event);
    void replaceItems(
        std::string_view property, xcb_atom_t type, const std::vector<std::uint32_t>& items) const;
    void keepFrameCorner() const;
    void refuseMinimise();
    void followState(bool deleted);
    void withdraw() const;
    void mapAgain() const;

    QWidget& m_window;
    xcb_connection_t* m_connection { nullptr };
    std::function<void()> m_destroyed;
    x11::WindowProperties m_properties;
    // Between asking the window manager to let go of the window and its having done so.
    bool m_withdrawing { false };
};

} // namespace platform::qt
