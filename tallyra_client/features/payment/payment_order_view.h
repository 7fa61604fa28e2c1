#pragma once

#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

class QVBoxLayout;

namespace tallyra {

class OrderPaymentCubit;
struct Customer;
struct CustomerContact;
struct Settlement;

// The order beside the payment steps: deviations, info, customer, notes, totals and payments of
// the receipt being paid, else of the order. It follows the dialog's state.
class PaymentOrderViewWidget : public QWidget {
    Q_OBJECT
public:
    struct Args {
        // The customer choice of the customer section's edit action; none: no edit action.
        std::function<QCoro::Task<std::optional<Customer>>(QWidget* context)> onSelectCustomer;
        // Then the contact of a company customer; none for other customers or when skipped.
        std::function<QCoro::Task<std::optional<CustomerContact>>(QWidget* context, Customer customer)>
            onSelectCompanyCustomerContact;
        bool sendInvoicesExternally = false;
    };
    PaymentOrderViewWidget(std::shared_ptr<OrderPaymentCubit> cubit, Args args, QWidget* parent = nullptr);

    // Asks, then removes the payment; a cancelled question sends nothing.
    QCoro::Task<void> onRemoveSettlement(Settlement settlement);

    // The customer section's edit action: a customer, then a company customer's contact.
    QCoro::Task<void> onEditCustomer();

private:
    void render();
    std::shared_ptr<OrderPaymentCubit> m_cubit;
    Args m_args;
    QWidget* m_content = nullptr;
    QVBoxLayout* m_column = nullptr;
};

} // namespace tallyra
