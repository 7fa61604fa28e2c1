#pragma once

#include <QString>
#include <memory>

#include <qcoro/qcorotask.h>

#include "data/repository/core_api_repository.h"

namespace tallyra {

struct AccountingConfigs;
struct AccountingConfigsFullCustomerResponse;

// A customer's accounting settings in a store.
class AccountingRepository : public CoreApiRepository {
public:
    using CoreApiRepository::CoreApiRepository;

    QCoro::Task<AccountingConfigs> getAccountingConfigCustomer(QString customerUid, QString storeUid,
                                                               QString tenantUid) const;
    // The customer with its settings.
    QCoro::Task<AccountingConfigsFullCustomerResponse>
    getAccountingConfigCustomerFull(QString customerUid, QString storeUid, QString tenantUid) const;
    QCoro::Task<AccountingConfigs> updateAccountingConfigCustomer(AccountingConfigs configs, QString customerUid,
                                                                  QString storeUid, QString tenantUid) const;
};

} // namespace tallyra
