#include "data/repository/accounting_repository.h"

#include "data/models/accounting/accounting_configs.h"
#include "data/models/accounting/accounting_configs_full_customer_response.h"
#include "data/repository/repository_frame.h"
#include "tallyra_api/core_api.h"
#include "tallyra_api/gen/AccountingConfigsCustomerSchema.h"
#include "tallyra_api/gen/AccountingConfigsFullCustomerResponseSchema.h"

namespace tallyra {

QCoro::Task<AccountingConfigs> AccountingRepository::getAccountingConfigCustomer(QString customerUid, QString storeUid,
                                                                                 QString tenantUid) const
{
    return callApi<AccountingConfigs>(&api::CoreApi::getAccountingConfigCustomer, tenantUid, storeUid, customerUid);
}

QCoro::Task<AccountingConfigsFullCustomerResponse>
AccountingRepository::getAccountingConfigCustomerFull(QString customerUid, QString storeUid, QString tenantUid) const
{
    return callApi<AccountingConfigsFullCustomerResponse>(&api::CoreApi::getAccountingConfigCustomerFull, tenantUid,
                                                          storeUid, customerUid);
}

QCoro::Task<AccountingConfigs> AccountingRepository::updateAccountingConfigCustomer(AccountingConfigs configs,
                                                                                    QString customerUid,
                                                                                    QString storeUid,
                                                                                    QString tenantUid) const
{
    return sendWrite<AccountingConfigs>("updateAccountingConfigCustomer", &api::CoreApi::updateAccountingConfigCustomer,
                                        configs, tenantUid, storeUid, customerUid);
}

} // namespace tallyra
