#pragma once

#include <QList>
#include <QString>
#include <functional>
#include <optional>

#include "core/enums/product_enums.h"
#include "data/models/stock/warehouse_stock_details.h"
#include "widgets/dropdown_button.h"

namespace tallyra {

struct WarehouseWithStockDetailsDropdownOptions {
    bool autofocus = false;
    bool isRequired = true;
    DropdownVariant variant = DropdownVariant::outlined;
    QList<WarehouseStockDetails> warehouses;
    std::optional<QString> selectedWarehouseUid{};
    // Only whether one is given matters: with it each row shows its stock.
    std::optional<QString> productUid{};
    std::optional<ProductTypeENUM> productType{};
    std::function<void(const std::optional<WarehouseStockDetails>&)> onChanged{};
    // None: "Select warehouse".
    std::optional<QString> label{};
};

// The plain dropdown over given warehouse stock rows: each row by its warehouse label (another
// store's warehouse with the store's name in front), with its stock when a product is given.
class WarehouseWithStockDetailsDropdown : public GlobalDropDownButtonWidget<WarehouseStockDetails> {
public:
    explicit WarehouseWithStockDetailsDropdown(WarehouseWithStockDetailsDropdownOptions options,
                                               QWidget* parent = nullptr);

    // "3 in stock" of a quantity in hundredths.
    static QString stockText(qint64 quantity);

private:
    static GlobalDropDownButtonOptions<WarehouseStockDetails> optionsFor(WarehouseWithStockDetailsDropdownOptions o);
};

} // namespace tallyra
