#pragma once

namespace tallyra {

class FeatureDialogOpeners;

// The product searches that the shared views open through the openers; each opening reads the
// run's repositories from the root (RootRepositories), and the searches complete with none once
// they are gone.
void registerProductSearchOpeners(FeatureDialogOpeners& openers);

} // namespace tallyra
