/*
 * Finds the text that says which customer data is missing and leads the seller from a confirmation
 * to the edit dialog. Without a text nothing is asked. An edited customer is handed to the sale
 * before the result is returned.
 */
#include "features/sale/customer_requirements/customer_requirements_missing_dialog.h"

#include <QPointer>

#include "features/sale/sale_cubit/sale_cubit.h"
#include "l10n/app_localizations.h"
#include "widgets/confirm_dialog.h"

namespace tallyra {

std::optional<QString> customerRequirementsMissingText(const SaleState& sale,
                                                       const std::optional<QList<OrderItem>>& items, bool prePayment)
{
    // A given list wins even when it is empty: it then yields no text and does not fall back to
    // the order's lines.
    QList<OrderItem> lines;
    if (items)
        lines = *items;
    else if (sale.order.data)
        lines = sale.order.data->items;
    else
        return std::nullopt;
    if (lines.isEmpty())
        return std::nullopt;
    if (prePayment)
        return AppLocalizations::current().prePaymentCustomerRequirementMissingText();
    return SaleCubit::missingCustomerInfoText(sale.selectedCustomer.has_value(), lines.size() > 1,
                                              sale.getMissingCustomerInfo(lines));
}

QCoro::Task<std::optional<CustomerMissingDialogResultENUM>>
openCustomerRequirementsMissingInfoDialog(QWidget* context, CustomerDialogsContext dialogs,
                                          std::optional<QList<OrderItem>> items, bool prePayment)
{
    std::shared_ptr<SaleCubit> sale = saleCubitOf(dialogs.sale);
    const std::optional<QString> text = customerRequirementsMissingText(sale->state(), items, prePayment);
    if (!text)
        co_return std::nullopt;
    // Copied before the question, so the answer applies to the customer present when the text was
    // made, even if the sale changes meanwhile.
    const std::optional<Customer> customer = sale->state().selectedCustomer;
    // The context widget can be destroyed while the question is open; the edit step is then
    // skipped.
    QPointer<QWidget> at = context;
    GlobalConfirmDialogOptions o;
    o.bodyText = *text;
    auto asking = GlobalConfirmDialog::open(context, GlobalConfirmDialogType::add, o);
    const std::optional<bool> confirmed = co_await std::move(asking);
    if (!confirmed || !*confirmed)
        co_return std::nullopt;
    if (!customer)
        co_return CustomerMissingDialogResultENUM::addCustomer;
    if (!at)
        co_return CustomerMissingDialogResultENUM::changeCustomer;
    CustomerEditDialog::Args args;
    args.customer = customer;
    auto editing = CustomerEditDialog::open(at.data(), dialogs, args);
    const std::optional<Customer> saved = co_await std::move(editing);
    // Leaving the editor without saving hands nothing over, yet the result is still
    // changeCustomer, so that result does not prove a change.
    if (saved) {
        auto handing = sale->onCustomerAdded(*saved);
        co_await std::move(handing);
    }
    co_return CustomerMissingDialogResultENUM::changeCustomer;
}

} // namespace tallyra
