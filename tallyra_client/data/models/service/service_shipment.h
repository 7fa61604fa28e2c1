#pragma once

#include <QList>
#include <QString>
#include <cstddef>
#include <optional>

#include "core/enums/service_enums.h"
#include "data/base_list_response.h"
#include "tallyra_api/wire/date_time.h"

namespace tallyra::api {
struct ServiceShipmentItemResponseSchema;
struct ServiceShipmentResponseSchema;
struct ServiceShipmentListResponse;
} // namespace tallyra::api

namespace tallyra {

// One case in a shipment box.
struct ServiceShipmentItem {
    QString serviceOrderUid;
    QString serviceNumber;
    QString title;
    ServiceShipmentLegENUM leg = ServiceShipmentLegENUM::unknown;
    std::optional<api::DateTime> receivedAt;
    QString receivedBy;
    // Set when the case was taken back out of the box.
    std::optional<api::DateTime> takenBackAt;
    QString serviceStatusUid;
    bool awaitingSale = false;

    static ServiceShipmentItem fromTallyraCore(const api::ServiceShipmentItemResponseSchema& wire);

    bool operator==(const ServiceShipmentItem&) const = default;
    std::size_t hash() const;
};

// A box of cases sent from a store to another store or to an external workshop.
struct ServiceShipment {
    QString serviceShipmentUid;
    QString shipmentNumber;
    ServiceShipmentStatusENUM status = ServiceShipmentStatusENUM::unknown;
    QString senderStoreUid;
    QString receiverStoreUid;
    // The external workshop that receives the box; all empty when a store does.
    QString receiverExternalWorkshopUid;
    QString receiverExternalWorkshopName;
    QString receiverExternalWorkshopContactName;
    QString receiverExternalWorkshopPhone;
    QString receiverExternalWorkshopEmail;
    QString trackingNumber;
    QString note;
    api::DateTime createdAt;
    QString createdBy;
    // None while the box is not sent.
    std::optional<api::DateTime> sentAt;
    QString sentBy;
    std::optional<api::DateTime> receivedAt;
    QList<ServiceShipmentItem> items;

    static ServiceShipment fromTallyraCore(const api::ServiceShipmentResponseSchema& wire);

    bool operator==(const ServiceShipment&) const = default;
    std::size_t hash() const;
};

inline std::size_t qHash(const ServiceShipmentItem& v, std::size_t seed = 0) { return v.hash() ^ seed; }
inline std::size_t qHash(const ServiceShipment& v, std::size_t seed = 0) { return v.hash() ^ seed; }

// One page of shipments.
struct ServiceShipmentListResponse : BaseListResponse<ServiceShipment> {
    static ServiceShipmentListResponse fromTallyraCore(const api::ServiceShipmentListResponse& wire);
};

namespace ServiceShipmentReceiverKindENUMX {
// externalWorkshop when the box goes to an external workshop, else store.
ServiceShipmentReceiverKindENUM of(const ServiceShipment& shipment);
} // namespace ServiceShipmentReceiverKindENUMX

} // namespace tallyra
