// The caption "Gun position relative to screen" stands whole inside its label at the resolutions
// that desktops are set to, judged by what reaches the screen.
#include "OwnSession.h"

#include <filesystem>
#include <ostream>
#include <utility>

namespace e2e {

namespace {

constexpr Milliseconds PaintPatience { 5000 };

// Pixels of another colour than the window's face in [fromX, toX) x [fromY, toY).
int inkIn(const Picture& picture, Rgb face, int fromX, int toX, int fromY, int toY)
{
    int ink { 0 };
    for (int y = fromY; y < toY; ++y)
        for (int x = fromX; x < toX; ++x)
            ink += picture.at(x, y) != face ? 1 : 0;
    return ink;
}

struct CaptionCase
{
    const char* name;
    int dpi;

    // Its name in the runner's messages, not its bytes.
    friend void PrintTo(const CaptionCase& tested, std::ostream* out) { *out << tested.name; }
};

} // namespace

class CaptionTest : public KorvaneTest, public ::testing::WithParamInterface<CaptionCase>
{
protected:
    int dpi() const override { return GetParam().dpi; }
};

TEST_P(CaptionTest, StandsWholeInsideItsLabel)
{
    ASSERT_EQ(clientArea().width, geometry().clientArea().width);
    const harness::ClientRect outline { geometry().outline(Control::Caption) };
    // One column more on the left, outside the label, where the window's face shows.
    const ScreenRect area { clientArea().x + outline.left - 1, clientArea().y + outline.top,
        outline.width + 1, outline.height };
    // Under Wine the window's face and its controls are painted one after another, after the
    // plot, and on a loaded machine the face may stand painted for a while around a label that is
    // still black: the label counts as drawn once two captures in a row agree and its own corner,
    // which no letter reaches, has the colour of the face outside it.
    Picture label;
    Picture previous;
    const auto drawn = [&] {
        previous = std::exchange(label, display().capture(area));
        return label == previous && label.at(0, 0) == label.at(1, 0)
            && inkIn(label, label.at(0, 0), 1, label.width(), 0, label.height()) > 0;
    };
    ASSERT_TRUE(eventually(drawn, PaintPatience)) << "the caption was never drawn";

    const Rgb face { label.at(0, 0) };
    const int right { label.width() };
    const int bottom { label.height() };
    EXPECT_EQ(inkIn(label, face, right - 1, right, 0, bottom), 0) << "cut on the right";
    EXPECT_EQ(inkIn(label, face, 1, right, bottom - 1, bottom), 0) << "cut at the bottom";
    if (HasFailure()) {
        const std::filesystem::path evidence { KORVANE_E2E_ARTIFACTS };
        std::filesystem::create_directories(evidence);
        label.save(evidence / (std::string { "caption-" } + GetParam().name + ".ppm"));
    }
}

INSTANTIATE_TEST_SUITE_P(Resolutions, CaptionTest,
    ::testing::Values(CaptionCase { "At96Dpi", 96 }, CaptionCase { "At144Dpi", 144 }), CaseName {});

} // namespace e2e
