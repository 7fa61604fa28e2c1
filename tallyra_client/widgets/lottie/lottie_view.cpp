/*
 * Loads a vector animation from the resources and plays it in a loop. A periodic timer on the
 * application clock advances the frame number and asks for a repaint; the paint handler renders
 * that frame into a cached image and draws it. If the resource cannot be opened or parsed, no
 * timer starts and nothing is painted.
 */
#include "widgets/lottie/lottie_view.h"

#include <QFile>
#include <QPainter>

#include <rlottie.h>

namespace tallyra {

GlobalLottieView::GlobalLottieView(const QString& assetPath, int size, QWidget* parent) : QWidget(parent)
{
    setFixedSize(size, size);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    QFile file(QStringLiteral(":/") + assetPath);
    if (!file.open(QIODevice::ReadOnly))
        return;
    m_animation = rlottie::Animation::loadFromData(QString::fromUtf8(file.readAll()).toStdString(),
                                                   assetPath.toStdString(), std::string(), false);
    if (!m_animation || m_animation->totalFrame() == 0)
        return;
    const double rate = m_animation->frameRate() > 0 ? m_animation->frameRate() : 30.0;
    // The interval is cut to whole milliseconds: 30 frames a second gives 33, 60 gives 16. The
    // modulo cannot divide by zero, as an animation without frames has returned above.
    m_ticks = Clock::instance().periodic(int(1000.0 / rate), [this] {
        m_frameNumber = (m_frameNumber + 1) % frameCount();
        update();
    });
}

GlobalLottieView::~GlobalLottieView() = default;

int GlobalLottieView::frameCount() const { return m_animation ? int(m_animation->totalFrame()) : 0; }

void GlobalLottieView::paintEvent(QPaintEvent*)
{
    if (!m_animation)
        return;
    const qreal dpr = devicePixelRatioF();
    const QSize pixels = (QSizeF(size()) * dpr).toSize();
    // Repaints for other reasons reuse the image; only a new frame or pixel size renders again. A
    // 24-wide view at ratio 1.5 needs 36 pixels.
    if (m_image.size() != pixels || m_drawnFrame != m_frameNumber) {
        m_image = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        m_image.fill(Qt::transparent);
        rlottie::Surface surface(reinterpret_cast<uint32_t*>(m_image.bits()), size_t(pixels.width()),
                                 size_t(pixels.height()), size_t(m_image.bytesPerLine()));
        m_animation->renderSync(size_t(m_frameNumber), surface);
        m_image.setDevicePixelRatio(dpr);
        m_drawnFrame = m_frameNumber;
    }
    QPainter p(this);
    p.drawImage(QPointF(0, 0), m_image);
}

} // namespace tallyra
