#pragma once

#include <optional>

#include <qcoro/qcorotask.h>

#include "data/models/product/product.h"
#include "data/models/tallyra_user.h"
#include "data/repository/stock_repository.h"
#include "data/repository/store_repository.h"
#include "data/repository/warehouse_repository.h"
#include "features/list_search_page/list_search_page_layout.h"

class QWidget;

namespace tallyra {

struct ProductStockAdjustmentDialogArgs {
    Product product;
    StockRepository stock{nullptr};
    WarehouseRepository warehouses{nullptr};
    StoreRepository stores{nullptr};
    TallyraUser user;
};

// Removes stock, sets a new stock level or cost price, or moves stock to another warehouse, for
// one product. Completes with the refresh flag after an adjustment, none when closed (after the
// close question).
class ProductStockAdjustmentlDialog {
public:
    static QCoro::Task<std::optional<ListSearchPageLayoutModalResult>> open(QWidget* context,
                                                                            ProductStockAdjustmentDialogArgs args);
};

} // namespace tallyra
