// The PNGs of the desktop's icon theme, decoded by the toolkit as a desktop would decode them:
// each size is the same picture, drawn at that size rather than enlarged from a smaller one.

#include <QColor>
#include <QImage>
#include <algorithm>
#include <gtest/gtest.h>
#include <set>
#include <string>

namespace {

class ThemeIcon : public ::testing::TestWithParam<int>
{
protected:
    void SetUp() override
    {
        const std::string path { std::string { KORVANE_ICON_DIR } + "/korvane-"
            + std::to_string(GetParam()) + ".png" };
        m_image = QImage { QString::fromStdString(path) };
        ASSERT_FALSE(m_image.isNull()) << path << " is not a picture";
        m_image = m_image.convertToFormat(QImage::Format_ARGB32);
    }

    int side() const { return GetParam(); }
    bool opaque(int x, int y) const { return qAlpha(m_image.pixel(x, y)) == 255; }

    // The first column from the left that is part of the tile, in each of the rows that cross
    // the rounded top-left corner.
    std::vector<int> cornerOutline() const
    {
        std::vector<int> outline;
        for (int y = 0; y < side() / 4; ++y) {
            int x { 0 };
            while (x < side() && !opaque(x, y))
                ++x;
            outline.push_back(x);
        }
        return outline;
    }

    QImage m_image;
};

TEST_P(ThemeIcon, IsSquareOfItsSize)
{
    EXPECT_EQ(m_image.width(), side());
    EXPECT_EQ(m_image.height(), side());
}

// Enlarged with smoothing, a picture gains blended colours and half-transparent edges.
TEST_P(ThemeIcon, HasOnlyTheArtworksFewColoursAndNoHalfTransparentPixels)
{
    std::set<QRgb> colours;
    for (int y = 0; y < side(); ++y) {
        for (int x = 0; x < side(); ++x) {
            const int alpha { qAlpha(m_image.pixel(x, y)) };
            ASSERT_TRUE(alpha == 0 || alpha == 255) << x << "," << y << ": alpha " << alpha;
            if (alpha == 255)
                colours.insert(m_image.pixel(x, y));
        }
    }
    EXPECT_LE(colours.size(), 4U);
}

TEST_P(ThemeIcon, ShowsADarkPistolOnALightTileWithRoundedCorners)
{
    const int last { side() - 1 };
    EXPECT_FALSE(opaque(0, 0) || opaque(last, 0) || opaque(0, last) || opaque(last, last));
    int dark { 0 };
    int light { 0 };
    for (int y = 0; y < side(); ++y) {
        for (int x = 0; x < side(); ++x) {
            if (!opaque(x, y))
                continue;
            const int value { QColor { m_image.pixel(x, y) }.value() };
            dark += value < 96 ? 1 : 0;
            light += value >= 192 ? 1 : 0;
        }
    }
    const int area { side() * side() };
    EXPECT_GE(light * 10, area * 4) << "the ground is light grey";
    EXPECT_GE(dark * 100, area * 15) << "a dark shape of some size";
    EXPECT_LE(dark * 2, area) << "not a dark tile";
}

// Enlarged from 48 px, the corner's outline could only move in steps as wide as one of its
// pixels; drawn at its own size, it moves by single pixels somewhere along its curve.
TEST_P(ThemeIcon, CornerIsDrawnInTheImagesOwnPixels)
{
    const std::vector<int> outline { cornerOutline() };
    bool singleStep { false };
    for (std::size_t row = 1; row < outline.size(); ++row)
        singleStep = singleStep || outline[row - 1] - outline[row] == 1;
    EXPECT_TRUE(singleStep) << "the corner moves only in steps of several pixels";
}

INSTANTIATE_TEST_SUITE_P(Sizes, ThemeIcon, ::testing::Values(16, 32, 48, 64, 128, 256),
    [](const auto& param) { return std::to_string(param.param) + "px"; });

} // namespace
