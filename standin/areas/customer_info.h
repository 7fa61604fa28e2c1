#pragma once

#include <QList>

namespace tallyra::api {
struct BasicPrinterResponseSchema;
}

namespace tallyra::standin {

struct StandinStore;

// The store printers that print membership cards, as the device context names them.
QList<api::BasicPrinterResponseSchema> membershipCardPrinters(const StandinStore& store);

} // namespace tallyra::standin
