#pragma once

#include <QString>
#include <optional>

#include <qcoro/qcorotask.h>

#include "data/models/tallyra_user.h"
#include "features/products/product_info_dialog/product_info_cubit/product_info_cubit.h"
#include "features/products/product_info_dialog/tabs/product_info_tabs.h"

class QWidget;

namespace tallyra {

struct ProductInfoDialogArgs {
    ProductInfoRepositories repositories;
    // The signed-in user; none takes UserManager's.
    std::optional<TallyraUser> user;
    bool inSaleContext = false;
    std::optional<OrderItem> parentOrderItem{};
    // The sale's adding of add-on products; without it the add-on tables have no Add column.
    ProductInfoAddonHandler onAddProductAddonFromInfo{};
};

// One product in depth: a vertical tab bar of the tabs that apply to it, each with its count, and
// the page of the current tab. Completes when closed.
class ProductInfoDialog {
public:
    static QCoro::Task<void> open(QWidget* context, QString productUid, ProductInfoDialogArgs args);
};

} // namespace tallyra
