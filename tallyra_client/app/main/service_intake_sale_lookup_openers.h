#pragma once

namespace tallyra {

class TallyraSalesApp;

// The customer editor that the intake's sale lookup opens for an external order's unknown
// customer. The root context outlives it.
void registerServiceIntakeSaleLookupOpeners(TallyraSalesApp& root);

} // namespace tallyra
