#pragma once

namespace tallyra {

class TallyraSalesApp;
struct RmaOrderOpenDialogRepositories;

// Registers the return-to-supplier order dialog and the workshop's photo choice that it offers,
// reading their repositories from the root context while the root lives.
void registerRMAOrderOpeners(TallyraSalesApp& root);

// The repositories of the return-to-supplier order dialog, from the root context.
RmaOrderOpenDialogRepositories rmaOrderOpenDialogRepositories(TallyraSalesApp& root);

} // namespace tallyra
