#include <gtest/gtest.h>

#include <algorithm>

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

#include "core/files/download_file.h"
#include "core/keyboard/key_router.h"
#include "core/root/app_root.h"
#include "core/state/spawn.h"
#include "core/state/token_refresh_notifier.h"
#include "data/repository/repository_holder.h"
#include "data/user/user_manager.h"
#include "l10n/localization_scope.h"
#include "service/service_order_case/service_order_case_stack.h"
#include "service/service_orders/saved_lists/service_orders_saved_list_views.h"
#include "service/service_orders/ui_functions/on_open_service_order.h"
#include "service/service_orders_page/service_orders_page.h"
#include "service/service_orders_page/service_orders_toolbar.h"
#include "standin/route_faults.h"
#include "standin/store.h"
#include "support/client_harness.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/run_task.h"
#include "support/screenshot.h"
#include "support/uncovered_keys.h"
#include "support/xlsx_sheet_reader.h"
#include "widgets/banner.h"
#include "widgets/dialog_host.h"
#include "widgets/list/list_item.h"
#include "widgets/text_field.h"

using namespace tallyra;
using tallyra::test::ClientHarness;

namespace service_saved_lists_e2e {

const QDateTime kSavedListsMorning(QDate(2026, 12, 28), QTime(9, 0), Qt::UTC);

// Takes the place of the save dialog so a download finishes without a person. It answers at once
// with a path under /tmp, but writes nothing there: the bytes stay in memory for the test to read.
class SavedListsE2eSaveDialog : public SaveFileDialog {
public:
    QCoro::Task<std::optional<QString>> saveFile(QString suggestedName, std::optional<QString>,
                                                 QByteArray bytes) override
    {
        names.append(suggestedName);
        lastBytes = bytes;
        co_return QStringLiteral("/tmp/") + suggestedName;
    }
    // Grows by one for each save, so its size also tells how often the dialog was asked, while
    // `lastBytes` keeps just the latest content.
    QStringList names;
    QByteArray lastBytes;
};

// Kari (1001) of Storgata with her three seeded saved lists, against the stand-in.
class ServiceSavedListsEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        KeyRouter::instance().install();
        // Banner texts are compared word for word, such as "The list is saved", so the language is
        // fixed before the window gets its widgets.
        LocalizationScope::instance().setAppLanguageCode(QStringLiteral("en"));
        // The root is handed pointers to fixture members, which is why TearDown replaces them with
        // nullptr before those members are destroyed.
        AppRoot::self().replace<TokenRefreshNotifier>(&notifier);
        AppRoot::self().replace<UserManager>(&users);
        AppRoot::self().replace<ServiceOrderCaseStack>(&stack);
        h.linkDemoDevice();
        h.standin().setClock(kSavedListsMorning);
        user.username = QStringLiteral("1001");
        user.password = QStringLiteral("demo1001");
        user.tenantUid = QStringLiteral("tenant-demo");
        user.storeUid = QStringLiteral("store-demo-1");
        users.setUser(user);
        auto* column = new QVBoxLayout(&window);
        column->setContentsMargins(20, 20, 20, 20);
        // Serves as the calling widget for the save, manage and download flows. It sits inside
        // `window`, and the tests look for the opened dialogs among that window's children.
        pageField = new QLineEdit;
        column->addWidget(pageField);
        window.resize(1280, 720);
        // The tests type keys and check the focus widget, and Qt reports a focus widget only while
        // a window of the application is active.
        test::showActive(&window);
        GlobalBanner::init(&window);
        // Evaluated when the flow asks, not here, so a test can fill in `current` after SetUp and
        // still have it saved.
        host.currentSearch = [this] { return current; };
        // As the page does: the list shows the chosen one, and the toolbar follows the list.
        host.onSavedListSelected = [this](std::optional<ServiceSavedList> list) {
            // No chosen list becomes an empty string, so the tests can wait for a save to finish
            // by waiting for `selected` to be non-empty.
            selected = list ? list->savedListUid : QString();
            // The pointer is null in tests that build no toolbar, and QPointer also clears it once
            // the window has deleted the widget.
            if (toolbar)
                toolbar->onSelectedSavedListChanged();
        };
        host.selectedSavedListUid = [this] { return selected; };
        setSaveFileDialog(&saver);
    }
    // Dialogs are closed and the event loop is run first, so that work still pending in them can
    // end while the cubit, the host and the registered singletons exist. The singletons are
    // unregistered last.
    void TearDown() override
    {
        setSaveFileDialog(nullptr);
        DialogHost::of(&window)->closeAll();
        test::pumpEvents(20);
        // The window's layout made the page a child of `window`. Deleting it here detaches it, so
        // the window's destructor does not delete it again, and it goes while the user manager is
        // still registered. Without a page this deletes null, which does nothing.
        delete page;
        // Stays null in tests that never call `loadLists`.
        if (cubit)
            cubit->close();
        // The opener set is shared beyond one test, and the typed-number test stores a lambda in
        // it that refers to a local variable. Emptying it keeps that reference from outliving the
        // test.
        openerSet<ServiceOrderCaseOpeners>().openCaseDialog = nullptr;
        GlobalBanner::reset();
        AppRoot::self().replace<ServiceOrderCaseStack>(nullptr);
        AppRoot::self().replace<UserManager>(nullptr);
        AppRoot::self().replace<TokenRefreshNotifier>(nullptr);
    }

    // Waits for the counts and not just for the lists, because the tests compare counts straight
    // afterwards. If the wait runs out, the counts' own error is printed.
    void loadLists()
    {
        cubit = ServiceOrdersSavedListsCubit::create(repositories.serviceRepository(), user);
        ASSERT_TRUE(test::pumpUntil([&] { return cubit->state().counts.isComplete(); }, 15000))
            << qPrintable(cubit->state().counts.error.value_or(QString()));
    }

    // What the stand-in's store holds of the demo's cases that match a list's filters.
    int storeCount(const std::function<bool(const api::Json&)>& matches)
    {
        int n = 0;
        // Counting the live rows keeps the expected numbers in step with the seeded data instead
        // of fixing them in the tests.
        for (const auto& [uid, row] : h.standin().store().table(QStringLiteral("serviceOrders")).rows())
            n += matches(row) ? 1 : 0;
        return n;
    }
    // Mirrors the `open` filter of a search: a row in "COMPLETE" or "CANCELLED" is closed, and a
    // row without a state reads as an empty string and counts as open.
    static bool isOpen(const api::Json& row)
    {
        const std::string state = row.value("serviceState", std::string());
        return state != "COMPLETE" && state != "CANCELLED";
    }
    // Gives back every row with exactly this name, so a list stored twice shows up as size 2. The
    // rows are copies and do not follow later changes in the store.
    QList<api::Json> storedLists(const char* name)
    {
        QList<api::Json> found;
        for (const auto& [uid, row] : h.standin().store().table(QStringLiteral("serviceSavedLists")).rows())
            if (row.value("name", std::string()) == name)
                found.append(row);
        return found;
    }
    // With no banner up this is an empty string, so a comparison fails with a readable message
    // instead of dereferencing null.
    QString bannerText() const { return GlobalBanner::current() ? GlobalBanner::current()->text() : QString(); }

    TokenRefreshNotifier notifier;
    UserManager users;
    ServiceOrderCaseStack stack;
    ClientHarness h;
    // Built from the harness's clients, so `h` has to stay declared above it.
    RepositoryHolder repositories{h.api().corePublicApi, h.api().deviceApi, h.api().coreApi};
    TallyraUser user;
    std::shared_ptr<ServiceOrdersSavedListsCubit> cubit;
    ServiceOrdersSavedListsHost host;
    ServiceOrdersCurrentSearch current;
    QString selected;
    SavedListsE2eSaveDialog saver;
    // Members are destroyed in reverse order. Standing below the cubit, the host and the
    // repositories, the window takes its child widgets down before the things they use.
    QWidget window;
    QLineEdit* pageField = nullptr;
    ServiceOrdersPage* page = nullptr;
    QPointer<ServiceOrdersToolbarWidget> toolbar;
};

