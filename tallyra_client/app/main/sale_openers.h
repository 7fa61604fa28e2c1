#pragma once

namespace tallyra {

class TallyraSalesApp;

// Registers the sale's actions with the feature openers, and the dialogs of the other features
// that the sale's actions open; the sale and the repositories are the root's, none once it is gone.
void registerSaleOpeners(TallyraSalesApp& root);

} // namespace tallyra
