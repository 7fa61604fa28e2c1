/*
 * Offers a customer copy of an order as a list of choices that gives way to a printing view or an
 * e-mail view, and lets either view also open as its own dialog. Dialog content and views share
 * one OrderReceiptCopyCubit: they start writes on it, it emits changed, and their render() methods
 * turn the new state into text, layers and titles. The print view starts its write in its
 * constructor, while the e-mail view waits for submit(). A finished view calls the close callback
 * it was given, after a short delay. Work that waits on a dialog holds QPointers, because widgets
 * can be gone when it resumes.
 */
#include "features/orders/receipt_copy/order_receipt_copy_dialog.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "core/diagnostics/failure_text.h"
#include "core/enums/product_enums_x.h"
#include "core/extensions/focus_extensions.h"
#include "core/keyboard/callback_shortcuts.h"
#include "core/state/spawn.h"
#include "core/text/form_validator.h"
#include "core/theme/app_theme.h"
#include "core/ui/keyboard_traversal.h"
#include "data/device/device_manager.h"
#include "data/models/device_info.h"
#include "features/printer/printer_choice.h"
#include "l10n/app_localizations.h"
#include "widgets/banner.h"
#include "widgets/buttons.h"
#include "widgets/confirm_dialog.h"
#include "widgets/create_dialog.h"
#include "widgets/dialog_host.h"
#include "widgets/error_view.h"
#include "widgets/global_dialog.h"
#include "widgets/list_tiles.h"
#include "widgets/loading_overlay.h"
#include "widgets/styled_text.h"
#include "widgets/symbol_icon_view.h"
#include "widgets/text_field.h"
#include "widgets/working_indicator.h"

namespace tallyra {

namespace {

constexpr char32_t kCopyPrintGlyph = 0xE8AD;
constexpr char32_t kCopyDownloadGlyph = 0xF090;
constexpr char32_t kCopyEmailGlyph = 0xE0BE;
constexpr char32_t kCopyCheckGlyph = 0xE86C;
// How long a success stays readable before the print view or the e-mail view closes its dialog.
constexpr int kCopySelfCloseMs = 2000;
// Minimum height of the print view, so the dialog does not shrink when a short row replaces
// another body. The e-mail stack uses 40 less, which makes 140.
constexpr int kCopyViewHeight = 180;

// A green check mark beside a selectable text.
QWidget* copySuccessRow(const QString& text, QLabel** label)
{
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("receiptCopySuccess"));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    layout->addStretch(1);
    layout->addWidget(new SymbolIconView(kCopyCheckGlyph, 32, ThemeManager::instance().palette().success));
    auto* shown = styledLabel(text, [](const TextTheme& t, const ColorTheme&) { return t.bodyLarge; });
    // The e-mail view puts a typed address into this label, so the text must not be read as
    // markup, which QLabel's automatic format detection could do.
    shown->setTextFormat(Qt::PlainText);
    shown->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // One line while it fits, wrapped beyond.
    shown->setWordWrap(true);
    // A wrapping label between two stretches could be squeezed narrow, so it gets the width of its
    // text plus 4, capped at 380. A text 200 wide asks for 204 and stays on one line; one 500 wide
    // asks for 380 and wraps. An empty text gives 4, so a caller that fills the label later has to
    // set the width again.
    shown->setMinimumWidth(std::min(shown->fontMetrics().horizontalAdvance(text) + 4, 380));
    layout->addWidget(shown);
    layout->addStretch(1);
    // Callers that change the text later pass a pointer to receive the label; the print view
    // passes null because it makes a new row for each status.
    if (label)
        *label = shown;
    return row;
}

QWidget* copyWorkingRow(const QString& text)
{
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("receiptCopyWorking"));
    auto* column = new QVBoxLayout(box);
    column->addWidget(new GlobalWorkingWidget(text));
    return box;
}

// A stand-alone view in the write frame: the view shows its write, the failure and the end itself
// and closes the dialog once done.
template <class W>
QCoro::Task<void> openCopyStandalone(QWidget* context, std::shared_ptr<OrderReceiptCopyCubit> cubit, QWidget* view,
                                     W OrderReceiptCopyState::*write, QString title, QString objectName,
                                     std::function<bool()> alsoWriting = {})
{
    // The options leave the display to the view: no overlay, the dialog stays open after the
    // write, and onFailed is set to a callback that does nothing because the view shows the
    // failure itself.
    WriteDialogOptions options;
    options.frame.dialogTitle = std::move(title);
    options.frame.width = 500;
    options.objectName = std::move(objectName);
    options.overlay = false;
    options.staysOpen = true;
    options.onFailed = [] {};
    // Tells the dialog about writes other than the followed one. The e-mail view passes its
    // customer update here; the print view has no second write and leaves it empty.
    options.alsoWriting = std::move(alsoWriting);
    auto waiting = openWriteDialog(context, std::move(cubit), view, write, std::move(options));
    co_await std::move(waiting);
}

