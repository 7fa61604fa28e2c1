#pragma once

#include <QList>
#include <QString>
#include <utility>

#include "tallyra_api/wire/json.h"

namespace tallyra::standin {

struct Call;

// What other areas read of the products in depth.
namespace product_figures {
// The product as the store sees it (its prices and stock in the store's warehouses), as
// getProductForStore answers it; a product the catalogue does not hold is refused with 404.
api::Json storeProduct(Call& call, const QString& storeUid, const QString& productUid);
// The components of a package, the first of each slot with its quantity (hundredths per package),
// in slot order; empty for a product without slots.
QList<std::pair<QString, qint64>> packageComponents(const QString& productUid);
} // namespace product_figures

} // namespace tallyra::standin
