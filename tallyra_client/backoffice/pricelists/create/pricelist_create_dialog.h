#pragma once

#include <optional>

#include <qcoro/qcorotask.h>

#include "data/models/price/pricelist.h"

class QWidget;

namespace tallyra {

class PriceRepository;

// Creates a pricelist from a name and an optional external ID; completes with the created
// pricelist, or none when closed without creating.
class PricelistCreateDialog {
public:
    static QCoro::Task<std::optional<Pricelist>> open(QWidget* context, const PriceRepository& prices);
};

} // namespace tallyra
