/*
 * Shows the change-delivery dialog and carries its outcome back into the sale. The free functions
 * at the end pick the order lines and deliveries, open() builds the cubit and the view and waits
 * for the dialog, and the sale is then updated from the result. The view is a column of slots
 * whose rules render() asks again on a cubit change, so sections come and go with the state.
 * Confirm runs validation, obtains a purchase order if one is pending, then saves. A result
 * arrives either from the write dialog or through the done callback, which m_finished keeps to a
 * single call. Coroutines hold the cubit by shared pointer and widgets by QPointer, because
 * widgets may go while they wait.
 */
#include "features/sale/change_delivery/order_item_change_delivery_dialog.h"

#include "core/diagnostics/exception_message.h"
#include "features/purchase_orders/purchase_order_create_openers.h"
#include "features/purchase_orders/search/purchase_order_search_view.h"
#include "widgets/banner.h"

#include <QEvent>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "core/diagnostics/named_log.h"
#include "core/keyboard/callback_shortcuts.h"
#include "core/state/spawn.h"
#include "core/ui/focus_node.h"
#include "features/sale/change_delivery/change_delivery_choice_sections.h"
#include "features/sale/change_delivery/change_delivery_delivery_tiles.h"
#include "features/sale/change_delivery/change_delivery_not_saved_dialog.h"
#include "features/sale/sale_cubit/sale_cubit.h"
#include "l10n/app_localizations.h"
#include "widgets/buttons.h"
#include "widgets/choice_controls.h"
#include "widgets/create_dialog.h"
#include "widgets/dialog_host.h"
#include "widgets/error_view.h"
#include "widgets/form_scope.h"
#include "widgets/global_dialog.h"
#include "widgets/loading_overlay.h"
#include "widgets/scrolling.h"

namespace tallyra {

// One element of the content: shown while its rule holds, built when it is shown.
struct OrderItemChangeDeliveryDialog::Slot {
    // Lookup key for section() and stem of the object names: "itemSourceSection" sits in
    // "itemSourceSectionSlot". Only the pointer is kept, so it has to be a string literal or
    // something that lives as long.
    const char* name = "";
    // Asked at each render(), so it has to answer from current values and change nothing.
    std::function<bool(const OrderItemChangeDeliveryState&)> shown;
    // Runs again whenever the section comes back after being hidden; anything kept only in the old
    // widget is lost by then.
    std::function<QWidget*()> make;
    // Layout of a placeholder that stays in the column for good, which keeps the section's
    // position while its widget comes and goes.
    QVBoxLayout* holder = nullptr;
    // Null while the section is hidden. It also turns null if the widget is destroyed elsewhere,
    // and the next render() then builds a new one.
    QPointer<QWidget> widget;
};

// Registers the slots from top to bottom, then renders once, so the sections that apply already
// exist when the constructor returns. open() relies on that when it looks for the initial focus.
OrderItemChangeDeliveryDialog::OrderItemChangeDeliveryDialog(
    std::shared_ptr<OrderItemChangeDeliveryCubit> cubit, Excluded excluded,
    OrderItemChangeDeliveryCubit::Repositories repositories, std::shared_ptr<SaleCubit> sale,
    std::function<void(std::optional<OrderItemChangeDeliveryResult>)> done, QWidget* parent)
    : QWidget(parent), m_cubit(std::move(cubit)), m_excluded(std::move(excluded)),
      m_repositories(std::move(repositories)), m_sale(std::move(sale)), m_done(std::move(done))
{
    setObjectName(QStringLiteral("orderItemChangeDeliveryDialog"));
    // Belongs to the dialog rather than to a section, because two sections receive it and the item
    // source one may be rebuilt in between.
    m_itemSourceNode = new FocusNode(this);
    const AppLocalizations& l = AppLocalizations::current();

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("changeDeliveryContent"));
    auto* rows = new QVBoxLayout(content);
    rows->setContentsMargins(0, 0, 4, 0);
    rows->setSpacing(16);

