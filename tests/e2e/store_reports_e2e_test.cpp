#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QLineEdit>
#include <QPdfDocument>
#include <QTest>
#include <QTimeZone>

#include "core/keyboard/key_router.h"
#include "core/root/app_root.h"
#include "core/state/spawn.h"
#include "core/state/token_refresh_notifier.h"
#include "core/time/clock.h"
#include "core/time/date_utils.h"
#include "data/models/device_info.h"
#include "data/models/tallyra_user.h"
#include "data/models/tenant_user.h"
#include "data/repository/device_repository.h"
#include "data/repository/reports_repository.h"
#include "data/repository/repository_holder.h"
#include "data/user/user_manager.h"
#include "features/dropdowns/record_dropdowns.h"
#include "features/report/report_file_dialogs.h"
#include "features/report/turnover/sellers/turnover_report_sellers_cubit.h"
#include "features/report/turnover/shared/turnover_report_tables.h"
#include "features/report/turnover/stores/quick_totals_cubit.h"
#include "features/report/turnover/turnover_report_dialog.h"
#include "l10n/app_localizations.h"
#include "standin/areas/reports.h"
#include "standin/store.h"
#include "support/client_harness.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/run_task.h"
#include "support/screenshot.h"
#include "support/uncovered_keys.h"
#include "widgets/banner.h"
#include "widgets/dialog_host.h"
#include "widgets/dropdown_button.h"
#include "widgets/global_dialog.h"
#include "widgets/tabs.h"

using namespace tallyra;
using tallyra::test::ClientHarness;
using tallyra::test::runTask;
namespace report_figures = tallyra::standin::report_figures;

