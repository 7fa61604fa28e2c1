/*
 * Shows the filter controls of the purchase order search and keeps them in step with the cubit
 * they share with the list. build() runs once and makes the sections, most of them with a
 * refresher that copies the filter back into the control. A user's change goes straight to the
 * cubit, whose changed signal leads to render(), which runs the refreshers and updates the result
 * count in the frame. The supplier dropdown stands apart: it has no refresher and is made again by
 * rebuildSupplier() on a reset. open() joins the dialog to the cubit of the surrounding search
 * view.
 */
#include "features/purchase_orders/search/purchase_order_search_filter_dialog.h"

#include <QVBoxLayout>

#include "core/ui/focus_node.h"
#include "core/ui/input_decoration_border.h"
#include "data/device/device_manager.h"
#include "features/dropdowns/record_dropdowns.h"
#include "features/filter/filter_list_items.h"
#include "features/filter/single_filter_list_items.h"
#include "features/openers/feature_dialog_openers.h"
#include "features/purchase_orders/search/purchase_order_search_cubit.h"
#include "features/purchase_orders/search/purchase_order_search_view.h"
#include "l10n/app_localizations.h"
#include "widgets/choice_controls.h"
#include "widgets/dropdown_button.h"
#include "widgets/filter_sheet.h"
#include "widgets/global_dialog.h"

