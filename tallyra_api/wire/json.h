#pragma once

#include <nlohmann/json_fwd.hpp>

namespace tallyra::api {

// Every wire record decodes from and encodes to this JSON type: keys keep their order,
// integers stay integers and reals stay reals.
using Json = nlohmann::ordered_json;

namespace wire {

// An encoded value that must reach the backend as a JSON null: the API client's null removal
// drops every other null and turns this one into a real null.
Json sendNull();
bool isSendNull(const Json& value);

} // namespace wire
} // namespace tallyra::api
