#pragma once

#include <QWidget>
#include <functional>

#include <qcoro/qcorotask.h>

namespace tallyra {

class ProductRepository;
struct StoreProduct;

// Adds products by barcode: each code scanned (or typed, ended with Enter) that finds exactly one
// product of the device's store hands it to onScanned; the dialog stays open for the next scan
// and completes when closed.
class ScanProductDialog {
public:
    using OnScanned = std::function<void(QWidget* context, const StoreProduct& product)>;
    static QCoro::Task<void> open(QWidget* context, const ProductRepository& repository, OnScanned onScanned);
};

} // namespace tallyra
