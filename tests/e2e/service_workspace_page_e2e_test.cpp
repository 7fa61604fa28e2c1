#include <gtest/gtest.h>

#include <QPointer>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include "core/keyboard/key_router.h"
#include "core/root/app_root.h"
#include "core/state/token_refresh_notifier.h"
#include "data/repository/repository_holder.h"
#include "data/user/user_manager.h"
#include "features/list_search_page/list_search_page_layout.h"
#include "features/navigation/main_menu.h"
#include "l10n/localization_scope.h"
#include "service/service_order_case/dialog/service_order_case_dialog.h"
#include "service/service_order_case/service_order_case_stack.h"
#include "service/service_order_case/service_order_case_view.h"
#include "service/service_order_case/state/service_order_case_cubit.h"
#include "service/service_order_case/widgets/service_order_case_shelf_box.h"
#include "service/service_orders/ui_functions/on_open_service_order.h"
#include "service/service_orders_page/service_orders_page.h"
#include "signed_in_app.h"
#include "standin/store.h"
#include "support/client_harness.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/screenshot.h"
#include "support/uncovered_keys.h"
#include "tallyra_api/wire/date_time.h"
#include "widgets/banner.h"
#include "widgets/dialog_host.h"
#include "widgets/scrolling.h"
#include "widgets/table/table.h"
#include "widgets/text_field.h"

using namespace tallyra;
using tallyra::test::ClientHarness;

namespace service_workspace_page_e2e {

const QString kWorkspaceStore = QStringLiteral("store-demo-1");
// The stand-in's workspace cases are dated for this morning in Oslo.
const QDateTime kWorkspaceMorning(QDate(2026, 12, 28), QTime(9, 0), Qt::UTC);

bool workspaceCaseIsOpenAt(const api::Json& row, const QString& storeUid)
{
    const std::string state = row.value("serviceState", std::string());
    const std::string store = storeUid.toStdString();
    return state != "COMPLETE" && state != "CANCELLED"
        && (row.value("storeUid", std::string()) == store || row.value("workshopStoreUid", std::string()) == store);
}

// The workspace page on its own in a window, against the stand-in, as a demo user.
class ServiceWorkspacePageEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        KeyRouter::instance().install();
        LocalizationScope::instance().setAppLanguageCode(QStringLiteral("en"));
        AppRoot::self().replace<TokenRefreshNotifier>(&notifier);
        AppRoot::self().replace<UserManager>(&users);
        AppRoot::self().replace<ServiceOrderCaseStack>(&stack);
        h.linkDemoDevice();
        h.standin().setClock(kWorkspaceMorning);
        openerSet<ServiceOrderCaseOpeners>().openCaseDialog = [this](QWidget* context, bool readOnly, QString uid) {
            return ServiceOrderCaseDialog::open(context, caseRepositories(), readOnly, std::move(uid));
        };
        new QVBoxLayout(&window);
        window.layout()->setContentsMargins(0, 0, 0, 0);
        window.resize(1280, 720);
        test::showActive(&window);
        GlobalBanner::init(&window);
    }
    void TearDown() override
    {
        DialogHost::of(&window)->closeAll();
        test::pumpEvents(20);
        delete page;
        openerSet<ServiceOrderCaseOpeners>().openCaseDialog = nullptr;
        GlobalBanner::reset();
        AppRoot::self().replace<ServiceOrderCaseStack>(nullptr);
        AppRoot::self().replace<UserManager>(nullptr);
        AppRoot::self().replace<TokenRefreshNotifier>(nullptr);
    }
    ServiceOrderCaseRepositories caseRepositories()
    {
        return {repositories.serviceRepository(), repositories.customerRepository(), repositories.orderRepository(),
                repositories.productRepository()};
    }
    void showPageAs(const QString& code)
    {
        TallyraUser user;
        user.username = code;
        user.password = QStringLiteral("demo") + code;
        user.tenantUid = QStringLiteral("tenant-demo");
        user.storeUid = kWorkspaceStore;
        users.setUser(user);
        page = new ServiceOrdersPage(caseRepositories(), user);
        window.layout()->addWidget(page);
        QObject::connect(page->listCubit().get(), &CubitBase::changed, [this] {
            const bool reading = page->listCubit()->state().itemList.isInProgress();
            if (reading && !wasReading)
                ++reads;
            wasReading = reading;
        });
        test::pumpEvents(20);
    }
    bool readDone() const
    {
        const ServiceOrdersState& s = page->listCubit()->state();
        return s.itemList.isComplete() || s.itemList.isError();
    }
    void waitForRead(int readsBefore)
    {
        ASSERT_TRUE(test::pumpUntil([&] { return reads > readsBefore && readDone(); }, 15000))
            << qPrintable(page->listCubit()->state().itemList.error.value_or(QString()));
        test::pumpEvents(60);
        test::settleLayouts();
    }
    QList<ServiceOrder> listed() const
    {
        const ServiceOrderListResponse* p = page->listCubit()->state().page();
        return p ? p->items : QList<ServiceOrder>{};
    }
    GlobalHeaderSortWidget* sortHeader(const char* key) const
    {
        auto* cell = page->findChild<QWidget*>(QStringLiteral("serviceOrdersSort_") + key);
        if (!cell)
            return nullptr;
        for (auto* w : cell->findChildren<GlobalHeaderSortWidget*>())
            if (w->isVisible())
                return w;
        return nullptr;
    }
    const api::Json& caseRow(const QString& uid)
    {
        return *h.standin().store().table(QStringLiteral("serviceOrders")).find(uid);
    }

    TokenRefreshNotifier notifier;
    UserManager users;
    ServiceOrderCaseStack stack;
    ClientHarness h;
    RepositoryHolder repositories{h.api().corePublicApi, h.api().deviceApi, h.api().coreApi};
    QWidget window;
    ServiceOrdersPage* page = nullptr;
    int reads = 0;
    bool wasReading = false;
};

