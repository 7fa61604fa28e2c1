// The client's test programs run in the app's look: its theme, fonts and style sheet are applied
// before the first test, as the app applies them at start, so views are measured and drawn as
// the app shows them; and a reader finds the app's own interfaces, installed as the app does
// before its first window.

#include <gtest/gtest.h>

#include "core/theme/app_theme.h"
#include "core/ui/accessible.h"

namespace {

class AppLookEnvironment final : public ::testing::Environment {
public:
    void SetUp() override
    {
        tallyra::installAccessibleInterfaces();
        tallyra::ThemeManager::instance().apply(tallyra::RetailThemeSetting::tallyraDefault);
    }
};

[[maybe_unused]] ::testing::Environment* const kAppLook = ::testing::AddGlobalTestEnvironment(new AppLookEnvironment);

} // namespace
