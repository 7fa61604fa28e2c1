#pragma once

// The order view tests' records: a base record of tests/fixtures/order_sections/records.json with
// the test's own keys laid over it (a JSON merge patch), read through the models' conversions.

#include <gtest/gtest.h>

#include <QList>
#include <initializer_list>

#include "data/models/order/order.h"
#include "data/models/receipt/order_receipt_task.h"
#include "data/models/receipt/receipt_response.h"
#include "support/qstring_printer.h"
#include "support/wire_fixtures.h"
#include "tallyra_api/gen/OrderReceiptTaskSchema.h"
#include "tallyra_api/gen/OrderResponseSchema.h"
#include "tallyra_api/gen/ReceiptResponseSchema.h"
#include "tallyra_api/gen/SettlementResponseSchema.h"

namespace tallyra::test {

// The base record of a kind ("order", "item", "settlement", "discount", "receipt", "task",
// "attempt") with the patch laid over it.
inline api::Json orderSectionRecord(const char* kind, const api::Json& patch = api::Json::object())
{
    static const api::Json all = loadWireFixture("order_sections", "records.json");
    api::Json record = all.at(kind);
    record.merge_patch(patch);
    return record;
}

// Records of a kind, one per patch.
inline api::Json orderSectionRecords(const char* kind, std::initializer_list<api::Json> patches)
{
    api::Json list = api::Json::array();
    for (const api::Json& p : patches)
        list.push_back(orderSectionRecord(kind, p));
    return list;
}

inline Order orderSectionOrder(const api::Json& patch = api::Json::object())
{
    return Order::fromTallyraCore(api::OrderResponseSchema::fromJson(orderSectionRecord("order", patch)));
}

inline Settlement orderSectionSettlement(const api::Json& patch)
{
    return Settlement::fromTallyraCore(
        api::SettlementResponseSchema::fromJson(orderSectionRecord("settlement", patch)));
}

inline ReceiptResponse orderSectionReceipt(const api::Json& patch = api::Json::object())
{
    return ReceiptResponse::fromTallyraCore(api::ReceiptResponseSchema::fromJson(orderSectionRecord("receipt", patch)));
}

inline OrderReceiptTask orderSectionTask(const api::Json& patch)
{
    return OrderReceiptTask::fromTallyraCore(api::OrderReceiptTaskSchema::fromJson(orderSectionRecord("task", patch)));
}

} // namespace tallyra::test
