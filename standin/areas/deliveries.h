#pragma once

#include <QString>

namespace tallyra::api {
struct OrderDeliveryResponseSchema;
}

namespace tallyra::standin {

struct StandinStore;

// What other areas read of the deliveries.
namespace delivery_figures {
// The delivery as every delivery operation answers it: with the order's lines that go with it
// when the stored delivery names none.
void fillLines(StandinStore& store, const QString& orderUid, api::OrderDeliveryResponseSchema& delivery);
} // namespace delivery_figures

} // namespace tallyra::standin