    using S = OrderItemChangeDeliveryState;
    // Points into the member, not into the constructor's parameter, which has been moved from by
    // now. The make functions copy this struct, and its pointers hold as long as the dialog does.
    const ChangeDeliveryTileRepositories tiles{&m_repositories.orders, &m_repositories.timeslots};
    // Adds only the empty placeholder; the widget itself waits for render(). Capturing by
    // reference is fine here because add is called only inside the constructor, whereas the two
    // functions handed to it live on in the slot and must not refer to its locals.
    const auto add = [&](const char* name, std::function<bool(const S&)> shown, std::function<QWidget*()> make) {
        auto slot = std::make_shared<Slot>();
        slot->name = name;
        slot->shown = std::move(shown);
        slot->make = std::move(make);
        auto* holder = new QWidget;
        holder->setObjectName(QString::fromLatin1(name) + QStringLiteral("Slot"));
        slot->holder = new QVBoxLayout(holder);
        slot->holder->setContentsMargins(0, 0, 0, 0);
        rows->addWidget(holder);
        m_slots << slot;
    };
    // For the retry callback further down: a shared pointer there would keep the cubit alive for
    // as long as the error view holds the callback.
    std::weak_ptr<OrderItemChangeDeliveryCubit> weak = m_cubit;
    // Starts at two lines, since a single line is already named in the title. The widget is made
    // empty and render() fills it, because the lines can change while it is shown.
    add(
        "orderItemsSection", [](const S& s) { return s.orderItems.size() >= 2; },
        [this] { return new OrderItemsSectionWidget({}, {}); });
    add(
        "excludedItemsNote", [this](const S&) { return !m_excluded.isEmpty(); },
        [this] { return new ExcludedItemsNoteWidget(m_excluded); });
    // The box being wanted is not enough: while the central stock is idle there is nothing to
    // report, so the slot stays hidden until a load has begun.
    add(
        "centralWarehouseInfo",
        [](const S& s) { return s.isCentralWarehouseBoxShown() && !s.centralWarehouseStock.isIdle(); },
        [this] { return new CentralWarehouseInfoWidget(m_cubit); });
    add(
        "deliverOutOptionsSection", [](const S&) { return true; },
        [this] { return new DeliverOutOptionsSectionWidget(m_cubit, m_itemSourceNode); });
    add(
        "itemSourceSection", [](const S& s) { return s.showItemSource(); },
        [this] { return new ItemSourceSectionWidget(m_cubit, m_sale, m_itemSourceNode); });
    add(
        "warehouseSection", [](const S& s) { return s.showWarehouses(); },
        [this] { return new WarehouseSectionWidget(m_cubit); });
    // The dropdown can also sit inside a tile; this slot gives way then, so the choice isn't
    // offered twice.
    add(
        "fraWarehouseSection", [](const S& s) { return s.showWarehouseDropdown() && !s.isFraWarehouseShownInTile(); },
        [this] { return new FraWarehouseDropdownWidget(m_cubit); });
    add(
        "serialnumberSection",
        [](const S& s) {
            // The section shows nothing without a line that needs a number.
            for (const OrderItem& line : s.orderItems)
                if (s.showSerialnumberField(line))
                    return true;
            return false;
        },
        [this] { return new SerialnumberSectionWidget(m_cubit); });
    // Checks the visibility of the item source as well as its value: a state that still holds
    // purchase while that choice is hidden must not show purchase orders.
    add(
        "purchaseOrderSection", [](const S& s) { return s.showItemSource() && s.itemSource == ItemSource::purchase; },
        [this] { return new PurchaseOrderSectionWidget(m_cubit, m_sale); });
    add(
        "deliverToAddressSection", [](const S& s) { return s.deliverOutOption == DeliverOutOption::deliverToAddress; },
        [this, tiles] { return new DeliverToAddressSectionWidget(m_cubit, tiles); });
    // Kept as a named rule because the shared data error below has to exclude exactly the case in
    // which the pickup section is shown.
    const auto pickupShown = [](const S& s) {
        return s.isDeliverOutOptionChosen && s.deliverOutOption == DeliverOutOption::pickedUpLater;
    };
    add("storePickupSection", pickupShown, [this] { return new StorePickupSectionWidget(m_cubit); });
    add(
        "leavingDeliveriesSection",
        [](const S& s) {
            return s.deliverOutOption != DeliverOutOption::deliverToAddress && !s.leavingTileKeys().isEmpty();
        },
        [this, tiles] { return new LeavingDeliveriesSectionWidget(m_cubit, tiles); });
    // Steps in only when neither the address section nor the pickup section is up. A failed load
    // under another option would otherwise leave the seller without a retry here.
    add(
        "sharedDataError",
        [pickupShown](const S& s) {
            return s.deliverOutOption != DeliverOutOption::deliverToAddress && s.sharedData.isError()
                && !pickupShown(s);
        },
        [this, weak] {
            // The message is read once, when the view is made. A retry that takes the shared data
            // out of its error state removes the view at the next render, so a further failure
            // gets a new view with its own text.
            const AppLocalizations& l = AppLocalizations::current();
            auto* view = new GlobalErrorWidget(
                l.somethingWentWrong(), m_cubit->state().sharedData.error.value_or(QString()),
                {GlobalErrorActionItem{l.tryAgain(),
                                       [weak] {
                                           if (auto c = weak.lock())
                                               spawn(c->onLoadSharedData(), QStringLiteral("ChangeDelivery.retry"));
                                       }}},
                false);
            return view;
        });
    // Takes up the spare height, so that few sections stay together at the top instead of
    // spreading out.
    rows->addStretch(1);

