#pragma once

#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <qcoro/qcorotask.h>

class QVBoxLayout;

namespace tallyra {

class OrderPaymentCubit;
struct Order;
struct OrderSettlementTotals;
struct Customer;
struct CustomerContact;
struct Settlement;
class TimerHandle;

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
    ~PaymentOrderViewWidget() override;

    // Asks, then removes the payment; a cancelled question sends nothing.
    QCoro::Task<void> onRemoveSettlement(Settlement settlement);

    // The customer section's edit action: a customer, then a company customer's contact.
    QCoro::Task<void> onEditCustomer();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // One section of the column: kept while what it shows is the same.
    struct Section;
    void render();
    // Puts a section's widget in its place in the column, made again only when its key changed;
    // no key: the section is left out.
    template <typename Key, typename Make>
    void place(int section, std::optional<Key> key, Make make);
    // The lines are made once the panel has shown the rest: the first step does not wait for them.
    void linesMayShow();
    void scheduleLines(int ms);
    std::shared_ptr<OrderPaymentCubit> m_cubit;
    Args m_args;
    QWidget* m_content = nullptr;
    QVBoxLayout* m_column = nullptr;
    std::vector<std::unique_ptr<Section>> m_sections;
    bool m_linesMayShow = false;
    bool m_linesAfterPaint = false;
    bool m_linesFallback = false;
    std::unique_ptr<TimerHandle> m_linesTimer;
};

// The remaining amount the totals show: none for a payment order, and none for a settled order
// that has nothing left, where what was paid above the total went back as change.
std::optional<qint64> paymentViewRemainingAmount(const Order& order, const OrderSettlementTotals& sums);
// What the customer has paid: the settlements less what is still owed on their invoices (an
// invoice nobody has paid in on is invoiced, not paid).
qint64 paymentViewPaidAmount(const Order& order, const OrderSettlementTotals& sums);

} // namespace tallyra
