/*
 * Checks who counts as signed in, how long a password counts as just entered, and how token
 * refresh failures reach their handlers. UserManager runs on a virtual clock, so the time limit is
 * tested to the millisecond without waiting. TokenRefreshNotifier is initialised before handlers
 * are added, and its flags are then set by hand to make them fire.
 */
#include <gtest/gtest.h>

#include "core/clock.h"
#include "core/token_refresh_notifier.h"
#include "core/user_manager.h"

using namespace tallyra;

namespace {

// The language differs from the empty user's "nb", so a user that was really stored can be told
// from the empty one.
TallyraUser signedIn(const QString& username)
{
    TallyraUser u;
    u.tenantUid = "t1";
    u.storeUid = "s1";
    u.username = username;
    u.password = "secret";
    u.languageCode = "sv";
    return u;
}

TEST(UserManager, HoldsTheEmptyUserUntilSomeoneSignsIn)
{
    ScopedVirtualClock vc;
    UserManager m;
    EXPECT_FALSE(m.hasUser());
    EXPECT_EQ(m.user().languageCode, "nb");
    EXPECT_EQ(m.user(), TallyraUser::empty());

    // The tenant, store and password are filled in here, yet an empty username still means that
    // nobody is signed in.
    m.setUser(signedIn(""));
    EXPECT_FALSE(m.hasUser());

    m.setUser(signedIn("1001"));
    EXPECT_TRUE(m.hasUser());
    m.updateLanguageCode("da");
    EXPECT_EQ(m.user().languageCode, "da");
    EXPECT_EQ(m.user().password, "secret");
    EXPECT_EQ(m.user().username, "1001");

    m.clearUser();
    EXPECT_FALSE(m.hasUser());
    EXPECT_EQ(m.user(), TallyraUser::empty());
}

TEST(UserManager, PasswordCountsAsJustEnteredForTenSecondsAfterEachSetUser)
{
    ScopedVirtualClock vc;
    UserManager m;
    EXPECT_FALSE(m.isPasswordJustEntered());
    m.setUser(signedIn("1001"));
    vc->advance(9999);
    EXPECT_TRUE(m.isPasswordJustEntered());
    m.setUser(signedIn("1001")); // a confirmation starts the time again
    vc->advance(9999);
    EXPECT_TRUE(m.isPasswordJustEntered());
    // The end of the window is excluded: 9999 ms after the last setUser still counts, 10000 ms
    // does not.
    vc->advance(1);
    EXPECT_FALSE(m.isPasswordJustEntered());

    m.setUser(signedIn("1001"));
    m.clearUser();
    EXPECT_FALSE(m.isPasswordJustEntered());
}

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
    // Handlers run on a change in either direction. The first true gives 1, the repeated true adds
    // nothing, the reset to false gives 2 and the next true gives 3.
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
    // Declared before the handler because the lambda captures it by reference and reads the value
    // assigned after registration.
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
    // The second handler sees both changes, so a removal in the middle of a call neither skips it
    // nor ends the round.
    EXPECT_EQ(other, 2);
}

TEST(TokenRefreshNotifier, RefusedUserIsTakenOnce)
{
    TokenRefreshNotifier n;
    n.init();
    EXPECT_EQ(n.takeAccessTokenRefusedTenantUserUid(), "");
    n.recordAccessTokenRefusal("tu-1");
    // An empty uid does not overwrite the refusal already recorded.
    n.recordAccessTokenRefusal("");
    EXPECT_EQ(n.takeAccessTokenRefusedTenantUserUid(), "tu-1");
    EXPECT_EQ(n.takeAccessTokenRefusedTenantUserUid(), "");
}

} // namespace
