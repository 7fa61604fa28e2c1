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
    return guarded<AccountingConfigs>(
        [coreApi = m_api, customerUid, storeUid, tenantUid]() -> QCoro::Task<AccountingConfigs> {
            auto call = coreApi->getAccountingConfigCustomer(tenantUid, storeUid, customerUid);
            const auto wire = co_await std::move(call);
            co_return AccountingConfigs::fromTallyraCore(wire);
        });
}

QCoro::Task<AccountingConfigsFullCustomerResponse>
AccountingRepository::getAccountingConfigCustomerFull(QString customerUid, QString storeUid, QString tenantUid) const
{
    return guarded<AccountingConfigsFullCustomerResponse>(
        [coreApi = m_api, customerUid, storeUid, tenantUid]() -> QCoro::Task<AccountingConfigsFullCustomerResponse> {
            auto call = coreApi->getAccountingConfigCustomerFull(tenantUid, storeUid, customerUid);
            const auto wire = co_await std::move(call);
            co_return AccountingConfigsFullCustomerResponse::fromTallyraCore(wire);
        });
}

QCoro::Task<AccountingConfigs> AccountingRepository::updateAccountingConfigCustomer(AccountingConfigs configs,
                                                                                    QString customerUid,
                                                                                    QString storeUid,
                                                                                    QString tenantUid) const
{
    return guarded<AccountingConfigs>(
        [coreApi = m_api, configs, customerUid, storeUid, tenantUid]() -> QCoro::Task<AccountingConfigs> {
            const auto body = configs.toTallyraCore();
            auto call = coreApi->updateAccountingConfigCustomer(tenantUid, storeUid, customerUid, body);
            const auto wire = co_await std::move(call);
            co_return AccountingConfigs::fromTallyraCore(wire);
        });
}

} // namespace tallyra
