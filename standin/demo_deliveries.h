#pragma once

#include <QString>
#include <functional>
#include <nlohmann/json.hpp>

#include "tallyra_api/wire/json.h"

namespace tallyra::standin {

// The demo deliveries (deliveries.json, compact) as whole records: the orders they belong to by
// order uid, and the deliveries as rows of the deliveries' table ({"orderUid", "delivery"}).
struct DemoDeliveryTables {
    api::Json orders = api::Json::array();
    api::Json deliveries = api::Json::array();
};
DemoDeliveryTables demoDeliveryTables(const api::Json& file, const std::function<QString(const QString&)>& storeName);

} // namespace tallyra::standin
