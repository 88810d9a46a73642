#include "platform/qt/system/ScreenFit.h"

#include "platform/qt/system/Refusal.h"

#include <QGuiApplication>
#include <QScreen>
#include <array>
#include <cmath>
#include <cstdlib>
#include <string>

namespace platform::qt {

namespace {

// What scales the toolkit's windows or its fonts, and so the window. The rounding policy and
// the switch of scaling only change how these apply, and alone never make the window unfit.
constexpr std::array<const char*, 3> ScalingSettings { "QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS",
    "QT_FONT_DPI" };

struct DevicePixels
{
    double width { 0 };
    double height { 0 };
};

// The settings in force as they would be typed, "QT_SCALE_FACTOR=100 and QT_FONT_DPI=200";
// empty when none is set.
std::string settingsInForce()
{
    std::string named;
    for (const char* name : ScalingSettings) {
        const char* value = std::getenv(name);
        if (!value || *value == '\0')
            continue;
        if (!named.empty())
            named += " and ";
        named += std::string { name } + "=" + value;
    }
    return named;
}

std::string pixelCount(double pixels) { return std::to_string(std::llround(pixels)); }

// Empty when the window fits; else what the settings would do to it.
std::string unfitness(const DevicePixels& window, const DevicePixels& screen)
{
    // A ratio of zero, below it, or not a number gives no size; comparisons with NaN are false.
    if (!(window.width >= 1 && window.height >= 1))
        return "leave the window no size on the screen";
    if (window.width <= screen.width && window.height <= screen.height)
        return {};
    if (!std::isfinite(window.width) || !std::isfinite(window.height))
        return "make the window larger than any screen";
    return "make the window " + pixelCount(window.width) + " x " + pixelCount(window.height)
        + " pixels, larger than the screen";
}

} // namespace

void checkWindowFitsScreen(QSize clientSize)
{
    // Only the desktop's own screen has a size that matters; the tests' offscreen one is small.
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (QGuiApplication::platformName() != QLatin1String("xcb") || !screen)
        return;
    const std::string settings { settingsInForce() };
    if (settings.empty())
        return;
    const double ratio { screen->devicePixelRatio() };
    // From its corners: at a ratio that is not a number the toolkit's own width and height of
    // the screen overflow.
    const QRect geometry = screen->geometry();
    const double screenWidth { (static_cast<double>(geometry.right()) - geometry.left() + 1) };
    const double screenHeight { (static_cast<double>(geometry.bottom()) - geometry.top() + 1) };
    const std::string problem { unfitness(
        { clientSize.width() * ratio, clientSize.height() * ratio },
        { screenWidth * ratio, screenHeight * ratio }) };
    if (problem.empty())
        return;
    const bool several { settings.find(" and ") != std::string::npos };
    refuse(settings + " would " + problem + "; unset " + (several ? "them" : "it")
        + " or choose a value that fits");
}

} // namespace platform::qt
