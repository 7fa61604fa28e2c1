/*
 * Scales a large picture down for an e-mail and encodes it again, as PNG when transparent pixels
 * remain and as JPEG otherwise. The format comes from the leading bytes, and the size and frame
 * checks run before the decoding. A step that fails or has nothing to gain ends with an empty
 * result, which tells the caller to keep the picked bytes. shrinkEmailImage runs
 * shrinkEmailImageSync on a pool thread and awaits it, so the calling thread stays free.
 */
#include "features/email/email_image_shrinker.h"

#include <QBuffer>
#include <QColorSpace>
#include <QFuture>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QtConcurrent/QtConcurrentRun>
#include <cstdlib>
#include <cstring>

#include <qcoro/qcorofuture.h>

namespace tallyra {

namespace {

// Enough for a 16-bit picture of the largest size accepted.
constexpr int kShrinkAllocationLimitMb = 512;
constexpr int kShrinkJpegQuality = 80;

enum class ShrinkSource { none, jpeg, png, bmp, webp };

struct JpegFrameHeader {
    int height = 0;
    int width = 0;
    // 0 when the header is too short to tell.
    int components = 0;
};

// The caller makes sure that at + 1 is inside the array. uchar keeps bytes from 0x80 up from being
// sign-extended: 0x01 0x2C gives 256 + 44 = 300.
int bigEndian16(const QByteArray& bytes, qsizetype at)
{
    return (int(uchar(bytes[at])) << 8) | int(uchar(bytes[at + 1]));
}

// Walks the JPEG segments until a frame header turns up; none when the data ends or the picture
// data starts before that.
std::optional<JpegFrameHeader> readJpegFrameHeader(const QByteArray& bytes)
{
    const qsizetype size = bytes.size();
    if (size < 2 || uchar(bytes[0]) != 0xFF || uchar(bytes[1]) != 0xD8)
        return std::nullopt;
    qsizetype pos = 2;
    while (size - pos >= 4 && uchar(bytes[pos]) == 0xFF) {
        const uchar marker = uchar(bytes[pos + 1]);
        // Fill bytes of 0xFF may precede a marker, so one byte is skipped and the next is tried.
        if (marker == 0xFF) {
            pos += 1;
            continue;
        }
        // These markers stand alone, with no length field to jump by.
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
            pos += 2;
            continue;
        }
        if (marker == 0xD9 || marker == 0xDA)
            return std::nullopt;
        // The start-of-frame markers; 0xC4, 0xC8 and 0xCC lie in the same range but mean something
        // else.
        if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
            // Marker, length, precision, height and width take 2 + 2 + 1 + 2 + 2 = 9 bytes; the
            // component count is the tenth.
            if (size - pos < 9)
                return std::nullopt;
            JpegFrameHeader h;
            h.height = bigEndian16(bytes, pos + 5);
            h.width = bigEndian16(bytes, pos + 7);
            if (size - pos >= 10)
                h.components = uchar(bytes[pos + 9]);
            return h;
        }
        const int length = bigEndian16(bytes, pos + 2);
        if (length < 2)
            return std::nullopt;
        // The length counts its own two bytes but not the marker: a segment at 2 with length 16
        // ends at 20. A jump past the end makes size - pos negative and ends the loop.
        pos += length + 2;
    }
    return std::nullopt;
}

bool startsWith(const QByteArray& bytes, const char* prefix, qsizetype length, qsizetype at = 0)
{
    return bytes.size() >= at + length && std::memcmp(bytes.constData() + at, prefix, std::size_t(length)) == 0;
}

ShrinkSource shrinkSourceOf(const QByteArray& bytes)
{
    if (startsWith(bytes, "\xFF\xD8\xFF", 3))
        return ShrinkSource::jpeg;
    if (startsWith(bytes, "\x89PNG\r\n\x1A\n", 8))
        return ShrinkSource::png;
    if (startsWith(bytes, "BM", 2))
        return ShrinkSource::bmp;
    // Bytes 4 to 7 hold the RIFF size and are not compared.
    if (startsWith(bytes, "RIFF", 4) && startsWith(bytes, "WEBP", 4, 8))
        return ShrinkSource::webp;
    return ShrinkSource::none;
}

const char* shrinkFormatName(ShrinkSource source)
{
    switch (source) {
    case ShrinkSource::jpeg:
        return "jpeg";
    case ShrinkSource::png:
        return "png";
    case ShrinkSource::bmp:
        return "bmp";
    case ShrinkSource::webp:
        return "webp";
    case ShrinkSource::none:
        break;
    }
    return "";
}

