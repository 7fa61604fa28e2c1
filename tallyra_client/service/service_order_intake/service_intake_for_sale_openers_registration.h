#pragma once

namespace tallyra {

// Fills the counter features' "New service order" with the intake for a finished sale and the
// case dialog; the signed-in user and the device are read each time it is asked.
void registerServiceIntakeForSaleOpeners();

} // namespace tallyra