// After the view's body was made again: the focus, gone with the old body, goes to the new body's
// first control, else to the dialog, so the keys (Escape, the body's own) still reach the dialog.
// Left alone while it is in the view or the dialog is not the topmost; the first body is focused
// by the dialog's opening.
void copyKeepFocusIn(QWidget* view)
{
    // The lookup runs on a later turn of the event loop, by which time the view may have been
    // deleted, so it is held by a QPointer and checked again inside.
    QPointer<QWidget> shown(view);
    FocusNodeX::requestFocusNextTurn(view, [shown]() -> QWidget* {
        GlobalDialog* dialog = shown && shown->isVisible() ? dialogAround(shown) : nullptr;
        DialogHost* host = dialog ? DialogHost::of(dialog) : nullptr;
        if (!host || !host->top() || !host->top()->isAncestorOf(dialog))
            return nullptr;
        QWidget* focused = QApplication::focusWidget();
        if (focused && shown->isAncestorOf(focused))
            return nullptr;
        const QList<QWidget*> controls = focusableControls(shown);
        return controls.isEmpty() ? static_cast<QWidget*>(dialog) : controls.first();
    });
}

OrderReceiptCopyRepositories copyRepositoriesOf(const OrderReceiptCopyDialogArgs& args) { return args.repositories; }

} // namespace

// ---- Print view

OrderReceiptPrintOrderView::OrderReceiptPrintOrderView(std::shared_ptr<OrderReceiptCopyCubit> cubit,
                                                       OrderPrintTypeENUM type, QString printerUid,
                                                       std::function<void()> closeDialog, QWidget* parent)
    : QWidget(parent), m_cubit(std::move(cubit)), m_type(type), m_printerUid(std::move(printerUid)),
      m_closeDialog(std::move(closeDialog))
{
    setObjectName(QStringLiteral("receiptCopyPrintView"));
    setMinimumHeight(kCopyViewHeight);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    // With this as the context object, Qt drops the connection when the view is destroyed, even
    // though other owners may keep the cubit alive.
    QObject::connect(m_cubit.get(), &CubitBase::changed, this, [this] { render(); });
    // The working row is built before the print starts, so a state change made while onPrintOrder
    // begins already finds a body and a connected render().
    render();
    // Constructing the view is what prints. Making a second instance sends a second print, so
    // rebuild the view only when that is wanted.
    spawn(m_cubit->onPrintOrder(m_type, m_printerUid), QStringLiteral("OrderReceiptPrintOrderView.print"));
}

QString OrderReceiptPrintOrderView::shownText() const { return m_text; }

// Replaces the body when the print status changes. A normal run goes idle, in progress, complete:
// the first call builds the working row, the change to in progress builds nothing, and complete
// builds the success row and starts the closing timer.
void OrderReceiptPrintOrderView::render()
{
    const AppLocalizations& l = AppLocalizations::current();
    const OrderReceiptCopyState& s = m_cubit->state();
    // Before the print has reported anything the status is idle. Shown as it is, it would fall
    // into the last branch below and flash an error view.
    const AsyncStatus status = s.printState.status == AsyncStatus::idle ? AsyncStatus::inProgress : s.printState.status;
    // The cubit signals changes to other parts of its state too. Without this return each of them
    // would rebuild the body, move the focus and start the closing timer again. m_shown is empty
    // at first, so the first call gets past this check.
    if (m_shown == status)
        return;
    const bool becameComplete = status == AsyncStatus::complete;
    m_shown = status;
    // The old body may hold the retry button whose click led here, so it is deleted only once
    // control is back in the event loop. Hiding it at once keeps the old and the new body from
    // showing together.
    if (m_body) {
        m_body->hide();
        m_body->deleteLater();
    }
    const bool giftcard = m_type == OrderPrintTypeENUM::giftcard;
    QWidget* body = nullptr;
    if (status == AsyncStatus::inProgress) {
        m_text = giftcard           ? l.printingGiftcardText()
            : s.isInvoiceDocument() ? l.printingInvoiceText()
                                    : l.printingReceiptText();
        body = copyWorkingRow(m_text);
    } else if (status == AsyncStatus::complete) {
        m_text = giftcard           ? l.giftcardWasSentToPrinter()
            : s.isInvoiceDocument() ? l.invoiceWasSentToPrinter()
                                    : l.receiptWasSentToPrinter();
        body = copySuccessRow(m_text, nullptr);
    } else {
        // An empty text is how shownText() reports the error view.
        m_text.clear();
        QPointer<OrderReceiptPrintOrderView> self(this);
        auto* error = GlobalErrorWidget::retry(
            [self] {
                if (self)
                    self->printAgain();
            },
            l.somethingWentWrong(), true, s.printState.error);
        error->setObjectName(QStringLiteral("receiptCopyPrintError"));
        body = error;
    }
    m_body = body;
    layout()->addWidget(body);
    // The call from the constructor comes before the view is shown and skips this; the opening
    // dialog sets the focus then.
    if (isVisible())
        copyKeepFocusIn(this);
    // Reached once per arrival at complete, since an unchanged status returned above. The timer
    // checks that the view still exists and is visible, so a dialog closed by hand in the meantime
    // is not closed again.
    if (becameComplete) {
        QPointer<OrderReceiptPrintOrderView> self(this);
        m_closeTimer = appClock().singleShot(kCopySelfCloseMs, [self] {
            if (self && self->isVisible() && self->m_closeDialog)
                self->m_closeDialog();
        });
    }
}

