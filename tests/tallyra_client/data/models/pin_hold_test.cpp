#include <gtest/gtest.h>

#include "data/models/auth/pin_hold.h"
#include "support/keys.h"

using namespace tallyra;

namespace {

TEST(PinHold, FromTheLockRecord)
{
    const QDateTime now(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC);
    struct Case {
        std::optional<TenantUserPinLock> lock;
        PinHold expected;
    };
    const Case cases[] = {
        {std::nullopt, {}},
        {TenantUserPinLock{true, api::DateTime::fromQDateTime(now.addSecs(-3600))}, {PinHoldENUM::locked, 0}},
        {TenantUserPinLock{false, std::nullopt}, {}},
        {TenantUserPinLock{false, api::DateTime::fromQDateTime(now.addMSecs(-1))}, {}},
        {TenantUserPinLock{false, api::DateTime::fromQDateTime(now)}, {}},
        {TenantUserPinLock{false, api::DateTime::fromQDateTime(now.addMSecs(59'001))}, {PinHoldENUM::wait, 60}},
        {TenantUserPinLock{false, api::DateTime::fromQDateTime(now.addMSecs(1'001))}, {PinHoldENUM::wait, 2}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PinHold::of(c.lock, now), c.expected);
    EXPECT_TRUE((PinHold{PinHoldENUM::locked, 0}).isHeld());
    EXPECT_FALSE(PinHold{}.isHeld());
}

TEST(PinHold, WaitLabel)
{
    EXPECT_EQ((PinHold{PinHoldENUM::wait, 75}).waitLabel(), QStringLiteral("1:15"));
    EXPECT_EQ((PinHold{PinHoldENUM::wait, 5}).waitLabel(), QStringLiteral("0:05"));
    EXPECT_EQ((PinHold{PinHoldENUM::wait, 600}).waitLabel(), QStringLiteral("10:00"));
    EXPECT_EQ((PinHold{PinHoldENUM::wait, 60}).waitLabel(), QStringLiteral("1:00"));
}

} // namespace
