#pragma once

namespace tallyra {

class TallyraSalesApp;

// Registers the delivery dialog with the feature openers, reading its repositories from the root
// context while the root lives.
void registerDeliveryOpeners(TallyraSalesApp& root);

} // namespace tallyra
