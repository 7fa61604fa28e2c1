// The whole program against the stand-in: the main menu's shipments row opens the page, Ctrl+N
// makes a box that opens at once, and a scan with no field clicked first packs a case into it.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "features/navigation/main_menu.h"
#include "service/shipments/cubit/service_shipments_cubit.h"
#include "service/shipments/dialogs/service_shipment_create_dialog.h"
#include "service/shipments/scan/service_shipment_scan_bar.h"
#include "service/shipments/service_shipment_box_view.h"
#include "service/shipments/service_shipments_page.h"
#include "service/shipments/widgets/service_shipment_cases_widget.h"
#include "service/shipments/widgets/service_shipment_receiver_picker.h"
#include "signed_in_app.h"
#include "standin/store.h"
#include "support/screenshot.h"
#include "widgets/dropdown_button.h"

using namespace tallyra;

namespace service_shipments_menu_e2e {

// Letters are lowered first, so 'S' and 's' give the same key: 's' is 18 past 'a', and Key_A + 18
// is Key_S. The case of a letter travels in the key's text and modifiers instead. A sign other
// than '-' becomes Key_unknown.
Qt::Key menuE2eKey(QChar c)
{
    if (c.isDigit())
        return Qt::Key(Qt::Key_0 + c.digitValue());
    if (c.isLetter())
        return Qt::Key(Qt::Key_A + (c.toLower().unicode() - u'a'));
    return c == u'-' ? Qt::Key_Minus : Qt::Key_unknown;
}

class ServiceShipmentsMenuEndToEnd : public test::SignedInAppTest {
protected:
    // Typed at scanner speed, then Enter.
    void burst(const QString& text)
    {
        // The gaps exist only in the timestamps handed to the keys; nothing sleeps. "SO-2001" is 7
        // keys at 15 ms, so 105 ms, and the Return follows 25 ms after the last one.
        for (const QChar c : text) {
            m_time += 15;
            test::keyDown(menuE2eKey(c), {}, m_time, false, QString(c));
            test::keyUp(menuE2eKey(c), {}, m_time);
        }
        m_time += 25;
        test::keyDown(Qt::Key_Return, {}, m_time);
        test::keyUp(Qt::Key_Return, {}, m_time);
        test::pumpEvents(5);
    }
    // Typed by hand, 150 ms a key, then Enter: no scan.
    void typeByHand(const QString& text)
    {
        for (const QChar c : text) {
            m_time += 150;
            // Unlike burst(), an upper-case letter carries Shift here, as it does when a person
            // types it. "Bryg" has Shift on the B alone.
            test::keyDown(menuE2eKey(c), c.isUpper() ? Qt::ShiftModifier : Qt::NoModifier, m_time, false, QString(c));
            test::keyUp(menuE2eKey(c), {}, m_time);
        }
        // Queued work, such as a list filtering on the text, gets to run before the Return acts on
        // it.
        test::pumpEvents(50);
        m_time += 300;
        test::keyDown(Qt::Key_Return, {}, m_time);
        test::keyUp(Qt::Key_Return, {}, m_time);
    }
    // Running clock in ms, shared by burst() and typeByHand(). It only goes up, so the keys of a
    // later call are stamped after those of an earlier one.
    quint64 m_time = 700000;
};

} // namespace service_shipments_menu_e2e

using namespace service_shipments_menu_e2e;

