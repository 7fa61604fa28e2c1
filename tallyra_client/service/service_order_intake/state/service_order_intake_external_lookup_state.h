#pragma once

// What the external order lookup of the intake shows: the search box, the chosen stores, the
// customer filter, the question last sent and how its search went.

#include <QList>
#include <QString>
#include <optional>

#include "core/state/async_data.h"
#include "core/state/wrapped.h"
#include "data/models/customer/customer.h"
#include "service/service_order_intake/rules/sale_lookup/service_intake_sale_lookup.h"

namespace tallyra {

struct ExternalOrderSearch;

struct ServiceIntakeExternalLookupQuestion {
    QString text;
    QList<QString> shopUids;
    // "" while the customer filter is off.
    QString customerUid;

    // A text to search for, or a customer's orders.
    bool isAsking() const;
    ExternalOrderSearch toSearch() const;
    // Spaces around the text and the order of the stores do not count.
    bool operator==(const ServiceIntakeExternalLookupQuestion& other) const;
};

struct ServiceOrderIntakeExternalLookupState {
    // The intake's customer, fixed at creation.
    std::optional<Customer> customer;
    QString text;
    // None chosen: every store.
    QList<QString> shopUids;
    bool isCustomerApplied = false;
    std::optional<ServiceIntakeExternalLookupQuestion> askedQuestion;
    AsyncData<ServiceIntakeSaleLookupAnswer> search;

    struct Changes {
        std::optional<QString> text{};
        std::optional<QList<QString>> shopUids{};
        std::optional<bool> isCustomerApplied{};
        std::optional<Wrapped<ServiceIntakeExternalLookupQuestion>> askedQuestion{};
        std::optional<AsyncData<ServiceIntakeSaleLookupAnswer>> search{};
    };
    ServiceOrderIntakeExternalLookupState copyWith(const Changes& changes) const;

    ServiceIntakeExternalLookupQuestion question() const;
    bool canSearch() const { return question().isAsking(); }
    bool isSearching() const { return search.isInProgress(); }
    // An answer came back without lines.
    bool hasNoMatch() const;

    bool operator==(const ServiceOrderIntakeExternalLookupState&) const = default;
};

} // namespace tallyra
