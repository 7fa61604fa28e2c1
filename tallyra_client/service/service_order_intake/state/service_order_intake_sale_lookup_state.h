#pragma once

// What the sale lookup of the intake shows: the search box, the filters, the question last asked,
// the pages fetched for it and how fetching went.

#include <QList>
#include <QSet>
#include <QString>
#include <optional>

#include "core/state/async_data.h"
#include "core/state/wrapped.h"
#include "service/service_order_intake/rules/sale_lookup/service_intake_sale_lookup.h"

namespace tallyra {

struct ServiceOrderIntakeSaleLookupState {
    QString text;
    // None: every road the text allows.
    std::optional<ServiceIntakeLookupRoadENUM> road;
    // The intake form's product, fixed at creation.
    std::optional<ServiceIntakeSaleLookupModel> model;
    bool isModelApplied = false;
    ServiceIntakeSaleLookupWindow window;
    // None while nothing is asked.
    std::optional<QString> askedText;
    ServiceIntakeSaleLookupWindow askedWindow;
    // Every page fetched for the question asked, oldest first.
    QList<ServiceIntakeSaleLookupPage> pages;
    AsyncState<> search;
    AsyncState<> loadMore;
    // The last failure was the server's own.
    bool failedOnServer = false;
    QList<QString> tickedLineUids;

    // Every field but the model.
    struct Changes {
        std::optional<QString> text{};
        std::optional<Wrapped<ServiceIntakeLookupRoadENUM>> road{};
        std::optional<bool> isModelApplied{};
        std::optional<ServiceIntakeSaleLookupWindow> window{};
        std::optional<Wrapped<QString>> askedText{};
        std::optional<ServiceIntakeSaleLookupWindow> askedWindow{};
        std::optional<QList<ServiceIntakeSaleLookupPage>> pages{};
        std::optional<AsyncState<>> search{};
        std::optional<AsyncState<>> loadMore{};
        std::optional<bool> failedOnServer{};
        std::optional<QList<QString>> tickedLineUids{};
    };
    ServiceOrderIntakeSaleLookupState copyWith(const Changes& changes) const;

    // The product searched with: the model's when its filter is on, else "".
    QString productUid() const;
    // The purchase window matters only for a search by product without text.
    bool isWindowShown() const;
    // The search's error text, else that of the further pages.
    std::optional<QString> failure() const;
    // Nothing while no text is asked; else what the asked text, road and window call for.
    ServiceIntakeSaleLookupQuestion question() const;
    // A text to search, or a blank one with the product filter on and a ready window.
    bool canSearch() const;
    bool isSearching() const { return search.isInProgress(); }
    bool isLoadingMore() const { return loadMore.isInProgress(); }
    bool isAnswered() const;
    bool hasMore() const;
    QList<ServiceIntakeSaleLookupGroup> groups() const;
    QList<ServiceIntakeSaleLine> drawnLines() const;
    // Answered, nothing found and nothing more to fetch.
    bool hasNoMatch() const;
    // How many purchases the last page read shows of how many, when it was cut short.
    std::optional<ServiceIntakeSaleLookupTruncation> showing() const;
    // The ticks of lines still drawn and not registered.
    QList<QString> liveTicks(const QSet<QString>& registeredLineUids) const;

    bool operator==(const ServiceOrderIntakeSaleLookupState&) const = default;
};

} // namespace tallyra
