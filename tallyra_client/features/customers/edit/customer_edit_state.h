#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "core/state/async_data.h"
#include "core/state/wrapped.h"
#include "data/models/consent/consent.h"
#include "data/models/customer/customer.h"
#include "data/models/customer/customer_required_fields.h"
#include "data/models/template/transaction_template_response.h"
#include "features/customers/customer_form_data.h"

namespace tallyra {

enum class CustomerDuplicateFieldENUM { mobile, email, vatNumber };

// Customers a duplicate search found for one field.
struct ExistingCustomersFound {
    QList<Customer> customers{};
    CustomerDuplicateFieldENUM field = CustomerDuplicateFieldENUM::mobile;
    QString value;

    bool operator==(const ExistingCustomersFound&) const = default;
};

// A consent answer of a stored customer, not sent yet.
struct PendingConsentChange {
    QString consentUid;
    bool status = false;
    QString source;

    bool operator==(const PendingConsentChange&) const = default;
};

inline constexpr const char* kWelcomeEmailTemplateType = "EMAIL_WELCOME_CUSTOMER";
inline constexpr const char* kWelcomeSmsTemplateType = "SMS_WELCOME_CUSTOMER";

struct CustomerEditState {
    CustomerFormData formData;
    CustomerFormData initialFormData;
    // One-shot: back to idle with every state that does not name it.
    AsyncData<Customer> newCustomer;
    // One-shot: back to none with every state that does not name it.
    std::optional<ExistingCustomersFound> existingCustomersFound;
    AsyncData<QList<ConsentSchema>> consents;
    AsyncState<> consentUpdateState;
    QList<PendingConsentChange> pendingConsentChanges;
    AsyncState<> sendNotificationsState;
    AsyncState<> ledgerNumberUpdateState;
    AsyncData<QList<TransactionTemplateResponse>> templates;
    AsyncState<> companyRegistryLookup;
    std::optional<QString> submitButtonText;

    struct Change {
        std::optional<CustomerFormData> formData{};
        std::optional<AsyncData<Customer>> newCustomer{};
        std::optional<Wrapped<ExistingCustomersFound>> existingCustomersFound{};
        std::optional<AsyncData<QList<ConsentSchema>>> consents{};
        std::optional<AsyncState<>> consentUpdateState{};
        std::optional<QList<PendingConsentChange>> pendingConsentChanges{};
        std::optional<AsyncState<>> sendNotificationsState{};
        std::optional<AsyncState<>> ledgerNumberUpdateState{};
        std::optional<AsyncData<QList<TransactionTemplateResponse>>> templates{};
        std::optional<AsyncState<>> companyRegistryLookup{};
    };
    CustomerEditState copyWith(Change change) const;

    bool hasDefinedEmailTemplate() const;
    bool hasDefinedSmsTemplate() const;
    bool hasChanges() const;
    // Read against the device's tenant.
    bool isMissingCompanyRegistryLookup() const;
    bool canSave() const;
    CustomerRequiredFields requiredFields() const;
    QStringList preferredLanguageCodes() const;

    bool operator==(const CustomerEditState&) const = default;
};

} // namespace tallyra
