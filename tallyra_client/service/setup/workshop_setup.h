#pragma once

namespace tallyra {

// The workshop's screens that the counter's features open: the hand-out of billed cases after a
// sale or a delivery, the customer's service orders, the cases linked to an order and the intake
// for a finished sale. Fills their opener sets; each opening reads the run's repositories from the
// root (RootRepositories) and the signed-in user and the device as they are then, and opens
// nothing once the repositories are gone.
void setupWorkshop();

// The repositories that sending and receiving shipment boxes go through: the run's, none once
// they are gone.
void registerShipmentActOpeners();

} // namespace tallyra
