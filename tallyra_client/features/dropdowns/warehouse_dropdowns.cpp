#include "features/dropdowns/warehouse_dropdowns.h"

#include <QLabel>
#include <QSet>
#include <QVBoxLayout>

#include "core/theme/app_theme.h"
#include "core/theme/control_styles.h"
#include "core/ui/display_helpers.h"
#include "data/device/device_manager.h"
#include "data/models/device_info.h"
#include "data/models/order/order_item.h"
#include "data/models/stock/product_search_stock_details.h"
#include "data/models/stock/product_search_stock_request.h"
#include "data/repository/stock_repository.h"
#include "data/repository/warehouse_repository.h"
#include "data/user/user_manager.h"
#include "features/dropdowns/dropdown_loading.h"
#include "features/dropdowns/warehouse_stock_details_dropdown.h"
#include "l10n/app_localizations.h"

namespace tallyra {

QString choiceListDeviceTenantUid()
{
    const DeviceManager& device = DeviceManager::instance();
    return device.hasDeviceInfo() ? device.deviceInfo().tenantInfo.tenantUid : QString();
}

QString choiceListUserTenantUid() { return UserManager::instance().user().tenantUid; }

QString choiceListDeviceStoreUid()
{
    const DeviceManager& device = DeviceManager::instance();
    return device.hasDeviceInfo() ? device.deviceInfo().storeUid() : QString();
}

namespace {

QCoro::Task<QList<WarehouseAccess>> loadWarehouseAccessChoices(WarehouseRepository warehouses,
                                                               std::optional<StockRepository> stock,
                                                               FutureWarehouseAccessDropdownOptions o,
                                                               std::shared_ptr<QHash<QString, qint64>> quantities)
{
    const QString tenantUid = choiceListDeviceTenantUid();
    auto pages = collectAllPages<WarehouseAccessListResponse>(
        [warehouses, o, tenantUid](qint64 page) {
            return warehouses.listWarehouseAccess(o.storeUid, tenantUid, o.role, page, kChoiceListPageSize);
        },
        kChoiceListPagesBound);
    const QList<WarehouseAccess> all = co_await std::move(pages);
    // One entry per warehouse: the first of the answer.
    QList<WarehouseAccess> kept;
    QSet<QString> seen;
    for (const WarehouseAccess& a : all) {
        if (seen.contains(a.warehouseUid))
            continue;
        seen.insert(a.warehouseUid);
        if (o.excludedWarehouseUid && !o.excludedWarehouseUid->isEmpty() && a.warehouseUid == *o.excludedWarehouseUid)
            continue;
        kept.append(a);
    }
    if (o.productUid && stock) {
        ProductSearchStockRequest request;
        request.productUids = {*o.productUid};
        for (const WarehouseAccess& a : kept)
            request.warehouseUids.append(a.warehouseUid);
        auto read = stock->getStockListForProductsAndLocations(request, tenantUid);
        const ProductSearchStockListResponse answer = co_await std::move(read);
        if (!answer.items.isEmpty())
            for (const WarehouseStockDetails& row : answer.items.first().warehouseStockDetails)
                (*quantities)[row.warehouseUid] += row.quantityStock;
    }
    if (o.onlyLocalWarehouses) {
        const QString deviceStore = DeviceManager::instance().storeUid();
        QList<WarehouseAccess> local;
        for (const WarehouseAccess& a : kept)
            if (a.isLocalWarehouse(deviceStore))
                local.append(a);
        kept = local;
    }
    co_return kept;
}

template <class T>
std::function<std::optional<T>(const QList<T>&)> pickBy(std::optional<QString> wanted,
                                                        std::function<QString(const T&)> key)
{
    return [wanted, key](const QList<T>& items) -> std::optional<T> {
        if (!wanted)
            return std::nullopt;
        for (const T& item : items)
            if (key(item) == *wanted)
                return item;
        return std::nullopt;
    };
}

QLabel* mutedSuffix(const QString& text)
{
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    ControlStyles::textColor(label, ThemeManager::instance().palette().textMedium);
    return label;
}

} // namespace

WarehouseInfo WarehouseInfo::fromWarehouseStockDetails(const WarehouseStockDetails& d)
{
    return {d.warehouseName, d.warehouseUid};
}

WarehouseInfo WarehouseInfo::fromOrderItem(const OrderItem& item)
{
    return {item.warehouseName, item.warehouseUid.value_or(QString())};
}

// ---- Warehouse access ---------------------------------------------------------------------------

FutureWarehouseAccessDropdownWidget::FutureWarehouseAccessDropdownWidget(FutureWarehouseAccessDropdownOptions options,
                                                                         QWidget* parent)
    : FutureWarehouseAccessDropdownWidget(std::move(options), std::make_shared<QHash<QString, qint64>>(), parent)
{}

namespace {

GlobalFutureDropDownButtonOptions<WarehouseAccess>
warehouseAccessFieldOptions(const FutureWarehouseAccessDropdownOptions& o,
                            std::shared_ptr<QHash<QString, qint64>> quantities)
{
    const AppLocalizations& m = AppLocalizations::current();
    GlobalFutureDropDownButtonOptions<WarehouseAccess> f;
    f.itemLabel = [](const WarehouseAccess& a) { return a.warehouseName; };
    f.initialValueSelector =
        pickBy<WarehouseAccess>(o.selectedWarehouseUid, [](const WarehouseAccess& a) { return a.warehouseUid; });
    f.label = requiredFieldLabel(std::optional<QString>(m.selectWarehouse()), true).value_or(QString());
    f.searchHintText = m.warehouseSearchHintText();
    f.isRequired = true;
    f.autofocus = o.autofocus;
    f.onChanged = o.onChanged;
    if (o.productUid) {
        f.itemSuffixBuilder = [quantities](const WarehouseAccess& a) -> QWidget* {
            return mutedSuffix(WarehouseWithStockDetailsDropdown::stockText(quantities->value(a.warehouseUid, 0)));
        };
    }
    return f;
}

} // namespace

FutureWarehouseAccessDropdownWidget::FutureWarehouseAccessDropdownWidget(
    FutureWarehouseAccessDropdownOptions options, std::shared_ptr<QHash<QString, qint64>> quantities, QWidget* parent)
    : GlobalFutureDropDownButtonWidget<WarehouseAccess>(
        loadWarehouseAccessChoices(*options.warehouseRepository,
                                   options.stockRepository ? std::optional<StockRepository>(*options.stockRepository)
                                                           : std::nullopt,
                                   options, quantities),
        warehouseAccessFieldOptions(options, quantities), parent),
      m_quantities(std::move(quantities))
{}

// ---- Warehouses of a store -------------------------------------------------------------------------

namespace {

QCoro::Task<QList<Warehouse>> loadWarehouseChoices(WarehouseRepository repository, QString storeUid)
{
    const QString tenantUid = choiceListUserTenantUid();
    auto pages = collectAllPages<WarehouseListResponse>(
        [repository, storeUid, tenantUid](qint64 page) {
            return repository.listWarehouses(storeUid, tenantUid, page, kChoiceListPageSize);
        },
        kChoiceListPagesBound);
    QList<Warehouse> all = co_await std::move(pages);
    co_return all;
}

GlobalFutureDropDownButtonOptions<Warehouse> warehouseFieldOptions(const FutureWarehouseDropdownOptions& o)
{
    const AppLocalizations& m = AppLocalizations::current();
    GlobalFutureDropDownButtonOptions<Warehouse> f;
    f.itemLabel = [](const Warehouse& w) { return w.name; };
    f.initialValueSelector =
        pickBy<Warehouse>(o.selectedWarehouseUid, [](const Warehouse& w) { return w.warehouseUid; });
    f.label = requiredFieldLabel(std::optional<QString>(o.label.value_or(m.selectWarehouse())),
                                 o.isRequired && !o.hideRequiredMark)
                  .value_or(QString());
    f.searchHintText = m.warehouseSearchHintText();
    f.isRequired = o.isRequired;
    f.transparentFill = o.transparentField;
    f.onChanged = o.onChanged;
    return f;
}

} // namespace

FutureWarehouseDropdownWidget::FutureWarehouseDropdownWidget(FutureWarehouseDropdownOptions options, QWidget* parent)
    : GlobalFutureDropDownButtonWidget<Warehouse>(loadWarehouseChoices(*options.repository, options.storeUid),
                                                  warehouseFieldOptions(options), parent)
{}

void FutureWarehouseDropdownWidget::setSelectedWarehouseUid(std::optional<QString> uid)
{
    restart(pickBy<Warehouse>(std::move(uid), [](const Warehouse& w) { return w.warehouseUid; }));
}

// ---- List members ---------------------------------------------------------------------------------

namespace {

GlobalDropDownButtonOptions<Warehouse> warehouseListOptions(WarehouseDropdownOptions o)
{
    GlobalDropDownButtonOptions<Warehouse> d;
    d.items = o.warehouses;
    d.itemLabel = [](const Warehouse& w) { return w.name; };
    d.value =
        pickBy<Warehouse>(o.selectedWarehouseUid, [](const Warehouse& w) { return w.warehouseUid; })(o.warehouses);
    d.searchHintText = AppLocalizations::current().orderLineSearchHintText();
    d.isRequired = true;
    d.checkmarkAtEnd = true;
    d.itemSuffixBuilder = std::move(o.itemSuffixBuilder);
    d.overlayColor = QColor(Qt::transparent);
    d.onChanged = std::move(o.onChanged);
    return d;
}

GlobalDropDownButtonOptions<WarehouseAccess> warehouseAccessListOptions(WarehouseAccessDropdownOptions o)
{
    const AppLocalizations& m = AppLocalizations::current();
    GlobalDropDownButtonOptions<WarehouseAccess> d;
    d.items = o.warehouses;
    d.itemLabel = [](const WarehouseAccess& a) { return a.warehouseName; };
    d.value = pickBy<WarehouseAccess>(o.selectedWarehouseUid,
                                      [](const WarehouseAccess& a) { return a.warehouseUid; })(o.warehouses);
    d.label = requiredFieldLabel(std::optional<QString>(m.selectWarehouse()), true).value_or(QString());
    d.searchHintText = m.orderLineSearchHintText();
    d.isRequired = true;
    d.checkmarkAtEnd = true;
    d.width = o.width;
    d.focusNode = o.focusNode;
    d.onChanged = std::move(o.onChanged);
    return d;
}

} // namespace

WarehouseDropdownWidget::WarehouseDropdownWidget(WarehouseDropdownOptions options, QWidget* parent)
    : GlobalDropDownButtonWidget<Warehouse>(warehouseListOptions(std::move(options)), parent)
{}

WarehouseAccessDropdownWidget::WarehouseAccessDropdownWidget(WarehouseAccessDropdownOptions options, QWidget* parent)
    : GlobalDropDownButtonWidget<WarehouseAccess>(warehouseAccessListOptions(std::move(options)), parent)
{}

WarehouseInfoDropdownWidget::WarehouseInfoDropdownWidget(WarehouseInfoDropdownOptions options, QWidget* parent)
    : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    WarehouseWithStockDetailsDropdownOptions o;
    o.warehouses = std::move(options.warehouses);
    o.selectedWarehouseUid = std::move(options.selectedWarehouseUid);
    o.label = std::move(options.label);
    o.isRequired = true;
    o.autofocus = false;
    o.variant = DropdownVariant::outlined;
    o.onChanged = [onChanged = std::move(options.onChanged)](const std::optional<WarehouseStockDetails>& row) {
        if (!onChanged)
            return;
        onChanged(row ? std::optional<WarehouseInfo>(WarehouseInfo::fromWarehouseStockDetails(*row)) : std::nullopt);
    };
    m_dropdown = new WarehouseWithStockDetailsDropdown(std::move(o));
    column->addWidget(m_dropdown);
}

} // namespace tallyra
