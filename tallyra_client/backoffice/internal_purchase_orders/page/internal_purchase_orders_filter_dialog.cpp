/*
 * Builds the filter sheet's content and keeps it in step with the shared controller. A choice goes
 * straight to the controller; its changed signal then leads to render, which writes the filter
 * back into the date item and the checkboxes and the total into the frame. The store dropdowns
 * take no part in that: they read the filter only when made, so a reset rebuilds them. The
 * controller belongs to the list as well, so the list behind the sheet follows each choice.
 */
#include "backoffice/internal_purchase_orders/page/internal_purchase_orders_filter_dialog.h"

#include <QLabel>
#include <QVBoxLayout>

#include "backoffice/internal_purchase_orders/page/internal_purchase_orders_cubit.h"
#include "core/enums/tenant_enums.h"
#include "core/ui/focus_node.h"
#include "features/dropdowns/record_dropdowns.h"
#include "features/filter/filter_list_items.h"
#include "l10n/app_localizations.h"
#include "widgets/choice_controls.h"
#include "widgets/filter_sheet.h"
#include "widgets/global_dialog.h"
#include "widgets/styled_text.h"

namespace tallyra {

namespace {

constexpr int kIpoFilterGap = 16;

const QList<DateRangeIntervalTypeENUM> kIpoFilterDates = {
    DateRangeIntervalTypeENUM::today,      DateRangeIntervalTypeENUM::tomorrow,
    DateRangeIntervalTypeENUM::yesterday,  DateRangeIntervalTypeENUM::thisWeek,
    DateRangeIntervalTypeENUM::nextWeek,   DateRangeIntervalTypeENUM::previousWeek,
    DateRangeIntervalTypeENUM::next10Days, DateRangeIntervalTypeENUM::next20Days,
    DateRangeIntervalTypeENUM::custom};

} // namespace

// The focus node is made in the initialiser list because buildStores, called from the body, hands
// it to the first dropdown.
InternalPurchaseOrdersFilterDialog::InternalPurchaseOrdersFilterDialog(
    std::shared_ptr<InternalPurchaseOrdersCubit> cubit, StoreRepository stores, QWidget* parent)
    : QWidget(parent), m_cubit(std::move(cubit)), m_stores(std::move(stores)), m_fromFocus(new FocusNode(this))
{
    setObjectName(QStringLiteral("internalPurchaseOrdersFilterDialog"));
    const AppLocalizations& l = AppLocalizations::current();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kIpoFilterGap);
    // The callbacks below capture this plain pointer and rely on m_cubit holding the controller
    // while the widget lives.
    InternalPurchaseOrdersCubit* c = m_cubit.get();

    auto* shops = new QWidget;
    auto* shopsColumn = new QVBoxLayout(shops);
    shopsColumn->setContentsMargins(0, 0, 0, 0);
    shopsColumn->setSpacing(8);
    shopsColumn->addWidget(plainLabel(l.stores()));
    // The dropdowns get a layout of their own, so buildStores can empty it without touching the
    // heading above. It must exist before buildStores runs.
    auto* slot = new QWidget;
    m_storeSlot = new QVBoxLayout(slot);
    m_storeSlot->setContentsMargins(0, 0, 0, 0);
    m_storeSlot->setSpacing(12);
    shopsColumn->addWidget(slot);
    column->addWidget(shops);
    buildStores();

    {
        DateRangeFilterListItemOptions o;
        o.title = l.dateCreated();
        o.intervalTypes = kIpoFilterDates;
        o.value = c->state().filter.dateCreatedRange.value.value;
        o.onChanged = [c](const std::optional<DateRange>& range) { c->onDateCreatedRangeChanged(range); };
        auto* item = new DateRangeFilterListItem(std::move(o));
        item->setObjectName(QStringLiteral("internalPurchaseOrdersFilterDateCreated"));
        column->addWidget(item);
        // Brings the item in line when the filter changes by another way, such as a reset.
        m_refreshers.append([item, c] { item->setValue(c->state().filter.dateCreatedRange.value.value); });
    }

    {
        QList<QWidget*> boxes;
        QList<GlobalCheckboxListTileWidget*> tiles;
        // One list serves both the tiles and their refresher: tile i belongs to status i, so
        // neither list may be reordered or filtered alone.
        const QList<InternalPurchaseOrderStatusENUM> statuses = InternalPurchaseOrderStatusENUMX::validValues();
        for (InternalPurchaseOrderStatusENUM status : statuses) {
            GlobalCheckboxListTileOptions o;
            o.titleText = label(status);
            o.value = c->state().filter.isStatusFilterActive(status);
            // The tile's new value is ignored, since the controller flips what its own filter
            // holds. Tile and filter must therefore agree before a click, which the refresher
            // below sees to.
            o.onChanged = [c, status](bool) { c->onStatusFilterToggled(status); };
            auto* box = new GlobalCheckboxListTileWidget(std::move(o));
            box->setObjectName(QStringLiteral("internalPurchaseOrdersFilterStatus-") + memberName(status));
            boxes.append(box);
            tiles.append(box);
        }
        auto* statusColumn = new GlobalFilterCheckboxColumnWidget(l.status(), 4, boxes);
        statusColumn->setObjectName(QStringLiteral("internalPurchaseOrdersFilterStatuses"));
        column->addWidget(statusColumn);
        m_refreshers.append([tiles, statuses, c] {
            for (int i = 0; i < tiles.size(); ++i)
                tiles[i]->setValue(c->state().filter.isStatusFilterActive(statuses.at(i)));
        });
    }
    column->addStretch(1);
    // With this as the context object, Qt drops the connection when the dialog is destroyed,
    // though the controller lives on.
    connect(m_cubit.get(), &CubitBase::changed, this, [this] { render(); });
}