// One long path in which each stage needs the one before it. The waits are fatal asserts because
// the next keys would otherwise go to whatever happens to hold the focus.
TEST_F(ServiceShipmentsMenuEndToEnd, TheMenusRowOpensThePageWhereCtrlNMakesABoxThatOpensAndTakesAScan)
{
    test::ProgramRun run(dir.filePath(QStringLiteral("data")));
    // A fatal assert inside a helper leaves only that helper, so this wrapper is what ends the
    // test when signing in fails.
    ASSERT_NO_FATAL_FAILURE(signInWithTheKeyboard(run, QStringLiteral("office01")));
    AppMainMenuNavigator* menu = nullptr;
    ASSERT_TRUE(test::pumpUntil(
        [&] {
            for (auto* m : run.window().findChildren<AppMainMenuNavigator*>())
                if (m->isVisible())
                    menu = m;
            return menu != nullptr;
        },
        10000));
    test::pumpEvents(200);
    // Clicked only when the field lacks the focus; the wait below covers both ways, since the
    // typed text has to land in this field.
    if (!menu->searchField()->lineEdit()->hasFocus())
        QTest::mouseClick(menu->searchField()->lineEdit(), Qt::LeftButton);
    ASSERT_TRUE(test::pumpUntil([&] { return menu->searchField()->lineEdit()->hasFocus(); }, 5000));
    // The demo speaks Norwegian: "Serviceforsendelser".
    test::typeDemoKeys(QStringLiteral("serviceforsend"));
    test::pumpEvents(50);
    test::tap(Qt::Key_Down);
    test::tap(Qt::Key_Return);
    ServiceShipmentsPage* page = nullptr;
    ASSERT_TRUE(test::pumpUntil(
        [&] {
            // Looked up afresh on every poll, as the page does not exist until the menu row has
            // opened it. A complete list also means the row count taken below is not disturbed by
            // the first load.
            page = run.window().findChild<ServiceShipmentsPage*>();
            return page && page->isVisible() && page->list() && page->list()->state().itemList.isComplete();
        },
        15000));
    test::pumpEvents(100);
    const auto boxes = [&]() -> auto& { return standin.store().table(QStringLiteral("serviceShipments")); };
    const qsizetype before = boxes().size();

    // Ctrl+N: the create dialog; Bryggen chosen from the receiver list, Ctrl+Enter makes the box.
    test::tap(Qt::Key_N, Qt::ControlModifier);
    ServiceShipmentCreateDialog* create = nullptr;
    ASSERT_TRUE(test::pumpUntil(
        [&] {
            create = run.window().findChild<ServiceShipmentCreateDialog*>();
            return create && create->picker() && create->picker()->list()
                && create->picker()->list()->isAncestorOf(QApplication::focusWidget());
        },
        15000));
    test::pumpEvents(100);
    test::tap(Qt::Key_Return);
    ASSERT_TRUE(test::pumpUntil(
        [&] {
            // The list has no menu until the Return has opened it. Typing waits for the search
            // field's focus, or the first letters would be lost to the dropdown button.
            DropdownMenuWidget* list = create->picker() ? create->picker()->list()->menu() : nullptr;
            return list && list->searchField() && list->searchField()->hasFocus();
        },
        5000));
    typeByHand(QStringLiteral("Bryg"));
    // The result is kept rather than asserted at once, so that a picture of the window can be
    // taken before the failing assert leaves the test.
    const bool chosen = test::pumpUntil(
        [&] { return create->picker() && create->picker()->list()->face()->textLabel()->text() == "Bryggen"; });
    if (!chosen)
        test::screenshot(&run.window(), QStringLiteral("service_shipments_from_menu_choice"));
    ASSERT_TRUE(chosen) << (create->picker() ? create->picker()->list()->face()->textLabel()->text().toStdString()
                                             : "");
    test::pumpEvents(50);
    test::tap(Qt::Key_Return, Qt::ControlModifier);

    // The new box opens in the page, its scan field focused.
    ServiceShipmentBoxView* box = nullptr;
    ASSERT_TRUE(test::pumpUntil(
        [&] {
            box = page->boxView();
            return box && box->cubit()->state().shipment.isComplete() && box->scanBar()->isVisible();
        },
        15000));
    ASSERT_EQ(boxes().size(), before + 1);
    const QString uid = box->cubit()->state().serviceShipmentUid;
    const standin::Json* stored = boxes().find(uid);
    ASSERT_NE(stored, nullptr);
    // Only the receiver was chosen in the dialog; the sender is the signed-in user's own store.
    EXPECT_EQ(stored->at("senderStoreUid"), "store-demo-1");
    EXPECT_EQ(stored->at("receiverStoreUid"), "store-demo-2");
    EXPECT_EQ(stored->at("status"), "NOT_SENT");
    EXPECT_TRUE(stored->at("items").empty());
    ASSERT_TRUE(test::pumpUntil([&] { return box->scanBar()->field()->editor()->hasFocus(); }, 5000));

    // A scan, with the focus moved off the scan field first, packs the case.
    box->scanBar()->findButton()->setFocus();
    test::pumpEvents(5);
    burst(QStringLiteral("SO-2001"));
    // No pending scan is also what the state shows before a scan has been counted, so the packed
    // row is waited for as well.
    ASSERT_TRUE(test::pumpUntil(
        [&] { return box->cubit()->state().pendingScans == 0 && box->cases()->rowOf("so-demo-1") != nullptr; }, 15000));
    test::pumpEvents(50);
    // The row is fetched again instead of reusing the pointer from before the scan, so the check
    // does not depend on that pointer outliving the write.
    stored = boxes().find(uid);
    ASSERT_NE(stored, nullptr);
    ASSERT_EQ(stored->at("items").size(), 1u);
    EXPECT_EQ(stored->at("items")[0].at("serviceNumber"), "SO-2001");
    EXPECT_EQ(box->cases()->flashedUid(), std::optional<QString>("so-demo-1"));
    test::screenshot(&run.window(), QStringLiteral("service_shipments_from_menu_packing"));
}
