/*
 * Carries an e-mail from a form to its outcome, with one cubit as the shared state. Widget events
 * become cubit calls, and the write frame follows the state's sendEmailState field. In the shared
 * and address-only layouts, submit validates the form and goes through sendOrAskAgain, which
 * either starts onSendEmail or asks first when an earlier try may have gone. A sender's own
 * content brings its own submit instead. The form handlers hold the cubit weakly and the form
 * through a QPointer, so a call that comes after either is gone does nothing.
 */
#include "features/email/send_email_dialog.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

#include "core/diagnostics/exception_message.h"
#include "core/diagnostics/exception_text.h"
#include "core/extensions/focus_extensions.h"
#include "core/keyboard/callback_shortcuts.h"
#include "core/state/spawn.h"
#include "data/repository/exceptions.h"
#include "l10n/app_localizations.h"
#include "widgets/buttons.h"
#include "widgets/choice_controls.h"
#include "widgets/create_dialog.h"
#include "widgets/form_scope.h"

namespace tallyra {

namespace {

// An earlier try fixes the recipient to its address, whatever the form data held. With
// locksAfterLostAnswer the dialog starts locked; without it the form stays usable, but the first
// send already asks for a yes.
SendEmailState sendEmailStart(EmailCreateFormData formData, const SendEmailRules& rules)
{
    SendEmailState s{std::move(formData), true, AsyncState<>::idle()};
    if (rules.earlierTryTo) {
        s.formData.recipientEmail = *rules.earlierTryTo;
        s.earlierTryMayHaveGone = true;
        s.locked = rules.locksAfterLostAnswer;
    }
    return s;
}

} // namespace

// The base is initialised before the members, so sendEmailStart reads the rules before they are
// moved into m_rules.
SendEmailCubit::SendEmailCubit(EmailCreateFormData formData, SendEmailTask send, SendEmailRules rules)
    : Cubit(sendEmailStart(std::move(formData), rules)), m_send(std::move(send)), m_rules(std::move(rules))
{}

// copyWith starts from the current state, so earlierTryMayHaveGone and locked outlive an edit:
// changing the address does not remove the question before the next send.
void SendEmailCubit::onFormDataChanged(EmailCreateFormData formData) { emit(state().copyWith(std::move(formData))); }

void SendEmailCubit::onIncludePDFToggled() { emit(state().copyWith(std::nullopt, !state().includePDF)); }

QCoro::Task<void> SendEmailCubit::onCheck()
{
    // Holds the cubit across the co_await, since the dialog may let go of it in the meantime.
    auto self = selfPtr(this);
    if (!m_rules.check || state().locked)
        co_return;
    SendEmailState checking = state();
    checking.check = AsyncData<std::optional<QString>>::inProgress();
    emit(std::move(checking));
    auto reading = m_rules.check();
    const std::optional<QString> closed = co_await std::move(reading);
    // The state is read again after the wait; reusing the copy from before it would undo what the
    // user typed while the check ran. Only check is replaced, so a send outcome stays as it is.
    SendEmailState checked = state();
    checked.check = AsyncData<std::optional<QString>>::complete(closed);
    emit(std::move(checked));
}

QCoro::Task<void> SendEmailCubit::onSendEmail()
{
    auto self = selfPtr(this);
    if (state().locked || state().sendEmailState.isInProgress())
        co_return;
    emit(state().copyWith(std::nullopt, std::nullopt, AsyncState<>::inProgress()));
    // The request is built from this one snapshot, so edits made while the send is under way do
    // not reach it.
    const SendEmailState s = state();
    EmailNotificationRequest request;
    request.recepients = {s.formData.recipientEmail};
    request.subject = s.formData.subject;
    request.body = s.formData.body;
    request.includePDF = s.includePDF;
    request.attachments = s.formData.attachments;
    // The failure is kept as a pointer so that success and failure meet in one place below and end
    // in a single new state.
    std::exception_ptr failure;
    try {
        auto call = m_send(std::move(request));
        co_await std::move(call);
    } catch (...) {
        failure = std::current_exception();
    }
    // A lost answer is no refusal: the e-mail may have gone, and no read-back can tell.
    const bool mayHaveGone = failure && !holdsException<SendEmailFailure>(failure)
        && (m_rules.mayHaveGone ? m_rules.mayHaveGone(failure) : isWriteOutcomeUnknown(failure));
    // Starts from the state after the wait, so the form data is the current one. A lost answer
    // gets its own wording, as the usual failure text would suggest that nothing was sent.
    SendEmailState done = state().copyWith(
        std::nullopt, std::nullopt,
        !failure          ? AsyncState<>::complete()
            : mayHaveGone ? AsyncState<>::failed(AppLocalizations::current().sendEmailAnswerLostMayHaveGone())
                          : AsyncState<>::failed(exceptionMessage(failure)));
    // Success clears the doubt, but a plain refusal does not: when the first try loses its answer
    // and the second is refused, the first may still have gone, so this stays true and a third try
    // asks again.
    done.earlierTryMayHaveGone = failure && (mayHaveGone || done.earlierTryMayHaveGone);
    done.locked = done.earlierTryMayHaveGone && m_rules.locksAfterLostAnswer;
    // Filled just for a TallyraCoreApiException whose send may have gone; any other outcome resets
    // it, so an old message does not stay beside a new result.
    done.lostAnswerMessage = mayHaveGone && holdsException<TallyraCoreApiException>(failure)
        ? std::optional<QString>(exceptionMessage(failure))
        : std::nullopt;
    // Outcome, lock and message go out together, so no listener sees the failure without the lock
    // that belongs to it.
    emit(std::move(done));
}

namespace {

// Sends the e-mail, or after a lost answer asks first whether to send it again.
void sendOrAskAgain(QWidget* at, const std::shared_ptr<SendEmailCubit>& c, const QString& name)
{
    if (c->state().locked)
        return;
    if (!c->state().earlierTryMayHaveGone) {
        spawn(c->onSendEmail(), name + QStringLiteral(".send"));
        return;
    }
    const AppLocalizations& l = AppLocalizations::current();
    // The callback owns the cubit, which therefore lives as long as the question can still be
    // answered. onSendEmail checks locked and in-progress again when the yes comes.
    askThenSendAgain(at, l.sendEmail(), l.sendEmailAgainAfterLostAnswer(), [c] { return c->onSendEmail(); });
}

// The write frame of either form: its title and width unless the options give theirs.
WriteDialogOptions sendEmailFrame(std::weak_ptr<SendEmailCubit> weak, const SendEmailDialogOptions& options,
                                  const QString& title, int width)
{
    // Explicit options win over the derived values: an objectName of "invoice" gives
    // "invoiceDialog" unless dialogObjectName is set.
    WriteDialogOptions write;
    write.frame.dialogTitle = options.title.value_or(title);
    write.frame.width = options.width.value_or(width);
    write.objectName = options.dialogObjectName.value_or(options.objectName + QStringLiteral("Dialog"));
    write.barrierDismissible = false;
    if (options.failuresInline)
        write.onFailed = [] {};
    // Runs when the frame asks for the text, so successText sees the state of that moment. A
    // closed cubit or a missing successText gives an empty string.
    write.successMessage = [weak, successText = options.successText] {
        auto c = weak.lock();
        return c && successText ? successText(c->state()) : QString();
    };
    return write;
}

// The address-only form: the field and Send in one row.
QCoro::Task<void> openSendToAddressDialog(QWidget* context, std::shared_ptr<SendEmailCubit> cubit,
                                          SendEmailDialogOptions options)
{
    const AppLocalizations& l = AppLocalizations::current();
    const QString name = options.objectName;
    std::weak_ptr<SendEmailCubit> weak = cubit;
    // submit is made before the widgets it needs, so it shares these holders, which are filled
    // once the field and the form exist. They turn null when the widgets are destroyed.
    auto formRef = std::make_shared<QPointer<GlobalFormScope>>();
    auto fieldRef = std::make_shared<QPointer<GlobalTextFieldWidget>>();
    const auto submit = [weak, formRef, fieldRef, name] {
        auto c = weak.lock();
        if (!c || !*formRef || c->state().sendEmailState.isInProgress())
            return;
        if (!(*formRef)->validate()) {
            if (*fieldRef)
                FocusNodeX::requestFocus((*fieldRef)->editor());
            return;
        }
        sendOrAskAgain(*formRef, c, name);
    };

    auto* row = new QWidget;
    row->setObjectName(name + QStringLiteral("Form"));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);
    // Needs addressOnly to be set, which openSendEmailDialog checks before it comes here. The
    // initial text and both handlers set below replace any that the options carried.
    GlobalTextFieldOptions field = *options.addressOnly;
    field.initialText = cubit->state().formData.recipientEmail;
    field.onChanged = [weak](const QString& text) {
        if (auto c = weak.lock()) {
            EmailCreateFormData data = c->state().formData;
            data.recipientEmail = text;
            c->onFormDataChanged(std::move(data));
        }
    };
    field.onSubmitted = [submit](const QString&) { submit(); };
    auto* address = new GlobalTextFieldWidget(field);
    address->setObjectName(name + QStringLiteral("Field"));
    *fieldRef = address;
    layout->addWidget(address, 1);
    auto* send = GlobalButtonPrimary::submit(submit, {}, l.send());
    send->setObjectName(name + QStringLiteral("Send"));
    layout->addWidget(send, 0, Qt::AlignTop);
    auto* form = new GlobalFormScope(row);
    *formRef = form;
    GlobalCallbackShortcuts::attach(form, GlobalFormShortcuts::bindingsFor({.onSubmit = submit}));

