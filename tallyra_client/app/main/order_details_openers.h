#pragma once

namespace tallyra {

class TallyraSalesApp;

// Registers the order details dialog with the feature openers, reading what it reaches from the
// root context while the root lives.
void registerOrderDetailsOpeners(TallyraSalesApp& root);

} // namespace tallyra