// Follows a count from the store's rows through the cubit's state to the text of a segment, first
// for the seeded lists and then for one saved by typing its name.
TEST_F(ServiceSavedListsEndToEnd, ANamedListShowsInTheSwitchWithItsCountAndTheBrokenSeededListIsMarked)
{
    loadLists();
    const auto& s = cubit->state();
    const int bench = storeCount([](const api::Json& r) {
        return isOpen(r) && r.value("serviceStatusUid", std::string()) == "service-status-bench";
    });
    const int bikes = storeCount([](const api::Json& r) {
        return isOpen(r) && r.value("serviceTypeUid", std::string()) == "service-type-bike";
    });
    EXPECT_EQ(s.countFor("saved-list-demo-bench"), bench);
    EXPECT_EQ(s.countFor("saved-list-demo-bikes"), bikes);
    // A list that cannot be counted has no count at all. A 0 here would read as a working list
    // with no cases.
    EXPECT_EQ(s.countFor("saved-list-demo-gone"), std::nullopt);
    ASSERT_TRUE(s.brokenMessageFor("saved-list-demo-gone").has_value());
    // In the staff's words, not the backend's key path.
    EXPECT_FALSE(s.brokenMessageFor("saved-list-demo-gone")->contains(QStringLiteral("serviceStatusUids")))
        << qPrintable(*s.brokenMessageFor("saved-list-demo-gone"));
    EXPECT_FALSE(s.brokenMessageFor("saved-list-demo-gone")->trimmed().isEmpty());
    // One broken list is reported on that list and must not turn into a failure of the counts as a
    // whole.
    EXPECT_EQ(s.countsFailureMessage(), std::nullopt);

    toolbar = new ServiceOrdersToolbarWidget(cubit, host, {repositories.serviceRepository(), user, true});
    window.layout()->addWidget(toolbar);
    test::pumpEvents(60);
    ASSERT_NE(toolbar->savedListsSwitch(), nullptr);
    // Three seeded lists and one leading segment give 4, so the first saved list sits at index 1.
    EXPECT_EQ(toolbar->savedListsSwitch()->segments()->segments().size(), 4);
    EXPECT_EQ(toolbar->savedListsSwitch()->segments()->segments()[1]->text(),
              QStringLiteral("På benken (%1)").arg(bench));

    // The open ski cases, sorted by title, saved under a name typed in the dialog.
    current.search.open = true;
    current.search.serviceTypeUids = QList<QString>{QStringLiteral("service-type-ski")};
    current.sortBy = ServiceOrderSortByENUM::title;
    current.sortDirection = SortDirectionENUM::asc;
    // The flow waits for the name dialog, so it is started in the background and the test plays
    // the person who types and confirms.
    spawn(onSaveServiceOrdersList(pageField, cubit, host), QStringLiteral("test"));
    ASSERT_TRUE(test::pumpUntil([&] { return window.findChild<ServiceOrdersSavedListNameView*>() != nullptr; }));
    // Gives the dialog time to take the focus; keys typed before that would go elsewhere.
    test::pumpEvents(40);
    test::typeText(QStringLiteral("Ski på benken"));
    test::tap(Qt::Key_Return);
    // The host callback sets `selected` when the new list is chosen, and its count is read
    // separately, hence the second wait.
    ASSERT_TRUE(test::pumpUntil([&] { return selected.size() > 0; }, 15000));
    ASSERT_TRUE(test::pumpUntil([&] { return cubit->state().countFor(selected).has_value(); }, 15000));

    const QList<api::Json> stored = storedLists("Ski på benken");
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored[0].value("tenantUserUid", std::string()), "user-demo-1");
    EXPECT_EQ(stored[0].value("sortBy", std::string()), "title");
    // The seeded lists fill positions 0 to 2, so the new one lands on 3. The fallback of 0 makes a
    // missing position fail too.
    EXPECT_EQ(stored[0].value("position", 0), 3);
    EXPECT_EQ(QString::fromStdString(stored[0].value("savedListUid", std::string())), selected);
    const int ski = storeCount(
        [](const api::Json& r) { return isOpen(r) && r.value("serviceTypeUid", std::string()) == "service-type-ski"; });
    EXPECT_EQ(cubit->state().countFor(selected), ski);
    EXPECT_EQ(bannerText(), QStringLiteral("The list is saved"));
    test::pumpEvents(60);
    const auto segments = toolbar->savedListsSwitch()->segments()->segments();
    // The new list adds one segment to the earlier 4, and as the last one it has index 4.
    ASSERT_EQ(segments.size(), 5);
    EXPECT_EQ(segments[4]->text(), QStringLiteral("Ski på benken (%1)").arg(ski));
    EXPECT_EQ(toolbar->savedListsSwitch()->segments()->selectedIndex(), 4) << "the stored list is shown";
    test::screenshot(&window, "service_saved_lists_e2e_toolbar");
}

