#include <yaml-cpp/yaml.h>

#include <gtest/gtest.h>

#include "support/test_paths.h"
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace {

const std::string kDescriptionPath = std::string(tallyra::test::sourceDir()) + "/tallyra_api/apispec/tallyra-core.yaml";
const std::string kTestSchemas =
    std::string(tallyra::test::sourceDir()) + "/tests/tallyra_api/wire/engine_schemas.yaml";

TEST(ApiDescription, IsAnOpenApi3Document)
{
    const YAML::Node root = YAML::LoadFile(kDescriptionPath);
    ASSERT_TRUE(root.IsMap());
    EXPECT_EQ(root["openapi"].as<std::string>().substr(0, 4), "3.0.");
    EXPECT_TRUE(root["info"]["title"].IsScalar());
    EXPECT_TRUE(root["info"]["version"].IsScalar());
    ASSERT_TRUE(root["servers"].IsSequence());
    EXPECT_TRUE(root["servers"][0]["url"].IsScalar());
    EXPECT_TRUE(root["paths"].IsMap());
    const YAML::Node schemas = root["components"]["schemas"];
    ASSERT_TRUE(schemas.IsMap());
    for (const auto& s : schemas) {
        const std::string name = s.first.as<std::string>();
        ASSERT_TRUE(s.second["type"].IsScalar()) << name;
        const std::string type = s.second["type"].as<std::string>();
        if (s.second["enum"]) {
            EXPECT_EQ(type, "string") << name;
            for (const auto& text : s.second["enum"])
                EXPECT_FALSE(text.IsNull()) << name << ": a wire text must be quoted";
        } else {
            EXPECT_EQ(type, "object") << name;
        }
    }
}

std::vector<std::string> areaMarkers(const std::string& path)
{
    std::ifstream in(path);
    std::string line;
    std::vector<std::string> areas;
    const std::regex marker(R"(^    # ---- area: ([a-z-]+) ----$)");
    while (std::getline(in, line)) {
        std::smatch m;
        if (std::regex_match(line, m, marker))
            areas.push_back(m[1]);
    }
    return areas;
}

TEST(ApiDescription, AreaMarkersStandInTheirOrder)
{
    const std::vector<std::string> expected = {"common",       "enums-orders", "enums-products", "enums-service",
                                               "enums-tenant", "orders",       "payments",       "products",
                                               "purchasing",   "tenant",       "service"};
    EXPECT_EQ(areaMarkers(kDescriptionPath), expected);
    // The engine's own test schemas are not in the description the application carries.
    EXPECT_EQ(areaMarkers(kTestSchemas), std::vector<std::string>{"engine-tests"});
    const YAML::Node schemas = YAML::LoadFile(kDescriptionPath)["components"]["schemas"];
    for (const auto& s : YAML::LoadFile(kTestSchemas)["components"]["schemas"])
        EXPECT_FALSE(schemas[s.first.as<std::string>()]) << s.first.as<std::string>();
}

} // namespace
