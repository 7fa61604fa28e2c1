#include "features/sale/email/order_send_to_email_dialog.h"

#include "core/text/form_validator.h"
#include "features/email/send_email_dialog.h"
#include "features/sale/sale_cubit/sale_cubit.h"
#include "l10n/app_localizations.h"
#include "widgets/amount_fields.h"

namespace tallyra {

namespace {

// Blank is refused as missing, anything else must be an address.
std::optional<QString> saleEmailRule(const QString& text)
{
    if (text.trimmed().isEmpty())
        return AppLocalizations::current().fieldIsRequired();
    return FormValidator::ensureValidEmail(text.trimmed());
}

// The sale sends the order's own e-mail and words the banner; a failure reaches the dialog as it
// came, so a lost answer is told from a refusal.
SendEmailTask saleOrderEmail(std::shared_ptr<SaleCubit> sale, std::shared_ptr<QString> banner)
{
    return [sale, banner](EmailNotificationRequest request) -> QCoro::Task<void> {
        auto sending = sale->sendOrderEmail(request.recepients.value(0).trimmed());
        *banner = co_await std::move(sending);
    };
}

} // namespace

QCoro::Task<void> OrderSendToEmailDialog::open(QWidget* context, std::shared_ptr<SaleCubit> sale)
{
    const AppLocalizations& l = AppLocalizations::current();
    const SaleState& s = sale->state();
    const bool isOffer = s.order.data && s.order.data->orderType == OrderTypeENUM::offer;
    EmailCreateFormData data;
    data.recipientEmail = s.selectedCustomer ? s.selectedCustomer->email : QString();
    auto banner = std::make_shared<QString>();
    auto cubit = std::make_shared<SendEmailCubit>(std::move(data), saleOrderEmail(sale, banner));

    SendEmailDialogOptions options;
    options.objectName = QStringLiteral("sendToEmail");
    options.dialogObjectName = QStringLiteral("orderSendToEmailDialog");
    options.title = isOffer ? l.offerSendToEmailLabel() : l.sendToEmail();
    options.width = 600;
    GlobalTextFieldOptions field;
    field.label = requiredFieldLabel(l.emailAddress(), true);
    field.validator = saleEmailRule;
    field.validationMode = FieldValidationMode::onUserInteraction;
    options.addressOnly = field;
    // The sale words the banner: the order's or the offer's number and the address.
    options.successText = [banner](const SendEmailState&) { return *banner; };
    auto sending = openSendEmailDialog(context, std::move(cubit), std::move(options));
    co_await std::move(sending);
}

} // namespace tallyra
