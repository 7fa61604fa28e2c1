#pragma once

#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/state/async_data.h"
#include "core/state/cubit.h"
#include "data/models/customer/customer_contact.h"
#include "data/repository/write_ways.h"
#include "features/customers/contacts/customer_contacts_backend.h"

namespace tallyra {

struct CustomerContactCreate;
struct CustomerContactOnCustomerCreate;
struct CustomerContactUpdate;

// The values of the contact form.
struct CustomerContactFormData {
    std::optional<QString> customerContactUid;
    std::optional<QString> firstname;
    std::optional<QString> lastname;
    std::optional<QString> email;
    std::optional<QString> mobile;
    std::optional<QString> address;
    std::optional<QString> postalCode;
    std::optional<QString> city;
    std::optional<api::DateTime> createdAt;
    std::optional<api::DateTime> lastModifiedAt;
    // None when the form was filled from a contact without its links.
    std::optional<QList<CustomerContactCustomerLink>> customers;

    static CustomerContactFormData fromCustomerContact(const CustomerContact& contact);
    static CustomerContactFormData fromCustomerContactWithCustomers(const CustomerContactWithCustomers& contact);

    // The texts given replace their fields; the uid stays, the times and links are dropped.
    struct Changes {
        std::optional<QString> firstname{};
        std::optional<QString> lastname{};
        std::optional<QString> email{};
        std::optional<QString> mobile{};
        std::optional<QString> address{};
        std::optional<QString> postalCode{};
        std::optional<QString> city{};
    };
    CustomerContactFormData copyWith(const Changes& changes) const;

    CustomerContactCreate toCustomerContactCreate() const;
    CustomerContactOnCustomerCreate toCustomerContactOnCustomerCreate() const;
    CustomerContactUpdate toCustomerContactUpdate() const;

    bool operator==(const CustomerContactFormData&) const = default;
};

// What a contact dialog ended with; exactly one is set.
struct CustomerContactAction {
    std::optional<CustomerContactWithCustomers> created;
    std::optional<CustomerContact> createdAndAdded;
    std::optional<CustomerContactWithCustomers> selected;
    std::optional<CustomerContactWithCustomers> updated;
    bool deleted = false;

    static CustomerContactAction ofCreated(CustomerContactWithCustomers contact);
    static CustomerContactAction ofCreatedAndAdded(CustomerContact contact);
    static CustomerContactAction ofSelected(CustomerContactWithCustomers contact);
    static CustomerContactAction ofUpdated(CustomerContactWithCustomers contact);
    static CustomerContactAction ofDeleted();

    bool operator==(const CustomerContactAction&) const = default;
};

struct CustomerContactFormState {
    CustomerContactFormData formData;
    CustomerContactFormData initialFormData;
    std::optional<QString> customerUid;
    AsyncData<CustomerContactAction> busyState;

    bool isNew() const;
    bool showDelete() const;
    // Only while untouched: editing drops the links from the values.
    bool enableDelete() const;
    bool operator==(const CustomerContactFormState&) const = default;
};

// The contact form's values, the duplicate e-mail check, and create, update or delete.
class CustomerContactFormCubit final : public Cubit<CustomerContactFormState> {
public:
    CustomerContactFormCubit(CustomerContactsBackend backend, CustomerContactFormData initial,
                             std::optional<QString> customerUid);

    void onFirstnameChanged(const QString& text);
    void onLastnameChanged(const QString& text);
    void onMobileChanged(const QString& text);
    void onEmailChanged(const QString& text);
    void onAddressChanged(const QString& text);
    void onPostalCodeChanged(const QString& text);
    void onCityChanged(const QString& text);
    // A change or delete whose answer was lost is read back, and followed while it may still land.
    QCoro::Task<void> onFormSubmitted();
    QCoro::Task<void> onDeleteCustomerContact();
    void close() override;

private:
    void change(const CustomerContactFormData::Changes& changes);
    // The first other contact with the typed e-mail, when the tenant checks for duplicates.
    QCoro::Task<std::optional<CustomerContactWithCustomers>> searchForContactWithSameEmail();
    // The register's contact found by its first name; none when the register does not hold it.
    QCoro::Task<std::optional<CustomerContactWithCustomers>> readRegisterContact(QString customerContactUid,
                                                                                 QString firstname);
    // Looks for a write while it may land; landed gives what the form is done with once it has.
    void lookForLanding(
        QString customerContactUid, QString firstname,
        std::function<std::optional<CustomerContactAction>(const std::optional<CustomerContactWithCustomers>&)> landed);

    CustomerContactsBackend m_backend;
    // The uid of a new contact, kept while the same form may be sent again.
    KeptUids m_createUids;
    LandingLook m_landingLook;
};

} // namespace tallyra