namespace {

// A tenant five hours west of UTC: its 23:30 sale is on the next day in UTC.
QDateTime reportsLocalTime(int hour, int minute)
{
    // With 23:30 this gives 04:30 UTC on 6 March, so a day cut in UTC would lose the late sale.
    // Naming the zone keeps the result the same on a machine set to another one.
    return QDateTime(QDate(2026, 3, 5), QTime(hour, minute), QTimeZone("America/Bogota"));
}

// Members are built from top to bottom and destroyed in reverse, so their order matters: the zone
// guard outlives the other members, the repositories are built from the harness above them, and
// the window with its widgets goes before both.
class StoreReportsEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        // AppRoot gets the addresses of two fixture members, so TearDown has to put null in their
        // place before the fixture is destroyed.
        AppRoot::self().replace<TokenRefreshNotifier>(&notifier);
        AppRoot::self().replace<UserManager>(&users);
        // Must be in the store before the device information is read below, as the client's zone
        // comes from there.
        h.standin().store().tenant.timezone = "America/Bogota";
        h.linkDemoDevice();
        TallyraUser kari;
        kari.username = "1001";
        kari.password = "demo1001";
        kari.tenantUid = "tenant-demo";
        kari.storeUid = "store-demo-1";
        TenantUser tenantUser;
        tenantUser.tenantUserUid = "user-demo-1";
        tenantUser.tenantRole = TenantRoleENUM::admin;
        kari.tenantUser = tenantUser;
        users.setUser(kari);
        DeviceInfo info = runTask(repositories.deviceRepository().getDeviceInformation());
        runTask(h.device().setDeviceInfo(std::move(info)));
        seedSales();
        KeyRouter::instance().install();
        window.resize(1280, 720);
        // The window is shown and active before a test sends keys, because Qt gives keyboard focus
        // to widgets of the active window.
        test::showActive(&window);
        GlobalBanner::init(&window);
    }
    void TearDown() override
    {
        // Dialogs are closed and their pending events run while the repositories, the user and the
        // AppRoot entries still exist.
        DialogHost::of(&window)->closeAll();
        test::pumpEvents(20);
        GlobalBanner::reset();
        AppRoot::self().replace<UserManager>(nullptr);
        AppRoot::self().replace<TokenRefreshNotifier>(nullptr);
    }

    // Two sellers and two groups in Storgata (one sale at 23:30), one sale in Bryggen, one the day before.
    void seedSales()
    {
        standin::StandinStore& store = h.standin().store();
        store.table(report_figures::kReportHistory).remove("settings");
        report_figures::SoldSale kari;
        kari.storeUid = "store-demo-1";
        kari.tenantUserUid = "user-demo-1";
        kari.createdAt = reportsLocalTime(10, 0).toUTC();
        kari.settledAt = reportsLocalTime(10, 5).toUTC();
        // 2 x 1 299,00 + 499,00 less the discount of 49,90 gives 3 047,10. The discount is written
        // in hundredths.
        kari.lines = {{"product-demo-1", 2, {}, 0}, {"product-report-laas", 1, {}, 4990}};
        report_figures::addSale(store, kari);
        // Starts as a copy of the first sale, so the store stays Storgata while seller, times,
        // line and payment are replaced.
        report_figures::SoldSale ola = kari;
        ola.tenantUserUid = "user-demo-2";
        ola.createdAt = reportsLocalTime(23, 25).toUTC();
        ola.settledAt = reportsLocalTime(23, 30).toUTC();
        ola.lines = {{"product-report-bysykkel", 1, {}, 0}};
        ola.invoice = true;
        ola.dueDate = reportsLocalTime(12, 0).addDays(14).toUTC();
        ola.customerUid = "cust-demo-1";
        // The uid is kept so that the drill-down can prove it ended on this very sale.
        lateOrder = report_figures::addSale(store, ola);
        report_figures::SoldSale bergen = kari;
        // Keeps the first sale's times but changes store and seller: it belongs in the total over
        // the stores and nowhere in Storgata's own figures.
        bergen.storeUid = "store-demo-2";
        bergen.tenantUserUid = "user-demo-3";
        bergen.lines = {{"product-report-jakke", 1, {}, 0}};
        report_figures::addSale(store, bergen);
        report_figures::SoldSale before = kari;
        before.createdAt = reportsLocalTime(9, 0).addDays(-1).toUTC();
        // Settled at 09:00 on 4 March with the first sale's lines. If the day were cut wrongly,
        // Storgata would show another 3 047,10.
        before.settledAt = before.createdAt;
        report_figures::addSale(store, before);
    }

    TurnoverReportDialogContext turnoverContext()
    {
        TurnoverReportDialogContext c;
        c.backend = TurnoverBackend::of(repositories.reportsRepository(), repositories.orderRepository());
        // Passed by pointer, so the dialog has to be closed before the fixture's repositories go.
        c.stores = &repositories.storeRepository();
        c.user = users.user();
        c.deviceStoreUid = "store-demo-1";
        return c;
    }
    ReportFileDialogContext fileContext()
    {
        return {ReportFilesBackend::of(repositories.reportsRepository()), &repositories.storeRepository(),
                &repositories.tillRepository()};
    }
    // Searches the window's whole widget tree and gives null when no widget has that name and
    // type, which is what the waits poll for.
    template <class T = QWidget>
    T* find(const QString& name) const
    {
        return window.findChild<T*>(name);
    }
    void shoot(const QString& name)
    {
        // Pending layout and paint events run first, so the picture shows the state just reached.
        test::pumpEvents(30);
        test::screenshot(&window, name);
    }
    // Dereferences without a check, so it may be called only while the turnover dialog is open.
    // Tests go through storesSettled() first.
    const TurnoverReportDialog::Controllers& controllers() const { return *TurnoverReportDialog::openControllers(); }
    bool storesSettled() const
    {
        // The null check comes first because there are no controllers until the dialog is up. A
        // read that ended in an error is not complete either, so the wait runs out instead of
        // passing.
        return TurnoverReportDialog::openControllers() && controllers().stores->state().status == AsyncStatus::complete;
    }
    // Enter on the focused row, then the next level shown.
    void openFocusedRow()
    {
        test::tap(Qt::Key_Return);
        // ASSERT macros need a void function. A failure here ends this helper, not the test that
        // called it.
        ASSERT_TRUE(test::pumpUntil([&] { return storesSettled(); }));
        // Lets the new level's first row take the focus, which the next Enter depends on.
        test::pumpEvents(20);
    }
    QString focusedRow() const
    {
        // The focus may sit on a child of the row, so the search climbs from the focused widget to
        // the nearest ancestor with a row name. Without focus or such an ancestor the result is an
        // empty string.
        for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget())
            if (w->objectName().startsWith(QLatin1String("turnoverRow"))
                || w->objectName().startsWith(QLatin1String("turnoverOrderLine")))
                return w->objectName();
        return {};
    }
    QString pdfText(const Base64EncodedFile& file)
    {
        QByteArray pdf = QByteArray::fromBase64(file.content.toLatin1());
        // The buffer reads straight from the byte array and the document from the buffer, so both
        // are declared before the document and outlive it.
        QBuffer buffer(&pdf);
        buffer.open(QIODevice::ReadOnly);
        QPdfDocument document;
        document.load(&buffer);
        // Only the first page is read. A file that did not load has no pages and gives an empty
        // string, on which the callers' contains checks fail.
        return document.pageCount() > 0 ? document.getAllText(0).text() : QString();
    }
    void chooseFirst(GlobalDropDownButtonBase* field)
    {
        field->face()->setFocus();
        test::tap(Qt::Key_Return);
        tallyra::test::settle();
        // Return may already have opened the menu, so it is opened directly only when it is still
        // closed.
        if (!field->menu())
            field->openMenu();
        // The clock is virtual and has to be moved past the dropdown's focus delay by hand, so
        // that a focus change held back by it comes before row 0 is focused, not after.
        vc->advance(GlobalDropDownButtonBase::kFocusDelayMs);
        tallyra::test::settle();
        ASSERT_TRUE(field->menu());
        field->menu()->row(0)->setFocus();
        test::tap(Qt::Key_Return);
        tallyra::test::settle();
    }

    // The device context takes the tenant's zone; the zone the test started with comes back.
    ScopedLocalTimeZone clientZone{QTimeZone()};
    // 23:40 local is 04:40 UTC on 6 March: the UTC date has moved on while the tenant's day is
    // still the 5th.
    ScopedVirtualClock vc{reportsLocalTime(23, 40).toUTC()};
    TokenRefreshNotifier notifier;
    UserManager users;
    ClientHarness h;
    RepositoryHolder repositories{h.api().corePublicApi, h.api().deviceApi, h.api().coreApi};
    QWidget window;
    QString lateOrder;
};

