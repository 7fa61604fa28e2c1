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
    return guardedConverted<ConsentListResponse>(
        [coreApi = m_api, tenantUid] { return coreApi->listConsents(tenantUid); });
}

QCoro::Task<CustomerConsentStatus> ConsentRepository::addConsentChangeForCustomer(CustomerConsentChangeSchema change,
                                                                                  QString consentUid,
                                                                                  QString customerUid,
                                                                                  QString tenantUid) const
{
    return guardedConvertedBody<CustomerConsentStatus>(
        change, [coreApi = m_api, consentUid, customerUid, tenantUid](const auto& body) {
            return coreApi->addConsentChangeForCustomer(tenantUid, customerUid, consentUid, body);
        });
}

} // namespace tallyra
