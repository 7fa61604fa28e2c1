#pragma once

#include <QList>
#include <QString>

namespace tallyra::standin {

struct StandinStore;

// What tests read or set of the settlements.
namespace settlement_figures {
// Rows: settlement uid -> {"reads": how often a running settlement was read}.
extern const QString kSettlementReads;
// Rows: the client-made uids of every create; a repeated one is refused.
extern const QString kSettlementUids;
// Rows: captureUid -> {"receipt", "settlementUid", "amount"}: every capture taken, once each.
extern const QString kCaptures;
// A web order of the store with one line at total and its reserved card payments (status
// AUTHORIZED, state COMPLETE, nothing captured), each {uid, amount, createdAt}; its uid.
struct WebReservation {
    QString settlementUid;
    long long amount = 0;
    QString createdAt;
};
QString seedWebOrder(StandinStore& store, const QString& storeUid, long long total,
                     const QList<WebReservation>& reservations);
} // namespace settlement_figures

} // namespace tallyra::standin