    auto* scroll = new GlobalSingleChildScrollViewWidget(new GlobalFormScope(content));
    scroll->setObjectName(QStringLiteral("changeDeliveryScroll"));
    m_scroll = scroll;
    m_content = content;
    // Lets eventFilter() notice when a section changes its size without a render(), for example by
    // adding a row of its own.
    content->installEventFilter(this);
    column->addWidget(scroll, 1);

    ButtonOptions o;
    o.expandWidth = true;
    m_confirm = GlobalButtonPrimary::submit([this] { onSubmit(); }, o, l.confirm());
    m_confirm->setObjectName(QStringLiteral("changeDeliveryConfirm"));
    column->addWidget(m_confirm);
    // The shortcut and the button end in the same onSubmit(), whose guard turns a second trigger
    // into a no-op while the first is running.
    GlobalCallbackShortcuts::attach(this, GlobalFormShortcuts::bindingsFor({.onSubmit = [this] { onSubmit(); }}));

    // With this as the context object the connection ends with the dialog, so a cubit that lives
    // longer never calls into a destroyed view.
    connect(m_cubit.get(), &CubitBase::changed, this, [this] {
        render();
        // Confirm without changes ends the dialog with what was saved before, if anything.
        const ChangeDeliverySubmission& sub = m_cubit->state().submission;
        if (sub.isComplete() && !sub.result && !m_finished) {
            // Set before the calls below, so that a further change signal raised by them can't end
            // the dialog a second time.
            m_finished = true;
            m_done(std::nullopt);
            closeDialogOf(this);
        }
    });
    // The connection reports only later changes; the initial state has to be drawn by hand.
    render();
}

OrderItemChangeDeliveryDialog::~OrderItemChangeDeliveryDialog() = default;

// Gives null for an unknown name and also for a section that is hidden at the moment, so callers
// have to check. Names are compared by their text, not by pointer.
QWidget* OrderItemChangeDeliveryDialog::section(const char* objectName) const
{
    for (const auto& slot : m_slots)
        if (qstrcmp(slot->name, objectName) == 0)
            return slot->widget.data();
    return nullptr;
}

// Three lines give the count text with 3, one line gives its own name. An empty list also takes
// the count text, so first() is never called on it.
QString OrderItemChangeDeliveryDialog::titleFor(const QList<OrderItem>& items)
{
    if (items.size() == 1)
        return items.first().name;
    return AppLocalizations::current().changeDeliveryItemCount(int(items.size()));
}

// Until this is called render() leaves the title alone; the first title comes from the options
// that open() fills in.
void OrderItemChangeDeliveryDialog::setFrame(GlobalDialog* frame) { m_frame = frame; }

