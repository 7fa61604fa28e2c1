/*
 * Feeds generated pictures and hand-built byte strings to the e-mail image shrinker and checks
 * what comes back. The helpers make an image of noise, encode it with Qt and, where a test needs
 * it, splice an orientation or animation marker into the encoded bytes. A picture with a side over
 * 2000 pixels returns scaled down as a JPEG, or as a PNG if it has transparency; an empty result
 * means that the original is to be kept. The JPEG header parser and the naming of the result are
 * tested separately with tables, and the last test covers the asynchronous variant.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QElapsedTimer>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QRandomGenerator>
#include <QTimer>

#include "features/email/email_image_shrinker.h"
#include "support/qstring_printer.h"
#include "support/run_task.h"

using namespace tallyra;
using namespace tallyra::test;

namespace {

// A picture of seeded noise: large when encoded, so shrinking pays off.
QImage shrinkNoiseImage(int width, int height, QImage::Format format = QImage::Format_RGB32, quint32 seed = 7)
{
    QImage image(width, height, format);
    // The fixed seed gives the same pixels on each run, so the encoded sizes that the tests
    // compare don't vary.
    QRandomGenerator random(seed);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const int v = int(random.bounded(256));
            // The three channels differ, so the picture has real colour: 100 gives (100, 44, 155).
            // qRgb sets alpha to 255, so an ARGB32 image is fully opaque until a test changes a
            // pixel.
            image.setPixel(x, y, format == QImage::Format_Grayscale8 ? uint(v) : qRgb(v, (v * 3) % 256, 255 - v));
        }
    return image;
}

// A quality of -1 leaves the choice to the format's encoder. A failed write fails the test but
// still returns whatever bytes there are.
QByteArray shrinkEncode(const QImage& image, const char* format, int quality = -1)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(quality);
    EXPECT_TRUE(writer.write(image)) << writer.errorString().toStdString();
    return bytes;
}

// An EXIF segment (big-endian TIFF) with one orientation entry, put right after the JPEG's SOI.
QByteArray withExifOrientation(const QByteArray& jpeg, quint16 orientation)
{
    // The lengths are passed explicitly here and below because the data contains zero bytes, at
    // which a plain C string would end.
    QByteArray tiff = QByteArray("MM\x00\x2A\x00\x00\x00\x08", 8);
    tiff += QByteArray("\x00\x01", 2);                         // one entry
    tiff += QByteArray("\x01\x12\x00\x03\x00\x00\x00\x01", 8); // orientation, SHORT, count 1
    tiff += char(orientation >> 8);
    tiff += char(orientation & 0xFF);
    // The value field is four bytes wide and a SHORT fills only the first two, so the rest is
    // padded.
    tiff += QByteArray(2, '\0');
    tiff += QByteArray(4, '\0'); // no next directory
    const QByteArray payload = QByteArray("Exif\0\0", 6) + tiff;
    // A JPEG segment length counts its own two bytes but not the marker: 6 + 26 + 2 = 34.
    const int length = int(payload.size()) + 2;
    QByteArray segment = QByteArray("\xFF\xE1", 2);
    segment += char(length >> 8);
    segment += char(length & 0xFF);
    segment += payload;
    // The first two bytes are the SOI, which has to stay in front.
    return jpeg.left(2) + segment + jpeg.mid(2);
}

// An acTL chunk (one frame, played once) right after the PNG's IHDR; its CRC is not checked.
QByteArray withAnimationChunk(const QByteArray& png)
{
    // Signature, then the IHDR's length, type, 13 data bytes and CRC: 33 bytes. The chunk has to
    // come before the image data to mark the PNG as animated.
    const qsizetype afterHeader = 8 + 4 + 4 + 13 + 4;
    const QByteArray chunk = QByteArray("\x00\x00\x00\x08"
                                        "acTL"
                                        "\x00\x00\x00\x02\x00\x00\x00\x00"
                                        "\x00\x00\x00\x00",
                                        4 + 4 + 8 + 4);
    return png.left(afterHeader) + chunk + png.mid(afterHeader);
}

QImage shrinkDecoded(const QByteArray& bytes) { return QImage::fromData(bytes); }

TEST(EmailImageShrinker, ShrinksAPhotoToTwoThousandAndDropsItsMetadata)
{
    // Orientation 1 means upright, so the segment is there to be dropped and has no effect on the
    // pixels.
    const QByteArray picked = withExifOrientation(shrinkEncode(shrinkNoiseImage(4000, 3000), "jpeg", 90), 1);
    ASSERT_TRUE(picked.contains("Exif"));
    const auto shrunk = shrinkEmailImageSync(picked);
    ASSERT_TRUE(shrunk.has_value());
    EXPECT_FALSE(shrunk->isPng);
    EXPECT_LT(shrunk->bytes.size(), picked.size());
    EXPECT_FALSE(shrunk->bytes.contains("Exif"));
    EXPECT_EQ(shrinkDecoded(shrunk->bytes).size(), QSize(2000, 1500));
    // JpegFrameSize takes the height first, unlike QSize.
    EXPECT_EQ(jpegFrameSize(shrunk->bytes), (JpegFrameSize{1500, 2000}));
    // A name that already ends as a JPEG is kept, including its upper case.
    EXPECT_EQ(shrunk->fileNameFrom(QStringLiteral("Ferie.JPG")), QStringLiteral("Ferie.JPG"));
}

TEST(EmailImageShrinker, LeavesPicturesOfTwoThousandOrLessAlone)
{
    // The longer side decides, whichever it is: 2000 wide and 2000 high both stay, and 2001 wide
    // is already shrunk.
    EXPECT_FALSE(shrinkEmailImageSync(shrinkEncode(shrinkNoiseImage(2000, 1500), "jpeg", 95)));
    EXPECT_FALSE(shrinkEmailImageSync(shrinkEncode(shrinkNoiseImage(1200, 2000), "png")));
    EXPECT_TRUE(shrinkEmailImageSync(shrinkEncode(shrinkNoiseImage(2001, 1000), "jpeg", 95)));
}

TEST(EmailImageShrinker, APngIsAJpegUnlessAPixelIsTransparent)
{
    // The format has an alpha channel but no pixel uses it. The JPEG below shows that the pixels
    // are examined and not just the format.
    QImage opaque = shrinkNoiseImage(2400, 1000, QImage::Format_ARGB32);
    const auto asJpeg = shrinkEmailImageSync(shrinkEncode(opaque, "png"));
    ASSERT_TRUE(asJpeg.has_value());
    EXPECT_FALSE(asJpeg->isPng);
    EXPECT_EQ(asJpeg->fileNameFrom(QStringLiteral("skjerm.png")), QStringLiteral("skjerm.jpg"));

    QImage holed = opaque;
    // setPixel detaches the copy, so opaque keeps its pixel. A single transparent pixel is enough
    // to change the outcome to PNG.
    holed.setPixel(1200, 500, qRgba(10, 20, 30, 0));
    const auto asPng = shrinkEmailImageSync(shrinkEncode(holed, "png"));
    ASSERT_TRUE(asPng.has_value());
    EXPECT_TRUE(asPng->isPng);
    EXPECT_EQ(asPng->fileNameFrom(QStringLiteral("skjerm.png")), QStringLiteral("skjerm.png"));
    const QImage result = shrinkDecoded(asPng->bytes);
    // 1000 x 2000 / 2400 = 833.3, rounded to 833.
    EXPECT_EQ(result.size(), QSize(2000, 833));
    EXPECT_TRUE(result.hasAlphaChannel());
}

TEST(EmailImageShrinker, AnOrientationOfSixTurnsThePixels)
{
    // Left half red, right half blue; turned a quarter clockwise the red half is on top.
    QImage halves = shrinkNoiseImage(4000, 2400);
    // The noise is overwritten entirely. Green stays below 40, so red and blue tell the halves
    // apart clearly.
    for (int y = 0; y < halves.height(); ++y)
        for (int x = 0; x < halves.width(); ++x)
            halves.setPixel(x, y, x < 2000 ? qRgb(220, (x + y) % 40, 10) : qRgb(10, (x * y) % 40, 220));
    const QByteArray jpeg = shrinkEncode(halves, "jpeg", 100);

    const auto turned = shrinkEmailImageSync(withExifOrientation(jpeg, 6));
    ASSERT_TRUE(turned.has_value());
    const QImage upright = shrinkDecoded(turned->bytes);
    // Turning swaps the sides: 4000 x 2400 becomes 2400 x 4000 and is then halved.
    ASSERT_EQ(upright.size(), QSize(1200, 2000));
    // The samples lie well inside each half, and 150 against the original 220 leaves room for JPEG
    // loss.
    EXPECT_GT(qRed(upright.pixel(600, 200)), 150);
    EXPECT_GT(qBlue(upright.pixel(600, 1800)), 150);

    // The same pixels marked as upright keep their landscape shape, so the turn above came from
    // the orientation entry alone.
    const auto asIs = shrinkEmailImageSync(withExifOrientation(jpeg, 1));
    ASSERT_TRUE(asIs.has_value());
    EXPECT_EQ(shrinkDecoded(asIs->bytes).size(), QSize(2000, 1200));
}

TEST(EmailImageShrinker, AGreyPhotoComesBackWithThreeChannels)
{
    const QByteArray grey = shrinkEncode(shrinkNoiseImage(3000, 2000, QImage::Format_Grayscale8), "jpeg", 95);
    // Makes sure that the input really is a one-channel JPEG; otherwise the last check would prove
    // nothing.
    ASSERT_EQ(shrinkDecoded(grey).format(), QImage::Format_Grayscale8);
    const auto shrunk = shrinkEmailImageSync(grey);
    ASSERT_TRUE(shrunk.has_value());
    EXPECT_FALSE(shrunk->isPng);
    EXPECT_NE(shrinkDecoded(shrunk->bytes).format(), QImage::Format_Grayscale8);
}

TEST(EmailImageShrinker, AResultThatIsNotSmallerIsDiscarded)
{
    // Encoded at the lowest quality, the re-encoding at 80 takes more bytes than the picture.
    const QByteArray coarse = shrinkEncode(shrinkNoiseImage(2100, 2100), "jpeg", 1);
    EXPECT_FALSE(shrinkEmailImageSync(coarse));
}

TEST(EmailImageShrinker, RefusesAnimatedAndForeignPicturesAndHugeHeaders)
{
    const QByteArray png = shrinkEncode(shrinkNoiseImage(2400, 1000, QImage::Format_ARGB32), "png");
    // The plain PNG is accepted, so the refusal that follows is due to the inserted chunk.
    ASSERT_TRUE(shrinkEmailImageSync(png));
    EXPECT_FALSE(shrinkEmailImageSync(withAnimationChunk(png)));

    // A GIF screen of 4000 x 3000 (Qt writes no GIF) and a TIFF of Qt's.
    QList<QByteArray> foreign = {QByteArray("GIF89a\xA0\x0F\xB8\x0B\x00\x00\x00", 13) + QByteArray(32, '\0')};
    // TIFF support is an optional Qt plugin, so this sample is added only where it can be written.
    if (QImageWriter::supportedImageFormats().contains("tiff"))
        foreign.append(shrinkEncode(shrinkNoiseImage(2400, 1000), "tiff"));
    // Both pictures are wider than 2000, so their size is no reason to leave them alone; they are
    // turned away by signature. The asynchronous function has to give the same answer.
    for (const QByteArray& bytes : foreign) {
        SCOPED_TRACE(bytes.left(4).toStdString());
        EXPECT_FALSE(hasShrinkableEmailImageSignature(bytes));
        EXPECT_FALSE(shrinkEmailImageSync(bytes));
        EXPECT_FALSE(runTask(shrinkEmailImage(bytes)));
    }

    // A frame header of 8000 x 8000 followed by nothing decodable: refused from the header alone.
    QByteArray huge = QByteArray("\xFF\xD8\xFF\xC0\x00\x11\x08\x1F\x40\x1F\x40\x03", 12);
    huge += QByteArray(64, '\x11');
    EXPECT_EQ(jpegFrameSize(huge), (JpegFrameSize{8000, 8000}));
    QElapsedTimer timer;
    timer.start();
    EXPECT_FALSE(shrinkEmailImageSync(huge));
    // In milliseconds. Decoding would first need room for 64 million pixels, 256 MB at four bytes
    // each.
    EXPECT_LT(timer.elapsed(), 100);
}

TEST(EmailImageShrinker, ShrinksAWebpWhenItsDecoderIsInstalled)
{
    // The test needs both directions: the writer to make the sample and the reader to shrink it.
    if (!QImageReader::supportedImageFormats().contains("webp")
        || !QImageWriter::supportedImageFormats().contains("webp"))
        GTEST_SKIP() << "no WebP plugin (Debian: qt6-image-formats-plugins)";
    const QByteArray webp = shrinkEncode(shrinkNoiseImage(2400, 1000), "webp", 100);
    ASSERT_TRUE(hasShrinkableEmailImageSignature(webp));
    const auto shrunk = shrinkEmailImageSync(webp);
    ASSERT_TRUE(shrunk.has_value());
    EXPECT_FALSE(shrunk->isPng);
    EXPECT_EQ(shrunk->fileNameFrom(QStringLiteral("bilde.webp")), QStringLiteral("bilde.jpg"));
}

TEST(EmailImageShrinker, FindsTheFrameHeaderPastSegmentsAndFillBytes)
{
    const QByteArray soi("\xFF\xD8", 2);
    // The segment stops right after the size and the component count, although its length field
    // announces more. The parser therefore has to be content with the bytes up to the width.
    const QByteArray sof("\xFF\xC2\x00\x11\x08\x0B\xB8\x0F\xA0\x03", 10); // progressive, 3000 x 4000
    const QByteArray app0("\xFF\xE0\x00\x06JFIF", 8);
    const QByteArray comment("\xFF\xFE\x00\x04hi", 6);
    const QByteArray sos("\xFF\xDA\x00\x08\x01\x01\x00\x00\x3F\x00", 10);
    struct FrameCase {
        const char* name;
        QByteArray bytes;
        std::optional<JpegFrameSize> expected;
    };
    // A restart marker has no length field, so reading one there would swallow the frame marker. A
    // length below two can't even cover itself. The cut header ends in the middle of the width,
    // and a frame after the scan or the end of the image no longer counts.
    const QList<FrameCase> frameCases = {
        {"frame at once", soi + sof, JpegFrameSize{3000, 4000}},
        {"after segments", soi + app0 + comment + app0 + sof, JpegFrameSize{3000, 4000}},
        {"fill bytes", soi + QByteArray(5, '\xFF') + app0 + QByteArray(3, '\xFF') + sof, JpegFrameSize{3000, 4000}},
        {"restart marker", soi + QByteArray("\xFF\xD3", 2) + sof, JpegFrameSize{3000, 4000}},
        {"scan before frame", soi + app0 + sos + sof, std::nullopt},
        {"end of image first", soi + QByteArray("\xFF\xD9", 2) + sof, std::nullopt},
        {"DHT is no frame", soi + QByteArray("\xFF\xC4\x00\x04\x00\x00", 6) + sof, JpegFrameSize{3000, 4000}},
        {"no marker byte", soi + QByteArray("\x12\x34\x56\x78", 4) + sof, std::nullopt},
        {"length below two", soi + QByteArray("\xFF\xE1\x00\x01\x00\x00", 6) + sof, std::nullopt},
        {"cut frame header", soi + sof.left(8), std::nullopt},
        {"not a JPEG", QByteArray("\x89PNG\r\n\x1A\n", 8) + sof, std::nullopt},
        {"too short", QByteArray("\xFF", 1), std::nullopt},
    };
    for (const FrameCase& c : frameCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(jpegFrameSize(c.bytes), c.expected);
    }
}

TEST(EmailImageShrinker, NamesTheShrunkFile)
{
    struct NameCase {
        const char* picked;
        bool isPng;
        const char* expected;
    };
    // An ending that already fits the result is kept as written; otherwise only the part after the
    // last dot is replaced, so to.punkt.jpg becomes to.punkt.png. A name without an ending gets
    // one added.
    const NameCase nameCases[] = {
        {"Ferie.JPG", false, "Ferie.JPG"},  {"ferie.jpeg", false, "ferie.jpeg"}, {"skjerm.png", false, "skjerm.jpg"},
        {"skjerm.PNG", true, "skjerm.PNG"}, {"bilde.webp", true, "bilde.png"},   {"kart.bmp", false, "kart.jpg"},
        {"uten", false, "uten.jpg"},        {"uten", true, "uten.png"},          {"to.punkt.jpg", true, "to.punkt.png"},
    };
    for (const NameCase& c : nameCases) {
        SCOPED_TRACE(c.picked);
        // The bytes can stay empty since the name depends only on isPng and the picked name.
        const ShrunkEmailImage shrunk{{}, c.isPng};
        EXPECT_EQ(shrunk.fileNameFrom(QString::fromUtf8(c.picked)), QString::fromUtf8(c.expected));
    }
}

TEST(EmailImageShrinker, ShrinksOnAWorkerWhileTheCallerKeepsRunning)
{
    const QByteArray picked = shrinkEncode(shrinkNoiseImage(3000, 2000), "jpeg", 95);
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&ticks] { ++ticks; });
    // The timer can fire only while the caller's event loop runs. If the work blocked this thread,
    // ticks would still be 0 at the end.
    ticker.start(1);
    const auto shrunk = runTask(shrinkEmailImage(picked));
    ticker.stop();
    ASSERT_TRUE(shrunk.has_value());
    // Comparing whole results also requires that shrinking the same bytes twice gives identical
    // output.
    EXPECT_EQ(*shrunk, *shrinkEmailImageSync(picked));
    EXPECT_GT(ticks, 0);
}

} // namespace
