#include "features/customers/edit/customer_edit_cubit.h"

#include <algorithm>

#include "core/diagnostics/exception_message.h"
#include "core/diagnostics/named_log.h"
#include "core/state/spawn.h"
#include "data/device/device_manager.h"
#include "data/models/customer/customer_loyalty_points.h"
#include "data/models/customer/customer_requests.h"
#include "data/models/customer_group/customer_group.h"
#include "data/models/device_info.h"
#include "data/models/notification/notification.h"
#include "data/models/notification/notification_create_request.h"
#include "data/models/notification/notification_search_schema.h"
#include "l10n/app_localizations.h"
#include "tallyra_api/gen/CustomerCreateSchema.h"

namespace tallyra {

namespace {

const QString kCustomerEditLogName = QStringLiteral("CustomerEditCubit");

QString editTenantUid() { return DeviceManager::instance().deviceInfo().tenantInfo.tenantUid; }

QString editStoreUid() { return DeviceManager::instance().deviceInfo().storeUid(); }

bool isBlankFormText(const std::optional<QString>& text) { return !text || text->isEmpty(); }

// The register's answer over what was typed: its non-empty fields win, the rest stays.
CustomerFormData mergeRegistryCustomer(const CustomerFormData& typed, const Customer& found)
{
    CustomerFormData f = typed;
    auto take = [](std::optional<QString>& field, const QString& value) {
        if (!value.isEmpty())
            field = value;
    };
    if (found.customerType != CustomerTypeENUM::unknown)
        f.customerType = found.customerType;
    take(f.companyName, found.companyName);
    take(f.firstname, found.firstname);
    take(f.lastname, found.lastname);
    take(f.vatNumber, found.vatNumber);
    take(f.address, found.address);
    take(f.postalCode, found.postalCode);
    take(f.city, found.city);
    take(f.countryCode, found.countryCode);
    take(f.email, found.email);
    take(f.mobile, found.mobile);
    take(f.origin, found.origin);
    take(f.externalId, found.externalId);
    take(f.pricelistUid, found.pricelistUid);
    f.isExternal = f.isNew() && !isBlankFormText(f.origin);
    return f;
}

} // namespace

std::shared_ptr<CustomerEditCubit> CustomerEditCubit::create(CustomerEditBackend backend, CustomerFormData formData,
                                                             Options options)
{
    CustomerEditState initial;
    CustomerFormData opened = options.initialFormData.value_or(formData);
    if (options.accountingConfig) {
        formData.ledgerNumber = options.accountingConfig->ledgerNumber;
        opened.ledgerNumber = options.accountingConfig->ledgerNumber;
    }
    initial.formData = std::move(formData);
    initial.initialFormData = std::move(opened);
    initial.submitButtonText = std::move(options.submitButtonText);
    std::shared_ptr<CustomerEditCubit> cubit(new CustomerEditCubit(std::move(backend), std::move(initial)));
    spawn(cubit->onInit(), kCustomerEditLogName);
    return cubit;
}

CustomerEditCubit::CustomerEditCubit(CustomerEditBackend backend, CustomerEditState initial)
    : Cubit(std::move(initial)), m_backend(std::move(backend))
{}

QCoro::Task<void> CustomerEditCubit::initialLoading() const { co_await m_initialLoading; }

void CustomerEditCubit::changeForm(const CustomerFormData::Changes& changes)
{
    publish({.formData = state().formData.copyWith(changes)});
}

void CustomerEditCubit::onCustomerTypeChanged(CustomerTypeENUM type) { changeForm({.customerType = type}); }
void CustomerEditCubit::onFirstnameChanged(const QString& text) { changeForm({.firstname = text}); }
void CustomerEditCubit::onLastnameChanged(const QString& text) { changeForm({.lastname = text}); }
void CustomerEditCubit::onCompanyNameChanged(const QString& text) { changeForm({.companyName = text}); }
void CustomerEditCubit::onVatNumberChanged(const QString& text) { changeForm({.vatNumber = text}); }
void CustomerEditCubit::onEmailChanged(const QString& text) { changeForm({.email = text}); }
void CustomerEditCubit::onMobileChanged(const QString& text) { changeForm({.mobile = text}); }
void CustomerEditCubit::onAddressChanged(const QString& text) { changeForm({.address = text}); }
void CustomerEditCubit::onPostalCodeChanged(const QString& text) { changeForm({.postalCode = text}); }
void CustomerEditCubit::onCityChanged(const QString& text) { changeForm({.city = text}); }
void CustomerEditCubit::onCountryChanged(const QString& code) { changeForm({.countryCode = code}); }
void CustomerEditCubit::onLedgerNumberChanged(const QString& text) { changeForm({.ledgerNumber = text}); }
void CustomerEditCubit::onInternalNoteChanged(const QString& text) { changeForm({.internalNote = text}); }
void CustomerEditCubit::onCreditLimitChanged(qint64 amount) { changeForm({.creditLimit = amount}); }
void CustomerEditCubit::onPaymentTermsChanged(qint64 number) { changeForm({.paymentTerms = number}); }

void CustomerEditCubit::onPreferredLanguageChanged(const std::optional<QString>& code)
{
    changeForm({.preferredLanguage = code.value_or(QString())});
}

void CustomerEditCubit::onCustomerGroupsChanged(const QList<CustomerGroup>& groups)
{
    QList<QString> uids;
    for (const auto& g : groups)
        uids << g.customerGroupUid;
    changeForm({.customerGroupUids = uids});
}

void CustomerEditCubit::onEhfEnabledChanged(bool enabled)
{
    changeForm({.ehf = toggled(state().formData.ehf, enabled)});
}

void CustomerEditCubit::onEhfAddressChanged(const QString& text)
{
    const auto& ehf = state().formData.ehf;
    if (!ehf || !ehf->enabled)
        return;
    changeForm({.ehf = ehf->copyWith(text.trimmed())});
}

void CustomerEditCubit::onSendWelcomeEmailChanged(bool send) { changeForm({.sendWelcomeEmail = send}); }
void CustomerEditCubit::onSendWelcomeSmsChanged(bool send) { changeForm({.sendWelcomeSms = send}); }

void CustomerEditCubit::onConsentStatusChanged(const QString& consentUid, const QString& source, bool status)
{
    const CustomerEditState& s = state();
    if (s.formData.isNew()) {
        QList<CustomerCreateConsentSchema> answers =
            s.formData.createConsents.value_or(QList<CustomerCreateConsentSchema>());
        bool replaced = false;
        for (auto& a : answers) {
            if (a.consentUid == consentUid) {
                a = a.copyWith(status);
                replaced = true;
            }
        }
        if (!replaced)
            answers.append({consentUid, source, status});
        CustomerFormData f = s.formData;
        f.createConsents = answers;
        publish({.formData = f});
        return;
    }
    QList<PendingConsentChange> pending = s.pendingConsentChanges;
    const PendingConsentChange change{consentUid, status, source};
    bool replaced = false;
    for (auto& p : pending) {
        if (p.consentUid == consentUid) {
            p = change;
            replaced = true;
        }
    }
    if (!replaced)
        pending.append(change);
    publish({.pendingConsentChanges = pending});
}

QCoro::Task<void> CustomerEditCubit::onInit()
{
    auto self = selfPtr(this);
    co_await loadConsents();
    co_await loadTemplates();
    m_initialLoading.complete(true);
}

QCoro::Task<void> CustomerEditCubit::loadConsents()
{
    auto self = selfPtr(this);
    publish({.consents = AsyncData<QList<ConsentSchema>>::inProgress()});
    std::exception_ptr failure;
    try {
        auto task = m_backend.listConsents(editTenantUid());
        const ConsentListResponse answer = co_await std::move(task);
        publish({.consents = AsyncData<QList<ConsentSchema>>::complete(answer.items)});
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    publish({.consents = AsyncData<QList<ConsentSchema>>::failed(exceptionMessage(failure))});
}

QCoro::Task<void> CustomerEditCubit::loadTemplates()
{
    auto self = selfPtr(this);
    using Templates = AsyncData<QList<TransactionTemplateResponse>>;
    publish({.templates = Templates::inProgress()});
    std::exception_ptr failure;
    try {
        auto task = m_backend.listTransactionTemplates(editTenantUid());
        const TransactionTemplateListResponse answer = co_await std::move(task);
        CustomerEditState loaded = state().copyWith({.templates = Templates::complete(answer.items)});
        CustomerFormData f = loaded.formData;
        if (f.sendWelcomeEmail && !loaded.hasDefinedEmailTemplate())
            f.sendWelcomeEmail = false;
        if (f.sendWelcomeSms && !loaded.hasDefinedSmsTemplate())
            f.sendWelcomeSms = false;
        publish({.formData = f, .templates = Templates::complete(answer.items)});
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    publish({.templates = Templates::failed(exceptionMessage(failure))});
}

QCoro::Task<void> CustomerEditCubit::onFormSubmitted(bool forceSubmit)
{
    auto self = selfPtr(this);
    co_await m_initialLoading;
    if (isClosed() || m_saving || state().newCustomer.isInProgress())
        co_return;
    m_saving = true;
    publish({.newCustomer = AsyncData<Customer>::inProgress()});
    if (!forceSubmit) {
        std::optional<ExistingCustomersFound> found;
        std::exception_ptr failure;
        try {
            found = co_await searchForDuplicateCustomers();
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure) {
            m_saving = false;
            publish({.newCustomer = AsyncData<Customer>::failed(exceptionMessage(failure))});
            co_return;
        }
        if (found) {
            m_saving = false;
            publish({.newCustomer = AsyncData<Customer>::idle(),
                     .existingCustomersFound = Wrapped<ExistingCustomersFound>{found}});
            co_return;
        }
    }
    const CustomerEditState& s = state();
    auto save = s.formData.isNew() ? onCreateCustomer(s.formData.toCustomerCreate())
                                   : onUpdateCustomer(s.formData.toCustomerUpdate(s.initialFormData.preferredLanguage));
    co_await std::move(save);
    m_saving = false;
}

QCoro::Task<std::optional<ExistingCustomersFound>> CustomerEditCubit::searchForDuplicateCustomers()
{
    auto self = selfPtr(this);
    const CustomerFormData f = state().formData;
    const CustomerFormData initial = state().initialFormData;
    using Field = CustomerDuplicateFieldENUM;
    if (f.isDepartment())
        co_return std::nullopt;
    if (f.isCompanyOrB2B())
        co_return co_await searchForDuplicatesOnField(Field::vatNumber, initial.vatNumber, f.vatNumber);
    auto byMobile = co_await searchForDuplicatesOnField(Field::mobile, initial.mobile, f.mobile);
    if (byMobile)
        co_return byMobile;
    co_return co_await searchForDuplicatesOnField(Field::email, initial.email, f.email);
}

QCoro::Task<std::optional<ExistingCustomersFound>>
CustomerEditCubit::searchForDuplicatesOnField(CustomerDuplicateFieldENUM field, std::optional<QString> initialValue,
                                              std::optional<QString> value)
{
    auto self = selfPtr(this);
    const QString trimmed = value.value_or(QString()).trimmed();
    if (trimmed.isEmpty())
        co_return std::nullopt;
    if (!state().formData.isNew() && trimmed == initialValue.value_or(QString()).trimmed())
        co_return std::nullopt;
    QList<Customer> customers = co_await searchForExistingCustomers(trimmed);
    if (field == CustomerDuplicateFieldENUM::email) {
        QList<Customer> sameEmail;
        for (const auto& c : customers)
            if (c.email.compare(trimmed, Qt::CaseInsensitive) == 0)
                sameEmail << c;
        customers = sameEmail;
    }
    if (customers.isEmpty())
        co_return std::nullopt;
    co_return ExistingCustomersFound{customers, field, trimmed};
}

QCoro::Task<QList<Customer>> CustomerEditCubit::searchForExistingCustomers(QString value)
{
    auto self = selfPtr(this);
    auto task = m_backend.searchCustomersExact(value, editTenantUid());
    const CustomerListResponse answer = co_await std::move(task);
    const QString own = state().formData.customerUid.value_or(QString());
    QList<Customer> others;
    for (const auto& c : answer.items)
        if (c.customerUid != own && c.customerParentUid.isEmpty())
            others << c;
    co_return others;
}

QCoro::Task<void> CustomerEditCubit::onCreateCustomer(CustomerCreate create)
{
    auto self = selfPtr(this);
    std::optional<Customer> created;
    std::exception_ptr failure;
    // The same form sent again carries the same uid: a try that landed is read back, never made twice.
    create.customerUid.reset();
    const QString uid = m_createUids.uidFor(inputOf(create));
    create.customerUid = uid;
    try {
        auto task = m_backend.createCustomer(std::move(create), editTenantUid());
        created = co_await std::move(task);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        publish({.newCustomer = AsyncData<Customer>::failed(exceptionMessage(failure))});
        co_return;
    }
    m_createUids.forget(uid);
    co_await sendWelcomeNotifications(*created);
    co_await updateLedgerNumber(created->customerUid);
    publish({.newCustomer = AsyncData<Customer>::complete(*created)});
}

QCoro::Task<void> CustomerEditCubit::onUpdateCustomer(CustomerUpdate update)
{
    auto self = selfPtr(this);
    std::optional<Customer> updated;
    std::exception_ptr failure;
    try {
        co_await applyPendingConsentChanges();
        auto task = m_backend.updateCustomer(std::move(update), state().formData.customerUid.value_or(QString()),
                                             editTenantUid());
        updated = co_await std::move(task);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        publish({.newCustomer = AsyncData<Customer>::failed(exceptionMessage(failure))});
        co_return;
    }
    co_await updateLedgerNumber(updated->customerUid);
    publish({.newCustomer = AsyncData<Customer>::complete(*updated),
             .pendingConsentChanges = QList<PendingConsentChange>()});
}

QCoro::Task<void> CustomerEditCubit::applyPendingConsentChanges()
{
    auto self = selfPtr(this);
    if (state().pendingConsentChanges.isEmpty())
        co_return;
    publish({.consentUpdateState = AsyncState<>::inProgress()});
    const QList<PendingConsentChange> changes = state().pendingConsentChanges;
    for (const PendingConsentChange& change : changes) {
        std::exception_ptr failure;
        try {
            auto task = m_backend.addConsentChangeForCustomer(
                CustomerConsentChangeSchema{change.status, change.source}, change.consentUid,
                state().formData.customerUid.value_or(QString()), editTenantUid());
            co_await std::move(task);
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure) {
            publish({.consentUpdateState = AsyncState<>::failed(exceptionMessage(failure))});
            std::rethrow_exception(failure);
        }
        // Stored: a later retry sends only the rest.
        QList<PendingConsentChange> rest = state().pendingConsentChanges;
        rest.removeOne(change);
        publish({.pendingConsentChanges = rest});
    }
    publish({.consentUpdateState = AsyncState<>::complete()});
}

QCoro::Task<void> CustomerEditCubit::updateLedgerNumber(QString customerUid)
{
    auto self = selfPtr(this);
    const auto& now = state().formData.ledgerNumber;
    const auto& before = state().initialFormData.ledgerNumber;
    if (now == before || (isBlankFormText(now) && isBlankFormText(before)))
        co_return;
    publish({.ledgerNumberUpdateState = AsyncState<>::inProgress()});
    std::exception_ptr failure;
    try {
        auto task = m_backend.updateAccountingConfigCustomer(AccountingConfigs{now.value_or(QString())}, customerUid,
                                                             editStoreUid(), editTenantUid());
        co_await std::move(task);
        publish({.ledgerNumberUpdateState = AsyncState<>::complete()});
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    // The answer was lost: the customer's settings read back tell whether the number is there.
    const AccountingConfigs sent{now.value_or(QString())};
    auto reading = readBackAfter<AccountingConfigs>(failure, [this, customerUid] {
        return m_backend.getAccountingConfigCustomer(customerUid, editStoreUid(), editTenantUid());
    });
    const std::optional<AccountingConfigs> held = co_await std::move(reading);
    if (held && held->ledgerNumber.trimmed() == sent.ledgerNumber.trimmed()) {
        publish({.ledgerNumberUpdateState = AsyncState<>::complete()});
        co_return;
    }
    if (held && isWriteOutcomeUnknown(failure))
        lookUntilHeldWhileOpen<AccountingConfigs>(
            *this, m_ledgerLook,
            [customerUid](CustomerEditCubit& c) {
                return c.m_backend.getAccountingConfigCustomer(customerUid, editStoreUid(), editTenantUid());
            },
            [sent](CustomerEditCubit& c, AccountingConfigs now) {
                if (now.ledgerNumber.trimmed() != sent.ledgerNumber.trimmed())
                    return false;
                c.publish({.ledgerNumberUpdateState = AsyncState<>::complete()});
                return true;
            });
    const QString text = exceptionMessage(failure);
    namedLog(lcCustomers(), kCustomerEditLogName, QStringLiteral("Failed to update customer ledger number: ") + text);
    publish({.ledgerNumberUpdateState = AsyncState<>::failed(text)});
}

void CustomerEditCubit::close()
{
    m_ledgerLook.stop();
    m_welcomeLook.stop();
    Cubit::close();
}

QCoro::Task<void> CustomerEditCubit::sendWelcomeNotifications(Customer customer, bool emailSent)
{
    auto self = selfPtr(this);
    publish({.sendNotificationsState = AsyncState<>::inProgress()});
    const CustomerFormData f = state().formData;
    std::exception_ptr failure;
    std::optional<NotificationCreateRequest> sending;
    try {
        if (!emailSent && f.sendWelcomeEmail && !customer.email.isEmpty()) {
            NotificationCreateRequest email;
            email.messageType = MessageTypeENUM::email;
            email.recipient = customer.email;
            email.templateType = QString::fromLatin1(kWelcomeEmailTemplateType);
            email.customerUid = customer.customerUid;
            sending = email;
            auto task = m_backend.sendNotification(std::move(email), editStoreUid(), editTenantUid());
            co_await std::move(task);
        }
        if (f.sendWelcomeSms && !customer.mobile.isEmpty()) {
            NotificationCreateRequest sms;
            sms.messageType = MessageTypeENUM::sms;
            sms.recipient = customer.mobile;
            sms.templateType = QString::fromLatin1(kWelcomeSmsTemplateType);
            sms.customerUid = customer.customerUid;
            sending = sms;
            auto task = m_backend.sendNotification(std::move(sms), editStoreUid(), editTenantUid());
            co_await std::move(task);
        }
        publish({.sendNotificationsState = AsyncState<>::complete()});
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    const QString text = exceptionMessage(failure);
    namedLog(lcCustomers(), kCustomerEditLogName, QStringLiteral("Failed to send welcome notifications: ") + text);
    publish({.sendNotificationsState = AsyncState<>::failed(text)});
    if (sending && isWriteOutcomeUnknown(failure))
        lookForWelcomeMessage(std::move(customer), *sending);
}

void CustomerEditCubit::lookForWelcomeMessage(Customer customer, NotificationCreateRequest sent)
{
    // The new customer's messages tell whether it went: one of its kind to its address is it.
    lookUntilHeldWhileOpen<NotificationListResponse>(
        *this, m_welcomeLook,
        [customerUid = customer.customerUid](CustomerEditCubit& c) {
            NotificationSearchSchema search;
            search.organizationUid = DeviceManager::instance().organizationUid();
            search.storeUid = editStoreUid();
            search.customerUid = customerUid;
            return c.m_backend.searchNotifications(std::move(search), editTenantUid());
        },
        [customer, sent](CustomerEditCubit& c, NotificationListResponse read) {
            const bool there = std::any_of(read.items.begin(), read.items.end(), [&](const Notification& n) {
                return n.messageType == sent.messageType && n.recipient == sent.recipient;
            });
            if (!there)
                return false;
            // The e-mail went: the SMS after it goes now, as it would have after its answer.
            if (sent.messageType == MessageTypeENUM::email)
                spawn(c.sendWelcomeNotifications(customer, true), kCustomerEditLogName);
            else
                c.publish({.sendNotificationsState = AsyncState<>::complete()});
            return true;
        });
}

QCoro::Task<void> CustomerEditCubit::onCompanyRegistryLookup()
{
    auto self = selfPtr(this);
    publish({.companyRegistryLookup = AsyncState<>::inProgress()});
    std::exception_ptr failure;
    try {
        const std::optional<QString> vat = state().formData.vatNumber;
        if (!isBlankFormText(vat)) {
            const QList<Customer> existing = co_await searchForExistingCustomers(*vat);
            if (!existing.isEmpty()) {
                publish({.existingCustomersFound = Wrapped<ExistingCustomersFound>{ExistingCustomersFound{
                             existing, CustomerDuplicateFieldENUM::vatNumber, *vat}},
                         .companyRegistryLookup = AsyncState<>::idle()});
                co_return;
            }
        }
        CompanyRegistryLookup lookup{vat.value_or(QString()), state().formData.countryCode.value_or(QString())};
        auto task = m_backend.companyRegistryLookup(std::move(lookup), editTenantUid());
        const CustomerListResponse answer = co_await std::move(task);
        if (answer.items.size() != 1) {
            publish({.companyRegistryLookup =
                         AsyncState<>::failed(AppLocalizations::current().companyRegistryLookupNoResult())});
            co_return;
        }
        publish({.formData = mergeRegistryCustomer(state().formData, answer.items.first()),
                 .companyRegistryLookup = AsyncState<>::complete()});
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    publish({.companyRegistryLookup = AsyncState<>::failed(exceptionMessage(failure))});
}

} // namespace tallyra
