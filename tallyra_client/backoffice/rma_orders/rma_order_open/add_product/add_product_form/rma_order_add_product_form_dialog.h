#pragma once

#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "backoffice/rma_orders/rma_order_open/add_product/add_product_form/cubit/rma_order_add_product_form_cubit.h"
#include "data/repository/product_repository.h"
#include "data/repository/stock_repository.h"
#include "data/repository/warehouse_repository.h"

class QWidget;

namespace tallyra {

class RMAOrderOpenCubit;

// What the line form and the product search read besides the order's own repositories.
struct RMAOrderAddProductRepositories {
    ProductRepository products;
    WarehouseRepository warehouses;
    StockRepository stock;
};

// The form of one line of a return: warehouse, note, quantity and cost price with the line's
// total; adds a new line or updates the given one through the order's controller. Completes with
// true when the line was saved, none otherwise.
class RMAOrderAddProductFormDialog {
public:
    static QCoro::Task<std::optional<bool>> open(QWidget* context, std::shared_ptr<RMAOrderOpenCubit> order,
                                                 RMAOrderAddProductRepositories repositories,
                                                 std::optional<RMAOrderItem> item, StoreProduct product);
    // Over a form controller made by the caller (tests).
    static QCoro::Task<std::optional<bool>> open(QWidget* context, std::shared_ptr<RMAOrderOpenCubit> order,
                                                 RMAOrderAddProductRepositories repositories,
                                                 std::shared_ptr<RMAOrderAddProductFormCubit> form);
};

// The form's written value of hundredths: 100 as "1", 150 as "1,50".
QString rmaOrderAddProductFormValueText(qint64 hundredths);

} // namespace tallyra
