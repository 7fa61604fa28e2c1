/*
 * Checks how touched delivery tiles and order lines become an ordered list of save tasks, and how
 * a failure in that list is reported task by task. Tile summaries made by hand go into
 * buildChangeDeliveryTasks, and the labels, keys and uids of the resulting tasks are compared. The
 * label wording and taskResults are tested on tasks built directly, so these cases do not depend
 * on the builder. No window is needed.
 */
#include <gtest/gtest.h>

#include "features/sale/change_delivery/change_delivery_tasks.h"
#include "support/qstring_printer.h"

using namespace tallyra;

namespace {

using Step = OrderDeliverySaveStep;

QStringList labelsOf(const QList<ChangeDeliveryTask>& tasks)
{
    QStringList out;
    for (const ChangeDeliveryTask& t : tasks)
        out << t.label();
    return out;
}

ChangeDeliveryTileSummary summaryOf(const QString& key, const QString& label, bool isSelected, QList<Step> steps,
                                    QList<QString> putOn = {}, QList<QString> takenOff = {})
{
    ChangeDeliveryTileSummary s;
    s.tileKey = key;
    s.label = label;
    // The key decides both flags: an empty key or "new-pickup" is a new tile, and a key containing
    // "pickup" is a store pickup. So "new-pickup" sets both, and "d1" sets neither.
    s.isNew = key.isEmpty() || key == u"new-pickup";
    s.isStorePickup = key.contains(u"pickup");
    s.isSelected = isSelected;
    s.saveSteps = std::move(steps);
    s.itemNamesPutOn = std::move(putOn);
    s.itemNamesTakenOff = std::move(takenOff);
    return s;
}

TEST(ChangeDeliveryTasks, TwoLinesMovingToANewDeliveryLeaveFirstThenJoinThenSaveTheirData)
{
    const QList<QString> names{QStringLiteral("Trek Marlin 5"), QStringLiteral("Garmin Edge 540")};
    // The new tile is listed first, as touched tiles are; it runs after the tile the lines leave.
    const QList<ChangeDeliveryTileSummary> tiles{
        summaryOf(QString(), QStringLiteral("New delivery"), true,
                  {Step::createDelivery, Step::putItemsOn, Step::saveDelivery}, names),
        summaryOf(QStringLiteral("d1"), QStringLiteral("Delivery 1"), false, {Step::takeItemsOff}, {}, names),
    };
    // Each pair is a line's name and its uid. Tile d1 gives one task, the new tile three and the
    // lines two; the line tasks come last, in the order of the pairs.
    const QList<ChangeDeliveryTask> tasks =
        buildChangeDeliveryTasks({{names[0], QStringLiteral("a")}, {names[1], QStringLiteral("b")}}, tiles);
    EXPECT_EQ(labelsOf(tasks),
              (QStringList{"Take 2 items off Delivery 1", "Create new delivery", "Put 2 items on New delivery",
                           "Update New delivery", "Change Trek Marlin 5", "Change Garmin Edge 540"}));
    // Labels do not show which tile or line a task acts on, so the key and uid are checked too.
    // The assertion stops the test before a missing tile task is dereferenced.
    ASSERT_TRUE(tasks[0].tileTask());
    EXPECT_EQ(tasks[0].tileTask()->tileKey, QStringLiteral("d1"));
    EXPECT_EQ(tasks[0].tileTask()->itemNames, names);
    ASSERT_TRUE(tasks[5].itemTask());
    EXPECT_EQ(tasks[5].itemTask()->orderItemUid, QStringLiteral("b"));
}

TEST(ChangeDeliveryTasks, LabelsOfEveryStep)
{
    struct Case {
        Step step;
        bool pickup;
        QList<QString> names;
        const char* label;
    };
    // Every case uses the same tile label. One name is written out, while three names or none give
    // a count. The pickup flag is varied for createDelivery alone, where it puts the tile label in
    // place of "new delivery".
    const QList<Case> cases{
        {Step::createDelivery, false, {}, "Create new delivery"},
        {Step::createDelivery, true, {}, "Create Pickup 14.03.2026"},
        {Step::takeItemsOff, false, {"Trek Marlin 5"}, "Take Trek Marlin 5 off Pickup 14.03.2026"},
        {Step::moveWarehouses, false, {}, "Change warehouse on the items on Pickup 14.03.2026"},
        {Step::putItemsOn, false, {"a", "b", "c"}, "Put 3 items on Pickup 14.03.2026"},
        {Step::putItemsOn, false, {}, "Put 0 items on Pickup 14.03.2026"},
        {Step::saveDelivery, false, {}, "Update Pickup 14.03.2026"},
        {Step::deleteDelivery, false, {}, "Delete Pickup 14.03.2026"},
        {Step::setCustomer, false, {}, "Update customer"},
    };
    for (const Case& c : cases) {
        ChangeDeliveryTileTask t;
        t.step = c.step;
        t.isStorePickup = c.pickup;
        t.tileLabel = QStringLiteral("Pickup 14.03.2026");
        t.itemNames = c.names;
        EXPECT_EQ(ChangeDeliveryTask(t).label(), QString::fromUtf8(c.label));
    }
}

TEST(ChangeDeliveryTasks, AFailureMarksEarlierTasksDoneAndLaterOnesNotRun)
{
    QList<ChangeDeliveryTask> tasks;
    for (int i = 0; i < 5; ++i)
        tasks.append(ChangeDeliveryItemTask{QString::number(i), QStringLiteral("Line %1").arg(i)});
    // The failing index counts from zero: with 2 of 5 tasks, 0 and 1 are done, 2 failed, and 3 and
    // 4 did not run.
    const QList<ChangeDeliveryTaskResult> results = taskResults(tasks, QStringLiteral("Out of stock"), 2);
    ASSERT_EQ(results.size(), 5);
    const QList<ChangeDeliveryTaskStatus> statuses{ChangeDeliveryTaskStatus::done, ChangeDeliveryTaskStatus::done,
                                                   ChangeDeliveryTaskStatus::failed, ChangeDeliveryTaskStatus::notRun,
                                                   ChangeDeliveryTaskStatus::notRun};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(results[i].status, statuses[i]) << i;
        EXPECT_EQ(results[i].task, tasks[i]);
        // The error text belongs to the failed task alone; the done and not-run results must carry
        // no value at all.
        EXPECT_EQ(results[i].error.has_value(), i == 2) << i;
    }
    EXPECT_EQ(results[2].error, QStringLiteral("Out of stock"));
}

} // namespace
