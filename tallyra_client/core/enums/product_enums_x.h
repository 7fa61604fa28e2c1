#pragma once

// Product, stock, campaign and purchasing enumerations (generated from tables/product_enums.table)
// and their hand-written rules.

#include <QColor>

#include "core/enums/product_enums.h"

namespace tallyra {

struct ColorTheme;

// The size, a space and the content ("36 x 20 Barcode, name, sku, price"); swaggerGeneratedUnknown
// gives its name.
QString label(LabelENUM member);
// The content alone ("Barcode, name, sku, price"); swaggerGeneratedUnknown gives its name.
QString labelWithoutSize(LabelENUM member);
// The label size a layout is made for.
LabelSizeENUM labelSize(LabelENUM member);

// The colours of a campaign status badge; the background of active follows the colour theme.
QColor backgroundColor(CampaignStatusENUM member, const ColorTheme& theme);
QColor foregroundColor(CampaignStatusENUM member, const ColorTheme& theme);
// The return's status chip: fill, and text and border.
QColor backgroundColor(RMAOrderStatusResponseENUM member, const ColorTheme& theme);
QColor foregroundColor(RMAOrderStatusResponseENUM member, const ColorTheme& theme);

namespace ReceivementStatusENUMX {
// The status whose text matches the text trimmed, ignoring letter case; none for an empty text and
// for a text that matches no status.
std::optional<ReceivementStatusENUM> fromString(const QString& text);
} // namespace ReceivementStatusENUMX

} // namespace tallyra