// Brings the widgets in line with the state and may run any number of times. A section whose rule
// still holds keeps its widget, and with it focus and typed text; only a change of the rule's
// answer builds or removes one.
void OrderItemChangeDeliveryDialog::render()
{
    const OrderItemChangeDeliveryState& s = m_cubit->state();
    for (const auto& slot : m_slots) {
        const bool shown = slot->shown(s);
        if (shown && !slot->widget) {
            slot->widget = slot->make();
            slot->widget->setObjectName(QString::fromLatin1(slot->name));
            slot->holder->addWidget(slot->widget);
        } else if (!shown && slot->widget) {
            QWidget* w = slot->widget;
            // Cleared at once although the widget lives until the event loop runs. Otherwise a
            // render() in between would take the dying widget for the live one and not build a new
            // one.
            slot->widget = nullptr;
            slot->holder->removeWidget(w);
            // Leaving the layout doesn't hide a widget: it is still a child of the placeholder and
            // would be painted until it is deleted.
            w->hide();
            // The change being rendered may come from a click inside this very widget, so deleting
            // it directly could destroy an object whose handler is still running.
            w->deleteLater();
        }
        // Hides the placeholder too, because a visible empty one would still cost the column its
        // 16 pixels of spacing.
        slot->holder->parentWidget()->setVisible(shown);
    }
    if (auto* lines = qobject_cast<OrderItemsSectionWidget*>(section("orderItemsSection"))) {
        std::weak_ptr<OrderItemChangeDeliveryCubit> weak = m_cubit;
        std::function<void(const OrderItem&)> remove;
        if (s.canRemoveItems())
            remove = [weak](const OrderItem& item) {
                if (auto c = weak.lock())
                    c->onOrderItemRemoved(item.orderItemUid);
            };
        // Sums up what the list shows: with removal allowed, lines a, b and c give "1,a,b,c", and
        // removing c gives "1,a,b". Unrelated state changes leave the key equal and the rows
        // untouched. A further state value handed to setItems() has to join the key, or its
        // changes won't reach the list.
        const QString key = [&] {
            QStringList parts{QString::number(s.canRemoveItems())};
            for (const OrderItem& i : s.orderItems)
                parts << i.orderItemUid;
            return parts.join(QLatin1Char(','));
        }();
        // The key is stored on the widget, not in the dialog, so a rebuilt section starts without
        // one. As a real key begins with 0 or 1 and is never empty, the new widget is filled on
        // its first render().
        if (lines->property("shownKey").toString() != key) {
            lines->setProperty("shownKey", key);
            lines->setItems(s.orderItems, remove);
        }
    }
    m_confirm->setButtonDisabled(!s.canSubmit());
    fitScroll();
    // There is no frame yet during the constructor's render(). Later the title follows the lines:
    // removing one of two turns the count into the name of the line left.
    if (m_frame)
        if (auto* header = qobject_cast<GlobalModalHeaderWidget*>(m_frame->header()))
            header->titleLabel()->setText(titleFor(s.orderItems));
}

void OrderItemChangeDeliveryDialog::fitScroll()
{
    // As tall as the sections, up to what the window leaves under the header and above Confirm;
    // again once the new sections have their sizes.
    const auto fit = [scroll = QPointer<QWidget>(m_scroll), content = QPointer<QWidget>(m_content)] {
        if (!scroll || !content)
            return;
        int room = 520;
        if (QWidget* top = scroll->window())
            room = std::max(200, top->height() - 200);
        // In a window 900 high the room is 700: content wanting 450 gets 454, content wanting 1000
        // gets 700 and scrolls. A window 300 high still leaves 200. This is a minimum, so the
        // layout may give more.
        scroll->setMinimumHeight(std::min(content->sizeHint().height() + 4, room));
    };
    fit();
    QTimer::singleShot(0, m_scroll, fit);
}

// A layout request means that the content's size hint may have changed. The event is passed on,
// since the content still needs it for its own layout.
bool OrderItemChangeDeliveryDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_content && event->type() == QEvent::LayoutRequest)
        fitScroll();
    return QWidget::eventFilter(watched, event);
}

// The flag covers the whole way from validation through the purchase order dialogs to the save.
// The submission state alone would not do, as it isn't in progress while the seller is still
// choosing an order.
void OrderItemChangeDeliveryDialog::onSubmit()
{
    if (m_submitting || m_finished)
        return;
    // Has to come before spawn(): the task starts running at once, and if it finished without
    // suspending, setting the flag afterwards would leave Confirm blocked.
    m_submitting = true;
    ++m_submits;
    spawn(submit(), QStringLiteral("OrderItemChangeDeliveryDialog.submit"));
}

QCoro::Task<void> OrderItemChangeDeliveryDialog::submit()
{
    QPointer<OrderItemChangeDeliveryDialog> self(this);
    auto cubit = m_cubit;
    // Clears the flag however the coroutine ends, by return or by exception, and leaves it alone
    // if the dialog was destroyed in the meantime.
    struct Clear {
        QPointer<OrderItemChangeDeliveryDialog> self;
        ~Clear()
        {
            if (self)
                self->m_submitting = false;
        }
    } clear{self};
    auto submitting = onSubmitChangeDelivery(QPointer<QWidget>(this), cubit);
    co_await std::move(submitting);
}

