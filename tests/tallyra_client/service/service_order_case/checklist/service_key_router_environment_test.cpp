// The service program's tests run with the app's key router installed before the first test, as
// the app installs it at start. The router is process-wide and stays once installed, so without
// this a test's keys would go through it or not depending on which tests ran before.

#include <gtest/gtest.h>

#include "core/keyboard/key_router.h"

namespace {

class ServiceKeyRouterEnvironment final : public ::testing::Environment {
public:
    void SetUp() override { tallyra::KeyRouter::instance().install(); }
};

[[maybe_unused]] ::testing::Environment* const kServiceKeyRouter =
    ::testing::AddGlobalTestEnvironment(new ServiceKeyRouterEnvironment);

} // namespace
