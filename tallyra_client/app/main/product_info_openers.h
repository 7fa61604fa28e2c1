#pragma once

namespace tallyra {

class TallyraSalesApp;

// Registers the product information dialog with the feature openers, reading its repositories
// from the root context while the root lives.
void registerProductInfoOpeners(TallyraSalesApp& root);

} // namespace tallyra
