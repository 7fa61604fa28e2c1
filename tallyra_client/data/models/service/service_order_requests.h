#pragma once

// The writes of a case and its lines. Uids of new records are made once by the caller and kept in
// the request, so a retried write sends the same uid; no conversion here makes one.

#include <QList>
#include <QString>
#include <cstddef>
#include <optional>

#include "core/enums/service_enums.h"
#include "core/state/wrapped.h"
#include "data/models/service/service_form.h"
#include "data/models/service/service_order_records.h"
#include "tallyra_api/wire/date_time.h"

namespace tallyra::api {
struct ServiceOrderCreateRequestSchema;
struct ServiceOrderItemCreateRequestSchema;
struct ServiceOrderItemUpdateRequestSchema;
struct ServiceOrderUpdateRequestSchema;
} // namespace tallyra::api

namespace tallyra {

// A new case, from intake.
struct ServiceOrderCreate {
    // Empty until the caller sets it with copyWith.
    QString serviceOrderUid;
    QString customerUid;
    QString serviceTypeUid;
    // The sale line of the unit.
    std::optional<QString> orderProductLineUid;
    std::optional<QString> externalSalesOrderNumber;
    QString title;
    QString description;
    std::optional<api::DateTime> readyAtEstimate;
    QList<ServiceOrderFormValueRequest> formValues;
    // Credentials taken in with the unit.
    QList<ServiceOrderSecretCreate> secrets;
    QList<QString> serviceJobTypeUids;
    ServiceOrderCoverageENUM coverage = ServiceOrderCoverageENUM::unknown;
    std::optional<QString> productUid;
    std::optional<QString> insuranceCompanyCustomerUid;
    qint64 deductible = 0;
    std::optional<QString> claimNumber;
    std::optional<qint64> estimatedPrice;
    std::optional<qint64> maxPrice;

    // The same request with the new case's uid; nothing else can change.
    ServiceOrderCreate copyWith(const QString& serviceOrderUid) const;

    // The ready-at estimate in UTC; no job types are sent when there are none.
    api::ServiceOrderCreateRequestSchema toTallyraCore() const;

    bool operator==(const ServiceOrderCreate&) const = default;
    std::size_t hash() const;
};

// A change of a case's fields; an absent field leaves the case's value unchanged.
struct ServiceOrderUpdate {
    std::optional<QString> customerUid;
    std::optional<QString> orderProductLineUid;
    std::optional<QString> externalSalesOrderNumber;
    std::optional<QString> externalServiceNumber;
    std::optional<QString> title;
    std::optional<QString> description;
    std::optional<PriorityENUM> priority;
    std::optional<qint64> estimatedPrice;
    std::optional<qint64> maxPrice;
    // Absent leaves the date, a box with a date sets it, an empty box clears it.
    std::optional<Wrapped<api::DateTime>> readyAtEstimate;
    std::optional<QString> rmaOrderItemUid;
    std::optional<QList<ServiceOrderFormValueRequest>> formValues;
    std::optional<QList<QString>> serviceJobTypeUids;
    std::optional<ServiceOrderCoverageENUM> coverage;
    std::optional<QString> productUid;
    std::optional<QString> insuranceCompanyCustomerUid;
    std::optional<qint64> deductible;
    std::optional<QString> claimNumber;

    // The ready-at estimate is an empty box: the write must send it as an explicit null, which the
    // request itself cannot say.
    bool clearsReadyAtEstimate() const { return readyAtEstimate && !readyAtEstimate->value; }

    api::ServiceOrderUpdateRequestSchema toTallyraCore() const;

    bool operator==(const ServiceOrderUpdate&) const = default;
    std::size_t hash() const;
};

// A new line; every new line is one unit (quantity 100).
struct ServiceOrderItemCreate {
    QString serviceOrderItemUid;
    QString productUid;
    qint64 quantity = 100;
    std::optional<QString> warehouseUid;
    bool fromSupplier = false;
    std::optional<QString> serialNumber;
    std::optional<QString> removedSerialNumber;
    std::optional<QString> orderItemReferenceValue;
    std::optional<qint64> price;
    std::optional<QString> discountReasonCode;
    std::optional<QString> discountReference;
    std::optional<QString> note;

    // fromSupplier goes only when true.
    api::ServiceOrderItemCreateRequestSchema toTallyraCore() const;

    bool operator==(const ServiceOrderItemCreate&) const = default;
    std::size_t hash() const;
};

// A change of a line; absent means unchanged.
struct ServiceOrderItemUpdate {
    std::optional<qint64> quantity;
    std::optional<qint64> price;
    std::optional<QString> discountReasonCode;
    std::optional<QString> discountReference;
    std::optional<QString> removedSerialNumber;

    api::ServiceOrderItemUpdateRequestSchema toTallyraCore() const;

    bool operator==(const ServiceOrderItemUpdate&) const = default;
    std::size_t hash() const;
};

inline std::size_t qHash(const ServiceOrderCreate& v, std::size_t seed = 0) { return v.hash() ^ seed; }
inline std::size_t qHash(const ServiceOrderUpdate& v, std::size_t seed = 0) { return v.hash() ^ seed; }
inline std::size_t qHash(const ServiceOrderItemCreate& v, std::size_t seed = 0) { return v.hash() ^ seed; }
inline std::size_t qHash(const ServiceOrderItemUpdate& v, std::size_t seed = 0) { return v.hash() ^ seed; }

} // namespace tallyra
