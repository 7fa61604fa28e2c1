/*
 * Builds customers, templates and a device for the customer form tests, plus a fake whose
 * backend() fills a CustomerEditBackend with coroutine lambdas working on the fake's own fields. A
 * test sets the answer and failure fields, hands the backend to the code under test, then reads
 * calls and the sent fields. Each operation notes its call before it can fail, so refused requests
 * are recorded too. The fields are read when an operation runs, so a test may change an answer
 * between two calls.
 */
#pragma once
// Fake backend operations of the customer form tests: they record what was asked and answer as
// the test says.

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <exception>
#include <optional>

#include "core/state/completer.h"
#include "data/models/accounting/accounting_configs.h"
#include "data/models/consent/consent.h"
#include "data/models/customer/customer.h"
#include "data/models/customer/customer_loyalty_points.h"
#include "data/models/customer/customer_requests.h"
#include "data/models/device_info.h"
#include "data/models/notification/notification.h"
#include "data/models/notification/notification_create_request.h"
#include "data/models/template/transaction_template_response.h"
#include "data/repository/exceptions.h"
#include "features/customers/edit/customer_edit_backend.h"
#include "support/device_context_fixture.h"
#include "support/recording_client.h"
#include "tallyra_api/api_exception.h"

namespace tallyra::test {

// arg() replaces every %1, so "ErrX" gives the code "ErrX" and the message "Refused: ErrX". The
// code is not escaped for JSON: pass plain identifiers without quotes or backslashes. As an
// exception_ptr the refusal can be stored in a failure field and thrown later, more than once.
inline std::exception_ptr customerEditRefusal(const QString& code)
{
    const QByteArray body = QStringLiteral(R"({"code":"%1","message":"Refused: %1"})").arg(code).toUtf8();
    return std::make_exception_ptr(TallyraCoreApiException(api::ApiException(RecordingClient::respond(400, body))));
}

// displayName repeats the uid, so a customer can be recognised by either field.
inline Customer editCustomer(const QString& uid, CustomerTypeENUM type, const QString& mobile, const QString& email,
                             const QString& parent = {})
{
    Customer c;
    c.customerUid = uid;
    c.customerType = type;
    c.mobile = mobile;
    c.email = email;
    c.customerParentUid = parent;
    c.displayName = uid;
    return c;
}

inline TransactionTemplateResponse editTemplate(const QString& type)
{
    TransactionTemplateResponse t;
    t.type = type;
    t.name = type;
    return t;
}

// The device of the form tests: tenant "tenant-c", store "store-c", with the extensions asked.
inline DeviceInfo customerEditDevice(bool companyRegister = false)
{
    DeviceInfo info;
    info.tenantInfo.tenantUid = QStringLiteral("tenant-c");
    info.tenantInfo.name = QStringLiteral("Demo Sport AS");
    info.storeInfo.storeUid = QStringLiteral("store-c");
    info.storeInfo.name = QStringLiteral("Storgata");
    // Without the flag no extension is added at all, rather than one whose active is false.
    if (companyRegister) {
        TenantExtension e;
        e.name = QStringLiteral("Company register");
        e.active = true;
        e.extensionCode = ExtensionCodeENUM::companyRegistry;
        info.tenantInfo.extensions << e;
    }
    return info;
}

class CustomerEditDeviceContext {
public:
    explicit CustomerEditDeviceContext(bool companyRegister = false) { set(companyRegister); }
    // May be called again during a test to switch the register extension; tenant and store stay
    // the same.
    void set(bool companyRegister) { runTask(m_context.device().setDeviceInfo(customerEditDevice(companyRegister))); }

private:
    TestDeviceContext m_context;
};

class FakeCustomerEditOps {
public:
    // One entry per call, in call order, usually with the main argument after the verb, such as
    // "update cust-1", so a test can check the order across different operations.
    QStringList calls;
    QList<ConsentSchema> consents;
    QStringList templateTypes{QStringLiteral("EMAIL_WELCOME_CUSTOMER"), QStringLiteral("SMS_WELCOME_CUSTOMER")};
    // For this and the other failure pointers, null means the operation succeeds; a set one is
    // rethrown on each call until the test resets it.
    std::exception_ptr templatesFailure;
    // Exact search answers by query; none for every other.
    QHash<QString, QList<Customer>> searchHits;
    std::exception_ptr searchFailure;
    QList<Customer> registryHits;
    std::exception_ptr createFailure;
    std::exception_ptr updateFailure;
    // Holds consent uids, so one consent change can be refused while the others succeed.
    QSet<QString> failingConsents;
    std::exception_ptr ledgerFailure;
    std::exception_ptr emailFailure;
    // When set, the create waits for it.
    std::optional<Completer<bool>> createGate;
    // What the backend returns for a create; the request's texts when none.
    std::optional<Customer> createdAnswer;

