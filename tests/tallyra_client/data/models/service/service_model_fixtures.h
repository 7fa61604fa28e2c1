#pragma once

// Helpers of the workshop model tests: the hand-written answers and the bodies the backend receives.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/wire_fixtures.h"
#include "tallyra_api/api_utils.h"
#include "tallyra_api/wire/date_time.h"

namespace tallyra::test::service_models {

// tests/fixtures/service_models/<name>.
inline api::Json load(const char* name) { return loadWireFixture("service_models", name); }

// One member of a fixture file holding several records.
inline api::Json part(const char* file, const char* key) { return load(file).at(key); }

// The body the backend receives for a request record: absent values left out.
template <class Request>
api::Json sent(const Request& request)
{
    return api::omitNullValues(request.toJson());
}

// Equal JSON, key order aside (the wire encoder decides the order, not the models).
inline void expectSameBody(const api::Json& actual, const api::Json& expected)
{
    const nlohmann::json a = nlohmann::json::parse(actual.dump());
    const nlohmann::json e = nlohmann::json::parse(expected.dump());
    EXPECT_EQ(a, e) << "sent:     " << a.dump() << "\nexpected: " << e.dump();
}

inline api::DateTime utc(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int us = 0)
{
    return api::DateTime::utc(y, mo, d, h, mi, s, us);
}

} // namespace tallyra::test::service_models
