#pragma once

#include <QString>
#include <QStringList>
#include <optional>

#include "core/enums/product_enums.h"

namespace tallyra {

struct OrderItem;

// What the single serial number dialog is opened with for a request.
struct SingleSerialnumberInputArgs {
    QString productUid;
    QString productName;
    AvailabilityTypeENUM availabilityType = AvailabilityTypeENUM::deliver;
    std::optional<QString> serialnumberToCompareWith;
    QString warehouseUid;
    bool skipAvailabilityCheck = false;
    QString helperText;

    bool operator==(const SingleSerialnumberInputArgs&) const = default;
};

// A request for the serial numbers of one line, and (with the numbers given) its answer.
struct SerialnumberItem {
    // The requesting line's uid, or the product's where there is no line.
    QString uid;
    QString productUid;
    QString productName;
    QString storeUid;
    // Empty: no warehouse chosen.
    QString warehouseUid;
    AvailabilityTypeENUM availabilityType = AvailabilityTypeENUM::deliver;
    // Pieces in hundredths; none for any number.
    std::optional<qint64> expectedQuantity;
    QStringList serialnumbers;
    bool skipAvailabilityCheck = false;
    QStringList serialnumbersToCompareWith;
    QString helperText;

    bool operator==(const SerialnumberItem&) const = default;

    static SerialnumberItem fromOrderItem(const OrderItem& line, AvailabilityTypeENUM availabilityType,
                                          std::optional<qint64> expectedQuantity, bool skipAvailabilityCheck,
                                          const QString& storeUid, const QString& warehouseUid);

    SerialnumberItem copyWith(QStringList serialnumbers, std::optional<QString> warehouseUid = std::nullopt) const;
    // Exactly one piece (100); 150 is not.
    bool isSingleSerialnumberExpected() const { return expectedQuantity == 100; }
    SingleSerialnumberInputArgs toSingleSerialnumberInputArgs() const;
};

// The answer to a request: the request's item with the serial numbers the user gave.
struct SerialnumberInputResult {
    SerialnumberItem item;

    // At least one serial number and, with an expected quantity, as many as it has whole pieces.
    bool isValid() const;
    const QStringList& serialnumbers() const { return item.serialnumbers; }
    bool operator==(const SerialnumberInputResult&) const = default;
};

} // namespace tallyra
