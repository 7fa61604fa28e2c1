#pragma once

#include <QDateTime>
#include <QString>

namespace tallyra::api {
enum class OrderHistoryEventTypeENUM;
}

namespace tallyra::standin {

struct StandinStore;

// What other areas record of an order's history.
namespace order_details_figures {
// One entry of the order's history at the moment given.
void record(StandinStore& store, const QString& orderUid, api::OrderHistoryEventTypeENUM type, const QString& user,
            const QString& text, const QDateTime& at);
} // namespace order_details_figures

} // namespace tallyra::standin
