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

// A change to a fixture and where the decode then fails (null: it still decodes).
struct Fault {
    const char* name;
    std::function<void(Json&)> change;
    const char* path;
    DecodeError::Kind kind = DecodeError::Kind::Type;
};

template<class R>
void expectFaults(const char* fixture, std::initializer_list<Fault> faults)
{
    for (const Fault& c : faults) {
        SCOPED_TRACE(c.name);
        Json in = loadPurchasingFixture(fixture);
        c.change(in);
        if (!c.path) {
            EXPECT_NO_THROW((void)R::fromJson(in));
            continue;
        }
        try {
            (void)R::fromJson(in);
            ADD_FAILURE() << "decoded";
        } catch (const DecodeError& e) {
            EXPECT_EQ(e.path(), c.path);
            EXPECT_EQ(e.kind(), c.kind);
        }
    }
}

// Decodes, comes back key for key, and a second decode is equal with an equal hash.
template<class R>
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
