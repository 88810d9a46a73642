#include "platform/controls/PictureBox.h"

#include "platform/runtime/RuntimeError.h"
#include "platform/seams/Seams.h"
#include "platform/win32/controls/PictureBoxImpl.h"
#include "platform/win32/controls/Text.h"
#include "platform/win32/controls/Twips.h"
#include "platform/win32/controls/WindowClasses.h"
#include "platform/win32/controls/WindowImpl.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

constexpr int EdgeAt96Dpi { 2 };

COLORREF toColorRef(Colour colour) { return RGB(redOf(colour), greenOf(colour), blueOf(colour)); }

// The system's pens put their pixels about a whole coordinate: a 1-pixel pen on it, a 2-pixel
// one on it and the one before. A fractional coordinate goes to the pixels whose centres the
// line's width covers, the toolkit's usual rule.
int penCoordinate(float value, int penWidth)
{
    const double placed = std::floor(double { value } + (penWidth - 1) / 2.0);
    return static_cast<int>(std::clamp(placed, -1e9, 1e9));
}

// Top-down, 32 bits a pixel: row y of the picture starts at its bits + y * width. Drawing goes
// through the memory device context, so the bits' address is not kept.
win32::OwnedBitmap createBitmap(HDC memory, int width, int height)
{
    BITMAPINFO format {};
    format.bmiHeader.biSize = sizeof format.bmiHeader;
    format.bmiHeader.biWidth = std::max(width, 1);
    format.bmiHeader.biHeight = -std::max(height, 1);
    format.bmiHeader.biPlanes = 1;
    format.bmiHeader.biBitCount = 32;
    format.bmiHeader.biCompression = BI_RGB;
    void* bits { nullptr };
    return win32::OwnedBitmap { refused(Creation::Picture)
            ? nullptr
            : CreateDIBSection(memory, &format, DIB_RGB_COLORS, &bits, nullptr, 0) };
}

} // namespace

