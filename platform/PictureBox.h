#pragma once

#include "platform/Colour.h"
#include "platform/Layout.h"

#include <cstdint>
#include <memory>

namespace platform {

class DeviceContext;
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
    // What a screen reader calls the picture.
    void setAccessibleName(const std::string& name);

    // The handle BitBlt works on. The picture box owns it; fetch it anew for each use.
    DeviceContext* deviceContext();

    struct Impl;
    Impl& impl() const { return *m_impl; }

private:
    std::unique_ptr<Impl> m_impl;
};

} // namespace platform