// Follows row 0 from the stores down to the orders and into one order, checking at each stop that
// the sum matches the row that was opened.
TEST_F(StoreReportsEndToEnd, QuickTotalsOfSalesDrillToOneOrderWithTheSameFiguresAtEveryLevel)
{
    // Not awaited, as the test has to act while the dialog is open.
    spawn(TurnoverReportDialog::open(&window, TurnoverReportBasisENUM::settled, turnoverContext()), "test");
    ASSERT_TRUE(test::pumpUntil([&] { return storesSettled(); }));
    auto* dialog = find<GlobalDialog>("turnoverReportDialog");
    ASSERT_NE(dialog, nullptr);
    // The dialog must fit the window, which is 720 high.
    EXPECT_LE(dialog->height(), 720);
    EXPECT_EQ(controllers().sellers, nullptr) << "the sellers are read when their tab first shows";
    const auto& stores = controllers().stores->state();
    // 2 x 1 299,00 + 499,00 - 49,90 and 6 999,00 in Storgata, 899,00 in Bryggen.
    const qint64 oslo = 2 * 129900 + 49900 - 4990 + 699900;
    // In hundredths: 259800 + 49900 - 4990 + 699900 = 1004610 for Storgata, and 89900 more for
    // Bryggen makes 1094510. Three orders, since the sale of the day before is left out.
    EXPECT_EQ(stores.totalTurnoverAmount(), oslo + 89900);
    EXPECT_EQ(stores.totalOrderCount(), 3);
    ASSERT_EQ(stores.reports.size(), 2);
    EXPECT_EQ(stores.reports[0].turnover, oslo);
    shoot("turnover-stores");

    // From the date row down into the table, and Enter level by level.
    test::pumpEvents(20);
    test::tap(Qt::Key_Down);
    EXPECT_EQ(focusedRow(), "turnoverRow0");
    openFocusedRow();
    // One breadcrumb stands for the stores, and each Enter that goes a level down adds one.
    EXPECT_EQ(controllers().stores->state().breadcrumbs.size(), 2);
    EXPECT_EQ(controllers().stores->state().totalTurnoverAmount(), oslo) << "the store's groups add up to its row";
    shoot("turnover-store-groups");
    EXPECT_EQ(focusedRow(), "turnoverRow0");
    // Enter opens row 0, so the figures below hold only if Sykler comes first.
    ASSERT_EQ(controllers().stores->state().reports[0].name, "Sykler");
    openFocusedRow();
    EXPECT_EQ(controllers().stores->state().totalTurnoverAmount(), 699900);
    openFocusedRow();
    EXPECT_EQ(controllers().stores->state().reportNameColumnLabel, AppLocalizations::current().product());
    EXPECT_EQ(controllers().stores->state().totalTurnoverAmount(), 699900);
    openFocusedRow();
    EXPECT_EQ(controllers().stores->state().reportNameColumnLabel, AppLocalizations::current().order());
    ASSERT_EQ(controllers().stores->state().reports.size(), 1) << "the 23:30 sale counts to the day";
    EXPECT_EQ(controllers().stores->state().reports[0].turnover, 699900);
    shoot("turnover-orders");
    openFocusedRow();
    // On an order row Enter shows the order itself instead of another table, and the focus lands
    // on its first line.
    ASSERT_TRUE(controllers().stores->state().showOrderDetails);
    EXPECT_EQ(controllers().stores->state().order.data->orderUid, lateOrder);
    ASSERT_NE(find("turnoverOrderDetails"), nullptr);
    EXPECT_EQ(focusedRow(), "turnoverOrderLine0");
    shoot("turnover-order-details-invoice");

    // Escape steps back to the orders, read again.
    test::tapUncovered(Qt::Key_Escape);
    // storesSettled() can hold while the details are still shown, so the second condition is what
    // tells that Escape has worked.
    ASSERT_TRUE(test::pumpUntil([&] { return storesSettled() && !controllers().stores->state().showOrderDetails; }));
    // The stores plus the four levels entered below them: leaving the details does not shorten the
    // path.
    EXPECT_EQ(controllers().stores->state().breadcrumbs.size(), 5);
    EXPECT_NE(find<GlobalDialog>("turnoverReportDialog"), nullptr);

    // The sellers tab adds up to the store row.
    auto* tabs = find<GlobalTabViewWidget>("turnoverTabs");
    ASSERT_NE(tabs, nullptr);
    QTest::mouseClick(tabs->tabBar()->tabWidgets()[1], Qt::LeftButton);
    // The sellers controller is null until its tab has been shown, and after that its read still
    // has to finish.
    ASSERT_TRUE(test::pumpUntil(
        [&] { return controllers().sellers && controllers().sellers->state().status == AsyncStatus::complete; }));
    const auto& sellers = controllers().sellers->state();
    // Both sellers are from Storgata. The Bryggen sale by user-demo-3 is not among them, so the
    // sum equals the store row and not the total over the stores.
    EXPECT_EQ(sellers.reports.size(), 2);
    EXPECT_EQ(sellers.sellerLevelTotalTurnoverAmount(), oslo);
    EXPECT_EQ(sellers.sellerLevelTotalOrderCount(), 2);
    shoot("turnover-sellers");
    find<QWidget>("turnoverSellerSearch")->findChild<QLineEdit*>()->setFocus();
    // Typed in capitals to show that the search ignores case. The totals follow the filter: 6
    // 999,00 is left of 10 046,10.
    test::typeText("OLA");
    EXPECT_EQ(controllers().sellers->state().reports.size(), 1);
    EXPECT_EQ(controllers().sellers->state().sellerLevelTotalTurnoverAmount(), 699900);
    shoot("turnover-sellers-search");

    // Back on the stores tab the drill-down is where it was.
    QTest::mouseClick(tabs->tabBar()->tabWidgets()[0], Qt::LeftButton);
    test::pumpEvents(30);
    EXPECT_EQ(controllers().stores->state().breadcrumbs.size(), 5);
}