TEST_F(ServiceWorkspacePageEndToEnd, KariSortsNarrowsAndOpensACaseWhoseChangeRefreshesThePage)
{
    showPageAs(QStringLiteral("1001"));
    ASSERT_NO_FATAL_FAILURE(waitForRead(0));
    ListSearchPageLayoutFrame* table = page->view()->table();
    ASSERT_NE(table, nullptr);

    // Her store's open cases, as many a page as the window has room for.
    qsizetype expectedTotal = 0;
    for (const auto& [uid, row] : h.standin().store().table(QStringLiteral("serviceOrders")).rows())
        expectedTotal += workspaceCaseIsOpenAt(row, kWorkspaceStore) ? 1 : 0;
    const ServiceOrderListResponse* first = page->listCubit()->state().page();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->paging.totalCount, expectedTotal);
    const int fit = ListSearchPageLayoutFrame::pageSizeFor(serviceOrdersRowHeight(), table->resultsArea()->height());
    // The page size is the room at the first report; the toolbar's lists may settle after it, and a
    // later report counts only after a layout swap, so the room can differ by a row since.
    const int pageSize = page->listCubit()->state().pageSize;
    EXPECT_GT(pageSize, 3);
    EXPECT_GE(pageSize, fit - 1);
    EXPECT_LE(pageSize, fit + 1);
    EXPECT_EQ(first->paging.pageSize, pageSize);
    EXPECT_EQ(listed().size(), std::min<qsizetype>(pageSize, expectedTotal));
    EXPECT_EQ(table->rows().size(), listed().size());
    for (const ServiceOrder& c : listed()) {
        EXPECT_TRUE(c.storeUid == kWorkspaceStore || c.workshopStoreUid == kWorkspaceStore)
            << qPrintable(c.serviceNumber);
        EXPECT_NE(c.serviceState, ServiceStateENUM::complete) << qPrintable(c.serviceNumber);
        EXPECT_NE(c.serviceState, ServiceStateENUM::cancelled) << qPrintable(c.serviceNumber);
    }
    test::screenshot(&window, QStringLiteral("e2e_service_workspace_page"));

    // "Estimated" sorts by the ready estimate, earliest first and the cases without one last.
    ASSERT_NE(sortHeader("readyAtEstimate"), nullptr);
    int before = reads;
    QTest::mouseClick(sortHeader("readyAtEstimate"), Qt::LeftButton);
    ASSERT_NO_FATAL_FAILURE(waitForRead(before));
    EXPECT_EQ(page->listCubit()->filter().sortBy, ServiceOrderSortByENUM::readyAtEstimate);
    EXPECT_EQ(page->listCubit()->filter().sortDirection, SortDirectionENUM::asc);
    const QList<ServiceOrder> sorted = listed();
    ASSERT_FALSE(sorted.isEmpty());
    for (qsizetype i = 1; i < sorted.size(); ++i) {
        const auto& a = sorted[i - 1].readyAtEstimate;
        const auto& b = sorted[i].readyAtEstimate;
        EXPECT_TRUE(!b || (a && a->toQDateTime() <= b->toQDateTime()))
            << qPrintable(sorted[i - 1].serviceNumber + " before " + sorted[i].serviceNumber);
    }
    test::screenshot(&window, QStringLiteral("e2e_service_workspace_sorted"));

    // A query narrows the list to the one case it names.
    GlobalTextFieldWidget* search = page->view()->searchField();
    ASSERT_NE(search, nullptr);
    search->editor()->setFocus();
    test::typeText(QStringLiteral("motbakker"));
    before = reads;
    test::tap(Qt::Key_Return);
    ASSERT_NO_FATAL_FAILURE(waitForRead(before));
    ASSERT_EQ(listed().size(), 1);
    EXPECT_EQ(listed()[0].serviceNumber, QStringLiteral("S-3001"));
    ASSERT_EQ(table->rows().size(), 1);

    // Enter on the row opens the case; a shelf written there reads the page again on closing.
    table->rows()[0]->setFocus();
    test::pumpEvents(20);
    test::tap(Qt::Key_Return);
    ServiceOrderCaseDialog* dialog = nullptr;
    ASSERT_TRUE(test::pumpUntil(
        [&] {
            dialog = window.findChild<ServiceOrderCaseDialog*>();
            auto* texts = dialog ? dialog->findChild<QWidget*>(QStringLiteral("ServiceOrderCaseTexts")) : nullptr;
            return dialog && dialog->shelfBox() && texts && texts->isAncestorOf(QApplication::focusWidget());
        },
        15000));
    // Once every opening read has landed, the shelf box is reached by hand (the case opens on its
    // texts box, above the checklists card).
    ASSERT_TRUE(test::pumpUntil(
        [&] {
            const ServiceOrderCaseState& s = dialog->cubit()->state();
            return s.intakeForm.isComplete() && s.stores.isComplete() && s.serviceStatuses.isComplete()
                && s.events.isComplete();
        },
        15000));
    test::settleLayouts();
    test::pumpEvents(50);
    dialog->shelfBox()->box()->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(test::pumpUntil([&] { return dialog->shelfBox()->box()->hasFocus(); }));
    test::pumpEvents(20);
    ASSERT_TRUE(dialog->shelfBox()->box()->hasFocus());
    EXPECT_TRUE(stack.openServiceOrderUids().contains(QStringLiteral("service-case-detail-1")));
    test::tap(Qt::Key_Return);
    QLineEdit* shelf = nullptr;
    ASSERT_TRUE(test::pumpUntil([&] {
        DialogLayer* top = DialogHost::of(&window)->top();
        auto* field = top ? top->findChild<GlobalTextFieldWidget*>(QStringLiteral("textareaDialogField")) : nullptr;
        shelf = field ? qobject_cast<QLineEdit*>(field->editor()) : nullptr;
        return shelf != nullptr;
    }));
    shelf->selectAll();
    test::typeText(QStringLiteral("D-4"));
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(test::pumpUntil(
        [&] { return caseRow("service-case-detail-1").value("locationLabel", std::string()) == "D-4"; }, 15000));
    ASSERT_TRUE(test::pumpUntil([&] { return dialog->shelfBox()->shownValue() == QStringLiteral("D-4"); }, 15000));
    test::pumpEvents(30);
    before = reads;
    test::tap(Qt::Key_Escape);
    ASSERT_NO_FATAL_FAILURE(waitForRead(before));
    EXPECT_EQ(window.findChild<ServiceOrderCaseDialog*>(), nullptr);
    EXPECT_EQ(page->listCubit()->state().query, QStringLiteral("motbakker"));
    ASSERT_EQ(listed().size(), 1);
    EXPECT_EQ(listed()[0].serviceOrderUid, QStringLiteral("service-case-detail-1"));
    EXPECT_FALSE(page->listCubit()->filter().open == false);
    // The focus is back on the row that opened the case.
    ASSERT_TRUE(test::pumpUntil([&] { return table->rows().size() == 1 && table->rows()[0]->hasFocus(); }, 5000));
}

