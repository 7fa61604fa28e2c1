#include <gtest/gtest.h>

#include "kit_items_fixture.h"
#include "support/pump.h"
#include "support/run_task.h"

using namespace tallyra;
using namespace tallyra::test;

namespace {

QList<qint64> kitQuantities(const KitItemsCubit& cubit)
{
    QList<qint64> q;
    for (const KitLine& l : cubit.state().allItems)
        q.append(l.input.quantity);
    return q;
}

} // namespace

TEST(ItemsActionState, DerivedListsAndFlags)
{
    KitState s;
    s.allItems = {kitLine("a", 100), kitLine("b", 0, 100, true, true), kitLine("c", 50, 100, true, true),
                  kitLine("d", 0, 100, false), kitLine("e", 30)};
    EXPECT_EQ(s.unfinishedItems().size(), 3);
    EXPECT_EQ(s.finishedItemsCount(), 2);
    ASSERT_EQ(s.selectableItems().size(), 2);
    EXPECT_EQ(s.selectableItems().at(1).itemUid(), "e");
    // A finished line with input counts as picked, but select-all ignores it.
    EXPECT_EQ(s.selectedItems().size(), 3);
    EXPECT_TRUE(s.isAnySelected());
    EXPECT_TRUE(s.isAllSelected());
    EXPECT_FALSE(s.isAllFullySelected());
    s.hideFinishedItems = false;
    ASSERT_EQ(s.visibleItems().size(), 5);
    EXPECT_EQ(s.visibleItems().at(1).itemUid(), "b");
    s.hideFinishedItems = true;
    EXPECT_EQ(s.visibleItems().size(), 3);
    EXPECT_FALSE(s.getItem("x").has_value());
    EXPECT_EQ(s.getItem("c")->input.quantity, 50);
}

TEST(ItemsActionCubit, NothingSelectableLeavesSelectAllWithoutEffect)
{
    auto cubit = KitItemsCubit::create({kitLine("a", 0, 100, true, true), kitLine("b", 0, 100, false)});
    EXPECT_TRUE(cubit->state().selectableItems().isEmpty());
    EXPECT_FALSE(cubit->state().isAllSelected());
    EXPECT_FALSE(cubit->state().isAllFullySelected());
    int published = 0;
    QObject::connect(cubit.get(), &CubitBase::changed, [&] { ++published; });
    runTask(cubit->onItemSelectionToggledAll());
    runTask(cubit->onItemSelectionToggled("a"));
    runTask(cubit->onItemSelectionToggled("b"));
    runTask(cubit->onItemSelectionToggled("missing"));
    EXPECT_EQ(published, 0);
    EXPECT_TRUE(cubit->updatedUids.isEmpty());
}

TEST(ItemsActionCubit, SelectAllUnpicksAllOrPicksAllAndResetsPartlyPicked)
{
    struct Case {
        const char* name;
        QList<KitLine> lines;
        QList<qint64> expected;
    } cases[] = {
        {"all picked: unpick all",
         {kitLine("a", 100), kitLine("b", 40), kitLine("f", 70, 100, true, true)},
         {0, 0, 70}},
        {"one unpicked: pick all, partly picked reset",
         {kitLine("a", 0), kitLine("b", 40, 250), kitLine("c", 0, 100, false)},
         {100, 250, 0}},
    };
    for (const auto& c : cases) {
        auto cubit = KitItemsCubit::create(c.lines);
        runTask(cubit->onItemSelectionToggledAll());
        EXPECT_EQ(kitQuantities(*cubit), c.expected) << c.name;
    }
}

TEST(ItemsActionCubit, SingleToggleUnpicksPartlyPickedAndPicksFully)
{
    auto cubit = KitItemsCubit::create({kitLine("a", 30), kitLine("b", 0, 300)});
    runTask(cubit->onItemSelectionToggled("a"));
    runTask(cubit->onItemSelectionToggled("b"));
    EXPECT_EQ(kitQuantities(*cubit), (QList<qint64>{0, 300}));
    cubit->onToggleHideAllFinishedItems();
    EXPECT_FALSE(cubit->state().hideFinishedItems);
}

TEST(ItemsActionCubit, CancelledPromptOnThirdLineLeavesEveryLine)
{
    auto cubit = KitItemsCubit::create({kitLine("a"), kitLine("b", 20), kitLine("c"), kitLine("d")});
    cubit->promptUids = {"c"};
    int published = 0;
    QObject::connect(cubit.get(), &CubitBase::changed, [&] { ++published; });
    bool done = false;
    spawnForTest(cubit->onItemSelectionToggledAll(), done);
    ASSERT_TRUE(pumpUntil([&] { return cubit->prompts.contains("c"); }));
    cubit->answerPrompt("c", false);
    ASSERT_TRUE(pumpUntil([&] { return done; }));
    EXPECT_EQ(published, 0);
    EXPECT_EQ(kitQuantities(*cubit), (QList<qint64>{0, 20, 0, 0}));
    // The run stopped at the third line.
    EXPECT_EQ(cubit->updatedUids, (QStringList{"a", "b", "c"}));
}

TEST(ItemsActionCubit, LineChangedDuringPromptKeepsItsChange)
{
    // Select-all waits on b's prompt while the user types a quantity into d.
    auto cubit = KitItemsCubit::create({kitLine("a"), kitLine("b"), kitLine("c", 0, 100, false), kitLine("d", 10)});
    cubit->promptUids = {"b"};
    bool done = false;
    spawnForTest(cubit->onItemSelectionToggledAll(), done);
    ASSERT_TRUE(pumpUntil([&] { return cubit->prompts.contains("b"); }));
    cubit->setQuantity("c", 5);
    cubit->answerPrompt("b", true);
    ASSERT_TRUE(pumpUntil([&] { return done; }));
    // c is not allowed, so select-all left it alone and its change stays.
    EXPECT_EQ(kitQuantities(*cubit), (QList<qint64>{100, 100, 5, 100}));

    // A single toggle lands on the state current when its prompt is answered.
    auto single = KitItemsCubit::create({kitLine("a"), kitLine("b")});
    single->promptUids = {"a"};
    bool singleDone = false;
    spawnForTest(single->onItemSelectionToggled("a"), singleDone);
    ASSERT_TRUE(pumpUntil([&] { return single->prompts.contains("a"); }));
    single->setQuantity("b", 7);
    single->answerPrompt("a", true);
    ASSERT_TRUE(pumpUntil([&] { return singleDone; }));
    EXPECT_EQ(kitQuantities(*single), (QList<qint64>{100, 7}));
}

TEST(ItemsActionCubit, SelectAllKeepsChangesToLinesItUpdatedBeforeThePrompt)
{
    // a is picked by select-all, then b prompts; meanwhile the user edits a line not yet reached (c).
    auto cubit = KitItemsCubit::create({kitLine("a"), kitLine("b"), kitLine("c"), kitLine("d", 0, 100, true, true)});
    cubit->promptUids = {"b"};
    bool done = false;
    spawnForTest(cubit->onItemSelectionToggledAll(), done);
    ASSERT_TRUE(pumpUntil([&] { return cubit->prompts.contains("b"); }));
    cubit->setQuantity("d", 40);
    cubit->answerPrompt("b", true);
    ASSERT_TRUE(pumpUntil([&] { return done; }));
    // The finished line's change survives; the picked lines get their full quantity.
    EXPECT_EQ(kitQuantities(*cubit), (QList<qint64>{100, 100, 100, 40}));
}
