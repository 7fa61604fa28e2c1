#pragma once

namespace tallyra {

class TallyraSalesApp;

// Registers the back office's purchase order dialogs with the counter features' openers, reading
// their repositories from the root context while the root lives.
void registerPurchaseOrderOpeners(TallyraSalesApp& root);

} // namespace tallyra
