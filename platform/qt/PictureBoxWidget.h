#pragma once

#include <QFrame>
#include <QImage>

namespace platform::qt {

// Shows a retained image inside a sunken border. The image has the screen's physical pixels, so
// that the picture stays sharp on a scaled screen; painting only copies it out.
class PictureBoxWidget final : public QFrame
{
public:
    PictureBoxWidget(QWidget* parent, QRect geometry, QColor background);

    QImage& image() { return m_image; }
    const QImage& image() const { return m_image; }
    QColor background() const { return m_background; }

    // Makes what was drawn into the image since the last paint visible at the next pass of the
    // event loop or pump.
    void imageChanged() { update(contentsRect()); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_background;
    QImage m_image;
};

} // namespace platform::qt
