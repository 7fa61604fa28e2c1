#pragma once

#include <QString>

namespace tallyra::standin {

struct StandinStore;

// What tests read or set of the settlements.
namespace settlement_figures {
// Rows: settlement uid -> {"reads": how often a running settlement was read}.
extern const QString kSettlementReads;
// Rows: the client-made uids of every create; a repeated one is refused.
extern const QString kSettlementUids;
// Rows: gift card number -> {"balance", "active"}; seeded with the demo cards on first use.
extern const QString kGiftcardBalances;
void seedGiftcards(StandinStore& store);
} // namespace settlement_figures

} // namespace tallyra::standin
