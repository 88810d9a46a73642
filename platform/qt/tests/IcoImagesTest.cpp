/*
 * Checks the icon decoder against Qt's own ICO reader, on the icon file shipped with the program.
 * One test decodes the file both ways and compares the images pixel by pixel; the other feeds in
 * shortened copies and expects fewer sizes than the whole file gives. A file that cannot be opened
 * reads as empty, which both tests rule out before they decode.
 */
#include "platform/qt/controls/IcoImages.h"

#include <QFile>
#include <QImage>
#include <QImageReader>
#include <gtest/gtest.h>

namespace {

QByteArray shippedIcon()
{
    QFile file { QStringLiteral(KORVANE_ICON_DIR "/korvane.ico") };
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray {};
}

::testing::AssertionResult samePixels(const QImage& shown, const QImage& expected)
{
    // QIcon does not enlarge a pixmap, so a missing size may come back smaller. Checking first
    // also keeps the loops within both images.
    if (shown.size() != expected.size())
        return ::testing::AssertionFailure() << "the icon has no image of that size";
    for (int y = 0; y < expected.height(); ++y) {
        for (int x = 0; x < expected.width(); ++x) {
            const QRgb want { expected.pixel(x, y) };
            const QRgb got { shown.pixel(x, y) };
            const bool opaque { qAlpha(want) == 255 };
            // Opacity must match everywhere, colour only where the expected pixel is opaque:
            // premultiplied alpha can round or lose the colour beneath. A fully transparent red
            // thus equals a fully transparent black.
            if (qAlpha(got) != qAlpha(want)
                || (opaque
                    && qRgb(qRed(got), qGreen(got), qBlue(got))
                        != qRgb(qRed(want), qGreen(want), qBlue(want))))
                return ::testing::AssertionFailure() << "differs at " << x << "," << y;
        }
    }
    return ::testing::AssertionSuccess();
}

// Every image that the toolkit's own reader finds in the file, indexed ones too, shows the same
// pixels in the icon read without it: the same opacity everywhere, the same colour where opaque.
TEST(IcoImages, ShowWhatTheToolkitsReaderShows)
{
    const QByteArray file { shippedIcon() };
    ASSERT_FALSE(file.isEmpty());
    const QIcon icon { platform::qt::iconFromIcoFile(file) };
    QImageReader reader { QStringLiteral(KORVANE_ICON_DIR "/korvane.ico"), "ico" };
    const int images { reader.imageCount() };
    for (int image = 0; image < images; ++image) {
        ASSERT_TRUE(reader.jumpToImage(image));
        QImage expected;
        ASSERT_TRUE(reader.read(&expected)) << "image " << image;
        const QImage shown {
            icon.pixmap(expected.size()).toImage().convertToFormat(QImage::Format_ARGB32)
        };
        expected = expected.convertToFormat(QImage::Format_ARGB32);
        EXPECT_TRUE(samePixels(shown, expected)) << expected.width() << " px";
    }
    // With no images the loop above would pass without comparing anything. The reader may count
    // more images than the icon has distinct sizes, hence a lower bound here and an exact number
    // below.
    EXPECT_GE(images, 3);
    EXPECT_EQ(icon.availableSizes().size(), 3);
}

// A file cut short anywhere gives no image that reaches past its end.
TEST(IcoImages, FileCutShortGivesOnlyWholeImages)
{
    const QByteArray file { shippedIcon() };
    ASSERT_FALSE(file.isEmpty());
    // An ICO header takes 6 bytes and each directory entry 16, so 5 ends inside the header and 20
    // inside the first entry, which would end at 22. The last case lacks a single byte.
    for (const qsizetype kept :
        { qsizetype { 0 }, qsizetype { 5 }, qsizetype { 20 }, file.size() / 2, file.size() - 1 }) {
        const QIcon icon { platform::qt::iconFromIcoFile(file.left(kept)) };
        EXPECT_LT(icon.availableSizes().size(), 3) << kept << " bytes";
    }
}

} // namespace
