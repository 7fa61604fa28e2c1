#pragma once

namespace tallyra {

class TallyraSalesApp;

// The repositories that sending and receiving shipment boxes go through. The root context
// outlives the openers.
void registerShipmentActOpeners(TallyraSalesApp& root);

} // namespace tallyra
