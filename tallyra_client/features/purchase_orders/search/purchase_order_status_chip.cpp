/*
 * Maps a purchase order status to a fill and a text colour and builds its chip in two forms, a
 * separate widget and a part that a list row paints itself. Both forms use the same colours and
 * label, so a status looks alike in either.
 */
#include "features/purchase_orders/search/purchase_order_status_chip.h"

#include "core/theme/app_theme.h"
#include "core/theme/color_from_string.h"
#include "core/theme/color_theme.h"
#include "widgets/list/list_painted_cell.h"
#include "widgets/small_views.h"

namespace tallyra {

// The first colour is the fill, which the chips also use for the border; the second is the text.
std::pair<QColor, QColor> purchaseOrderStatusColors(PurchaseOrderStatusENUM status, const ColorTheme& theme)
{
    switch (status) {
    case PurchaseOrderStatusENUM::new_:
        return {theme.infoBackground, theme.infoForeground};
    case PurchaseOrderStatusENUM::received:
        return {theme.successBackground(), orderPositiveText()};
    case PurchaseOrderStatusENUM::closed:
        return {theme.orangeBackground, theme.orangeForeground};
    case PurchaseOrderStatusENUM::cancelledBySupplier:
        return {destructiveBackground(), destructiveRed()};
    // Listed without a default, so a compiler that checks switches can point out a status added
    // later.
    case PurchaseOrderStatusENUM::partiallyReceived:
    case PurchaseOrderStatusENUM::sentToSupplier:
    case PurchaseOrderStatusENUM::inTransit:
    case PurchaseOrderStatusENUM::unknown:
        break;
    }
    // Derived from the member name, not the displayed label, so a changed label leaves the colour
    // alone.
    return {calculateColorFromString(memberName(status)), QColor(Qt::white)};
}

GlobalChipWidget* purchaseOrderStatusChip(PurchaseOrderStatusENUM status, bool dense)
{
    const auto [fill, text] = purchaseOrderStatusColors(status, ThemeManager::instance().theme().palette);
    GlobalChipOptions chip;
    chip.dense = dense;
    chip.backgroundColor = fill;
    chip.borderColor = fill;
    chip.textColor = text;
    auto* widget = new GlobalChipWidget(chip, label(status));
    widget->setObjectName(QStringLiteral("purchaseOrderStatusChip"));
    return widget;
}

ListCellPart purchaseOrderStatusChipPart(PurchaseOrderStatusENUM status, bool dense)
{
    const ThemeManager& theme = ThemeManager::instance();
    const auto [fill, text] = purchaseOrderStatusColors(status, theme.theme().palette);
    return ListCellPart::chipPart(QStringLiteral("purchaseOrderStatusChip"), label(status),
                                  theme.theme().textTheme.bodyMedium.withWeight(400).withColor(text), fill, fill,
                                  dense);
}

} // namespace tallyra
