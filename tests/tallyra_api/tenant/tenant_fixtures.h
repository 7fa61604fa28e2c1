#pragma once

// Shared by the tenant record tests: hand-written JSON, faults by key path, written bodies.

#include "support/wire_fixtures.h"
#include "tallyra_api/wire/errors.h"
#include "tallyra_api/wire/json.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <string>

namespace tallyra::test {

inline api::Json loadTenantFixture(const std::string& name) { return loadWireFixture("tenant", name); }

using Fault = DecodeFault;

// Applies each fault to the fixture and decodes it with Record::fromJson.
template <class Record, class Faults>
void expectFaults(const std::string& fixture, const Faults& faults)
{
    expectDecodeFaults<Record>(loadTenantFixture(fixture), faults);
}

// A request body built in code and the hand-written body it must equal.
struct TenantBodyCase {
    const char* fixture;
    std::function<api::Json()> build;
};

template <class Bodies>
void expectWrittenBodies(const Bodies& bodies)
{
    for (const TenantBodyCase& c : bodies) {
        SCOPED_TRACE(c.fixture);
        expectSameJson(c.build(), loadTenantFixture(c.fixture));
    }
}

} // namespace tallyra::test
