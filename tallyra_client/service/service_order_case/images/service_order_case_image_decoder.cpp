/*
 * Reads a picture's dimensions before decoding it, works out the wanted size in upright terms, and
 * has the reader scale during the decode so the full-size image need not be built. With a square
 * side it then crops the middle. The coroutine form runs the same function on a pool thread and
 * turns an exception into a null image, so both forms report failure alike.
 */
#include "service/service_order_case/images/service_order_case_image_decoder.h"

#include <QBuffer>
#include <QFuture>
#include <QImageReader>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <cmath>

#include <qcoro/qcorofuture.h>

namespace tallyra {

QImage decodeServiceOrderCaseImageSync(const QByteArray& bytes, int width, int coverSide)
{
    QByteArray data = bytes;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    QSize size = reader.size();
    if (!size.isValid() || size.isEmpty())
        return reader.read();
    if (reader.transformation() & QImageIOHandler::TransformationRotate90)
        size.transpose();
    QSize target = size;
    if (coverSide > 0) {
        // The larger ratio makes both sides reach the square: 4000 x 3000 for a side of 200 gives
        // 200/3000, so about 267 x 200 before the crop.
        const double scale = std::max(double(coverSide) / size.width(), double(coverSide) / size.height());
        if (scale < 1)
            target = QSize(std::max(1, int(std::ceil(size.width() * scale))),
                           std::max(1, int(std::ceil(size.height() * scale))));
    } else if (width > 0 && width < size.width()) {
        target = QSize(width, std::max(1, int(std::round(double(size.height()) * width / size.width()))));
    }
    if (target != size) {
        // The reader scales before the orientation is applied.
        QSize scaled = target;
        if (reader.transformation() & QImageIOHandler::TransformationRotate90)
            scaled.transpose();
        reader.setScaledSize(scaled);
    }
    QImage image = reader.read();
    if (image.isNull() || coverSide <= 0)
        return image;
    // Small pictures are not enlarged, so the side shrinks with them: 150 x 100 for a side of 200
    // yields 100 x 100.
    const int side = std::min({coverSide, image.width(), image.height()});
    return image.copy((image.width() - side) / 2, (image.height() - side) / 2, side, side);
}

QCoro::Task<QImage> decodeServiceOrderCaseImage(QByteArray bytes, int width, int coverSide)
{
    QFuture<QImage> work = QtConcurrent::run([copy = QByteArray(bytes.constData(), bytes.size()), width, coverSide] {
        try {
            return decodeServiceOrderCaseImageSync(copy, width, coverSide);
        } catch (...) {
            return QImage();
        }
    });
    co_return co_await work;
}

} // namespace tallyra
