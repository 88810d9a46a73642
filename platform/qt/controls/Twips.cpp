/*
 * Converts layout lengths by the primary screen's vertical resolution, on both axes.
 */
#include "platform/qt/controls/Twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <cmath>

namespace platform::qt {

namespace {

double logicalDpi()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->logicalDotsPerInchY() : 96.0;
}

} // namespace

int twipsToPixels(int twips)
{
    return static_cast<int>(std::lround(twips * logicalDpi() / 1440.0));
}

QRect twipsToPixels(const TwipRect& rect)
{
    // Each length is rounded alone: at 96 dpi, left 7 and width 7 both give 0, though their sum,
    // 14, gives 1.
    return { twipsToPixels(rect.left), twipsToPixels(rect.top), twipsToPixels(rect.width),
        twipsToPixels(rect.height) };
}

} // namespace platform::qt
