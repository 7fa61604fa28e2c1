#include "backoffice/purchase_orders/send_to_email/purchase_order_send_to_email_dialog.h"

#include <QHBoxLayout>
#include <QPointer>

#include "app/device/device_manager.h"
#include "backoffice/purchase_orders/open/purchase_order_open_dialogs.h"
#include "core/diagnostics/exception_message.h"
#include "core/keyboard/callback_shortcuts.h"
#include "core/state/spawn.h"
#include "core/text/form_validator.h"
#include "l10n/app_localizations.h"
#include "widgets/banner.h"
#include "widgets/buttons.h"
#include "widgets/dialog_host.h"
#include "widgets/form_scope.h"
#include "widgets/global_dialog.h"
#include "widgets/loading_overlay.h"
#include "widgets/text_field.h"

namespace tallyra {

SendToEmailCubit::SendToEmailCubit(QString email, PurchaseOrder purchaseOrder, PurchaseRepository purchases)
    : Cubit(SendToEmailState{std::move(email), AsyncState<>::idle()}), m_purchaseOrder(std::move(purchaseOrder)),
      m_purchases(std::move(purchases))
{}

void SendToEmailCubit::onEmailChanged(const QString& text) { emit(state().copyWith(text)); }

QCoro::Task<void> SendToEmailCubit::onSendEmail()
{
    auto self = selfPtr(this);
    emit(state().copyWith(std::nullopt, AsyncState<>::inProgress()));
    const DeviceManager& device = DeviceManager::instance();
    const QString tenantUid = device.hasDeviceInfo() ? device.deviceInfo().tenantInfo.tenantUid : QString();
    std::exception_ptr failure;
    try {
        auto call = m_purchases.sendPurchaseOrderEmail(state().email, m_purchaseOrder.purchaseOrderUid,
                                                       m_purchaseOrder.storeUid, tenantUid);
        co_await std::move(call);
    } catch (...) {
        failure = std::current_exception();
    }
    emit(state().copyWith(std::nullopt,
                          failure ? AsyncState<>::failed(exceptionMessage(failure)) : AsyncState<>::complete()));
}

namespace {

struct SendToEmailDialogParts {
    std::shared_ptr<SendToEmailCubit> cubit;
    QPointer<GlobalDialog> dialog;
    GlobalFormScope* form = nullptr;
    std::unique_ptr<LoadingOverlayHold> hold;
    AsyncState<> shown;

    void submit()
    {
        if (cubit->state().sendEmailState.isInProgress() || !form->validate())
            return;
        spawn(cubit->onSendEmail(), QStringLiteral("PurchaseOrderSendToEmailDialog.send"));
    }
};

} // namespace

QCoro::Task<void> PurchaseOrderSendToEmailDialog::open(QWidget* context, QString email, PurchaseOrder purchaseOrder,
                                                       PurchaseRepository purchases)
{
    const AppLocalizations& l = AppLocalizations::current();
    const QString number = purchaseOrder.purchaseNumber;
    auto parts = std::make_shared<SendToEmailDialogParts>();
    parts->cubit = std::make_shared<SendToEmailCubit>(email, std::move(purchaseOrder), std::move(purchases));
    std::weak_ptr<SendToEmailDialogParts> weak = parts;
    const auto submit = [weak] {
        if (auto p = weak.lock())
            p->submit();
    };

    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("purchaseOrderSendToEmailForm"));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);
    GlobalTextFieldOptions field;
    field.label = l.emailAddress();
    field.initialText = email;
    field.autofocus = true;
    field.validator = purchaseOrderEmailRule;
    field.required = true;
    field.requiredMessage = l.invalidEmailAddress();
    field.validationMode = FieldValidationMode::onUserInteraction;
    field.onChanged = [weak](const QString& text) {
        if (auto p = weak.lock())
            p->cubit->onEmailChanged(text);
    };
    field.onSubmitted = [submit](const QString&) { submit(); };
    auto* emailField = new GlobalTextFieldWidget(field);
    emailField->setObjectName(QStringLiteral("purchaseOrderSendToEmailField"));
    layout->addWidget(emailField, 1);
    auto* send = GlobalButtonPrimary::submit(submit, {}, l.send());
    send->setObjectName(QStringLiteral("purchaseOrderSendToEmailSend"));
    layout->addWidget(send, 0, Qt::AlignTop);
    parts->form = new GlobalFormScope(row);
    GlobalCallbackShortcuts::attach(parts->form, GlobalFormShortcuts::bindingsFor({.onSubmit = submit}));

    GlobalDialogOptions frame;
    frame.dialogTitle = l.sendToEmail();
    frame.width = 600;
    frame.onClose = [weak] {
        auto p = weak.lock();
        // Never while the e-mail is being sent.
        if (!p || p->cubit->state().sendEmailState.isInProgress())
            return;
        if (p->dialog)
            p->dialog->pop();
    };
    auto* dialog = new GlobalDialog(frame, parts->form);
    dialog->setObjectName(QStringLiteral("purchaseOrderSendToEmailDialog"));
    parts->dialog = dialog;

    QObject::connect(parts->cubit.get(), &CubitBase::changed, dialog, [weak, number] {
        auto p = weak.lock();
        if (!p)
            return;
        const SendToEmailState& s = p->cubit->state();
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
            GlobalBanner::showSuccessBanner(l.purchaseOrderWasSentToEmail(number, s.email));
            if (p->dialog)
                p->dialog->pop();
        }
    });

    DialogLayer* layer = dialog->makeLayer(false);
    layer->setProperty("tallyraInitialFocus", QVariant::fromValue<QWidget*>(emailField->editor()));
    auto showing = openLayer(context, layer);
    co_await std::move(showing);
    parts->hold.reset();
    parts->cubit->close();
}

} // namespace tallyra
