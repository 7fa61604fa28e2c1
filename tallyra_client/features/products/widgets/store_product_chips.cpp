#include "features/products/widgets/store_product_chips.h"

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "core/money/price.h"
#include "core/theme/app_theme.h"
#include "data/models/product/store_product.h"
#include "l10n/app_localizations.h"
#include "widgets/rich_text.h"
#include "widgets/small_views.h"

namespace tallyra {

namespace {

QList<SimpleTextSpanItem> storeProductCampaignParts(const StoreProduct& product)
{
    const StoreProductDetails& d = product.storeProductDetails;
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

StoreProductCampaignInfoChip::StoreProductCampaignInfoChip(const StoreProduct& product, QWidget* parent)
    : QWidget(parent)
{
    const QColor text = QColor::fromRgb(0x001B9F);
    const QList<SimpleTextSpanItem> parts = storeProductCampaignParts(product);
    m_text = storeProductChipText(parts);
    RichTextBuilder b;
    b.style = ThemeManager::instance().theme().textTheme.bodyMedium.withColor(text);
    b.parts = parts;
    b.spacing = true;
    b.maxLines = 1;
    b.textCutOff = TextCutOff::ellipsis;
    auto* view = b.build();
    auto* chip =
        new GlobalChipWidget({.dense = true, .backgroundColor = QColor::fromRgb(0xE5E9FC), .textColor = text}, view);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(chip);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

StoreProductSubsidyChip::StoreProductSubsidyChip(const StoreProduct& product, QWidget* parent) : QWidget(parent)
{
    const auto& l = AppLocalizations::current();
    const ColorTheme& palette = ThemeManager::instance().palette();
    const QString count = QString::number(product.storeProductDetails.soaAmounts.size());
    m_text = l.activeSubsidies() + QStringLiteral(": ") + count;
    RichTextBuilder b;
    b.style = ThemeManager::instance().theme().textTheme.bodyMedium.withColor(palette.primary);
    b.parts = {SimpleRichTextX::normal(l.activeSubsidies() + QStringLiteral(":")), SimpleRichTextX::bold(count)};
    b.spacing = true;
    b.maxLines = 1;
    b.textCutOff = TextCutOff::ellipsis;
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 4, 8, 4);
    layout->addWidget(b.build());
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void StoreProductSubsidyChip::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -1.5);
    // Elevation 1: a soft line under the surface.
    QPainterPath shadow;
    shadow.addRoundedRect(box.translated(0, 1), 6, 6);
    p.fillPath(shadow, QColor(0, 0, 0, 40));
    QPainterPath surface;
    surface.addRoundedRect(box, 6, 6);
    p.fillPath(surface, ThemeManager::instance().palette().primaryBright());
}

} // namespace tallyra