PictureBox::Impl* PictureBox::Impl::of(HWND window)
{
    return reinterpret_cast<Impl*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

HWND PictureBox::Impl::live() const
{
    if (!handle || !IsWindow(handle))
        raiseToolkitError("the picture box no longer exists");
    return handle;
}

void PictureBox::Impl::changed(const RECT& part)
{
    const RECT inner { edge, edge, edge + width, edge + height };
    RECT moved { part.left + edge, part.top + edge, part.right + edge, part.bottom + edge };
    RECT visible {};
    if (IntersectRect(&visible, &moved, &inner))
        UnionRect(&unshown, &unshown, &visible);
}

void PictureBox::Impl::moved(const RECT& block, POINT offset)
{
    const RECT inner { edge, edge, edge + width, edge + height };
    RECT target { block.left + edge, block.top + edge, block.right + edge, block.bottom + edge };
    if (!IntersectRect(&target, &target, &inner))
        return;
    // A window that is not shown gets the whole picture painted once it is.
    if (!IsWindowVisible(handle)) {
        changed(block);
        return;
    }
    RECT source { target };
    OffsetRect(&source, -offset.x, -offset.y);
    // What waits to be shown and lay in the source has moved with the block; its old place may
    // still differ from the screen too.
    RECT carried {};
    if (IntersectRect(&carried, &unshown, &source)) {
        OffsetRect(&carried, offset.x, offset.y);
        if (IntersectRect(&carried, &carried, &target))
            UnionRect(&unshown, &unshown, &carried);
    }
    if (!moveOnScreen(target, offset))
        changed(block);
}

// The system takes the source only from within its clip, so it moves the whole span of the
// source and the block; then it gives what it could not fill from the screen, where another
// window covers the source or the span runs out. Painted from the picture is only what of that
// lies in the block, what the system still owed a paint and has now moved, and what the span's
// move put outside the block, which the picture kept as it was.
bool PictureBox::Impl::moveOnScreen(const RECT& target, POINT offset)
{
    const RECT inner { edge, edge, edge + width, edge + height };
    RECT source { target };
    OffsetRect(&source, -offset.x, -offset.y);
    // A source that reaches past the picture is painted from the picture instead: what lies
    // beside the picture on the screen is the edge, and the system can carry that in too.
    RECT within {};
    if (!IntersectRect(&within, &source, &inner) || !EqualRect(&within, &source))
        return false;
    RECT span {};
    UnionRect(&span, &target, &source);
    IntersectRect(&span, &span, &inner);
    RECT landed { span };
    OffsetRect(&landed, offset.x, offset.y);
    IntersectRect(&landed, &landed, &span);

    const win32::OwnedRegion owedRegion { CreateRectRgn(0, 0, 0, 0) };
    const win32::OwnedRegion unfilledRegion { CreateRectRgn(0, 0, 0, 0) };
    const win32::OwnedRegion blockRegion { CreateRectRgnIndirect(&target) };
    const win32::OwnedRegion strayedRegion { CreateRectRgnIndirect(&landed) };
    const HRGN owed = owedRegion.get();
    const HRGN unfilled = unfilledRegion.get();
    const HRGN block = blockRegion.get();
    const HRGN strayed = strayedRegion.get();
    bool moved = owed && unfilled && block && strayed && GetUpdateRgn(handle, owed, FALSE) != ERROR
        && ScrollWindowEx(handle, offset.x, offset.y, &span, &span, unfilled, nullptr, 0) != ERROR;
    if (moved) {
        OffsetRgn(owed, offset.x, offset.y);
        CombineRgn(unfilled, unfilled, owed, RGN_OR);
        CombineRgn(unfilled, unfilled, block, RGN_AND);
        CombineRgn(strayed, strayed, block, RGN_DIFF);
        CombineRgn(unfilled, unfilled, strayed, RGN_OR);
        // Fails only for a window that is gone, which then shows nothing anyway.
        InvalidateRgn(handle, unfilled, FALSE);
    }
    return moved;
}

bool PictureBox::Impl::showChanges()
{
    if (IsRectEmpty(&unshown))
        return false;
    // Fails only for a window that is gone, which then shows nothing anyway.
    InvalidateRect(handle, &unshown, FALSE);
    SetRectEmpty(&unshown);
    return true;
}

void PictureBox::Impl::paint(HDC target, const RECT& area) const
{
    paintEdge(target);
    const RECT inner { edge, edge, edge + width, edge + height };
    RECT part {};
    if (!IntersectRect(&part, &area, &inner))
        return;
    // A copy that fails leaves the screen as it was until the next paint.
    BitBlt(target, part.left, part.top, part.right - part.left, part.bottom - part.top,
        memory.get(), part.left - edge, part.top - edge, SRCCOPY);
}

void PictureBox::Impl::paintEdge(HDC target) const
{
    // The system's sunken edge is two rings of one pixel; at a higher resolution each ring is
    // drawn as thick as its share of the scaled edge.
    RECT ring {};
    // Fails only for a window that is gone, which paints nothing.
    GetClientRect(handle, &ring);
    const int outer = edge / 2;
    for (int i = 0; i < edge; ++i) {
        // Each call only paints; there is nothing to do when one fails.
        DrawEdge(target, &ring, i < outer ? BDR_SUNKENOUTER : BDR_SUNKENINNER, BF_RECT);
        InflateRect(&ring, -1, -1);
    }
}

void PictureBox::Impl::makePicture()
{
    const int newEdge = win32::scaledFrom96(EdgeAt96Dpi, form->dpi);
    const RECT outer = form->pixelsOf(place);
    const int newWidth = std::max(0, static_cast<int>(outer.right - outer.left) - 2 * newEdge);
    const int newHeight = std::max(0, static_cast<int>(outer.bottom - outer.top) - 2 * newEdge);
    win32::OwnedBitmap made = createBitmap(memory.get(), newWidth, newHeight);
    if (!made)
        raiseToolkitError("the picture box's picture could not be made");
    // The bitmap it replaces, or the context's own, goes once the context has let go of it.
    SelectObject(memory.get(), made.get());
    bitmap = std::move(made);
    edge = newEdge;
    width = newWidth;
    height = newHeight;
    const RECT all { 0, 0, width, height };
    if (!FillRect(memory.get(), &all, background.get()))
        raiseToolkitError("the picture could not be cleared");
}

void PictureBox::Impl::rescale()
{
    makePicture();
    SetRectEmpty(&unshown);
    // The edge too is drawn anew, at its new width. Fails only for a window that is gone.
    InvalidateRect(handle, nullptr, FALSE);
}

LRESULT PictureBox::Impl::handleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT painting {};
        const HDC target = BeginPaint(handle, &painting);
        paint(target, painting.rcPaint);
        EndPaint(handle, &painting);
        return 0;
    }
    case WM_PRINTCLIENT: {
        RECT all {};
        // Fails only for a window that is gone, which is not asked to print.
        GetClientRect(handle, &all);
        paint(reinterpret_cast<HDC>(wParam), all);
        return 0;
    }
    case WM_ERASEBKGND:
        // Painting covers every pixel.
        return 1;
    case WM_LBUTTONDOWN:
        SetFocus(handle);
        return 0;
    default:
        return DefWindowProcW(handle, message, wParam, lParam);
    }
}

