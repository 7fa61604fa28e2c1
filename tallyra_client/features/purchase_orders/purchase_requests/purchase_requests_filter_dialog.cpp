#include "features/purchase_orders/purchase_requests/purchase_requests_filter_dialog.h"

#include <QVBoxLayout>

#include "core/state/cubit.h"
#include "data/device/device_manager.h"
#include "features/filter/filter_list_items.h"
#include "l10n/app_localizations.h"
#include "widgets/choice_controls.h"
#include "widgets/filter_sheet.h"
#include "widgets/global_dialog.h"

namespace tallyra {

namespace {

constexpr int kRequestsFilterSectionGap = 16;

} // namespace

PurchaseRequestsFilterDialog::PurchaseRequestsFilterDialog(PurchaseRequestsFilterTarget target,
                                                           PurchaseRequestsFilterRepositories repositories,
                                                           QWidget* parent)
    : QWidget(parent), m_target(std::move(target))
{
    setObjectName(QStringLiteral("purchaseRequestsFilterDialog"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kRequestsFilterSectionGap);
    const AppLocalizations& l = AppLocalizations::current();
    const PurchaseRequestsFilterTarget& t = m_target;
    auto filter = t.filter;
    const PurchaseRequestsFilter& f = filter();

    {
        StoreFilterListItemOptions o;
        o.repository = repositories.stores;
        o.autofocus = true;
        o.activeCount = f.storeUids.activeCount();
        o.defaultStoreUid =
            DeviceManager::instance().hasDeviceInfo() ? DeviceManager::instance().storeUid() : QString();
        o.isChecked = [filter](const Store& s) { return filter().storeUids.value.contains(s.storeUid); };
        o.onToggle = [toggle = t.onToggleStoreFilter](const Store& s) { toggle(s.storeUid); };
        o.onValuesChanged = t.onStoreFilterChanged;
        auto* item = new StoreFilterListItem(std::move(o));
        item->setObjectName(QStringLiteral("purchaseRequestsFilterStores"));
        column->addWidget(item);
        m_refreshers.append([item, filter] { item->refresh(filter().storeUids.activeCount()); });
    }
    {
        SupplierFilterListItemOptions o;
        o.repository = repositories.suppliers;
        o.activeCount = f.supplierUids.activeCount();
        o.isChecked = [filter](const Supplier& s) { return filter().supplierUids.value.contains(s.supplierUid); };
        o.onToggle = [toggle = t.onToggleSupplierFilter](const Supplier& s) { toggle(s.supplierUid); };
        o.onValuesChanged = t.onSupplierFilterChanged;
        auto* item = new SupplierFilterListItem(std::move(o));
        item->setObjectName(QStringLiteral("purchaseRequestsFilterSuppliers"));
        column->addWidget(item);
        m_refreshers.append([item, filter] { item->refresh(filter().supplierUids.activeCount()); });
    }
    if (f.orderStates.show) {
        QList<QWidget*> boxes;
        QList<GlobalCheckboxListTileWidget*> tiles;
        const QList<OrderOrderStateENUM> states = OrderOrderStateENUMX::validValues();
        for (OrderOrderStateENUM state : states) {
            GlobalCheckboxListTileOptions o;
            o.titleText = label(state);
            o.value = f.orderStates.value.contains(state);
            o.onChanged = [pressed = t.onOrderStateFilterPressed, state](bool) { pressed(state); };
            auto* box = new GlobalCheckboxListTileWidget(std::move(o));
            box->setObjectName(QStringLiteral("purchaseRequestsFilterState-") + memberName(state));
            boxes.append(box);
            tiles.append(box);
        }
        auto* states_ = new GlobalFilterCheckboxColumnWidget(l.orderStatus(), 4, boxes);
        states_->setObjectName(QStringLiteral("purchaseRequestsFilterStates"));
        column->addWidget(states_);
        m_refreshers.append([tiles, states, filter] {
            for (int i = 0; i < tiles.size(); ++i)
                tiles[i]->setValue(filter().orderStates.value.contains(states.at(i)));
        });
    }
    column->addStretch(1);
    connect(m_target.cubit.get(), &CubitBase::changed, this, [this] { render(); });
}

PurchaseRequestsFilterDialog::~PurchaseRequestsFilterDialog() = default;

void PurchaseRequestsFilterDialog::setFrame(GlobalFilterDialog* frame)
{
    m_frame = frame;
    render();
}

void PurchaseRequestsFilterDialog::render()
{
    for (const auto& refresh : m_refreshers)
        refresh();
    if (m_frame)
        m_frame->setResultCount(m_target.totalCount());
}

void PurchaseRequestsFilterDialog::onResetFilter() { m_target.onFilterReset(); }

QCoro::Task<void> PurchaseRequestsFilterDialog::open(QWidget* context, PurchaseRequestsFilterTarget target,
                                                     PurchaseRequestsFilterRepositories repositories)
{
    if (!target.cubit)
        co_return;
    const int total = target.totalCount();
    auto* content = new PurchaseRequestsFilterDialog(std::move(target), repositories);
    auto sheet = openFilterSheet(context, content, &PurchaseRequestsFilterDialog::onResetFilter, total,
                                 QStringLiteral("purchaseRequestsFilterSheet"), nullptr);
    co_await std::move(sheet);
}

} // namespace tallyra