// A service number typed in the search opens its case without searching; the field then shows
// the list's query again, so field and list agree.
TEST_F(ServiceWorkspacePageEndToEnd, ANumberTypedInTheSearchOpensItsCaseAndTheFieldKeepsTheListsQuery)
{
    showPageAs(QStringLiteral("1001"));
    ASSERT_NO_FATAL_FAILURE(waitForRead(0));
    GlobalTextFieldWidget* search = page->view()->searchField();
    ASSERT_NE(search, nullptr);
    struct Step {
        const char* typed;
        QString query;
    };
    // First with no query, then with one the list was narrowed by.
    for (const Step& step : {Step{"S-3002", QString()}, Step{"motbakker", QStringLiteral("motbakker")}}) {
        SCOPED_TRACE(step.typed);
        if (!step.query.isEmpty()) {
            search->editor()->setFocus();
            search->setText(QString());
            test::typeText(step.query);
            const int before = reads;
            test::tap(Qt::Key_Return);
            ASSERT_NO_FATAL_FAILURE(waitForRead(before));
        }
        search->editor()->setFocus();
        search->setText(QString());
        test::typeText(QStringLiteral("S-3002"));
        test::tap(Qt::Key_Return);
        ServiceOrderCaseDialog* dialog = nullptr;
        ASSERT_TRUE(
            test::pumpUntil([&] { return (dialog = window.findChild<ServiceOrderCaseDialog*>()) != nullptr; }, 15000));
        EXPECT_EQ(search->text(), step.query);
        EXPECT_EQ(page->listCubit()->state().query, step.query);
        ASSERT_TRUE(test::pumpUntil([&] { return dialog->cubit()->state().events.isComplete(); }, 15000));
        test::pumpEvents(30);
        QPointer<ServiceOrderCaseDialog> watched(dialog);
        test::tapUncovered(Qt::Key_Escape);
        ASSERT_TRUE(test::pumpUntil([&] { return !watched || !watched->isVisible(); }, 10000));
        test::pumpEvents(30);
        EXPECT_EQ(search->text(), step.query);
    }
}