// Validates, obtains the pending purchase order and saves, in that order. After a wait it checks
// the widget and the cubit again, because the dialog may have been closed meanwhile; it then ends
// without saving.
QCoro::Task<void> onSubmitChangeDelivery(QPointer<QWidget> context, std::shared_ptr<OrderItemChangeDeliveryCubit> cubit)
{
    if (!cubit)
        co_return;
    auto validating = cubit->onValidated();
    const bool valid = co_await std::move(validating);
    if (!valid || !context || cubit->isClosed())
        co_return;
    // Read after validation, which can change the state. What is needed later is copied out here,
    // so the reference isn't used past the next wait.
    const OrderItemChangeDeliveryState& s = cubit->state();
    // An order obtained earlier is used again: with createPurchaseOrder pending and an order at
    // hand, both dialogs are skipped and the save starts straight away.
    std::optional<PurchaseOrder> purchaseOrder = s.obtainedPurchaseOrder;
    const std::optional<OrderItemPurchaseSelectionKind> pending = s.pendingPurchaseOrderKind();
    // An existing purchase order is chosen in the search; only orders open for reservation take
    // the lines. Closing the search saves nothing.
    if (!purchaseOrder && pending == OrderItemPurchaseSelectionKind::addToExistingPurchaseOrder) {
        auto search = openPurchaseOrderSearchDialog(
            context, cubit->repositories().purchases,
            AppLocalizations::current().customerReservationsAddToExistingPurchaseOrderButtonLabel(),
            PurchaseOrderSearchFilter::purchase(),
            [](QWidget* at, const PurchaseOrder& order) { closePurchaseOrderSearchDialog(at, order); },
            [](const PurchaseOrder& order) -> std::optional<bool> { return order.isAvailableForReservation(); });
        purchaseOrder = co_await std::move(search);
        if (!purchaseOrder || !context || cubit->isClosed())
            co_return;
        auto saving = cubit->onSubmitted(purchaseOrder);
        co_await std::move(saving);
        co_return;
    }
    // A new purchase order is made in its dialog; closing it saves nothing.
    if (!purchaseOrder && pending == OrderItemPurchaseSelectionKind::createPurchaseOrder) {
        const auto& open = openerSet<PurchaseOrderCreateOpeners>().openCreatePurchaseOrderDialog;
        // Calling an empty std::function would throw, so a missing opener is logged and the submit
        // ends with nothing saved.
        if (!open) {
            namedLog(lcSale(), QStringLiteral("onSubmitChangeDelivery"),
                     QStringLiteral("No create purchase order dialog"));
            co_return;
        }
        auto creating = open(context);
        purchaseOrder = co_await std::move(creating);
        if (!purchaseOrder || !context || cubit->isClosed())
            co_return;
        auto saving = cubit->onSubmitted(purchaseOrder);
        co_await std::move(saving);
        co_return;
    }
    // Another pending kind needs a dialog of its own; until then it saves nothing.
    if (purchaseOrder || !pending) {
        auto saving = cubit->onSubmitted(purchaseOrder);
        co_await std::move(saving);
    }
}

// Called from the write dialog's failure hook, a plain function that can't wait, hence the spawned
// task. Without an error in the state the list of results is empty.
void OrderItemChangeDeliveryDialog::onSubmissionFailed()
{
    spawn(showNotSaved(m_cubit->state().submission.error.value_or(QList<ChangeDeliveryTaskResult>{})),
          QStringLiteral("OrderItemChangeDeliveryDialog.notSaved"));
}

// Takes the results by value because they must outlive the caller's temporary. The reload waits
// until the seller has closed the message, and after that wait only the local guard and cubit are
// used, as the dialog itself may be gone.
QCoro::Task<void> OrderItemChangeDeliveryDialog::showNotSaved(QList<ChangeDeliveryTaskResult> results)
{
    QPointer<OrderItemChangeDeliveryDialog> self(this);
    auto cubit = m_cubit;
    auto showing = ChangeDeliveryNotSavedDialog::open(this, std::move(results));
    co_await std::move(showing);
    if (!self || cubit->isClosed())
        co_return;
    auto reloading = cubit->onReloadAfterFailedSave();
    co_await std::move(reloading);
}

