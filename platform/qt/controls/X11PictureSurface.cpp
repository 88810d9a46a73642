#include "platform/qt/controls/X11PictureSurface.h"

#include "platform/qt/x11/Reply.h"
#include "platform/qt/x11/Screen.h"

#include <QAbstractEventDispatcher>
#include <QGuiApplication>
#include <QPaintEvent>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <xcb/xcb.h>

namespace platform::qt {

namespace {

constexpr std::uint32_t RedMask { 0xFF0000 };
constexpr std::uint32_t GreenMask { 0x00FF00 };
constexpr std::uint32_t BlueMask { 0x0000FF };
constexpr std::uint8_t PixelBits { 32 };

bool takesImagePixels(const xcb_setup_t& setup, std::uint8_t depth)
{
    if (setup.image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST)
        return false;
    for (auto format = xcb_setup_pixmap_formats_iterator(&setup); format.rem;
         xcb_format_next(&format)) {
        if (format.data->depth == depth)
            return format.data->bits_per_pixel == PixelBits
                && format.data->scanline_pad == PixelBits;
    }
    return false;
}

// Whether every screen of the display shows a pixel of the image as it lies in memory.
bool screensTakeImagePixels(const xcb_setup_t& setup)
{
    for (auto screen = xcb_setup_roots_iterator(&setup); screen.rem; xcb_screen_next(&screen)) {
        const xcb_visualtype_t* visual = x11::rootVisual(*screen.data);
        if (!visual || visual->_class != XCB_VISUAL_CLASS_TRUE_COLOR || visual->red_mask != RedMask
            || visual->green_mask != GreenMask || visual->blue_mask != BlueMask
            || !takesImagePixels(setup, screen.data->root_depth))
            return false;
    }
    return true;
}

std::uint8_t eventCode(const void* message)
{
    constexpr std::uint8_t SentByAClient { 0x80 };
    return static_cast<const xcb_generic_event_t*>(message)->response_type & ~SentByAClient;
}

template<typename Event> const Event& as(const void* message)
{
    return *static_cast<const Event*>(message);
}

} // namespace

X11PictureSurface* X11PictureSurface::create(
    QWidget& parent, QRect place, const QImage& image, QColor background)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection || !screensTakeImagePixels(*xcb_get_setup(connection)))
        return nullptr;
    return new X11PictureSurface { parent, place, image, background, connection };
}

X11PictureSurface::X11PictureSurface(QWidget& parent, QRect place, const QImage& image,
    QColor background, xcb_connection_t* connection)
    : QWidget { &parent }
    , m_image { image }
    , m_connection { connection }
    // The screens keep a pixel as the image does, red in bits 16 to 23.
    , m_background { background.rgb() & (RedMask | GreenMask | BlueMask) }
{
    setGeometry(place);
    // A window of its own, without making its parents native too; painted only by this class,
    // every pixel of it, with nothing of the toolkit's in between.
    setAttribute(Qt::WA_NativeWindow);
    setAttribute(Qt::WA_DontCreateNativeAncestors);
    setAttribute(Qt::WA_PaintOnScreen);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    // A click on it focuses the picture box around it, as before it had a window.
    setFocusPolicy(Qt::NoFocus);
    qApp->installNativeEventFilter(this);
    // What was drawn goes to the server in one write as the next pass of the event loop or
    // pump begins, so that it shows by that pass's end.
    if (const auto* dispatcher = QAbstractEventDispatcher::instance()) {
        connect(dispatcher, &QAbstractEventDispatcher::awake, this, &X11PictureSurface::send);
        connect(
            dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, &X11PictureSurface::send);
    }
}

X11PictureSurface::~X11PictureSurface()
{
    qApp->removeNativeEventFilter(this);
    dropContext();
}

void X11PictureSurface::changed(const QRect& area)
{
    const QRect shown = area & m_image.rect();
    // A window not on the screen gets the whole picture from the toolkit once it is.
    if (!shown.isEmpty() && drawable())
        put(shown);
}

