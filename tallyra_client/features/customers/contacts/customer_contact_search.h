#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "data/models/customer/customer.h"
#include "data/models/customer/customer_contact.h"
#include "features/customers/contacts/customer_contact_form_cubit.h"
#include "features/filter/filter/base_filter.h"
#include "features/infinite_pagination_search/cubit/infinite_pagination_search_cubit.h"
#include "features/infinite_pagination_search/models/infinite_pagination_list_data.h"

class QVBoxLayout;

namespace tallyra {

class GlobalButton;
class InfinitePaginationListFrame;

// The tenant's contact register, 30 a page, always ascending, by first name at first.
class CustomerContactInfinitePaginationCubit final
    : public InfinitePaginationSearchCubit<CustomerContactWithCustomers, CustomerContactSearchListResponse, NoFilter> {
public:
    static constexpr int kPageSize = 30;
    explicit CustomerContactInfinitePaginationCubit(CustomerContactsBackend backend);

protected:
    QCoro::Task<CustomerContactSearchListResponse> fetchQuery(int page, std::optional<QString> query,
                                                              HttpRequestAbortContext abort) override;

private:
    CustomerContactsBackend m_backend;
};

// Searches the contact register by name; creates and edits contacts and, for a customer, adds one.
class CustomerContactSearchView : public QWidget {
    Q_OBJECT
public:
    using Column = InfinitePaginationSearchColumn<CustomerContactWithCustomers>;
    CustomerContactSearchView(CustomerContactsBackend backend, std::optional<Customer> customer,
                              std::function<void(CustomerContactAction)> onDone, QWidget* parent = nullptr);
    ~CustomerContactSearchView() override;

    static QList<Column> defaultColumns();
    InfinitePaginationListFrame* list() const { return m_list; }
    GlobalButton* createNewButton() const { return m_create; }
    const QString& searchText() const { return m_searchText; }

    void onCreateNewContact();

private:
    QWidget* makeRow(QWidget* context, const CustomerContactWithCustomers& contact);
    QWidget* makeHeader();
    QList<struct GlobalListItemAction> rowActions(const CustomerContactWithCustomers& contact);
    static QCoro::Task<void> createNew(QPointer<CustomerContactSearchView> self);
    static QCoro::Task<void> edit(QPointer<CustomerContactSearchView> self, CustomerContactWithCustomers contact);

    CustomerContactsBackend m_backend;
    std::optional<Customer> m_customer;
    std::function<void(CustomerContactAction)> m_onDone;
    QString m_searchText;
    InfinitePaginationListFrame* m_list = nullptr;
    GlobalButton* m_create = nullptr;
};

class CustomerContactSearchDialog {
public:
    // The outcome, or none when closed without one.
    static QCoro::Task<std::optional<CustomerContactAction>> open(QWidget* context, CustomerContactsBackend backend,
                                                                  std::optional<Customer> customer);
};

struct SelectCustomerContactState {
    std::optional<CustomerContact> selectedCustomerContact;
    AsyncData<QList<CustomerContact>> customerContacts;
    bool operator==(const SelectCustomerContactState&) const = default;
};

// The contacts linked to one customer, the one chosen, and linking one more.
class SelectCustomerContactCubit final : public Cubit<SelectCustomerContactState> {
public:
    SelectCustomerContactCubit(CustomerContactsBackend backend, Customer customer);

    const Customer& customer() const { return m_customer; }
    void onCustomerContactSelected(std::optional<CustomerContact> contact);
    QCoro::Task<void> onRefreshCustomerContacts();
    QCoro::Task<void> onAddExistingContact(CustomerContactWithCustomers contact);
    QCoro::Task<void> onCustomerContactCreated(CustomerContact contact);

private:
    CustomerContactsBackend m_backend;
    Customer m_customer;
};

// Chooses the contact of a company customer; only its two buttons close it (Escape does not).
class SelectCustomerContactDialog {
public:
    static QCoro::Task<std::optional<CustomerContact>> open(QWidget* context, CustomerContactsBackend backend,
                                                            QString secondaryLabel, Customer customer);
};

// After a company or B2B customer was chosen for a sale: the selection with Skip; none for others.
QCoro::Task<std::optional<CustomerContact>>
onSelectCompanyCustomerContact(QWidget* context, CustomerContactsBackend backend, Customer customer);

} // namespace tallyra
