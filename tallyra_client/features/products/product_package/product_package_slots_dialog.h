#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/state/async_data.h"
#include "core/state/cubit.h"
#include "data/models/product/store_product.h"
#include "data/models/product_package/product_package_slot.h"

namespace tallyra {

class GlobalButton;
class ProductPackageRepository;

struct ProductPackageSlotsState {
    AsyncData<QList<ProductPackageSlot>> slots;
    bool operator==(const ProductPackageSlotsState&) const = default;
};

// Loads the slots of one package product, sorted by position.
class ProductPackageSlotsCubit final : public Cubit<ProductPackageSlotsState> {
public:
    ProductPackageSlotsCubit(StoreProduct product, const ProductPackageRepository& repository);
    QCoro::Task<void> onInit();

private:
    StoreProduct m_product;
    const ProductPackageRepository& m_repository;
};

// A package's slots with their components; each component opens its product information. With
// onAdd, an Add button under the list that holds the focus.
class ProductPackageSlotsView : public QWidget {
    Q_OBJECT
public:
    ProductPackageSlotsView(bool autofocus, QList<ProductPackageSlot> slots, std::function<void()> onAdd,
                            QWidget* parent = nullptr);
    GlobalButton* addButton() const { return m_add; }

private:
    GlobalButton* m_add = nullptr;
};

// The quantity chip's text: hundredths as a plain number and "x" (150 → "1.5x").
QString productPackageQuantityText(qint64 hundredths);

class ProductPackageSlotsDialog {
public:
    // True when the user pressed Add, none when the dialog was dismissed.
    static QCoro::Task<std::optional<bool>> open(QWidget* context, StoreProduct product,
                                                 const ProductPackageRepository& repository);
};

} // namespace tallyra
