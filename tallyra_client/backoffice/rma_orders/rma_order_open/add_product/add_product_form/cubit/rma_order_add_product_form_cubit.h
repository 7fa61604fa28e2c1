#pragma once

#include <QString>
#include <optional>

#include <qcoro/qcorotask.h>

#include "backoffice/rma_orders/rma_order_open/models/rma_order_item_form_data.h"
#include "core/state/async_data.h"
#include "core/state/cubit.h"
#include "data/models/product/store_product.h"
#include "data/repository/supplier_repository.h"

namespace tallyra {

struct RMAOrderAddProductFormState {
    // The first read (the supplier's price of a new line).
    AsyncState<> initState;
    StoreProduct product;
    RMAOrderItemFormData rmaOrderItemFormData;
    bool operator==(const RMAOrderAddProductFormState&) const = default;
};

// The line form of a return: an existing line as it is, or a new line of one unit under a uid
// made when the form opens, priced at the order's supplier's purchase price (0 when the supplier
// does not offer the product).
class RMAOrderAddProductFormCubit : public Cubit<RMAOrderAddProductFormState> {
    Q_OBJECT
public:
    RMAOrderAddProductFormCubit(StoreProduct product, std::optional<RMAOrderItem> item, SupplierRepository suppliers,
                                QString supplierUid);

    bool isNewLine() const { return !m_item.has_value(); }
    const std::optional<RMAOrderItem>& item() const { return m_item; }

    QCoro::Task<void> onInit();
    void onRequestedUnitPriceChanged(qint64 minorUnits);
    void onRequestedQuantityChanged(qint64 hundredths);
    // Kept trimmed.
    void onNoteChanged(const QString& note);
    void onWarehouseUidChanged(const QString& warehouseUid);

private:
    void change(RMAOrderItemFormData data);
    std::optional<RMAOrderItem> m_item;
    SupplierRepository m_suppliers;
    QString m_supplierUid;
};

} // namespace tallyra
