#pragma once

// Our own reduced-motion setting (Qt has none): the environment variable TALLYRA_REDUCED_MOTION
// set to 1 asks for fades in place of slides; tests may set it directly.

#include <optional>

namespace tallyra {

bool appReducedMotion();
// None goes back to the environment's choice.
void setAppReducedMotion(std::optional<bool> reduced);

} // namespace tallyra
