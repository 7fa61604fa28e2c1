/*
 * Draws two one-line chips for a store product, one for its campaign and one for its subsidy
 * count. Each constructor turns the product into text parts, keeps them joined as the accessible
 * text and lays them out as one line. The size hints and the paint code work from that stored
 * line, so a changed product or language needs a new chip. Both chips share the sizing helpers and
 * differ in padding and background.
 */
#include "features/products/widgets/store_product_chips.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "core/money/price.h"
#include "core/theme/app_theme.h"
#include "core/theme/state_colors.h"
#include "data/models/product/store_product.h"
#include "features/products/widgets/product_text_runs.h"
#include "l10n/app_localizations.h"
#include "widgets/rich_text.h"
#include "widgets/small_views.h"

namespace tallyra {

void paintRaisedChipSurface(QPainter& p, const QRect& rect)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // The bottom gives up one pixel more than the other sides to leave room for the shadow. In a
    // rect 24 high the surface runs from 0.5 to 22.5 and the shadow from 1.5 to 23.5.
    const QRectF box = QRectF(rect).adjusted(0.5, 0.5, -0.5, -1.5);
    QPainterPath shadow;
    shadow.addRoundedRect(box.translated(0, 1), 6, 6);
    // Filled before the surface, which then covers all of the shadow but the strip below it.
    p.fillPath(shadow, cardShade(40));
    QPainterPath surface;
    surface.addRoundedRect(box, 6, 6);
    p.fillPath(surface, ThemeManager::instance().palette().primaryBright());
}

namespace {

QList<SimpleTextSpanItem> storeProductCampaignParts(const StoreProduct& product)
{
    const StoreProductDetails& d = product.storeProductDetails;
    // A price of zero or less counts as no price: the name then stands alone, without the colon
    // that would lead to a figure.
    const bool withPrice = d.campaignPrice > 0;
    QList<SimpleTextSpanItem> parts{
        SimpleRichTextX::normal(withPrice ? d.campaignName + QStringLiteral(":") : d.campaignName)};
    if (withPrice)
        parts.append(SimpleRichTextX::semiBold(Price::fromInt(d.campaignPrice).displayable()));
    return parts;
}

QString storeProductChipText(const QList<SimpleTextSpanItem>& parts)
{
    QStringList texts;
    for (const auto& p : parts)
        texts.append(p.text);
    return texts.join(QLatin1Char(' '));
}

} // namespace

// Both chips draw their one line of parts themselves, cut with an ellipsis when narrower.
struct StoreProductCampaignInfoChip::Line {
    ProductTextLine line;
};

namespace {
constexpr int kCampaignChipPadX = 4;
constexpr int kCampaignChipPadY = 2;
constexpr int kSubsidyChipPadX = 8;
constexpr int kSubsidyChipPadY = 4;
const QColor kCampaignInk = stateChipColors(StateTone::blue).text;

// A chip's size around its line, with the padding on each side.
QSize chipLineSize(const ProductTextLine& line, int padX, int padY)
{
    // A line of 50 by 16 with paddings of 8 and 4 gives a chip of 66 by 24.
    return {line.width + 2 * padX, line.height + 2 * padY};
}

// The narrowest a chip gets: room for the ellipsis, never wider than its whole line.
QSize chipLineMinimum(const ProductTextLine& line, QSize whole, int padX)
{
    // Twice the ellipsis width in the first part's font. An ellipsis of 10 with a padding of 4
    // gives 28, but a chip whose whole width is 24 keeps 24. The check for an empty line protects
    // front().
    const int ellipsis =
        line.pieces.empty() ? 0 : QFontMetrics(line.pieces.front().run.font).horizontalAdvance(QChar(0x2026)) * 2;
    return {std::min(whole.width(), ellipsis + 2 * padX), whole.height()};
}
} // namespace

StoreProductCampaignInfoChip::StoreProductCampaignInfoChip(const StoreProduct& product, QWidget* parent)
    : QWidget(parent), m_line(std::make_unique<Line>())
{
    const QList<SimpleTextSpanItem> parts = storeProductCampaignParts(product);
    m_text = storeProductChipText(parts);
    RichTextBuilder b;
    b.parts = parts;
    b.spacing = true;
    m_line->line =
        ProductTextLine::of(b.buildSpan(ThemeManager::instance().theme().textTheme.bodyMedium.withColor(kCampaignInk)));
    setAccessibleName(m_text);
    // The height stays at the hint, while a layout may narrow the chip down to minimumSizeHint(),
    // where the text is cut.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

// Defaulted here, where Line is a complete type; in the header unique_ptr could not delete it.
StoreProductCampaignInfoChip::~StoreProductCampaignInfoChip() = default;

QSize StoreProductCampaignInfoChip::sizeHint() const
{
    return chipLineSize(m_line->line, kCampaignChipPadX, kCampaignChipPadY);
}

QSize StoreProductCampaignInfoChip::minimumSizeHint() const
{
    return chipLineMinimum(m_line->line, sizeHint(), kCampaignChipPadX);
}

void StoreProductCampaignInfoChip::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QColor fill = stateChipColors(StateTone::blue).fill;
    p.setPen(QPen(fill, 1));
    p.setBrush(fill);
    // The half-pixel inset keeps the outline, one pixel wide and centred on its path, within the
    // widget.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    // The room is the current width without both paddings, so a chip squeezed to 60 leaves 52 for
    // the line. The ink applies to parts that carry no colour of their own.
    m_line->line.draw(p, QPointF(kCampaignChipPadX, kCampaignChipPadY), kCampaignInk, width() - 2 * kCampaignChipPadX);
}

struct StoreProductSubsidyChip::Line {
    ProductTextLine line;
};

StoreProductSubsidyChip::StoreProductSubsidyChip(const StoreProduct& product, QWidget* parent)
    : QWidget(parent), m_line(std::make_unique<Line>())
{
    const auto& l = AppLocalizations::current();
    // The number of entries in soaAmounts, not a sum of them. An empty list gives a chip that
    // reads 0, so hiding it is up to the caller.
    const QString count = QString::number(product.storeProductDetails.soaAmounts.size());
    m_text = l.activeSubsidies() + QStringLiteral(": ") + count;
    RichTextBuilder b;
    // The same label and count as in m_text, split in two so that the count alone is bold. Change
    // both together, or the accessible name will differ from what is drawn.
    b.parts = {SimpleRichTextX::normal(l.activeSubsidies() + QStringLiteral(":")), SimpleRichTextX::bold(count)};
    b.spacing = true;
    const ThemeManager& theme = ThemeManager::instance();
    m_line->line =
        ProductTextLine::of(b.buildSpan(theme.theme().textTheme.bodyMedium.withColor(theme.palette().primary)));
    setAccessibleName(m_text);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

StoreProductSubsidyChip::~StoreProductSubsidyChip() = default;

QSize StoreProductSubsidyChip::sizeHint() const
{
    return chipLineSize(m_line->line, kSubsidyChipPadX, kSubsidyChipPadY);
}

QSize StoreProductSubsidyChip::minimumSizeHint() const
{
    return chipLineMinimum(m_line->line, sizeHint(), kSubsidyChipPadX);
}

void StoreProductSubsidyChip::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // Painted before the text, which it would otherwise cover; it also turns on the antialiasing
    // that the text is drawn with.
    paintRaisedChipSurface(p, rect());
    const ColorTheme& palette = ThemeManager::instance().palette();
    m_line->line.draw(p, QPointF(kSubsidyChipPadX, kSubsidyChipPadY), palette.primary, width() - 2 * kSubsidyChipPadX);
}

} // namespace tallyra
