/*
 * Declares the read of a single tenant extension on top of CoreApiRepository, whose constructor
 * and API pointer it takes over.
 */
#pragma once

#include <QString>
#include <memory>

#include <qcoro/qcorotask.h>

#include "data/repository/core_api_repository.h"

namespace tallyra {

// Declared only by name here; code that awaits the result needs the model's full definition.
struct TenantExtensionResponse;

// The details of the tenant's extensions.
class ExtensionRepository : public CoreApiRepository {
public:
    using CoreApiRepository::CoreApiRepository;

    QCoro::Task<TenantExtensionResponse> getTenantExtensionDetails(QString tenantExtensionUid, QString tenantUid) const;
};

} // namespace tallyra
