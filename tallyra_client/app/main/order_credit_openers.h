#pragma once

#include <functional>

namespace tallyra {

class FeatureDialogOpeners;
class RepositoryHolder;

// Registers the return of a found order's lines (the credit dialog) with the feature openers; the
// repositories are read at each opening, none once the root is gone.
void registerOrderCreditOpeners(FeatureDialogOpeners& openers, std::function<RepositoryHolder*()> repositories);

} // namespace tallyra