TEST_F(ServiceWorkspacePageEndToEnd, EmmaWithoutTheServicePermissionSeesNoAccess)
{
    showPageAs(QStringLiteral("1003"));
    ASSERT_TRUE(test::pumpUntil([&] { return page->findChild<QWidget*>("serviceOrdersNoAccess") != nullptr; }, 15000));
    test::pumpEvents(50);
    QWidget* noAccess = page->findChild<QWidget*>("serviceOrdersNoAccess");
    QStringList texts;
    for (QLabel* l : noAccess->findChildren<QLabel*>())
        texts << l->text();
    EXPECT_TRUE(texts.contains(QStringLiteral("No access"))) << texts.join(" | ").toStdString();
    EXPECT_TRUE(texts.contains(QStringLiteral("The user may not work with service orders")))
        << texts.join(" | ").toStdString();
    EXPECT_EQ(page->view()->table(), nullptr);
    test::screenshot(&window, QStringLiteral("e2e_service_workspace_no_access"));
}

// The whole program: the main menu's row opens the page.
class ServiceWorkspaceMenuEndToEnd : public test::SignedInAppTest {};

TEST_F(ServiceWorkspaceMenuEndToEnd, TheMenusServiceOrdersRowOpensTheWorkspaceOnTheStoresOpenCases)
{
    standin.setClock(kWorkspaceMorning);
    test::ProgramRun run(dir.filePath(QStringLiteral("data")));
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
    if (!menu->searchField()->lineEdit()->hasFocus())
        QTest::mouseClick(menu->searchField()->lineEdit(), Qt::LeftButton);
    ASSERT_TRUE(test::pumpUntil([&] { return menu->searchField()->lineEdit()->hasFocus(); }, 5000));
    // The demo speaks Norwegian: "Serviceordrer".
    test::typeDemoKeys(QStringLiteral("serviceordrer"));
    test::pumpEvents(50);
    test::tap(Qt::Key_Down);
    test::tap(Qt::Key_Return);
    ServiceOrdersPage* page = nullptr;
    ASSERT_TRUE(test::pumpUntil(
        [&] {
            page = run.window().findChild<ServiceOrdersPage*>();
            return page && page->isVisible() && page->listCubit()->state().itemList.isComplete();
        },
        15000));
    const ServiceOrderListResponse* shown = page->listCubit()->state().page();
    ASSERT_NE(shown, nullptr);
    EXPECT_GT(shown->items.size(), 0);
    for (const ServiceOrder& c : shown->items)
        EXPECT_TRUE(c.storeUid == kWorkspaceStore || c.workshopStoreUid == kWorkspaceStore)
            << qPrintable(c.serviceNumber);
    ASSERT_TRUE(test::pumpUntil(
        [&] { return page->view()->searchField() && page->view()->searchField()->editor()->hasFocus(); }, 5000));
    test::pumpEvents(100);
    test::screenshot(&run.window(), QStringLiteral("e2e_service_workspace_from_menu"));
}

} // namespace service_workspace_page_e2e
