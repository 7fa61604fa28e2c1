/*
 * Shows one open return and turns the user's actions into calls on a shared cubit. The outer
 * dialog swaps between a loading, an error and a body view, and tells the outcomes of writes
 * through banners, a PDF viewer or its own closing. The body draws the loaded order in three slots
 * that are rebuilt separately. Both listen to the same cubit, and the order on screen changes only
 * with a published state. Coroutines that go on using a widget after a wait hold it in a QPointer
 * and test that first, because the widget may be gone by then.
 */
#include "backoffice/rma_orders/rma_order_open/rma_order_open_dialog.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include "backoffice/rma_orders/rma_order_open/rma_status_updated_options/rma_status_updated_options_dialog.h"
#include "backoffice/rma_orders/rma_order_open/widgets/items/rma_order_items_table.h"
#include "backoffice/rma_orders/rma_order_open/widgets/rma_order_actions.h"
#include "backoffice/rma_orders/rma_order_open/widgets/rma_order_header_views.h"
#include "backoffice/write_dialog_cover.h"
#include "core/diagnostics/failure_text.h"
#include "core/enums/product_enums_x.h"
#include "core/extensions/focus_extensions.h"
#include "core/keyboard/callback_shortcuts.h"
#include "core/state/spawn.h"
#include "core/theme/app_theme.h"
#include "core/theme/color_theme.h"
#include "core/ui/focus_node.h"
#include "l10n/app_localizations.h"
#include "widgets/banner.h"
#include "widgets/confirm_dialog.h"
#include "widgets/create_dialog.h"
#include "widgets/dialog_host.h"
#include "widgets/error_view.h"
#include "widgets/global_dialog.h"
#include "widgets/notes.h"
#include "widgets/pdf/pdf_viewer_dialog.h"
#include "widgets/stepper.h"
#include "widgets/styled_text.h"
#include "widgets/table/editable_cell.h"
#include "widgets/table/table_cells.h"
#include "widgets/working_indicator.h"