TEST_F(ServiceSavedListsEndToEnd, ACreateWhoseAnswerWasLostIsReadBackAndStoredOnce)
{
    loadLists();
    // The fault takes away the answer but not the effect: further down, the store holds the list
    // although the client was never told so.
    h.standin().faultRoute(QStringLiteral("createServiceSavedList"), standin::RouteFault{});
    current.search.open = true;
    spawn(onSaveServiceOrdersList(pageField, cubit, host), QStringLiteral("test"));
    ASSERT_TRUE(test::pumpUntil([&] { return window.findChild<ServiceOrdersSavedListNameView*>() != nullptr; }));
    test::pumpEvents(40);
    test::typeText(QStringLiteral("Alle åpne"));
    test::tap(Qt::Key_Return);

    // The lists are read back: the one stored under the create's uid is its outcome, and nothing is
    // sent again.
    ASSERT_TRUE(test::pumpUntil([&] { return !selected.isEmpty(); }, 20000));
    EXPECT_EQ(storedLists("Alle åpne").size(), 1);
    // The selected uid must be the stored one, which ties the reread list to this very create and
    // not merely to its name.
    EXPECT_EQ(QString::fromStdString(storedLists("Alle åpne")[0].value("savedListUid", std::string())), selected);
    EXPECT_EQ(bannerText(), QStringLiteral("The list is saved"));
    // Three seeded lists plus the new one.
    EXPECT_EQ(cubit->state().savedLists.data->size(), 4);
    const auto& received = h.standin().received();
    // Counts the requests as well as the rows, since a repeated create under the same uid could
    // leave a single row and go unnoticed.
    EXPECT_EQ(std::count_if(received.begin(), received.end(),
                            [](const auto& r) { return r.operationId == u"createServiceSavedList"; }),
              1);
}

