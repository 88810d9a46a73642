#pragma once

#include <QAbstractNativeEventFilter>
#include <QImage>
#include <QWidget>
#include <cstdint>
#include <vector>

struct xcb_connection_t;

namespace platform::qt {

// A window of its own on the X server that shows a retained image pixel for pixel, drawn here
// rather than through the toolkit's backing store: the backing store would move a scrolled
// picture twice on the server, once in its own copy and once onto the window, where this moves
// it once, in the window itself, and sends only what was drawn. The image stays the truth; the
// window only follows it.
class X11PictureSurface final : public QWidget, public QAbstractNativeEventFilter
{
public:
    // Null where the program does not run on X, or where the screen does not keep its pixels as
    // the image does (32 bits each, blue first, 8 bits to a primary).
    // Until the image is first sent, the server fills the window with `background` itself, so
    // that the picture shows in the same frame as the window around it.
    static X11PictureSurface* create(
        QWidget& parent, QRect place, const QImage& image, QColor background);

    X11PictureSurface(QWidget& parent, QRect place, const QImage& image, QColor background,
        xcb_connection_t* connection);
    ~X11PictureSurface() override;

    X11PictureSurface(const X11PictureSurface&) = delete;
    X11PictureSurface& operator=(const X11PictureSurface&) = delete;

    // Shows what was drawn into an area of the image, or that a block of the image holds what
    // lay `offset` pixels away from it, by the end of the next pass of the event loop or pump.
    void changed(const QRect& area);
    void moved(const QRect& block, QPoint offset);

    // Whether the server has said that nothing covers the window, so that moves are made there.
    bool movesOnTheServer() const { return m_uncovered; }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

protected:
    bool event(QEvent* event) override;
    QPaintEngine* paintEngine() const override { return nullptr; }
    void paintEvent(QPaintEvent* event) override;

private:
    void send();
    void attach();
    void watchVisibility();
    void dropContext();
    void fillUntilSent();
    void stopFilling();
    bool drawable() const;
    void put(const QRect& area);
    QRect onWindow(const QRect& area) const;

    const QImage& m_image;
    xcb_connection_t* m_connection { nullptr };
    std::uint32_t m_window { 0 };
    std::uint32_t m_gc { 0 };
    // The window's depth once it is known to take the image's pixels, else 0.
    std::uint8_t m_depth { 0 };
    // Whether the server has said that no other window covers this one: only then can it move
    // the picture's pixels itself.
    bool m_uncovered { false };
    // The image's background as the screen's pixel, and whether the server still fills the
    // window with it.
    std::uint32_t m_background { 0 };
    bool m_fillsItself { false };
    // Whether requests wait in the connection's buffer.
    bool m_unsent { false };
    // Rows of a block narrower than the image, laid end to end as the server takes them.
    std::vector<std::uint32_t> m_rows;
};

} // namespace platform::qt
