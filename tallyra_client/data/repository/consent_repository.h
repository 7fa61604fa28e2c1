#pragma once

#include <QString>
#include <memory>

#include <qcoro/qcorotask.h>

#include "data/repository/core_api_repository.h"

namespace tallyra {

struct ConsentListResponse;
struct CustomerConsentChangeSchema;
struct CustomerConsentStatus;

// The tenant's consents and a customer's consent changes.
class ConsentRepository : public CoreApiRepository {
public:
    using CoreApiRepository::CoreApiRepository;

    QCoro::Task<ConsentListResponse> listConsents(QString tenantUid) const;
    // The consent's state as the backend records it.
    QCoro::Task<CustomerConsentStatus> addConsentChangeForCustomer(CustomerConsentChangeSchema change,
                                                                   QString consentUid, QString customerUid,
                                                                   QString tenantUid) const;
};

} // namespace tallyra