    // Empty until the first request. A second create or update overwrites the earlier one, while
    // the lists below keep each request.
    std::optional<CustomerCreate> sentCreate;
    std::optional<CustomerUpdate> sentUpdate;
    QList<CompanyRegistryLookup> sentLookups;
    QList<NotificationCreateRequest> sentNotifications;
    QStringList sentLedgers;
    // sentStore is written by both the ledger and the notification operation, so it holds the
    // store of whichever ran last.
    QString sentTenant, sentStore;

    // Every lambda captures this, so the fake must outlive the returned backend and any call still
    // running. Parameters are taken by value because a coroutine keeps its own copies in its
    // frame, where they survive a suspension.
    CustomerEditBackend backend()
    {
        CustomerEditBackend b;
        b.listConsents = [this](QString tenant) -> QCoro::Task<ConsentListResponse> {
            calls << QStringLiteral("consents");
            sentTenant = tenant;
            ConsentListResponse r;
            r.items = consents;
            co_return r;
        };
        b.listTransactionTemplates = [this](QString) -> QCoro::Task<TransactionTemplateListResponse> {
            calls << QStringLiteral("templates");
            if (templatesFailure)
                std::rethrow_exception(templatesFailure);
            TransactionTemplateListResponse r;
            for (const auto& t : templateTypes)
                r.items << editTemplate(t);
            co_return r;
        };
        b.searchCustomersExact = [this](QString query, QString) -> QCoro::Task<CustomerListResponse> {
            calls << QStringLiteral("search ") + query;
            if (searchFailure)
                std::rethrow_exception(searchFailure);
            CustomerListResponse r;
            // value() gives an empty list for a query without an entry, so an unprepared search
            // finds nobody instead of failing.
            r.items = searchHits.value(query);
            co_return r;
        };
        b.companyRegistryLookup = [this](CompanyRegistryLookup lookup, QString) -> QCoro::Task<CustomerListResponse> {
            calls << QStringLiteral("register ") + lookup.identifier;
            sentLookups << lookup;
            CustomerListResponse r;
            // The same hits are returned whatever identifier was looked up.
            r.items = registryHits;
            co_return r;
        };
        b.createCustomer = [this](CustomerCreate create, QString) -> QCoro::Task<Customer> {
            calls << QStringLiteral("create");
            // Stored before the wait, so a test can inspect the request while the create is still
            // held at the gate.
            sentCreate = create;
            if (createGate)
                co_await *createGate;
            // Checked after the gate, so a failure set while the create is waiting still takes
            // effect. It also wins over createdAnswer.
            if (createFailure)
                std::rethrow_exception(createFailure);
            if (createdAnswer)
                co_return *createdAnswer;
            Customer c = editCustomer(QStringLiteral("cust-new"), create.customerType,
                                      create.mobile.value_or(QString()), create.email.value_or(QString()));
            co_return c;
        };
        b.updateCustomer = [this](CustomerUpdate update, QString uid, QString) -> QCoro::Task<Customer> {
            calls << QStringLiteral("update ") + uid;
            sentUpdate = update;
            if (updateFailure)
                std::rethrow_exception(updateFailure);
            // An update that leaves out the type is answered as a person, and left out texts come
            // back empty, not with their earlier values.
            co_return editCustomer(uid, update.customerType.value_or(CustomerTypeENUM::person),
                                   update.mobile.value_or(QString()), update.email.value_or(QString()));
        };
        b.addConsentChangeForCustomer = [this](CustomerConsentChangeSchema change, QString consentUid, QString customer,
                                               QString) -> QCoro::Task<CustomerConsentStatus> {
            // The three-argument arg() fills all places in one pass, so a percent sign inside a
            // uid is not expanded again. A granted consent "news" reads "consent news=yes on
            // cust-new".
            calls << QStringLiteral("consent %1=%2 on %3").arg(consentUid, change.status ? "yes" : "no", customer);
            if (failingConsents.contains(consentUid))
                std::rethrow_exception(customerEditRefusal(QStringLiteral("ConsentDown")));
            CustomerConsentStatus s;
            s.consentUid = consentUid;
            s.status = change.status;
            s.source = change.source;
            co_return s;
        };
        b.updateAccountingConfigCustomer = [this](AccountingConfigs configs, QString customer, QString store,
                                                  QString) -> QCoro::Task<AccountingConfigs> {
            calls << QStringLiteral("ledger ") + customer;
            sentLedgers << configs.ledgerNumber;
            sentStore = store;
            if (ledgerFailure)
                std::rethrow_exception(ledgerFailure);
            co_return configs;
        };
        b.sendNotification = [this](NotificationCreateRequest request, QString store,
                                    QString) -> QCoro::Task<Notification> {
            calls << QStringLiteral("notify ") + request.recipient;
            sentNotifications << request;
            sentStore = store;
            // Only email is refused; other message types still succeed. The refused request is
            // already in sentNotifications.
            if (emailFailure && request.messageType == MessageTypeENUM::email)
                std::rethrow_exception(emailFailure);
            co_return Notification{};
        };
        return b;
    }
};

} // namespace tallyra::test
