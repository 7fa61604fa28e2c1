#pragma once

#include <QByteArray>
#include <QString>
#include <string_view>

#include "tallyra_api/wire/json.h"

namespace tallyra::standin {

// Reads a request body as the record the operation names and refuses one that does not fit:
// a 400 "ErrBadRequest" whose message names the record and the key path of the fault
// ("items[2].quantity: expected an integer"). A record with a decoder is read by it; a request
// record, which the client only encodes, is checked against its generated field table: required
// keys present, every value of its key's type, enumeration texts known. Keys the record does not
// have are left alone, as the backend does. An empty schema name only asks for a JSON object.
api::Json checkedBody(const QByteArray& body, std::string_view schemaName);

// A text member of a checked body; 400 naming the key when it is absent or not a text.
QString textMember(const api::Json& object, std::string_view key);

} // namespace tallyra::standin