// Retry from the error view. It starts the same print on the same printer, directly or after a
// question, and render() then follows the status back to the working row.
void OrderReceiptPrintOrderView::printAgain()
{
    // A second click while a print is running would otherwise put out another paper copy.
    if (m_cubit->state().printState.isInProgress())
        return;
    // Captures copies and the shared cubit instead of this, so the print can still be started if
    // the view goes away while the question is open.
    auto print = [cubit = m_cubit, type = m_type, printer = m_printerUid] {
        return cubit->onPrintOrder(type, printer);
    };
    // An earlier print may have gone out: a second paper copy only on the user's yes.
    if (!m_cubit->state().earlierPrintMayHaveGone) {
        spawn(print(), QStringLiteral("OrderReceiptPrintOrderView.retry"));
        return;
    }
    const AppLocalizations& l = AppLocalizations::current();
    const QString title = m_type == OrderPrintTypeENUM::giftcard ? l.orderCopyToCustomerDialogPrintGiftcardOptionLabel()
                                                                 : l.orderReceiptTaskTypePrintReceipt();
    askThenSendAgain(this, title, l.printAgainAfterLostAnswer(), print);
}

// Opens the print view without the list of choices. The printer is already known, and the print
// begins when the view is constructed, before the dialog is opened around it.
QCoro::Task<void> OrderReceiptPrintOrderView::openAsDialog(QWidget* context, Order order, QString printerUid,
                                                           OrderPrintTypeENUM type, std::optional<QString> receiptUid,
                                                           OrderReceiptCopyRepositories repositories)
{
    const AppLocalizations& l = AppLocalizations::current();
    // A receiptUid of nothing but spaces counts as none, so the title treats the copy as one of
    // the whole order.
    const bool scoped = receiptUid && !receiptUid->trimmed().isEmpty();
    // A type other than receipt gets the gift card title. For receipts, only an order settled by
    // invoice and opened without a receiptUid is titled as an invoice; the same order with a
    // receiptUid is titled as a receipt.
    const QString title = type != OrderPrintTypeENUM::receipt ? l.orderCopyToCustomerDialogPrintGiftcardOptionLabel()
        : (!order.hasInvoiceSettlement() || scoped)           ? l.orderReceiptTaskTypePrintReceipt()
                                                              : l.printInvoice();
    auto cubit = OrderReceiptCopyCubit::create(order, receiptUid, std::nullopt, std::move(repositories));
    // The close callback has to be passed to the constructor before the view's address is known.
    // It therefore holds a shared slot that is filled right after construction; the earliest use
    // is the closing timer, long after that. The QPointer in the slot turns null if the view is
    // deleted.
    auto shown = std::make_shared<QPointer<QWidget>>();
    auto* view = new OrderReceiptPrintOrderView(cubit, type, printerUid, [shown] { closeDialogOf(*shown); });
    *shown = view;
    auto waiting = openCopyStandalone(context, cubit, view, &OrderReceiptCopyState::printState, title,
                                      QStringLiteral("receiptCopyPrintDialog"));
    co_await std::move(waiting);
}

// ---- E-mail view

