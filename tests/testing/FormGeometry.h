#pragma once

#include "app/FormLayout.h"

#include <cstdint>

namespace harness {

// A point or a rectangle of the window's client area, in the screen's pixels.
struct ClientPoint
{
    int x { 0 };
    int y { 0 };
};

struct ClientRect
{
    int left { 0 };
    int top { 0 };
    int width { 0 };
    int height { 0 };
};

enum class Control
{
    Start,
    End,
    XReadout,
    YReadout,
    Exit,
    Caption,
    Plot,
};

// Where the window's controls lie on a screen of a given resolution, from the form's own layout
// in twips: the one place where a driver of the real program learns where to click and where to
// read. The toolkit turns twips into pixels at 96 dpi, 15 to the pixel, and scales those by the
// screen's resolution over 96.
class FormGeometry final
{
public:
    explicit constexpr FormGeometry(int dpi)
        : m_dpi { dpi }
    { }

    constexpr int dpi() const { return m_dpi; }

    constexpr ClientRect clientArea() const
    {
        return scaled({ 0, 0, at96Dpi(layout::ClientWidth), at96Dpi(layout::ClientHeight) });
    }

    // The control's outer rectangle, border included; it may reach outside the client area.
    constexpr ClientRect outline(Control control) const { return scaled(outlineAt96Dpi(control)); }

    // Where a click lands well inside the control: the middle of its part in the client area.
    constexpr ClientPoint clickPoint(Control control) const
    {
        const ClientRect whole { outline(control) };
        const int top { whole.top < 0 ? 0 : whole.top };
        const int bottom { whole.top + whole.height };
        return { whole.left + whole.width / 2, top + (bottom - 1 - top) / 2 };
    }

    // The plot's inner area, inside the picture box's border: what the sweep draws on.
    constexpr ClientRect plot() const
    {
        const ClientRect outer { outlineAt96Dpi(Control::Plot) };
        return scaled({ outer.left + PlotBorder, outer.top + PlotBorder,
            outer.width - 2 * PlotBorder, outer.height - 2 * PlotBorder });
    }

    // A point of the plot's inner area, given from its top-left pixel.
    constexpr ClientPoint inPlot(int x, int y) const
    {
        const ClientRect inner { plot() };
        return { inner.left + x, inner.top + y };
    }

private:
    // The toolkit's sunken frame around the picture box, at 96 dpi.
    static constexpr int PlotBorder { 2 };
    static constexpr int TwipsPerPixelAt96Dpi { 15 };

    static constexpr int rounded(double value)
    {
        // std::lround is not constexpr. The values met here (twips over 15, whole pixels times
        // the resolution over 96) lie at least 1/96 from a half unless they are one exactly, and
        // there adding a half rounds as std::lround does.
        // NOLINTNEXTLINE(bugprone-incorrect-roundings)
        return value < 0 ? -static_cast<int>(-value + 0.5) : static_cast<int>(value + 0.5);
    }

    static constexpr int at96Dpi(std::int32_t twips)
    {
        return rounded(static_cast<double>(twips) / TwipsPerPixelAt96Dpi);
    }

    static constexpr ClientRect outlineAt96Dpi(Control control)
    {
        const platform::TwipRect twips { placeOf(control).rect };
        return { at96Dpi(twips.left), at96Dpi(twips.top), at96Dpi(twips.width),
            at96Dpi(twips.height) };
    }

    static constexpr platform::ControlPlace placeOf(Control control)
    {
        switch (control) {
        case Control::Start:
            return layout::StartPlace;
        case Control::End:
            return layout::EndPlace;
        case Control::XReadout:
            return layout::XReadoutPlace;
        case Control::YReadout:
            return layout::YReadoutPlace;
        case Control::Exit:
            return layout::ExitPlace;
        case Control::Caption:
            return layout::CaptionPlace;
        case Control::Plot:
            break;
        }
        return layout::SignalPlace;
    }

    constexpr ClientRect scaled(ClientRect at96) const
    {
        const auto scale
            = [this](int pixels) { return rounded(static_cast<double>(pixels) * m_dpi / 96); };
        return { scale(at96.left), scale(at96.top), scale(at96.width), scale(at96.height) };
    }

    int m_dpi { 96 };
};

} // namespace harness
