#pragma once

#include "platform/controls/Colour.h"
#include "platform/controls/Layout.h"

#include <cstdint>
#include <memory>

namespace platform {

class DeviceContext;
class PictureBox;
class Window;

// A drawing surface with a sunken border, measured and drawn in pixels from the top-left corner
// of its inner area, y downward. It retains its picture: what is drawn stays until it is drawn
// over, and shows at the latest at the next pass of the event pump.
class PictureBox final
{
public:
    PictureBox(Window& window, const ControlPlace& place, Colour background);
    ~PictureBox();

    PictureBox(const PictureBox&) = delete;
    PictureBox& operator=(const PictureBox&) = delete;

    float innerWidth() const;
    float innerHeight() const;

    // Fills the whole area with the background colour.
    void clear();
    // A solid straight line at the current width whose colour replaces the pixels it covers;
    // what lies outside the area is clipped.
    void drawLine(float x1, float y1, float x2, float y2, Colour colour);
    void setLineWidth(std::int16_t pixels);
    std::int16_t lineWidth() const { return m_lineWidth; }
    // What a screen reader calls the picture.
    void setAccessibleName(const std::string& name);

    // The handle BitBlt works on. The picture box owns it; fetch it anew for each use.
    DeviceContext* deviceContext();

    struct Impl;
    // The backend's side of the control: what backends and the testing library work on.
    Impl& impl() { return *m_impl; }
    const Impl& impl() const { return *m_impl; }

private:
    // The toolkit's error when the picture box is gone; each backend knows how to tell.
    void requireLive() const;

    std::int16_t m_lineWidth { 1 };
    std::unique_ptr<Impl> m_impl;
    // Made by the backend with the picture box, and gone before the rest of it.
    std::unique_ptr<DeviceContext> m_deviceContext;
};

} // namespace platform
