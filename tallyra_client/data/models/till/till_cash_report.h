/*
 * Holds a cash report as a plain value that can be compared, hashed and built from its wire form.
 */
#pragma once

#include <QList>
#include <QString>
#include <cstddef>
#include <optional>

#include "core/enums/payment_enums.h"
#include "data/models/till/cash_detail.h"
#include "tallyra_api/wire/date_time.h"

namespace tallyra::api {
struct TillCashReportResponseSchema;
}

namespace tallyra {

// One period of a till from its opening to its closing. Amounts in minor units.
struct TillCashReport {
    // No value is distinct from 0, an amount that was given as nothing.
    std::optional<qint64> bankdepositAmount;
    QString bankdepositReference;
    qint64 cashDifferenceAmount = 0;
    qint64 cashRevenueAmount = 0;
    QString cashreportUid;
    qint64 changeAmount = 0;
    // None while the till is open.
    std::optional<api::DateTime> closedAt;
    // None instead of an empty text: fromTallyraCore leaves it unset when the wire name is empty.
    std::optional<QString> closedByDisplayName;
    QString comment;
    std::optional<qint64> countedAmount;
    api::DateTime openAt;
    QString openByDisplayName;
    TillStatusENUM status = TillStatusENUM::unknown;
    std::optional<qint64> withdrawalAmount;
    // The count lines at opening; their order matters to operator==.
    QList<CashDetail> cashDetailsAtOpen;
    QList<CashDetail> cashDetailsAtClose;

    static TillCashReport fromTallyraCore(const api::TillCashReportResponseSchema& wire);

    bool operator==(const TillCashReport&) const = default;
    std::size_t hash() const;
};

// Lets QHash and QSet use reports as keys.
inline std::size_t qHash(const TillCashReport& v, std::size_t seed = 0) { return v.hash() ^ seed; }

} // namespace tallyra
