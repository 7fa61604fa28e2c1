#pragma once

namespace tallyra {

class TallyraSalesApp;
struct AppMenuTargets;

// Registers the delivery dialog with the feature openers, reading its repositories from the root
// context while the root lives.
void registerDeliveryOpeners(TallyraSalesApp& root);

// The deliveries, pickups and sold-not-delivered pages of the main menu.
void registerDeliveryMenuTargets(AppMenuTargets& targets, TallyraSalesApp& root);

} // namespace tallyra
