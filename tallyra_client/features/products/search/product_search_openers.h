#pragma once

#include <functional>

namespace tallyra {

class FeatureDialogOpeners;
class RepositoryHolder;

// The product searches that the shared views open through the openers; repositories answers null
// once they are gone, and the searches then complete with none.
void registerProductSearchOpeners(FeatureDialogOpeners& openers, std::function<RepositoryHolder*()> repositories);

} // namespace tallyra
