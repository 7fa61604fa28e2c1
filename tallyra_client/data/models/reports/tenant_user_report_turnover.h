/*
 * Plain value types for the turnover report per seller, filled from wire structs by the static
 * fromTallyraCore functions and compared member by member.
 */
#pragma once

#include <QList>
#include <QString>
#include <cstddef>

namespace tallyra::api {
// Declared but not defined, since the conversions take them by reference; the .cpp brings in the
// generated header.
struct TenantUserReportTurnoverResponse;
struct TenantUserReportTurnoverSchema;
} // namespace tallyra::api

namespace tallyra {

// One seller's row of a store's turnover report; amounts in minor units.
struct TenantUserReportTurnover {
    qint64 position = 0;
    qint64 costAmount = 0;
    qint64 orderCount = 0;
    qint64 discountAmount = 0;
    qint64 revenueAmount = 0;
    qint64 revenuePercent = 0;
    qint64 turnoverAmount = 0;
    qint64 vatAmount = 0;
    QString firstName;
    QString lastName;
    QString displayName;
    QString tenantUserUid;

    static TenantUserReportTurnover fromTallyraCore(const api::TenantUserReportTurnoverSchema& wire);

    bool operator==(const TenantUserReportTurnover&) const = default;
    std::size_t hash() const;
};

// Found by argument-dependent lookup when a row is a QHash key or QSet element; with seed 0 it
// returns hash() unchanged.
inline std::size_t qHash(const TenantUserReportTurnover& v, std::size_t seed = 0) { return v.hash() ^ seed; }

struct TenantUserReportTurnoverResponse {
    QList<TenantUserReportTurnover> items;

    static TenantUserReportTurnoverResponse fromTallyraCore(const api::TenantUserReportTurnoverResponse& wire);

    bool operator==(const TenantUserReportTurnoverResponse&) const = default;
};

} // namespace tallyra
