#pragma once

#include <QList>
#include <QString>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/state/completer.h"
#include "core/state/cubit.h"
#include "data/models/accounting/accounting_configs.h"
#include "data/repository/write_ways.h"
#include "features/customers/edit/customer_edit_backend.h"
#include "features/customers/edit/customer_edit_state.h"

namespace tallyra {

struct CustomerGroup;
struct NotificationCreateRequest;

// Outside the class: the defaults of its fields serve the default argument of CustomerEditCubit::create().
struct CustomerEditCubitOptions {
    std::optional<AccountingConfigs> accountingConfig{};
    std::optional<CustomerFormData> initialFormData{};
    std::optional<QString> submitButtonText{};
};

// The state controller of the customer form: loads the tenant's consents and templates, applies
// the form's changes, looks companies up in the register, and on submit checks for customers that
// exist already before it creates or updates the customer, stores the consent answers, the
// ledger number and sends the welcome messages. Tenant and store come from the device.
class CustomerEditCubit : public Cubit<CustomerEditState> {
    Q_OBJECT
public:
    using Options = CustomerEditCubitOptions;

    // Starts the loading of consents and templates at once.
    static std::shared_ptr<CustomerEditCubit> create(CustomerEditBackend backend, CustomerFormData formData,
                                                     Options options = {});

    void onCustomerTypeChanged(CustomerTypeENUM type);
    void onFirstnameChanged(const QString& text);
    void onLastnameChanged(const QString& text);
    void onCompanyNameChanged(const QString& text);
    void onVatNumberChanged(const QString& text);
    void onEmailChanged(const QString& text);
    void onMobileChanged(const QString& text);
    void onAddressChanged(const QString& text);
    void onPostalCodeChanged(const QString& text);
    void onCityChanged(const QString& text);
    void onCountryChanged(const QString& code);
    void onLedgerNumberChanged(const QString& text);
    void onInternalNoteChanged(const QString& text);
    void onCreditLimitChanged(qint64 amount);
    void onPaymentTermsChanged(qint64 number);
    void onPreferredLanguageChanged(const std::optional<QString>& code);
    void onCustomerGroupsChanged(const QList<CustomerGroup>& groups);
    void onEhfEnabledChanged(bool enabled);
    void onEhfAddressChanged(const QString& text);
    void onSendWelcomeEmailChanged(bool send);
    void onSendWelcomeSmsChanged(bool send);
    void onConsentStatusChanged(const QString& consentUid, const QString& source, bool status);

    QCoro::Task<void> onCompanyRegistryLookup();
    QCoro::Task<void> onFormSubmitted(bool forceSubmit = false);
    // Finished once the consents and templates were read (or failed).
    QCoro::Task<void> initialLoading() const;
    void close() override;

private:
    CustomerEditCubit(CustomerEditBackend backend, CustomerEditState initial);
    void publish(CustomerEditState::Change change) { emit(state().copyWith(std::move(change))); }
    void changeForm(const CustomerFormData::Changes& changes);

    QCoro::Task<void> onInit();
    QCoro::Task<void> loadConsents();
    QCoro::Task<void> loadTemplates();
    QCoro::Task<std::optional<ExistingCustomersFound>> searchForDuplicateCustomers();
    QCoro::Task<std::optional<ExistingCustomersFound>> searchForDuplicatesOnField(CustomerDuplicateFieldENUM field,
                                                                                  std::optional<QString> initialValue,
                                                                                  std::optional<QString> value);
    QCoro::Task<QList<Customer>> searchForExistingCustomers(QString value);
    QCoro::Task<void> onCreateCustomer(CustomerCreate create);
    QCoro::Task<void> onUpdateCustomer(CustomerUpdate update);
    QCoro::Task<void> applyPendingConsentChanges();
    QCoro::Task<void> updateLedgerNumber(QString customerUid);
    // The welcome e-mail and SMS, the e-mail left out when it went already.
    QCoro::Task<void> sendWelcomeNotifications(Customer customer, bool emailSent = false);
    // After a welcome message whose answer was lost: the customer's messages are read while it may land.
    void lookForWelcomeMessage(Customer customer, NotificationCreateRequest sent);

    CustomerEditBackend m_backend;
    // The uid of a new customer, kept while the same form may be sent again.
    KeptUids m_createUids;
    Completer<bool> m_initialLoading;
    bool m_saving = false;
    // Follows a ledger number whose answer was lost while it may still land.
    LandingLook m_ledgerLook;
    LandingLook m_welcomeLook;
};

} // namespace tallyra
