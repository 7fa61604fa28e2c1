#include "features/warehouse/select_warehouse_with_access_dropdown.h"

#include <QApplication>
#include <QVBoxLayout>

#include "core/extensions/focus_extensions.h"
#include "core/ui/display_helpers.h"
#include "features/dropdowns/warehouse_stock_details_dropdown.h"
#include "features/warehouse/select_warehouse_with_access_cubit.h"
#include "l10n/app_localizations.h"

namespace tallyra {

SelectWarehouseWithAccessDropdown::SelectWarehouseWithAccessDropdown(const WarehouseRepository& warehouses,
                                                                     SelectWarehouseWithAccessDropdownOptions options,
                                                                     QWidget* parent)
    : QWidget(parent), m_options(std::move(options))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    SelectWarehouseWithAccessCubit::Params params;
    params.accessRole = m_options.accessRole;
    params.storeUid = m_options.storeUid;
    m_cubit = SelectWarehouseWithAccessCubit::createWithoutProduct(warehouses, std::move(params));
    connect(m_cubit.get(), &CubitBase::changed, this, &SelectWarehouseWithAccessDropdown::render);
    render();
}

SelectWarehouseWithAccessDropdown::~SelectWarehouseWithAccessDropdown() { m_cubit->close(); }

GlobalDropDownButtonBase* SelectWarehouseWithAccessDropdown::field() const { return m_field; }

void SelectWarehouseWithAccessDropdown::render()
{
    const SelectWarehouseWithAccessState& s = m_cubit->state();
    const bool complete = s.warehouseStockListDeviceStore.isComplete();
    // Loaded once: the list is built when it arrives.
    if (m_field && complete == m_showsWarehouses)
        return;
    m_showsWarehouses = complete;
    if (!complete) {
        GlobalDropDownButtonOptions<WarehouseStockDetails> empty;
        empty.label = requiredFieldLabel(AppLocalizations::current().selectWarehouse(), true).value_or(QString());
        empty.isRequired = true;
        empty.variant = DropdownVariant::outlined;
        place(new GlobalDropDownButtonWidget<WarehouseStockDetails>(std::move(empty)));
        return;
    }
    WarehouseWithStockDetailsDropdownOptions o;
    o.autofocus = false;
    o.isRequired = true;
    o.variant = DropdownVariant::outlined;
    o.warehouses = s.warehouseStockListCombined();
    o.selectedWarehouseUid = m_options.selectedWarehouseUid;
    QPointer<SelectWarehouseWithAccessDropdown> self(this);
    o.onChanged = [self](const std::optional<WarehouseStockDetails>& row) {
        if (!self)
            return;
        self->m_options.selectedWarehouseUid = row ? std::optional<QString>(row->warehouseUid) : std::nullopt;
        if (self->m_options.onChanged)
            self->m_options.onChanged(row);
    };
    place(new WarehouseWithStockDetailsDropdown(std::move(o)));
}

void SelectWarehouseWithAccessDropdown::place(GlobalDropDownButtonBase* field)
{
    // The focus stays on the field when the list replaces the empty one.
    const bool hadFocus = m_field && m_field->isAncestorOf(QApplication::focusWidget());
    layout()->addWidget(field);
    // At once, not on the layout's later turn: the user may be tabbing through.
    field->show();
    if (m_field) {
        // Tab reaches the list where it reached the empty field.
        QWidget::setTabOrder(m_field->face(), field->face());
        m_field->hide();
        m_field->deleteLater();
    }
    m_field = field;
    if (hadFocus)
        FocusNodeX::requestFocus(field->face());
}

} // namespace tallyra
