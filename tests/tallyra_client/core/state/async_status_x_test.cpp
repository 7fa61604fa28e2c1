#include <gtest/gtest.h>

#include "core/state/async_status_x.h"

using namespace tallyra;

TEST(AsyncStatusX, PredicatesTextAndWhen)
{
    struct Case {
        AsyncStatus status;
        const char* text;
        bool inProgress, error;
    } cases[] = {
        {AsyncStatus::idle, "AsyncStatus.idle", false, false},
        {AsyncStatus::inProgress, "AsyncStatus.inProgress", true, false},
        {AsyncStatus::error, "AsyncStatus.error", false, true},
        {AsyncStatus::complete, "AsyncStatus.complete", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(toString(c.status), QString::fromLatin1(c.text));
        EXPECT_EQ(AsyncStatusX::isInProgress(c.status), c.inProgress);
        EXPECT_EQ(AsyncStatusX::isError(c.status), c.error);
        int calls = 0;
        AsyncStatusX::when(c.status, [&] { ++calls; });
        EXPECT_EQ(calls, c.error ? 1 : 0);
    }
}
