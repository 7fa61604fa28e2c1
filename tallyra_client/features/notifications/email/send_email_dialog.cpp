#include "features/notifications/email/send_email_dialog.h"

#include <QPointer>
#include <QVBoxLayout>

#include "core/diagnostics/exception_message.h"
#include "core/keyboard/callback_shortcuts.h"
#include "core/state/spawn.h"
#include "l10n/app_localizations.h"
#include "widgets/buttons.h"
#include "widgets/choice_controls.h"
#include "widgets/create_dialog.h"
#include "widgets/form_scope.h"

namespace tallyra {

SendEmailCubit::SendEmailCubit(EmailCreateFormData formData, SendEmailTask send)
    : Cubit(SendEmailState{std::move(formData), true, AsyncState<>::idle()}), m_send(std::move(send))
{}

void SendEmailCubit::onFormDataChanged(EmailCreateFormData formData) { emit(state().copyWith(std::move(formData))); }

void SendEmailCubit::onIncludePDFToggled() { emit(state().copyWith(std::nullopt, !state().includePDF)); }

QCoro::Task<void> SendEmailCubit::onSendEmail()
{
    auto self = selfPtr(this);
    emit(state().copyWith(std::nullopt, std::nullopt, AsyncState<>::inProgress()));
    const SendEmailState s = state();
    EmailNotificationRequest request;
    request.recepients = {s.formData.recipientEmail};
    request.subject = s.formData.subject;
    request.body = s.formData.body;
    request.includePDF = s.includePDF;
    request.attachments = s.formData.attachments;
    std::exception_ptr failure;
    try {
        auto call = m_send(std::move(request));
        co_await std::move(call);
    } catch (...) {
        failure = std::current_exception();
    }
    emit(state().copyWith(std::nullopt, std::nullopt,
                          failure ? AsyncState<>::failed(exceptionMessage(failure)) : AsyncState<>::complete()));
}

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
        if (s.sendEmailState.isInProgress() || !s.formData.attachmentsAllowSending() || !(*formRef)->validate())
            return;
        spawn(c->onSendEmail(), name + QStringLiteral(".send"));
    };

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
    pdf.onChanged = [weak](bool) {
        if (auto c = weak.lock())
            c->onIncludePDFToggled();
    };
    auto* includePdf = new GlobalCheckboxListTileWidget(pdf);
    includePdf->setObjectName(name + QStringLiteral("IncludePdf"));
    column->addWidget(includePdf);
    auto* send = GlobalButtonPrimary::submit(submit, {.fixedWidth = 280}, l.sendEmail());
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
    QObject::connect(cubit.get(), &CubitBase::changed, form, render);
    render();

    WriteDialogOptions write;
    write.frame.dialogTitle = l.createEmail();
    write.frame.width = 640;
    write.objectName = name + QStringLiteral("Dialog");
    write.barrierDismissible = false;
    write.successMessage = [weak, successText = std::move(options.successText)] {
        auto c = weak.lock();
        return c && successText ? successText(c->state()) : QString();
    };
    auto sending = openWriteDialog(context, cubit, form, &SendEmailState::sendEmailState, std::move(write));
    co_await std::move(sending);
}

} // namespace tallyra
