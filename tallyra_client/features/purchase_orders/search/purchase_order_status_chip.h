#pragma once

#include <QColor>
#include <utility>

#include "core/enums/product_enums.h"

class QWidget;

namespace tallyra {

class GlobalChipWidget;
struct ColorTheme;
struct ListCellPart;

// The fill and text colour of a purchase order status in the given theme.
std::pair<QColor, QColor> purchaseOrderStatusColors(PurchaseOrderStatusENUM status, const ColorTheme& theme);

// The coloured chip of a purchase order's status, in the current theme.
GlobalChipWidget* purchaseOrderStatusChip(PurchaseOrderStatusENUM status, bool dense = false);
// The same chip drawn by a painted list cell, named "purchaseOrderStatusChip".
ListCellPart purchaseOrderStatusChipPart(PurchaseOrderStatusENUM status, bool dense = false);

} // namespace tallyra
