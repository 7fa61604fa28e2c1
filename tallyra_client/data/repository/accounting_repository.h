#pragma once

#include <QString>
#include <memory>

#include <qcoro/qcorotask.h>

namespace tallyra::api {
class CoreApi;
}

namespace tallyra {

struct AccountingConfigs;
struct AccountingConfigsFullCustomerResponse;

// A customer's accounting settings in a store.
class AccountingRepository {
public:
    explicit AccountingRepository(std::shared_ptr<const api::CoreApi> api);

    QCoro::Task<AccountingConfigs> getAccountingConfigCustomer(QString customerUid, QString storeUid,
                                                               QString tenantUid) const;
    // The customer with its settings.
    QCoro::Task<AccountingConfigsFullCustomerResponse>
    getAccountingConfigCustomerFull(QString customerUid, QString storeUid, QString tenantUid) const;
    QCoro::Task<AccountingConfigs> updateAccountingConfigCustomer(AccountingConfigs configs, QString customerUid,
                                                                  QString storeUid, QString tenantUid) const;

private:
    std::shared_ptr<const api::CoreApi> m_api;
};

} // namespace tallyra
