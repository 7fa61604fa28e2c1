/*
 * Shows the pickup label lines of an order in a table, with a button for the whole order and,
 * while lines are marked, a second button for those. Buttons and keyboard share one rule: after a
 * print whose answer was lost, the user is asked before the cubit prints again. Each change of the
 * cubit passes its printState to the outcome object, whose callback shows the success banner and
 * closes the dialog. The coroutine in open owns what the callbacks share and closes the cubit at
 * the end.
 */
#include "features/orders/order_pickup_label/order_pickup_label_dialog.h"

#include <QHBoxLayout>

#include "core/state/spawn.h"
#include "core/theme/symbol_icon.h"
#include "core/ui/focus_node.h"
#include "features/orders/order_items_action/order_action_outcome.h"
#include "features/orders/order_items_action/order_action_table.h"
#include "l10n/app_localizations.h"
#include "widgets/banner.h"
#include "widgets/buttons.h"
#include "widgets/create_dialog.h"
#include "widgets/dialog_host.h"
#include "widgets/form_scope.h"
#include "widgets/global_dialog.h"

namespace tallyra {

namespace {

using PickupLabelFrame = GlobalItemsActionDialog<OrderPickupLabelCubit, OrderPickupLabelFocusManager>;
using PickupLabelBody = OrderActionTableBody<OrderPickupLabelCubit, OrderPickupLabelFocusManager>;

// Columns, titles and cells go by position, item first and warehouse second, so a new column needs
// an entry in all three lists.
const QList<OrderActionColumn> kPickupLabelColumns = {{0, 3}, {0, 2}};

QList<QWidget*> pickupLabelTitles()
{
    const AppLocalizations& l = AppLocalizations::current();
    return {orderActionBoldText(l.item()), orderActionBoldText(l.warehouse())};
}

PickupLabelBody::Setup pickupLabelSetup()
{
    PickupLabelBody::Setup setup;
    setup.name = QStringLiteral("pickupLabel");
    setup.columns = kPickupLabelColumns;
    setup.titles = &pickupLabelTitles;
    setup.cells = [](const OrderPickupLabelActionItem& line, const OrderPickupLabelState&,
                     OrderPickupLabelFocusManager*) -> QList<QWidget*> {
        return {orderActionItemCell(line.item, false), orderActionText(line.item.warehouseName, "pickupWarehouse")};
    };
    // The cells show the order line only.
    setup.marksOnly = [](const OrderPickupLabelActionItem& before, const OrderPickupLabelActionItem& after) {
        // The input is left out of the comparison: a line that goes from unmarked to marked with
        // the same item gives true.
        return before.item == after.item;
    };
    return setup;
}

// Prints the whole order's label or the marked lines' on the dialog's printer; after a lost
// answer only on the user's yes, since the earlier labels may have printed.
void printPickupLabels(QWidget* at, const std::shared_ptr<OrderPickupLabelCubit>& cubit, bool wholeOrder)
{
    // A click during a running print is dropped here, before any question is asked.
    if (!cubit || cubit->state().printState.isInProgress())
        return;
    // Holds the cubit strongly, because the question may be answered long after this function has
    // returned.
    auto print = [cubit, wholeOrder] {
        return wholeOrder ? cubit->onPrintPickupLabelForOrder(cubit->printerUid())
                          : cubit->onPrintPickupLabelsForOrderItems(cubit->printerUid());
    };
    if (!cubit->state().earlierPrintMayHaveGone) {
        spawn(print(), QStringLiteral("pickup labels"));
        return;
    }
    // One question for the buttons and the keyboard: it is asked on the dialog.
    if (GlobalDialog* dialog = dialogAround(at))
        at = dialog;
    const AppLocalizations& l = AppLocalizations::current();
    askThenSendAgain(at, l.printPickupLabel(), l.printAgainAfterLostAnswer(), print);
}

// What the callbacks of one open dialog share. They hold it weakly: the callback inside print
// would otherwise keep the very struct alive that contains it. The dialog is a QPointer, so it
// reads as null once the dialog is deleted.
struct PickupLabelDialogParts {
    std::shared_ptr<OrderPickupLabelCubit> cubit;
    QPointer<GlobalDialog> dialog;
    OrderActionOutcome print;
};

} // namespace

void OrderPickupLabelFocusManager::setSubmitFocusNode(FocusNode* node)
{
    // The first node stays; while one is stored, later calls change nothing.
    if (!m_submit)
        m_submit = node;
}

void OrderPickupLabelFocusManager::setSecondaryActionFocusNode(FocusNode* node)
{
    if (!m_secondary)
        m_secondary = node;
}

OrderPickupLabelButtonsWidget::OrderPickupLabelButtonsWidget(std::shared_ptr<OrderPickupLabelCubit> cubit,
                                                             OrderPickupLabelFocusManager* focus, QWidget* parent)
    : QWidget(parent), m_cubit(std::move(cubit)), m_focus(focus)
{
    setObjectName(QStringLiteral("pickupLabelButtons"));
    // Both nodes are made once and belong to this widget. The button for the marked lines is
    // rebuilt by render, but each new one gets the same submit node, so the node known to the
    // focus manager stays valid.
    m_submitNode = new FocusNode(this);
    m_secondaryNode = new FocusNode(this);
    if (m_focus) {
        m_focus->setSubmitFocusNode(m_submitNode);
        m_focus->setSecondaryActionFocusNode(m_secondaryNode);
    }
    m_row = new QHBoxLayout(this);
    m_row->setContentsMargins(0, 12, 0, 0);
    m_row->setSpacing(16);
    m_row->addStretch(1);
    std::weak_ptr<OrderPickupLabelCubit> weak = m_cubit;
    ButtonOptions o;
    o.symbol = ViewGlyph::print;
    o.focusNode = m_secondaryNode;
    o.autofocus = true;
    m_wholeOrder = new GlobalButton(
        GlobalButtonKind::secondary, AppLocalizations::current().printPickupLabel(),
        [this, weak] {
            if (auto c = weak.lock())
                printPickupLabels(this, c, true);
        },
        o);
    m_wholeOrder->setObjectName(QStringLiteral("pickupLabelWholeOrder"));
    m_row->addWidget(m_wholeOrder);
    m_row->addStretch(1);
    connect(m_cubit.get(), &CubitBase::changed, this, [this] { render(); });
    render();
}

// Runs on each change of the cubit. It rebuilds the button for the marked lines when their count
// changes, since the label contains the count, and then moves the focus by comparing the marks
// with those of the previous run.
void OrderPickupLabelButtonsWidget::render()
{
    const OrderPickupLabelState& s = m_cubit->state();
    const qsizetype count = s.selectedItems().size();
    if (m_shownCount != count) {
        m_shownCount = count;
        if (m_marked) {
            // Hidden at once but deleted later from the event loop, so a render reached from the
            // button's own click cannot destroy it midway.
            m_marked->hide();
            m_marked->deleteLater();
        }
        if (count > 0) {
            std::weak_ptr<OrderPickupLabelCubit> weak = m_cubit;
            ButtonOptions o;
            o.focusNode = m_submitNode;
            m_marked = GlobalButtonPrimary::submit(
                [this, weak] {
                    if (auto c = weak.lock())
                        printPickupLabels(this, c, false);
                },
                o, OrderPickupLabelDialog::markedLinesLabel(count));
            m_marked->setObjectName(QStringLiteral("pickupLabelMarkedLines"));
            // Index 0 is the first stretch and 1 the button for the whole order, so 2 places this
            // one before the closing stretch; the order of the constructor's additions must hold.
            m_row->insertWidget(2, m_marked);
        }
    }
    const bool all = s.isAllSelected();
    const bool any = count > 0;
    // Of three lines, marking the last one makes all true and focuses the button for the marked
    // lines; clearing all three in one step focuses the one for the whole order; unmarking one of
    // three moves nothing. On the first run m_allSelected is unset, so no branch applies.
    if (m_allSelected && *m_allSelected != all && all)
        m_submitNode->requestFocus();
    else if (!any && m_allSelected && *m_allSelected)
        m_secondaryNode->requestFocus();
    else if (!any && m_shownCount && m_allSelected && !*m_allSelected && !m_wholeOrder->hasFocus() && m_focus
             && !m_focus->isAnyItemsFocused())
        m_secondaryNode->requestFocus();
    m_allSelected = all;
}

QString OrderPickupLabelDialog::markedLinesLabel(qsizetype count)
{
    return AppLocalizations::current().printPickupLabelsCount(int(count));
}

QCoro::Task<void> OrderPickupLabelDialog::open(QWidget* context, Order order, std::optional<QString> printerUid,
                                               OrderRepository orders)
{
    const AppLocalizations& l = AppLocalizations::current();
    auto parts = std::make_shared<PickupLabelDialogParts>();
    // Number and name are copied out before the order is moved into the cubit below; the top
    // section is built from these copies.
    const QString orderNumber = order.orderNumber;
    const QString customerName = order.customerAddress.displayName;
    parts->cubit = OrderPickupLabelCubit::create(std::move(order), std::move(orders), std::move(printerUid));
    const auto cubit = parts->cubit;
    std::weak_ptr<OrderPickupLabelCubit> weakCubit = cubit;
    std::weak_ptr<PickupLabelDialogParts> weak = parts;
    // The banner appears even if the dialog is already gone; only closing it needs the dialog.
    parts->print = OrderActionOutcome([weak] {
        GlobalBanner::showSuccessBanner(AppLocalizations::current().labelPrintDialogLabelsPrintedBanner());
        if (auto p = weak.lock(); p && p->dialog)
            p->dialog->pop();
    });

    PickupLabelFrame::Options o;
    o.title = l.printPickupLabel();
    o.onClose = [weak] {
        auto p = weak.lock();
        // Closing is refused while a print is running, so its result still finds the dialog open.
        if (!p || p->cubit->state().printState.isInProgress())
            return;
        if (p->dialog)
            p->dialog->pop();
    };
    // The keyboard's submit prints as the button does: after a lost answer, on the user's yes.
    o.canSubmit = [weak](const OrderPickupLabelState& s) {
        // This check has a side effect: after a lost answer it asks the question itself and
        // returns false, so the frame does not submit and a yes does the printing. It must
        // therefore be called only for a real submit, not to find out whether one is possible.
        if (!s.earlierPrintMayHaveGone)
            return true;
        if (auto p = weak.lock(); p && p->dialog)
            printPickupLabels(p->dialog, p->cubit, false);
        return false;
    };
    o.focusManagerBuilder = decltype(o)::focusManagerOn(weakCubit);
    o.topSectionBuilder = [orderNumber, customerName](const OrderPickupLabelState&,
                                                      OrderPickupLabelFocusManager*) -> QWidget* {
        return GlobalItemsActionDialogTopWidget::saleOrder(orderNumber, customerName, std::nullopt);
    };
    o.bodyBuilder = [weakCubit](OrderPickupLabelFocusManager* focus) -> QWidget* {
        auto c = weakCubit.lock();
        if (!c)
            return nullptr;
        auto* holder = new QWidget;
        auto* column = new QVBoxLayout(holder);
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(new PickupLabelBody(c, focus, pickupLabelSetup()), 1);
        column->addWidget(new OrderPickupLabelButtonsWidget(c, focus));
        return holder;
    };
    auto* frame = PickupLabelFrame::create(cubit, std::move(o));
    parts->dialog = frame->dialog();
    parts->dialog->setObjectName(QStringLiteral("orderPickupLabelDialog"));
    // The dialog is the connection's context, so the handler stops with it.
    QObject::connect(cubit.get(), &CubitBase::changed, parts->dialog, [weak] {
        if (auto p = weak.lock())
            p->print.react(p->cubit->state().printState, p->dialog.data());
    });
    auto waiting = openLayer(context, parts->dialog->makeLayer(false));
    // While the layer is open, this coroutine holds the only lasting strong pointer to parts.
    // Returning before the layer closes would expire the weak ones, and closing, the keyboard's
    // repeat question and the reaction to a print would do nothing.
    co_await std::move(waiting);
    parts->print.release();
    // Closed only after the layer has ended, since the table and the buttons work on the cubit
    // until then.
    cubit->close();
}

} // namespace tallyra