OrderReceiptSendReceiptToEmailView::OrderReceiptSendReceiptToEmailView(std::shared_ptr<OrderReceiptCopyCubit> cubit,
                                                                       ReceiptCopyEmailKind kind,
                                                                       std::function<void()> closeDialog,
                                                                       QWidget* parent)
    : QWidget(parent), m_cubit(std::move(cubit)), m_kind(kind), m_closeDialog(std::move(closeDialog))
{
    const AppLocalizations& l = AppLocalizations::current();
    setObjectName(QStringLiteral("receiptCopyEmailView"));
    // Starting from the present state makes the first render() see no transition, so a cubit that
    // already holds a finished send does not start the closing timer or show a banner again.
    m_last = m_cubit->state();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    // Pages are addressed by the number of their Layer value, so they must be added in the enum's
    // order: form 0, sending 1, failed 2, sent 3, updatingCustomer 4, answerLost 5. A page
    // inserted elsewhere would make render() and shownLayer() name the wrong one.
    m_stack = new QStackedWidget;
    m_stack->setMinimumHeight(kCopyViewHeight - 40);
    column->addWidget(m_stack);

    // The form.
    auto* form = new QWidget;
    auto* formColumn = new QVBoxLayout(form);
    formColumn->setContentsMargins(0, 0, 0, 0);
    formColumn->setSpacing(20);
    GlobalTextFieldOptions field;
    field.autofocus = true;
    field.label = l.emailAddress();
    field.initialText = m_cubit->state().email;
    field.required = true;
    field.validator = [](const QString& text) {
        return FormValidator::validateMultiple(
            text, {[](const QString& t) { return FormValidator::ensureValidEmail(t); }}, true);
    };
    // The field's callback only needs the cubit while it exists, so it does not extend its life;
    // the view itself holds the owning pointer. Each edit goes into the cubit's state, which is
    // where the sent text reads the address from.
    std::weak_ptr<OrderReceiptCopyCubit> weak = m_cubit;
    field.onChanged = [weak](const QString& text) {
        if (auto c = weak.lock())
            c->onEmailChanged(text);
    };
    field.onSubmitted = [this](const QString&) { submit(); };
    m_field = new GlobalTextFieldWidget(field);
    m_field->setObjectName(QStringLiteral("receiptCopyEmailField"));
    formColumn->addWidget(m_field);
    ButtonOptions send;
    send.expandWidth = true;
    m_send = GlobalButtonPrimary::submit([this] { submit(); }, send, l.send());
    m_send->setObjectName(QStringLiteral("receiptCopySendButton"));
    formColumn->addWidget(m_send);
    formColumn->addStretch(1);
    FormShortcutCallbacks keys;
    // The shortcut wraps the form page only, and the layer check also stops a submit while another
    // page is shown. Retrying from an error page goes through its own button.
    keys.onSubmit = [this] {
        if (shownLayer() == Layer::form)
            submit();
    };
    m_stack->addWidget(new GlobalFormShortcuts(keys, form));

    // Sending.
    auto* sending = new QWidget;
    auto* sendingColumn = new QVBoxLayout(sending);
    auto* working = new GlobalWorkingWidget(sendingText());
    sendingColumn->addWidget(working);
    m_sendingLabel = nullptr;
    m_stack->addWidget(sending);

    // Failed.
    QPointer<OrderReceiptSendReceiptToEmailView> self(this);
    auto* failed = GlobalErrorWidget::retry(
        [self] {
            if (self)
                self->submit();
        },
        l.sendingReceiptToEmailErrorText(), false);
    failed->setObjectName(QStringLiteral("receiptCopyEmailError"));
    m_stack->addWidget(failed);

    // Sent.
    m_stack->addWidget(copySuccessRow(QString(), &m_sentLabel));

    // Updating the customer.
    auto* updating = new QWidget;
    auto* updatingColumn = new QVBoxLayout(updating);
    updatingColumn->addWidget(new GlobalWorkingWidget(l.updatingCustomer()));
    m_stack->addWidget(updating);

    // The answer was lost: the e-mail may have gone, and sending again asks first.
    auto* lost = GlobalErrorWidget::retry(
        [self] {
            if (self)
                self->submit();
        },
        l.sendEmailAnswerLostMayHaveGone(), false);
    lost->setObjectName(QStringLiteral("receiptCopyEmailAnswerLost"));
    m_stack->addWidget(lost);

    QObject::connect(m_cubit.get(), &CubitBase::changed, this, [this] { render(); });
    render();
}

QString OrderReceiptSendReceiptToEmailView::sendingText() const
{
    const AppLocalizations& l = AppLocalizations::current();
    if (m_kind == ReceiptCopyEmailKind::giftcard)
        return l.sendingGiftcardText();
    return m_cubit->state().isInvoiceDocument() ? l.sendingInvoiceText() : l.sendingReceiptText();
}

OrderReceiptSendReceiptToEmailView::Layer OrderReceiptSendReceiptToEmailView::shownLayer() const
{
    // The reverse of the cast in render(); it is right only while the pages stand in the order of
    // the enum.
    return Layer(m_stack->currentIndex());
}

// Called when nothing more will follow: after a send without a customer update, or after that
// update has ended either way. The handle is kept in a member, and the callback does nothing if
// the view is gone or hidden by then.
void OrderReceiptSendReceiptToEmailView::closeLater()
{
    QPointer<OrderReceiptSendReceiptToEmailView> self(this);
    m_closeTimer = appClock().singleShot(kCopySelfCloseMs, [self] {
        if (self && self->isVisible() && self->m_closeDialog)
            self->m_closeDialog();
    });
}