TEST_F(ServiceSavedListsEndToEnd, DeletingTheFirstListInTheManageDialogKeepsTheDialogOnTheOthers)
{
    loadLists();
    // Keeps a handle on the running dialog, so the test can tell through `done()` whether it is
    // still open.
    auto managing = test::start(ServiceOrdersManageSavedListsDialog::open(pageField, cubit, host));
    // Looks the row up afresh on each call. The rows are rebuilt after a delete, so a kept pointer
    // would dangle.
    const auto row = [&](const char* uid) {
        return window.findChild<GlobalListItem*>(QStringLiteral("serviceOrdersSavedListRow-") + QLatin1String(uid));
    };
    ASSERT_TRUE(test::pumpUntil([&] { return row("saved-list-demo-bench") != nullptr; }));
    test::pumpEvents(60);
    ASSERT_EQ(storedLists("På benken").size(), 1);

    // Ctrl+X on the focused first row asks; its yes deletes it. The rows are made anew after the
    // reread, and the dialog stays with the focus on the list that took the first place.
    test::tap(Qt::Key_X, Qt::ControlModifier);
    ASSERT_TRUE(test::pumpUntil([&] {
        auto* yes = window.findChild<QWidget*>(QStringLiteral("confirmDialogConfirm"));
        return yes && yes->isVisible();
    }));
    test::pumpEvents(30);
    // The counts read after the delete answers late: the rows are made anew while the write still
    // runs under the dialog's overlay, as on a slow machine.
    h.standin().faultRoute(QStringLiteral("getCountOfServiceOrders"),
                           {standin::RouteFault::Kind::Late, 0, {}, {}, 1, 1500});
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    // The rows are made anew from the first reread, while the dialog stays busy until the counts
    // are read too; keys pressed before then are dropped as a cashier's would be.
    ASSERT_TRUE(test::pumpUntil(
        [&] {
            // The store, the widgets and the cubit's write state change at different moments, so
            // the wait asks for all three together.
            return storedLists("På benken").isEmpty() && row("saved-list-demo-bench") == nullptr
                && !cubit->state().listChangeState.isInProgress();
        },
        15000));
    test::pumpEvents(60);
    EXPECT_FALSE(managing.done()) << "the dialog stays open on the other lists";
    // Keys wait for the write's end, as the overlay asks of a person.
    ASSERT_TRUE(test::pumpUntil(test::noOverlayUp, 15000));
    EXPECT_FALSE(cubit->state().listChangeState.isInProgress());
    EXPECT_FALSE(managing.done());
    ASSERT_NE(row("saved-list-demo-bikes"), nullptr);
    // The focus may sit on a widget inside the row, so the check asks whether the row contains it.
    EXPECT_TRUE(row("saved-list-demo-bikes")->isAncestorOf(QApplication::focusWidget()));
    EXPECT_EQ(storedLists("Sykler").size(), 1);
    // Three seeded lists less the deleted one.
    EXPECT_EQ(cubit->state().savedLists.data->size(), 2);
    test::screenshot(&window, "service_saved_lists_manage_deleted_first");
    ASSERT_TRUE(test::tapUncovered(Qt::Key_Escape));
    EXPECT_TRUE(test::pumpUntil([&] { return managing.done(); }));
}

