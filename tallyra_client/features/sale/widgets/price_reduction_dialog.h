#pragma once

#include <QString>
#include <memory>

#include <qcoro/qcorotask.h>

class QWidget;

namespace tallyra {

class ProductRepository;
class SaleCubit;
struct OrderItem;

// Asks the reason, and the reference when the reason wants one, for setting a line's price below
// its original price; the sale decides how the reduction is recorded. Closes when the sale has
// taken the price; a refused update keeps it open with what was chosen.
class PriceReductionDialog {
public:
    static QCoro::Task<void> open(QWidget* context, std::shared_ptr<SaleCubit> sale, qint64 price, OrderItem item);
};

// The images of a line's product, read once when the dialog opens.
class ProductImageGalleryDialog {
public:
    static QCoro::Task<void> open(QWidget* context, const ProductRepository& products, QString productName,
                                  QString productUid);
};

} // namespace tallyra
