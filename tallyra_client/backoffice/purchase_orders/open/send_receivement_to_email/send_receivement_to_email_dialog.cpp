#include "backoffice/purchase_orders/open/send_receivement_to_email/send_receivement_to_email_dialog.h"

#include <QPointer>
#include <QVBoxLayout>

#include "app/device/device_manager.h"
#include "core/diagnostics/exception_message.h"
#include "core/keyboard/callback_shortcuts.h"
#include "core/state/spawn.h"
#include "data/models/notification/email_notification_request.h"
#include "l10n/app_localizations.h"
#include "widgets/banner.h"
#include "widgets/buttons.h"
#include "widgets/choice_controls.h"
#include "widgets/dialog_host.h"
#include "widgets/form_scope.h"
#include "widgets/global_dialog.h"
#include "widgets/loading_overlay.h"

namespace tallyra {

SendReceivementToEmailCubit::SendReceivementToEmailCubit(Receivement receivement, ReceivementRepository receivements,
                                                         QString storeUid, QString email)
    : Cubit(SendReceivementToEmailState{EmailCreateFormData{std::move(email), {}, {}, {}, false, {}}, true,
                                        AsyncState<>::idle()}),
      m_receivement(std::move(receivement)), m_receivements(std::move(receivements)), m_storeUid(std::move(storeUid))
{}

void SendReceivementToEmailCubit::onFormDataChanged(EmailCreateFormData formData)
{
    emit(state().copyWith(std::move(formData)));
}

void SendReceivementToEmailCubit::onIncludePDFToggled() { emit(state().copyWith(std::nullopt, !state().includePDF)); }

QCoro::Task<void> SendReceivementToEmailCubit::onSendReceivementToEmail()
{
    auto self = selfPtr(this);
    emit(state().copyWith(std::nullopt, std::nullopt, AsyncState<>::inProgress()));
    const SendReceivementToEmailState& s = state();
    EmailNotificationRequest request;
    request.recepients = {s.formData.recipientEmail};
    request.subject = s.formData.subject;
    request.body = s.formData.body;
    request.includePDF = s.includePDF;
    request.attachments = s.formData.attachments;
    const DeviceManager& device = DeviceManager::instance();
    const QString tenantUid = device.hasDeviceInfo() ? device.deviceInfo().tenantInfo.tenantUid : QString();
    std::exception_ptr failure;
    try {
        auto call = m_receivements.sendReceivementToEmail(request, m_receivement.receivementUid, m_storeUid, tenantUid);
        co_await std::move(call);
    } catch (...) {
        failure = std::current_exception();
    }
    emit(state().copyWith(std::nullopt, std::nullopt,
                          failure ? AsyncState<>::failed(exceptionMessage(failure)) : AsyncState<>::complete()));
}

namespace {

struct ReceivementEmailParts {
    std::shared_ptr<SendReceivementToEmailCubit> cubit;
    QPointer<GlobalDialog> dialog;
    GlobalFormScope* form = nullptr;
    GlobalCheckboxListTileWidget* includePdf = nullptr;
    GlobalButton* send = nullptr;
    std::unique_ptr<LoadingOverlayHold> hold;
    AsyncState<> shown;

    void submit()
    {
        const SendReceivementToEmailState& s = cubit->state();
        if (s.sendEmailState.isInProgress() || !s.formData.attachmentsAllowSending() || !form->validate())
            return;
        spawn(cubit->onSendReceivementToEmail(), QStringLiteral("SendReceivementToEmailDialog.send"));
    }
    void render()
    {
        const SendReceivementToEmailState& s = cubit->state();
        includePdf->setValue(s.includePDF);
        send->setButtonDisabled(!s.formData.attachmentsAllowSending());
    }
};

} // namespace

QCoro::Task<void> SendReceivementToEmailDialog::open(QWidget* context, Receivement receivement, QString storeUid,
                                                     QString email, ReceivementRepository receivements)
{
    const AppLocalizations& l = AppLocalizations::current();
    auto parts = std::make_shared<ReceivementEmailParts>();
    parts->cubit = std::make_shared<SendReceivementToEmailCubit>(std::move(receivement), std::move(receivements),
                                                                 std::move(storeUid), email);
    std::weak_ptr<ReceivementEmailParts> weak = parts;
    const auto submit = [weak] {
        if (auto p = weak.lock())
            p->submit();
    };

    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("sendReceivementToEmailContent"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    CreateEmailNotificationForm::Options formOptions;
    formOptions.formData = parts->cubit->state().formData;
    formOptions.onChanged = [weak](const EmailCreateFormData& data) {
        if (auto p = weak.lock())
            p->cubit->onFormDataChanged(data);
    };
    auto* emailForm = new CreateEmailNotificationForm(formOptions);
    emailForm->setObjectName(QStringLiteral("sendReceivementToEmailForm"));
    column->addWidget(emailForm);

    GlobalCheckboxListTileOptions pdf;
    pdf.value = true;
    pdf.titleText = l.receivementSendEmailToSupplierIncludePDFLabel();
    pdf.onChanged = [weak](bool) {
        if (auto p = weak.lock())
            p->cubit->onIncludePDFToggled();
    };
    parts->includePdf = new GlobalCheckboxListTileWidget(pdf);
    parts->includePdf->setObjectName(QStringLiteral("sendReceivementToEmailIncludePdf"));
    column->addWidget(parts->includePdf);
    parts->send = GlobalButtonPrimary::submit(submit, {.fixedWidth = 280}, l.sendEmail());
    parts->send->setObjectName(QStringLiteral("sendReceivementToEmailSend"));
    column->addWidget(parts->send, 0, Qt::AlignLeft);
    parts->form = new GlobalFormScope(content);
    GlobalCallbackShortcuts::attach(parts->form, GlobalFormShortcuts::bindingsFor({.onSubmit = submit}));

    GlobalDialogOptions frame;
    frame.dialogTitle = l.createEmail();
    frame.width = 640;
    frame.onClose = [weak] {
        auto p = weak.lock();
        // Never while the e-mail is being sent.
        if (!p || p->cubit->state().sendEmailState.isInProgress())
            return;
        if (p->dialog)
            p->dialog->pop();
    };
    auto* dialog = new GlobalDialog(frame, parts->form);
    dialog->setObjectName(QStringLiteral("sendReceivementToEmailDialog"));
    parts->dialog = dialog;

    QObject::connect(parts->cubit.get(), &CubitBase::changed, dialog, [weak] {
        auto p = weak.lock();
        if (!p)
            return;
        p->render();
        const SendReceivementToEmailState& s = p->cubit->state();
        if (s.sendEmailState == p->shown)
            return;
        p->shown = s.sendEmailState;
        if (s.sendEmailState.isInProgress()) {
            if (!p->hold && p->dialog)
                p->hold = std::make_unique<LoadingOverlayHold>(GlobalLoadingOverlayWidget::of(p->dialog)->hold());
            return;
        }
        p->hold.reset();
        const AppLocalizations& l = AppLocalizations::current();
        if (s.sendEmailState.isError())
            GlobalBanner::showErrorBanner(s.sendEmailState.error.value_or(l.somethingWentWrong()));
        if (s.sendEmailState.isComplete()) {
            GlobalBanner::showSuccessBanner(l.sendReceivementToEmailSuccessBannerText(s.formData.recipientEmail));
            if (p->dialog)
                p->dialog->pop();
        }
    });
    parts->render();

    auto showing = openLayer(context, dialog->makeLayer(false));
    co_await std::move(showing);
    parts->hold.reset();
    parts->cubit->close();
}

} // namespace tallyra
