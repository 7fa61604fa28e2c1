#pragma once

#include <QString>
#include <cstddef>

namespace tallyra::api {
struct CashReportWithdrawalRequestSchema;
}

namespace tallyra {

// Cash taken out of the till's drawer; the amount in minor units.
struct CashReportWithdrawalCreate {
    qint64 amount = 0;
    QString comment;

    api::CashReportWithdrawalRequestSchema toTallyraCore() const;

    bool operator==(const CashReportWithdrawalCreate&) const = default;
    std::size_t hash() const;
};

inline std::size_t qHash(const CashReportWithdrawalCreate& v, std::size_t seed = 0) { return v.hash() ^ seed; }

} // namespace tallyra
