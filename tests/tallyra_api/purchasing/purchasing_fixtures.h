#pragma once

// Hand-written JSON of the purchasing area and the checks its tests share.

#include "support/wire_fixtures.h"
#include "tallyra_api/wire/errors.h"
#include "tallyra_api/wire/json.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <string>

namespace tallyra::api::test {

inline Json loadPurchasingFixture(const std::string& name)
{
    return tallyra::test::loadWireFixture("purchasing", name);
}

using tallyra::test::expectSameJson;

using Fault = tallyra::test::DecodeFault;

template <class R>
void expectFaults(const char* fixture, std::initializer_list<Fault> faults)
{
    tallyra::test::expectDecodeFaults<R>(loadPurchasingFixture(fixture), faults);
}

// Decodes, comes back key for key, and a second decode is equal with an equal hash.
template <class R>
R expectRoundTrip(const char* fixture)
{
    const Json in = loadPurchasingFixture(fixture);
    const R record = R::fromJson(in);
    expectSameJson(record.toJson(), in);
    const R again = R::fromJson(in);
    EXPECT_EQ(again, record);
    EXPECT_EQ(again.hash(), record.hash());
    return record;
}

} // namespace tallyra::api::test
