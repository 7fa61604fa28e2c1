#include <gtest/gtest.h>

#include <QApplication>
#include <QCalendarWidget>
#include <QScrollArea>
#include <QTableView>
#include <QTest>
#include <QWidget>
#include <nlohmann/json.hpp>

#include "core/state/spawn.h"
#include "data/models/order/order.h"
#include "data/repository/customer_repository.h"
#include "data/repository/ehf_repository.h"
#include "data/repository/order_repository.h"
#include "data/repository/printer_repository.h"
#include "data/repository/receipt_repository.h"
#include "data/repository/repository_holder.h"
#include "features/orders/receipt_details/receipt_details_dialog.h"
#include "features/orders/sections/order_settlements_section.h"
#include "payment_e2e_fixture.h"
#include "standin/areas/orders.h"
#include "standin/server.h"
#include "standin/store.h"
#include "support/client_harness.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/run_task.h"
#include "support/uncovered_keys.h"
#include "support/wire_fixtures.h"
#include "tallyra_api/gen/OrderResponseSchema.h"
#include "tallyra_api/gen/ReceiptResponseSchema.h"
#include "widgets/calendar.h"
#include "widgets/dialog_host.h"
#include "widgets/global_dialog.h"
#include "widgets/loading_overlay.h"
#include "widgets/rich_text.h"

using namespace tallyra;
using tallyra::test::runTask;