// Opens the two file dialogs in turn and checks what they offer before a report is asked for.
TEST_F(StoreReportsEndToEnd, TheZAndCashControlReportsShowTheDaysFigures)
{
    spawn(ZReportDialog::open(&window, fileContext()), "test");
    auto* store = find<FutureStoreDropdownWidget>("zReportDialogStore");
    ASSERT_NE(store, nullptr);
    ASSERT_TRUE(test::pumpUntil([&] { return find<FutureTillDropdownWidget>("zReportTill") != nullptr; }));
    auto* submit = find<QWidget>("zReportDialogSubmit");
    EXPECT_FALSE(submit->isEnabled()) << "no till yet";
    auto* till = find<FutureTillDropdownWidget>("zReportTill");
    // The dropdown widget exists before its field does, so the field needs a wait of its own
    // before its list can be counted.
    ASSERT_TRUE(test::pumpUntil([&] { return till->field() != nullptr; }));
    EXPECT_EQ(till->field()->listCount(), 4) << "the tills of Storgata";
    shoot("z-report-dialog");
    // The first dialog is gone before the second opens, so the lookups and the screenshot below
    // concern one dialog.
    DialogHost::of(&window)->closeAll();
    test::pumpEvents(30);

    spawn(CashControlReportDialog::open(&window, fileContext()), "test");
    // Looked up anew on each poll, as the button may not exist yet. It becomes enabled without a
    // choice by the user, since the store is filled in from the device.
    ASSERT_TRUE(test::pumpUntil([&] {
        return find<QWidget>("cashControlDialogSubmit") && find<QWidget>("cashControlDialogSubmit")->isEnabled();
    }));
    shoot("cash-control-dialog");
    EXPECT_EQ(find<FutureStoreDropdownWidget>("cashControlDialogStore")->field()->value()->storeUid, "store-demo-1")
        << "the device's store";
}

