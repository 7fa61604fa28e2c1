#pragma once

#include <QString>
#include <memory>

#include <qcoro/qcorotask.h>

namespace tallyra::api {
class CoreApi;
}

namespace tallyra {

struct ConsentListResponse;
struct CustomerConsentChangeSchema;
struct CustomerConsentStatus;

// The tenant's consents and a customer's consent changes.
class ConsentRepository {
public:
    explicit ConsentRepository(std::shared_ptr<const api::CoreApi> api);

    QCoro::Task<ConsentListResponse> listConsents(QString tenantUid) const;
    // The consent's state as the backend records it.
    QCoro::Task<CustomerConsentStatus> addConsentChangeForCustomer(CustomerConsentChangeSchema change,
                                                                   QString consentUid, QString customerUid,
                                                                   QString tenantUid) const;

private:
    std::shared_ptr<const api::CoreApi> m_api;
};

} // namespace tallyra