namespace {

// Fixed uids tie the seeded rows together: the invoice names the receipt, and storedDueDate finds
// the invoice by its uid.
const QString kDueReceiptUid = QStringLiteral("receipt-due-e2e");
const QString kDueInvoiceUid = QStringLiteral("invoice-due-e2e");

// The two helmets invoiced, due on 31.01.2027, on one receipt of the order.
class ReceiptDetailsEndToEnd : public test::PaymentEndToEndFixture {
protected:
    // Seeds an order, turns its stored row into a settled one, adds the receipt and returns the
    // order as the API now gives it.
    Order seedInvoicedReceipt()
    {
        const Order order = seedTwoHelmetOrder();
        standin::StandinStore& st = h.standin().store();
        // These are just the fields the test depends on; the rest come from the wire fixture. The
        // amount 159800 is 1 598,00 with nothing paid or credited, and the due date is the one
        // entry in the parameter list.
        const api::Json invoice = {{"settlementUid", kDueInvoiceUid.toStdString()},
                                   {"settlementCode", "INVOICE"},
                                   {"settlementName", "Faktura"},
                                   {"state", "COMPLETE"},
                                   {"status", "CAPTURED"},
                                   {"amount", 159800},
                                   {"paymentAmount", 0},
                                   {"creditAmount", 0},
                                   {"storeUid", store.toStdString()},
                                   {"orderReceiptUid", kDueReceiptUid.toStdString()},
                                   {"createdAt", "2027-01-01T09:00:00.000Z"},
                                   {"lastModifiedAt", "2027-01-01T09:00:00.000Z"},
                                   {"parameters",
                                    {{{"key", "DUE_DATE"},
                                      {"value", "2027-01-31T00:00:00.000Z"},
                                      {"name", "Forfallsdato"},
                                      {"type", "DATE"}}}}};
        // The order is read from the store as the typed schema and turned back into JSON, which
        // can then be changed field by field.
        api::Json wire =
            st.table(standin::order_figures::kOrders).get<api::OrderResponseSchema>(order.orderUid)->toJson();
        api::Json settlement = test::loadWireFixture("payments", "settlement.json");
        // update replaces whole top-level values, so the fixture's own parameters give way to the
        // due date and are not merged with it.
        settlement.update(invoice);
        wire["settlements"] = {settlement};
        // The state and the remaining amounts are changed along with the settlements, so the order
        // doesn't claim to be settled with money still outstanding.
        wire["settleState"] = "COMPLETE";
        wire["settlementTotals"]["remaining"] = 0;
        wire["settlementTotals"]["remainingRounded"] = 0;
        st.table(standin::order_figures::kOrders).put(order.orderUid, wire);
        api::Json receipt = test::loadWireFixture("payments", "receipt.json");
        receipt["orderReceiptUid"] = kDueReceiptUid.toStdString();
        receipt["orderUid"] = order.orderUid.toStdString();
        receipt["storeUid"] = store.toStdString();
        // The receipt carries the same settlement as the order, so the dialog finds the same
        // invoice and due date in both.
        receipt["settlements"] = {settlement};
        st.table(standin::order_figures::kOrderReceipts).put(kDueReceiptUid, receipt);
        // The order from the start of this method predates the invoice, so it is read again and
        // the caller gets one with the settlement on it.
        return runTask(repositories.orderRepository().getOrder(order.orderUid, store, tenant));
    }
    // The invoice's due date as the stand-in holds it on the order.
    QString storedDueDate(const QString& orderUid)
    {
        // Reads the store and not the dialog or the API, so it tells what was really written. The
        // order must exist; if the invoice or its due date is missing, the result is an empty
        // string.
        const auto o =
            h.standin().store().table(standin::order_figures::kOrders).get<api::OrderResponseSchema>(orderUid);
        for (const auto& s : o->settlements)
            if (s.settlementUid == kDueInvoiceUid)
                for (const auto& p : s.parameters)
                    if (p.key == QStringLiteral("DUE_DATE"))
                        return p.value;
        return {};
    }
    int sent(const char* operationId)
    {
        const auto& all = h.standin().received();
        return int(std::count_if(all.begin(), all.end(),
                                 [&](const auto& r) { return r.operationId == QLatin1String(operationId); }));
    }
    // Gives null until the dialog, its settlements section and a visible due date exist, so it can
    // be polled while the dialog is loading or reading the receipt again. Look it up anew after a
    // reload, as the rows may have been rebuilt.
    RichTextView* dueDateView() const
    {
        auto* view = window.findChild<ReceiptDetailsView*>();
        if (!view || !view->settlementsSection())
            return nullptr;
        for (auto* row : view->settlementsSection()->rows())
            if (row->dueDateView() && row->dueDateView()->isVisible())
                return row->dueDateView();
        return nullptr;
    }
    // A press on the due date's link, where it shows.
    void pressDueDate()
    {
        RichTextView* due = dueDateView();
        ASSERT_NE(due, nullptr);
        // A due date below the fold can't be pressed, so any scroll area around it is moved first.
        // The events pumped after that let the new position take effect before coordinates are
        // mapped.
        for (QWidget* w = due->parentWidget(); w; w = w->parentWidget())
            if (auto* area = qobject_cast<QScrollArea*>(w))
                area->ensureWidgetVisible(due, 0, 0);
        test::pumpEvents(10);
        // The text mixes plain pieces and links, so points along one line are probed every 3
        // pixels until one lies on a piece with a tap handler.
        for (int x = 2; x < due->width(); x += 3) {
            const int piece = due->pieceAt(QPoint(x, 8));
            if (piece < 0 || !due->pieces().at(piece).tap)
                continue;
            QWidget* top = due->window();
            const QPoint at = due->mapTo(top, QPoint(x, 8));
            // The press goes to whatever widget lies topmost at that point, as a real one would.
            // If something covered the link, it would take the press and the calendar would not
            // open.
            QWidget* hit = top->childAt(at);
            QWidget* target = hit ? hit : top;
            QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(top, at));
            return;
        }
        ADD_FAILURE() << "no link in the due date";
    }
};

} // namespace

