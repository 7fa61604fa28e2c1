#include "backoffice/rma_orders/rma_order_open/send_to_email/send_rma_to_email_dialog.h"

#include <QPointer>
#include <QVBoxLayout>

#include "app/device/device_manager.h"
#include "core/diagnostics/exception_message.h"
#include "core/keyboard/callback_shortcuts.h"
#include "core/state/spawn.h"
#include "data/models/device_info.h"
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

SendRMAToEmailCubit::SendRMAToEmailCubit(RMAOrder order, RMAOrderRepository rmaOrders, QList<QString> assetUids,
                                         QString recipient)
    : Cubit(SendRMAToEmailState{EmailCreateFormData{std::move(recipient), order.reason, {}, {}, false, {}}, true,
                                AsyncState<>::idle()}),
      m_order(std::move(order)), m_rmaOrders(std::move(rmaOrders)), m_assetUids(std::move(assetUids))
{}

void SendRMAToEmailCubit::onFormDataChanged(EmailCreateFormData formData)
{
    emit(state().copyWith(std::move(formData)));
}

void SendRMAToEmailCubit::onIncludePDFToggled() { emit(state().copyWith(std::nullopt, !state().includePDF)); }

QCoro::Task<void> SendRMAToEmailCubit::onSendEmail()
{
    auto self = selfPtr(this);
    emit(state().copyWith(std::nullopt, std::nullopt, AsyncState<>::inProgress()));
    const SendRMAToEmailState s = state();
    EmailNotificationRequest request;
    request.recepients = {s.formData.recipientEmail};
    request.subject = s.formData.subject;
    request.body = s.formData.body;
    request.includePDF = s.includePDF;
    request.attachments = s.formData.attachments;
    // The photos only go into the PDF.
    const QList<QString> assetUids = s.includePDF ? m_assetUids : QList<QString>{};
    std::exception_ptr failure;
    try {
        const QString tenantUid = DeviceManager::instance().deviceInfo().tenantInfo.tenantUid;
        auto call = m_rmaOrders.sendRMAOrderToSupplierByEmail(assetUids, request, m_order.rmaOrderUid, tenantUid);
        co_await std::move(call);
    } catch (...) {
        failure = std::current_exception();
    }
    emit(state().copyWith(std::nullopt, std::nullopt,
                          failure ? AsyncState<>::failed(exceptionMessage(failure)) : AsyncState<>::complete()));
}

namespace {

struct RmaEmailParts {
    std::shared_ptr<SendRMAToEmailCubit> cubit;
    QString rmaNumber;
    QPointer<GlobalDialog> dialog;
    GlobalFormScope* form = nullptr;
    GlobalCheckboxListTileWidget* includePdf = nullptr;
    GlobalButton* send = nullptr;
    std::unique_ptr<LoadingOverlayHold> hold;
    AsyncState<> shown;

    void submit()
    {
        const SendRMAToEmailState& s = cubit->state();
        if (s.sendEmailState.isInProgress() || !s.formData.attachmentsAllowSending() || !form->validate())
            return;
        spawn(cubit->onSendEmail(), QStringLiteral("SendRMAToEmailDialog.send"));
    }
    void render()
    {
        const SendRMAToEmailState& s = cubit->state();
        includePdf->setValue(s.includePDF);
        send->setButtonDisabled(!s.formData.attachmentsAllowSending());
    }
};

} // namespace

QCoro::Task<void> SendRMAToEmailDialog::open(QWidget* context, QList<QString> assetUids, RMAOrder order,
                                             QString recipient, RMAOrderRepository rmaOrders)
{
    const AppLocalizations& l = AppLocalizations::current();
    auto parts = std::make_shared<RmaEmailParts>();
    parts->rmaNumber = order.rmaNumber;
    parts->cubit = std::make_shared<SendRMAToEmailCubit>(std::move(order), std::move(rmaOrders), std::move(assetUids),
                                                         std::move(recipient));
    std::weak_ptr<RmaEmailParts> weak = parts;
    const auto submit = [weak] {
        if (auto p = weak.lock())
            p->submit();
    };

    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("sendRmaToEmailContent"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    CreateEmailNotificationForm::Options formOptions;
    formOptions.formData = parts->cubit->state().formData;
    formOptions.onChanged = [weak](const EmailCreateFormData& data) {
        if (auto p = weak.lock())
            p->cubit->onFormDataChanged(data);
    };
    auto* emailForm = new CreateEmailNotificationForm(formOptions);
    emailForm->setObjectName(QStringLiteral("sendRmaToEmailForm"));
    column->addWidget(emailForm);

    GlobalCheckboxListTileOptions pdf;
    pdf.value = true;
    pdf.titleText = l.rmaOrderSendEmailToSupplierIncludePDFCheckboxLabel();
    pdf.onChanged = [weak](bool) {
        if (auto p = weak.lock())
            p->cubit->onIncludePDFToggled();
    };
    parts->includePdf = new GlobalCheckboxListTileWidget(pdf);
    parts->includePdf->setObjectName(QStringLiteral("sendRmaToEmailIncludePdf"));
    column->addWidget(parts->includePdf);
    column->addSpacing(20);
    parts->send = GlobalButtonPrimary::submit(submit, {.fixedWidth = 280}, l.sendEmail());
    parts->send->setObjectName(QStringLiteral("sendRmaToEmailSend"));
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
    dialog->setObjectName(QStringLiteral("sendRmaToEmailDialog"));
    parts->dialog = dialog;

    QObject::connect(parts->cubit.get(), &CubitBase::changed, dialog, [weak] {
        auto p = weak.lock();
        if (!p)
            return;
        p->render();
        const SendRMAToEmailState& s = p->cubit->state();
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
            GlobalBanner::showSuccessBanner(
                l.rmaOrderEmailSentSuccessBannerText(p->rmaNumber, s.formData.recipientEmail));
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
