#pragma once

// A table of every record and enumeration that the API description declares, for code that walks
// them all (presence checks, the developer tools).

#include "tallyra_api/wire/json.h"
#include "tallyra_api/wire/record_table.h"

#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace tallyra::api::wire {

struct SchemaInfo {
    std::string_view name; // as the description spells it
    std::string_view area;
    std::span<const FieldInfo> fields;
    bool hasDecoder;
    // Decodes a JSON object into the record and encodes it again; null when the record has no decoder.
    Json (*decodeAndEncode)(const Json& object);
    // A JSON object text that decodes, with every field set.
    std::string_view sample;
};

enum Converter : unsigned {
    FromJsonConverter = 1,
    NullableFromJsonConverter = 2,
    ListFromJsonConverter = 4,
    ListToJsonConverter = 8,
};

struct EnumInfo {
    std::string_view name;
    std::string_view area;
    std::span<const std::string_view> memberNames; // [0] is swaggerGeneratedUnknown
    std::span<const std::string_view> texts;       // [0] unused
    unsigned converters;                           // Converter bits
    // The converters by member position; null where the enumeration has no such converter.
    int (*fromJson)(const Json& value);
    std::optional<int> (*nullableFromJson)(const Json& value);
    std::vector<int> (*listFromJson)(const Json& value);
    Json (*listToJson)(const std::vector<int>& members);
};

std::span<const SchemaInfo> schemas();
std::span<const EnumInfo> enums();
const SchemaInfo* findSchema(std::string_view name);
const EnumInfo* findEnum(std::string_view name);

} // namespace tallyra::api::wire
