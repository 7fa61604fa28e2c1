#pragma once

#include <QList>
#include <QString>
#include <cstddef>
#include <optional>

#include "data/models/reports/report_turnover_total.h"

namespace tallyra::api {
struct StoreReportTurnoverDateSchema;
struct StoreReportTurnoverItemSchema;
struct StoreTurnoverResponse;
} // namespace tallyra::api

namespace tallyra {

// One store's row of the store-level turnover report; amounts in minor units.
struct StoreReportTurnover {
    qint64 costAmount = 0;
    qint64 count = 0;
    qint64 discountAmount = 0;
    QString name;
    qint64 revenueAmount = 0;
    qint64 revenuePercent = 0;
    QString storeUid;
    qint64 turnoverAmount = 0;

    static StoreReportTurnover fromTallyraCore(const api::StoreReportTurnoverItemSchema& wire);

    bool operator==(const StoreReportTurnover&) const = default;
    std::size_t hash() const;
};

inline std::size_t qHash(const StoreReportTurnover& v, std::size_t seed = 0) { return v.hash() ^ seed; }

// One day's row of the store-level turnover report.
struct StoreReportTurnoverDate {
    qint64 costAmount = 0;
    qint64 count = 0;
    // A calendar day as the backend writes it.
    QString date;
    qint64 discountAmount = 0;
    qint64 revenueAmount = 0;
    qint64 revenuePercent = 0;
    qint64 turnoverAmount = 0;

    static StoreReportTurnoverDate fromTallyraCore(const api::StoreReportTurnoverDateSchema& wire);

    // The day read as a date-time: a day without a time is local midnight. None when the text
    // cannot be read.
    std::optional<api::DateTime> dateTime() const;

    bool operator==(const StoreReportTurnoverDate&) const = default;
    std::size_t hash() const;
};

inline std::size_t qHash(const StoreReportTurnoverDate& v, std::size_t seed = 0) { return v.hash() ^ seed; }

// The turnover of a period by day and by store, with the period that was asked for in its total.
struct StoreTurnoverResponse {
    QList<StoreReportTurnoverDate> dates;
    QList<StoreReportTurnover> stores;
    ReportTurnoverTotal total;

    static StoreTurnoverResponse fromTallyraCore(const api::StoreTurnoverResponse& wire, const api::DateTime& fromDate,
                                                 const api::DateTime& toDate);

    // The first and the last row's day; none without rows. A day that cannot be read gives the
    // clock's current time, which matches no period asked for before.
    std::optional<api::DateTime> fromDate() const;
    std::optional<api::DateTime> toDate() const;
    // Whether the rows run from start to end, compared as instants.
    bool isDateRangesTheSame(const api::DateTime& start, const api::DateTime& end) const;

    bool operator==(const StoreTurnoverResponse&) const = default;
};

} // namespace tallyra
