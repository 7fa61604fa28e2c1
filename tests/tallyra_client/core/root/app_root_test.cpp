/*
 * Checks how the process-wide root hands out one object per type, and how a caller's object can
 * stand in for it. openerSet and part reach the current object; ScopedOpeners, replace and release
 * change which one that is. The root's sets outlive a test, so the tests that fill them empty them
 * again at the end.
 */
#include <gtest/gtest.h>

#include <functional>

#include "core/root/app_root.h"

using namespace tallyra;

namespace {

struct FirstOpeners {
    std::function<int()> open;
};

struct SecondOpeners {
    std::function<int()> open;
};

struct PartsWithDefaults {
    // The root starts this part from defaults(), so open is filled before a test touches it.
    static PartsWithDefaults defaults()
    {
        return {[] { return 7; }};
    }
    std::function<int()> open;
};

// A class that keeps its own process-wide object, which the root holds without owning.
class KeptOwn {
public:
    static KeptOwn& instance() { return AppRoot::self().part<KeptOwn>(); }
    static KeptOwn* made;
    int value = 0;

private:
    friend class tallyra::AppRoot; // qualified: this class is not in tallyra
    static KeptOwn& rootDefault()
    {
        // A function static lives until the process ends, so a pointer to it stays valid after
        // this returns. The value 3 tells this object from a plainly built one, which has 0.
        static KeptOwn own;
        own.value = 3;
        made = &own;
        return own;
    }
};
KeptOwn* KeptOwn::made = nullptr;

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
    // Both sets must be declared outside the scopes that use them, as the root points at these
    // very objects.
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
    // replace returns the object given before, null if there was none; passing null brings back
    // the root's own set with its contents intact.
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

TEST(AppRoot, APartWithItsOwnProcessObjectIsThatObjectAndAGivenOneReleasedGivesItBack)
{
    KeptOwn& own = KeptOwn::instance();
    EXPECT_EQ(&own, KeptOwn::made);
    EXPECT_EQ(own.value, 3);
    KeptOwn other;
    AppRoot::self().replace<KeptOwn>(&other);
    EXPECT_EQ(AppRoot::self().given<KeptOwn>(), &other);
    EXPECT_EQ(&KeptOwn::instance(), &other);
    // Releasing another object than the given one changes nothing.
    AppRoot::self().release(&own);
    EXPECT_EQ(&KeptOwn::instance(), &other);
    // other is a local, so it must be released before the test returns or the root would keep a
    // dangling pointer.
    AppRoot::self().release(&other);
    EXPECT_EQ(AppRoot::self().given<KeptOwn>(), nullptr);
    EXPECT_EQ(&KeptOwn::instance(), &own);
}
