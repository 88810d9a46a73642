// The floor for start-up: a bare window of the toolkit with the program's title, size and
// controls at their places (the three buttons, the two read-outs, the caption and a grey plot),
// made by the toolkit's own widgets and nothing else. The run bench starts it in turn with the
// program and sets the time to its first painted plot beside the program's.
//
//   korvane_bare_window

#include "app/FormLayout.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QWidget>

namespace {

// 15 twips to a pixel at 96 dpi, where the bench runs.
constexpr int TwipsPerPixel { 15 };

void place(QWidget& control, const platform::ControlPlace& at)
{
    control.setGeometry(at.rect.left / TwipsPerPixel, at.rect.top / TwipsPerPixel,
        at.rect.width / TwipsPerPixel, at.rect.height / TwipsPerPixel);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication application { argc, argv };
    QWidget window;
    window.setWindowTitle(QString::fromLatin1(layout::Title));
    window.setFixedSize(layout::ClientWidth / TwipsPerPixel, layout::ClientHeight / TwipsPerPixel);
    QFrame plot { &window };
    plot.setFrameStyle(QFrame::Panel | QFrame::Sunken);
    QPalette palette = plot.palette();
    palette.setColor(QPalette::Window,
        QColor { platform::redOf(layout::PlotBackground), platform::greenOf(layout::PlotBackground),
            platform::blueOf(layout::PlotBackground) });
    plot.setPalette(palette);
    plot.setAutoFillBackground(true);
    place(plot, layout::SignalPlace);
    QPushButton start { QStringLiteral("Start"), &window };
    place(start, layout::StartPlace);
    QPushButton end { QStringLiteral("End"), &window };
    place(end, layout::EndPlace);
    QLabel caption { QStringLiteral("Gun position relative to screen"), &window };
    caption.setWordWrap(true);
    place(caption, layout::CaptionPlace);
    QLineEdit x { &window };
    place(x, layout::XReadoutPlace);
    QLineEdit y { &window };
    place(y, layout::YReadoutPlace);
    QPushButton exit { QStringLiteral("Exit"), &window };
    place(exit, layout::ExitPlace);
    QObject::connect(&exit, &QPushButton::clicked, &application, &QApplication::quit);
    window.show();
    return QApplication::exec();
}
