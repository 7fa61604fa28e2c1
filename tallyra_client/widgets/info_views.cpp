/*
 * Paints logos, network pictures with their placeholder and the sign-in gradient, and builds small
 * text and stock views. The text and stock views read the theme, the localizations and the device
 * manager in their constructors and hand the result to child widgets. The painting widgets prepare
 * a parsed SVG, a scaled image or a gradient row first and draw from that. A network picture moves
 * through its status: an empty address ends at the plain placeholder, a kept picture is ready at
 * once, and otherwise ImageNetworkClient calls back with a picture or none.
 */
#include "widgets/info_views.h"

#include <QFile>
#include <QHBoxLayout>
#include <QLinearGradient>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QSvgRenderer>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "core/config/build_info.h"
#include "core/extensions/date_time_extensions.h"
#include "core/layout/single_child.h"
#include "core/theme/app_theme.h"
#include "core/theme/symbol_icon.h"
#include "data/device/device_manager.h"
#include "data/models/purchasing/supply_forecast_item.h"
#include "l10n/app_localizations.h"
#include "widgets/content_box.h"
#include "widgets/global_assets.h"
#include "widgets/image_network_client.h"
#include "widgets/key_values.h"
#include "widgets/rich_text.h"

namespace tallyra {

// ---- SVG assets and logos ----

SvgAssetView::SvgAssetView(const QString& assetPath, QSizeF pictureSize, QSize boxSize, QWidget* parent)
    : QWidget(parent), m_pictureSize(pictureSize), m_box(boxSize)
{
    // A file that does not open or parse leaves m_renderer null: hasPicture() then answers false
    // and paintEvent draws nothing. The box keeps its size either way, so the layout around it
    // does not shift.
    QFile file(GlobalAssets::resourcePath(assetPath));
    if (file.open(QIODevice::ReadOnly)) {
        auto renderer = std::make_unique<QSvgRenderer>(file.readAll());
        if (renderer->isValid())
            m_renderer = std::move(renderer);
    }
    setFixedSize(boxSize);
    setFocusPolicy(Qt::NoFocus);
}

// Defined here because the header only forward-declares QSvgRenderer, and unique_ptr needs the
// full type to delete it.
SvgAssetView::~SvgAssetView() = default;

void SvgAssetView::paintEvent(QPaintEvent*)
{
    if (!m_renderer)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QSizeF size = m_pictureSize;
    // A size given only by height keeps the picture's proportions.
    const QSize natural = m_renderer->defaultSize();
    // With a height of 25 and a document of 200 x 50, the width becomes 25 * 200 / 50 = 100. The
    // height is a qreal, so the division cuts no fraction. A document of height 0 is skipped to
    // avoid dividing by zero.
    if (size.width() <= 0 && natural.height() > 0)
        size.setWidth(size.height() * natural.width() / natural.height());
    QRectF box(QPointF(0, 0), size);
    // Centred in the widget's present rectangle, not in m_box, because the horizontal logo may
    // grow wider than its box.
    box.moveCenter(QRectF(rect()).center());
    m_renderer->render(&p, box);
}

// Dividing by 2.0 keeps the half of an odd size: a box of 25 gets a mark of 12.5.
GlobalTallyraLogoMarkWidget::GlobalTallyraLogoMarkWidget(int size, QWidget* parent)
    : SvgAssetView(GlobalAssets::logoMark(), QSizeF(size / 2.0, size / 2.0), QSize(size, size), parent)
{
    setAccessibleName(QStringLiteral("Tallyra mark"));
}

GlobalTallyraLogoHorizontalWidget::GlobalTallyraLogoHorizontalWidget(QWidget* parent)
    : SvgAssetView(GlobalAssets::logoHorizontal(), QSizeF(0, 25), QSize(100, 50), parent)
{
    setAccessibleName(QStringLiteral("Tallyra logo"));
    // The base constructor fixed both sides. These calls lift the upper limit on the width only,
    // so a layout can widen the logo from 100 while the height stays 50.
    setMinimumWidth(100);
    setMaximumWidth(QWIDGETSIZE_MAX);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

// ---- Images ----

GlobalImagePlaceholderWidget::GlobalImagePlaceholderWidget(int width, int height, std::optional<QColor> color,
                                                           bool broken, QWidget* parent)
    : QWidget(parent), m_color(std::move(color)), m_broken(broken)
{
    setObjectName(QStringLiteral("imagePlaceholder"));
    setFixedSize(width, height);
}

char32_t GlobalImagePlaceholderWidget::icon() const
{
    return m_broken ? ViewGlyph::imageNotSupported : ViewGlyph::image;
}

QColor GlobalImagePlaceholderWidget::iconColor() const
{
    // Looked up at each call, so a placeholder without a colour of its own takes the current
    // theme's colour at its next paint.
    return m_color.value_or(ThemeManager::instance().palette().textMedium);
}

void GlobalImagePlaceholderWidget::paintEvent(QPaintEvent*)
{
    // The icon is at most 24 and shrinks to the shorter side: a box of 16 x 40 gets an icon of 16.
    // Without an icon font nothing is drawn.
    const int side = std::min({24, width(), height()});
    const std::optional<QFont> font = symbolIconFont(side);
    if (!font)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setFont(*font);
    p.setPen(iconColor());
    const char32_t cp = icon();
    // The box is the whole widget: its own clip is enough.
    p.drawText(rect(), Qt::AlignCenter | Qt::TextDontClip, QString::fromUcs4(&cp, 1));
}

GlobalImageWidget::GlobalImageWidget(QString url, int size, QWidget* parent)
    : QWidget(parent), m_url(std::move(url)), m_size(size)
{
    setFixedSize(size, size);
    if (m_url.isEmpty()) {
        showPlaceholder(false);
        return;
    }
    ImageNetworkClient& client = ImageNetworkClient::instance();
    // Pictures are asked for in device pixels so that they stay sharp: size 40 at ratio 2 asks for
    // 80 x 80. Cache look-up and request must use the same pixels, or a kept picture would not be
    // found.
    const qreal ratio = devicePixelRatio();
    const QSize pixels(qRound(m_size * ratio), qRound(m_size * ratio));
    // A picture shown before is drawn with the first paint.
    if (std::optional<QImage> kept = client.cachedScaled(m_url, pixels)) {
        // No statusChanged here: the constructor is still running, so nobody can be connected yet.
        // Callers read status() instead.
        m_status = Status::loaded;
        m_image = std::move(*kept);
        m_image.setDevicePixelRatio(ratio);
        return;
    }
    // Set before the request, so an answer given during the call would not be overwritten with
    // loading.
    m_status = Status::loading;
    // Passing this as context keeps the callback from running on a deleted widget. The ratio is
    // captured because the image was scaled for it: 80 pixels marked with ratio 2 show as 40.
    client.loadScaled(m_url, pixels, this, [this, ratio](std::optional<QImage> image) {
        if (!image) {
            m_status = Status::failed;
            showPlaceholder(true);
        } else {
            m_status = Status::loaded;
            m_image = std::move(*image);
            m_image.setDevicePixelRatio(ratio);
            update();
        }
        Q_EMIT statusChanged(m_status);
    });
}

// Replaces the previous placeholder, if there is one. The plain one gets no colour and so follows
// the theme, while the broken one keeps the orange read here.
void GlobalImageWidget::showPlaceholder(bool broken)
{
    delete m_placeholder;
    m_placeholder = new GlobalImagePlaceholderWidget(
        m_size, m_size, broken ? std::optional<QColor>(ThemeManager::instance().palette().orange) : std::nullopt,
        broken);
    setSingleChild(this, m_placeholder);
}

void GlobalImageWidget::paintEvent(QPaintEvent*)
{
    if (m_status != Status::loaded)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(rect()), 8, 8);
    p.setClipPath(clip);
    // The aspect ratio is kept, so a wide picture may fill only part of the square: at size 40,
    // one of 40 x 20 is drawn from y 10 to y 30. The clip rounds the widget's corners, not the
    // picture's, so this one keeps its square corners.
    const QSizeF shown = m_image.deviceIndependentSize();
    QRectF box(QPointF(0, 0), shown);
    box.moveCenter(QRectF(rect()).center());
    p.drawImage(box, m_image);
}

// ---- Small information views ----

GlobalEstimatedDateToStoreWidget::GlobalEstimatedDateToStoreWidget(const SupplyForecastItem& item, QWidget* parent)
    : QWidget(parent)
{
    RichTextBuilder builder;
    builder.style = ThemeManager::instance().theme().textTheme.bodyMedium;
    builder.spacing = true;
    builder.parts = {SimpleRichTextX::normal(QStringLiteral("-")),
                     SimpleRichTextX::normal(AppLocalizations::current().estimatedDateToStore()),
                     SimpleRichTextX::bold(DateTimeNullableX::toUserFacedTime(item.confirmedDate, true))};
    m_text = builder.build();
    setSingleChild(this, m_text);
}

QString GlobalEstimatedDateToStoreWidget::text() const { return m_text->text(); }

namespace {

RichTextView* smallSelectable(const QString& text, const QColor& color, const std::function<void()>& onTap)
{
    RichTextBuilder builder;
    builder.style = ThemeManager::instance().theme().textTheme.bodySmall.withColor(color);
    builder.parts = {SimpleRichTextX::normal(text)};
    builder.selectable = true;
    builder.onTap = onTap;
    return builder.build();
}

} // namespace

GlobalVersionWidget::GlobalVersionWidget(std::optional<QColor> color, std::function<void()> onTap, bool showApiVersion,
                                         QWidget* parent)
    : QWidget(parent)
{
    const QColor ink = color.value_or(ThemeManager::instance().palette().textMedium);
    m_version = appVersion() + QStringLiteral(" build ") + appBuildNumber();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    RichTextView* version = smallSelectable(m_version, ink, onTap);
    version->setObjectName(QStringLiteral("versionText"));
    column->addWidget(version);
    const QString api = DeviceManager::instance().apiVersion();
    // The line needs both the request and a known version. Otherwise m_api stays empty, which is
    // how apiVersionText() reports that it is not shown.
    if (showApiVersion && !api.isEmpty()) {
        m_api = QStringLiteral("API: ") + api;
        RichTextView* apiText = smallSelectable(m_api, ink, onTap);
        apiText->setObjectName(QStringLiteral("apiVersionText"));
        column->addWidget(apiText);
    }
}

GlobalDeviceInfoWidget::GlobalDeviceInfoWidget(QWidget* parent) : QWidget(parent)
{
    const DeviceManager& device = DeviceManager::instance();
    // Without device information the text is empty, but the child view is still made.
    m_text = device.hasDeviceInfo() ? device.deviceInfo().name : QString();
    setSingleChild(this, smallSelectable(m_text, ThemeManager::instance().palette().textMedium, {}));
}

void paintsOpaqueWithThemeBackground(QWidget* page)
{
    const auto follow = [page] {
        // With a translucent colour the attribute must be off: Qt would skip what lies beneath,
        // and stale pixels would show through.
        page->setAttribute(Qt::WA_OpaquePaintEvent, ThemeManager::instance().palette().background.alpha() == 255);
    };
    follow();
    // The page is the connection's context, so Qt drops the connection with the page and the
    // captured pointer is not used afterwards.
    QObject::connect(&ThemeManager::instance(), &ThemeManager::themeChanged, page, follow);
}

namespace {
bool allOpaque(const QList<QColor>& colors)
{
    return std::all_of(colors.begin(), colors.end(), [](const QColor& c) { return c.alpha() == 255; });
}
} // namespace

GlobalBackgroundWidget::GlobalBackgroundWidget(QWidget* parent) : QWidget(parent)
{
    // Opaque stops cover every pixel: Qt then paints nothing under the background.
    setAttribute(Qt::WA_OpaquePaintEvent, allOpaque(signInBackgroundStops()));
}

void GlobalBackgroundWidget::paintEvent(QPaintEvent* event)
{
    const qreal ratio = devicePixelRatioF();
    // Rounded up so that the row covers a partial last pixel: 801 at ratio 1.5 is 1201.5 and gives
    // 1202. The minimum of 1 keeps the image valid at width 0.
    const int rowWidth = std::max(1, int(std::ceil(width() * ratio)));
    const QList<QColor> stops = signInBackgroundStops();
    // The height is not compared, because a taller or shorter widget can reuse the same row.
    if (m_row.width() != rowWidth || m_row.devicePixelRatio() != ratio || m_rowStops != stops) {
        // A gradient costs a colour look-up per pixel; a whole window of it is a visible delay.
        const bool opaque = allOpaque(stops);
        QImage row(rowWidth, 1, opaque ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds undefined pixels, and translucent stops would blend with them.
        row.fill(Qt::transparent);
        QLinearGradient gradient(QPointF(0, 0), QPointF(rowWidth, 0));
        // Stops are spread evenly: three lie at 0, 0.5 and 1. A single stop goes to 0, which
        // avoids dividing by zero.
        for (qsizetype i = 0; i < stops.size(); ++i)
            gradient.setColorAt(stops.size() > 1 ? double(i) / double(stops.size() - 1) : 0.0, stops.at(i));
        gradient.setSpread(QGradient::PadSpread);
        QPainter rowPainter(&row);
        rowPainter.fillRect(row.rect(), gradient);
        // The painter must let go of the image before it is moved into m_row. The ratio is set
        // only after painting, because the gradient and the fill are measured in device pixels.
        rowPainter.end();
        row.setDevicePixelRatio(ratio);
        m_row = std::move(row);
        m_rowStops = stops;
    }
    QPainter p(this);
    const QRect area = event->rect();
    // The image brush tiles from the widget's origin, not from the area's corner, so a partial
    // repaint lines up with what is already on screen.
    p.fillRect(area, QBrush(m_row));
}

GlobalProductStoreStockInfoWidget::GlobalProductStoreStockInfoWidget(qint64 inStock, qint64 reserved, qint64 inOrder,
                                                                     bool small, QWidget* parent)
    : QWidget(parent)
{
    const auto& l = AppLocalizations::current();
    const TextTheme& t = ThemeManager::instance().theme().textTheme;
    const TextStyle style = small ? t.titleSmall : t.titleMedium;
    // Available is worked out in hundredths before the cut, so it can differ from the shown
    // figures: 250 in stock and 199 reserved show as 2 and 1, while 51 available shows as 0. More
    // reserved than in stock gives a negative figure: -150 shows as -1.
    const QList<std::pair<QString, qint64>> cells = {
        {l.inStock(), inStock}, {l.reserved(), reserved}, {l.available(), inStock - reserved}, {l.inOrder(), inOrder}};
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    for (const auto& [label, hundredths] : cells) {
        const qint64 pieces = wholePieces(hundredths);
        m_figures.append(pieces);
        auto* box = new GlobalContentBoxWidget(new GlobalKeyValueWidget(label, QString::number(pieces), style));
        // Ignored leaves the label's own width out of the layout, so the equal stretch gives the
        // four boxes the same width however long their labels are.
        QSizePolicy policy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        policy.setHorizontalStretch(1);
        box->setSizePolicy(policy);
        row->addWidget(box, 1);
    }
}

} // namespace tallyra
