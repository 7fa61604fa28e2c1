#include "features/dropdowns/warehouse_stock_details_dropdown.h"

#include <QLabel>

#include "core/money/price.h"
#include "core/theme/app_theme.h"
#include "core/theme/control_styles.h"
#include "core/ui/display_helpers.h"
#include "data/device/device_manager.h"
#include "data/models/device_info.h"
#include "features/dropdowns/warehouse_stock_details_extensions.h"
#include "l10n/app_localizations.h"
#include "l10n/l10n.h"
#include "tallyra_api/api_helper.h"

namespace tallyra {

namespace {

QString ownStoreUidForWarehouseLabels()
{
    const DeviceManager& device = DeviceManager::instance();
    return device.hasDeviceInfo() ? device.deviceInfo().storeUid() : QString();
}

} // namespace

QString WarehouseWithStockDetailsDropdown::stockText(qint64 quantity)
{
    return displayableQuantity(quantity) + u' ' + phraseInText(AppLocalizations::current().inStock());
}

GlobalDropDownButtonOptions<WarehouseStockDetails>
WarehouseWithStockDetailsDropdown::optionsFor(WarehouseWithStockDetailsDropdownOptions o)
{
    GlobalDropDownButtonOptions<WarehouseStockDetails> d;
    const QString own = ownStoreUidForWarehouseLabels();
    d.items = o.warehouses;
    d.itemLabel = [own](const WarehouseStockDetails& w) {
        return WarehouseStockDetailsX::selectWarehouseItemLabel(w, own);
    };
    if (o.selectedWarehouseUid) {
        for (const WarehouseStockDetails& w : o.warehouses)
            if (w.warehouseUid == *o.selectedWarehouseUid) {
                d.value = w;
                break;
            }
    }
    d.label = requiredFieldLabel(
                  std::optional<QString>(o.label.value_or(AppLocalizations::current().selectWarehouse())), o.isRequired)
                  .value_or(QString());
    d.searchHintText = AppLocalizations::current().warehouseSearchHintText();
    d.isRequired = o.isRequired;
    d.autofocus = o.autofocus;
    d.variant = o.variant;
    d.checkmarkAtEnd = true;
    if (o.productUid && (!o.productType || *o.productType == ProductTypeENUM::stock)) {
        d.itemSuffixBuilder = [](const WarehouseStockDetails& w) -> QWidget* {
            auto* text = new QLabel(stockText(w.quantityStock));
            text->setTextFormat(Qt::PlainText);
            ControlStyles::textColor(text, ThemeManager::instance().palette().textMedium);
            return text;
        };
    }
    d.onChanged = std::move(o.onChanged);
    return d;
}

WarehouseWithStockDetailsDropdown::WarehouseWithStockDetailsDropdown(WarehouseWithStockDetailsDropdownOptions options,
                                                                     QWidget* parent)
    : GlobalDropDownButtonWidget<WarehouseStockDetails>(optionsFor(std::move(options)), parent)
{}

} // namespace tallyra
