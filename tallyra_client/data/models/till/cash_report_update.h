#pragma once

#include <QString>
#include <cstddef>

namespace tallyra::api {
struct CashReportUpdateRequestSchema;
}

namespace tallyra {

// A new comment on a cash report.
struct CashReportUpdate {
    QString comment;

    // The comment only; nothing else of the request is ever sent.
    api::CashReportUpdateRequestSchema toTallyraCore() const;

    bool operator==(const CashReportUpdate&) const = default;
    std::size_t hash() const;
};

inline std::size_t qHash(const CashReportUpdate& v, std::size_t seed = 0) { return v.hash() ^ seed; }

} // namespace tallyra
