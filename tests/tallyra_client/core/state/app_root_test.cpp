#include <gtest/gtest.h>

#include <functional>

#include "core/state/app_root.h"

using namespace tallyra;

namespace {

struct FirstOpeners {
    std::function<int()> open;
};

struct SecondOpeners {
    std::function<int()> open;
};

struct PartsWithDefaults {
    static PartsWithDefaults defaults()
    {
        return {[] { return 7; }};
    }
    std::function<int()> open;
};

} // namespace

TEST(AppRoot, EachSetIsOneObjectOfItsTypeFilledOnce)
{
    openerSet<FirstOpeners>().open = [] { return 1; };
    openerSet<SecondOpeners>().open = [] { return 2; };
    EXPECT_EQ(&openerSet<FirstOpeners>(), &openerSet<FirstOpeners>());
    EXPECT_NE(static_cast<void*>(&openerSet<FirstOpeners>()), static_cast<void*>(&openerSet<SecondOpeners>()));
    EXPECT_EQ(openerSet<FirstOpeners>().open(), 1);
    EXPECT_EQ(openerSet<SecondOpeners>().open(), 2);
    openerSet<FirstOpeners>() = {};
    openerSet<SecondOpeners>() = {};
}

TEST(AppRoot, AGivenSetStandsInUntilItsScopeEndsAndNestedOnesUnwindInOrder)
{
    openerSet<FirstOpeners>().open = [] { return 1; };
    FirstOpeners outer{[] { return 10; }};
    FirstOpeners inner{[] { return 20; }};
    {
        ScopedOpeners<FirstOpeners> a(&outer);
        EXPECT_EQ(openerSet<FirstOpeners>().open(), 10);
        {
            ScopedOpeners<FirstOpeners> b(&inner);
            EXPECT_EQ(&openerSet<FirstOpeners>(), &inner);
        }
        EXPECT_EQ(&openerSet<FirstOpeners>(), &outer);
        // Another type's set is the root's own all along.
        EXPECT_FALSE(openerSet<SecondOpeners>().open);
    }
    EXPECT_EQ(openerSet<FirstOpeners>().open(), 1);
    EXPECT_EQ(AppRoot::self().replace<FirstOpeners>(&outer), nullptr);
    EXPECT_EQ(AppRoot::self().replace<FirstOpeners>(nullptr), &outer);
    EXPECT_EQ(openerSet<FirstOpeners>().open(), 1);
    openerSet<FirstOpeners>() = {};
}

TEST(AppRoot, APartStartsAsItsDefaults)
{
    ASSERT_TRUE(openerSet<PartsWithDefaults>().open);
    EXPECT_EQ(openerSet<PartsWithDefaults>().open(), 7);
    PartsWithDefaults empty;
    ScopedOpeners<PartsWithDefaults> given(&empty);
    EXPECT_FALSE(openerSet<PartsWithDefaults>().open);
}