namespace tallyra {

namespace {

constexpr int kPurchaseFilterSectionGap = 16;

} // namespace

PurchaseOrderSearchFilterDialog::PurchaseOrderSearchFilterDialog(
    std::shared_ptr<PurchaseOrderInfinitePaginationSearchCubit> cubit, PurchaseOrderSearchFilterDialogOptions options,
    QWidget* parent)
    : QWidget(parent), m_cubit(std::move(cubit)), m_options(std::move(options)),
      m_createdAtFocusNode(new FocusNode(this))
{
    setObjectName(QStringLiteral("purchaseOrderSearchFilterDialog"));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    // Built before the signal is connected, so the first render already finds the refreshers in
    // place.
    build();
    connect(m_cubit.get(), &CubitBase::changed, this, [this] { render(); });
}

PurchaseOrderSearchFilterDialog::~PurchaseOrderSearchFilterDialog() = default;

// The dialog works without a frame until this is called; rendering at once gives the new frame the
// current count instead of waiting for the next change.
void PurchaseOrderSearchFilterDialog::setFrame(GlobalFilterDialog* frame)
{
    m_frame = frame;
    render();
}

// Sections appear in the order of the calls. Without a refresher a section does not follow later
// changes of the filter by itself.
void PurchaseOrderSearchFilterDialog::addSection(QWidget* section, std::function<void()> refresh)
{
    m_column->addWidget(section);
    m_column->addSpacing(kPurchaseFilterSectionGap);
    if (refresh)
        m_refreshers.append(std::move(refresh));
}

// The show flags are read here and not again. That suffices because copyWith never alters them, so
// a section made now stays the right one while the filter is edited.
void PurchaseOrderSearchFilterDialog::build()
{
    const AppLocalizations& l = AppLocalizations::current();
    // The callbacks may keep this raw pointer because m_cubit holds the cubit for as long as the
    // dialog lives.
    PurchaseOrderInfinitePaginationSearchCubit* c = m_cubit.get();
    // Reads the state anew at each call, which is why the refreshers and callbacks capture this
    // and not f. The reference f is for the first values within build() and must not be kept past
    // a change of state.
    auto filter = [c]() -> const PurchaseOrderSearchFilter& { return c->state().filter; };
    const PurchaseOrderSearchFilter& f = filter();

    if (f.status.show) {
        QList<QWidget*> boxes;
        QList<GlobalCheckboxListTileWidget*> tiles;
        for (PurchaseOrderStatusENUM status : m_options.statuses) {
            GlobalCheckboxListTileOptions o;
            o.titleText = label(status);
            o.value = f.status.value.contains(status);
            // The tile's own bool is ignored: the toggle goes by what the filter holds. With {new,
            // received} in the filter, a click on "received" leaves {new}, and the refresher then
            // sets the tile to match.
            o.onChanged = [c, status](bool) { c->onStatusFilterToggled(status); };
            auto* box = new GlobalCheckboxListTileWidget(std::move(o));
            box->setObjectName(QStringLiteral("purchaseFilterStatus-") + memberName(status));
            boxes.append(box);
            tiles.append(box);
        }
        auto* column = new GlobalFilterCheckboxColumnWidget(l.purchaseOrderStatusTitle(), 4, boxes);
        column->setObjectName(QStringLiteral("purchaseFilterStatuses"));
        // Copied in the order the tiles were made, so tile i always belongs to offered.at(i); both
        // lists must be filled from the same source.
        const QList<PurchaseOrderStatusENUM> offered = m_options.statuses;
        addSection(column, [tiles, offered, filter] {
            for (int i = 0; i < tiles.size(); ++i)
                tiles[i]->setValue(filter().status.value.contains(offered.at(i)));
        });
    }

    if (f.hasConfirmedReceivements.show) {
        GlobalDropDownButtonOptions<bool> o;
        o.label = l.hasConfirmedReceivementsDropdownLabel();
        o.searchHintText = l.search();
        o.emptyText = l.all();
        o.variant = DropdownVariant::outlined;
        // There are three states: true, false and no choice. The last one is shown through the
        // empty text and puts no limit on the search.
        o.items = {true, false};
        o.itemLabel = [](const bool& yes) {
            const AppLocalizations& m = AppLocalizations::current();
            return yes ? m.confirmedReceivements() : m.notConfirmedReceivements();
        };
        o.value = f.hasConfirmedReceivements.value.value;
        o.onChanged = [c](const std::optional<bool>& v) { c->onHasConfirmedReceivementsChanged(v); };
        auto* slot = new QWidget;
        slot->setObjectName(QStringLiteral("purchaseFilterConfirmed"));
        auto* slotColumn = new QVBoxLayout(slot);
        slotColumn->setContentsMargins(0, 0, 0, 0);
        // The options are copied and not moved, since the refresher below needs them again to make
        // a new field.
        slotColumn->addWidget(new GlobalDropDownButtonWidget<bool>(o));
        // A reset brings a blank choice; the field shows it when made again.
        addSection(slot, [slotColumn, o, filter]() mutable {
            auto* field = slotColumn->count()
                ? dynamic_cast<GlobalDropDownButtonWidget<bool>*>(slotColumn->itemAt(0)->widget())
                : nullptr;
            const std::optional<bool> now = filter().hasConfirmedReceivements.value.value;
            // A field that already shows the filter's choice is left alone, so changes to other
            // parts do not replace it. If it shows true and a reset blanks the part, the values
            // differ and it is made anew.
            if (field && field->value() == now)
                return;
            o.value = now;
            while (QLayoutItem* item = slotColumn->takeAt(0)) {
                // Deleting a layout item does not delete its widget, so both are disposed of. The
                // widget is hidden and detached at once but deleted later, as this code may run
                // from within a signal.
                if (QWidget* w = item->widget()) {
                    w->hide();
                    w->setParent(nullptr);
                    w->deleteLater();
                }
                delete item;
            }
            slotColumn->addWidget(new GlobalDropDownButtonWidget<bool>(o));
        });
    }

    {
        DateRangeFilterListItemOptions o;
        o.title = l.dateCreated();
        o.intervalTypes = currentAndPastDates;
        o.value = f.createdAt.value.value;
        o.focusNode = m_createdAtFocusNode;
        o.onChanged = [c](const std::optional<DateRange>& range) { c->onCreatedAtChanged(range); };
        auto* item = new DateRangeFilterListItem(std::move(o));
        item->setObjectName(QStringLiteral("purchaseFilterCreatedAt"));
        addSection(item, [item, filter] { item->setValue(filter().createdAt.value.value); });
    }

    {
        StoreFilterListItemOptions o;
        o.repository = m_options.storeRepository;
        o.activeCount = f.storeUids.activeCount();
        o.defaultStoreUid =
            DeviceManager::instance().hasDeviceInfo() ? DeviceManager::instance().storeUid() : QString();
        o.title = l.toStore();
        // Asks the filter at the time of the call, so the ticks need no copy of the chosen stores
        // here; the refresher passes just the new count.
        o.isChecked = [filter](const Store& s) { return filter().storeUids.value.contains(s.storeUid); };
        o.onToggle = [c](const Store& s) { c->onToggleStoreFilter(s.storeUid); };
        // Replaces the whole selection in one step, where onToggle adds or removes a single store.
        o.onValuesChanged = [c](const QStringList& uids) { c->onStoreFilterChanged(uids); };
        auto* item = new StoreFilterListItem(std::move(o));
        item->setObjectName(QStringLiteral("purchaseFilterStores"));
        addSection(item, [item, filter] { item->refresh(filter().storeUids.activeCount()); });
    }

    {
        auto* holder = new QWidget;
        m_supplierSlot = new QVBoxLayout(holder);
        m_supplierSlot->setContentsMargins(0, 0, 0, 0);
        auto* border = new DisableInputDecorationBorder(true, holder);
        border->setObjectName(QStringLiteral("purchaseFilterSupplierBorder"));
        // No refresher is given, so an ordinary change of the filter leaves the dropdown as it is.
        // The slot must exist before rebuildSupplier() is called, which fills it for the first
        // time.
        addSection(border);
        rebuildSupplier();
    }

    {
        SingleProductFilterListItemOptions o;
        o.title = l.product();
        o.activeCount = f.product.activeCount();
        o.selected = f.product.value.value;
        o.onChanged = [c](const std::optional<Product>& p) { c->onProductChanged(p); };
        o.onSelect = [](QWidget* context) { return openerSet<FeatureDialogOpeners>().onSelectProductFilter(context); };
        auto* item = new SingleProductFilterListItem(std::move(o));
        item->setObjectName(QStringLiteral("purchaseFilterProduct"));
        addSection(item, [item, filter] {
            const auto& product = filter().product;
            item->setSelected(product.value.value, product.activeCount());
        });
    }
}

// The dropdown drops what it showed only when made again: a reset makes it anew.
void PurchaseOrderSearchFilterDialog::rebuildSupplier()
{
    // Without a supplier repository the slot simply stays empty.
    if (!m_supplierSlot || !m_options.supplierRepository)
        return;
    while (QLayoutItem* item = m_supplierSlot->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            w->setParent(nullptr);
            w->deleteLater();
        }
        delete item;
    }
    // A replaced dropdown lives on until the event loop deletes it, so its callback holds the
    // cubit weakly and does nothing once the cubit has gone.
    std::weak_ptr<PurchaseOrderInfinitePaginationSearchCubit> weak = m_cubit;
    FutureSupplierDropdownOptions o;
    o.repository = m_options.supplierRepository;
    // The choice is taken from the current filter, so a supplier set before the dialog opened is
    // selected again, while after a reset the dropdown reflects what the reset filter holds.
    const auto& supplier = m_cubit->state().filter.supplier.value.value;
    if (supplier)
        o.selectedSupplierUid = supplier->supplierUid;
    o.variant = DropdownVariant::outlined;
    o.onChanged = [weak](const std::optional<Supplier>& s) {
        if (auto c = weak.lock())
            c->onSupplierChanged(s);
    };
    auto* dropdown = new FutureSupplierDropdownWidget(o);
    // The name carries the number of resets, "-0" at first and "-1" after the first one, which
    // tells a new dropdown from the one it replaced.
    dropdown->setObjectName(QStringLiteral("purchaseFilterSupplier-%1").arg(m_resetCount));
    m_supplierSlot->addWidget(dropdown);
}

