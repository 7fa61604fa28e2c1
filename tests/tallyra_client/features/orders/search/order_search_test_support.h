#pragma once

#include <nlohmann/json.hpp>

#include "data/models/device_info.h"
#include "data/models/order/order_search.h"
#include "support/device_context_fixture.h"
#include "support/run_task.h"
#include "tallyra_api/api_utils.h"
#include "tallyra_api/gen/TenantOrderSearchSchema.h"

namespace tallyra::test {

// The device of the order search tests: store "store-own" of organisation "org-own", with or
// without the order-deviation extension.
inline void useOrderSearchDevice(TestDeviceContext& context, bool deviations)
{
    DeviceInfo info;
    info.tenantInfo.tenantUid = QStringLiteral("tenant-demo");
    info.tenantInfo.name = QStringLiteral("Demo Sport AS");
    info.storeInfo.storeUid = QStringLiteral("store-own");
    info.storeInfo.name = QStringLiteral("Storgata");
    info.storeInfo.organizationUid = QStringLiteral("org-own");
    if (deviations) {
        TenantExtension e;
        e.name = QStringLiteral("Avvik");
        e.active = true;
        e.extensionCode = ExtensionCodeENUM::orderDeviation;
        e.tenantExtensionUid = QStringLiteral("ext-deviation");
        info.tenantInfo.extensions.append(e);
    }
    runTask(context.device().setDeviceInfo(info));
}

// The wire body of a search, keys in any order.
inline nlohmann::json orderSearchBody(const OrderTenantSearch& search)
{
    return nlohmann::json::parse(api::omitNullValues(search.toTallyraCore().toJson()).dump());
}

} // namespace tallyra::test