// Answers whether the dialog may close now, and on yes hands over the result as part of the same
// call. A second call is refused, so the callback isn't run twice.
bool OrderItemChangeDeliveryDialog::requestClose()
{
    if (m_finished || m_cubit->state().submission.isInProgress())
        return false;
    // A held overlay marks work still running that the submission state may not show.
    if (auto* overlay = GlobalLoadingOverlayWidget::of(this); overlay && overlay->holdCount() > 0)
        return false;
    m_finished = true;
    m_done(m_cubit->state().resultOnClose());
    return true;
}

QCoro::Task<std::optional<OrderItemChangeDeliveryResult>> OrderItemChangeDeliveryDialog::open(
    QWidget* context, QList<OrderDeliveryWithDetails> deliveries, Excluded excluded, bool hasDeliveryProviders,
    Order order, QList<OrderItem> orderItems, QList<OrderDeliveryWithDetails> pickups,
    OrderItemChangeDeliveryCubit::Repositories repositories, std::shared_ptr<SaleCubit> sale)
{
    // Copies the repositories, since the view needs them too; only the call below may move them.
    auto cubit = OrderItemChangeDeliveryCubit::create(repositories, std::move(deliveries), std::move(pickups),
                                                      std::move(orderItems), std::move(order), hasDeliveryProviders);
    auto opening = open(context, cubit, std::move(excluded), std::move(repositories), std::move(sale));
    co_return co_await std::move(opening);
}

// Waits for the dialog and merges its two ways of ending: a completed save is returned by the
// write dialog, any other end leaves its result in closed.
QCoro::Task<std::optional<OrderItemChangeDeliveryResult>>
OrderItemChangeDeliveryDialog::open(QWidget* context, std::shared_ptr<OrderItemChangeDeliveryCubit> cubit,
                                    Excluded excluded, OrderItemChangeDeliveryCubit::Repositories repositories,
                                    std::shared_ptr<SaleCubit> sale)
{
    // A close without a save (after a partial save: the partial result).
    auto closed = std::make_shared<std::optional<OrderItemChangeDeliveryResult>>();
    // The callback shares ownership of closed, so it stays valid even if the view outlives this
    // coroutine.
    auto* view = new OrderItemChangeDeliveryDialog(
        cubit, std::move(excluded), std::move(repositories), std::move(sale),
        [closed](std::optional<OrderItemChangeDeliveryResult> r) { *closed = std::move(r); });
    QPointer<OrderItemChangeDeliveryDialog> viewGuard(view);
    WriteDialogOptions o;
    o.frame.dialogTitle = titleFor(cubit->state().orderItems);
    o.frame.width = 650;
    o.frame.flexibleContent = true;
    o.objectName = QStringLiteral("orderItemChangeDeliveryFrame");
    o.barrierDismissible = false;
    o.onFailed = [viewGuard] {
        if (viewGuard)
            viewGuard->onSubmissionFailed();
    };
    // The dialog's own close gives the partial result; the frame ends the dialog after it.
    o.closeTakenOver = [viewGuard] { return !viewGuard || !viewGuard->requestClose(); };
    // Works only because the constructor has already built the section. Focus starts on the
    // selected option; with none selected, the initial focus is left unset.
    if (auto* outs = qobject_cast<DeliverOutOptionsSectionWidget*>(view->section("deliverOutOptionsSection")))
        if (auto* group = qobject_cast<GlobalSegmentedRadioButtonsBase*>(outs->group()))
            if (auto index = group->selectedIndex())
                o.initialFocus = group->segments().at(*index);
    // The frame is created by the write dialog, so this is the point where the view learns of it
    // and can keep the title current.
    o.makeFrame = [view](GlobalDialogOptions frame, QWidget* content) -> GlobalDialog* {
        auto* dialog = new GlobalDialog(std::move(frame), content);
        view->setFrame(dialog);
        return dialog;
    };
    auto writing = openWriteDialog(context, cubit, view, &OrderItemChangeDeliveryState::submission, std::move(o));
    std::optional<OrderItemChangeDeliveryResult> saved = co_await std::move(writing);
    // A saved result goes first. Otherwise closed holds the partial result, or nothing if the
    // dialog ended without one, which the callers read as no change.
    if (saved)
        co_return saved;
    co_return *closed;
}

