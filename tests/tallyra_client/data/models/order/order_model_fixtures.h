#pragma once

// The hand-written whole order and a device context the order rules read.

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <memory>
#include <optional>

#include "core/time/clock.h"
#include "core/time/date_utils.h"
#include "data/device/device_manager.h"
#include "data/device/device_storage.h"
#include "data/models/device_info.h"
#include "data/models/order/order.h"
#include "support/qstring_printer.h"
#include "support/run_task.h"
#include "support/wire_fixtures.h"

namespace tallyra::test {

inline api::Json orderModelFixture(const std::string& name) { return loadWireFixture("order_models", name); }

// The whole order of tests/fixtures/order_models/whole_order.json, through the wire decoder.
Order wholeOrderFromFixture();

// A device context installed as the process-wide one: the tenant parks orders for the given
// number of days, and the central warehouse extension names the given warehouse.
class OrderDeviceContext {
public:
    explicit OrderDeviceContext(int parkedOrderLifespanDays = 14,
                                std::optional<QString> centralWarehouseUid = std::nullopt);
    ~OrderDeviceContext();
    OrderDeviceContext(const OrderDeviceContext&) = delete;
    OrderDeviceContext& operator=(const OrderDeviceContext&) = delete;

private:
    // Put back after the device, which takes its tenant's zone.
    ScopedLocalTimeZone m_zone{localTimeZone()};
    QTemporaryDir m_dir;
    std::unique_ptr<DeviceStorage> m_storage;
    std::unique_ptr<DeviceManager> m_device;
};

} // namespace tallyra::test
