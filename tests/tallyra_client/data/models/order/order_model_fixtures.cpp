/*
 * Decodes the fixture order through the wire schema and sets up the device context that order
 * rules read. The constructor builds a DeviceManager on storage in a temporary folder, registers
 * it in AppRoot, initialises it and then feeds it device info; the central warehouse is set only
 * when a uid is given.
 */
#include "order_model_fixtures.h"
#include "core/root/app_root.h"

#include "tallyra_api/gen/DeviceInfoResponseSchema.h"
#include "tallyra_api/gen/OrderResponseSchema.h"

namespace tallyra::test {

Order wholeOrderFromFixture()
{
    return Order::fromTallyraCore(api::OrderResponseSchema::fromJson(orderModelFixture("whole_order.json")));
}

OrderDeviceContext::OrderDeviceContext(int parkedOrderLifespanDays, std::optional<QString> centralWarehouseUid)
{
    DeviceStorage::Options o;
    o.folder = m_dir.filePath("data");
    o.appVersion = "2.0.0";
    m_storage = std::make_unique<DeviceStorage>(o);
    m_device = std::make_unique<DeviceManager>(m_storage.get(), BuildStageENUM::beta);
    AppRoot::self().replace<DeviceManager>(m_device.get());
    runTask(m_device->init());
    runTask(m_device->createOnboardingData(m_device->currentOnboardingData()));
    api::Json answer = loadWireFixture("tenant", "device_info.json");
    // Patched into the JSON before decoding, so the number passes through the same schema and
    // model mapping as the rest.
    answer["tenantInfo"]["appSettings"]["defaultParkedOrderLifespanDays"] = parkedOrderLifespanDays;
    runTask(m_device->setDeviceInfo(DeviceInfo::fromTallyraCore(api::DeviceInfoResponseSchema::fromJson(answer))));
    if (centralWarehouseUid) {
        TenantExtensionResponse central;
        central.active = true;
        central.extensionCode = ExtensionCodeENUM::centralWarehouse;
        GeneralParameterResponse parameter;
        parameter.key = QStringLiteral("CENTRAL_WAREHOUSE_WAREHOUSE_UID");
        parameter.value = *centralWarehouseUid;
        central.tenantParameters.append(parameter);
        m_device->setCentralWarehouse(central);
    }
}

// Runs before the members are destroyed, so AppRoot lets go of the pointer while the manager still
// exists.
OrderDeviceContext::~OrderDeviceContext() { AppRoot::self().replace<DeviceManager>(nullptr); }

} // namespace tallyra::test
