/*
 * Builds the contents of catalogue tiles as vertical columns: a picture or folder on top, the name
 * below it and, for items that are sold, the price at the bottom. Small helpers make the column,
 * name, price and image, so the bodies differ mainly in sizes, gaps and which parts they add.
 * Everything is read from the record during construction and no reference to it is kept, so a
 * changed record needs a new body.
 */
#include "features/products/widgets/wrap_item_bodies.h"

#include <QLabel>
#include <QVBoxLayout>

#include "core/money/price.h"
#include "core/theme/app_theme.h"
#include "data/models/category/category.h"
#include "data/models/order/order_item_addon.h"
#include "data/models/product/store_product.h"
#include "data/models/product_group/product_group.h"
#include "features/products/widgets/store_product_chips.h"
#include "widgets/info_views.h"
#include "widgets/styled_text.h"
#include "widgets/symbol_icon_view.h"
#include "widgets/wrap/wrap_item.h"

namespace tallyra {

namespace {

constexpr char32_t kWrapFolderGlyph = 0xE2C7;

// Passing the body to the layout installs it there, and widgets added later become the body's
// children. That is why the helpers below create their widgets without a parent. With margins and
// spacing at zero, the gaps come from the explicit addSpacing calls.
QVBoxLayout* wrapBodyColumn(QWidget* body)
{
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    return column;
}

WrapTileTextView* wrapBodyName(const QString& name, int maxLines)
{
    auto* view = new WrapTileTextView(name, maxLines);
    view->setObjectName(QStringLiteral("wrapBodyName"));
    // The style is given as a function of text theme and palette instead of a finished style, as
    // for the price below.
    followTextStyle(view, [](const TextTheme& t, const ColorTheme& c) { return t.bodyMedium.withColor(c.textHigh); });
    return view;
}

QLabel* wrapBodyPrice(qint64 minorUnits)
{
    auto* label = styledLabel(Price::fromInt(minorUnits).displayable(), [](const TextTheme& t, const ColorTheme& c) {
        return t.bodyMedium.withWeight(500).withColor(c.textHigh);
    });
    label->setObjectName(QStringLiteral("wrapBodyPrice"));
    // The label is added to its column without an alignment and so spans the full width; the text
    // has to be centred inside it.
    label->setAlignment(Qt::AlignHCenter);
    return label;
}

GlobalImageWidget* wrapBodyImage(const QString& url, int size)
{
    auto* image = new GlobalImageWidget(url, size);
    image->setObjectName(QStringLiteral("wrapBodyImage"));
    return image;
}

} // namespace

GlobalWrapItemBodyOrderItemAddon::GlobalWrapItemBodyOrderItemAddon(const OrderItemAddon& addon, QWidget* parent)
    : QWidget(parent)
{
    auto* column = wrapBodyColumn(this);
    column->addWidget(wrapBodyImage(addon.coverImage.thumbnailUrl, 40), 0, Qt::AlignHCenter);
    column->addSpacing(4);
    column->addWidget(wrapBodyName(addon.name, 2));
    // Takes up the spare height between name and price, so the price stays at the bottom edge
    // whether the name fills one line or two.
    column->addStretch(1);
    column->addWidget(wrapBodyPrice(addon.price));
}

GlobalWrapItemBodyQuickSaleCategory::GlobalWrapItemBodyQuickSaleCategory(const ChildCategory& category, QWidget* parent)
    : QWidget(parent)
{
    auto* column = wrapBodyColumn(this);
    // With the 56 of the folder and the gap of 8, the name starts 100 pixels down.
    column->addSpacing(36);
    auto* folder = new SymbolIconView(kWrapFolderGlyph, 56, ThemeManager::instance().palette().accent);
    folder->setObjectName(QStringLiteral("wrapBodyFolder"));
    column->addWidget(folder, 0, Qt::AlignHCenter);
    column->addSpacing(8);
    column->addWidget(wrapBodyName(category.name, 2));
    // No price follows here; the stretch collects the spare height at the bottom, which the layout
    // would otherwise spread among the parts.
    column->addStretch(1);
}

// The same measures as the quick-sale category, so both kinds of tile line up side by side; change
// them together.
GlobalWrapItemBodyProductGroup::GlobalWrapItemBodyProductGroup(const ProductGroup& group, QWidget* parent)
    : QWidget(parent)
{
    auto* column = wrapBodyColumn(this);
    column->addSpacing(36);
    auto* folder = new SymbolIconView(kWrapFolderGlyph, 56, ThemeManager::instance().palette().accent);
    folder->setObjectName(QStringLiteral("wrapBodyFolder"));
    column->addWidget(folder, 0, Qt::AlignHCenter);
    column->addSpacing(8);
    column->addWidget(wrapBodyName(group.name, 2));
    column->addStretch(1);
}

bool GlobalWrapItemBodyQuickSaleProduct::showsCampaign(const StoreProduct& product)
{
    // The name alone decides. A campaign without a price still counts, and the chip then shows
    // just the name.
    return product.hasStoreDetails && !product.storeProductDetails.campaignName.isEmpty();
}

GlobalWrapItemBodyQuickSaleProduct::GlobalWrapItemBodyQuickSaleProduct(const StoreProduct& product, QWidget* parent)
    : QWidget(parent)
{
    const bool campaign = showsCampaign(product);
    auto* column = wrapBodyColumn(this);
    column->addSpacing(12);
    column->addWidget(wrapBodyImage(product.coverImage.thumbnailUrl, 56), 0, Qt::AlignHCenter);
    column->addSpacing(8);
    // The campaign chip needs height of its own, so the name gives up two of its four lines when
    // the chip is there.
    column->addWidget(wrapBodyName(product.name, campaign ? 2 : 4));
    column->addStretch(1);
    if (campaign) {
        auto* chip = new StoreProductCampaignInfoChip(product);
        chip->setObjectName(QStringLiteral("wrapBodyCampaign"));
        // The alignment keeps the chip at its own width in the middle; without it the chip's
        // background would stretch across the tile.
        column->addWidget(chip, 0, Qt::AlignHCenter);
        column->addSpacing(4);
    }
    // The flag decides, not the amount. With a store price of 1500 and a recommended price of
    // 1800, the tile shows 1500 when store details were read and 1800 otherwise; a store price of
    // 0 is shown as it is.
    column->addWidget(
        wrapBodyPrice(product.hasStoreDetails ? product.storeProductDetails.price : product.recommendedRetailPrice));
}

GlobalWrapItemBodyStoreProduct::GlobalWrapItemBodyStoreProduct(const StoreProduct& product, QWidget* parent)
    : QWidget(parent)
{
    auto* column = wrapBodyColumn(this);
    column->addWidget(wrapBodyImage(product.coverImage.thumbnailUrl, 40), 0, Qt::AlignHCenter);
    column->addSpacing(4);
    column->addWidget(wrapBodyName(product.name, 2));
    column->addStretch(1);
    // Takes the store price without asking hasStoreDetails, so this body expects a product read
    // with store details.
    column->addWidget(wrapBodyPrice(product.storeProductDetails.price));
}

} // namespace tallyra
