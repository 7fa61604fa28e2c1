#pragma once

#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

#include "data/models/order/order_address.h"
#include "data/models/order/order_customer_contact.h"

class QToolButton;

namespace tallyra {

class CountryRepository;
class GlobalButton;
class GlobalEditableNoteWidget;
class OrderCopyableText;

struct GlobalOrderCustomerSectionArgs {
    // Empty when the order has no registered customer.
    QString customerUid;
    OrderAddress customerAddress;
    OrderCustomerContact customerContact;
    // The customer's internal note.
    std::optional<QString> customerNote{};
    // Offered when the order has no customer.
    std::function<void()> onAddCustomer{};
    // For the read-only address form of a guest customer; may be null.
    const CountryRepository* countries = nullptr;
};

// Who the order's customer is: name with an open button, telephone, e-mail and address, each
// copied when clicked, and the customer's internal note; "No customer" or the add button without.
class GlobalOrderCustomerSectionWidget : public QWidget {
    Q_OBJECT
public:
    explicit GlobalOrderCustomerSectionWidget(GlobalOrderCustomerSectionArgs args, QWidget* parent = nullptr);

    // No registered customer, but something in the address.
    static bool hasGuestCustomer(const QString& customerUid, const OrderAddress& address);
    // The address's name, and " - " and the contact's name when the contact has one.
    static QString nameOf(const OrderAddress& address, const OrderCustomerContact& contact);
    // The contact's mobile when the contact has a name and a mobile, else the address's.
    static QString mobileOf(const OrderAddress& address, const OrderCustomerContact& contact);
    // The street, and the postal code with the city; the non-empty ones.
    static QStringList addressParts(const OrderAddress& address);

    // The guest customer's address form, else the customer information dialog.
    void onOpenCustomer();

    QWidget* guestChip() const { return m_guestChip; }
    QToolButton* openButton() const { return m_open; }
    OrderCopyableText* nameText() const { return m_name; }
    OrderCopyableText* mobileText() const { return m_mobile; }
    OrderCopyableText* emailText() const { return m_email; }
    OrderCopyableText* addressText() const { return m_address; }
    GlobalEditableNoteWidget* noteView() const { return m_note; }
    QWidget* noCustomerText() const { return m_noCustomer; }
    GlobalButton* addCustomerButton() const { return m_add; }

private:
    GlobalOrderCustomerSectionArgs m_args;
    QWidget* m_guestChip = nullptr;
    QToolButton* m_open = nullptr;
    OrderCopyableText* m_name = nullptr;
    OrderCopyableText* m_mobile = nullptr;
    OrderCopyableText* m_email = nullptr;
    OrderCopyableText* m_address = nullptr;
    GlobalEditableNoteWidget* m_note = nullptr;
    QWidget* m_noCustomer = nullptr;
    GlobalButton* m_add = nullptr;
};

} // namespace tallyra