// Picks the layer from the whole state, then compares with the last seen state to act once on each
// transition. Choosing the layer may be repeated freely; starting the update, showing banners and
// starting the timer may not.
void OrderReceiptSendReceiptToEmailView::render()
{
    const AppLocalizations& l = AppLocalizations::current();
    const OrderReceiptCopyState& s = m_cubit->state();
    // The order of the tests matters. During the customer update the send is already complete, so
    // the update is tested first or its page would never show. A failed update still leads to the
    // sent page, because the e-mail itself went out.
    Layer layer = Layer::form;
    if (s.updateCustomerState.isInProgress())
        layer = Layer::updatingCustomer;
    else if (s.sendState.isInProgress())
        layer = Layer::sending;
    else if (s.sendState.isError())
        layer = s.sendAnswerLost ? Layer::answerLost : Layer::failed;
    else if (s.sendState.isComplete() || s.updateCustomerState.isComplete() || s.updateCustomerState.isError())
        layer = Layer::sent;
    // The label was made with an empty text, so both text and minimum width are set here from the
    // current address, by the same rule as in copySuccessRow.
    if (m_sentLabel) {
        const QString email = s.email;
        m_sentLabel->setText(m_kind == ReceiptCopyEmailKind::giftcard ? l.theGiftcardWasSentTo(email)
                                 : s.isInvoiceDocument()              ? l.theInvoiceWasSentTo(email)
                                                                      : l.theReceiptWasSentTo(email));
        m_sentLabel->setMinimumWidth(
            std::min(m_sentLabel->fontMetrics().horizontalAdvance(m_sentLabel->text()) + 4, 380));
    }
    m_stack->setCurrentIndex(int(layer));

    // m_last is replaced before any write is started. Starting the update can change the cubit's
    // state at once and enter render() again; that inner call must already find the send recorded
    // as complete, or it would start the update a second time.
    const OrderReceiptCopyState previous = m_last;
    m_last = s;
    if (previous.sendState != s.sendState && s.sendState.isComplete()) {
        // With a customer update wanted, closing waits for its result, handled further down;
        // otherwise the e-mail was the last step and the delay starts now.
        if (s.updateCustomerAfterSend)
            spawn(m_cubit->onUpdateCustomerEmail(), QStringLiteral("OrderReceiptSendReceiptToEmailView.update"));
        else
            closeLater();
    }
    if (!(previous.updateCustomerState == s.updateCustomerState)) {
        if (s.updateCustomerState.isComplete()) {
            // Reads the updated customer straight from the result, so a complete
            // updateCustomerState must carry data.
            GlobalBanner::showSuccessBanner(l.snackbarCustomerUpdated(s.updateCustomerState.data->displayName));
            closeLater();
        } else if (s.updateCustomerState.isError()) {
            // A failed update is told in a banner and the dialog closes all the same, since
            // sending again would not help and the e-mail has gone.
            GlobalBanner::showErrorBanner(failureText(s.updateCustomerState.error));
            closeLater();
        }
    }
}

// The one way into sending, used by the button, Enter in the field, the form shortcut and both
// retry buttons. Each therefore gets the same checks against double sends, bad addresses and lost
// answers.
void OrderReceiptSendReceiptToEmailView::submit()
{
    // While the question about the customer's address is open no send is in progress yet, so
    // m_asking covers that gap; without it a second submit would open a second question.
    if (m_asking || m_cubit->state().sendState.isInProgress())
        return;
    // A true result means the address was refused. On a retry the field is hidden behind an error
    // page, so the form is brought back to let the user correct it.
    if (m_field->validate()) {
        FocusNodeX::requestFocus(m_field);
        if (shownLayer() != Layer::form)
            m_stack->setCurrentIndex(int(Layer::form));
        return;
    }
    // As long as no earlier e-mail may have gone out, sending goes ahead without the extra
    // question.
    if (!m_cubit->state().earlierSendMayHaveGone) {
        spawn(askAndSend(), QStringLiteral("OrderReceiptSendReceiptToEmailView.send"));
        return;
    }
    const AppLocalizations& l = AppLocalizations::current();
    QPointer<OrderReceiptSendReceiptToEmailView> self(this);
    askThenSendAgain(this, l.sendEmail(), l.sendEmailAgainAfterLostAnswer(), [self] { return self->askAndSend(); });
}

// Asks, where the state calls for it, whether the customer's stored address should follow the
// typed one, then sends. The answer is handed to the cubit and does not decide whether the e-mail
// goes: an empty one means the question was not asked or brought no answer.
QCoro::Task<void> OrderReceiptSendReceiptToEmailView::askAndSend()
{
    // What is needed after the question is copied into the coroutine first, because the view may
    // be destroyed while the question is open and its members must not be read then.
    QPointer<OrderReceiptSendReceiptToEmailView> self(this);
    std::shared_ptr<OrderReceiptCopyCubit> cubit = m_cubit;
    const ReceiptCopyEmailKind kind = m_kind;
    std::optional<bool> answer;
    if (cubit->state().shouldPromptUpdateCustomerEmail()) {
        m_asking = true;
        GlobalConfirmDialogOptions options;
        // A question of two lines: the body wraps it, a title would cut it off.
        options.bodyText = AppLocalizations::current().orderReceiptEmailNotEqualUpdateCustomerConfirmDialogText();
        auto asking = GlobalConfirmDialog::open(this, GlobalConfirmDialogType::update, options);
        answer = co_await std::move(asking);
        // If the view went away during the question nothing is sent, and m_asking is left alone
        // because it belonged to the view.
        if (!self)
            co_return;
        m_asking = false;
    }
    // From here on only local copies are used, so the send can run to its end even if the view is
    // closed meanwhile.
    auto sending = cubit->onSendReceipt(kind, answer);
    co_await std::move(sending);
}