void PurchaseOrderSearchFilterDialog::render()
{
    for (const auto& refresh : m_refreshers)
        refresh();
    if (m_frame)
        m_frame->setResultCount(m_cubit->state().totalCount);
}

// Gives the creation date control, or null when that part is hidden or already holds a custom
// range.
QWidget* PurchaseOrderSearchFilterDialog::initialFocus() const
{
    const auto& createdAt = m_cubit->state().filter.createdAt;
    if (!createdAt.show || (createdAt.value.value && createdAt.value.value->isCustom()))
        return nullptr;
    return m_createdAtFocusNode->widget();
}

// The filter is reset before the supplier dropdown is rebuilt, because the rebuild reads the
// supplier from the state; the other order would bring back the old choice. Focus is requested
// last, after the old dropdown, which may have held it, is gone from the slot.
void PurchaseOrderSearchFilterDialog::onResetFilter()
{
    ++m_resetCount;
    m_cubit->onFilterReset();
    rebuildSupplier();
    m_createdAtFocusNode->requestFocus(Qt::OtherFocusReason);
}

// Ends quietly when the context lies in no search view, as there is then no cubit to edit.
// Otherwise it finishes when the sheet's task does. No result is returned, since the changes have
// already gone to the view's cubit.
QCoro::Task<void> PurchaseOrderSearchFilterDialog::open(QWidget* context,
                                                        PurchaseOrderSearchFilterDialogOptions options)
{
    PurchaseOrderSearchView* view = PurchaseOrderSearchView::of(context);
    if (!view)
        co_return;
    auto cubit = view->cubit();
    auto* content = new PurchaseOrderSearchFilterDialog(cubit, std::move(options));
    auto sheet =
        openFilterSheet(context, content, &PurchaseOrderSearchFilterDialog::onResetFilter, cubit->state().totalCount,
                        QStringLiteral("purchaseOrderSearchFilterSheet"), content->initialFocus());
    co_await std::move(sheet);
}

} // namespace tallyra
