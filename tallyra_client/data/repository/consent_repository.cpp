#include "data/repository/consent_repository.h"

#include "data/models/consent/consent.h"
#include "data/models/customer/customer.h"
#include "data/repository/repository_frame.h"
#include "tallyra_api/core_api.h"
#include "tallyra_api/gen/ConsentListResponse.h"
#include "tallyra_api/gen/CustomerConsentChangeSchema.h"
#include "tallyra_api/gen/CustomerConsentStatusSchema.h"

namespace tallyra {

ConsentRepository::ConsentRepository(std::shared_ptr<const api::CoreApi> api) : m_api(std::move(api)) {}

QCoro::Task<ConsentListResponse> ConsentRepository::listConsents(QString tenantUid) const
{
    return guarded<ConsentListResponse>([coreApi = m_api, tenantUid]() -> QCoro::Task<ConsentListResponse> {
        auto call = coreApi->listConsents(tenantUid);
        const auto wire = co_await std::move(call);
        co_return ConsentListResponse::fromTallyraCore(wire);
    });
}

QCoro::Task<CustomerConsentStatus> ConsentRepository::addConsentChangeForCustomer(CustomerConsentChangeSchema change,
                                                                                  QString consentUid,
                                                                                  QString customerUid,
                                                                                  QString tenantUid) const
{
    return guarded<CustomerConsentStatus>(
        [coreApi = m_api, change, consentUid, customerUid, tenantUid]() -> QCoro::Task<CustomerConsentStatus> {
            const auto body = change.toTallyraCore();
            auto call = coreApi->addConsentChangeForCustomer(tenantUid, customerUid, consentUid, body);
            const auto wire = co_await std::move(call);
            co_return CustomerConsentStatus::fromTallyraCore(wire);
        });
}

} // namespace tallyra
