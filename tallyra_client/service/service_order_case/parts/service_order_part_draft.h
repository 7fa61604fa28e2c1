#pragma once

// A part line about to be written to a case, what adding it answered, and what sending one unit
// of a part came to.

#include <QString>
#include <optional>
#include <variant>

#include "data/models/service/service_order_requests.h"

namespace tallyra {

// One line of one unit (quantity 100); several units are several drafts. Money in minor units.
struct ServiceOrderPartDraft {
    QString productUid{};
    // Empty when none.
    QString warehouseUid{};
    // The supplier sent the part for this case; it is not taken from stock.
    bool fromSupplier = false;
    QString serialNumber{};
    QString removedSerialNumber{};
    QString orderItemReferenceValue{};
    // None lets the store's price apply.
    std::optional<qint64> price{};
    QString discountReasonCode{};
    QString discountReference{};
    QString note{};
    // The line this draft replaces; empty when adding. Not sent.
    QString replacedServiceOrderItemUid{};

    static constexpr qint64 unitQuantity = 100;

    ServiceOrderPartDraft withPrice(qint64 unitPrice) const;
    // The create request under the given line uid: empty texts left out, the warehouse and the
    // price only for a part that is not from the supplier.
    ServiceOrderItemCreate toCreate(const QString& serviceOrderItemUid) const;
    // The compact JSON list of every field, so that an unchanged draft sent again reuses its key.
    QByteArray signature() const;

    bool operator==(const ServiceOrderPartDraft&) const = default;
};

enum class ServiceOrderPartAddENUM { added, notAdded, priceRequired };

// What adding one line answered. serviceOrderItemUid is the uid to create the line with when the
// price is required, empty otherwise.
struct ServiceOrderPartAddOutcome {
    ServiceOrderPartAddENUM kind = ServiceOrderPartAddENUM::notAdded;
    QString serviceOrderItemUid{};
    std::optional<QString> message{};
    // The write may have reached the backend: a retry sends the very same request.
    bool isOutcomeUnknown = false;

    bool operator==(const ServiceOrderPartAddOutcome&) const = default;
};

// The line is on the case.
struct ServiceOrderPartUnitAdded {
    bool operator==(const ServiceOrderPartUnitAdded&) const = default;
};
// The line was not written, and why.
struct ServiceOrderPartUnitRefused {
    QString message{};
    bool operator==(const ServiceOrderPartUnitRefused&) const = default;
};
// The user dismissed the price question: nothing written, the remaining units are not tried.
struct ServiceOrderPartUnitStopped {
    bool operator==(const ServiceOrderPartUnitStopped&) const = default;
};
using ServiceOrderPartUnitResult =
    std::variant<ServiceOrderPartUnitAdded, ServiceOrderPartUnitRefused, ServiceOrderPartUnitStopped>;

} // namespace tallyra
