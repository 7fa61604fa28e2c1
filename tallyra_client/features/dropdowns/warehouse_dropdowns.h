#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "core/enums/product_enums.h"
#include "data/models/stock/warehouse_stock_details.h"
#include "data/models/warehouse/warehouse.h"
#include "data/models/warehouse/warehouse_access.h"
#include "features/dropdowns/warehouse_info.h"
#include "widgets/dropdown_button.h"

namespace tallyra {

class StockRepository;
class WarehouseRepository;

struct FutureWarehouseAccessDropdownOptions {
    const WarehouseRepository* warehouseRepository = nullptr;
    // Needed only with a product.
    const StockRepository* stockRepository = nullptr;
    QString storeUid;
    // None: every role.
    std::optional<WarehouseAccessRoleENUM> role{};
    std::optional<QString> selectedWarehouseUid{};
    // With it each warehouse shows this product's stock.
    std::optional<QString> productUid{};
    std::optional<QString> excludedWarehouseUid{};
    bool onlyLocalWarehouses = false;
    bool autofocus = false;
    std::function<void(const std::optional<WarehouseAccess>&)> onChanged{};
};

// The warehouses of a store that the signed-in user may use for a kind of work, each once, with
// the stock of a product in each when one is given. Always required.
class FutureWarehouseAccessDropdownWidget : public GlobalFutureDropDownButtonWidget<WarehouseAccess> {
public:
    explicit FutureWarehouseAccessDropdownWidget(FutureWarehouseAccessDropdownOptions options,
                                                 QWidget* parent = nullptr);

    // Warehouse uid to quantity in hundredths; empty until the stock has arrived.
    const QHash<QString, qint64>& quantities() const { return *m_quantities; }

private:
    FutureWarehouseAccessDropdownWidget(FutureWarehouseAccessDropdownOptions options,
                                        std::shared_ptr<QHash<QString, qint64>> quantities, QWidget* parent);
    std::shared_ptr<QHash<QString, qint64>> m_quantities;
};

struct FutureWarehouseDropdownOptions {
    const WarehouseRepository* repository = nullptr;
    QString storeUid;
    std::optional<QString> selectedWarehouseUid;
    std::optional<QString> label;
    bool isRequired = false;
    bool hideRequiredMark = false;
    // No fill of its own: the field shows what lies under it (a table row and its highlight).
    bool transparentField = false;
    std::function<void(const std::optional<Warehouse>&)> onChanged;
};

// A store's warehouses.
class FutureWarehouseDropdownWidget : public GlobalFutureDropDownButtonWidget<Warehouse> {
public:
    explicit FutureWarehouseDropdownWidget(FutureWarehouseDropdownOptions options, QWidget* parent = nullptr);
    // A new choice over the list already loaded.
    void setSelectedWarehouseUid(std::optional<QString> uid);
};

struct WarehouseDropdownOptions {
    QList<Warehouse> warehouses;
    std::optional<QString> selectedWarehouseUid;
    std::function<QWidget*(const Warehouse&)> itemSuffixBuilder;
    std::function<void(const std::optional<Warehouse>&)> onChanged;
};

class WarehouseDropdownWidget : public GlobalDropDownButtonWidget<Warehouse> {
public:
    explicit WarehouseDropdownWidget(WarehouseDropdownOptions options, QWidget* parent = nullptr);
};

struct WarehouseAccessDropdownOptions {
    QList<WarehouseAccess> warehouses;
    std::optional<QString> selectedWarehouseUid;
    std::optional<int> width;
    FocusNode* focusNode = nullptr;
    std::function<void(const std::optional<WarehouseAccess>&)> onChanged;
};

class WarehouseAccessDropdownWidget : public GlobalDropDownButtonWidget<WarehouseAccess> {
public:
    explicit WarehouseAccessDropdownWidget(WarehouseAccessDropdownOptions options, QWidget* parent = nullptr);
};

struct WarehouseInfoDropdownOptions {
    QList<WarehouseStockDetails> warehouses;
    std::optional<QString> selectedWarehouseUid;
    std::optional<QString> label;
    std::function<void(const std::optional<WarehouseInfo>&)> onChanged;
};

// The stock-details dropdown reporting the chosen warehouse's name and uid.
class WarehouseInfoDropdownWidget : public QWidget {
    Q_OBJECT
public:
    explicit WarehouseInfoDropdownWidget(WarehouseInfoDropdownOptions options, QWidget* parent = nullptr);
    GlobalDropDownButtonWidget<WarehouseStockDetails>* dropdown() const { return m_dropdown; }

private:
    GlobalDropDownButtonWidget<WarehouseStockDetails>* m_dropdown = nullptr;
};

} // namespace tallyra
