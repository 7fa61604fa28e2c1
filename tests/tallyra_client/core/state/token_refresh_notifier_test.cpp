#include <gtest/gtest.h>

#include "core/state/token_refresh_notifier.h"

using namespace tallyra;

namespace {

TEST(TokenRefreshNotifier, HandlersFireOncePerChange)
{
    TokenRefreshNotifier n;
    n.init();
    int device = 0;
    int access = 0;
    auto d = n.addDeviceTokenRefreshFailedHandler([&] { ++device; });
    n.addAccessTokenRefreshFailedHandler([&] { ++access; });

    n.accessTokenRefreshFailed().setValue(true);
    n.accessTokenRefreshFailed().setValue(true);
    EXPECT_EQ(access, 1);
    EXPECT_EQ(device, 0);

    // Only after sign-out resets the flag can a later failure notify again.
    n.accessTokenRefreshFailed().setValue(false);
    n.accessTokenRefreshFailed().setValue(true);
    EXPECT_EQ(access, 3);

    n.deviceTokenRefreshFailed().setValue(true);
    EXPECT_EQ(device, 1);
    n.removeDeviceTokenRefreshFailedHandler(d);
    n.deviceTokenRefreshFailed().setValue(false);
    n.deviceTokenRefreshFailed().setValue(true);
    EXPECT_EQ(device, 1);
}

TEST(TokenRefreshNotifier, AHandlerMayRemoveItselfWhileCalled)
{
    TokenRefreshNotifier n;
    n.init();
    int calls = 0;
    TokenRefreshNotifier::HandlerId id = 0;
    id = n.addAccessTokenRefreshFailedHandler([&] {
        ++calls;
        n.removeAccessTokenRefreshFailedHandler(id);
    });
    int other = 0;
    n.addAccessTokenRefreshFailedHandler([&] { ++other; });
    n.accessTokenRefreshFailed().setValue(true);
    n.accessTokenRefreshFailed().setValue(false);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(other, 2);
}

TEST(TokenRefreshNotifier, RefusedUserIsTakenOnce)
{
    TokenRefreshNotifier n;
    n.init();
    EXPECT_EQ(n.takeAccessTokenRefusedTenantUserUid(), "");
    n.recordAccessTokenRefusal("tu-1");
    n.recordAccessTokenRefusal("");
    EXPECT_EQ(n.takeAccessTokenRefusedTenantUserUid(), "tu-1");
    EXPECT_EQ(n.takeAccessTokenRefusedTenantUserUid(), "");
}

} // namespace