// An animated PNG announces itself with an acTL chunk before its first IDAT; Qt reads only the
// first frame and would not tell.
bool pngHasAnimationChunk(const QByteArray& bytes)
{
    qsizetype pos = 8;
    while (bytes.size() - pos >= 12) {
        const quint32 length = (quint32(uchar(bytes[pos])) << 24) | (quint32(uchar(bytes[pos + 1])) << 16)
            | (quint32(uchar(bytes[pos + 2])) << 8) | quint32(uchar(bytes[pos + 3]));
        const QByteArray type = bytes.mid(pos + 4, 4);
        if (type == "acTL")
            return true;
        if (type == "IDAT" || type == "IEND")
            return false;
        // Length, type and checksum take 12 bytes around the data: an IHDR at 8 with 13 data bytes
        // leads to 33.
        pos += 12 + qsizetype(length);
    }
    return false;
}

// 8 bits a channel, the same channels; everything else as it came.
QImage toEightBitChannels(const QImage& image)
{
    switch (image.format()) {
    case QImage::Format_Mono:
    case QImage::Format_MonoLSB:
    case QImage::Format_Indexed8:
        // A palette can carry alpha of its own. The converted image has no palette left, which
        // matters because withoutMetadata would lose it.
        if (image.hasAlphaChannel())
            return image.convertToFormat(QImage::Format_ARGB32);
        return image.convertToFormat(image.allGray() ? QImage::Format_Grayscale8 : QImage::Format_RGB32);
    case QImage::Format_Grayscale16:
        return image.convertToFormat(QImage::Format_Grayscale8);
    case QImage::Format_RGBX64:
    case QImage::Format_RGBA64:
    case QImage::Format_RGBA64_Premultiplied:
    case QImage::Format_RGBX16FPx4:
    case QImage::Format_RGBA16FPx4:
    case QImage::Format_RGBA16FPx4_Premultiplied:
    case QImage::Format_RGBX32FPx4:
    case QImage::Format_RGBA32FPx4:
    case QImage::Format_RGBA32FPx4_Premultiplied:
    case QImage::Format_A2BGR30_Premultiplied:
    case QImage::Format_A2RGB30_Premultiplied:
    case QImage::Format_BGR30:
    case QImage::Format_RGB30:
        return image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    default:
        return image;
    }
}

bool hasTransparentPixel(const QImage& image)
{
    if (!image.hasAlphaChannel())
        return false;
    // An alpha channel alone does not decide, since an opaque PNG may have one. ARGB32 gives the
    // 32-bit unmultiplied pixels that the QRgb access below needs.
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x)
            if (qAlpha(line[x]) < 255)
                return true;
    }
    return false;
}

// The pixels alone: no text keys, no resolution, no colour profile.
QImage withoutMetadata(const QImage& image)
{
    // This image only borrows the pixels; copy gives the result memory of its own before the
    // source goes away.
    const QImage bare(image.constBits(), image.width(), image.height(), image.bytesPerLine(), image.format());
    return bare.copy();
}

std::optional<QByteArray> encodeShrunk(const QImage& image, bool png)
{
    QByteArray out;
    QBuffer buffer(&out);
    if (!buffer.open(QIODevice::WriteOnly))
        return std::nullopt;
    QImageWriter writer(&buffer, png ? "png" : "jpeg");
    if (!png) {
        writer.setQuality(kShrinkJpegQuality);
        writer.setProgressiveScanWrite(false);
        writer.setOptimizedWrite(false);
    }
    if (!writer.write(image))
        return std::nullopt;
    return out;
}

} // namespace

// Keeps a name whose extension already fits, in its own case: an opaque photo.JPEG stays, while
// scan.webp becomes scan.jpg, or scan.png with transparency. A name with no dot gets the extension
// appended.
QString ShrunkEmailImage::fileNameFrom(const QString& pickedName) const
{
    const qsizetype dot = pickedName.lastIndexOf(u'.');
    const QString extension = dot >= 0 ? pickedName.mid(dot).toLower() : QString();
    const QString stem = dot >= 0 ? pickedName.left(dot) : pickedName;
    if (isPng)
        return extension == QLatin1String(".png") ? pickedName : stem + QStringLiteral(".png");
    if (extension == QLatin1String(".jpg") || extension == QLatin1String(".jpeg"))
        return pickedName;
    return stem + QStringLiteral(".jpg");
}

std::optional<JpegFrameSize> jpegFrameSize(const QByteArray& bytes)
{
    const auto header = readJpegFrameHeader(bytes);
    if (!header)
        return std::nullopt;
    return JpegFrameSize{header->height, header->width};
}

