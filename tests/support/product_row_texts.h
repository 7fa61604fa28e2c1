#pragma once

#include <QList>

#include "features/products/widgets/list_item_body_product.h"
#include "support/drawn_text.h"

namespace tallyra::test {

// The texts a product row draws itself, for clippedTexts: name and SKU, GTINs, price and the
// in-order chip each need their natural size; the warehouse strip scrolls sideways, but needs
// room for its first chip at least.
inline QList<DrawnTextCheck> productRowTextChecks()
{
    DrawnTextCheck strip = [](QWidget* w) -> std::optional<QString> {
        auto* s = qobject_cast<ProductStockStrip*>(w);
        if (!s || s->chipCount() == 0 || s->width() >= s->chipRect(0).width())
            return std::nullopt;
        return QStringLiteral("stock \"%1\": %2 of the %3 pixels of its first chip in width")
            .arg(s->chipText(0))
            .arg(s->width())
            .arg(s->chipRect(0).width());
    };
    return {
        drawnAtSizeHint<ProductRowHeading>(
            [](const ProductRowHeading& h) { return h.name() + QLatin1Char(' ') + h.sku(); }),
        drawnAtSizeHint<ProductRowGtins>([](const ProductRowGtins& g) { return g.text(); }),
        drawnAtSizeHint<ProductRowPrice>([](const ProductRowPrice& p) { return p.price(); }),
        drawnAtSizeHint<ProductRowInOrderChip>([](const ProductRowInOrderChip& c) { return c.text(); }),
        strip,
    };
}

} // namespace tallyra::test