// Opens the e-mail view without the list of choices, with the address filled in from the order.
// The view reaches its dialog through the same late-filled slot as the print view.
QCoro::Task<void> OrderReceiptSendReceiptToEmailView::openAsDialog(QWidget* context, Order order,
                                                                   ReceiptCopyEmailKind kind,
                                                                   std::optional<QString> receiptUid,
                                                                   OrderReceiptCopyRepositories repositories)
{
    const bool scoped = receiptUid && !receiptUid->trimmed().isEmpty();
    const QString title = OrderReceiptCopyDialog::sendReceiptDialogTitle(order, kind, scoped);
    auto cubit = OrderReceiptCopyCubit::create(
        order, receiptUid, OrderReceiptCopyDialog::initialCustomerEmail(order, kind), std::move(repositories));
    auto shown = std::make_shared<QPointer<QWidget>>();
    auto* view = new OrderReceiptSendReceiptToEmailView(cubit, kind, [shown] { closeDialogOf(*shown); });
    *shown = view;
    // The customer update starts only after sendState is complete, so it is reported to the dialog
    // as a further running write. The weak pointer keeps that check from holding the cubit alive.
    std::weak_ptr<OrderReceiptCopyCubit> weak = cubit;
    auto waiting = openCopyStandalone(context, cubit, view, &OrderReceiptCopyState::sendState, title,
                                      QStringLiteral("receiptCopyEmailDialog"),
                                      writesRunning(weak, &OrderReceiptCopyState::updateCustomerState));
    co_await std::move(waiting);
}

// ---- The dialog

std::optional<QString> OrderReceiptCopyDialog::initialCustomerEmail(const Order& order, ReceiptCopyEmailKind kind)
{
    // Only a receipt copy of an order settled by invoice uses the invoice address, and only if it
    // is not blank: with an invoice address of two spaces the customer's address is used. Gift
    // cards start with the customer's address. The address is returned untrimmed.
    if (kind == ReceiptCopyEmailKind::receipt && order.hasInvoiceSettlement()
        && !order.invoiceAddress.email.trimmed().isEmpty())
        return order.invoiceAddress.email;
    return order.customerAddress.email;
}

QString OrderReceiptCopyDialog::sendReceiptDialogTitle(const Order& order, ReceiptCopyEmailKind kind, bool scoped)
{
    const AppLocalizations& l = AppLocalizations::current();
    if (kind == ReceiptCopyEmailKind::giftcard)
        return l.sendGiftcard();
    // The condition covers the whole choice: an order not settled by invoice, or one limited to a
    // single receipt, gives the receipt title; what remains is an invoice.
    return !order.hasInvoiceSettlement() || scoped ? l.sendReceipt() : l.sendInvoice();
}

