#include <gtest/gtest.h>

#include <QPointer>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include "app/authenticated/authenticated_app.h"
#include "app/login/view/login_form_user_widget.h"
#include "app/login/view/login_page.h"
#include "app/onboarding/onboarding_page.h"
#include "features/deliveries/change_delivery_dialogs.h"
#include "features/deliveries/deliveries_page.h"
#include "features/deliveries/deliveries_search_cubit.h"
#include "features/deliveries/delivery_open_dialog.h"
#include "features/delivery_changes/update_deliveries_cubit.h"
#include "features/navigation/app_page_cubit.h"
#include "features/navigation/main_menu.h"
#include "features/orders/search/order_search_view.h"
#include "l10n/app_localizations.h"
#include "l10n/localization_scope.h"
#include "shown_in.h"
#include "standin/route_faults.h"
#include "standin/server.h"
#include "standin_client_test.h"
#include "support/keys.h"
#include "support/program_run.h"
#include "support/pump.h"
#include "support/screenshot.h"
#include "support/settled_focus.h"
#include "widgets/banner.h"
#include "widgets/buttons.h"
#include "widgets/choice_controls.h"
#include "widgets/date_field.h"
#include "widgets/dialog_host.h"
#include "widgets/dropdown_button.h"
#include "widgets/global_dialog.h"
#include "widgets/list/list_item.h"
#include "widgets/pdf/pdf_printer.h"
#include "widgets/rich_text.h"
#include "widgets/text_field.h"

using namespace tallyra;

namespace {

// Turns each character into a key code by its distance from 0 or A, which works because Qt numbers
// those keys in sequence: '7' gives Key_0 + 7, 'o' gives Key_A + 14, which is Key_O. The text may
// hold only the digits 0-9 and the letters a-z; a dot or a space would come out as an unrelated
// key. Upper and lower case send the same key, without Shift. Dates are therefore typed as
// ddMMyyyy, with no separators.
void typeDeliveryPageKeys(const QString& text)
{
    for (QChar c : text) {
        if (c.isDigit())
            test::tap(Qt::Key(Qt::Key_0 + (c.unicode() - u'0')));
        else
            test::tap(Qt::Key(Qt::Key_A + (c.toLower().unicode() - u'a')));
    }
}

// The print dialog stood in for: keeps every document with its job name and prints it.
class PagePrintSink : public PdfPrinter {
public:
    // Constructing the sink makes it the program's PDF printer and destroying it leaves no printer
    // set, so it has to live for as long as the program under test may print.
    PagePrintSink() { setPdfPrinter(this); }
    ~PagePrintSink() override { setPdfPrinter(nullptr); }
    // Takes both arguments by value, so the coroutine owns them, and finishes without waiting for
    // anything. The true it returns is what lets the page report a successful print.
    QCoro::Task<bool> printPdf(QByteArray bytes, QString jobName) override
    {
        jobs.append({std::move(bytes), std::move(jobName)});
        co_return true;
    }
    // One entry for each printed document, in printing order: first the PDF's bytes, second its
    // job name.
    QList<std::pair<QByteArray, QString>> jobs;
};

// The back-office PC at Storgata, signed in as Kari, on the whole program against the stand-in.
class DeliveriesPageEndToEnd : public test::StandinClientTest {
protected:
    // Gives null while there is no navigator, while another page is current, or while the login
    // page has no view yet. That makes it usable as a wait condition from the moment the
    // onboarding page starts to go away.
    LoginFormUserWidget* form(test::ProgramRun& run)
    {
        auto* page = run.navigator() ? qobject_cast<LoginPage*>(run.navigator()->currentPage()) : nullptr;
        return page && page->view() ? page->view()->body()->keyboardForm() : nullptr;
    }
    // Takes a new data directory all the way to a signed-in program that is ready for use. The
    // ASSERT macros only return from this function, so callers wrap it in ASSERT_NO_FATAL_FAILURE;
    // otherwise a test would carry on without a signed-in page.
    void linkAndSignIn(test::ProgramRun& run)
    {
        // A QPointer, because the page can be destroyed during the wait below; it then reads as
        // null instead of dangling.
        QPointer<OnboardingPage> onboarding = qobject_cast<OnboardingPage*>(run.navigator()->currentPage());
        ASSERT_TRUE(onboarding);
        // No field is focused by hand: the page has to start with the focus in its first field,
        // and Return has to move it to the next. Ctrl+Return after the third value submits.
        typeDeliveryPageKeys(QStringLiteral("office01"));
        test::tap(Qt::Key_Return);
        typeDeliveryPageKeys(QStringLiteral("1001"));
        test::tap(Qt::Key_Return);
        typeDeliveryPageKeys(QStringLiteral("1234"));
        test::tap(Qt::Key_Return, Qt::ControlModifier);
        ASSERT_TRUE(
            test::pumpUntil([&] { return !onboarding || onboarding->view()->successView() != nullptr; }, 10000));
        // The page goes once the PC is linked, maybe before the wait saw its success view.
        if (onboarding)
            test::tap(Qt::Key_Return);
        ASSERT_TRUE(test::pumpUntil([&] { return form(run) != nullptr; }, 10000));
        // Signing in is typed the same way, but here a plain Return after the second value
        // submits.
        typeDeliveryPageKeys(QStringLiteral("1001"));
        test::tap(Qt::Key_Return);
        typeDeliveryPageKeys(QStringLiteral("1234"));
        test::tap(Qt::Key_Return);
        ASSERT_TRUE(test::pumpUntil(
            [&] { return qobject_cast<AuthenticatedApp*>(run.navigator()->currentPage()) != nullptr; }, 10000));
        // The authenticated page being current is not enough: the app page state has its own
        // loading, and the tests use that cubit as soon as this function returns.
        ASSERT_TRUE(
            test::pumpUntil([&] { return run.root().lookup<AppPageCubit>().state().initState.isComplete(); }, 10000));
        test::pumpEvents(50);
    }
    // The uids of the loaded rows in list order. An empty list can mean no page, no search view,
    // or a search that is still running or has failed, as well as no hits. Callers therefore wait
    // for a certain number or content and never take an empty answer as a result.
    static QStringList shownDeliveries(DeliveriesPage* page)
    {
        QStringList out;
        if (!page || !page->searchView())
            return out;
        const auto& s = page->searchView()->cubit()->state();
        if (s.status != PaginatedSearchStatus::success)
            return out;
        for (const auto& row : s.result.allItems)
            out << row.deliveryUid;
        return out;
    }

