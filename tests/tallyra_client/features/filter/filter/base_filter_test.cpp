/*
 * Checks how a filter counts its criteria, compares itself with another filter and copies its
 * values. A small filter with four criteria hands them to the base class as a list, and the counts
 * and comparisons under test are worked out from there. Whether a criterion is shown matters
 * throughout: a hidden one adds nothing to the count but still makes two filters differ.
 */
#include <gtest/gtest.h>

#include "features/filter/filter/base_filter.h"
#include "support/qstring_printer.h"

namespace tallyra::test {
namespace {

class OrderFilter final : public BaseFilter {
public:
    NullableFilterValue<QString> customerUid;
    ListFilterValue<QString> states;
    BoolFilterValue onlyMine;
    ListFilterValue<QString> deliveryMethods;
    // The pointers lead to this object's own members, so the list is built on each call and must
    // not outlive the filter. A copied filter thus reports its own values.
    QList<const FilterValueBase*> filterValues() const override
    {
        return {&customerUid, &states, &onlyMine, &deliveryMethods};
    }
};

// Has no criteria, just like NoFilter, so a comparison of the two can differ by type alone.
class OtherFilter final : public BaseFilter {
public:
    QList<const FilterValueBase*> filterValues() const override { return {}; }
};

TEST(BaseFilter, CountsOnlyShownCriteria)
{
    struct Case {
        const char* name;
        OrderFilter filter;
        int active;
        bool anyShown;
    };
    OrderFilter hidden;
    // Three values are set here, yet with the show flag off they count as 0.
    hidden.customerUid = NullableFilterValue<QString>::of(QStringLiteral("c1"), false);
    hidden.states = ListFilterValue<QString>({"open", "new"}, false);

    OrderFilter shown;
    // A shown criterion without a value adds 0, the three states add 3 and the ticked flag adds 1,
    // which makes 4.
    shown.customerUid = NullableFilterValue<QString>::of(std::nullopt, true);
    shown.states = ListFilterValue<QString>({"open", "new", "complete"}, true);
    shown.onlyMine = BoolFilterValue(true, true);

    OrderFilter nested;
    // With child lists present, the list's own value is left out and the children count: m1, m2
    // and m3 give 3, and the customer makes 4. The children's own show flags are off, but the
    // parent's decides.
    nested.deliveryMethods = ListFilterValue<QString>(
        {"ignored"}, true, std::nullopt,
        std::vector<ListFilterValue<QString>>{ListFilterValue<QString>({"m1", "m2"}, false, QStringLiteral("p1")),
                                              ListFilterValue<QString>({"m3"}, false, QStringLiteral("p2"))});
    nested.customerUid = NullableFilterValue<QString>::of(QStringLiteral("c1"), true);

    for (const auto& c :
         {Case{"Hidden", hidden, 0, false}, Case{"Shown", shown, 4, true}, Case{"Nested", nested, 4, true}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.filter.activeCount(), c.active);
        EXPECT_EQ(c.filter.isAnyShown(), c.anyShown);
    }
    EXPECT_EQ(nested.deliveryMethods.count(), 3);
    ASSERT_NE(nested.deliveryMethods.getChildValue(QStringLiteral("p2")), nullptr);
    EXPECT_TRUE(nested.deliveryMethods.hasChildValue(QStringLiteral("m3")));
    EXPECT_EQ(nested.deliveryMethods.getChildValue(QStringLiteral("p9")), nullptr);
    EXPECT_EQ(shown.states.getChildValue(QStringLiteral("p1")), nullptr);
    // Only child lists are searched, so a value held by the list itself is not found.
    EXPECT_FALSE(shown.states.hasChildValue(QStringLiteral("open")));
}

TEST(BaseFilter, EqualityByCriteria)
{
    OrderFilter a;
    a.states = ListFilterValue<QString>({"open"}, true);
    OrderFilter b;
    b.states = ListFilterValue<QString>({"open"}, true);
    EXPECT_TRUE(a == b);
    b.states = b.states.copyWith(QList<QString>{"open", "new"});
    EXPECT_FALSE(a == b);
    // Starting again from a copy of a leaves one difference at a time: first the values, then the
    // flag, the show flag and the key.
    b = a;
    b.onlyMine = b.onlyMine.copyWith(true);
    EXPECT_FALSE(a == b);
    b = a;
    b.states = ListFilterValue<QString>({"open"}, false);
    EXPECT_FALSE(a == b);
    b = a;
    b.states = ListFilterValue<QString>({"open"}, true, QStringLiteral("k"));
    EXPECT_FALSE(a == b);
    EXPECT_TRUE(NoFilter() == NoFilter());
    EXPECT_FALSE(static_cast<const BaseFilter&>(NoFilter()) == static_cast<const BaseFilter&>(OtherFilter()));
}

TEST(BaseFilter, CopiesKeepTheShownFlagAndTextForm)
{
    // An empty Wrapped means "set to null", which an omitted argument could not express. The value
    // goes, the show flag stays.
    const auto v = NullableFilterValue<QString>::of(QStringLiteral("x"), true).copyWith(Wrapped<QString>{});
    EXPECT_TRUE(v.show);
    EXPECT_EQ(v.count(), 0);
    EXPECT_EQ(BoolFilterValue(true, true).toString(),
              QStringLiteral("value: true\nshow: true\ncount: 1\nvisibleCount:1"));
}

} // namespace
} // namespace tallyra::test