namespace tallyra {

namespace {

// Adds a banner for a failed or completed operation and nothing for an idle or running one. An
// empty success text suppresses the success banner.
template <class T>
void rmaFollowSimple(const AsyncState<T>& state, const QString& success, RMAOrderOpenListenerReaction& r)
{
    if (state.isError())
        r.banners.append({true, failureText(state.error)});
    if (state.isComplete() && !success.isEmpty())
        r.banners.append({false, success});
}

} // namespace

// Only describes what one state calls for; follow() carries it out. The states of adding a line
// and of changing the reason are not looked at here.
RMAOrderOpenListenerReaction rmaOrderOpenListenerReaction(const RMAOrderOpenState& s)
{
    const AppLocalizations& l = AppLocalizations::current();
    RMAOrderOpenListenerReaction r;
    if (s.updateRMAOrderStatusState.isError())
        r.banners.append({true, failureText(s.updateRMAOrderStatusState.error)});
    if (s.updateRMAOrderStatusState.isComplete() && s.updateRMAOrderStatusState.result) {
        // The result is the status that was requested. It is turned into the response status
        // first, so the banner uses the label of the status the order now has.
        const QString status = label(rmaOrderStatusOf(*s.updateRMAOrderStatusState.result));
        r.banners.append({false, l.rmaOrderStatusUpdatedSuccessBannerText(u'"' + status + u'"')});
        r.followUpThenClose = true;
    }
    if (s.openRMAOrderPdfState.isError())
        r.banners.append({true, failureText(s.openRMAOrderPdfState.error)});
    if (s.openRMAOrderPdfState.isComplete() && s.openRMAOrderPdfState.result)
        r.showPdf = *s.openRMAOrderPdfState.result;
    // Only a failed finalization is told; a completed one adds nothing to the reaction.
    if (s.finalizeRMAOrderState.isError())
        r.banners.append({true, failureText(s.finalizeRMAOrderState.error)});
    if (s.deleteRMAOrderState.isError())
        r.banners.append({true, failureText(s.deleteRMAOrderState.error)});
    // Closing is a flag and not a call, which lets follow() show the banner before the dialog
    // goes.
    if (s.deleteRMAOrderState.isComplete()) {
        r.banners.append({false, l.rmaOrderDeletedSuccessBannerText()});
        r.closes = true;
    }
    // A refused line change or deletion from the table says why; the line shows the last answer.
    if (s.updateRMAOrderItemState.isError())
        r.banners.append({true, failureText(s.updateRMAOrderItemState.error)});
    if (s.deleteRMAOrderItemState.isError())
        r.banners.append({true, failureText(s.deleteRMAOrderItemState.error)});
    // The note and the references, as their buttons follow them.
    rmaFollowSimple(s.updateNoteState, l.noteWasUpdatedSuccessLabel(), r);
    rmaFollowSimple(s.updateOurReferenceState, l.ourReferenceUpdatedSuccessLabelText(), r);
    rmaFollowSimple(s.updateSupplierReferenceState, l.rmaOrderSupplierReferenceUpdateSuccessLabel(), r);
    return r;
}

// Leaves 48 pixels of the screen's width free and stops at 760: a width of 1920 gives 760, one of
// 600 gives 552.
int rmaOrderPdfViewerWidth(int screenWidth) { return std::min(screenWidth - 48, 760); }

// ---- Dialog

RmaOrderOpenDialog::RmaOrderOpenDialog(RmaOrderOpenDialogRepositories repositories,
                                       std::shared_ptr<RMAOrderOpenCubit> cubit, std::function<void()> close,
                                       QWidget* parent)
    : QWidget(parent), m_repositories(std::move(repositories)), m_cubit(std::move(cubit)), m_close(std::move(close))
{
    setObjectName(QStringLiteral("rmaOrderOpenDialog"));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    // The view is brought up to date before banners or further dialogs go over it. With this
    // dialog as the context object, the connection ends when the dialog is destroyed, even if the
    // cubit lives on.
    connect(m_cubit.get(), &CubitBase::changed, this, [this] {
        render();
        follow();
    });
    // The cubit starts reading before the dialog exists and may already hold data, so the first
    // view can't wait for a signal.
    render();
}

RmaOrderOpenDialog::~RmaOrderOpenDialog() = default;

// Climbs the parents of the given widget first. Failing that, it searches the host's layers in
// their listed order and takes the first match. A null context skips both searches and gives null.
RmaOrderOpenDialog* RmaOrderOpenDialog::of(const QWidget* context)
{
    for (const QWidget* w = context; w; w = w->parentWidget())
        if (auto* dialog = qobject_cast<RmaOrderOpenDialog*>(const_cast<QWidget*>(w)))
            return dialog;
    // A dialog opened over this one looks below itself.
    if (DialogHost* host = context ? DialogHost::of(context) : nullptr)
        for (DialogLayer* layer : host->layers())
            if (auto* found = layer->findChild<RmaOrderOpenDialog*>())
                return found;
    return nullptr;
}

void RmaOrderOpenDialog::closeNow()
{
    if (m_close)
        m_close();
}

// Returns true when the dialog deals with the close request itself and false when the close may go
// ahead. Without a loaded order there is nothing to ask about, so the loading and error views let
// it pass.
bool RmaOrderOpenDialog::takeOverClose()
{
    // A further request while the question is open is swallowed, so the question never stands
    // twice.
    if (m_asking)
        return true;
    const RMAOrderOpenState& s = m_cubit->state();
    if (!s.isLoaded())
        return false;
    m_asking = true;
    QPointer<RmaOrderOpenDialog> self(this);
    // The lambda captures nothing and takes the pointer as a parameter. Parameters are copied into
    // the coroutine's frame, while captures would die with the lambda when this method returns
    // during the wait.
    auto run = [](QPointer<RmaOrderOpenDialog> self) -> QCoro::Task<void> {
        GlobalConfirmDialogOptions question;
        question.title = AppLocalizations::current().rmaOrderCloseConfirmTitle(
            self->m_cubit->state().isLoaded() ? self->m_cubit->state().rmaOrder().rmaNumber : QString());
        auto asking = GlobalConfirmDialog::open(self, GlobalConfirmDialogType::saveAndClose, std::move(question));
        const std::optional<bool> answer = co_await std::move(asking);
        if (!self)
            co_return;
        self->m_asking = false;
        // A dismissed question counts like a refusal: the return stays open and can be asked about
        // again.
        if (answer != true)
            co_return;
        // Read anew after the wait, since the order may have been replaced while the question
        // stood. Nothing is written at this point: changes went to the backend as they were made,
        // and the banner only confirms them.
        const RMAOrderOpenState& s = self->m_cubit->state();
        if (s.isLoaded())
            GlobalBanner::showSuccessBanner(
                AppLocalizations::current().rmaOrderSavedSuccessBannerText(s.rmaOrder().rmaNumber));
        self->closeNow();
    };
    spawn(run(self), QStringLiteral("RmaOrderOpenDialog.close"));
    return true;
}

void RmaOrderOpenDialog::render()
{
    const AsyncData<RMAOrderOpenData>& d = m_cubit->state().data;
    // Data that is neither complete nor failed counts as loading. Comparing the view number means
    // that the many states which change only an operation or the order leave the body, and the
    // focus in it, in place.
    const int view = d.isComplete() ? 2 : d.isError() ? 1 : 0;
    if (view == m_shownView)
        return;
    m_shownView = view;
    if (m_view) {
        // Hidden at once so that the old and the new view don't show together. The deletion is
        // deferred because this can run from inside a handler of the old view, such as its retry
        // button.
        m_view->hide();
        m_view->deleteLater();
    }
    const AppLocalizations& l = AppLocalizations::current();
    switch (view) {
    case 0: {
        m_view = new QWidget;
        m_view->setObjectName(QStringLiteral("rmaOrderLoading"));
        auto* center = new QHBoxLayout(m_view);
        auto* indicator = new GlobalWorkingIndicatorWidget(50);
        // Made focusable so that the dialog has a place for the keyboard focus while nothing else
        // in it can take it.
        indicator->setFocusPolicy(Qt::StrongFocus);
        center->addStretch(1);
        center->addWidget(indicator, 0, Qt::AlignVCenter);
        center->addStretch(1);
        // Deferred by a turn because the view joins the column only after the switch.
        FocusNodeX::requestFocusNextTurn(indicator);
        break;
    }
    case 1: {
        // The retry button repeats the first read, and render() follows its result. Its handler
        // holds a QPointer so that it does nothing once the dialog is gone.
        QPointer<RmaOrderOpenDialog> self(this);
        auto* error = new GlobalErrorWidget(
            l.somethingWentWrong(), std::nullopt,
            {GlobalErrorActionItem{l.tryAgain(), [self] {
                                       if (self)
                                           spawn(self->m_cubit->onInit(), QStringLiteral("RmaOrderOpenDialog.retry"));
                                   }}});
        error->setObjectName(QStringLiteral("rmaOrderError"));
        m_view = error;
        break;
    }
    default:
        m_view = new RMAOrderOpenDialogBodyWidget(this);
        break;
    }
    m_column->addWidget(m_view, 1);
}

// Carries out the reaction to the state just published. An outcome stands in one state only, so a
// second call for the same state would repeat its banners and dialogs. Banners come first and
// closing comes last, so nothing here still needs the dialog afterwards.
void RmaOrderOpenDialog::follow()
{
    const RMAOrderOpenListenerReaction r = rmaOrderOpenListenerReaction(m_cubit->state());
    for (const RMAOrderListenerBanner& b : r.banners) {
        if (b.error)
            GlobalBanner::showErrorBanner(b.text);
        else
            GlobalBanner::showSuccessBanner(b.text);
    }
    if (r.showPdf) {
        // Prefers the screen the window is on, which matters with several monitors, and falls back
        // to the primary one. With no screen at all, 808 - 48 gives the full 760.
        const QScreen* screen = window() && window()->screen() ? window()->screen() : QApplication::primaryScreen();
        const int width = rmaOrderPdfViewerWidth(screen ? screen->availableGeometry().width() : 808);
        spawn(GlobalPdfViewerDialog::open(this, *r.showPdf, std::nullopt, width),
              QStringLiteral("RmaOrderOpenDialog.pdf"));
    }
    if (r.followUpThenClose)
        spawn(followUpThenClose(), QStringLiteral("RmaOrderOpenDialog.followUp"));
    if (r.closes)
        closeNow();
}

// Keeps the return open beneath the follow-up dialog and closes it when that one is done, whatever
// was chosen there. It runs after every successful status change, not just the one to waiting for
// approval.
QCoro::Task<void> RmaOrderOpenDialog::followUpThenClose()
{
    QPointer<RmaOrderOpenDialog> self(this);
    auto showing = openRMAStatusUpdatedToWaitingForApprovalDialog(this);
    co_await std::move(showing);
    if (self)
        self->closeNow();
}

QCoro::Task<void> RmaOrderOpenDialog::open(QWidget* context, RmaOrderOpenDialogRepositories repositories,
                                           QString rmaOrderUid)
{
    // Must come before the next statement: it copies a member out of the repositories, which are
    // moved from there.
    auto cubit = RMAOrderOpenCubit::create(repositories.open, std::move(rmaOrderUid));
    auto opening = open(context, std::move(repositories), std::move(cubit));
    co_await std::move(opening);
}

QCoro::Task<void> RmaOrderOpenDialog::open(QWidget* context, RmaOrderOpenDialogRepositories repositories,
                                           std::shared_ptr<RMAOrderOpenCubit> cubit)
{
    // The constructor wants the close function before the widget exists, so the function reads the
    // widget from a shared cell that is filled right after construction. The QPointer in the cell
    // owns nothing and turns null when the widget is destroyed.
    auto contentRef = std::make_shared<QPointer<QWidget>>();
    auto* content =
        new RmaOrderOpenDialog(std::move(repositories), cubit, [contentRef] { closeDialogOf(*contentRef); });
    *contentRef = content;
    QPointer<RmaOrderOpenDialog> self(content);
    // Given to the check for running writes in place of the shared pointer, so that the argument
    // adds no owner to the cubit.
    std::weak_ptr<RMAOrderOpenCubit> weak = cubit;
    using S = RMAOrderOpenState;
    // The dialog's own listener shows every outcome, the deletion's close included.
    WriteDialogOptions write =
        orderDialogOptions(new RMAOrderDialogHeaderWidget(cubit), QStringLiteral("rmaOrderOpenDialogFrame"));
    write.barrierDismissible = false;
    // The status, the PDF and the texts under the overlay; the listener tells their outcomes.
    write.furtherWrites =
        coveredWrites(cubit, &S::updateRMAOrderStatusState, &S::openRMAOrderPdfState, &S::finalizeRMAOrderState,
                      &S::updateNoteState, &S::updateOurReferenceState, &S::updateSupplierReferenceState);
    // The reason (its own dialog's) and the lines' writes: no close while one runs either.
    write.alsoWriting = writesRunning(weak, &S::updateReasonState, &S::addRMAOrderItemState,
                                      &S::updateRMAOrderItemState, &S::deleteRMAOrderItemState);
    // Once the content is gone this answers false, so a late close request is not held back by a
    // dialog that can no longer ask.
    write.closeTakenOver = [self] { return self && self->takeOverClose(); };
    auto writing = openWriteDialog(context, cubit, content, &S::deleteRMAOrderState, std::move(write));
    co_await std::move(writing);
}

// ---- Body

RMAOrderOpenDialogBodyWidget::RMAOrderOpenDialogBodyWidget(RmaOrderOpenDialog* dialog, QWidget* parent)
    : QWidget(parent), m_dialog(dialog), m_cubit(dialog->cubit()), m_mainAction(std::make_unique<FocusNode>())
{
    setObjectName(QStringLiteral("rmaOrderOpenBody"));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(16);
    // The three slots fix the sequence of top, actions and table. Each part is replaced inside its
    // own slot, so a rebuild can't move it past its neighbours, and the table's slot takes the
    // spare height.
    m_top = new QWidget;
    auto* topColumn = new QVBoxLayout(m_top);
    topColumn->setContentsMargins(0, 0, 0, 0);
    topColumn->setSpacing(16);
    m_column->addWidget(m_top);
    m_actionsSlot = new QWidget;
    m_actionsSlot->setObjectName(QStringLiteral("rmaOrderActionsSlot"));
    auto* actionsRow = new QHBoxLayout(m_actionsSlot);
    actionsRow->setContentsMargins(0, 0, 0, 0);
    m_column->addWidget(m_actionsSlot);
    m_tableSlot = new QWidget;
    auto* tableColumn = new QVBoxLayout(m_tableSlot);
    tableColumn->setContentsMargins(0, 0, 0, 0);
    m_column->addWidget(m_tableSlot, 1);
    // Ctrl+Enter moves the order on.
    GlobalCallbackShortcuts::attach(this, GlobalFormShortcuts::bindingsFor({.onSubmit = [this] { onContinue(); }}));
    connect(m_cubit.get(), &CubitBase::changed, this, [this] { render(); });
    // The body is created in answer to the state that brought the data, so it draws that state
    // itself and doesn't wait for the next one.
    render();
}

RMAOrderOpenDialogBodyWidget::~RMAOrderOpenDialogBodyWidget() = default;

// Rebuilds only the parts whose input differs from what they were last built from. Otherwise a
// mere progress change would replace the widget the user is working in. A state without loaded
// data leaves the body as it stands.
void RMAOrderOpenDialogBodyWidget::render()
{
    const RMAOrderOpenState& s = m_cubit->state();
    if (!s.isLoaded())
        return;
    RMAOrder top = s.rmaOrder();
    // The lines are left out of the comparison, so an order that differs in its lines alone keeps
    // the stepper, the info row and the note.
    top.items.clear();
    if (m_shownTop != top) {
        m_shownTop = top;
        buildTop();
    }
    const std::pair<bool, bool> actions{s.rmaOrder().note.isEmpty(), s.canEditProducts()};
    // Whether the order can move on may change while the pair stays equal, as when a new order
    // with no note loses its last line. The value the row was built with is kept as a property on
    // the row itself.
    const bool canContinueChanged = m_actions && m_actions->property("tallyraCanContinue").toBool() != s.canContinue();
    if (m_shownActions != actions || canContinueChanged) {
        m_shownActions = actions;
        buildActions();
    }
    // Editability is compared as well: when the order leaves the new status, the rows are rebuilt
    // even if no line changed.
    const std::pair<QList<RMAOrderItem>, bool> items{s.rmaOrderItems(), s.canEditProducts()};
    if (m_shownItems != items) {
        m_shownItems = items;
        buildTable();
    }
    // Action rows built after the first one no longer claim the focus for themselves.
    m_firstBuild = false;
}

void RMAOrderOpenDialogBodyWidget::buildTop()
{
    const RMAOrderOpenState& s = m_cubit->state();
    const RMAOrder& order = s.rmaOrder();
    QLayout* column = m_top->layout();
    // A layout item doesn't own its widget, so both are deleted. takeAt gives null once the column
    // is empty, which ends the loop.
    while (QLayoutItem* item = column->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // The note widget was among those just deleted, and the Arrow Up handler of the action row
    // tests this pointer.
    m_note = nullptr;
    // The box takes the stepper's place for a declined order; every other status, unknown
    // included, is handed to the stepper.
    if (order.status == RMAOrderStatusResponseENUM::declinedBySupplier) {
        auto* box = new QWidget;
        box->setObjectName(QStringLiteral("rmaOrderDeclinedBox"));
        // A plain QWidget fills itself with the palette's window colour only when this is set.
        box->setAutoFillBackground(true);
        QPalette pal = box->palette();
        pal.setColor(QPalette::Window, orderNegativeFill());
        box->setPalette(pal);
        auto* row = new QHBoxLayout(box);
        row->setContentsMargins(16, 12, 16, 12);
        QLabel* text = styledLabel(AppLocalizations::current().rmaOrderDeclinedBySupplierStatusLabel(),
                                   [](const TextTheme& t, const ColorTheme&) {
                                       return t.bodyLarge.withColor(orderNegativeText()).withWeight(600);
                                   });
        text->setTextFormat(Qt::PlainText);
        text->setAlignment(Qt::AlignCenter);
        row->addWidget(text, 1);
        column->addWidget(box);
    } else {
        column->addWidget(RMAOrderProgressStepperWidget(order.status));
    }
    column->addWidget(new RMAOrderDialogInfoRowWidget(*s.data.data));
    // An empty note gets no widget here; the action row learns of it through hasNote.
    if (!order.note.isEmpty()) {
        QPointer<RMAOrderOpenDialogBodyWidget> self(this);
        auto* note = new GlobalEditableNoteWidget({.note = order.note, .onEdit = [self] {
                                                       if (self)
                                                           spawn(onEditRMAOrderNote(self),
                                                                 QStringLiteral("RmaOrderOpenDialog.note"));
                                                   }});
        note->setObjectName(QStringLiteral("rmaOrderNote"));
        // Arrow Up goes nowhere from the note.
        GlobalCallbackShortcuts::attach(note, {ShortcutConfig{Qt::Key_Up, false}.bind([] {})});
        m_note = note;
        column->addWidget(note);
    }
}

void RMAOrderOpenDialogBodyWidget::buildActions()
{
    const RMAOrderOpenState& s = m_cubit->state();
    const QWidget* focused = QApplication::focusWidget();
    // Asked before the old row is hidden, because hiding a focused widget moves the focus away.
    // Only the button's object name is kept, and the matching button of the new row is found by
    // it.
    const bool hadFocus = m_actions && focused && m_actions->isAncestorOf(focused);
    const QString focusedName = hadFocus ? focused->objectName() : QString();
    if (m_actions) {
        m_actions->hide();
        m_actions->deleteLater();
    }
    m_actions = new QWidget;
    m_actions->setObjectName(QStringLiteral("rmaOrderActions"));
    m_actions->setProperty("tallyraCanContinue", s.canContinue());
    auto* row = new QHBoxLayout(m_actions);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    const auto& addProduct = openerSet<RMAOrderDialogParts>().addProductButton;
    // Null when the lines can't be edited or no builder is registered. The main focus node then
    // goes to the primary button instead, so one of the two holds it and the table always has a
    // place to return the focus to.
    QWidget* add = s.canEditProducts() && addProduct ? addProduct(this, m_cubit, m_mainAction.get()) : nullptr;
    if (add)
        row->addWidget(add);
    GeneralRMAOrderActionsOptions options;
    options.primaryDisabled = !s.canContinue();
    options.onPrimary = [this] { onContinue(); };
    options.primaryLabel = AppLocalizations::current().continue_();
    options.focusNode = add ? nullptr : m_mainAction.get();
    options.autofocus = m_firstBuild;
    options.hasNote = !s.rmaOrder().note.isEmpty();
    options.canDelete = s.canEditProducts();
    auto* general = new GeneralRMAOrderActionsWidget(options);
    row->addWidget(general, 1);
    GlobalCallbackShortcuts::attach(m_actions,
                                    {ShortcutConfig{Qt::Key_Down, false}.bind([this] { onItemsFocused(); }),
                                     ShortcutConfig{Qt::Key_Up, false}.bind([this] {
                                         // Read when the key is pressed, so it finds the present
                                         // note even after buildTop() has replaced it. Without a
                                         // note the key does nothing.
                                         if (m_note)
                                             if (auto* n = qobject_cast<GlobalEditableNoteWidget*>(m_note))
                                                 if (QWidget* edit = (QWidget*)n->editButton())
                                                     FocusNodeX::requestFocus(edit);
                                     })});
    m_actionsSlot->layout()->addWidget(m_actions);
    // The add-product button holds the main action's focus: it takes the focus when the dialog opens.
    if (add && m_firstBuild && !hadFocus) {
        QPointer<FocusNode> node(m_mainAction.get());
        // Only while the return is the top layer: a dialog opened over it meanwhile keeps the focus.
        FocusNodeX::requestFocusNextTurn(this, [node]() -> QWidget* { return node ? node->widget() : nullptr; });
    }
    if (hadFocus) {
        QPointer<QWidget> actions(m_actions);
        QPointer<FocusNode> node(m_mainAction.get());
        // Waits one turn so that the new row is in place and visible.
        QTimer::singleShot(0, this, [actions, focusedName, node] {
            if (!actions || !actions->isVisible())
                return;
            QWidget* again = focusedName.isEmpty() ? nullptr : actions->findChild<QWidget*>(focusedName);
            // A button that is missing or disabled in the new row, such as add-product once the
            // order is no longer new, passes the focus to the main action.
            if (again && again->isEnabled())
                FocusNodeX::requestFocus(again);
            else if (node)
                node->requestFocus();
        });
    }
}

// Replaces the whole table and then restores the focus by line and cell. Both are noted first,
// because they can't be told once the old table is hidden.
void RMAOrderOpenDialogBodyWidget::buildTable()
{
    const RMAOrderOpenState& s = m_cubit->state();
    const std::optional<QString> focusedUid = m_table ? m_table->focusedItemUid() : std::nullopt;
    const QWidget* focused = QApplication::focusWidget();
    QString focusedCell;
    // The focus may sit on a widget inside a cell, so this climbs to the nearest named cell. Rows
    // share the cells' prefix and are passed over. If no cell is found the name stays empty, and
    // the line's first focusable widget is used later.
    if (focusedUid && focused)
        for (const QWidget* w = focused; w && w != m_table; w = w->parentWidget())
            if (w->objectName().startsWith(QStringLiteral("rmaOrderItem"))
                && !w->objectName().startsWith(QStringLiteral("rmaOrderItemRow_"))) {
                focusedCell = w->objectName();
                break;
            }
    if (m_table) {
        m_table->hide();
        m_table->deleteLater();
    }
    // A table without its dialog gets no warehouses, so that parameter may be null.
    m_table = new RMAOrderItemsTableWidget(m_cubit, m_mainAction.get(),
                                           m_dialog ? &m_dialog->repositories().warehouses : nullptr, s.rmaOrderItems(),
                                           s.rmaOrder().storeUid);
    m_tableSlot->layout()->addWidget(m_table);
    if (!focusedUid)
        return;
    // The focus stays on the line (and cell) it was on before the answer.
    QPointer<RMAOrderItemsTableWidget> table(m_table);
    const QString uid = *focusedUid;
    QTimer::singleShot(0, this, [table, uid, focusedCell] {
        if (!table)
            return;
        // Lines are matched by uid and not by position, since a line added on top shifts the
        // others. If the line was deleted nothing matches, and the focus is not moved from here.
        for (RMAOrderItemTableRowWidget* row : table->rows()) {
            if (row->item().rmaOrderItemUid != uid)
                continue;
            QWidget* cell = focusedCell.isEmpty() ? nullptr : row->findChild<QWidget*>(focusedCell);
            // Tries the cell itself, then the display part of an editable cell, then the first
            // focusable widget of the line. A cell that wasn't found is null, which qobject_cast
            // passes on as null.
            if (cell && cell->isEnabled() && cell->focusPolicy() != Qt::NoFocus)
                FocusNodeX::requestFocus(cell);
            else if (auto* e = qobject_cast<GlobalEditableTableCellWidget*>(cell))
                FocusNodeX::requestFocus(e->displayCell());
            else if (QWidget* first = row->firstFocusable())
                FocusNodeX::requestFocus(first);
            return;
        }
    });
}

void RMAOrderOpenDialogBodyWidget::onItemsFocused()
{
    // With no lines, Arrow Down leaves the focus where it is.
    if (!m_table || m_table->rows().isEmpty())
        return;
    m_table->focusFirstLine();
}

void RMAOrderOpenDialogBodyWidget::onContinue()
{
    // Ctrl+Enter arrives here without going through the button, so a disabled button doesn't stop
    // it and the state has to be asked again. The flag keeps a second choice dialog from opening
    // while one is up.
    if (!m_cubit->state().canContinue() || m_continuing)
        return;
    spawn(runContinue(), QStringLiteral("RmaOrderOpenDialog.continue"));
}

QCoro::Task<void> RMAOrderOpenDialogBodyWidget::runContinue()
{
    QPointer<RMAOrderOpenDialogBodyWidget> self(this);
    m_continuing = true;
    // This copy lives in the coroutine's frame and keeps the cubit alive even if the body is
    // destroyed during the wait.
    auto cubit = m_cubit;
    auto choosing = RMAOrderConinueDialog::open(this, rmaOrderContinueActionsOf(cubit->state().rmaOrder().status));
    const std::optional<RMAOrderContinueActionENUM> choice = co_await std::move(choosing);
    if (!self)
        co_return;
    // Reset before the choice is looked at, so that each way out below allows the next attempt.
    self->m_continuing = false;
    // A dismissed dialog gives no choice, and a cubit closed in the meantime gets no further
    // calls.
    if (!choice || cubit->isClosed())
        co_return;
    // The calls are started and not awaited. Their outcomes come back as published states and are
    // told by follow(), which also closes the dialog after a successful status change.
    switch (*choice) {
    case RMAOrderContinueActionENUM::close:
        if (self->m_dialog)
            self->m_dialog->closeNow();
        break;
    case RMAOrderContinueActionENUM::sendForApproval:
        spawn(cubit->onUpdateRMAOrderStatus(RMAOrderStatusRequestENUM::waitingForApproval));
        break;
    case RMAOrderContinueActionENUM::sendToSupplier:
        spawn(cubit->onUpdateRMAOrderStatus(RMAOrderStatusRequestENUM::sentToSupplier));
        break;
    case RMAOrderContinueActionENUM::setAsDeclined:
        spawn(cubit->onUpdateRMAOrderStatus(RMAOrderStatusRequestENUM::declinedBySupplier));
        break;
    // Completes the order through its own backend call, which also answers a stock report; the
    // choice below only sends the status.
    case RMAOrderContinueActionENUM::adjustStock:
        spawn(cubit->onFinalizeRMAOrder());
        break;
    case RMAOrderContinueActionENUM::setAsComplete:
        spawn(cubit->onUpdateRMAOrderStatus(RMAOrderStatusRequestENUM::complete));
        break;
    }
}

} // namespace tallyra
