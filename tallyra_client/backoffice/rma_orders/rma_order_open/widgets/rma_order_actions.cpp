/*
 * Builds the action row of an open return order and runs what its buttons start. A click spawns a
 * coroutine that finds the surrounding RmaOrderOpenDialog from the widget it was given, stops when
 * there is none or its order is not loaded, asks the user through a dialog and then hands the
 * answer to the cubit. Because a dialog can stay open for long, the coroutines take a shared
 * pointer to the cubit before waiting and, where they go on to use it, check isClosed()
 * afterwards. The reason dialog works differently: its widgets share one RmaReasonParts object,
 * and openWriteDialog follows the save through updateReasonState.
 */
#include "backoffice/rma_orders/rma_order_open/widgets/rma_order_actions.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

#include "backoffice/rma_orders/rma_order_open/rma_order_open_dialog.h"
#include "backoffice/rma_orders/rma_order_open/send_to_email/send_rma_to_email_dialog.h"
#include "backoffice/rma_orders/rma_order_open/ui_functions/on_choose_rma_order_photos.h"
#include "core/keyboard/callback_shortcuts.h"
#include "core/state/spawn.h"
#include "core/theme/symbol_icon.h"
#include "core/ui/accessible.h"
#include "core/ui/focus_node.h"
#include "features/dropdowns/reason_dropdowns.h"
#include "l10n/app_localizations.h"
#include "widgets/banner.h"
#include "widgets/buttons.h"
#include "widgets/confirm_dialog.h"
#include "widgets/create_dialog.h"
#include "widgets/dialog_host.h"
#include "widgets/form_scope.h"
#include "widgets/global_dialog.h"
#include "widgets/input_dialogs.h"
#include "widgets/loading_overlay.h"
#include "widgets/text_field.h"