// A new due date picked in the calendar is written once, the overlay is down again after it, and the
// receipt shows it as read back from the store.
TEST_F(ReceiptDetailsEndToEnd, ANewDueDateIsWrittenOnceAndShownAsTheStoreHoldsIt)
{
    const Order order = seedInvoicedReceipt();
    // The dialog starts from the receipt exactly as it is stored, converted to the client's model.
    const api::ReceiptResponseSchema receipt = *h.standin()
                                                    .store()
                                                    .table(standin::order_figures::kOrderReceipts)
                                                    .get<api::ReceiptResponseSchema>(kDueReceiptUid);
    ReceiptDetailsDialogArgs args{
        std::nullopt,
        order,
        ReceiptResponse::fromTallyraCore(receipt),
        false,
        {repositories.receiptRepository(), repositories.orderRepository(), repositories.ehfRepository()},
        {repositories.orderRepository(), repositories.receiptRepository(), repositories.customerRepository()},
        repositories.printerRepository()};
    // The dialog's task ends when the dialog closes, so it is started here without waiting and its
    // result is collected at the end.
    auto opening = test::start(ReceiptDetailsView::open(&window, std::move(args)));
    ASSERT_TRUE(test::pumpUntil([&] { return dueDateView() != nullptr; }, 10000));
    test::pumpEvents(40);
    EXPECT_TRUE(dueDateView()->text().contains(QStringLiteral("31.01.2027"))) << dueDateView()->text().toStdString();

    pressDueDate();
    ASSERT_TRUE(test::pumpUntil([&] { return window.findChild<GlobalCalendarWidget*>() != nullptr; }, 5000));
    test::pumpEvents(20);
    auto* calendar = window.findChild<GlobalCalendarWidget*>();
    // The calendar opens on the stored due date, not on today.
    EXPECT_EQ(calendar->selectedDate(), QDate(2027, 1, 31));
    // The 20th, pressed in the month's grid.
    auto* cells = calendar->calendarView()->findChild<QTableView*>(QStringLiteral("qt_calendar_calendarview"));
    ASSERT_NE(cells, nullptr);
    // Row 0 and column 0 are Qt's places for weekday names and week numbers, so the search starts
    // at 1. The days shown from neighbouring months lie near the month's ends, so 20 occurs once
    // and the loop needs no break.
    for (int r = 1; r < cells->model()->rowCount(); ++r)
        for (int c = 1; c < cells->model()->columnCount(); ++c)
            if (const QModelIndex day = cells->model()->index(r, c); day.data().toInt() == 20)
                QTest::mouseClick(cells->viewport(), Qt::LeftButton, {}, cells->visualRect(day).center());
    test::pumpEvents(20);
    const QDate picked = calendar->selectedDate();
    // Stops here if the press missed, since the waits below compare with this date.
    ASSERT_EQ(picked, QDate(2027, 1, 20));
    QTest::mouseClick(calendar->okButton(), Qt::LeftButton);

    // An empty string would end this wait too; the check after it then fails, because the stored
    // value has to begin with 2027-01-20.
    ASSERT_TRUE(test::pumpUntil([&] { return !storedDueDate(order.orderUid).startsWith(u"2027-01-31"); }, 10000));
    EXPECT_TRUE(storedDueDate(order.orderUid).startsWith(picked.toString(Qt::ISODate)))
        << storedDueDate(order.orderUid).toStdString();
    // The dialog shows the date in another form than the store: 20.01.2027 for 2027-01-20.
    const QString shown = picked.toString(QStringLiteral("dd.MM.yyyy"));
    ASSERT_TRUE(test::pumpUntil([&] { return dueDateView() && dueDateView()->text().contains(shown); }, 10000))
        << "the receipt read again shows the stored date";
    EXPECT_EQ(GlobalLoadingOverlayWidget::of(&window)->holdCount(), 0) << "the overlay is down once written";
    // Counted after the receipt has been shown again, so a second write sent along the way would
    // be included.
    EXPECT_EQ(sent("updateOrderSettlement"), 1);

    // Closed: the dialog says the receipt changed.
    test::tapUncovered(Qt::Key_Escape);
    // The opening task finishes when Escape has closed the dialog, and just then is there a result
    // to read.
    ASSERT_TRUE(test::pumpUntil([&] { return opening.done(); }, 5000));
    const std::optional<ReceiptDetailsDialogResult>& ended = opening.value();
    ASSERT_TRUE(ended.has_value());
    EXPECT_TRUE(ended->wasUpdated);
}
