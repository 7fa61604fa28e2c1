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
#include "widgets/buttons.h"
#include "widgets/create_dialog.h"
#include "widgets/dialog_host.h"
#include "widgets/form_scope.h"
#include "widgets/global_dialog.h"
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
    GlobalFormScope* form = nullptr;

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

    WriteDialogOptions options;
    options.frame.dialogTitle = l.sendToEmail();
    options.frame.width = 600;
    options.objectName = QStringLiteral("purchaseOrderSendToEmailDialog");
    options.successMessage = [weak, number] {
        auto p = weak.lock();
        return AppLocalizations::current().purchaseOrderWasSentToEmail(number, p ? p->cubit->state().email : QString());
    };
    options.barrierDismissible = false;
    options.initialFocus = emailField->editor();
    auto sending =
        openWriteDialog(context, parts->cubit, parts->form, &SendToEmailState::sendEmailState, std::move(options));
    co_await std::move(sending);
}

} // namespace tallyra
