#pragma once

namespace tallyra {

class TallyraSalesApp;

// Installs the sale, the till and the real dialogs of the payment entry, read from the root
// context while the root lives.
void registerPaymentEntry(TallyraSalesApp& root);

} // namespace tallyra
