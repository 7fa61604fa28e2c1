/*
 * Reads the slots of one package product inside guarded and turns the wire response into the app's
 * own list response.
 */
#include "data/repository/product_package_repository.h"

#include "data/models/product_package/product_package_slot.h"
#include "data/repository/repository_frame.h"
#include "tallyra_api/core_api.h"
#include "tallyra_api/gen/ProductPackageSlotListResponse.h"
#include "tallyra_api/gen/SortDirectionENUM.h"

namespace tallyra {

QCoro::Task<ProductPackageSlotListResponse> ProductPackageRepository::listProductPackageSlots(QString productUid,
                                                                                              QString tenantUid) const
{
    return guarded<ProductPackageSlotListResponse>(
        [coreApi = m_api, productUid, tenantUid]() -> QCoro::Task<ProductPackageSlotListResponse> {
            // The sort direction is fixed here, so a caller cannot ask for another. Tenant and
            // product are both QString: swapping them would compile and ask for the wrong thing.
            auto call = coreApi->listProductPackageSlots(tenantUid, productUid, api::SortDirectionENUM::asc);
            const auto wire = co_await std::move(call);
            co_return ProductPackageSlotListResponse::fromTallyraCore(wire);
        });
}

} // namespace tallyra
