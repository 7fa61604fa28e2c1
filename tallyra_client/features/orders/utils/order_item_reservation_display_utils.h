#pragma once

#include <QList>
#include <QString>
#include <optional>
#include <utility>

#include "widgets/rich_text.h"

namespace tallyra {

struct OrderItem;
struct SalesReservationReceivement;
namespace api {
class DateTime;
}

struct ReservationInfoOptions {
    // A line break between parts; "|" otherwise.
    bool allowMultipleLines = true;
    bool inSentence = false;
    bool showColorsForPurchaseOrderStatus = false;
    // The stock of the line's warehouse in hundredths.
    std::optional<qint64> stockQuantity{};
};

// Where the line's goods come from and when they arrive, as parts of one rich text.
QList<SimpleTextSpanItem> reservationInfoSpans(const OrderItem& item, const ReservationInfoOptions& options = {});

// The date ("dd.MM.yyyy", none without one) and its label of a purchase's arrival.
std::pair<std::optional<QString>, QString>
purchaseDateAndLabel(const std::optional<SalesReservationReceivement>& receivement,
                     const std::optional<api::DateTime>& expectedDeliveryDate, bool allowMultipleLines = false);

} // namespace tallyra
