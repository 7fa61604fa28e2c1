#pragma once

#include <QString>
#include <functional>

#include <qcoro/qcorotask.h>

namespace tallyra {

class AccountingRepository;
class ConsentRepository;
class CustomerRepository;
class NotificationRepository;
class TemplateRepository;
struct AccountingConfigs;
struct CompanyRegistryLookup;
struct ConsentListResponse;
struct Customer;
struct CustomerConsentChangeSchema;
struct CustomerConsentStatus;
struct CustomerCreate;
struct CustomerListResponse;
struct CustomerUpdate;
struct Notification;
struct NotificationCreateRequest;
struct NotificationListResponse;
struct NotificationSearchSchema;
struct TransactionTemplateListResponse;

// The operations the customer form calls; the repositories' by default, fakes in tests.
struct CustomerEditBackend {
    std::function<QCoro::Task<ConsentListResponse>(QString tenantUid)> listConsents;
    // The page the backend gives by default, unfiltered.
    std::function<QCoro::Task<TransactionTemplateListResponse>(QString tenantUid)> listTransactionTemplates;
    // An exact search on the whole text, default paging.
    std::function<QCoro::Task<CustomerListResponse>(QString query, QString tenantUid)> searchCustomersExact;
    std::function<QCoro::Task<CustomerListResponse>(CompanyRegistryLookup lookup, QString tenantUid)>
        companyRegistryLookup;
    std::function<QCoro::Task<Customer>(CustomerCreate create, QString tenantUid)> createCustomer;
    std::function<QCoro::Task<Customer>(CustomerUpdate update, QString customerUid, QString tenantUid)> updateCustomer;
    std::function<QCoro::Task<CustomerConsentStatus>(CustomerConsentChangeSchema change, QString consentUid,
                                                     QString customerUid, QString tenantUid)>
        addConsentChangeForCustomer;
    std::function<QCoro::Task<AccountingConfigs>(AccountingConfigs configs, QString customerUid, QString storeUid,
                                                 QString tenantUid)>
        updateAccountingConfigCustomer;
    std::function<QCoro::Task<AccountingConfigs>(QString customerUid, QString storeUid, QString tenantUid)>
        getAccountingConfigCustomer;
    std::function<QCoro::Task<Notification>(NotificationCreateRequest request, QString storeUid, QString tenantUid)>
        sendNotification;
    // The first page of the messages the search finds, newest first.
    std::function<QCoro::Task<NotificationListResponse>(NotificationSearchSchema search, QString tenantUid)>
        searchNotifications;

    // The repositories outlive the backend (the root context holds them).
    static CustomerEditBackend of(const AccountingRepository& accounting, const ConsentRepository& consents,
                                  const CustomerRepository& customers, const NotificationRepository& notifications,
                                  const TemplateRepository& templates);
};

} // namespace tallyra
