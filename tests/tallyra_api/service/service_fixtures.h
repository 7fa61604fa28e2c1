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

inline Json loadServiceFixture(const std::string& name)
{
    return tallyra::test::loadWireFixture("service", name);
}

using tallyra::test::expectSameJson;

// A change of a good answer and what then happens: the key path of the failure, or null when the
// answer still decodes.
struct Fault {
    const char* name;
    std::function<void(Json&)> change;
    const char* path;
};

template<class R>
void expectFaults(const Json& good, std::initializer_list<Fault> faults)
{
    for (const Fault& f : faults) {
        SCOPED_TRACE(f.name);
        Json in = good;
        f.change(in);
        if (!f.path) {
            EXPECT_NO_THROW((void)R::fromJson(in));
            continue;
        }
        try {
            (void)R::fromJson(in);
            ADD_FAILURE() << "decoded";
        } catch (const DecodeError& e) {
            EXPECT_EQ(e.path(), f.path);
        }
    }
}

struct BodyCase {
    const char* fixture;
    std::function<Json()> build;
};

} // namespace tallyra::api::test
