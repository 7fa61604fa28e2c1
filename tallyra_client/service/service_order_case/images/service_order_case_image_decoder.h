#pragma once

// Pictures of a case decoded at the size shown, on a worker thread: the UI thread only makes the
// pixmap of the result.

#include <QByteArray>
#include <QImage>
#include <QSize>

#include <qcoro/qcorotask.h>

namespace tallyra {

// Decodes at the width (0: the full size); with a square side, scaled to cover that square and
// cropped to it. A null image when the bytes are no picture. Runs on the caller's thread.
QImage decodeServiceOrderCaseImageSync(const QByteArray& bytes, int width, int coverSide = 0);

// The same on a worker; the bytes are copied for it.
QCoro::Task<QImage> decodeServiceOrderCaseImage(QByteArray bytes, int width, int coverSide = 0);

} // namespace tallyra
