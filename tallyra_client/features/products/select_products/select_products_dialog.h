#pragma once

#include <QList>
#include <QString>
#include <QWidget>
#include <optional>

#include <qcoro/qcorotask.h>

namespace tallyra {

// One product line offered for choosing, with the quantity to take (hundredths of a piece) and
// its cost per unit (minor units), which the dialog carries along but does not show.
struct ProductQuantityDetails {
    QString productUid;
    QString productName;
    QString productSku;
    qint64 quantity = 0;
    qint64 unitCost = 0;

    ProductQuantityDetails copyWith(qint64 newQuantity) const
    {
        ProductQuantityDetails d = *this;
        d.quantity = newQuantity;
        return d;
    }
    bool operator==(const ProductQuantityDetails&) const = default;
};

// Lets the user tick lines and change their quantities; completes with the ticked lines in the
// order given, or none when closed without confirming.
class SelectProductsDialog {
public:
    static QCoro::Task<std::optional<QList<ProductQuantityDetails>>> open(QWidget* context,
                                                                          QList<ProductQuantityDetails> products);
};

} // namespace tallyra
