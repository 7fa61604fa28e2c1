#pragma once

#include <QString>
#include <string>

#include "tallyra_api/wire/json.h"

namespace tallyra::standin {

// A record's text field; empty when it is absent or not a text.
inline std::string jsonText(const api::Json& row, const char* key)
{
    const auto it = row.find(key);
    return it != row.end() && it->is_string() ? it->get<std::string>() : std::string();
}

inline QString jsonQText(const api::Json& row, const char* key) { return QString::fromStdString(jsonText(row, key)); }

} // namespace tallyra::standin