namespace tallyra {

namespace {

constexpr char32_t kRmaMailGlyph = 0xE0BE;
// Used both on the PDF button and in the photo choice it opens, so the two show the same symbol.
constexpr char32_t kRmaPdfGlyph = 0xE415;
constexpr char32_t kRmaMoreGlyph = 0xE5D4;
constexpr char32_t kRmaForwardGlyph = 0xE5C8;

// Opens a text dialog and saves a changed text through the controller.
QCoro::Task<void> rmaEditText(QPointer<QWidget> context, QString title, QString current,
                              std::function<QCoro::Task<void>(RMAOrderOpenCubit&, QString)> save)
{
    // Only the cubit is needed after the wait, so the dialog pointer is not used again once the
    // text dialog is open.
    RmaOrderOpenDialog* dialog = RmaOrderOpenDialog::of(context);
    if (!dialog)
        co_return;
    // The shared pointer lives in the coroutine frame and keeps the cubit alive while the user
    // types, even if the order dialog goes away; isClosed() below then tells whether a save still
    // makes sense.
    auto cubit = dialog->cubit();
    GlobalTextareaDialogOptions options;
    options.initialValue = current;
    auto asking = GlobalTextareaDialog::open(context, std::move(title), options);
    const std::optional<TextareaDialogResult> answer = co_await std::move(asking);
    // No answer means nothing to save. The comparison is with the trimmed old text, so a stored
    // "abc " answered with "abc" counts as unchanged and causes no request, while clearing a
    // filled text does count as a change and is saved.
    if (!answer || answer->text == current.trimmed() || cubit->isClosed())
        co_return;
    auto saving = save(*cubit, answer->text);
    co_await std::move(saving);
}

} // namespace

// Checks for a loaded order first, because the current note is read from the state to prefill the
// text dialog. The lambda only picks the cubit method; rmaEditText decides whether it is called at
// all.
QCoro::Task<void> onEditRMAOrderNote(QWidget* context)
{
    RmaOrderOpenDialog* dialog = RmaOrderOpenDialog::of(context);
    if (!dialog || !dialog->cubit()->state().isLoaded())
        co_return;
    auto editing = rmaEditText(context, AppLocalizations::current().note(), dialog->cubit()->state().rmaOrder().note,
                               [](RMAOrderOpenCubit& c, QString text) { return c.onNoteChanged(std::move(text)); });
    co_await std::move(editing);
}

QCoro::Task<void> onOpenRMAOrderPdf(QWidget* context)
{
    RmaOrderOpenDialog* dialog = RmaOrderOpenDialog::of(context);
    if (!dialog || !dialog->cubit()->state().isLoaded())
        co_return;
    // Taken before the wait, so that neither the context nor the dialog is touched after it.
    auto cubit = dialog->cubit();
    auto choosing =
        onChooseRMAOrderPhotos(context, cubit->state().rmaOrder(), kRmaPdfGlyph,
                               AppLocalizations::current().rmaOrderOpenPdf(), dialog->repositories().services);
    const std::optional<QList<QString>> photos = co_await std::move(choosing);
    // Only a missing answer stops here. An empty list is still an answer and goes on to the PDF
    // without photos.
    if (!photos || cubit->isClosed())
        co_return;
    auto opening = cubit->onOpenRMAOrderPdf(*photos);
    co_await std::move(opening);
}

QCoro::Task<void> onSendRMAOrderToEmail(QWidget* context)
{
    // Unlike the PDF action, this one needs the widget again after the photo choice, as the parent
    // of the e-mail form, so it is tracked and checked once the choice returns.
    QPointer<QWidget> view(context);
    RmaOrderOpenDialog* dialog = RmaOrderOpenDialog::of(context);
    if (!dialog || !dialog->cubit()->state().isLoaded())
        co_return;
    auto cubit = dialog->cubit();
    // The repositories and the order are copied before the wait. The e-mail form therefore gets
    // the same order the photos were chosen for, even if the cubit's state changes in the
    // meantime.
    const RmaOrderOpenDialogRepositories repositories = dialog->repositories();
    const RMAOrder order = cubit->state().rmaOrder();
    // A supplier without a return address gives an empty recipient, and the form still opens.
    const QString recipient = cubit->state().data.data->supplier.rmaRecipientEmail().value_or(QString());
    // The same photo choice as for the PDF, but its button reads "continue", since another form
    // follows instead of the result.
    auto choosing = onChooseRMAOrderPhotos(context, order, kRmaForwardGlyph, AppLocalizations::current().continue_(),
                                           repositories.services);
    const std::optional<QList<QString>> photos = co_await std::move(choosing);
    if (!photos || !view || cubit->isClosed())
        co_return;
    auto sending = SendRMAToEmailDialog::open(view, *photos, order, recipient, repositories.open.rmaOrders);
    co_await std::move(sending);
}

// ---- The row

GeneralRMAOrderActionsWidget::GeneralRMAOrderActionsWidget(GeneralRMAOrderActionsOptions options, QWidget* parent)
    : QWidget(parent), m_options(std::move(options))
{
    setObjectName(QStringLiteral("rmaOrderGeneralActions"));
    const AppLocalizations& l = AppLocalizations::current();
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    QPointer<GeneralRMAOrderActionsWidget> self(this);
    // Turns an action into a click handler. The widget is checked at the moment of the click, and
    // spawn() runs the task without anyone waiting for it, under a name shared by the buttons of
    // the row.
    const auto run = [self](std::function<QCoro::Task<void>(QWidget*)> action) {
        return [self, action] {
            if (self)
                spawn(action(self), QStringLiteral("GeneralRMAOrderActions"));
        };
    };
    // The main action's handle and the autofocus go to one button only, the first in the row.
    // Without a note that is "Add note", and first is then cleared, so "Edit reason" gets neither.
    // With a note the first button is not built, m_note stays null and "Edit reason" takes both.
    FocusNode* first = m_options.focusNode;
    if (!m_options.hasNote) {
        m_note = new GlobalButton(
            GlobalButtonKind::secondary, l.addNote(), run(onEditRMAOrderNote),
            {.autofocus = first != nullptr && m_options.autofocus, .symbol = ViewGlyph::edit, .focusNode = first});
        m_note->setObjectName(QStringLiteral("rmaOrderNoteButton"));
        row->addWidget(m_note);
        first = nullptr;
    }
    m_reason = new GlobalButton(
        GlobalButtonKind::secondary, l.editReason(),
        run([](QWidget* context) { return RMAOrderChangeReasonDialog::open(context); }),
        {.autofocus = first != nullptr && m_options.autofocus, .symbol = ViewGlyph::edit, .focusNode = first});
    m_reason->setObjectName(QStringLiteral("rmaOrderEditReasonButton"));
    row->addWidget(m_reason);
    m_email = new GlobalButton(GlobalButtonKind::secondary, l.sendToEmail(), run(onSendRMAOrderToEmail),
                               {.symbol = kRmaMailGlyph});
    m_email->setObjectName(QStringLiteral("rmaOrderEmailButton"));
    row->addWidget(m_email);
    m_pdf = new GlobalButton(GlobalButtonKind::secondary, l.rmaOrderOpenPdf(), run(onOpenRMAOrderPdf),
                             {.symbol = kRmaPdfGlyph});
    m_pdf->setObjectName(QStringLiteral("rmaOrderPdfButton"));
    row->addWidget(m_pdf);
    m_more = new GlobalButton(GlobalButtonKind::secondary, QString(),
                              [self] {
                                  if (self)
                                      self->openMore();
                              },
                              {.symbol = kRmaMoreGlyph});
    m_more->setObjectName(QStringLiteral("rmaOrderMoreButton"));
    // The button has a symbol but no caption, so its name has to come from the catalogue.
    nameByCatalogue(m_more, &AppLocalizations::more);
    row->addWidget(m_more);
    // The stretch pushes the primary button to the far end, away from the secondary ones.
    row->addStretch(1);
    m_primary = GlobalButtonPrimary::submit(m_options.onPrimary, {.disabled = m_options.primaryDisabled},
                                            m_options.primaryLabel);
    m_primary->setObjectName(QStringLiteral("rmaOrderContinueButton"));
    row->addWidget(m_primary);
}

// Builds the menu anew at each opening. Its entries run later, when this method has returned, so
// they capture a tracked pointer to the widget and look up the dialog and its state again when
// chosen.
void GeneralRMAOrderActionsWidget::openMore()
{
    const AppLocalizations& l = AppLocalizations::current();
    QPointer<GeneralRMAOrderActionsWidget> self(this);
    // One handler for both reference entries. The flag picks the title, the current text and the
    // save method, and these three must stay in step, or one reference would be saved over the
    // other.
    const auto editReference = [self](bool ours) {
        return [self, ours] {
            if (!self)
                return;
            RmaOrderOpenDialog* dialog = RmaOrderOpenDialog::of(self);
            if (!dialog || !dialog->cubit()->state().isLoaded())
                return;
            const AppLocalizations& l = AppLocalizations::current();
            // A reference into the cubit's state, used only until rmaEditText has taken its text
            // by value; it must not be kept across a wait.
            const RMAOrder& order = dialog->cubit()->state().rmaOrder();
            spawn(rmaEditText(QPointer<QWidget>(self.data()),
                              ours ? l.rmaOrderDialogEditOurReferenceButtonLabel()
                                   : l.rmaOrderDialogEditSupplierReferenceButtonLabel(),
                              ours ? order.ourReference : order.supplierReference,
                              [ours](RMAOrderOpenCubit& c, QString text) {
                                  return ours ? c.onOurReferenceChanged(std::move(text))
                                              : c.onSupplierReferenceChanged(std::move(text));
                              }),
                  QStringLiteral("GeneralRMAOrderActions.reference"));
        };
    };
    const auto remove = [self] {
        if (!self)
            return;
        // The pointer is a parameter, not a capture, on purpose. A coroutine copies its parameters
        // into its own frame, whereas captures stay in the lambda object, and this one is gone as
        // soon as the handler returns, long before the user has answered.
        auto run = [](QPointer<GeneralRMAOrderActionsWidget> self) -> QCoro::Task<void> {
            RmaOrderOpenDialog* dialog = RmaOrderOpenDialog::of(self);
            if (!dialog || !dialog->cubit()->state().isLoaded())
                co_return;
            auto cubit = dialog->cubit();
            auto* body = new QLabel;
            body->setObjectName(QStringLiteral("rmaOrderDeleteConfirmText"));
            // Rich text is needed for the bold number, so both the sentence and the number are
            // escaped first. A number such as "A<1" then shows as typed instead of being read as
            // markup.
            body->setTextFormat(Qt::RichText);
            body->setText(AppLocalizations::current().rmaOrderDeleteConfirmDialogText().toHtmlEscaped()
                          + QStringLiteral(" <span style=\"font-weight:600\">")
                          + cubit->state().rmaOrder().rmaNumber.toHtmlEscaped() + QStringLiteral("</span>"));
            GlobalConfirmDialogOptions options;
            options.bodyContent = body;
            auto asking = GlobalConfirmDialog::open(self, GlobalConfirmDialogType::delete_, options);
            const std::optional<bool> answer = co_await std::move(asking);
            // The answer is optional, so this comparison stops on "no" as well as on a dialog
            // closed without an answer; only an explicit true deletes.
            if (answer != true || cubit->isClosed())
                co_return;
            auto deleting = cubit->onDeleteRMAOrder();
            co_await std::move(deleting);
        };
        spawn(run(self), QStringLiteral("GeneralRMAOrderActions.delete"));
    };
    QList<GlobalButtonOptionsItem> entries{
        GlobalButtonOptionsItem::edit(l.rmaOrderDialogEditOurReferenceButtonLabel(), editReference(true)),
        GlobalButtonOptionsItem::edit(l.rmaOrderDialogEditSupplierReferenceButtonLabel(), editReference(false)),
        GlobalButtonOptionsItem::delete_(remove, !m_options.canDelete)};
    spawn(GlobalButtonOptions::showOptions(m_more, Qt::BottomEdge, std::move(entries)),
          QStringLiteral("GeneralRMAOrderActions.more"));
}

// ---- Reason dialog

namespace {

// What the widgets of the reason dialog share. The coroutine in open() holds the only lasting
// shared pointer, and the dropdown and submit callbacks hold weak ones, so they do nothing once
// the dialog is finished. The widget pointers are plain references and own nothing.
struct RmaReasonParts {
    std::shared_ptr<RMAOrderOpenCubit> cubit;
    GlobalFormScope* form = nullptr;
    QVBoxLayout* column = nullptr;
    QWidget* referenceSlot = nullptr;
    GlobalTextFieldWidget* reference = nullptr;
    GlobalButton* submit = nullptr;
    std::optional<Reason> chosen;
    QString referenceText;