OrderReceiptCopyDialog::OrderReceiptCopyDialog(OrderReceiptCopyDialogArgs args,
                                               std::shared_ptr<OrderReceiptCopyCubit> cubit, QWidget* parent)
    : QWidget(parent), m_args(std::move(args)), m_cubit(std::move(cubit))
{
    setObjectName(QStringLiteral("receiptCopyContent"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    QObject::connect(m_cubit.get(), &CubitBase::changed, this, [this] { render(); });
    // Builds the list of choices, since none of the mode flags is set yet. No dialog is known
    // either, so the title is left until setDialog().
    rebuildBody();
}

OrderReceiptCopyDialog::~OrderReceiptCopyDialog() = default;

// To be called once the content sits in its dialog, as the content is made first. It brings the
// header up to date; before this call render() has no effect.
void OrderReceiptCopyDialog::setDialog(GlobalDialog* dialog)
{
    m_dialog = dialog;
    render();
}

// Works out the title from the state and the chosen mode, the first match winning. A failed send
// comes before the mode, and an unsettled order without a receipt scope keeps the A4 title even
// after the e-mail view was chosen.
QString OrderReceiptCopyDialog::title() const
{
    const AppLocalizations& l = AppLocalizations::current();
    const OrderReceiptCopyState& s = m_cubit->state();
    const bool scoped = s.scopedToReceipt();
    const bool receiptOrSettled = scoped || s.order.settleState == OrderSettleStateENUM::complete;
    // A lost answer is no failure: the e-mail may have gone.
    if (s.sendState.isError() && !s.sendAnswerLost)
        return l.sendingToEmailErrorText();
    if (!receiptOrSettled)
        return l.print() + QStringLiteral(" (A4)");
    if (m_sendReceipt)
        return sendReceiptDialogTitle(s.order, ReceiptCopyEmailKind::receipt, scoped);
    if (m_sendGiftcard)
        return sendReceiptDialogTitle(s.order, ReceiptCopyEmailKind::giftcard, scoped);
    if (m_printReceipt)
        return s.order.hasInvoiceSettlement() && !scoped ? l.printInvoice() : l.orderReceiptTaskTypePrintReceipt();
    if (m_printGiftcard)
        return l.orderCopyToCustomerDialogPrintGiftcardOptionLabel();
    return l.printOrDownload();
}

void OrderReceiptCopyDialog::closeDialog()
{
    if (m_dialog)
        m_dialog->pop();
}

// Runs on each change of the cubit and touches only the header, for instance to show a failed
// send. The body is changed by rebuildBody() alone, so typed text and the running view survive
// state changes.
void OrderReceiptCopyDialog::render()
{
    if (m_dialog)
        if (auto* header = qobject_cast<GlobalModalHeaderWidget*>(m_dialog->header()))
            header->titleLabel()->setText(title());
}

// Swaps the list for the view of the chosen mode. The flags are set and never cleared here, so
// there is no way back to the list within one dialog. Building a print view starts the print, so
// call this once per choice.
void OrderReceiptCopyDialog::rebuildBody()
{
    // Usually called from a tap on a tile inside the old body, which must outlive its own handler;
    // hence the delayed deletion.
    if (m_body) {
        m_body->hide();
        m_body->deleteLater();
    }
    // The tiles belong to the old body, and the list would keep pointers to deleted widgets.
    m_tiles.clear();
    QWidget* body = nullptr;
    // Captures this without a guard because the views that hold it are children of this widget and
    // check themselves before they call it.
    auto close = [this] { closeDialog(); };
    if (m_sendReceipt)
        body = new OrderReceiptSendReceiptToEmailView(m_cubit, ReceiptCopyEmailKind::receipt, close);
    else if (m_sendGiftcard)
        body = new OrderReceiptSendReceiptToEmailView(m_cubit, ReceiptCopyEmailKind::giftcard, close);
    else if (m_printReceipt && m_printerUid)
        body = new OrderReceiptPrintOrderView(m_cubit, OrderPrintTypeENUM::receipt, *m_printerUid, close);
    else if (m_printGiftcard && m_printerUid)
        body = new OrderReceiptPrintOrderView(m_cubit, OrderPrintTypeENUM::giftcard, *m_printerUid, close);
    else
        body = buildChoices();
    m_body = body;
    layout()->addWidget(body);
    render();
    if (isVisible())
        copyKeepFocusIn(this);
}

// Builds the tiles from the state and device settings of this moment. Later cubit changes do not
// refresh them.
QWidget* OrderReceiptCopyDialog::buildChoices()
{
    const AppLocalizations& l = AppLocalizations::current();
    const OrderReceiptCopyState& s = m_cubit->state();
    const DeviceInfo& device = DeviceManager::instance().deviceInfo();
    const bool scoped = s.scopedToReceipt();
    const bool receiptOrSettled = scoped || s.order.settleState == OrderSettleStateENUM::complete;
    const bool receiptKind = m_args.kind == ReceiptCopyEmailKind::receipt;

    auto* column = new QWidget;
    auto* rows = new QVBoxLayout(column);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(8);
    QPointer<OrderReceiptCopyDialog> self(this);
    // Captures locals by reference, so it may only be called within this method. The onTap
    // handlers passed in outlive it and therefore hold guarded or weak pointers.
    auto addTile = [&](const char* name, const QString& title, char32_t icon, bool disabled, bool focus,
                       std::function<void()> onTap, QWidget* trailing = nullptr) {
        GlobalListTileOptions o;
        o.title = title;
        o.icon = icon;
        o.disabled = disabled;
        o.autofocus = focus;
        o.trailing = trailing;
        o.onTap = std::move(onTap);
        auto* tile = new GlobalListTileWidget(o);
        tile->setObjectName(QString::fromLatin1(name));
        rows->addWidget(tile);
        m_tiles << tile;
    };

    // An order that is not fully settled has no receipt to print unless the copy is for one
    // receipt; the A4 choices remain open to it.
    const bool printReceiptShown = receiptKind && receiptOrSettled;
    if (printReceiptShown) {
        QWidget* hint = nullptr;
        // The missing printer is the more pressing hint and comes first; the note about A4 appears
        // only when a printer is there and the copy is of a whole invoiced order.
        if (!device.hasPrinterForAction(AvailablePrintActionENUM::receipt))
            hint = styledLabel(l.noPrintersSupportingAction(label(AvailablePrintActionENUM::receipt)),
                               [](const TextTheme& t, const ColorTheme&) { return t.bodySmall; });
        else if (!scoped && s.order.hasInvoiceSettlement())
            hint = styledLabel(l.invoiceIsPrintedAsA4(),
                               [](const TextTheme& t, const ColorTheme&) { return t.bodySmall; });
        if (hint)
            hint->setObjectName(QStringLiteral("receiptCopyPrintHint"));
        // The tile stays in the list but disabled when the state does not allow the print, which
        // leaves the hint beside it readable.
        addTile(
            "receiptCopyPrintReceipt", l.print() + QStringLiteral(" (") + l.receipt() + QStringLiteral(")"),
            kCopyPrintGlyph, !s.showPrintReceiptButton(), true,
            [self] {
                if (self)
                    spawn(self->choosePrinter(AvailablePrintActionENUM::receipt, false),
                          QStringLiteral("OrderReceiptCopyDialog.printReceipt"));
            },
            hint);
    }
    if (receiptKind) {
        // Printing and downloading as PDF need the cubit and not this widget, so these handlers
        // hold only a weak pointer to it.
        std::weak_ptr<OrderReceiptCopyCubit> weak = m_cubit;
        // Takes the first focus when the receipt tile above is left out, so exactly one tile of
        // this list asks for it.
        addTile("receiptCopyPrintA4", l.print() + QStringLiteral(" (A4)"), kCopyPrintGlyph, false, !printReceiptShown,
                [weak] {
                    if (auto c = weak.lock())
                        spawn(c->onPrintOrderAsPdf(), QStringLiteral("OrderReceiptCopyDialog.printA4"));
                });
        addTile("receiptCopyDownloadA4", l.download() + QStringLiteral(" (A4)"), kCopyDownloadGlyph, false, false,
                [weak] {
                    if (auto c = weak.lock())
                        spawn(c->onDownloadOrderAsPdf(), QStringLiteral("OrderReceiptCopyDialog.download"));
                });
        // E-mailing is held back only for a whole order settled by invoice on a device that
        // disables manual sending of invoices. With a receipt scope, or without invoice
        // settlement, the device setting is not asked. A known customer is passed along so the
        // setting can be judged for that customer.
        const bool canSend = scoped || !s.order.hasInvoiceSettlement()
            || !(m_args.customer ? device.isManualSendingOfInvoiceDisabled(*m_args.customer)
                                 : device.isManualSendingOfInvoiceDisabled());
        if (canSend)
            addTile("receiptCopySendReceipt", l.sendToEmail(), kCopyEmailGlyph, false, false, [self] {
                if (self) {
                    self->m_sendReceipt = true;
                    self->rebuildBody();
                }
            });
    } else {
        // Gift card choices are left out instead of disabled when the state does not allow them,
        // so this list can hold two tiles, one or none.
        if (s.showSendGiftcardButton())
            addTile("receiptCopySendGiftcard", l.sendToEmail(), kCopyEmailGlyph, false, true, [self] {
                if (self) {
                    self->m_sendGiftcard = true;
                    self->rebuildBody();
                }
            });
        if (s.showPrintGiftcardButton())
            addTile("receiptCopyPrintGiftcard", l.print(), kCopyPrintGlyph, false, false, [self] {
                if (self)
                    spawn(self->choosePrinter(AvailablePrintActionENUM::giftcardBarcode, true),
                          QStringLiteral("OrderReceiptCopyDialog.printGiftcard"));
            });
    }
    auto* traversal = new GlobalKeyboardTraversalWidget(KeyboardTraversalOptions{}, column);
    traversal->setObjectName(QStringLiteral("receiptCopyChoices"));
    return traversal;
}

// Asks for a printer and, once there is one, turns the dialog into the print view, which prints at
// once.
QCoro::Task<void> OrderReceiptCopyDialog::choosePrinter(AvailablePrintActionENUM action, bool giftcard)
{
    QPointer<OrderReceiptCopyDialog> self(this);
    auto choosing = onSelectPrinterForAction(this, m_args.printers, action);
    const std::optional<QString> printer = co_await std::move(choosing);
    // Nothing is printed if the content was deleted, no printer was chosen, or the dialog was
    // hidden while the choice was open.
    if (!self || !printer || !self->isVisible())
        co_return;
    // Has to be set before rebuildBody(), which shows the choices again when a print flag is set
    // without a printer.
    self->m_printerUid = printer;
    if (giftcard)
        self->m_printGiftcard = true;
    else
        self->m_printReceipt = true;
    self->rebuildBody();
}

QCoro::Task<void> OrderReceiptCopyDialog::open(QWidget* context, OrderReceiptCopyDialogArgs args)
{
    // The cubit takes what it needs from args before they are moved into the content on the next
    // statement; swapping the two would read emptied values.
    auto cubit = OrderReceiptCopyCubit::create(args.order, args.receiptUid, initialCustomerEmail(args.order, args.kind),
                                               copyRepositoriesOf(args));
    auto* content = new OrderReceiptCopyDialog(std::move(args), cubit);
    std::weak_ptr<OrderReceiptCopyCubit> weak = cubit;
    WriteDialogOptions options;
    // Read directly from the content, which cannot set the header before its dialog exists.
    options.frame.dialogTitle = content->title();
    options.frame.width = 500;
    options.objectName = QStringLiteral("receiptCopyDialog");
    // The e-mail, the print and the customer's new address follow their own views.
    options.alsoWriting = writesRunning(weak, &OrderReceiptCopyState::sendState, &OrderReceiptCopyState::printState,
                                        &OrderReceiptCopyState::updateCustomerState);
    // A made PDF goes on with the dialog; printing one as PDF says nothing more when it works.
    options.staysOpen = true;
    // Runs when the download is done. The file name comes from the cubit's result, and an empty
    // name is used if the cubit or the result is gone.
    options.successMessage = [weak] {
        auto c = weak.lock();
        return AppLocalizations::current().fileWasDownloaded(c ? c->state().downloadPdfState.result.value_or(QString())
                                                               : QString());
    };
    WriteFollowOptions printing;
    printing.staysOpen = true;
    // The dialog follows the download as its main write, and printing as PDF is added as a second
    // one with its own options. Being followed separately, it does not use the download's success
    // message.
    options.furtherWrites.push_back(followedWrite(cubit, &OrderReceiptCopyState::printAsPdfState, printing));
    auto waiting =
        openWriteDialog(context, cubit, content, &OrderReceiptCopyState::downloadPdfState, std::move(options));
    // Must come between opening and waiting: dialogAround() needs the content to be inside its
    // dialog, and the co_await below does not return until that dialog has closed.
    content->setDialog(dialogAround(content));
    co_await std::move(waiting);
}

} // namespace tallyra
