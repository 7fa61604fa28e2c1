#pragma once

// Shared by the tenant record tests: hand-written JSON, faults by key path, written bodies.

#include "tallyra_api/wire/errors.h"
#include "tallyra_api/wire/json.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <functional>
#include <string>

namespace tallyra::test {

inline api::Json loadTenantFixture(const std::string& name)
{
    std::ifstream in(std::string(TALLYRA_TEST_FIXTURES) + "/tenant/" + name);
    EXPECT_TRUE(in.good()) << name;
    return api::Json::parse(in);
}

// Equal values and the same key order, at every depth.
inline void expectSameJson(const api::Json& actual, const api::Json& expected)
{
    EXPECT_EQ(actual.dump(), expected.dump());
}

// A change to a valid answer and the key path its decode fails at (null: it still decodes).
struct Fault {
    const char* name;
    std::function<void(api::Json&)> change;
    const char* path;
};

// Applies each fault to the fixture and decodes it with Record::fromJson.
template<class Record, class Faults>
void expectFaults(const std::string& fixture, const Faults& faults)
{
    for (const Fault& c : faults) {
        SCOPED_TRACE(c.name);
        api::Json in = loadTenantFixture(fixture);
        c.change(in);
        if (!c.path) {
            EXPECT_NO_THROW((void)Record::fromJson(in));
            continue;
        }
        try {
            (void)Record::fromJson(in);
            ADD_FAILURE() << "decoded";
        } catch (const api::DecodeError& e) {
            EXPECT_EQ(e.path(), c.path);
        }
    }
}

// A request body built in code and the hand-written body it must equal.
struct BodyCase {
    const char* fixture;
    std::function<api::Json()> build;
};

template<class Bodies>
void expectWrittenBodies(const Bodies& bodies)
{
    for (const BodyCase& c : bodies) {
        SCOPED_TRACE(c.fixture);
        expectSameJson(c.build(), loadTenantFixture(c.fixture));
    }
}

} // namespace tallyra::test
