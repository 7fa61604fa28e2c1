/*
 * Connects the shared e-mail form to the sending of a return to its supplier. Opening the dialog
 * builds a cubit that fills the form and holds everything the send needs, then waits until the
 * form's task ends. The form calls the cubit's send function with the request the user has
 * completed.
 */
#include "backoffice/rma_orders/rma_order_open/send_to_email/send_rma_to_email_dialog.h"

#include "data/device/device_manager.h"
#include "data/models/device_info.h"
#include "l10n/app_localizations.h"

namespace tallyra {

SendRMAToEmailCubit::SendRMAToEmailCubit(RMAOrder order, RMAOrderRepository rmaOrders, QList<QString> assetUids,
                                         QString recipient)
    : SendEmailCubit(EmailCreateFormData{std::move(recipient), order.reason, {}, {}, false, {}},
                     [rmaOrderUid = order.rmaOrderUid, rmaOrders = std::move(rmaOrders),
                      assetUids = std::move(assetUids)](EmailNotificationRequest request) {
                         // The photos only go into the PDF.
                         const QList<QString> photos = request.includePDF ? assetUids : QList<QString>{};
                         // The tenant is read when the mail is sent, not when the dialog opens.
                         const QString tenantUid = DeviceManager::instance().deviceInfo().tenantInfo.tenantUid;
                         // The repository lives in the cubit, which outlives the send.
                         return rmaOrders.sendRMAOrderToSupplierByEmail(photos, std::move(request), rmaOrderUid,
                                                                        tenantUid);
                     })
{}

QCoro::Task<void> SendRMAToEmailDialog::open(QWidget* context, QList<QString> assetUids, RMAOrder order,
                                             QString recipient, RMAOrderRepository rmaOrders)
{
    // Copied first, because the order is moved into the cubit on the next line while the success
    // text still needs its number.
    const QString rmaNumber = order.rmaNumber;
    auto cubit = std::make_shared<SendRMAToEmailCubit>(std::move(order), std::move(rmaOrders), std::move(assetUids),
                                                       std::move(recipient));
    SendEmailDialogOptions options;
    options.objectName = QStringLiteral("sendRmaToEmail");
    options.includePdfLabel = AppLocalizations::current().rmaOrderSendEmailToSupplierIncludePDFCheckboxLabel();
    // The recipient comes from the form's state, so the banner names the address as the user left
    // it and not the one proposed at opening.
    options.successText = [rmaNumber](const SendEmailState& s) {
        return AppLocalizations::current().rmaOrderEmailSentSuccessBannerText(rmaNumber, s.formData.recipientEmail);
    };
    auto sending = openSendEmailDialog(context, std::move(cubit), std::move(options));
    co_await std::move(sending);
}

} // namespace tallyra
