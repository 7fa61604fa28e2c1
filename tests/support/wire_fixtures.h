#pragma once

// Helpers of the wire-record tests: hand-written fixtures, key-order comparison, decode faults.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <functional>
#include <string>

#include "support/test_paths.h"
#include "tallyra_api/wire/errors.h"
#include "tallyra_api/wire/json.h"

namespace tallyra::test {

// tests/fixtures/<area>/<name> as JSON.
inline api::Json loadWireFixture(const std::string& area, const std::string& name)
{
    std::ifstream in(std::string(tallyra::test::fixturesDir()) + "/" + area + "/" + name);
    EXPECT_TRUE(in.good()) << area << "/" << name;
    return api::Json::parse(in);
}

// Equal values and the same key order, at every depth.
inline void expectSameJson(const api::Json& actual, const api::Json& expected)
{
    EXPECT_EQ(actual.dump(), expected.dump());
}

// The key path a decode fails at, or "(decoded)".
template <class Record>
std::string decodeFailurePath(const api::Json& in)
{
    try {
        (void)Record::fromJson(in);
    } catch (const api::DecodeError& e) {
        return e.path();
    }
    return "(decoded)";
}

// A change to a good answer and where its decode then fails: the key path and the kind of the
// failure, or a null path when the answer still decodes.
struct DecodeFault {
    const char* name;
    std::function<void(api::Json&)> change;
    const char* path;
    api::DecodeError::Kind kind = api::DecodeError::Kind::Type;
};

// Applies each fault to a copy of good and decodes it with Record::fromJson.
template <class Record, class Faults>
void expectDecodeFaults(const api::Json& good, const Faults& faults)
{
    for (const DecodeFault& f : faults) {
        SCOPED_TRACE(f.name);
        api::Json in = good;
        f.change(in);
        try {
            (void)Record::fromJson(in);
            EXPECT_EQ(f.path, nullptr) << "decoded";
        } catch (const api::DecodeError& e) {
            ASSERT_NE(f.path, nullptr) << "failed at " << e.path();
            EXPECT_EQ(e.path(), f.path);
            EXPECT_EQ(e.kind(), f.kind) << e.path();
        }
    }
}

// A one-page list answer around the items.
inline api::Json onePage(api::Json items)
{
    return {{"items", std::move(items)}, {"paging", {{"pageNumber", 1}, {"pageSize", 50}, {"totalCount", 1}}}};
}

} // namespace tallyra::test
