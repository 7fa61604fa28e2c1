/*
 * Supplies the receipt-specific parts of the general e-mail form: the constructor hands the base
 * cubit a prefilled recipient and the function that performs the send, and the dialog's open()
 * adds labels and the success text. Form state and sending stay with the base cubit and
 * openSendEmailDialog.
 */
#include "backoffice/purchase_orders/open/send_receivement_to_email/send_receivement_to_email_dialog.h"

#include "data/device/device_manager.h"
#include "l10n/app_localizations.h"

namespace tallyra {

// Only the uid is copied out of the receivement; the lambda keeps that, the repository and the
// store uid for later sends.
SendReceivementToEmailCubit::SendReceivementToEmailCubit(Receivement receivement, ReceivementRepository receivements,
                                                         QString storeUid, QString email)
    : SendEmailCubit(
        EmailCreateFormData{std::move(email), {}, {}, {}, false, {}},
        [receivementUid = receivement.receivementUid, receivements = std::move(receivements),
         storeUid = std::move(storeUid)](EmailNotificationRequest request) {
            const DeviceManager& device = DeviceManager::instance();
            // Read at each send, not when the cubit is built; without device info the tenant uid
            // passed on is an empty string.
            const QString tenantUid = device.hasDeviceInfo() ? device.deviceInfo().tenantInfo.tenantUid : QString();
            // The repository lives in the cubit, which outlives the send.
            return receivements.sendReceivementToEmail(std::move(request), receivementUid, storeUid, tenantUid);
        })
{}

QCoro::Task<void> SendReceivementToEmailDialog::open(QWidget* context, Receivement receivement, QString storeUid,
                                                     QString email, ReceivementRepository receivements)
{
    auto cubit = std::make_shared<SendReceivementToEmailCubit>(std::move(receivement), std::move(receivements),
                                                               std::move(storeUid), std::move(email));
    SendEmailDialogOptions options;
    options.objectName = QStringLiteral("sendReceivementToEmail");
    options.includePdfLabel = AppLocalizations::current().receivementSendEmailToSupplierIncludePDFLabel();
    // Takes the address from the state it is given, so an edited recipient shows up in the banner.
    options.successText = [](const SendEmailState& s) {
        return AppLocalizations::current().sendReceivementToEmailSuccessBannerText(s.formData.recipientEmail);
    };
    auto sending = openSendEmailDialog(context, std::move(cubit), std::move(options));
    co_await std::move(sending);
}

} // namespace tallyra