    WriteDialogOptions write = sendEmailFrame(weak, options, l.sendToEmail(), 600);
    write.initialFocus = address->editor();
    auto sending = openWriteDialog(context, cubit, form, &SendEmailState::sendEmailState, std::move(write));
    co_await std::move(sending);
}

// The sender's own content under the shared frame.
QCoro::Task<void> openSendEmailContentDialog(QWidget* context, std::shared_ptr<SendEmailCubit> cubit,
                                             SendEmailDialogOptions options)
{
    // No form scope is put around this content, so any validation is up to the submit it returns.
    const SendEmailContent made = options.content(cubit);
    auto* holder = new QWidget;
    holder->setObjectName(options.objectName + QStringLiteral("Content"));
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(made.widget);
    GlobalCallbackShortcuts::attach(holder, GlobalFormShortcuts::bindingsFor({.onSubmit = made.submit}));
    WriteDialogOptions write = sendEmailFrame(cubit, options, AppLocalizations::current().sendToEmail(), 600);
    write.overlay = false;
    auto sending = openWriteDialog(context, cubit, holder, &SendEmailState::sendEmailState, std::move(write));
    co_await std::move(sending);
}

} // namespace

QCoro::Task<void> openSendEmailDialog(QWidget* context, std::shared_ptr<SendEmailCubit> cubit,
                                      SendEmailDialogOptions options)
{
    const AppLocalizations& l = AppLocalizations::current();
    const QString name = options.objectName;
    std::weak_ptr<SendEmailCubit> weak = cubit;
    auto formRef = std::make_shared<QPointer<GlobalFormScope>>();
    const auto submit = [weak, formRef, name] {
        auto c = weak.lock();
        if (!c || !*formRef)
            return;
        const SendEmailState& s = c->state();
        // Validation comes last, so a press during a send, or with attachments that do not allow
        // sending, ends before the form is validated.
        if (s.sendEmailState.isInProgress() || !s.formData.attachmentsAllowSending() || !(*formRef)->validate())
            return;
        sendOrAskAgain(*formRef, c, name);
    };

    // Must come before the branches, which move cubit and options away. A QCoro task runs at once
    // up to its first suspension, so a check in progress is already in the state when the content
    // is built.
    spawn(cubit->onCheck(), name + QStringLiteral(".check"));
    // Content wins when addressOnly is set as well.
    if (options.content) {
        auto sending = openSendEmailContentDialog(context, std::move(cubit), std::move(options));
        co_await std::move(sending);
        co_return;
    }
    if (options.addressOnly) {
        auto sending = openSendToAddressDialog(context, std::move(cubit), std::move(options));
        co_await std::move(sending);
        co_return;
    }
    auto* content = new QWidget;
    content->setObjectName(name + QStringLiteral("Content"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    CreateEmailNotificationForm::Options formOptions;
    formOptions.formData = cubit->state().formData;
    formOptions.onChanged = [weak](const EmailCreateFormData& data) {
        if (auto c = weak.lock())
            c->onFormDataChanged(data);
    };
    auto* emailForm = new CreateEmailNotificationForm(formOptions);
    emailForm->setObjectName(name + QStringLiteral("Form"));
    column->addWidget(emailForm);

    GlobalCheckboxListTileOptions pdf;
    pdf.value = cubit->state().includePDF;
    pdf.titleText = options.includePdfLabel;
    // The new value is ignored: the cubit flips its own flag and render writes it back, so the
    // state decides what the box shows.
    pdf.onChanged = [weak](bool) {
        if (auto c = weak.lock())
            c->onIncludePDFToggled();
    };
    auto* includePdf = new GlobalCheckboxListTileWidget(pdf);
    includePdf->setObjectName(name + QStringLiteral("IncludePdf"));
    column->addWidget(includePdf);
    auto* send = GlobalButtonPrimary::submit(submit, {.preferredWidth = 280}, l.sendEmail());
    send->setObjectName(name + QStringLiteral("Send"));
    column->addWidget(send, 0, Qt::AlignLeft);
    auto* form = new GlobalFormScope(content);
    *formRef = form;
    GlobalCallbackShortcuts::attach(form, GlobalFormShortcuts::bindingsFor({.onSubmit = submit}));

    const auto render = [weak, includePdf, send] {
        if (auto c = weak.lock()) {
            includePdf->setValue(c->state().includePDF);
            send->setButtonDisabled(!c->state().formData.attachmentsAllowSending());
        }
    };
    // The form is the connection's context, so render stops with it and does not touch the
    // destroyed checkbox or button.
    QObject::connect(cubit.get(), &CubitBase::changed, form, render);
    // changed reports later states only, so the button's first enabled state has to be set here.
    render();

    WriteDialogOptions write = sendEmailFrame(weak, options, l.createEmail(), 640);
    auto sending = openWriteDialog(context, cubit, form, &SendEmailState::sendEmailState, std::move(write));
    co_await std::move(sending);
}

} // namespace tallyra