void X11PictureSurface::send()
{
    if (!m_unsent)
        return;
    // A connection that broke fails the toolkit's own next request too, which ends the program;
    // the result is not examined here.
    static_cast<void>(xcb_flush(m_connection));
    m_unsent = false;
}

void X11PictureSurface::moved(const QRect& block, QPoint offset)
{
    const QRect target = block & m_image.rect();
    if (target.isEmpty() || !drawable())
        return;
    // The server can move only the pixels it has: where another window covers part of this
    // one, the block is sent anew instead.
    if (!m_uncovered) {
        put(target);
        return;
    }
    const QPoint from = target.topLeft() - offset;
    // Not checked: a request that fails, on a window destroyed meanwhile, is reported to the
    // toolkit's handler of errors, and the image stays the picture's truth whatever the screen.
    xcb_copy_area(m_connection, m_window, m_window, m_gc, static_cast<std::int16_t>(from.x()),
        static_cast<std::int16_t>(from.y()), static_cast<std::int16_t>(target.x()),
        static_cast<std::int16_t>(target.y()), static_cast<std::uint16_t>(target.width()),
        static_cast<std::uint16_t>(target.height()));
    m_unsent = true;
}

bool X11PictureSurface::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (m_window == 0 || eventType != "xcb_generic_event_t")
        return false;
    switch (eventCode(message)) {
    case XCB_EXPOSE:
        // Pixels that a covering window left behind may have been moved on by copies made
        // before this was known; the whole picture is painted again. The toolkit still gets
        // the event.
        if (as<xcb_expose_event_t>(message).window == m_window)
            update();
        return false;
    case XCB_VISIBILITY_NOTIFY:
        // The same holds for copies made from what has just been covered.
        if (as<xcb_visibility_notify_event_t>(message).window != m_window)
            return false;
        m_uncovered = as<xcb_visibility_notify_event_t>(message).state == XCB_VISIBILITY_UNOBSCURED;
        update();
        return false;
    default:
        return false;
    }
}

bool X11PictureSurface::event(QEvent* event)
{
    if (event->type() == QEvent::WinIdChange)
        attach();
    return QWidget::event(event);
}

void X11PictureSurface::paintEvent(QPaintEvent* event)
{
    for (const QRect& rect : event->region())
        changed(onWindow(rect));
}

// When the toolkit has made the window, before it is shown.
void X11PictureSurface::attach()
{
    const auto window = static_cast<std::uint32_t>(internalWinId());
    if (window == m_window)
        return;
    dropContext();
    m_window = window;
    m_depth = 0;
    m_uncovered = false;
    if (m_window == 0)
        return;
    const auto geometry = x11::fetch(
        m_connection, xcb_get_geometry_reply, xcb_get_geometry(m_connection, m_window));
    // A window of a depth whose pixels are not the image's stays unpainted rather than shows
    // wrong colours; the screens' own depths were checked before it was made.
    if (geometry && takesImagePixels(*xcb_get_setup(m_connection), geometry->depth))
        m_depth = geometry->depth;
    m_gc = xcb_generate_id(m_connection);
    // Copies are made only while nothing covers the window, so none has parts of its source to
    // report missing.
    const std::uint32_t noReports[] { 0 };
    // Not checked, as the copies are not: without the context they fail in turn, and are
    // reported the same way.
    xcb_create_gc(m_connection, m_gc, m_window, XCB_GC_GRAPHICS_EXPOSURES, noReports);
    watchVisibility();
    fillUntilSent();
}

// The toolkit's window paints nothing by itself, so the picture would show only once the
// server had reported the window exposed and the image had been sent back: a frame or more
// after the window around it. The image holds only its background until something is drawn.
void X11PictureSurface::fillUntilSent()
{
    if (m_depth == 0)
        return;
    const std::uint32_t fill[] { m_background };
    // Not checked, as the copies are not: refused, the picture shows once it is sent.
    xcb_change_window_attributes(m_connection, m_window, XCB_CW_BACK_PIXEL, fill);
    m_fillsItself = true;
}

