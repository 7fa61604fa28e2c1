/*
 * Builds the full-screen dialog in which a sale is worked on with the keyboard: its key bindings,
 * its view and the coroutine that opens it and waits for it to close. OpenSaleDialog::open creates
 * the focus object and the view, wraps the view in shortcut handlers and, if one is set, the
 * sale's listener, and then shows the layer. From there the sale cubit drives the screen: each
 * change runs OpenSaleView::render, which adds, removes or refills the parts whose inputs differ
 * from last time. Keys and clickable hints call the cubit or the context's action functions, and
 * the result returns as another change. One such dialog can be open at a time, tracked by two
 * file-level pointers.
 */
#include "pages/sale/keyboard/open_sale_dialog.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "core/extensions/view_context_extensions.h"
#include "core/keyboard/callback_shortcuts.h"
#include "core/keyboard/hold_shortcut.h"
#include "core/state/spawn.h"
#include "core/ui/focus_node.h"
#include "data/device/device_manager.h"
#include "features/sale/sale_cubit/sale_cubit.h"
#include "features/sale/widgets/selected_order_items_actions.h"
#include "l10n/app_localizations.h"
#include "pages/sale/keyboard/customer_section.h"
#include "pages/sale/keyboard/order_table.h"
#include "pages/sale/keyboard/order_table_input_row.h"
#include "pages/sale/keyboard/order_view_focus.h"
#include "pages/sale/keyboard/settlement_section.h"
#include "widgets/copy_views.h"
#include "widgets/global_dialog.h"
#include "widgets/notes.h"
#include "widgets/scan_places.h"
#include "widgets/shortcut_hint.h"
#include "widgets/small_views.h"

