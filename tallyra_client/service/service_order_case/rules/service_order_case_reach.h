#pragma once

// Where the signed-in user's store stands to an open case, and whether the case is closed. Every
// action of the case that changes something asks one of the three permissions first.

#include <QString>

namespace tallyra {

struct ServiceOrder;

enum class ServiceOrderCaseStoreENUM {
    // The user's store owns the case.
    store,
    // The user's store is the case's workshop, and not its owner.
    workshop,
    // Any other store, and every case opened read-only.
    other,
};

struct ServiceOrderCaseReach {
    ServiceOrderCaseStoreENUM caseStore = ServiceOrderCaseStoreENUM::other;
    // The case is complete or cancelled.
    bool isClosed = false;

    // The case store is tested first, so a case whose workshop is its own store gives `store`.
    static ServiceOrderCaseReach of(const ServiceOrder& serviceOrder, const QString& storeUid, bool readOnly = false);

    bool isOwner() const;
    bool canEditOrder() const;
    bool canCreateSalesOrder() const;

    bool operator==(const ServiceOrderCaseReach&) const = default;
};

} // namespace tallyra