// Once the image has been sent, a part of the window that another one uncovers keeps what was
// there until the image is sent again, rather than flashing the background.
void X11PictureSurface::stopFilling()
{
    if (!m_fillsItself)
        return;
    const std::uint32_t none[] { XCB_BACK_PIXMAP_NONE };
    // Not checked: refused, an uncovered part only shows the background until it is sent.
    xcb_change_window_attributes(m_connection, m_window, XCB_CW_BACK_PIXMAP, none);
    m_fillsItself = false;
}

// The toolkit does not ask to hear whether the window is covered; this adds that to what it
// asks for.
void X11PictureSurface::watchVisibility()
{
    const auto attributes = x11::fetch(m_connection, xcb_get_window_attributes_reply,
        xcb_get_window_attributes(m_connection, m_window));
    // Without the toolkit's own choice it is left as it is, and the picture is sent whole.
    if (!attributes)
        return;
    const std::uint32_t mask[] { attributes->your_event_mask | XCB_EVENT_MASK_VISIBILITY_CHANGE };
    // Not checked: refused, it leaves every move sent whole, which costs only time.
    xcb_change_window_attributes(m_connection, m_window, XCB_CW_EVENT_MASK, mask);
}

void X11PictureSurface::dropContext()
{
    if (m_gc == 0)
        return;
    // Not checked: a context the server no longer has goes with the connection anyway.
    xcb_free_gc(m_connection, m_gc);
    m_gc = 0;
}

bool X11PictureSurface::drawable() const
{
    return m_depth != 0 && isVisible() && testAttribute(Qt::WA_Mapped);
}

void X11PictureSurface::put(const QRect& area)
{
    const auto width = static_cast<std::size_t>(area.width());
    const std::size_t rowBytes = width * sizeof(std::uint32_t);
    constexpr std::size_t RequestHeaderBytes { 24 };
    const std::size_t requestBytes
        = std::size_t { xcb_get_maximum_request_length(m_connection) } * 4 - RequestHeaderBytes;
    const int rowsPerRequest = static_cast<int>(std::max<std::size_t>(1, requestBytes / rowBytes));
    const bool wholeRows = area.width() == m_image.width();
    for (int top = area.top(); top <= area.bottom(); top += rowsPerRequest) {
        const int rows = std::min(rowsPerRequest, area.bottom() + 1 - top);
        const auto* first
            = reinterpret_cast<const std::uint32_t*>(m_image.constScanLine(top)) + area.left();
        if (!wholeRows) {
            m_rows.resize(width * static_cast<std::size_t>(rows));
            for (int row = 0; row < rows; ++row)
                std::memcpy(m_rows.data() + width * static_cast<std::size_t>(row),
                    reinterpret_cast<const std::uint32_t*>(m_image.constScanLine(top + row))
                        + area.left(),
                    rowBytes);
            first = m_rows.data();
        }
        // Not checked, as the copies are not.
        xcb_put_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, m_window, m_gc,
            static_cast<std::uint16_t>(area.width()), static_cast<std::uint16_t>(rows),
            static_cast<std::int16_t>(area.left()), static_cast<std::int16_t>(top), 0, m_depth,
            static_cast<std::uint32_t>(rowBytes * static_cast<std::size_t>(rows)),
            reinterpret_cast<const std::uint8_t*>(first));
    }
    stopFilling();
    m_unsent = true;
}

QRect X11PictureSurface::onWindow(const QRect& area) const
{
    const qreal ratio = devicePixelRatioF();
    const int left = static_cast<int>(std::floor(area.left() * ratio));
    const int top = static_cast<int>(std::floor(area.top() * ratio));
    const int right = static_cast<int>(std::ceil((area.right() + 1) * ratio));
    const int bottom = static_cast<int>(std::ceil((area.bottom() + 1) * ratio));
    return QRect { QPoint { left, top }, QPoint { right - 1, bottom - 1 } };
}

} // namespace platform::qt
