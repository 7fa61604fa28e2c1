#pragma once

#include <QList>
#include <QMap>
#include <QString>

namespace tallyra {

// One selected line of a package price.
struct PackagePriceItem {
    // Minor units per unit.
    qint64 itemPrice = 0;
    QString orderItemUid;
    // Hundredths: one piece is 100.
    qint64 quantityOrdered = 0;
};

// Spreads one price for several lines over per-unit discounts such that the lines' new values add
// up to the price as exactly as whole minor units allow.
class PackagePriceDiscountUtil {
public:
    // The discount per unit of every line (0 to its unit price), or an empty map when nothing can
    // be spread (no line with a price and a quantity).
    static QMap<QString, qint64> calculateUnitDiscounts(const QList<PackagePriceItem>& items, qint64 packagePrice);
    // Unit value x quantity / 100 in floating point, rounded half away from zero.
    static qint64 lineAmount(qint64 unitValue, qint64 quantity);
};

} // namespace tallyra