namespace tallyra {

namespace {

// These configs serve both the key handling and the hints on screen, so a changed key shows up in
// both.
const ShortcutConfig kBrowseShortcut{Qt::Key_B, true};
const ShortcutConfig kSelectAllShortcut{Qt::Key_A, true};
const ShortcutConfig kDetailsShortcut{Qt::Key_D, true};
const ShortcutConfig kVatFreeShortcut{Qt::Key_T, true};
const ShortcutConfig kBilledCasesShortcut{Qt::Key_J, true};

// Guarded pointers: they read as null once the dialog or view is destroyed, even if open() has not
// yet reached the lines that clear them.
QPointer<GlobalDialog> g_openSaleDialog;
QPointer<OpenSaleView> g_openSaleView;

// Does nothing when the action is unset or the widget is gone. Callers pass a QPointer straight
// in, and it converts to null after its widget's deletion.
void runSaleAction(const KeyboardSaleActions::ContextAction& action, QWidget* context, const QString& name)
{
    if (action && context)
        spawn(action(context), name);
}

// A hint that acts on a click; with onPress/onRelease it acts while the mouse button is held.
class ClickableSaleHint : public QWidget {
public:
    ClickableSaleHint(QWidget* hint, std::function<void()> onTap, std::function<void()> onPress = {},
                      std::function<void()> onRelease = {})
        : m_onTap(std::move(onTap)), m_onPress(std::move(onPress)), m_onRelease(std::move(onRelease))
    {
        auto* l = new QHBoxLayout(this);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(hint);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    // Overriding without calling the base leaves the press accepted, so it is not passed on to the
    // parent widget.
    void mousePressEvent(QMouseEvent*) override
    {
        if (m_onPress)
            m_onPress();
    }
    // The release callback runs before the tap callback. Hints normally set either the tap or the
    // press and release pair, and the unset ones are skipped.
    void mouseReleaseEvent(QMouseEvent*) override
    {
        if (m_onRelease)
            m_onRelease();
        if (m_onTap)
            m_onTap();
    }

private:
    std::function<void()> m_onTap, m_onPress, m_onRelease;
};

// takeAt() hands over the item but not the widget inside it, so the two are disposed of
// separately. Stretches have no widget and are just deleted.
void clearSaleLayout(QLayout* layout)
{
    QLayoutItem* item;
    while ((item = layout->takeAt(0))) {
        if (QWidget* w = item->widget()) {
            w->hide();
            // Deferred because a rebuild can start in the widget's own mouse handler: a click on a
            // hint changes the cubit, whose signal leads back here. Hiding it first keeps it off
            // the screen until the event loop deletes it.
            w->deleteLater();
        }
        delete item;
    }
}

} // namespace

// Most keys whose action is unset are left out of the list. Conditions that depend on the sale are
// tested inside the callbacks, because the list is made once while the state keeps changing under
// it.
ShortcutBindings newSaleShortcutBindings(QWidget* view, const KeyboardSaleContext& context, OrderViewFocus* focus,
                                         std::function<void()> closeView)
{
    QPointer<QWidget> at(view);
    QPointer<OrderViewFocus> f(focus);
    std::shared_ptr<SaleCubit> sale = context.sale;
    const KeyboardSaleActions actions = context.actions;
    ShortcutBindings b;
    // Escape steps back one level at a time. With two lines selected on an existing order, the
    // first press clears the selection and the second opens the exit dialog. A sale without order
    // data has nothing to ask about and closes at once.
    b << ShortcutConfig(Qt::Key_Escape, false).bind([at, sale, actions, closeView] {
        const SaleState& s = sale->state();
        if (s.isAnyOrderItemSelected())
            sale->onUnselectAllOrderItems();
        else if (!s.order.data)
            closeView();
        else
            runSaleAction(actions.openExitModal, at, QStringLiteral("NewSale.exit"));
    });
    b << ShortcutConfig(Qt::Key_N, true).bind([f] {
        if (f)
            f->focusProducts();
    });
    b << ShortcutConfig(Qt::Key_K, true).bind([f, sale] {
        if (!f)
            return;
        const SaleState& s = sale->state();
        // A guest counts as a customer here, the same test that makes the customer header
        // clickable.
        if (s.selectedCustomer || s.hasGuestCustomer())
            f->activeCustomer()->requestFocus(Qt::ShortcutFocusReason);
        else
            f->customerSearch()->requestFocus(Qt::ShortcutFocusReason);
    });
    if (actions.openProductGroupBrowser)
        b << kBrowseShortcut.bind(
            [at, actions] { runSaleAction(actions.openProductGroupBrowser, at, QStringLiteral("NewSale.browse")); });
    b << kSelectAllShortcut.bind([sale] { sale->onAllOrderItemsSelectionToggled(); });
    if (actions.deleteOrderDialog)
        b << ShortcutConfig(Qt::Key_X, true).bind([at, actions] {
            runSaleAction(actions.deleteOrderDialog, at, QStringLiteral("NewSale.delete"));
        });
    if (actions.parkOrConfirmOrder)
        b << ShortcutConfig(Qt::Key_P, true).bind([at, sale, actions] {
            // Tested at the key press: the order may become parkable, or stop being so, long after
            // the key was bound.
            if (sale->state().canPark())
                runSaleAction(actions.parkOrConfirmOrder, at, QStringLiteral("NewSale.park"));
        });
    if (actions.openPaymentDialog) {
        auto pay = [at, actions] { runSaleAction(actions.openPaymentDialog, at, QStringLiteral("NewSale.pay")); };
        // Qt reports the main Enter key and the one on the keypad as two different keys, so both
        // are bound.
        b << ShortcutConfig(Qt::Key_Return, true).bind(pay) << ShortcutConfig(Qt::Key_Enter, true).bind(pay);
    }
    if (context.billedCases && context.billedCases.openBilledCase) {
        const SaleBilledCases billed = context.billedCases;
        b << kBilledCasesShortcut.bind([at, billed] {
            // The holder is looked up at the time of the press, because renderBilledCases()
            // replaces it when the order changes. If the view is gone the cast gives null and the
            // key does nothing.
            auto* view = qobject_cast<OpenSaleView*>(at.data());
            if (!view || !view->billedCasesHolder())
                return;
            spawn(billed.openBilledCase(view, view->billedCasesHolder()), QStringLiteral("NewSale.billedCase"));
        });
    }
    // The flag concerns the next order to be created, so the key is idle while one is open.
    // Turning the flag off happens at once; turning it on goes through the confirm action.
    b << kVatFreeShortcut.bind([at, sale, actions] {
        if (sale->state().hasOpenOrder())
            return;
        if (sale->state().createNextAsVatFree)
            sale->onCreateNextVatFreeToggled();
        else
            runSaleAction(actions.vatFreeConfirm, at, QStringLiteral("NewSale.vatFree"));
    });
    return b;
}

// Requires a focus object, which render() uses without a test. Builds the parts that stay for the
// view's lifetime, while the order lines, selected-line actions, settlement and billed cases are
// created and removed by render().
OpenSaleView::OpenSaleView(KeyboardSaleContext context, OrderViewFocus* focus, std::function<void()> closeView,
                           QWidget* parent)
    : QWidget(parent), m_context(std::move(context)), m_focus(focus), m_closeView(std::move(closeView))
{
    setObjectName(QStringLiteral("openSaleView"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 12, 16, 12);
    column->setSpacing(12);

    // Top row.
    auto* top = new QHBoxLayout;
    top->setSpacing(16);
    m_customer = new CustomerSectionWidget(m_context, m_focus, this);
    top->addWidget(m_customer, 0, Qt::AlignTop);
    m_notesColumn = new QWidget(this);
    auto* notes = new QVBoxLayout(m_notesColumn);
    notes->setContentsMargins(0, 0, 0, 0);
    notes->setSpacing(8);
    m_loyalty = new CustomerLoyaltyPointsWidget(m_context.sale, m_notesColumn);
    notes->addWidget(m_loyalty);
    m_customerNote = new QWidget(m_notesColumn);
    m_customerNote->setLayout(new QVBoxLayout);
    m_customerNote->layout()->setContentsMargins(0, 0, 0, 0);
    notes->addWidget(m_customerNote);
    notes->addWidget(new OrderNoteSectionWidget(m_context, m_notesColumn));
    notes->addStretch(1);
    top->addWidget(m_notesColumn, 0, Qt::AlignTop);
    m_chips = new QWidget(this);
    m_chips->setObjectName(QStringLiteral("openSaleChips"));
    m_chipsLayout = new QHBoxLayout(m_chips);
    m_chipsLayout->setContentsMargins(0, 0, 0, 0);
    m_chipsLayout->setSpacing(8);
    top->addWidget(m_chips, 0, Qt::AlignTop);
    top->addStretch(1);
    m_orderChip = new QLabel(this);
    m_orderChip->setObjectName(QStringLiteral("openSaleOrderChip"));
    m_orderChip->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_orderChip->setTextFormat(Qt::RichText);
    // The order chip, and under it the service cases the order bills.
    m_orderColumn = new QVBoxLayout;
    m_orderColumn->setContentsMargins(0, 0, 0, 0);
    m_orderColumn->setSpacing(8);
    m_orderColumn->addWidget(m_orderChip, 0, Qt::AlignTop | Qt::AlignRight);
    m_orderColumn->addStretch(1);
    top->addLayout(m_orderColumn);
    column->addLayout(top);

    // Middle.
    m_hints = new QWidget(this);
    m_hints->setObjectName(QStringLiteral("openSaleHints"));
    m_hintsLayout = new QHBoxLayout(m_hints);
    m_hintsLayout->setContentsMargins(0, 0, 0, 0);
    m_hintsLayout->setSpacing(16);
    column->addWidget(m_hints);
    // The positions matter to render(): header at 0, input row at 1 and a stretch last. The order
    // lines go in at 2, between the input row and the stretch.
    m_middle = new QVBoxLayout;
    m_middle->setSpacing(0);
    m_header = new OrderTableHeaderWidget(m_context.sale, this);
    m_middle->addWidget(m_header);
    m_inputRow = new OrderTableInputRowWidget(m_context, m_focus, this);
    m_middle->addWidget(m_inputRow);
    // Every scan made on the sale goes whole to its product input, wherever the focus is in it;
    // while a dialog covers the sale its scans wait, and come in order once the sale is in front.
    QPointer<OrderTableInputRowWidget> row(m_inputRow);
    addScanPlace(this,
                 ScanPlace{.take =
                               [row](const ScanArrival& scan) {
                                   if (!row)
                                       return false;
                                   row->searchField()->takeScan(scan.code, scan.held);
                                   return true;
                               },
                           .holdsWhileCovered = true});
    // Keeps the header and the input row together at the top while there are no lines.
    m_middle->addStretch(1);
    column->addLayout(m_middle, 1);

    // Bottom.
    m_bottom = new QHBoxLayout;
    // The stretch at 0 pushes what follows to the right edge. render() puts the selected-line
    // actions at 1 and appends the settlement, so their order on screen does not depend on which
    // appears first.
    m_bottom->addStretch(1);
    column->addLayout(m_bottom);

    // Arrow Up in the selected-lines actions goes to the last visible line.
    connect(m_context.sale.get(), &CubitBase::changed, this, [this] { render(m_context.sale->state()); });
    // The signal announces later changes only, so the current state is drawn here.
    render(m_context.sale->state());
}

OpenSaleView::~OpenSaleView()
{
    // The list was given the holder too, so it is closed explicitly and not just released.
    if (m_billedHolder)
        m_billedHolder->close();
}

namespace {

// The order whose billed service cases the sale shows, if any.
std::optional<QString> billedCasesOrderUid(const SaleState& state)
{
    // All three must hold: an open order, a tenant with the service extension, and an order that
    // bills service items. Otherwise there is no uid and the view shows no list.
    const Order* order = state.openOrder();
    if (!order || !DeviceManager::instance().deviceInfo().tenantHasServiceExtension()
        || !order->billsServiceOrderItems())
        return std::nullopt;
    return order->orderUid;
}

} // namespace

void OpenSaleView::renderBilledCases(const SaleState& state)
{
    if (!m_context.billedCases)
        return;
    const std::optional<QString> uid = billedCasesOrderUid(state);
    // Going from order A to A keeps the list, from A to B closes A's holder and makes one for B,
    // and from A to none just removes it. This spares the list a rebuild at each unrelated change
    // of the sale.
    if (m_rendered && uid == m_billedUid)
        return;
    // Another order: a fresh holder and a fresh list, or none.
    m_billedUid = uid;
    if (m_billedHolder)
        m_billedHolder->close();
    m_billedHolder.reset();
    if (m_billedList) {
        m_billedList->hide();
        m_billedList->deleteLater();
        m_billedList = nullptr;
    }
    if (!uid)
        return;
    // May give null, and then there is no list. The uid is already stored, so later renders of the
    // same order do not ask again.
    m_billedHolder = m_context.billedCases.makeHolder(*uid);
    if (!m_billedHolder)
        return;
    auto* hint = GlobalShortcutHintTextWidget::custom(kBilledCasesShortcut, QString());
    m_billedList = m_context.billedCases.makeList(m_billedHolder, Qt::Vertical, hint);
    m_billedList->setObjectName(QStringLiteral("openSaleBilledCases"));
    // Index 1 lies between the order chip at 0 and the column's stretch, which moves down and
    // keeps both at the top.
    m_orderColumn->insertWidget(1, m_billedList, 0, Qt::AlignTop | Qt::AlignRight);
}

// Runs at every change of the sale, so each part first checks whether it has anything to do.
// Widgets that come and go are tracked by their pointers: null means not on screen, which keeps a
// repeated state from adding a second copy.
void OpenSaleView::render(const SaleState& state)
{
    const AppLocalizations& l = AppLocalizations::current();
    // Customer note and loyalty points.
    m_loyalty->setVisible(state.isCustomerLoyaltyPointsAvailable());
    const QString customerNote = state.selectedCustomer ? state.selectedCustomer->internalNote : QString();
    // m_rendered forces the first pass, so the note area is hidden from the start when there is no
    // note. After that the note widget is replaced just when the text differs.
    if (!m_rendered || customerNote != m_customerNoteShown) {
        m_customerNoteShown = customerNote;
        clearSaleLayout(m_customerNote->layout());
        if (!customerNote.isEmpty())
            m_customerNote->layout()->addWidget(new GlobalEditableNoteWidget(
                GlobalEditableNoteOptions{.note = customerNote, .internal = true, .title = l.customerNote()}));
        m_customerNote->setVisible(!customerNote.isEmpty());
    }
    renderChips(state);
    renderHints(state);
    renderBilledCases(state);

    // The lines, only while there are some.
    const bool hasLines = !state.getOrderLines().isEmpty();
    if (hasLines && !m_rows) {
        m_rows = new OrderTableRowsWidget(m_context, m_focus, this);
        m_middle->insertWidget(2, m_rows, 1);
        // With the lines in, the layout has four entries and the stretch is at 3. Its factor drops
        // to 0 so that the lines, with factor 1, take the free height.
        m_middle->setStretch(m_middle->count() - 1, 0);
    } else if (!hasLines && m_rows) {
        // Read before hide(), which would itself move the focus away and make the answer false.
        const bool hadFocus = m_rows->isAncestorOf(QApplication::focusWidget());
        m_rows->hide();
        m_rows->deleteLater();
        m_rows = nullptr;
        if (hadFocus)
            m_focus->focusProducts();
    }
    if (!hasLines)
        m_middle->setStretch(m_middle->count() - 1, 1);

    // The actions for the selected lines, left of the settlement.
    if (state.isAnyOrderItemSelected() && !m_selectedActions) {
        SelectedOrderItemsActionsOptions options;
        options.focusNode = m_focus->selectedOrderItemsActions();
        m_selectedActions = new SelectedOrderItemsActions(m_context.sale, options, this);
        QPointer<OpenSaleView> self(this);
        m_selectedActions->onArrowUp = [self] {
            // The callback is a replaceable member of the focus object and may be unset, so it is
            // tested before the call.
            if (self && self->m_focus->focusLastVisibleOrderLine)
                self->m_focus->focusLastVisibleOrderLine();
        };
        m_bottom->insertWidget(1, m_selectedActions, 0, Qt::AlignRight | Qt::AlignBottom);
    } else if (!state.isAnyOrderItemSelected() && m_selectedActions) {
        const bool hadFocus = m_selectedActions->isAncestorOf(QApplication::focusWidget());
        m_selectedActions->hide();
        m_selectedActions->deleteLater();
        // Cleared at once, although the widget lives until the event loop deletes it, so that a
        // new selection builds new actions instead of relying on the old ones.
        m_selectedActions = nullptr;
        if (hadFocus)
            m_focus->focusProducts();
    }

    // The settlement while the order can be parked.
    if (state.canPark() && !m_settlement) {
        QPointer<OpenSaleView> self(this);
        m_settlement = new SettlementSectionWidget(m_context.sale, [self] {
            if (self)
                runSaleAction(self->m_context.actions.openExitModal, self, QStringLiteral("Settlement.exit"));
        });
        m_bottom->addWidget(m_settlement, 0, Qt::AlignRight | Qt::AlignBottom);
    } else if (!state.canPark() && m_settlement) {
        m_settlement->hide();
        m_settlement->deleteLater();
        m_settlement = nullptr;
    }

    // All lines just selected: the selected-lines actions take the focus after this frame.
    if (m_previous && state.hasSelectedAllOrderLinesSince(*m_previous) && state.isAnySelectedOrderItemActionEnabled()) {
        QPointer<OpenSaleView> self(this);
        // The actions may have been created a few lines above and are not laid out yet, hence the
        // wait for the event loop. By then the selection may be gone again, so visibility and
        // attachment are tested at that point.
        QTimer::singleShot(0, this, [self] {
            if (self && self->isVisible() && self->m_focus->selectedOrderItemsActions()->isAttached())
                self->m_focus->focusSelectedOrderItemsActions();
        });
    }
    // Stored after the comparison above, as the base for the next render. It is a copy, because
    // the cubit's own state will have moved on by then.
    m_previous = std::make_unique<SaleState>(state);
    // Set last: the note and renderBilledCases() read it during this pass to recognise the first
    // one.
    m_rendered = true;
}

void OpenSaleView::renderChips(const SaleState& state)
{
    const bool hasOrder = state.hasOpenOrder();
    // hasOrder is tested first, so the order data is dereferenced just when an order is open.
    const bool vatFreeOrder = hasOrder && state.order.data->vatFree;
    const QString number = state.order.data ? state.order.data->orderNumber : QString();
    // Holds the inputs that decide the chips and the order label. The separator keeps label and
    // number apart: without it "A" with "12" and "A1" with "2" would both read "A12" and the
    // change would be missed.
    const auto shown = std::make_tuple(state.returnMode, hasOrder, state.createNextAsVatFree, vatFreeOrder,
                                       state.orderTypeLabel() + QLatin1Char('|') + number);
    if (m_chipsShown == shown)
        return;
    m_chipsShown = shown;
    const AppLocalizations& l = AppLocalizations::current();
    const ColorTheme& colors = BuildContextX::colorTheme(this, false);
    clearSaleLayout(m_chipsLayout);
    if (state.returnMode) {
        auto* chip = new GlobalChipWidget(GlobalChipOptions{.backgroundColor = colors.warningBackground}, l.returnn());
        chip->setObjectName(QStringLiteral("returnModeChip"));
        m_chipsLayout->addWidget(chip);
    }
    std::shared_ptr<SaleCubit> sale = m_context.sale;
    // The hint offers to turn the flag on, so it needs no open order, the flag off and a confirm
    // action to call. The chip below needs the flag on or an open VAT-free order, so the two do
    // not appear together.
    if (!hasOrder && !state.createNextAsVatFree && m_context.actions.vatFreeConfirm) {
        QPointer<OpenSaleView> self(this);
        auto* hint = new ClickableSaleHint(
            GlobalShortcutHintTextWidget::custom(kVatFreeShortcut, l.changeToVatFreeSale()), [self] {
                if (self)
                    runSaleAction(self->m_context.actions.vatFreeConfirm, self, QStringLiteral("OpenSale.vatFree"));
            });
        hint->setObjectName(QStringLiteral("vatFreeHint"));
        m_chipsLayout->addWidget(hint);
    }
    if (state.createNextAsVatFree || vatFreeOrder) {
        // The second argument is false while an order is open, in line with the shortcut, which
        // also leaves the flag alone then.
        auto* chip = new GlobalVatFreeChipWidget([sale] { sale->onCreateNextVatFreeToggled(); }, !hasOrder);
        chip->setObjectName(QStringLiteral("vatFreeChip"));
        m_chipsLayout->addWidget(chip);
    }
    const QString shownNumber = number.isEmpty() ? QStringLiteral("---") : number;
    // The label and number are escaped because the chip shows rich text. An order numbered 12
    // reads as its type label followed by "#12", with the number in heavier type.
    m_orderChip->setText(state.orderTypeLabel().toHtmlEscaped() + QStringLiteral(" #<span style=\"font-weight:600\">")
                         + shownNumber.toHtmlEscaped() + QStringLiteral("</span>"));
    // Only a number is there to copy: the placeholder is no stop for the focus.
    m_orderChip->setTextInteractionFlags(number.isEmpty() ? Qt::NoTextInteraction : Qt::TextSelectableByMouse);
}

void OpenSaleView::renderHints(const SaleState& state)
{
    const bool selectable = !state.selectableOrderLineUids().isEmpty();
    // The gross profit flag belongs to the comparison because it decides whether the details hint
    // says show or hide.
    const auto shown = std::make_tuple(selectable, state.displayGrossProfit);
    if (m_hintsShown == shown)
        return;
    m_hintsShown = shown;
    const AppLocalizations& l = AppLocalizations::current();
    clearSaleLayout(m_hintsLayout);
    QPointer<OpenSaleView> self(this);
    std::shared_ptr<SaleCubit> sale = m_context.sale;
    if (m_context.actions.openProductGroupBrowser) {
        auto* browse = new ClickableSaleHint(GlobalShortcutHintTextWidget::custom(kBrowseShortcut, l.browse()), [self] {
            if (self)
                runSaleAction(self->m_context.actions.openProductGroupBrowser, self, QStringLiteral("OpenSale.browse"));
        });
        m_hintsLayout->addWidget(browse);
    }
    // The hint is left out when no line can be selected. The shortcut stays bound regardless, and
    // what it does then is up to the cubit.
    if (selectable) {
        auto* all = new ClickableSaleHint(GlobalShortcutHintTextWidget::custom(kSelectAllShortcut, l.markAll()),
                                          [sale] { sale->onAllOrderItemsSelectionToggled(); });
        all->setObjectName(QStringLiteral("selectAllHint"));
        m_hintsLayout->addWidget(all);
    }
    auto* details = new ClickableSaleHint(
        GlobalShortcutHintTextWidget::custom(kDetailsShortcut,
                                             state.displayGrossProfit ? l.hideDetails() : l.showDetails()),
        {}, [sale] { sale->onSetDisplayGrossProfit(true); }, [sale] { sale->onSetDisplayGrossProfit(false); });
    details->setObjectName(QStringLiteral("detailsHint"));
    m_hintsLayout->addWidget(details);
    m_hintsLayout->addStretch(1);
}

GlobalDialog* OpenSaleDialog::current() { return g_openSaleDialog; }

OpenSaleView* OpenSaleDialog::currentView() { return g_openSaleView; }

// The context is taken by value, so the coroutine's frame keeps its own copy and the cubit stays
// alive until the dialog has closed, whatever happens to the caller.
QCoro::Task<void> OpenSaleDialog::open(QWidget* context, KeyboardSaleContext sale)
{
    // A second request while a sale is open returns at once and leaves the open one as it is.
    if (g_openSaleDialog)
        co_return;
    // Made without a parent because the view needs it in its constructor. It is handed to the view
    // right afterwards and is deleted with it.
    auto* focus = new OrderViewFocus;
    // The view and its shortcuts need a way to close the dialog before there is one. They share
    // this pointer, which is filled in after the dialog is built; until then closeView does
    // nothing.
    auto frame = std::make_shared<QPointer<GlobalDialog>>();
    auto closeView = [frame] {
        if (*frame)
            (*frame)->pop();
    };
    auto* view = new OpenSaleView(sale, focus, closeView);
    focus->setParent(view);
    QPointer<OpenSaleView> viewGuard(view);
    // Wrapped from the inside out: the view, its shortcuts, the hold key for the details, then the
    // listener if one is set. The dialog receives the outermost widget, while view still points at
    // the innermost.
    QWidget* content = new GlobalCallbackShortcuts(newSaleShortcutBindings(view, sale, focus, closeView), view);
    // The hold callback is kept by a widget, and a weak pointer there does not prolong the cubit's
    // life.
    std::weak_ptr<SaleCubit> weak = sale.sale;
    content = new GlobalHoldShortcut(
        kDetailsShortcut,
        [weak](bool held) {
            if (auto s = weak.lock())
                s->onSetDisplayGrossProfit(held);
        },
        content);
    if (sale.wrapWithSaleListener)
        content = sale.wrapWithSaleListener(content, closeView);

    GlobalDialogOptions options;
    options.dialogTitle = AppLocalizations::current().sale();
    options.fullWidth = true;
    options.fullHeight = true;
    options.contentPadding = QMargins(0, 0, 0, 0);
    const KeyboardSaleActions actions = sale.actions;
    std::shared_ptr<SaleCubit> cubit = sale.sale;
    // Closing follows the same rule as Escape, without the step that clears a selection: a sale
    // with no order data closes, and one with data goes to the exit dialog, which has the final
    // say.
    options.onClose = [frame, cubit, actions, viewGuard] {
        if (!*frame)
            return;
        if (!cubit->state().order.data)
            (*frame)->pop();
        else
            runSaleAction(actions.openExitModal, viewGuard, QStringLiteral("OpenSale.close"));
    };
    auto* dialog = new GlobalDialog(options, content);
    *frame = dialog;
    // Set before the wait begins, so that current() and the test at the top see the dialog while
    // it is open.
    g_openSaleDialog = dialog;
    g_openSaleView = view;
    DialogLayer* layer = dialog->makeLayer(false);
#if defined(__GLIBC__)
    // A closed sale's widgets leave their pages free between what stays; they go back to the system
    // once the layer and all in it are gone, so that a PC opening and closing sales all day keeps
    // the size it had.
    QObject::connect(layer, &QObject::destroyed, [] { malloc_trim(0); });
#endif
    // The product input starts with the focus. The node may have no widget attached, and then no
    // starting widget is named.
    if (FocusNode* start = focus->productSearch(); start && start->widget())
        layer->setProperty("tallyraInitialFocus", QVariant::fromValue<QWidget*>(start->widget()));
    auto waiting = openLayer(context, layer);
    co_await std::move(waiting);
    // Cleared by hand because the guarded pointers go null on destruction, which can come later
    // than the end of the wait. Until then a new call to open() would be turned away.
    g_openSaleDialog = nullptr;
    g_openSaleView = nullptr;
}

} // namespace tallyra
