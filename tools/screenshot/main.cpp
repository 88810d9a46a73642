// korvane-screenshot: a picture of the real program mid-sweep, for the README. Starts a display
// and a window manager of its own, runs the program, starts the sweep with the pointer where
// both traces swing visibly and differently, and saves the window with its frame as a PNG file.
// Closes the program from its Exit button afterwards.
//
//   korvane-screenshot PROGRAM OUT.png
#include "tests/testing/FormGeometry.h"
#include "tests/testing/Launcher.h"
#include "tests/testing/Scratch.h"
#include "tests/testing/XSession.h"
#include "tests/testing/Xdotool.h"

#include <QImage>
#include <cstdio>
#include <exception>
#include <stdexcept>
#include <string>

namespace {

using harness::Milliseconds;

// The amplitude of each trace is a tenth of the pointer's coordinate on its axis, so this gives
// two swings of clearly different height.
constexpr harness::ScreenPoint Pointer { 300, 200 };
constexpr Milliseconds WindowTimeout { 20000 };
constexpr Milliseconds FrameTimeout { 10000 };
// The frame is drawn a moment after the window manager says what it adds.
constexpr Milliseconds FrameDrawn { 500 };
constexpr Milliseconds Sweeping { 3000 };
constexpr Milliseconds ExitTimeout { 5000 };

class Failure final : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

void awaitFrame(const harness::XDisplay& display, xcb_window_t window)
{
    const auto deadline = std::chrono::steady_clock::now() + FrameTimeout;
    while (display.properties().items(window, "_NET_FRAME_EXTENTS").empty()) {
        if (std::chrono::steady_clock::now() >= deadline)
            throw Failure { "the window's frame did not come up" };
        harness::pause(Milliseconds { 20 });
    }
    harness::pause(FrameDrawn);
}

// The screen under the window and its frame, as the window manager reports the frame.
harness::Picture framed(const harness::XDisplay& display, xcb_window_t window)
{
    const harness::ScreenRect client { display.clientArea(window) };
    const harness::FrameExtents frame { display.frameExtents(window) };
    return display.capture({ client.x - frame.left, client.y - frame.top,
        client.width + frame.left + frame.right, client.height + frame.top + frame.bottom });
}

void savePng(const harness::Picture& picture, const std::string& path)
{
    QImage image { picture.width(), picture.height(), QImage::Format_RGB32 };
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            image.setPixel(x, y, 0xFF000000U | picture.at(x, y));
    if (!image.save(QString::fromStdString(path), "PNG"))
        throw Failure { "cannot write " + path };
}

void endFromExitButton(harness::Child& program, const harness::Xdotool& input,
    harness::ScreenPoint exit, const std::filesystem::path& log)
{
    input.click(exit);
    const auto status = program.waitFor(ExitTimeout);
    if (!status)
        throw Failure { "korvane did not exit from its Exit button" };
    if (!harness::endedCleanly(*status))
        throw Failure { "korvane " + harness::describeStatus(*status) + ":\n"
            + harness::readFile(log) };
}

void takeScreenshot(const std::string& programPath, const std::string& out)
{
    const harness::XSession session;
    const harness::XDisplay& display { session.display() };
    const harness::Xdotool input { session.environment() };
    const harness::FormGeometry geometry { display.dpi() };
    const auto launcher = harness::makeLauncher("native", programPath);
    const auto log = harness::scratchPath("korvane.log");
    const auto program = launcher->start({ {}, session.environment(), log, {} });
    const xcb_window_t window { harness::awaitWindow(*launcher, display, *program, WindowTimeout) };
    awaitFrame(display, window);
    const harness::ScreenRect client { display.clientArea(window) };
    std::printf("screenshot: window %u, client area at %d,%d, %dx%d\n", window, client.x, client.y,
        client.width, client.height);
    const auto onScreen = [&client, &geometry](harness::Control control) {
        const harness::ClientPoint at { geometry.clickPoint(control) };
        return harness::ScreenPoint { client.x + at.x, client.y + at.y };
    };
    input.clickThenMove(onScreen(harness::Control::Start), Pointer);
    harness::pause(Sweeping);
    savePng(framed(display, window), out);
    endFromExitButton(*program, input, onScreen(harness::Control::Exit), log);
    std::printf("screenshot: saved %s\n", out.c_str());
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s PROGRAM OUT.png\n", argv[0]);
        return 2;
    }
    if (const std::string missing { harness::XSession::missingTools({}) }; !missing.empty()) {
        std::fprintf(stderr, "screenshot: FAIL: %s\n", missing.c_str());
        return 1;
    }
    try {
        takeScreenshot(argv[1], argv[2]);
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "screenshot: FAIL: %s\n", error.what());
        return 1;
    }
}