InternalPurchaseOrdersFilterDialog::~InternalPurchaseOrdersFilterDialog() = default;

// The store choices show what they are made with: a reset makes them anew.
void InternalPurchaseOrdersFilterDialog::buildStores()
{
    // takeAt hands over the layout item but not its widget, so both are disposed of here. The
    // widget is hidden and detached at once, so it is not seen beside its successor, and deleted
    // later in case one of its own handlers is still running.
    while (QLayoutItem* item = m_storeSlot->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            w->setParent(nullptr);
            w->deleteLater();
        }
        delete item;
    }
    const AppLocalizations& l = AppLocalizations::current();
    const InternalPurchaseOrderFilter& f = m_cubit->state().filter;
    // The callbacks hold the controller weakly: they don't keep it alive, and a choice reported
    // after it has gone is dropped.
    std::weak_ptr<InternalPurchaseOrdersCubit> weak = m_cubit;
    FutureStoreDropdownOptions from;
    // Points at this dialog's own member, so the dropdown depends on the dialog being there.
    from.repository = &m_stores;
    from.label = l.fromStore();
    // The "from" store is the sending one and the "to" store the receiving one; the same pairing
    // is used in the callbacks.
    from.selectedStoreUid = f.sendingStoreUid.value.value;
    from.allowedStoreRoles = {StoreRoleENUM::backoffice, StoreRoleENUM::admin};
    // The same node is given to each new "from" dropdown, so initialFocus needs no change after a
    // reset.
    from.focusNode = m_fromFocus;
    from.onChanged = [weak](const std::optional<Store>& store) {
        if (auto c = weak.lock())
            c->onSendingStoreChanged(store ? std::optional<QString>(store->storeUid) : std::nullopt);
    };
    auto* fromBox = new FutureStoreDropdownWidget(from);
    // The count tells a rebuilt dropdown from the one it replaces: the name ends in -0 at first
    // and in -1 after one reset.
    fromBox->setObjectName(QStringLiteral("internalPurchaseOrdersFilterFromStore-%1").arg(m_resetCount));
    m_storeSlot->addWidget(fromBox);
    FutureStoreDropdownOptions to;
    to.repository = &m_stores;
    to.label = l.toStore();
    to.selectedStoreUid = f.receivingStoreUid.value.value;
    to.allowedStoreRoles = {StoreRoleENUM::backoffice, StoreRoleENUM::admin};
    to.onChanged = [weak](const std::optional<Store>& store) {
        if (auto c = weak.lock())
            c->onReceivingStoreChanged(store ? std::optional<QString>(store->storeUid) : std::nullopt);
    };
    auto* toBox = new FutureStoreDropdownWidget(to);
    toBox->setObjectName(QStringLiteral("internalPurchaseOrdersFilterToStore-%1").arg(m_resetCount));
    m_storeSlot->addWidget(toBox);
}

// Renders at once, so the frame shows the present total without waiting for the next change.
void InternalPurchaseOrdersFilterDialog::setFrame(GlobalFilterDialog* frame)
{
    m_frame = frame;
    render();
}

// Also runs before a frame is set; only the count is skipped then.
void InternalPurchaseOrdersFilterDialog::render()
{
    for (const auto& refresh : m_refreshers)
        refresh();
    if (m_frame)
        m_frame->setResultCount(m_cubit->state().totalCount);
}

QWidget* InternalPurchaseOrdersFilterDialog::initialFocus() const { return m_fromFocus->widget(); }

// The order matters: the controller is reset first because buildStores reads the selected stores
// from its filter. The other way round, the new dropdowns would show the old stores.
void InternalPurchaseOrdersFilterDialog::onResetFilter()
{
    ++m_resetCount;
    m_cubit->onFilterReset();
    buildStores();
    render();
}

QCoro::Task<void> InternalPurchaseOrdersFilterDialog::open(QWidget* context,
                                                           std::shared_ptr<InternalPurchaseOrdersCubit> cubit,
                                                           StoreRepository stores)
{
    // The controller is copied, not moved, because its total is still read for the sheet below.
    auto* content = new InternalPurchaseOrdersFilterDialog(cubit, std::move(stores));
    auto sheet =
        openFilterSheet(context, content, &InternalPurchaseOrdersFilterDialog::onResetFilter, cubit->state().totalCount,
                        QStringLiteral("internalPurchaseOrdersFilterSheet"), content->initialFocus());
    co_await std::move(sheet);
}

} // namespace tallyra
