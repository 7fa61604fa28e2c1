/*
 * Drives one UserManager through signing in, changing language and clearing, and checks which user
 * it reports and how long the password counts as just entered. Time moves through vc->advance, so
 * the ten-second limit is tested to the millisecond without waiting.
 */
#include <gtest/gtest.h>

#include "core/time/clock.h"
#include "data/user/user_manager.h"

using namespace tallyra;

namespace {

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

    m.setUser(signedIn(""));
    EXPECT_FALSE(m.hasUser());

    m.setUser(signedIn("1001"));
    EXPECT_TRUE(m.hasUser());
    // Changes one field of the held user; the password and username must survive it.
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
    // Now 19998 ms after the first setUser but 9999 after the second, so this holds only if the
    // second call restarted the count. At 10000 the time is over.
    vc->advance(9999);
    EXPECT_TRUE(m.isPasswordJustEntered());
    vc->advance(1);
    EXPECT_FALSE(m.isPasswordJustEntered());

    m.setUser(signedIn("1001"));
    m.clearUser();
    EXPECT_FALSE(m.isPasswordJustEntered());
}

} // namespace
