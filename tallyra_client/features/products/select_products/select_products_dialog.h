#pragma once

#include <QList>
#include <QWidget>
#include <optional>

#include <qcoro/qcorotask.h>

#include "data/models/purchasing/product_quantity_details.h"

namespace tallyra {

// Lets the user tick lines and change their quantities; completes with the ticked lines in the
// order given, or none when closed without confirming.
class SelectProductsDialog {
public:
    static QCoro::Task<std::optional<QList<ProductQuantityDetails>>> open(QWidget* context,
                                                                          QList<ProductQuantityDetails> products);
};

} // namespace tallyra
