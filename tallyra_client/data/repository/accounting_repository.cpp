#include "data/repository/accounting_repository.h"

#include "data/models/accounting/accounting_configs.h"
#include "data/models/accounting/accounting_configs_full_customer_response.h"
#include "data/repository/repository_frame.h"
#include "tallyra_api/core_api.h"
#include "tallyra_api/gen/AccountingConfigsCustomerSchema.h"
#include "tallyra_api/gen/AccountingConfigsFullCustomerResponseSchema.h"

namespace tallyra {

AccountingRepository::AccountingRepository(std::shared_ptr<const api::CoreApi> api) : m_api(std::move(api)) {}

QCoro::Task<AccountingConfigs> AccountingRepository::getAccountingConfigCustomer(QString customerUid, QString storeUid,
                                                                                 QString tenantUid) const
{
    return guardedConverted<AccountingConfigs>([coreApi = m_api, customerUid, storeUid, tenantUid] {
        return coreApi->getAccountingConfigCustomer(tenantUid, storeUid, customerUid);
    });
}

QCoro::Task<AccountingConfigsFullCustomerResponse>
AccountingRepository::getAccountingConfigCustomerFull(QString customerUid, QString storeUid, QString tenantUid) const
{
    return guardedConverted<AccountingConfigsFullCustomerResponse>([coreApi = m_api, customerUid, storeUid, tenantUid] {
        return coreApi->getAccountingConfigCustomerFull(tenantUid, storeUid, customerUid);
    });
}

QCoro::Task<AccountingConfigs> AccountingRepository::updateAccountingConfigCustomer(AccountingConfigs configs,
                                                                                    QString customerUid,
                                                                                    QString storeUid,
                                                                                    QString tenantUid) const
{
    return guardedConvertedBody<AccountingConfigs>(
        configs, [coreApi = m_api, customerUid, storeUid, tenantUid](const auto& body) {
            return coreApi->updateAccountingConfigCustomer(tenantUid, storeUid, customerUid, body);
        });
}

} // namespace tallyra
