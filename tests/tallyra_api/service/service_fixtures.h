/*
 * Binds the shared wire fixture helpers to the service fixtures, so that a test names just a file
 * and a record type while loading, comparing and fault checks stay in tallyra::test.
 */
#pragma once

// Loading the hand-written service JSON and checking decodes against it.

#include "support/wire_fixtures.h"
#include "tallyra_api/wire/errors.h"
#include "tallyra_api/wire/json.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <string>

namespace tallyra::api::test {

inline Json loadServiceFixture(const std::string& name) { return tallyra::test::loadWireFixture("service", name); }

using tallyra::test::expectSameJson;

using Fault = tallyra::test::DecodeFault;

template <class R>
void expectFaults(const Json& good, std::initializer_list<Fault> faults)
{
    tallyra::test::expectDecodeFaults<R>(good, faults);
}

// The body is built when build is called, not when the case is listed.
struct BodyCase {
    const char* fixture;
    std::function<Json()> build;
};

} // namespace tallyra::api::test
