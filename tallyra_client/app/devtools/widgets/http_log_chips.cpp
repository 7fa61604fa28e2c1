#include "app/devtools/widgets/http_log_chips.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QUrlQuery>
#include <cmath>

#include "app/devtools/widgets/devtools_glyphs.h"
#include "core/theme/app_theme.h"
#include "core/theme/control_styles.h"
#include "core/theme/symbol_icon.h"
#include "widgets/banner.h"
#include "widgets/buttons.h"
#include "widgets/symbol_icon_view.h"

namespace tallyra {

namespace {
const QColor kChipRed = QColor::fromRgb(0xC2, 0x0A, 0x0A);
const QColor kChipRedBackground = QColor::fromRgb(0xF8, 0xDD, 0xD7);
const QColor kChipGreen = QColor::fromRgb(0x06, 0x6F, 0x2C);
const QColor kChipGreenBackground = QColor::fromRgb(0xDA, 0xF1, 0xE2);
const QColor kChipGreenBackgroundChain = QColor::fromRgb(0x08, 0x9F, 0x3F);
const QColor kChipAmber = QColor::fromRgb(0x8F, 0x66, 0x00);
const QColor kChipAmberBackground = QColor::fromRgb(0xF7, 0xE8, 0xD3);
const QColor kUrlValueBlue = QColor::fromRgb(0x19, 0x76, 0xD2);

QFont chipFont(int pixelSize)
{
    QFont font = QGuiApplication::font();
    font.setPixelSize(pixelSize);
    font.setWeight(QFont::DemiBold);
    return font;
}
} // namespace

QString httpLogDurationLabel(qint64 ms)
{
    if (ms < 1000)
        return QStringLiteral("%1 ms").arg(ms);
    if (ms < 10000)
        return QStringLiteral("%1 s").arg(QString::number(double(ms) / 1000.0, 'f', 1));
    return QStringLiteral("%1 s").arg(qint64(std::llround(double(ms) / 1000.0)));
}

QColor httpLogNeutralText() { return ThemeManager::instance().palette().textMedium; }
QColor httpLogNeutralBackground() { return ThemeManager::instance().palette().tileBackground; }

QColor httpLogSpeedColor(std::optional<qint64> ms)
{
    if (!ms)
        return httpLogNeutralText();
    if (*ms >= 3000)
        return kChipRed;
    if (*ms <= 1000)
        return kChipGreen;
    return kChipAmber;
}

HTTPLogChipColors httpLogStatusColors(const HTTPLogEntry& entry)
{
    if (entry.error)
        return {kChipRed, kChipRedBackground};
    if (!entry.status)
        return {httpLogNeutralText(), httpLogNeutralBackground()};
    const int s = *entry.status;
    if (s >= 200 && s <= 299) {
        const bool chain = ThemeManager::instance().palette().isChain();
        return {kChipGreen, chain ? kChipGreenBackgroundChain : kChipGreenBackground};
    }
    if (s >= 300 && s <= 399)
        return {kChipAmber, kChipAmberBackground};
    if (s >= 400 && s <= 599)
        return {kChipRed, kChipRedBackground};
    return {httpLogNeutralText(), httpLogNeutralBackground()};
}

QString httpLogStatusText(const HTTPLogEntry& entry)
{
    if (entry.error)
        return QStringLiteral("ERR");
    if (entry.status)
        return QString::number(*entry.status);
    return QStringLiteral("—");
}

HTTPLogChipColors httpLogMethodColors()
{
    const ColorTheme& palette = ThemeManager::instance().palette();
    return {palette.primary, palette.primaryBright()};
}

HTTPLogChipColors httpLogDurationColors(std::optional<qint64> ms)
{
    return {httpLogSpeedColor(ms), httpLogNeutralBackground()};
}

int httpLogChipWidth(const QString& text, int minWidth, int pixelSize)
{
    const QFontMetrics metrics(chipFont(pixelSize));
    return std::max(minWidth, metrics.horizontalAdvance(text) + 16);
}

void paintHttpLogChip(QPainter& painter, const QRect& box, const QString& text, const HTTPLogChipColors& colors,
                      int pixelSize)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(box), 6, 6);
    painter.fillPath(shape, colors.background);
    painter.setPen(colors.text);
    painter.setFont(chipFont(pixelSize));
    painter.drawText(box, Qt::AlignCenter, text);
    painter.restore();
}

HTTPLogChipView::HTTPLogChipView(QString text, HTTPLogChipColors colors, int minWidth, QWidget* parent)
    : QWidget(parent), m_text(std::move(text)), m_colors(colors), m_minWidth(minWidth)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize HTTPLogChipView::sizeHint() const { return {httpLogChipWidth(m_text, m_minWidth), 24}; }

