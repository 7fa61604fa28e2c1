#pragma once

// The hand-written catalogue answers and the request bodies the API client sends.

#include <string>

#include "support/wire_fixtures.h"
#include "tallyra_api/api_utils.h"
#include "tallyra_api/wire/date_time.h"

namespace tallyra::test {

inline api::Json catalogueFixture(const std::string& name) { return loadWireFixture("catalogue", name); }

inline api::DateTime utc(int y, int mo, int d, int h = 0, int mi = 0) { return api::DateTime::utc(y, mo, d, h, mi); }

// What reaches the backend of a request record: its JSON without the absent values.
template <class Record>
api::Json bodyOf(const Record& record)
{
    return api::omitNullValues(record.toJson());
}

} // namespace tallyra::test
