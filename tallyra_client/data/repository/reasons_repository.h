#pragma once

#include <QString>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/enums/tenant_enums.h"
#include "data/repository/core_api_repository.h"

namespace tallyra {

struct ReasonListResponse;

// The tenant's reason codes.
class ReasonsRepository : public CoreApiRepository {
public:
    using CoreApiRepository::CoreApiRepository;

    // An unknown type sends no type filter; the client sorts by "code" or not at all.
    QCoro::Task<ReasonListResponse> listReasons(ReasonTypeENUM reasonType, QString tenantUid,
                                                std::optional<QString> sortBy = std::nullopt) const;
};

} // namespace tallyra
