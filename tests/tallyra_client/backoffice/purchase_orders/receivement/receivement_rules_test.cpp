/*
 * Checks the receiving rules on plain data, with no window and no server. The rows under test come
 * from one order fixture, the existing receivement lines from one confirmation fixture, and a test
 * that needs something special changes its own copy. Most tests run a table of named cases through
 * one rule and compare uids or quantities, with the case name traced so that a failure tells which
 * row broke. The last test covers how the state object is copied.
 */
#include <gtest/gtest.h>

#include "backoffice/purchase_orders/receivement/purchase_order_receivement_state.h"
#include "support/qstring_printer.h"
#include "support/wire_fixtures.h"
#include "tallyra_api/gen/PurchaseOrderResponseSchema.h"
#include "tallyra_api/gen/ReceivementResponseSchema.h"

using namespace tallyra;

namespace receiving_rules_test {

// Reads the fixture anew on each call, so a test may change what it gets without touching the
// others.
PurchaseOrder fixtureOrder()
{
    return PurchaseOrder::fromTallyraCore(
        api::PurchaseOrderResponseSchema::fromJson(test::loadWireFixture("receiving", "order.json")));
}

Receivement fixtureConfirmation()
{
    return Receivement::fromTallyraCore(
        api::ReceivementResponseSchema::fromJson(test::loadWireFixture("receiving", "confirmed_receivement.json")));
}

// The row starts with default input, so nothing is selected on it. An unknown uid records a
// failure and returns an empty row, which lets the test run on and report instead of stopping
// here.
PurchaseOrderReceivementActionItem rowOf(const QString& uid)
{
    // Looping over a data member of a temporary is fine here: the range binds to it and keeps the
    // whole order alive until the loop ends.
    for (const PurchaseOrderItem& line : fixtureOrder().items)
        if (line.purchaseOrderItemUid == uid)
            return PurchaseOrderReceivementActionItem{{line, {}}};
    ADD_FAILURE() << "no line " << uid.toStdString();
    return {};
}

QList<PurchaseOrderReceivementActionItem> allRows()
{
    QList<PurchaseOrderReceivementActionItem> rows;
    for (const PurchaseOrderItem& line : fixtureOrder().items)
        rows.append(PurchaseOrderReceivementActionItem{{line, {}}});
    return rows;
}

QStringList uidsOf(const QList<PurchaseOrderReceivementActionItem>& rows)
{
    QStringList out;
    for (const auto& r : rows)
        out << r.itemUid();
    return out;
}

// Keeps the order of the confirmation, which matters because the rule takes the first note it
// finds and lists serial numbers in line order.
QList<ReceivementItem> linesOf(const QString& purchaseOrderItemUid)
{
    QList<ReceivementItem> out;
    for (const ReceivementItem& i : fixtureConfirmation().items)
        if (i.purchaseOrderItemUid == purchaseOrderItemUid)
            out << i;
    return out;
}

TEST(ReceivementRules, InputOfAnExistingReceivementSumsItsLinesAndKeepsOnlyConfirmedReservations)
{
    const struct {
        const char* name;
        std::optional<QList<ReceivementItem>> items;
        // Quantities count hundredths of a piece, so 200 is two pieces and 300 is three.
        qint64 quantity;
        QStringList serials;
        QString note;
        QStringList reservedOrderLines;
    } cases[] = {
        {"no list", std::nullopt, 0, {}, "", {}},
        {"an empty list", QList<ReceivementItem>{}, 0, {}, "", {}},
        // Three lines: the first with no note, the second's wins over the third's; an empty serial
        // number is left out; the purchaseorder reservation on the second line is not carried.
        {"three helmet lines", linesOf("poi-helmet"), 300, {}, "Dented box", {"oli-c"}},
        {"one phone line of two pieces", linesOf("poi-phone"), 200, {}, "Second box later", {"oli-d"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto d = receivement_rules::inputDetailsForExistingReceivement(c.items);
        EXPECT_EQ(d.quantity, c.quantity);
        EXPECT_EQ(d.serialnumbers, c.serials);
        EXPECT_EQ(d.note, c.note);
        // Only the order item uids are compared, which is enough to tell the reservations apart.
        QStringList reserved;
        for (const auto& r : d.selectedReservations)
            reserved << r.orderItemUid;
        EXPECT_EQ(reserved, c.reservedOrderLines);
    }
    // Serial numbers that are set come in line order, the missing and empty ones are skipped.
    QList<ReceivementItem> serialLines = linesOf("poi-helmet");
    // The middle line is left as loaded, so the result also shows that a gap between two set
    // numbers adds no empty entry.
    serialLines[0].serialnumber = QStringLiteral("SN-1");
    serialLines[2].serialnumber = QStringLiteral("SN-3");
    EXPECT_EQ(receivement_rules::inputDetailsForExistingReceivement(serialLines).serialnumbers,
              (QStringList{"SN-1", "SN-3"}));
}

// The unfinished quantity may go below zero: the tube gives -100, one piece too many, and still
// counts as finished. Unfinished does not mean receivable, as the bundle has 100 left but is not
// allowed, while its lock component is.
TEST(ReceivementRules, RowsTellFinishedAllowedAndPackageLines)
{
    const struct {
        const char* uid;
        qint64 unfinished;
        bool finished;
        bool allowed;
        bool parent;
        bool component;
        bool serials;
    } cases[] = {
        {"poi-helmet", 500, false, true, false, false, false},
        {"poi-phone", 300, false, true, false, false, true},
        {"poi-bundle", 100, false, false, true, false, false},
        {"poi-lock", 100, false, true, false, true, false},
        // Received beyond what was ordered.
        {"poi-tube", -100, true, false, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.uid);
        const auto row = rowOf(c.uid);
        EXPECT_EQ(row.quantityUnfinished(), c.unfinished);
        EXPECT_EQ(row.isFinished(), c.finished);
        EXPECT_EQ(row.isAllowed(), c.allowed);
        EXPECT_EQ(row.isPackageParent(), c.parent);
        EXPECT_EQ(row.isPackageComponent(), c.component);
        EXPECT_EQ(row.requiresAdditionalInformation(), c.serials);
        EXPECT_FALSE(row.isSelected());
    }
}

TEST(ReceivementRules, UsableReservationsAreTheUnconfirmedAndTheRowsOwnConfirmedOnes)
{
    auto helmet = rowOf("poi-helmet");
    const struct {
        const char* name;
        QStringList selected;
        // No set and an empty set differ. Without a set the row's own selection decides; an empty
        // set is an answer in itself, so oli-c drops out even though the row has it selected.
        std::optional<QSet<QString>> given;
        QStringList usable;
    } cases[] = {
        // The warehouse reservation is never usable; order-c's confirmation is another receivement's.
        {"nothing selected", {}, std::nullopt, {"oli-a", "oli-b"}},
        {"its own confirmed line selected", {"oli-c"}, std::nullopt, {"oli-a", "oli-b", "oli-c"}},
        {"a given set wins over the selection", {"oli-c"}, QSet<QString>{}, {"oli-a", "oli-b"}},
        {"a given set names the confirmed line", {}, QSet<QString>{"oli-c"}, {"oli-a", "oli-b", "oli-c"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The row is shared by the cases, so the selection of the case before must go first. The
        // new one is picked from the line's own reservations by uid.
        helmet.input.selectedReservations.clear();
        for (const auto& r : helmet.item.reservations)
            if (c.selected.contains(r.orderItemUid))
                helmet.input.selectedReservations << r;
        QStringList usable;
        for (const auto& r : receivement_rules::reservationsThatReceivementCanUse(helmet, c.given))
            usable << r.orderItemUid;
        EXPECT_EQ(usable, c.usable);
    }
    EXPECT_EQ(receivement_rules::reservationsQuantity({}), 0);
    // The line's full list goes in here, not the usable part of it: 500 is five pieces.
    EXPECT_EQ(receivement_rules::reservationsQuantity(rowOf("poi-helmet").item.reservations), 500);
}

TEST(ReceivementRules, SortingKeepsEveryPackageDirectlyAboveItsComponentsInSortOrder)
{
    // The fixture has the bell ahead of its bundle, so grouping has to move it down and cannot
    // pass by leaving the list alone.
    const auto rows = allRows();
    const struct {
        const char* name;
        QList<PurchaseOrderReceivementActionItem> rows;
        PurchaseOrderReceivementSortColumnENUM column;
        SortDirectionENUM direction;
        QStringList order;
    } cases[] = {
        // Lowercased names: bell, bike bundle, helmet, lock, phone x, tube; bell and lock go under
        // the bundle in sort order (lock 4, bell 5).
        {"by name ascending",
         rows,
         PurchaseOrderReceivementSortColumnENUM::productName,
         SortDirectionENUM::asc,
         {"poi-bundle", "poi-lock", "poi-bell", "poi-helmet", "poi-phone", "poi-tube"}},
        {"by name descending",
         rows,
         PurchaseOrderReceivementSortColumnENUM::productName,
         SortDirectionENUM::desc,
         {"poi-tube", "poi-phone", "poi-helmet", "poi-bundle", "poi-lock", "poi-bell"}},
        {"by SKU ascending",
         rows,
         PurchaseOrderReceivementSortColumnENUM::productSku,
         SortDirectionENUM::asc,
         {"poi-bundle", "poi-lock", "poi-bell", "poi-helmet", "poi-phone", "poi-tube"}},
        // Without its package the component keeps its sorted place.
        {"a component without its package",
         {rows[0], rows[2], rows[5]},
         PurchaseOrderReceivementSortColumnENUM::productName,
         SortDirectionENUM::asc,
         {"poi-bell", "poi-helmet", "poi-tube"}},
        {"no rows", {}, PurchaseOrderReceivementSortColumnENUM::productName, SortDirectionENUM::asc, {}},
    };
    // Descending shows the two steps best. The names alone give tube, phone, lock, helmet, bundle,
    // bell; then lock and bell are put below the bundle, which gives tube, phone, helmet, bundle,
    // lock, bell. The direction turns the packages round but never the components inside one.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(uidsOf(receivement_rules::sortItems(c.rows, c.column, c.direction)), c.order);
    }
    // Grouping alone keeps the other rows in the order given.
    EXPECT_EQ(uidsOf(receivement_rules::groupPackageItems(rows)),
              (QStringList{"poi-helmet", "poi-phone", "poi-bundle", "poi-lock", "poi-bell", "poi-tube"}));
}

TEST(ReceivementRules, CopiesResetOperationsAndKeepLoadedData)
{
    PurchaseOrderReceivementState s = PurchaseOrderReceivementState::initial();
    EXPECT_FALSE(s.hideFinishedItems);
    EXPECT_EQ(s.sortBy, PurchaseOrderReceivementSortColumnENUM::productName);
    EXPECT_EQ(s.sortDirection, SortDirectionENUM::asc);
    EXPECT_EQ(s.mode, ReceivementModeENUM::receive);
    // Sets an operation result and two data fields in one copy, so that the next copy can show
    // which of them survive.
    s = s.copyWith({.createReceivementState = AsyncState<Receivement>::failed(QStringLiteral("No")),
                    .pendingReceivementUid = Wrapped<QString>{QStringLiteral("rc-1")},
                    .expectedArrival = Wrapped<api::DateTime>{api::DateTime::utc(2025, 6, 9, 21, 59, 59)}});
    EXPECT_TRUE(s.createReceivementState.isError());
    // The failed creation is not named in this copy and so falls back to idle, while the uid and
    // the arrival, also not named, stay. An operation state therefore has to be passed again in
    // each copy that should keep it.
    s = s.copyWith({.packageSlip = Wrapped<QString>{QStringLiteral("PL-1")}});
    EXPECT_TRUE(s.createReceivementState.isIdle());
    EXPECT_EQ(s.pendingReceivementUid.value, "rc-1");
    EXPECT_TRUE(s.expectedArrival.value.has_value());
    // An empty box clears a field.
    s = s.copyWith({.expectedArrival = Wrapped<api::DateTime>{}});
    // Leaving a field out keeps it and passing a box with nothing in it clears it; the packing
    // slip, left out of the same copy, is still there.
    EXPECT_FALSE(s.expectedArrival.value.has_value());
    EXPECT_EQ(s.packageSlip.value, "PL-1");
}

} // namespace receiving_rules_test
