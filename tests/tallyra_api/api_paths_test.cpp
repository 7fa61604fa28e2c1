/*
 * Holds the YAML description of the API to a few rules: a handful of operations exist under fixed
 * ids, and each operation has a unique id, a summary and references that lead to a described
 * component. Both tests parse the file anew, and the second gathers the references of an operation
 * before resolving them against the same document.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "support/test_paths.h"
#include <yaml-cpp/yaml.h>

namespace {

const std::string kPath = std::string(tallyra::test::sourceDir()) + "/tallyra_api/apispec/tallyra-core.yaml";

YAML::Node description() { return YAML::LoadFile(kPath); }

// Every $ref below the node.
void collectRefs(const YAML::Node& node, std::set<std::string>& refs)
{
    // A scalar matches neither branch and ends the recursion. The target of a $ref is recorded but
    // not followed, so components that refer to each other cannot cause a loop.
    if (node.IsMap()) {
        for (const auto& entry : node) {
            if (entry.first.as<std::string>() == "$ref")
                refs.insert(entry.second.as<std::string>());
            else
                collectRefs(entry.second, refs);
        }
    } else if (node.IsSequence()) {
        for (const auto& element : node)
            collectRefs(element, refs);
    }
}

} // namespace

TEST(ApiPaths, DeviceAndPublicOperationsAreDescribed)
{
    const YAML::Node root = description();
    struct Op {
        const char* path;
        const char* method;
        const char* operationId;
    };
    const Op ops[] = {
        {"/device/{deviceCode}/link", "post", "linkPhysicalDevice"},
        {"/device/token", "post", "requestDeviceToken"},
        {"/device", "get", "getDeviceInfo"},
        {"/health", "get", "getHealth"},
        {"/device/users", "get", "listDeviceUsers"},
        {"/account", "post", "accountLogin"},
    };
    for (const Op& op : ops) {
        const YAML::Node operation = root["paths"][op.path][op.method];
        ASSERT_TRUE(operation.IsMap()) << op.path << " " << op.method;
        EXPECT_EQ(operation["operationId"].as<std::string>(), op.operationId);
        EXPECT_FALSE(operation["summary"].as<std::string>().empty()) << op.operationId;
    }
}

TEST(ApiPaths, EveryOperationHasAnIdASummaryAndKnownSchemas)
{
    const YAML::Node root = description();
    std::set<std::string> ids;
    for (const auto& path : root["paths"]) {
        for (const char* method : {"get", "post", "put", "delete", "patch"}) {
            const YAML::Node operation = path.second[method];
            if (!operation)
                continue;
            // The fallback text turns a missing key into an empty string, which the check below
            // reports with path and verb instead of an exception.
            const std::string id = operation["operationId"].as<std::string>("");
            EXPECT_FALSE(id.empty()) << path.first.as<std::string>() << " " << method;
            // insert reports false for an id already seen under another path or verb.
            EXPECT_TRUE(ids.insert(id).second) << "operationId used twice: " << id;
            EXPECT_FALSE(operation["summary"].as<std::string>("").empty()) << id;
            std::set<std::string> refs;
            collectRefs(operation, refs);
            for (const auto& ref : refs) {
                // "#/components/<kind>/<name>": a schema, or a response such as the error answer.
                const std::string prefix = "#/components/";
                // Searching from position 0 only makes this a test for the prefix. The rest is
                // then split at its first slash: #/components/schemas/X gives the kind schemas and
                // the name X.
                ASSERT_EQ(ref.rfind(prefix, 0), 0u) << ref;
                const std::string rest = ref.substr(prefix.size());
                const auto slash = rest.find('/');
                ASSERT_NE(slash, std::string::npos) << ref;
                const std::string kind = rest.substr(0, slash);
                EXPECT_TRUE(kind == "schemas" || kind == "responses") << ref;
                EXPECT_TRUE(root["components"][kind][rest.substr(slash + 1)].IsMap())
                    << id << " names a component that is not described: " << ref;
            }
        }
    }
}
