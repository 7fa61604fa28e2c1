#pragma once

#include <string_view>

namespace tallyra::api {

// True for every JSON key that some record of the API description marks as secret
// (its value must never be logged or shown).
bool isSecretWireKey(std::string_view jsonKey);

} // namespace tallyra::api