TEST_F(ServiceSavedListsEndToEnd, ADownloadIsAWorkbookOfTheListedCases)
{
    // The download takes its search as an argument, so this one is local and the fixture's
    // `current` plays no part.
    ServiceOrdersCurrentSearch bench;
    bench.search.open = true;
    bench.search.serviceStatusUids = QList<QString>{QStringLiteral("service-status-bench")};
    bench.sortBy = ServiceOrderSortByENUM::serviceNumber;
    bench.sortDirection = SortDirectionENUM::asc;
    // Can be run straight to its end, because the replaced save dialog answers without any key
    // press.
    test::runTask(onDownloadServiceOrdersExcel(pageField, repositories.serviceRepository(), user.tenantUid, bench));
    ASSERT_EQ(saver.names.size(), 1);
    EXPECT_EQ(saver.names[0], QStringLiteral("Serviceordrer 2026-12-28.xlsx"));
    EXPECT_EQ(bannerText(), QStringLiteral("Serviceordrer 2026-12-28.xlsx was downloaded"));

    // Read back with the test's zip and sheet reader: a heading row and one row per listed case.
    const auto rows = test::xlsxFirstSheetRows(saver.lastBytes);
    ASSERT_TRUE(rows.has_value()) << "a workbook with a first sheet";
    QStringList exported;
    // Starts at 1 to pass over the heading row. The first column holds the service number, which
    // is what gets compared.
    for (qsizetype i = 1; i < rows->size(); ++i)
        exported << rows->at(i).first();
    QStringList expected;
    for (const auto& [uid, row] : h.standin().store().table(QStringLiteral("serviceOrders")).rows())
        if (isOpen(row) && row.value("serviceStatusUid", std::string()) == "service-status-bench")
            expected << QString::fromStdString(row.value("serviceNumber", std::string()));
    // Both sides are sorted because the store's row order need not match the sheet's. The
    // comparison therefore covers which cases are listed and how often, not their order.
    std::sort(expected.begin(), expected.end());
    QStringList sortedExport = exported;
    std::sort(sortedExport.begin(), sortedExport.end());
    EXPECT_EQ(sortedExport, expected);
    // Guards against a pass in which an empty sheet equals an empty expectation.
    EXPECT_FALSE(expected.isEmpty());
}

