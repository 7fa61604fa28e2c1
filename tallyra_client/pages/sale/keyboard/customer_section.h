#pragma once

#include <QWidget>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/keyboard/key_router.h"
#include "data/models/customer/customer_contact.h"
#include "data/models/order/order_address.h"
#include "pages/sale/keyboard/keyboard_sale_context.h"

class QLabel;
class QToolButton;
class QVBoxLayout;

namespace tallyra {

class GlobalInfoBoxWidget;
class GlobalTypeaheadSearchFieldCustomerWidget;
class OrderViewFocus;
struct SaleState;

// The two actions of the customer options.
enum class CustomerActionENUM { edit, remove };

// "Customer: <name>" with the edit and remove tiles; none when dismissed.
class CustomerOptionsDialog {
public:
    static QCoro::Task<std::optional<CustomerActionENUM>> open(QWidget* context, QString displayName);
};

// The customer actions of the section and its header: edit or remove the order's customer.
QCoro::Task<void> onTapSaleCustomer(QWidget* context, const KeyboardSaleContext& sale);

// The first row of the customer section: "Customer", the Ctrl+K hint and, with a customer on the
// sale, the guest chip and an edit symbol; then a click opens the customer options.
class CustomerTableHeaderWidget : public QWidget {
    Q_OBJECT
public:
    CustomerTableHeaderWidget(KeyboardSaleContext context, QWidget* parent = nullptr);
    bool isTappable() const { return m_tappable; }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void render(const SaleState& state);
    KeyboardSaleContext m_context;
    QWidget* m_trailing;
    QWidget* m_guestChip;
    bool m_tappable = false;
    std::optional<std::pair<bool, bool>> m_shown;
};

// The customer of the keyboard sale: the customer search while the order has no customer
// address, else the attached customer's box.
class CustomerSectionWidget : public QWidget {
    Q_OBJECT
public:
    CustomerSectionWidget(KeyboardSaleContext context, OrderViewFocus* focus, QWidget* parent = nullptr);

    bool isSearchMode() const { return m_searchMode; }
    GlobalTypeaheadSearchFieldCustomerWidget* searchField() const { return m_searchField; }
    QWidget* guestButton() const { return m_guestButton; }
    GlobalInfoBoxWidget* customerBox() const { return m_box; }
    // The label and value of each row of the customer box.
    QList<QPair<QString, QString>> customerRows() const;

private:
    void render(const SaleState& state);
    void buildSearch();
    void buildCustomer(const OrderAddress& address, const std::optional<CustomerContact>& contact);
    void updateGuestButton();
    KeyboardSaleContext m_context;
    OrderViewFocus* m_focus;
    QVBoxLayout* m_body;
    QWidget* m_content = nullptr;
    GlobalTypeaheadSearchFieldCustomerWidget* m_searchField = nullptr;
    QWidget* m_guestButton = nullptr;
    GlobalInfoBoxWidget* m_box = nullptr;
    QList<QPair<QString, QString>> m_rows;
    bool m_searchMode = true;
    bool m_rendered = false;
    std::optional<OrderAddress> m_address;
    std::optional<CustomerContact> m_contact;
};

// "Available balance: 1 234,56" with a refresh button; ": ..." while loading, "Try again" in red
// after a failure.
class CustomerLoyaltyPointsWidget : public QWidget {
    Q_OBJECT
public:
    CustomerLoyaltyPointsWidget(std::shared_ptr<SaleCubit> sale, QWidget* parent = nullptr);
    QString shownText() const;
    QToolButton* refreshButton() const { return m_refresh; }

private:
    void render(const SaleState& state);
    std::shared_ptr<SaleCubit> m_sale;
    QLabel* m_text;
    QToolButton* m_refresh;
};

} // namespace tallyra
