/*
 * Draws a service type's icon in a single colour, either as an SVG picture used as a stencil or as
 * a glyph of the symbol font. The key leads to an asset path, resolveAssetPath finds the file, and
 * a picture that is absent, cannot be opened or does not parse falls back to the glyph. The widget
 * keeps the bytes of its own picture, while paintServiceTypeIcon shares static caches between
 * calls. Those caches have no lock, so their functions must all be called from one thread.
 */
#include "service/widgets/service_type_icon_view.h"

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include "service/widgets/service_type_icons.h"

namespace tallyra {

std::optional<QString> resolveAssetPath(const QString& assetPath)
{
    // For assets/svg/x.svg this tries :/assets/svg/x.svg first, so a built-in resource wins over a
    // file of the same path beside the program.
    const QString resource = QStringLiteral(":/") + assetPath;
    if (QFile::exists(resource))
        return resource;
    const QString beside = QCoreApplication::applicationDirPath() + QLatin1Char('/') + assetPath;
    if (QFile::exists(beside))
        return beside;
    return std::nullopt;
}

ServiceTypeIconView::ServiceTypeIconView(QString key, int size, std::optional<QColor> color, QWidget* parent)
    : QWidget(parent), m_key(std::move(key)), m_size(size), m_color(std::move(color))
{
    setFocusPolicy(Qt::NoFocus);
    setAccessibleName(QString());
    setAccessibleDescription(QString());
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    loadPicture();
}

void ServiceTypeIconView::setKey(const QString& key)
{
    // An unchanged key spares reading and parsing the file again.
    if (key == m_key)
        return;
    m_key = key;
    loadPicture();
    update();
}

void ServiceTypeIconView::loadPicture()
{
    // Cleared first, so that every early return below leaves a null picture, which makes
    // paintEvent draw the symbol.
    m_picture.clear();
    const auto asset = serviceTypePictureForKey(m_key);
    if (!asset)
        return;
    const auto path = resolveAssetPath(*asset);
    if (!path)
        return;
    QFile file(*path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QByteArray svg = file.readAll();
    if (QSvgRenderer(svg).isValid())
        m_picture = svg;
}

// Without a set colour the palette is asked at each paint, so a changed palette shows at the next
// one.
QColor ServiceTypeIconView::tint() const { return m_color ? *m_color : palette().color(foregroundRole()); }

void ServiceTypeIconView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Centres the icon: a widget 40 wide with size 24 starts it at 8.
    const QRect box((width() - m_size) / 2, (height() - m_size) / 2, m_size, m_size);
    if (!m_picture.isNull()) {
        // The picture's shape, filled with the tint.
        QImage mask(box.size() * devicePixelRatioF(), QImage::Format_ARGB32_Premultiplied);
        // At ratio 2 a 24 box has a mask of 48 by 48 pixels; with the ratio set, the drawing below
        // still counts in the box's own units.
        mask.setDevicePixelRatio(devicePixelRatioF());
        mask.fill(Qt::transparent);
        {
            // The inner block ends this painter before the mask itself is drawn.
            QPainter mp(&mask);
            QSvgRenderer(m_picture).render(&mp, QRectF(QPointF(0, 0), QSizeF(box.size())));
            // SourceIn keeps the picture's alpha and replaces its colours, so only the shape of
            // the SVG matters.
            mp.setCompositionMode(QPainter::CompositionMode_SourceIn);
            mp.fillRect(QRectF(QPointF(0, 0), QSizeF(box.size())), tint());
        }
        p.drawImage(box.topLeft(), mask);
        return;
    }
    const SymbolIcon icon = serviceTypeIconForKey(m_key);
    const std::optional<QFont> font = symbolIconFont(m_size);
    if (!font)
        return;
    p.setFont(*font);
    p.setPen(tint());
    // The shift and the flip together send x to 2c - x, with c the box's centre, so the glyph is
    // mirrored in place.
    if (icon.matchTextDirection && layoutDirection() == Qt::RightToLeft) {
        p.translate(box.center().x() * 2, 0);
        p.scale(-1, 1);
    }
    const char32_t cp = icon.codePoint;
    p.drawText(box, Qt::AlignCenter, QString::fromUcs4(&cp, 1));
}

namespace {

// The picture of each key read once; an empty one for a key without a picture.
const QByteArray& serviceTypePictureOf(const QString& key)
{
    static QHash<QString, QByteArray> read;
    auto at = read.find(key);
    if (at != read.end())
        return *at;
    // Stays empty when any step fails and is stored all the same, so a key without a usable
    // picture is not looked up on disk again while the program runs.
    QByteArray svg;
    if (const auto asset = serviceTypePictureForKey(key))
        if (const auto path = resolveAssetPath(*asset)) {
            QFile file(*path);
            if (file.open(QIODevice::ReadOnly))
                svg = file.readAll();
            if (!QSvgRenderer(svg).isValid())
                svg.clear();
        }
    // The reference points into the hash, and a later insert may move its entries; use it before
    // asking for another key.
    return *read.insert(key, svg);
}

} // namespace

bool serviceTypeHasPicture(const QString& key) { return !serviceTypePictureOf(key).isEmpty(); }

void paintServiceTypeIcon(QPainter& painter, const QRect& box, const QString& key, int size, const QColor& color)
{
    const QRect square(box.left() + (box.width() - size) / 2, box.top() + (box.height() - size) / 2, size, size);
    const QByteArray& svg = serviceTypePictureOf(key);
    if (svg.isEmpty()) {
        const SymbolIcon icon = serviceTypeIconForKey(key);
        const std::optional<QFont> font = symbolIconFont(size);
        if (!font)
            return;
        // The painter belongs to the caller, so its font and pen are put back afterwards.
        painter.save();
        painter.setFont(*font);
        painter.setPen(color);
        const char32_t cp = icon.codePoint;
        painter.drawText(square, Qt::AlignCenter, QString::fromUcs4(&cp, 1));
        painter.restore();
        return;
    }
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    static QHash<QString, QImage> tinted;
    // Everything that changes the pixels is part of the id: guitar at size 24 in opaque red at
    // ratio 2 gives guitar|24|ffff0000|2.
    const QString id = key + QLatin1Char('|') + QString::number(size) + QLatin1Char('|')
        + QString::number(color.rgba(), 16) + QLatin1Char('|') + QString::number(ratio);
    auto at = tinted.find(id);
    if (at == tinted.end()) {
        QImage mask(QSize(size, size) * ratio, QImage::Format_ARGB32_Premultiplied);
        mask.setDevicePixelRatio(ratio);
        mask.fill(Qt::transparent);
        {
            QPainter mp(&mask);
            QSvgRenderer(svg).render(&mp, QRectF(0, 0, size, size));
            mp.setCompositionMode(QPainter::CompositionMode_SourceIn);
            mp.fillRect(QRectF(0, 0, size, size), color);
        }
        // The cache is emptied as a whole once it holds 65 images, before the next is added. The
        // iterator found above is not used after this; insert gives a new one.
        if (tinted.size() > 64)
            tinted.clear();
        at = tinted.insert(id, mask);
    }
    painter.drawImage(square.topLeft(), *at);
}

} // namespace tallyra