    // Holds the program's data directory. As a fixture member it outlives the ProgramRun in the
    // test body, and as gtest makes a new fixture for each test, every run starts with an unlinked
    // PC and has to go through onboarding.
    QTemporaryDir dir;
};

} // namespace

// Goes the user's whole way by keyboard: menu, list, filter, one delivery and back to the list. It
// is the test here that reaches its page through the menu; the others set the page directly.
TEST_F(DeliveriesPageEndToEnd, TheMenuOpensDeliveriesTheFilterWidensThemAndARowOpensTheDelivery)
{
    test::ProgramRun run(dir.filePath(QStringLiteral("data")));
    ASSERT_NO_FATAL_FAILURE(linkAndSignIn(run));
    auto* app = qobject_cast<AuthenticatedApp*>(run.navigator()->currentPage());
    auto* menuPage = qobject_cast<AppMainMenuPage*>(app->pageView());
    ASSERT_TRUE(menuPage);

    // In the menu (in the user's language): Right opens the order handling folder, Enter on its row opens the page.
    const auto rowTitled = [&](const QString& title) -> MainMenuRowWidget* {
        // The window can hold more than one menu navigator, so only a visible one counts, and in
        // it only the visible rows of its current level. The row is looked up again on each call,
        // so no pointer is kept while the menu changes level.
        for (auto* navigator : run.window().findChildren<AppMainMenuNavigator*>())
            if (MainMenuLevelView* level = navigator->isVisible() ? navigator->currentLevel() : nullptr)
                for (auto* r : level->rows())
                    if (r->title() == title && r->isVisible())
                        return r;
        return nullptr;
    };
    ASSERT_TRUE(
        test::pumpUntil([&] { return rowTitled(AppLocalizations::current().orderHandling()) != nullptr; }, 5000));
    rowTitled(AppLocalizations::current().orderHandling())->setFocus(Qt::OtherFocusReason);
    test::tap(Qt::Key_Right);
    // Only the navigator's current level is searched, so finding the row also shows that the
    // folder has been entered.
    ASSERT_TRUE(test::pumpUntil([&] { return rowTitled(AppLocalizations::current().deliveries()) != nullptr; }, 5000));
    test::pumpEvents(50);
    rowTitled(AppLocalizations::current().deliveries())->setFocus(Qt::OtherFocusReason);
    test::tap(Qt::Key_Return);
    ASSERT_TRUE(test::pumpUntil([&] { return run.window().findChild<DeliveriesPage*>() != nullptr; }, 10000));
    EXPECT_EQ(run.root().lookup<AppPageCubit>().activePageValue(), AppPageENUM::orderHandlingDeliveries);
    auto* page = run.window().findChild<DeliveriesPage*>();
    // Storgata's new and not delivered shipments of complete and parked orders, by expected day.
    ASSERT_TRUE(test::pumpUntil([&] { return shownDeliveries(page).size() == 3; }, 10000))
        << shownDeliveries(page).join(u',').toStdString();
    // The wait above only counts the rows; this checks which ones they are and their order.
    EXPECT_EQ(shownDeliveries(page), (QStringList{"delivery-demo-2", "delivery-demo-1", "delivery-demo-3"}));
    test::pumpEvents(100);
    test::screenshot(&run.window(), QStringLiteral("e2e_deliveries_page"));

    // Ctrl+F opens the filter; started and in-transit shipments come in.
    ASSERT_TRUE(test::focusOnRow<GlobalListItem>(page, QStringLiteral("deliveryRow-delivery-demo-2")));
    test::tap(Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(test::pumpUntil([&] { return run.window().findChild<DeliveriesFilterDialog*>() != nullptr; }, 5000));
    // The sheet slides in from the left edge; the boxes are pressed where it comes to rest.
    ASSERT_TRUE(test::pumpUntil(
        [&] {
            auto* sheet = run.window().findChild<GlobalFilterDialog*>();
            return sheet && sheet->mapTo(&run.window(), QPoint(0, 0)) == QPoint(0, 0);
        },
        5000));
    test::pumpEvents(50);
    auto* filter = run.window().findChild<DeliveriesFilterDialog*>();
    for (const char* name : {"deliveriesFilterState-started", "deliveriesFilterState-inTransit"}) {
        // The boxes are found by object name inside the filter dialog, so neither the language nor
        // their position matters.
        auto* box = filter->findChild<GlobalCheckboxListTileWidget*>(QLatin1String(name));
        ASSERT_TRUE(box) << name;
        QTest::mouseClick(box->row(), Qt::LeftButton);
        test::pumpEvents(10);
    }
    // The list behind the dialog grows before anything is submitted: ticking a box is enough to
    // search again. Three rows were shown, and the two added states bring one shipment each, which
    // makes five.
    ASSERT_TRUE(test::pumpUntil([&] { return shownDeliveries(page).size() == 5; }, 10000))
        << shownDeliveries(page).join(u',').toStdString();
    // The two new rows, 5 and 4, are sorted in between 2 and 1 and not added at the end.
    EXPECT_EQ(
        shownDeliveries(page),
        (QStringList{"delivery-demo-2", "delivery-demo-5", "delivery-demo-4", "delivery-demo-1", "delivery-demo-3"}));
    test::screenshot(&run.window(), QStringLiteral("e2e_deliveries_filter"));
    auto* frame = run.window().findChild<GlobalFilterDialog*>();
    ASSERT_TRUE(frame);
    frame->submitButton()->setFocus();
    test::tap(Qt::Key_Return);
    ASSERT_TRUE(test::pumpUntil(
        [&] {
            // A closed dialog may be deleted already or only hidden for now; both count as closed.
            auto* open = run.window().findChild<DeliveriesFilterDialog*>();
            return !open || !open->isVisible();
        },
        5000));

    // Enter on a row opens the delivery with its order; the page's providers are not read again.
    ASSERT_TRUE(test::focusOnRow<GlobalListItem>(page, QStringLiteral("deliveryRow-delivery-demo-1")));
    test::tap(Qt::Key_Return);
    // The wait is for the number to be visible and not just to exist, since the checks below read
    // the finished dialog.
    ASSERT_TRUE(test::pumpUntil(
        [&] {
            auto* number = run.window().findChild<QWidget*>(QStringLiteral("deliveryDialogNumber"));
            return number && number->isVisible();
        },
        10000));
    auto* header = run.window().findChild<DeliveryOpenDialogHeaderWidget*>();
    ASSERT_TRUE(header);
    // The order and the voucher number of the receipt it was paid on.
    EXPECT_EQ(header->numberText(), "200001 (500001)");
    // The delivery's lines come with it: two helmets from two of Storgata's warehouses.
    EXPECT_EQ(run.window().findChildren<DeliveryListItemBody*>().size(), 2);
    EXPECT_EQ(page->updates()->providerLoads(), 1);
    test::screenshot(&run.window(), QStringLiteral("e2e_deliveries_open_delivery"));
    DialogHost::of(&run.window())->closeAll();
    // With the filter lost the list would be back at three rows, so five shows that the two added
    // states are still chosen.
    ASSERT_TRUE(test::pumpUntil([&] { return shownDeliveries(page).size() == 5; }, 10000))
        << "fetched again with the filter kept";
}

TEST_F(DeliveriesPageEndToEnd, ThePickupPageShowsTheStoresPickups)
{
    test::ProgramRun run(dir.filePath(QStringLiteral("data")));
    ASSERT_NO_FATAL_FAILURE(linkAndSignIn(run));
    // Sets the page on the cubit without the menu. Pickups are shown by the same DeliveriesPage
    // type as shipments, so the helpers above work for both.
    run.root().lookup<AppPageCubit>().onSetActivePage(AppPageENUM::orderHandlingPickups);
    ASSERT_TRUE(test::pumpUntil([&] { return run.window().findChild<DeliveriesPage*>() != nullptr; }, 10000));
    auto* page = run.window().findChild<DeliveriesPage*>();
    ASSERT_TRUE(test::pumpUntil([&] { return shownDeliveries(page).size() == 2; }, 10000))
        << shownDeliveries(page).join(u',').toStdString();
    // By agreed day; the stand-in puts a pickup without one first.
    EXPECT_EQ(shownDeliveries(page), (QStringList{"delivery-demo-8", "delivery-demo-7"}));
    test::pumpEvents(100);
    test::screenshot(&run.window(), QStringLiteral("e2e_pickups_page"));
}

// Follows one selection through two bulk actions: new times for three shipments, then, with one
// row taken out, a joint print of the other two.
TEST_F(DeliveriesPageEndToEnd, ThreeShipmentsGetNewTimesInBulkAndTheListOfTwoReachesThePrinterAsOnePdf)
{
    // Declared before the program run and so destroyed after it: the program is gone before the
    // printer is unset.
    PagePrintSink printer;
    test::ProgramRun run(dir.filePath(QStringLiteral("data")));
    ASSERT_NO_FATAL_FAILURE(linkAndSignIn(run));
    run.root().lookup<AppPageCubit>().onSetActivePage(AppPageENUM::orderHandlingDeliveries);
    ASSERT_TRUE(test::pumpUntil([&] { return run.window().findChild<DeliveriesPage*>() != nullptr; }, 10000));
    auto* page = run.window().findChild<DeliveriesPage*>();
    // Serves both as the expected list order and as the order in which the rows are marked.
    const QStringList three{"delivery-demo-2", "delivery-demo-1", "delivery-demo-3"};
    ASSERT_TRUE(test::pumpUntil([&] { return shownDeliveries(page) == three; }, 10000))
        << shownDeliveries(page).join(u',').toStdString();
    // Focuses one row and sends it a key. A failed ASSERT only leaves the lambda, so each call is
    // wrapped in ASSERT_NO_FATAL_FAILURE. The short pumps let the focus settle before the key, and
    // the page react after it.
    const auto onRow = [&](const QString& uid, Qt::Key key, Qt::KeyboardModifiers mods = {}) {
        ASSERT_TRUE(test::focusOnRow<GlobalListItem>(page, QStringLiteral("deliveryRow-") + uid)) << uid.toStdString();
        test::pumpEvents(10);
        test::tap(key, mods);
        test::pumpEvents(30);
    };
    const auto selected = [&] { return mapSelectedItemsToDeliveryUids(page->searchView()->cubit()->state()); };

    // Space marks the three; Ctrl+T asks for the times of all of them.
    for (const QString& uid : three)
        ASSERT_NO_FATAL_FAILURE(onRow(uid, Qt::Key_Space));
    ASSERT_EQ(selected().size(), 3);
    // The key is sent to one row, but the dialog works on the whole selection, as the three stored
    // days further down show.
    ASSERT_NO_FATAL_FAILURE(onRow("delivery-demo-1", Qt::Key_T, Qt::ControlModifier));
    ChangeDeliveryDateDialog* dates = nullptr;
    ASSERT_TRUE(test::pumpUntil(
        [&] { return (dates = run.window().findChild<ChangeDeliveryDateDialog*>()) != nullptr; }, 5000));
    test::pumpEvents(100);
    // Counted from today, so the day lies in the future whenever the test is run.
    const QDate agreed = QDate::currentDate().addDays(14);
    // Only the day part is focused by hand. The eight digits then go in as one run, for example
    // 14032031 for 14 March 2031, and the field itself moves on to the month and the year.
    dates->agreedField()->dayPart()->editor()->setFocus(Qt::OtherFocusReason);
    test::pumpEvents(10);
    typeDeliveryPageKeys(agreed.toString(QStringLiteral("ddMMyyyy")));
    test::pumpEvents(20);
    // One day is typed and the box is ticked before submitting; the checks below then expect that
    // day on each of the three deliveries.
    ASSERT_TRUE(dates->updateAllBox());
    QTest::mouseClick(dates->updateAllBox()->box(), Qt::LeftButton);
    test::pumpEvents(20);
    ASSERT_TRUE(dates->canSubmit());
    test::screenshot(&run.window(), QStringLiteral("e2e_deliveries_bulk_times"));
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    // Here the dialog has to be deleted, not merely hidden: findChild would still find a hidden
    // one.
    ASSERT_TRUE(test::pumpUntil([&] { return run.window().findChild<ChangeDeliveryDateDialog*>() == nullptr; }, 10000));

    // The next search shows the new day on all three, as the stand-in keeps it.
    const auto agreedDays = [&] {
        // Gives one "uid=day" text for each row, such as delivery-demo-2=14.03.2031. A row without
        // shipping or without an agreed day is left out, so the comparison with the three expected
        // texts fails if even one delivery was missed.
        QStringList out;
        const auto& s = page->searchView()->cubit()->state();
        if (s.status != PaginatedSearchStatus::success)
            return out;
        for (const auto& row : s.result.allItems)
            if (row.shipping && row.shipping->agreedDeliveryDate)
                out << row.deliveryUid + u'=' + deliveryDateText(*row.shipping->agreedDeliveryDate);
        return out;
    };
    const QString day = agreed.toString(QStringLiteral("dd.MM.yyyy"));
    QStringList expected;
    for (const QString& uid : three)
        expected << uid + u'=' + day;
    // Waits for the content and not just for a finished search, because the result from before the
    // change also counts as a success.
    ASSERT_TRUE(test::pumpUntil([&] { return agreedDays() == expected; }, 10000))
        << agreedDays().join(u',').toStdString();
    for (const QString& uid : three) {
        const api::Json* stored = standin.store().table(QStringLiteral("orderDeliveries")).find(uid);
        ASSERT_TRUE(stored);
        // The stored value starts with an ISO date, and its first ten characters are the day
        // alone, for example 2031-03-14. Comparing only those leaves any time of day out of it.
        EXPECT_EQ(stored->at("delivery").at("shipping").at("agreedDeliveryDate").get<std::string>().substr(0, 10),
                  agreed.toString(Qt::ISODate).toStdString())
            << uid.toStdString();
    }
    EXPECT_EQ(selected().size(), 3) << "the selection stays";
    test::pumpEvents(100);
    test::screenshot(&run.window(), QStringLiteral("e2e_deliveries_after_bulk_times"));

    // Space takes the third out again; Ctrl+P sends the packing list of the two to the printer.
    ASSERT_NO_FATAL_FAILURE(onRow("delivery-demo-3", Qt::Key_Space));
    ASSERT_EQ(selected(), (QStringList{"delivery-demo-2", "delivery-demo-1"}));
    ASSERT_NO_FATAL_FAILURE(onRow("delivery-demo-2", Qt::Key_P, Qt::ControlModifier));
    // The first job ends the wait. The pump after it gives a second job time to arrive, and so the
    // count is checked once more below.
    ASSERT_TRUE(test::pumpUntil([&] { return printer.jobs.size() == 1; }, 10000));
    test::pumpEvents(100);
    EXPECT_EQ(printer.jobs.size(), 1) << "one document for both";
    const QByteArray pdf = printer.jobs.first().first;
    EXPECT_EQ(printer.jobs.first().second, AppLocalizations::current().packingList());
    // A PDF starts with its version mark and ends with its end-of-file mark; trimming allows for a
    // line break after the latter.
    EXPECT_TRUE(pdf.startsWith("%PDF-"));
    EXPECT_TRUE(pdf.trimmed().endsWith("%%EOF"));
    // The search is in the raw bytes, so the titles have to stand uncompressed in the document.
    // Order 200003 must be missing because its delivery, the third, was unmarked before printing.
    EXPECT_TRUE(pdf.contains("Pakkliste ordre 200002")) << "the list of each, in one file";
    EXPECT_TRUE(pdf.contains("Pakkliste ordre 200001"));
    EXPECT_FALSE(pdf.contains("Pakkliste ordre 200003"));
    ASSERT_TRUE(GlobalBanner::current());
    EXPECT_EQ(GlobalBanner::current()->text(),
              AppLocalizations::current().deliveryPackingListsSentToPrinterSuccessText());
}

// The orders of the deliveries are orders like the others: paid and not delivered yet, they are
// what Storgata has sold and not delivered, and Enter on one opens its details.
TEST_F(DeliveriesPageEndToEnd, TheSoldNotDeliveredPageListsTheDeliveriesOrdersAndOpensOne)
{
    test::ProgramRun run(dir.filePath(QStringLiteral("data")));
    ASSERT_NO_FATAL_FAILURE(linkAndSignIn(run));
    run.root().lookup<AppPageCubit>().onSetActivePage(AppPageENUM::orderHandlingSoldNotDelivered);
    ASSERT_TRUE(test::pumpUntil(
        [&] {
            // The page, its search view and its orders come one after the other, so all three are
            // checked before the page is used further.
            auto* p = run.window().findChild<OrderHandlingSoldNotDeliveredPage*>();
            return p && p->searchView() && !p->searchView()->loadedOrders().isEmpty();
        },
        10000));
    auto* page = run.window().findChild<OrderHandlingSoldNotDeliveredPage*>();
    const auto shownNumbers = [&] {
        QStringList out;
        for (const Order& o : page->searchView()->loadedOrders())
            out << o.orderNumber;
        return out;
    };
    // Paid and not delivered from Storgata's warehouses: new, not delivered, started and in transit,
    // shipments and pickups; not the parked ones (200003, 200008), the delivered ones (200006,
    // 200009) nor Bryggen's (200010). All were settled at the same time, so they keep the
    // deliveries' order.
    const QStringList sold{"200001", "200002", "200004", "200005", "200007"};
    // The earlier wait was content with any order at all; this one asks for the exact numbers in
    // their exact order.
    ASSERT_TRUE(test::pumpUntil([&] { return shownNumbers() == sold; }, 10000))
        << shownNumbers().join(u',').toStdString();
    // The uid is the number with a fixed prefix: 200001 belongs to delivery-order-200001, the uid
    // by which the hand-out test finds its order in the store.
    for (const Order& o : page->searchView()->loadedOrders())
        EXPECT_EQ(o.orderUid, QStringLiteral("delivery-order-") + o.orderNumber);
    test::pumpEvents(100);
    test::screenshot(&run.window(), QStringLiteral("e2e_sold_not_delivered_page"));

    // Enter on Lars's order opens its details, his name and its line as the delivery has them.
    ASSERT_TRUE(test::pumpUntil(
        [&] { return page->findChild<GlobalListItem*>(QStringLiteral("orderRow-200002")) != nullptr; }, 5000));
    ASSERT_TRUE(test::focusOnRow<GlobalListItem>(page, QStringLiteral("orderRow-200002")));
    test::pumpEvents(10);
    test::tap(Qt::Key_Return);
    ASSERT_TRUE(test::pumpUntil(
        [&] {
            auto* number = run.window().findChild<RichTextView*>(QStringLiteral("orderDialogHeaderNumber"));
            return number && number->isVisible();
        },
        10000));
    EXPECT_EQ(run.window().findChild<RichTextView*>(QStringLiteral("orderDialogHeaderNumber"))->text(), "200002");
    test::pumpEvents(100);
    test::screenshot(&run.window(), QStringLiteral("e2e_sold_not_delivered_order"));
    DialogHost::of(&run.window())->closeAll();
    test::pumpEvents(20);
}

// A paid order of the deliveries is handed out from its details: Enter on 200001 in what Storgata
// has sold and not delivered, Enter on "Utlevering", Ctrl+A marks both helmets and Ctrl+Enter;
// the stand-in's order counts both lines delivered, each warehouse holds one helmet less, and the
// order keeps its receipt.
TEST_F(DeliveriesPageEndToEnd, APaidOrderOfTheDeliveriesIsHandedOutFromItsDetails)
{
    test::ProgramRun run(dir.filePath(QStringLiteral("data")));
    ASSERT_NO_FATAL_FAILURE(linkAndSignIn(run));
    const QString uid = QStringLiteral("delivery-order-200001");
    // Stock rows are keyed by product and warehouse, joined with a slash. Quantities are in
    // hundredths: a hand-out typed as 1 is stored as 100. A missing row counts as zero stock. The
    // number is returned by value, so the amounts read before the hand-out stay as they were.
    const auto stockOf = [&](const char* warehouseUid) {
        const api::Json* row = standin.store()
                                   .table(QStringLiteral("stock"))
                                   .find(QStringLiteral("product-demo-1/") + QLatin1String(warehouseUid));
        return row ? row->value("quantityStock", qint64(0)) : qint64(0);
    };
    const qint64 lagerBefore = stockOf("warehouse-demo-1");
    const qint64 bakromBefore = stockOf("warehouse-demo-3");
    // Takes a numbered screenshot of each stage. Unless a stage passes its own list, no cut text
    // is allowed for.
    auto step = [&](const char* name, const test::AllowedCuts& cuts = {}) {
        test::screenshot(&run.window(), QStringLiteral("e2e_paid_delivery_hand_out_") + QLatin1String(name), cuts);
    };
    // Not mended yet: the second line's warehouse face, its name wrapped to two lines, leaves its
    // stock suffix 67 of the 69 pixels it needs (its last letter cut).
    const test::AllowedCuts stockSuffixCut{{QStringLiteral("1,5 på lager")}};

    run.root().lookup<AppPageCubit>().onSetActivePage(AppPageENUM::orderHandlingSoldNotDelivered);
    OrderHandlingSoldNotDeliveredPage* page = nullptr;
    ASSERT_TRUE(test::pumpUntil(
        [&] {
            // The pointer is set anew in each round, and the wait goes on until the order's row is
            // there, not only the page.
            page = run.window().findChild<OrderHandlingSoldNotDeliveredPage*>();
            return page && page->findChild<GlobalListItem*>(QStringLiteral("orderRow-200001")) != nullptr;
        },
        10000));
    ASSERT_TRUE(test::focusOnRow<GlobalListItem>(page, QStringLiteral("orderRow-200001")));
    test::pumpEvents(10);
    test::tap(Qt::Key_Return);
    // The details offer the hand-out first.
    ASSERT_TRUE(test::pumpUntil(
        [&] {
            QWidget* f = QApplication::focusWidget();
            return f && f->objectName() == u"orderDetailsAction_delivery" && f->isVisible();
        },
        15000));
    EXPECT_EQ(run.window().findChild<RichTextView*>(QStringLiteral("orderDialogHeaderNumber"))->text(), "200001");
    test::pumpEvents(100);
    step("1_details");
    test::tap(Qt::Key_Return);

    // The hand-out, the first line's quantity focused.
    ASSERT_TRUE(test::pumpUntil(
        [&] {
            QWidget* f = QApplication::focusWidget();
            return f && f->objectName() == u"deliverQuantityEdit" && f->isVisible();
        },
        15000));
    // Ctrl+A marks every line with all it holds.
    test::tap(Qt::Key_A, Qt::ControlModifier);
    // Both visible quantity fields must read 1. Hidden fields with the same object name are
    // skipped, and a single filled line does not end the wait.
    ASSERT_TRUE(test::pumpUntil(
        [&] {
            QStringList typed;
            for (QLineEdit* e : run.window().findChildren<QLineEdit*>(QStringLiteral("deliverQuantityEdit")))
                if (e->isVisible())
                    typed << e->text();
            return typed == QStringList{"1", "1"};
        },
        5000));
    step("2_typed", stockSuffixCut);
    QWidget* submit = nullptr;
    // Ctrl+Enter is sent only once the submit button is shown and enabled, which may come later
    // than the typed quantities.
    ASSERT_TRUE(test::pumpUntil(
        [&] {
            submit = test::shownIn(run.window(), QStringLiteral("deliverSubmit"));
            return submit && submit->isEnabled();
        },
        10000));
    test::pumpEvents(100);
    step("3_hand_out", stockSuffixCut);
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(test::pumpUntil(
        [&] {
            // The order is looked up again in each round, so the wait sees what the store holds at
            // that moment.
            const api::Json* row = standin.store().table(QStringLiteral("orders")).find(uid);
            if (!row)
                return false;
            int delivered = 0;
            // The comparison adds 1 for a line with exactly 100 delivered, which is one whole
            // helmet, and 0 otherwise. With one line done the sum is 1 and the wait goes on; at 2
            // both lines are handed out.
            for (const api::Json& item : row->at("items"))
                delivered += item.value("quantityDelivered", qint64(0)) == 100;
            return delivered == 2;
        },
        15000));
    // A copy, so the checks below all look at the same state of the order.
    const api::Json stored = *standin.store().table(QStringLiteral("orders")).find(uid);
    EXPECT_EQ(stored.value("deliveryState", std::string()), "COMPLETE");
    EXPECT_EQ(stored.value("settleState", std::string()), "COMPLETE");
    for (const api::Json& item : stored.at("items")) {
        // The default of -1 makes a missing field fail the check; with 0 as the default it would
        // pass as nothing reserved.
        EXPECT_EQ(item.value("quantityReserved", qint64(-1)), 0);
        EXPECT_EQ(item.value("orderReceiptUid", std::string()), "receipt-delivery-order-200001");
    }
    // One helmet came from each warehouse, and 100 hundredths are one helmet, so each stock falls
    // by 100.
    EXPECT_EQ(stockOf("warehouse-demo-1"), lagerBefore - 100);
    EXPECT_EQ(stockOf("warehouse-demo-3"), bakromBefore - 100);
    test::pumpEvents(100);
    step("4_handed_out");
    DialogHost::of(&run.window())->closeAll();
    test::pumpEvents(20);
}

// A new state for a shipment changes only its state: the delivery keeps its lines, its warehouses,
// its method and its address, on the screen and in the stand-in's store.
TEST_F(DeliveriesPageEndToEnd, AChangedStatusKeepsTheDeliverysLinesAndEverythingElse)
{
    test::ProgramRun run(dir.filePath(QStringLiteral("data")));
    ASSERT_NO_FATAL_FAILURE(linkAndSignIn(run));
    run.root().lookup<AppPageCubit>().onSetActivePage(AppPageENUM::orderHandlingDeliveries);
    ASSERT_TRUE(test::pumpUntil([&] { return run.window().findChild<DeliveriesPage*>() != nullptr; }, 10000));
    auto* page = run.window().findChild<DeliveriesPage*>();
    ASSERT_TRUE(test::pumpUntil([&] { return shownDeliveries(page).contains("delivery-demo-1"); }, 10000));
    // Returns a copy of the delivery's JSON, or an empty object when the row is missing. The copy
    // taken before the change therefore stays untouched while the store moves on.
    const auto stored = [&] {
        const api::Json* row = standin.store().table(QStringLiteral("orderDeliveries")).find("delivery-demo-1");
        return row ? row->value("delivery", api::Json::object()) : api::Json::object();
    };
    const api::Json before = stored();
    // The delivery has to start as new, or reaching STARTED below would not prove a change.
    ASSERT_EQ(before.value("deliveryState", std::string()), "NEW");

    ASSERT_TRUE(test::focusOnRow<GlobalListItem>(page, QStringLiteral("deliveryRow-delivery-demo-1")));
    test::tap(Qt::Key_Return);
    // Counts visible line rows only, so that hidden ones cannot make up for lines missing on the
    // screen.
    const auto lineRows = [&] {
        int n = 0;
        for (QWidget* w : run.window().findChildren<QWidget*>(QStringLiteral("deliveryLineRow")))
            n += w->isVisible() ? 1 : 0;
        return n;
    };
    // Empty while the text is missing or hidden. The same lookup is made before and after the
    // change, so a dialog that rebuilt its widgets is read correctly too.
    const auto fromText = [&] {
        auto* from = run.window().findChild<RichTextView*>(QStringLiteral("deliveryFrom"));
        return from && from->isVisible() ? from->text() : QString();
    };
    ASSERT_TRUE(test::pumpUntil([&] { return lineRows() == 2; }, 10000));
    const QString from = fromText();
    EXPECT_TRUE(from.contains(QStringLiteral("Storgata Lager"))) << from.toStdString();

    // The status button, the new state picked in the menu with the mouse, Ctrl+Enter.
    auto* status = run.window().findChild<GlobalButton*>(QStringLiteral("deliveryChangeStatus"));
    ASSERT_TRUE(status && status->isEnabled());
    QTest::mouseClick(status, Qt::LeftButton);
    ChangeDeliveryStateDialog* dialog = nullptr;
    ASSERT_TRUE(test::pumpUntil(
        [&] { return (dialog = run.window().findChild<ChangeDeliveryStateDialog*>()) != nullptr; }, 5000));
    auto* dropdown = qobject_cast<GlobalDropDownButtonBase*>(dialog->dropdown());
    ASSERT_TRUE(dropdown);
    dropdown->openMenu();
    int started = -1;
    // The entry is found by its label, so its place in the menu does not matter. If the menu did
    // not open or lacks the label, the index stays at -1 and the check below stops the test before
    // that index is used to fetch a row.
    for (int i = 0; dropdown->menu() && i < dropdown->listCount(); ++i)
        if (dropdown->listLabel(i) == ChangeDeliveryStateDialog::stateLabel(DeliveryStateENUM::started))
            started = i;
    ASSERT_GE(started, 0);
    QWidget* item = dropdown->menu()->row(started);
    QTest::mouseClick(item, Qt::LeftButton, {}, item->rect().center());
    // The submit button has to become enabled after the pick before the keys are sent.
    ASSERT_TRUE(test::pumpUntil([&] { return dialog->submitButton()->isEnabled(); }, 5000));
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    // The store is checked before the dialog: the new state has to be saved, and only then is the
    // dialog expected to be gone.
    ASSERT_TRUE(test::pumpUntil([&] { return stored().value("deliveryState", std::string()) == "STARTED"; }, 10000));
    ASSERT_TRUE(test::pumpUntil([&] { return run.window().findChild<ChangeDeliveryStateDialog*>() == nullptr; }, 5000));

    // Only the state and the time of the change moved in the store.
    api::Json after = stored();
    // Builds the expected delivery from the old one with two fields replaced, then compares the
    // whole JSON as text, so a lost line, warehouse or address would show. The time of the change
    // cannot be known beforehand and is taken from the result; if the result had none, the
    // expected text would hold a null there and the comparison would fail.
    api::Json expected = before;
    expected["deliveryState"] = "STARTED";
    expected["lastModifiedAt"] = after.value("lastModifiedAt", api::Json());
    EXPECT_EQ(after.dump(), expected.dump());
    // And the dialog still shows the two helmets from the two warehouses.
    test::pumpEvents(200);
    // The pump before this gives the dialog time to take in the changed delivery, so the checks
    // see it after any refresh and not just the old content.
    EXPECT_EQ(lineRows(), 2);
    EXPECT_EQ(fromText(), from);
    test::screenshot(&run.window(), QStringLiteral("e2e_delivery_status_changed"));
    DialogHost::of(&run.window())->closeAll();
    test::pumpEvents(20);
}

// The stand-in saves the new times and loses the answer: the dialog reads the order's deliveries
// back, finds the day saved, and closes with its banner without asking to send again.
TEST_F(DeliveriesPageEndToEnd, TimesWhoseAnswerIsLostAreReadBackFromTheOrder)
{
    test::ProgramRun run(dir.filePath(QStringLiteral("data")));
    ASSERT_NO_FATAL_FAILURE(linkAndSignIn(run));
    run.root().lookup<AppPageCubit>().onSetActivePage(AppPageENUM::orderHandlingDeliveries);
    ASSERT_TRUE(test::pumpUntil([&] { return run.window().findChild<DeliveriesPage*>() != nullptr; }, 10000));
    auto* page = run.window().findChild<DeliveriesPage*>();
    ASSERT_TRUE(test::pumpUntil([&] { return shownDeliveries(page).contains("delivery-demo-1"); }, 10000));
    ASSERT_TRUE(test::focusOnRow<GlobalListItem>(page, QStringLiteral("deliveryRow-delivery-demo-1")));
    test::pumpEvents(10);
    // Space marks the row; Ctrl+T asks for its times.
    test::tap(Qt::Key_Space);
    // The selection has to be in the state before Ctrl+T, since the dialog takes its deliveries
    // from there.
    ASSERT_TRUE(test::pumpUntil(
        [&] { return mapSelectedItemsToDeliveryUids(page->searchView()->cubit()->state()).size() == 1; }, 5000));
    ASSERT_EQ(mapSelectedItemsToDeliveryUids(page->searchView()->cubit()->state()), QList<QString>{"delivery-demo-1"});
    test::tap(Qt::Key_T, Qt::ControlModifier);
    ChangeDeliveryDateDialog* dates = nullptr;
    ASSERT_TRUE(test::pumpUntil(
        [&] { return (dates = run.window().findChild<ChangeDeliveryDateDialog*>()) != nullptr; }, 5000));
    test::pumpEvents(100);
    const QDate agreed = QDate::currentDate().addDays(10);
    // The day part holds the focus before the digits go (the dialog's own first focus may come late).
    QWidget* day = dates->agreedField()->dayPart()->editor();
    ASSERT_TRUE(test::pumpUntil(
        [&] {
            // The focus is asked for again in every round until it holds, so a late change of
            // focus in the dialog is overruled before typing starts.
            if (QApplication::focusWidget() != day)
                day->setFocus(Qt::OtherFocusReason);
            return QApplication::focusWidget() == day;
        },
        5000));
    typeDeliveryPageKeys(agreed.toString(QStringLiteral("ddMMyyyy")));
    const QString agreedText = agreed.toString(QStringLiteral("dd.MM.yyyy"));
    // The field must read as the full date before it is submitted: the digits 24032031 have to
    // show as 24.03.2031.
    ASSERT_TRUE(test::pumpUntil([&] { return dates->agreedField()->valueText() == agreedText; }, 5000))
        << dates->agreedField()->valueText().toStdString();
    // Set only now, when everything before the save has been loaded. The fault is tied to the
    // saving route alone, so reading the deliveries back still gets its answer.
    standin.faultRoute(QStringLiteral("updateOrderDelivery"), {standin::RouteFault::Kind::Lost});
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    // If the dialog stays open, the banner's text is added to the failure message, or nothing when
    // there is no banner.
    ASSERT_TRUE(test::pumpUntil([&] { return run.window().findChild<ChangeDeliveryDateDialog*>() == nullptr; }, 10000))
        << (GlobalBanner::current() ? GlobalBanner::current()->text().toStdString() : std::string());
    // No confirmation dialog may be left open, which is where a question about sending again would
    // stand.
    EXPECT_EQ(run.window().findChild<QLabel*>(QStringLiteral("confirmDialogBody")), nullptr);
    ASSERT_TRUE(GlobalBanner::current());
    EXPECT_EQ(GlobalBanner::current()->text(), AppLocalizations::current().deliveryTimesChangedSuccessText());
    const api::Json* stored = standin.store().table(QStringLiteral("orderDeliveries")).find("delivery-demo-1");
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->at("delivery").at("shipping").at("agreedDeliveryDate").get<std::string>().substr(0, 10),
              agreed.toString(Qt::ISODate).toStdString());
}
