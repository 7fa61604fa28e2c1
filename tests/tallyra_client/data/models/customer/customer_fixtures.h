#pragma once

// The hand-written customer fixtures (tests/fixtures/customers) as wire records.

#include <string>

#include "support/wire_fixtures.h"

namespace tallyra::test {

inline api::Json customerFixture(const std::string& name) { return loadWireFixture("customers", name); }

// The wire record of a fixture, changed first when asked.
template <class Record, class Change>
Record customerRecord(const std::string& name, Change change)
{
    api::Json json = customerFixture(name);
    change(json);
    return Record::fromJson(json);
}

template <class Record>
Record customerRecord(const std::string& name)
{
    return Record::fromJson(customerFixture(name));
}

} // namespace tallyra::test
