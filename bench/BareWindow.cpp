// The floor for start-up: a bare window of the toolkit, of the program's title and size, filled
// with the plot's grey and nothing else. The run bench starts it in turn with the program and
// sets the time to its first painted frame beside the program's.
//
//   korvane_bare_window

#include "app/FormLayout.h"

#include <QApplication>
#include <QPalette>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication application { argc, argv };
    QWidget window;
    window.setWindowTitle(QString::fromLatin1(layout::Title));
    // 15 twips to a pixel at 96 dpi, where the bench runs.
    window.setFixedSize(layout::ClientWidth / 15, layout::ClientHeight / 15);
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window,
        QColor { platform::redOf(layout::PlotBackground), platform::greenOf(layout::PlotBackground),
            platform::blueOf(layout::PlotBackground) });
    window.setPalette(palette);
    window.setAutoFillBackground(true);
    window.show();
    return QApplication::exec();
}
