#pragma once

#include <string_view>
#include <vector>

namespace tallyra::api {

// True for every JSON key that some record of the API description marks as secret
// (its value must never be logged or shown). Keys marked secret only inside their record are
// left out: they are found by the record's shape (secretRecordShapes).
bool isSecretWireKey(std::string_view jsonKey);

// A record whose secret sits under a key too common to mask by name ("value"): the secret's key
// and every key of the record.
struct SecretRecordShape {
    std::string_view secretKey;
    std::vector<std::string_view> keys;
};

// One entry per such secret of the API description.
const std::vector<SecretRecordShape>& secretRecordShapes();

} // namespace tallyra::api
