#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <optional>

#include "core/state/take_given.h"

using namespace tallyra;

namespace {

struct Record {
    QString name = QStringLiteral("old");
    int count = 3;
    std::optional<QString> note = QStringLiteral("kept note");
    QStringList tags = {QStringLiteral("a")};
    Wrapped<int> limit{7};

    struct Changes {
        std::optional<QString> name{};
        std::optional<int> count{};
        std::optional<Wrapped<QString>> note{};
        std::optional<QStringList> tags{};
        std::optional<Wrapped<int>> limit{};
    };

    Record copyWith(Changes c) const
    {
        Record out = *this;
        TALLYRA_TAKE_GIVEN(name, count, note, tags, limit);
        return out;
    }
};

} // namespace

TEST(TakeGiven, NothingGivenKeepsEveryField)
{
    const Record r = Record{}.copyWith({});
    EXPECT_EQ(r.name, "old");
    EXPECT_EQ(r.count, 3);
    EXPECT_EQ(r.note, std::optional<QString>("kept note"));
    EXPECT_EQ(r.tags, QStringList{"a"});
}

TEST(TakeGiven, GivenValuesReplaceOnlyTheirFields)
{
    const Record r = Record{}.copyWith({.count = 0, .tags = QStringList{}});
    EXPECT_EQ(r.name, "old");
    EXPECT_EQ(r.count, 0);
    EXPECT_EQ(r.note, std::optional<QString>("kept note"));
    EXPECT_TRUE(r.tags.isEmpty());
}

TEST(TakeGiven, AGivenWrappedNoneClearsAndAGivenWrappedValueSets)
{
    EXPECT_EQ(Record{}.copyWith({.note = Wrapped<QString>{std::nullopt}}).note, std::nullopt);
    EXPECT_EQ(Record{}.copyWith({.note = Wrapped<QString>{QStringLiteral("new")}}).note, std::optional<QString>("new"));
}

TEST(TakeGiven, AFieldThatIsItselfWrappedTakesTheGivenWrappedWhole)
{
    EXPECT_EQ(Record{}.copyWith({}).limit, Wrapped<int>{7});
    EXPECT_EQ(Record{}.copyWith({.limit = Wrapped<int>{std::nullopt}}).limit, Wrapped<int>{std::nullopt});
}

TEST(TakeGiven, NamesMoreThanSixtyFourFields)
{
    QStringList seen;
#define TAKE_GIVEN_TEST_SEE(name) seen << QStringLiteral(#name);
    TALLYRA_FOR_EACH(TAKE_GIVEN_TEST_SEE, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17,
                     f18, f19, f20, f21, f22, f23, f24, f25, f26, f27, f28, f29, f30, f31, f32, f33, f34, f35, f36, f37,
                     f38, f39, f40, f41, f42, f43, f44, f45, f46, f47, f48, f49, f50, f51, f52, f53, f54, f55, f56, f57,
                     f58, f59, f60, f61, f62, f63, f64, f65, f66, f67, f68, f69, f70)
#undef TAKE_GIVEN_TEST_SEE
    ASSERT_EQ(seen.size(), 70);
    EXPECT_EQ(seen.first(), "f1");
    EXPECT_EQ(seen.last(), "f70");
}
