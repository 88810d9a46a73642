#pragma once

#include <QFrame>
#include <QImage>
#include <optional>

namespace platform::qt {

class X11PictureSurface;

// Shows a retained image inside a sunken border. The image has the screen's physical pixels, so
// that the picture stays sharp on a scaled screen; painting only copies it out, and only where
// the image changed.
class PictureBoxWidget final : public QFrame
{
public:
    PictureBoxWidget(QWidget* parent, QRect geometry, QColor background);
    ~PictureBoxWidget() override;

    PictureBoxWidget(const PictureBoxWidget&) = delete;
    PictureBoxWidget& operator=(const PictureBoxWidget&) = delete;

    QImage& image() { return m_image; }
    const QImage& image() const { return m_image; }
    QColor background() const { return m_background; }

    // Makes what was drawn into an area of the image, in its pixels, visible at the next pass
    // of the event loop or pump.
    void imageChanged(const QRect& area);
    // The same for a block of the image that now holds what lay `offset` pixels away from it,
    // inside the image. Where the screen's pixels can follow exactly, they are moved rather than
    // copied out of the image anew.
    void imageMoved(const QRect& area, QPoint offset);
    // Whether such a move is made by the X server rather than sent again.
    bool movesOnTheServer() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The widget's pixels that show an area of the image, rounded outward.
    QRect onWidget(const QRect& area) const;
    // The same where the area falls on whole pixels of the widget, else nothing.
    std::optional<QRect> exactlyOnWidget(const QRect& area) const;

    QColor m_background;
    QImage m_image;
    // Where the picture is drawn straight onto a window of the X server; elsewhere this widget
    // paints it through the toolkit.
    X11PictureSurface* m_surface { nullptr };
};

} // namespace platform::qt
