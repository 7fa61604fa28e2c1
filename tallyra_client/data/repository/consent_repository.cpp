#include "data/repository/consent_repository.h"

#include "data/models/consent/consent.h"
#include "data/models/customer/customer.h"
#include "data/repository/repository_frame.h"
#include "tallyra_api/core_api.h"
#include "tallyra_api/gen/ConsentListResponse.h"
#include "tallyra_api/gen/CustomerConsentChangeSchema.h"
#include "tallyra_api/gen/CustomerConsentStatusSchema.h"

namespace tallyra {

QCoro::Task<ConsentListResponse> ConsentRepository::listConsents(QString tenantUid) const
{
    return callApi<ConsentListResponse>(&api::CoreApi::listConsents, tenantUid);
}

QCoro::Task<CustomerConsentStatus> ConsentRepository::addConsentChangeForCustomer(CustomerConsentChangeSchema change,
                                                                                  QString consentUid,
                                                                                  QString customerUid,
                                                                                  QString tenantUid) const
{
    return sendWrite<CustomerConsentStatus>("addConsentChangeForCustomer", &api::CoreApi::addConsentChangeForCustomer,
                                            change, tenantUid, customerUid, consentUid);
}

} // namespace tallyra
