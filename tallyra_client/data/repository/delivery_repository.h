#pragma once

#include <QList>
#include <QString>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "data/repository/core_api_repository.h"

namespace tallyra {

struct Base64EncodedFile;
struct DeliveryProviderListResponse;
struct DeliveryProviderMethodListResponse;
struct DeliveryProviderWithMethodListResponse;
struct OrderDelivery;
struct OrderDeliverySearchListResponse;
struct OrderDeliverySearchRequest;

// Deliveries across the tenant: the search, one delivery, packing lists, and the delivery
// providers with their methods.
class DeliveryRepository : public CoreApiRepository {
public:
    using CoreApiRepository::CoreApiRepository;

    // 30 rows a page, ascending by the sort key.
    QCoro::Task<OrderDeliverySearchListResponse> search(OrderDeliverySearchRequest request, qint64 pageNumber,
                                                        std::optional<QString> sortBy, QString tenantUid) const;
    QCoro::Task<DeliveryProviderListResponse> listDeliveryProviders(QString tenantUid) const;
    QCoro::Task<DeliveryProviderMethodListResponse> listDeliveryProviderMethods(QString deliveryProviderUid,
                                                                                QString tenantUid) const;
    // Every method of every provider, read one provider after another; any failure fails the whole.
    QCoro::Task<DeliveryProviderWithMethodListResponse> listDeliveryMethodsWithProvider(QString tenantUid) const;
    QCoro::Task<OrderDelivery> getDelivery(QString deliveryUid, QString orderUid, QString storeUid,
                                           QString tenantUid) const;
    QCoro::Task<Base64EncodedFile> downloadDeliveryPackingListPdf(QString deliveryUid, QString orderUid,
                                                                  QString storeUid, QString tenantUid) const;
    // One PDF for all the deliveries.
    QCoro::Task<Base64EncodedFile> downloadPackingListForSeveralDeliveries(QList<QString> deliveryUids,
                                                                           QString tenantUid) const;
};

} // namespace tallyra