void HTTPLogChipView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintHttpLogChip(painter, rect(), m_text, m_colors);
}

HTTPLogChipView* httpLogMethodChip(const HTTPLogEntry& entry)
{
    auto* chip = new HTTPLogChipView(methodName(entry.method), httpLogMethodColors(), 64);
    chip->setObjectName(QStringLiteral("httpLogMethodChip"));
    chip->setFixedWidth(64);
    return chip;
}

HTTPLogChipView* httpLogStatusChip(const HTTPLogEntry& entry)
{
    auto* chip = new HTTPLogChipView(httpLogStatusText(entry), httpLogStatusColors(entry), 48);
    chip->setObjectName(QStringLiteral("httpLogStatusChip"));
    chip->setFixedWidth(48);
    return chip;
}

HTTPLogChipView* httpLogDurationChip(qint64 ms)
{
    auto* chip = new HTTPLogChipView(httpLogDurationLabel(ms), httpLogDurationColors(ms), 64);
    chip->setObjectName(QStringLiteral("httpLogDurationChip"));
    return chip;
}

HTTPLogCopyUrlButtonWidget::HTTPLogCopyUrlButtonWidget(QUrl url, QWidget* parent)
    : QToolButton(parent), m_url(std::move(url))
{
    setObjectName(QStringLiteral("httpLogCopyUrlButton"));
    setToolTip(QStringLiteral("Copy URL"));
    setAccessibleName(toolTip());
    setText(QString::fromUcs4(&DevtoolsGlyph::contentCopy, 1));
    if (auto font = symbolIconFont(18))
        setFont(*font);
    setCursor(Qt::PointingHandCursor);
    setAutoRaise(true);
    connect(this, &QToolButton::clicked, this, [this] { copyUrl(m_url, this); });
}

void HTTPLogCopyUrlButtonWidget::copyUrl(const QUrl& url, QPointer<QObject> stillThere)
{
    QGuiApplication::clipboard()->setText(url.toString());
    if (stillThere)
        GlobalBanner::showInfoBanner(QStringLiteral("URL copied to clipboard"));
}

void useSymbolGlyph(QAbstractButton* button)
{
    const QList<uint> codePoints = button->text().toUcs4();
    if (!codePoints.isEmpty())
        setButtonGlyph(button, char32_t(codePoints.first()), 20);
}

GlobalButtonIcon* devtoolsIconButton(char32_t glyph, const QString& tooltip, std::function<void()> onPressed,
                                     bool destructive)
{
    auto* button = new GlobalButtonIcon(QString::fromUcs4(&glyph, 1), std::move(onPressed),
                                        GlobalButtonIcon::Options{.destructive = destructive});
    useSymbolGlyph(button);
    button->setToolTip(tooltip);
    // A glyph says nothing to a reader: the button is named by its tooltip.
    button->setAccessibleName(tooltip);
    return button;
}

QList<SimpleTextSpanItem> httpLogUrlSpans(const QUrl& url, bool showOrigin)
{
    QString head;
    if (showOrigin && !url.host().isEmpty())
        head = url.scheme() + QStringLiteral("://") + url.authority(QUrl::PrettyDecoded);
    head += url.path(QUrl::FullyDecoded);
    QList<SimpleTextSpanItem> spans{SimpleRichTextX::normal(head)};

    const QList<std::pair<QString, QString>> items = QUrlQuery(url).queryItems(QUrl::FullyDecoded);
    if (items.isEmpty())
        return spans;
    QStringList keys;
    for (const auto& [k, _] : items) {
        if (!keys.contains(k))
            keys.append(k);
    }
    spans.append(SimpleRichTextX::normal(QStringLiteral("?")));
    bool first = true;
    for (const QString& key : std::as_const(keys)) {
        for (const auto& [k, v] : items) {
            if (k != key)
                continue;
            if (!first)
                spans.append(SimpleRichTextX::normal(QStringLiteral("&")));
            first = false;
            spans.append(SimpleRichTextX::normalWithStyle(k, PartStyle::weight(600)));
            spans.append(SimpleRichTextX::normal(QStringLiteral("=")));
            PartStyle value = PartStyle::weight(700);
            value.color = kUrlValueBlue;
            spans.append(SimpleRichTextX::normalWithStyle(v, value));
        }
    }
    return spans;
}

RichTextView* httpLogUrlTextWidget(const QUrl& url, bool showOrigin, const TextStyle& base, QWidget* parent)
{
    RichTextBuilder builder;
    builder.style = base;
    builder.parts = httpLogUrlSpans(url, showOrigin);
    builder.selectable = true;
    builder.widthBasis = TextWidthBasis::longestLine;
    auto* view = new RichTextView(std::move(builder), parent);
    view->setObjectName(QStringLiteral("httpLogUrlText"));
    return view;
}

} // namespace tallyra
