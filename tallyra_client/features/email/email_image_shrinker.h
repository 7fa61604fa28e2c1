#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

#include <qcoro/qcorotask.h>

namespace tallyra {

// A picture re-encoded smaller for an e-mail.
struct ShrunkEmailImage {
    QByteArray bytes;
    // PNG, else JPEG.
    bool isPng = false;

    // The picked name with the extension of the new encoding; a name that already has it (any
    // case) stays as it is.
    QString fileNameFrom(const QString& pickedName) const;

    bool operator==(const ShrunkEmailImage&) const = default;
};

struct JpegFrameSize {
    int height = 0;
    int width = 0;
    bool operator==(const JpegFrameSize&) const = default;
};

// Longest side of a shrunk picture, and the most pixels a picture may claim before it is decoded.
inline constexpr int kEmailImageMaxSide = 2000;
inline constexpr qint64 kEmailImageMaxPixels = 50'000'000;

// The height and width of the first frame header of a JPEG, none when the bytes hold none
// before the scan data.
std::optional<JpegFrameSize> jpegFrameSize(const QByteArray& bytes);

// JPEG, PNG, BMP or WebP by their first bytes; nothing else is worth decoding.
bool hasShrinkableEmailImageSignature(const QByteArray& bytes);

// A single-frame picture longer than 2000 pixels, turned upright, without metadata and scaled to
// 2000 on its longer side: PNG when it has transparent pixels, else JPEG of quality 80. None when
// the picture is not shrunk or the result is not smaller. Pure, and safe on any thread.
std::optional<ShrunkEmailImage> shrinkEmailImageSync(const QByteArray& bytes);

// The same on a worker thread of its own (with a copy of the bytes); the caller's thread keeps
// running while it waits. Any failure gives none.
QCoro::Task<std::optional<ShrunkEmailImage>> shrinkEmailImage(QByteArray bytes);

} // namespace tallyra