// Returns true once a change was saved and the sale has taken it over, false if there was nothing
// to open or the dialog gave no result.
QCoro::Task<bool> onOpenChangeDeliveryDialog(QWidget* context, std::shared_ptr<SaleCubit> sale,
                                             OrderItemChangeDeliveryDialog::Excluded excluded, QList<OrderItem> allowed,
                                             OrderItemChangeDeliveryCubit::Repositories repositories)
{
    if (!sale || allowed.isEmpty())
        co_return false;
    const SaleState& s = sale->state();
    if (!s.order.data)
        co_return false;
    // The deliveries that the chosen lines already belong to, each once; lines without a delivery
    // add nothing. Lines with A, A and an empty uid give just A.
    QSet<QString> lineDeliveries;
    for (const OrderItem& line : allowed)
        if (!line.deliveryUid.isEmpty())
            lineDeliveries.insert(line.deliveryUid);
    QList<OrderDeliveryWithDetails> deliveries;
    QList<OrderDeliveryWithDetails> pickups;
    // If the deliveries aren't loaded, both lists stay empty and the dialog still opens.
    for (const OrderDeliveryWithDetails& d : s.deliveries.data.value_or(QList<OrderDeliveryWithDetails>{})) {
        if (!isDeliveryShown(d.delivery, lineDeliveries))
            continue;
        if (d.delivery.storePickup)
            pickups << d;
        else
            deliveries << d;
    }
    // The widget that opened the dialog may be destroyed while it is up; the purchase order step
    // below checks this guard first.
    QPointer<QWidget> guard(context);
    auto opening = OrderItemChangeDeliveryDialog::open(context, std::move(deliveries), std::move(excluded),
                                                       s.hasDeliveryProviders(), *s.order.data, std::move(allowed),
                                                       std::move(pickups), std::move(repositories), sale);
    const std::optional<OrderItemChangeDeliveryResult> result = co_await std::move(opening);
    if (!result)
        co_return false;
    // An order in the result is handed on as it is; without one the sale has to read its order
    // again.
    if (result->order) {
        auto updating = sale->onUpdateOrder(*result->order, true);
        co_await std::move(updating);
    } else {
        auto refreshing = sale->onRefreshOrder();
        co_await std::move(refreshing);
    }
    // The purchase order obtained on the way opens; a change there is read into the sale.
    if (result->purchaseOrder && guard) {
        // Covers the purchase order dialog and the refresh after it. The change is already saved
        // by then, so a failure here shows a banner and the function still returns true.
        std::exception_ptr failure;
        try {
            auto showing = onOpenPurchaseOrderEditDialog(guard, result->purchaseOrder->purchaseOrderUid,
                                                         result->purchaseOrder->storeUid);
            const std::optional<PurchaseOrderDialogResult> shown = co_await std::move(showing);
            if (shown && shown->changed) {
                auto refreshing = sale->onRefreshOrder();
                co_await std::move(refreshing);
            }
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure && guard)
            GlobalBanner::showErrorBanner(exceptionMessage(failure));
    }
    co_return true;
}

// Sends the single line through the same kind of selection as the multi-line entry, so a line that
// isn't allowed opens nothing.
QCoro::Task<bool> onOpenChangeDeliveryForItem(QWidget* context, std::shared_ptr<SaleCubit> sale, OrderItem item,
                                              OrderItemChangeDeliveryCubit::Repositories repositories)
{
    if (!sale)
        co_return false;
    const ItemFlowSelection selection = sale->state().itemFlowSelectionOf({item});
    if (!selection.isAllowed())
        co_return false;
    auto opening = onOpenChangeDeliveryDialog(context, std::move(sale), selection.notAllowed, selection.allowed,
                                              std::move(repositories));
    co_return co_await std::move(opening);
}

// Lines that aren't allowed don't block the others: with four selected and one refused, the dialog
// opens for three and the excluded note gets the fourth.
QCoro::Task<bool> onOpenChangeDeliveryForSelectedItems(QWidget* context, std::shared_ptr<SaleCubit> sale,
                                                       OrderItemChangeDeliveryCubit::Repositories repositories)
{
    if (!sale)
        co_return false;
    const ItemFlowSelection selection = sale->state().selectedItemFlowSelection();
    if (!selection.isAllowed())
        co_return false;
    // The selection is a copy of its own, so moving the sale away here doesn't affect the lists
    // passed beside it.
    auto opening = onOpenChangeDeliveryDialog(context, std::move(sale), selection.notAllowed, selection.allowed,
                                              std::move(repositories));
    co_return co_await std::move(opening);
}

} // namespace tallyra