// Fetches the files through the repository without a dialog and reads their text. Noon is passed
// as the time, well inside the tenant's day and on the same date in UTC.
TEST_F(StoreReportsEndToEnd, TheReportFilesCarryTheDaysFigures)
{
    // Kasse 1 of Storgata took the 10:05 sale in cash and the 23:30 one by invoice.
    const Base64EncodedFile z = runTask(repositories.reportsRepository().getZReport(
        api::DateTime::fromQDateTime(reportsLocalTime(12, 0)), "store-demo-1", "tenant-demo", "till-demo-1"));
    const QString zText = pdfText(z);
    // In the client's language; the payment methods by their names.
    EXPECT_TRUE(zText.contains("Z report")) << zText.toStdString();
    // Cash is the first sale alone: 2 598,00 + 499,00 - 49,90.
    EXPECT_TRUE(zText.contains("Kontant: 3 047,10")) << zText.toStdString();
    EXPECT_TRUE(zText.contains("Faktura: 6 999,00")) << zText.toStdString();
    const Base64EncodedFile control =
        runTask(repositories.reportsRepository().getCashControlPerTillAndPaymentmethodAsFile(
            api::DateTime::fromQDateTime(reportsLocalTime(12, 0)), "store-demo-1", "tenant-demo"));
    const QString controlText = pdfText(control);
    // No till is passed for this report, and its total joins both payment methods: 3 047,10 + 6
    // 999,00. Bryggen's 899,00 stays out.
    EXPECT_TRUE(controlText.contains("Store total: 10 046,10")) << controlText.toStdString();
    // The file the user saves is named by the store, not by its uid.
    EXPECT_TRUE(control.filename.contains(u"Storgata")) << control.filename.toStdString();
    EXPECT_FALSE(control.filename.contains(u"store-demo")) << control.filename.toStdString();
}

} // namespace

// Takes the Z report from opening to closing by keyboard, with focus set by hand only inside the
// till dropdown.
TEST_F(StoreReportsEndToEnd, TheZReportDialogTakesKeysFromTheMomentItOpens)
{
    spawn(ZReportDialog::open(&window, fileContext()), "test");
    ASSERT_TRUE(test::pumpUntil([&] { return find<FutureTillDropdownWidget>("zReportTill") != nullptr; }));
    auto* till = find<FutureTillDropdownWidget>("zReportTill");
    ASSERT_TRUE(test::pumpUntil([&] { return till->field() != nullptr; }));
    test::pumpEvents(20);
    QWidget* dialog = find<QWidget>("zReportDialog");
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(window.isActiveWindow()) << "opening the dialog keeps the window active";
    EXPECT_TRUE(dialog->isAncestorOf(QApplication::focusWidget())) << "the dialog holds the focus";

    // The submit button waits for a till, so one has to be chosen before Ctrl+Enter can do
    // anything.
    chooseFirst(till->field());
    auto* submit = find<QWidget>("zReportDialogSubmit");
    ASSERT_TRUE(test::pumpUntil([&] { return submit->isEnabled(); }));
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(test::pumpUntil([&] { return find<QWidget>("pdfViewerHeader") != nullptr; }))
        << "Ctrl+Enter asks for the report";
    test::tapUncovered(Qt::Key_Escape);
    // The viewer must be gone before the second Escape is sent, so that this one reaches the
    // report dialog beneath.
    ASSERT_TRUE(test::pumpUntil([&] { return find<QWidget>("pdfViewerHeader") == nullptr; }));
    test::tapUncovered(Qt::Key_Escape);
    EXPECT_TRUE(test::pumpUntil([&] { return find<QWidget>("zReportDialog") == nullptr; })) << "Escape closes it";
}
