#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "core/enums/product_enums.h"
#include "data/models/stock/warehouse_stock_details.h"

namespace tallyra {

class GlobalDropDownButtonBase;
class SelectWarehouseWithAccessCubit;
class WarehouseRepository;

struct SelectWarehouseWithAccessDropdownOptions {
    // The store whose access list is read; its warehouses come first.
    QString storeUid;
    WarehouseAccessRoleENUM accessRole = WarehouseAccessRoleENUM::deliver;
    // Told every choice; none when the choice is cleared.
    std::function<void(const std::optional<WarehouseStockDetails>&)> onChanged{};
    std::optional<QString> selectedWarehouseUid{};
};

// A required warehouse field over the warehouses the signed-in user may use for a role, the
// store's own first. It reads the list itself; until the list is there (or when it could not be
// read) it is an empty field.
class SelectWarehouseWithAccessDropdown : public QWidget {
    Q_OBJECT
public:
    SelectWarehouseWithAccessDropdown(const WarehouseRepository& warehouses,
                                      SelectWarehouseWithAccessDropdownOptions options, QWidget* parent = nullptr);
    ~SelectWarehouseWithAccessDropdown() override;

    // The field shown now: the empty one while loading, then the warehouse list.
    GlobalDropDownButtonBase* field() const;
    bool showsWarehouses() const { return m_showsWarehouses; }
    const SelectWarehouseWithAccessCubit& cubit() const { return *m_cubit; }

private:
    void render();
    void place(GlobalDropDownButtonBase* field);

    SelectWarehouseWithAccessDropdownOptions m_options;
    std::shared_ptr<SelectWarehouseWithAccessCubit> m_cubit;
    QPointer<GlobalDropDownButtonBase> m_field;
    bool m_showsWarehouses = false;
};

} // namespace tallyra
