#pragma once

// The hand-written catalogue answers and the request bodies the API client sends.

#include <string>

#include "support/wire_fixtures.h"
#include "tallyra_api/api_utils.h"

namespace tallyra::test {

inline api::Json catalogueFixture(const std::string& name) { return loadWireFixture("catalogue", name); }

// What reaches the backend of a request record: its JSON without the absent values.
template <class Record>
api::Json bodyOf(const Record& record)
{
    return api::omitNullValues(record.toJson());
}

} // namespace tallyra::test