TEST_F(ServiceSavedListsEndToEnd, ATypedNumberOpensItsCaseAndANumberTwoCasesShareIsSearched)
{
    QStringList opened;
    // Records the uid in place of showing a case dialog, and reports it closed at once so the page
    // can carry on.
    openerSet<ServiceOrderCaseOpeners>().openCaseDialog =
        [&opened](QWidget*, bool, QString uid) -> QCoro::Task<std::optional<ServiceOrderCaseClosed>> {
        opened.append(uid);
        co_return ServiceOrderCaseClosed{};
    };
    page = new ServiceOrdersPage({repositories.serviceRepository(), repositories.customerRepository(),
                                  repositories.orderRepository(), repositories.productRepository()},
                                 user);
    window.layout()->addWidget(page);
    // The page must have finished its first listing, or the query noted below could still change
    // for reasons unrelated to the typing.
    ASSERT_TRUE(test::pumpUntil(
        [&] { return page->view()->searchField() != nullptr && page->listCubit()->state().itemList.isComplete(); },
        15000));
    test::pumpEvents(60);
    ASSERT_NE(page->view()->toolbarWidget(), nullptr) << "the toolbar sits on the page";
    const QString queryBefore = page->listCubit()->state().query;

    page->view()->searchField()->editor()->setFocus();
    // The surrounding spaces are part of the test: "  S-4003 " has to find the same case as
    // "S-4003".
    test::typeText(QStringLiteral("  S-4003 "));
    test::tap(Qt::Key_Return);
    ASSERT_TRUE(test::pumpUntil([&] { return !opened.isEmpty(); }, 15000));
    EXPECT_EQ(opened, QStringList{"service-workspace-4003"});
    test::pumpEvents(60);
    EXPECT_EQ(page->listCubit()->state().query, queryBefore) << "the table keeps its query";

    // Selecting the old text makes the typing replace it, so the second number is not appended to
    // the first.
    page->view()->searchField()->lineEdit()->selectAll();
    test::typeText(QStringLiteral("S-4900"));
    test::tap(Qt::Key_Return);
    ASSERT_TRUE(test::pumpUntil([&] { return page->listCubit()->state().query == QStringLiteral("S-4900"); }, 15000));
    // Still 1 from the first half of the test. The shared number becomes the table's query
    // instead, with an info banner.
    EXPECT_EQ(opened.size(), 1) << "a number two cases share opens neither";
    ASSERT_NE(GlobalBanner::current(), nullptr);
    EXPECT_EQ(GlobalBanner::current()->type(), BannerType::info);
    EXPECT_TRUE(test::pumpUntil([&] { return page->listCubit()->state().itemList.isComplete(); }, 15000));
    test::pumpEvents(60);
    test::screenshot(&window, "service_saved_lists_e2e_shared_number");
}

} // namespace service_saved_lists_e2e
