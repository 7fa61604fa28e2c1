/*
 * Passes the seller's cancel on to the processing cubit, after a confirmation if the customer pays
 * on a payment page.
 */
#include "features/payment/processing/payment_cancel.h"

#include <QPointer>

#include "features/payment/processing/payment_processing_cubit.h"
#include "l10n/app_localizations.h"
#include "widgets/confirm_dialog.h"

namespace tallyra {

QCoro::Task<void> onCancelPayment(QWidget* context, const Settlement& settlement,
                                  std::shared_ptr<PaymentProcessingCubit> processing)
{
    // Both answers are taken before the first wait, because settlement is a reference that may not
    // outlive it.
    const bool paymentPage = settlement.isCustomerPaymentPagePayment();
    const bool escalate = settlement.settlementCode != SettlementCodeENUM::dinteroCheckout;
    if (paymentPage) {
        QPointer<QWidget> view = context;
        const AppLocalizations& l = AppLocalizations::current();
        GlobalConfirmDialogOptions options;
        options.title = l.paymentDialogCancelCustomerPaymentTitle();
        options.bodyText = l.paymentDialogCancelCustomerPaymentText();
        options.confirmLabel = l.paymentDialogCancelCustomerPaymentConfirm();
        // Focus starts on the cancel button, so a stray key press does not confirm.
        options.autofocusPrimaryButton = false;
        options.autofocusCancelButton = true;
        auto ask = GlobalConfirmDialog::open(context, GlobalConfirmDialogType::cancel, options);
        const std::optional<bool> confirmed = co_await std::move(ask);
        // Closing the dialog unanswered gives no value, which differs from true and leaves the
        // payment running.
        if (!view || confirmed != true)
            co_return;
    }
    auto cancel = processing->onUserCanceledPayment(false, escalate);
    co_await std::move(cancel);
}

} // namespace tallyra
