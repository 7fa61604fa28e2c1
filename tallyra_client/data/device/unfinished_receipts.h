#pragma once

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

namespace tallyra {

class KeyValueStore;

// A receipt this PC settled whose tasks (its print among them) it has not seen finish. Kept in the
// device's store from the moment the payment is seen settled until a read of its tasks finds them
// all done or the seller chose to go on without them, so that a program that ended in between
// (a crash, a power cut) finds it at the next sign-in of the same registration.
struct UnfinishedReceipt {
    QString onboardingUid;
    QString receiptUid;
    QString storeUid;
    QString orderUid;
    QString orderNumber;

    bool operator==(const UnfinishedReceipt&) const = default;
};

// The store's key of the list.
QString unfinishedReceiptsKey();

// Those of the registration, oldest first; an entry that cannot be read is left out.
QList<UnfinishedReceipt> unfinishedReceiptsOf(const KeyValueStore& store, const QString& onboardingUid);
// Adds the receipt unless the registration has it already; completes once it is written.
QCoro::Task<void> noteUnfinishedReceipt(KeyValueStore& store, UnfinishedReceipt receipt);
// Takes the registration's receipt away; completes once it is written (at once when it is not there).
QCoro::Task<void> dropUnfinishedReceipt(KeyValueStore& store, QString onboardingUid, QString receiptUid);

} // namespace tallyra
