#include <gtest/gtest.h>

#include "core/root/app_root.h"
#include "service/service_order_case/service_order_case_stack.h"

using namespace tallyra;

namespace {

// Installs a fresh registry for one test and puts the process-wide one back.
struct ScopedCaseStack {
    ServiceOrderCaseStack stack;
    ScopedCaseStack() { AppRoot::self().replace<ServiceOrderCaseStack>(&stack); }
    ~ScopedCaseStack() { AppRoot::self().replace<ServiceOrderCaseStack>(nullptr); }
};

} // namespace

TEST(ServiceOrderCaseStack, ACaseOpenedTwiceStaysOpenUntilBothDialogsClose)
{
    ScopedCaseStack scoped;
    auto& stack = ServiceOrderCaseStack::instance();
    ASSERT_EQ(&stack, &scoped.stack);

    ServiceOrderCaseStackEntry first, second, other;
    stack.onCaseOpened(&first, QStringLiteral("so-1"));
    stack.onCaseOpened(&other, QStringLiteral("so-2"));
    stack.onCaseOpened(&second, QStringLiteral("so-1"));
    EXPECT_EQ(stack.openServiceOrderUids(), (QSet<QString>{"so-1", "so-2"}));

    // The set is a copy: a list that took it keeps what was open when it was made.
    const QSet<QString> taken = stack.openServiceOrderUids();
    stack.onCaseClosed(&first);
    EXPECT_EQ(stack.openServiceOrderUids(), (QSet<QString>{"so-1", "so-2"})) << "the second dialog of so-1 is open";
    stack.onCaseClosed(&second);
    EXPECT_EQ(stack.openServiceOrderUids(), (QSet<QString>{"so-2"}));
    EXPECT_EQ(taken, (QSet<QString>{"so-1", "so-2"}));

    // Closing twice (a failure, then disposal) or an entry never opened changes nothing.
    stack.onCaseClosed(&second);
    ServiceOrderCaseStackEntry never;
    stack.onCaseClosed(&never);
    EXPECT_EQ(stack.openServiceOrderUids(), (QSet<QString>{"so-2"}));

    // An entry opened again takes the new uid.
    stack.onCaseOpened(&other, QStringLiteral("so-3"));
    EXPECT_EQ(stack.openServiceOrderUids(), (QSet<QString>{"so-3"}));
    stack.onCaseClosed(&other);
    EXPECT_TRUE(stack.openServiceOrderUids().isEmpty());
}

TEST(ServiceOrderCaseStack, TheProcessWideRegistryComesBackAfterATest)
{
    auto* process = &ServiceOrderCaseStack::instance();
    {
        ScopedCaseStack scoped;
        EXPECT_NE(&ServiceOrderCaseStack::instance(), process);
    }
    EXPECT_EQ(&ServiceOrderCaseStack::instance(), process);
}