PictureBox::PictureBox(Window& window, const ControlPlace& place, Colour background)
    : m_impl { std::make_unique<Impl>() }
{
    auto& form = window.impl();
    m_impl->form = &form;
    m_impl->place = place.rect;
    // What is made before a failure goes with it: the window, made last, is the only step
    // after which nothing fails.
    m_impl->memory.reset(CreateCompatibleDC(nullptr));
    m_impl->background.reset(CreateSolidBrush(toColorRef(background)));
    if (!m_impl->memory || !m_impl->background)
        raiseToolkitError("the picture box's picture could not be made");
    m_impl->makePicture();
    m_deviceContext = std::make_unique<DeviceContext>(*m_impl);

    m_impl->handle = form.createControl(win32::PictureClass, L"", WS_TABSTOP, 0, place);
    form.pictures.push_back(m_impl.get());
    SetWindowLongPtrW(m_impl->handle, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(m_impl.get()));
    m_impl->changed({ 0, 0, m_impl->width, m_impl->height });
}

PictureBox::~PictureBox()
{
    std::erase(m_impl->form->pictures, m_impl.get());
    if (IsWindow(m_impl->handle)) {
        SetWindowLongPtrW(m_impl->handle, GWLP_USERDATA, 0);
        m_impl->form->forget(m_impl->handle);
        // Fails only for a window that is already gone.
        DestroyWindow(m_impl->handle);
    }
}

float PictureBox::innerWidth() const
{
    m_impl->live();
    return static_cast<float>(m_impl->width);
}

float PictureBox::innerHeight() const
{
    m_impl->live();
    return static_cast<float>(m_impl->height);
}

void PictureBox::clear()
{
    m_impl->live();
    const RECT all { 0, 0, m_impl->width, m_impl->height };
    if (!FillRect(m_impl->memory.get(), &all, m_impl->background.get()))
        raiseToolkitError("the picture could not be cleared");
    m_impl->changed({ 0, 0, m_impl->width, m_impl->height });
}

void PictureBox::drawLine(float x1, float y1, float x2, float y2, Colour colour)
{
    m_impl->live();
    const int width = m_lineWidth;
    const POINT from { penCoordinate(x1, width), penCoordinate(y1, width) };
    const POINT to { penCoordinate(x2, width), penCoordinate(y2, width) };
    // A round-capped pen, the system's default for wide ones: its ends stay within the pixels
    // about each end point, so that a segment ending in a column reaches no further right.
    const win32::OwnedPen pen { CreatePen(PS_SOLID, width, toColorRef(colour)) };
    if (!pen)
        raiseToolkitError("no pen for the line");
    const HDC memory = m_impl->memory.get();
    const HGDIOBJ replaced = SelectObject(memory, pen.get());
    const bool drawn = MoveToEx(memory, from.x, from.y, nullptr) && LineTo(memory, to.x, to.y);
    // A one-pixel line stops short of its end point; the toolkit's lines include it. Outside the
    // picture it is clipped.
    if (drawn && width == 1)
        SetPixelV(memory, to.x, to.y, toColorRef(colour));
    // Putting back the pen that was there, before this one is freed, cannot fail for a live
    // pen.
    SelectObject(memory, replaced);
    if (!drawn)
        raiseToolkitError("the line could not be drawn");
    const int reach = width;
    m_impl->changed({ std::min(from.x, to.x) - reach, std::min(from.y, to.y) - reach,
        std::max(from.x, to.x) + reach + 1, std::max(from.y, to.y) + reach + 1 });
}

void PictureBox::setAccessibleName(const std::string& name)
{
    // A window of a class the system does not know goes by its text; the picture never draws it.
    if (!SetWindowTextW(m_impl->live(), win32::toWide(name).c_str()))
        raiseToolkitError("the name could not be set");
}

void PictureBox::requireLive() const { m_impl->live(); }

} // namespace platform

namespace platform::win32 {

LRESULT CALLBACK pictureProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    PictureBox::Impl* picture = PictureBox::Impl::of(window);
    return picture ? picture->handleMessage(message, wParam, lParam)
                   : DefWindowProcW(window, message, wParam, lParam);
}

} // namespace platform::win32
