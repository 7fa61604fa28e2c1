#pragma once

#include <QString>
#include <memory>

#include <qcoro/qcorotask.h>

namespace tallyra::api {
class CoreApi;
}

namespace tallyra {

struct HandlingListResponse;
struct OrderHandling;
struct OrderHandlingCreate;
struct OrderHandlingUpdateRequest;

// The tenant's handlings, as the backend sends the page.
class HandlingRepository {
public:
    explicit HandlingRepository(std::shared_ptr<const api::CoreApi> api);

    QCoro::Task<HandlingListResponse> listHandlings(QString tenantUid) const;

private:
    std::shared_ptr<const api::CoreApi> m_api;
};

// Handlings attached to an order: attach, change the state, remove.
class OrderHandlingRepository {
public:
    explicit OrderHandlingRepository(std::shared_ptr<const api::CoreApi> api);

    QCoro::Task<OrderHandling> createOrderHandling(OrderHandlingCreate create, QString orderUid, QString storeUid,
                                                   QString tenantUid) const;
    QCoro::Task<OrderHandling> updateOrderHandling(OrderHandlingUpdateRequest update, QString orderHandlingUid,
                                                   QString orderUid, QString storeUid, QString tenantUid) const;
    QCoro::Task<void> deleteOrderHandling(QString orderHandlingUid, QString orderUid, QString storeUid,
                                          QString tenantUid) const;

private:
    std::shared_ptr<const api::CoreApi> m_api;
};

} // namespace tallyra