bool hasShrinkableEmailImageSignature(const QByteArray& bytes) { return shrinkSourceOf(bytes) != ShrinkSource::none; }

std::optional<ShrunkEmailImage> shrinkEmailImageSync(const QByteArray& bytes)
{
    const ShrinkSource source = shrinkSourceOf(bytes);
    if (source == ShrinkSource::none)
        return std::nullopt;
    QByteArray data = bytes;
    QBuffer device(&data);
    if (!device.open(QIODevice::ReadOnly))
        return std::nullopt;
    QImageReader reader(&device, shrinkFormatName(source));
    reader.setDecideFormatFromContent(false);
    reader.setAllocationLimit(kShrinkAllocationLimitMb);
    if (!reader.canRead())
        return std::nullopt;

    int jpegComponents = 0;
    if (source == ShrinkSource::jpeg) {
        const auto header = readJpegFrameHeader(bytes);
        // Multiplied in 64 bits: 65,535 by 65,535 does not fit an int.
        if (!header || qint64(header->width) * qint64(header->height) > kEmailImageMaxPixels)
            return std::nullopt;
        jpegComponents = header->components;
    }
    if (source == ShrinkSource::png && pngHasAnimationChunk(bytes))
        return std::nullopt;
    // Just one frame would survive the encoding, so a picture with more is kept as picked.
    if (reader.imageCount() > 1)
        return std::nullopt;
    const QSize size = reader.size();
    if (!size.isValid())
        return std::nullopt;
    const qint64 width = std::abs(qint64(size.width()));
    const qint64 height = std::abs(qint64(size.height()));
    if (width * height > kEmailImageMaxPixels)
        return std::nullopt;
    if (std::max(width, height) <= kEmailImageMaxSide)
        return std::nullopt;

    // The EXIF orientation is applied while decoding.
    reader.setAutoTransform(true);
    QImage decoded = reader.read();
    if (decoded.isNull())
        return std::nullopt;
    // Saved here because withoutMetadata drops it.
    const QColorSpace profile = decoded.colorSpace();
    QImage image = withoutMetadata(toEightBitChannels(decoded));
    decoded = QImage();

    // Read from the decoded image, not from the reader's size: a quarter turn from the orientation
    // swaps the sides.
    const int w = image.width();
    const int h = image.height();
    // The longer side becomes kEmailImageMaxSide: 4000 by 1000 gets a quarter of it as height. A
    // very thin picture could round to 0, which max lifts to 1.
    const QSize target = w >= h ? QSize(kEmailImageMaxSide, std::max(1, qRound(double(h) * kEmailImageMaxSide / w)))
                                : QSize(std::max(1, qRound(double(w) * kEmailImageMaxSide / h)), kEmailImageMaxSide);
    // Qt's smooth scaling averages the covered source area when it shrinks.
    QImage scaled = image.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    image = QImage();
    if (scaled.isNull())
        return std::nullopt;

    const bool transparent = hasTransparentPixel(scaled);
    QImage result;
    if (transparent) {
        result = withoutMetadata(scaled.convertToFormat(QImage::Format_ARGB32));
        if (source == ShrinkSource::png && profile.isValid())
            result.setColorSpace(profile);
    } else {
        result = withoutMetadata(scaled.convertToFormat(QImage::Format_RGB888));
        // With one or four components the profile describes grey or CMYK values and does not fit
        // the RGB pixels written here; 0, for an unknown count, leaves it out too.
        if (source == ShrinkSource::jpeg && jpegComponents == 3 && profile.isValid())
            result.setColorSpace(profile);
    }
    const auto encoded = encodeShrunk(result, transparent);
    // A result of equal size is dropped too, as re-encoding would cost quality for nothing.
    if (!encoded || encoded->size() >= bytes.size())
        return std::nullopt;
    return ShrunkEmailImage{*encoded, transparent};
}

QCoro::Task<std::optional<ShrunkEmailImage>> shrinkEmailImage(QByteArray bytes)
{
    if (!hasShrinkableEmailImageSignature(bytes))
        co_return std::nullopt;
    try {
        // The worker gets a deep copy of its own, so it does not depend on the caller's buffer.
        QFuture<std::optional<ShrunkEmailImage>> work =
            QtConcurrent::run([copy = QByteArray(bytes.constData(), bytes.size())] {
                // An exception ends as none, so a failed shrink looks like a picture left alone.
                try {
                    return shrinkEmailImageSync(copy);
                } catch (...) {
                    return std::optional<ShrunkEmailImage>();
                }
            });
        co_return co_await work;
    } catch (...) {
        co_return std::nullopt;
    }
}

} // namespace tallyra