    // Rebuilds the reference field for the chosen reason. It needs referenceSlot with its layout
    // and the submit button to exist already, so open() calls it only after creating both.
    void buildReference()
    {
        // Deleting a layout item does not delete its widget, so both are removed; otherwise the
        // old field would stay visible under the new one.
        while (QLayoutItem* item = referenceSlot->layout()->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        reference = nullptr;
        submit->setButtonDisabled(!chosen);
        if (!chosen || !chosen->requiresReference)
            return;
        GlobalTextFieldOptions o;
        o.label = AppLocalizations::current().reference() + QStringLiteral(" *");
        // The text is kept outside the field, which is why a rebuilt field can start from it: the
        // stored reference at opening, nothing after a change of reason.
        o.initialText = referenceText;
        o.required = true;
        o.onChanged = [this](const QString& text) { referenceText = text; };
        reference = new GlobalTextFieldWidget(o);
        reference->setObjectName(QStringLiteral("rmaOrderReasonReference"));
        referenceSlot->layout()->addWidget(reference);
    }

    void onSubmit()
    {
        // The keyboard shortcut reaches this too, past the disabled button, so the missing reason
        // is checked again. A second submit during a running save is dropped. Validation comes
        // last, so it runs only when a save could really start.
        if (!chosen || cubit->state().updateReasonState.isInProgress() || !form->validate())
            return;
        // A reason that asks for no reference sends an empty one, even if the order still had a
        // reference stored from before.
        spawn(cubit->onUpdateReason(*chosen, chosen->requiresReference ? referenceText : QString()),
              QStringLiteral("RMAOrderChangeReasonDialog.submit"));
    }
};

} // namespace

QCoro::Task<void> RMAOrderChangeReasonDialog::open(QWidget* context)
{
    RmaOrderOpenDialog* orderDialog = RmaOrderOpenDialog::of(context);
    if (!orderDialog || !orderDialog->cubit()->state().isLoaded())
        co_return;
    const AppLocalizations& l = AppLocalizations::current();
    auto parts = std::make_shared<RmaReasonParts>();
    parts->cubit = orderDialog->cubit();
    const RMAOrderOpenState& s = parts->cubit->state();
    parts->chosen = s.reason();
    parts->referenceText = s.rmaOrder().reference.value_or(QString());
    std::weak_ptr<RmaReasonParts> weak = parts;

    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("rmaOrderReasonContent"));
    parts->column = new QVBoxLayout(content);
    parts->column->setContentsMargins(0, 0, 0, 0);
    parts->column->setSpacing(16);
    ReasonDropdownOptions reasons;
    reasons.reasons = s.data.data->reasons;
    reasons.reasonType = ReasonTypeENUM::rma;
    reasons.autofocus = true;
    if (parts->chosen)
        reasons.selectedCode = parts->chosen->code;
    reasons.onChanged = [weak](const std::optional<Reason>& reason) {
        auto p = weak.lock();
        // Choosing the same reason again must change nothing, since the lines below would wipe the
        // reference already typed.
        if (!p || reason == p->chosen)
            return;
        // The reason and the cleared text come before the rebuild, because buildReference reads
        // both. A reference belongs to its reason and is not carried over to another.
        p->chosen = reason;
        p->referenceText.clear();
        p->buildReference();
    };
    auto* dropdown = new ReasonDropdownWidget(reasons);
    dropdown->setObjectName(QStringLiteral("rmaOrderReasonDropdown"));
    parts->column->addWidget(dropdown);
    parts->referenceSlot = new QWidget;
    auto* slotColumn = new QVBoxLayout(parts->referenceSlot);
    slotColumn->setContentsMargins(0, 0, 0, 0);
    parts->column->addWidget(parts->referenceSlot);
    // Shared by the button and the form's shortcuts, so both go through the same checks. It reads
    // the form only when run, so it may be created before the form is.
    const auto submit = [weak] {
        if (auto p = weak.lock())
            p->onSubmit();
    };
    parts->submit = GlobalButtonPrimary::submit(submit, {.expandWidth = true});
    parts->submit->setObjectName(QStringLiteral("rmaOrderReasonSubmit"));
    parts->column->addWidget(parts->submit);
    // Called once by hand for the reason the order already has: it shows the stored reference if
    // that reason needs one, and disables the button if there is no reason yet.
    parts->buildReference();
    parts->form = new GlobalFormScope(content);
    GlobalCallbackShortcuts::attach(parts->form, GlobalFormShortcuts::bindingsFor({.onSubmit = submit}));

    WriteDialogOptions options;
    options.frame.dialogTitle = l.rmaOrderChangeReasonDialogTitle();
    options.objectName = QStringLiteral("rmaOrderReasonDialog");
    options.successText = &AppLocalizations::rmaOrderDialogReasonUpdatedSuccessBannerText;
    // The order dialog's cubit lives on.
    options.closeCubit = false;
    // Waiting here keeps parts alive for as long as the dialog is open. The watched state is the
    // same updateReasonState that onSubmit checks for a running save.
    auto saving =
        openWriteDialog(context, parts->cubit, parts->form, &RMAOrderOpenState::updateReasonState, std::move(options));
    co_await std::move(saving);
}

} // namespace tallyra
