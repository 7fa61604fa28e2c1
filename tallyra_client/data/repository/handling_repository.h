/*
 * Declares the list of a tenant's handlings and the changes to handlings on an order, as two
 * classes that share the CoreApiRepository base and its constructor.
 */
#pragma once

#include <QString>
#include <memory>

#include <qcoro/qcorotask.h>

#include "data/repository/core_api_repository.h"

namespace tallyra {

struct HandlingListResponse;
struct OrderHandling;
struct OrderHandlingCreate;
struct OrderHandlingUpdateRequest;

// The tenant's handlings, as the backend sends the page.
class HandlingRepository : public CoreApiRepository {
public:
    using CoreApiRepository::CoreApiRepository;

    QCoro::Task<HandlingListResponse> listHandlings(QString tenantUid) const;
};

// Handlings attached to an order: attach, change the state, remove.
class OrderHandlingRepository : public CoreApiRepository {
public:
    using CoreApiRepository::CoreApiRepository;

    // Any orderHandlingUid already set in create is overwritten before sending with the uid the
    // create runs under.
    QCoro::Task<OrderHandling> createOrderHandling(OrderHandlingCreate create, QString orderUid, QString storeUid,
                                                   QString tenantUid) const;
    // Uids run from the narrowest to the widest, handling, order, store, tenant; all are QString,
    // so the compiler catches no swap.
    QCoro::Task<OrderHandling> updateOrderHandling(OrderHandlingUpdateRequest update, QString orderHandlingUid,
                                                   QString orderUid, QString storeUid, QString tenantUid) const;
    QCoro::Task<void> deleteOrderHandling(QString orderHandlingUid, QString orderUid, QString storeUid,
                                          QString tenantUid) const;
};

} // namespace tallyra
