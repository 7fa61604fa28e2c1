/*
 * Opens the shared e-mail dialog for one purchase order, with the address prefilled and a send
 * task that goes to the purchase repository. Form data and task go into a new cubit, the field's
 * rules and the success text into the options, and the call ends when that dialog's task does.
 */
#include "backoffice/purchase_orders/send_to_email/purchase_order_send_to_email_dialog.h"

#include "backoffice/purchase_orders/open/purchase_order_open_dialogs.h"
#include "data/device/device_manager.h"
#include "features/email/send_email_dialog.h"
#include "l10n/app_localizations.h"

namespace tallyra {

QCoro::Task<void> PurchaseOrderSendToEmailDialog::open(QWidget* context, QString email, PurchaseOrder purchaseOrder,
                                                       PurchaseRepository purchases)
{
    const AppLocalizations& l = AppLocalizations::current();
    const QString number = purchaseOrder.purchaseNumber;
    EmailCreateFormData data;
    data.recipientEmail = email;
    SendEmailTask send = [purchaseOrder, purchases](EmailNotificationRequest request) -> QCoro::Task<void> {
        const DeviceManager& device = DeviceManager::instance();
        // Without device info the tenant uid is passed on empty.
        const QString tenantUid = device.hasDeviceInfo() ? device.deviceInfo().tenantInfo.tenantUid : QString();
        // For an empty list value(0) gives an empty string, where an index would be out of range.
        auto call = purchases.sendPurchaseOrderEmail(request.recepients.value(0), purchaseOrder.purchaseOrderUid,
                                                     purchaseOrder.storeUid, tenantUid);
        co_await std::move(call);
    };
    auto cubit = std::make_shared<SendEmailCubit>(std::move(data), std::move(send));

    SendEmailDialogOptions options;
    options.objectName = QStringLiteral("purchaseOrderSendToEmail");
    GlobalTextFieldOptions field;
    field.label = l.emailAddress();
    field.autofocus = true;
    field.validator = purchaseOrderEmailRule;
    field.required = true;
    field.requiredMessage = l.invalidEmailAddress();
    field.validationMode = FieldValidationMode::onUserInteraction;
    options.addressOnly = field;
    // The address comes from the state, since the user may have changed the prefilled one.
    options.successText = [number](const SendEmailState& s) {
        return AppLocalizations::current().purchaseOrderWasSentToEmail(number, s.formData.recipientEmail);
    };
    auto sending = openSendEmailDialog(context, std::move(cubit), std::move(options));
    co_await std::move(sending);
}

} // namespace tallyra
