/*
 * Checks the state behind the menu without showing it. AppPageCubit fetches the handlings, has the
 * menu built and decides which page is active; AppMenuCubit keeps the open folder path and the
 * search within that menu. The tests call a cubit as a view would, then read its state or count
 * its changed signals. A device context has to exist before a cubit is created, since the first
 * state already carries the touch mode.
 */
#include <gtest/gtest.h>

#include "core/root/app_root.h"
#include "features/navigation/app_page_cubit.h"
#include "http/http_exceptions.h"
#include "navigation_test_support.h"
#include "support/qstring_printer.h"

namespace tallyra::test {
namespace {

// An empty landsOn means that no page is active and the menu itself is shown.
struct PageLandingCase {
    const char* name;
    MenuDeviceSetup setup;
    bool touchMode;
    std::optional<AppPageENUM> landsOn;
};

// There is no device context among the members, because the tests need different device setups and
// create their own.
class AppPageCubitTest : public ::testing::Test {
protected:
    // The menu is new for each cubit, while the recorded calls and the backend's answers are
    // shared. The cubit is also kept in the list for TearDown, so it gets closed even if an
    // assertion ends the test early.
    std::shared_ptr<AppPageCubit> makeCubit()
    {
        auto menu = std::make_shared<AppMenuItems>();
        menu->targets() = fullMenuTargets(calls);
        auto cubit = AppPageCubit::create(answers.backend(), menu);
        made.push_back(cubit);
        return cubit;
    }
    void TearDown() override
    {
        for (auto& c : made)
            c->close();
    }
    std::shared_ptr<QStringList> calls = std::make_shared<QStringList>();
    FakeHandlingAnswers answers;
    std::vector<std::shared_ptr<AppPageCubit>> made;
};

// A till or touch mode is enough for Sale. A device with neither, the back office, starts without
// a page.
TEST_F(AppPageCubitTest, LandsOnSaleWithATillOrInTouchModeElseOnTheMenu)
{
    const PageLandingCase cases[] = {
        {"till", MenuDeviceSetup{true}, false, AppPageENUM::sale},
        {"touch mode", MenuDeviceSetup{false}, true, AppPageENUM::sale},
        {"back office", MenuDeviceSetup{false}, false, std::nullopt},
    };
    for (const auto& c : cases) {
        MenuTestContext context(c.setup);
        // Touch mode is switched before the cubit is created, so the check below shows that the
        // first state picks it up before onInit has run.
        if (c.touchMode)
            runTask(context.device().toggleTouchMode());
        auto cubit = makeCubit();
        EXPECT_TRUE(cubit->state().initState.isIdle()) << c.name;
        EXPECT_EQ(cubit->state().isTouchModeEnabled, c.touchMode) << c.name;
        runTask(cubit->onInit());
        EXPECT_TRUE(cubit->state().initState.isComplete()) << c.name;
        EXPECT_EQ(cubit->activePageValue(), c.landsOn) << c.name;
        if (c.landsOn) {
            EXPECT_EQ(cubit->state().activePage->title, QStringLiteral("Sale")) << c.name;
        }
        EXPECT_FALSE(cubit->menu()->definitions().isEmpty()) << c.name;
    }
}

// The first onInit succeeds, so there are a tree and an active page to lose. The refused second
// one must keep both and show the error's text.
TEST_F(AppPageCubitTest, RefusedHandlingsKeepTheTextAndRetryCallsAgain)
{
    MenuTestContext context(MenuDeviceSetup{true});
    auto cubit = makeCubit();
    answers.handlings = {menuHandling(QStringLiteral("Pack"))};
    runTask(cubit->onInit());
    const auto tree = cubit->menu()->definitions();

    answers.failure = std::make_exception_ptr(NoInternetConnectionException());
    QList<AsyncStatus> seen;
    // Connected after the first run, so the list holds the states of the refused run alone: one
    // signal for the start and one for the error.
    QObject::connect(cubit.get(), &CubitBase::changed, [&] { seen << cubit->state().initState.status; });
    runTask(cubit->onInit());
    EXPECT_EQ(seen, (QList<AsyncStatus>{AsyncStatus::inProgress, AsyncStatus::error}));
    EXPECT_EQ(cubit->state().initState.error, QStringLiteral("The device is not connected to the internet"));
    EXPECT_EQ(cubit->activePageValue(), AppPageENUM::sale);
    EXPECT_EQ(cubit->menu()->definitions(), tree);

    answers.failure = nullptr;
    runTask(cubit->onInit());
    // One call that succeeded, one that was refused and one retry. A failure does not stop onInit
    // from asking the backend again.
    EXPECT_EQ(answers.calls, 3);
    EXPECT_TRUE(cubit->state().initState.isComplete());
}

// The missing context ends up as an error in the state instead of an exception to the caller. It
// is found before the backend is asked, so the number of calls stays 0.
TEST_F(AppPageCubitTest, MissingDeviceContextIsAnInitError)
{
    MenuTestContext context;
    DeviceManager fresh(&context.context().storage(), BuildStageENUM::beta);
    AppRoot::self().replace<DeviceManager>(&fresh);
    auto cubit = makeCubit();
    runTask(cubit->onInit());
    // The root points at a local manager until this line, so it is restored before the checks.
    AppRoot::self().replace<DeviceManager>(&context.device());
    EXPECT_TRUE(cubit->state().initState.isError());
    EXPECT_EQ(answers.calls, 0);
}

TEST_F(AppPageCubitTest, TouchModeSwitchRepublishesTheSamePageAndResetForgetsIt)
{
    MenuTestContext context(MenuDeviceSetup{false});
    auto cubit = makeCubit();
    runTask(cubit->onInit());
    // No page shown: none again with the new touch mode.
    runTask(context.device().toggleTouchMode());
    // An empty page means "publish the page that is active again", not "leave the page". Here none
    // is active, so the new touch mode is all that changes; below, Pickups stays active through
    // the same call.
    cubit->onActivePageChanged(std::nullopt);
    EXPECT_FALSE(cubit->state().activePage);
    EXPECT_TRUE(cubit->state().isTouchModeEnabled);

    cubit->onSetActivePage(AppPageENUM::orderHandlingPickups);
    int published = 0;
    QObject::connect(cubit.get(), &CubitBase::changed, [&] { ++published; });
    runTask(context.device().toggleTouchMode());
    cubit->onActivePageChanged(std::nullopt);
    // The switch and the call after it give one signal together, not one each.
    EXPECT_EQ(published, 1);
    EXPECT_EQ(cubit->activePageValue(), AppPageENUM::orderHandlingPickups);
    EXPECT_FALSE(cubit->state().isTouchModeEnabled);

    cubit->onReset();
    EXPECT_FALSE(cubit->state().activePage);
    EXPECT_TRUE(cubit->state().initState.isIdle());
}

// The menu is declared before the cubit, which is created from it. The targets and rows are filled
// in later, in the constructor body, and the cubit sees them because both hold the same menu
// object.
class AppMenuCubitTest : public ::testing::Test {
protected:
    AppMenuCubitTest()
    {
        menu->targets() = fullMenuTargets(std::make_shared<QStringList>());
        menu->setMenuItems(QList<Handling>{});
    }
    ~AppMenuCubitTest() override { cubit->close(); }
    // Returns a reference, so a missing row has to throw; there is no null to return.
    const AppMenuItem& topRow(const QString& title) const
    {
        for (const auto& i : menu->definitions())
            if (i.title == title)
                return i;
        throw std::logic_error("no row");
    }
    MenuTestContext context;
    std::shared_ptr<AppMenuItems> menu = std::make_shared<AppMenuItems>();
    std::shared_ptr<AppMenuCubit> cubit = AppMenuCubit::create(menu);
};

// Sale and Campaigns are rows of the top level, so their path is empty and the breadcrumb is the
// root alone. Pickups lies in a folder, which adds one step.
TEST_F(AppMenuCubitTest, OpensAtTheFolderOfThePage)
{
    struct MenuPathCase {
        std::optional<AppPageENUM> page;
        QString breadcrumb;
    };
    const MenuPathCase cases[] = {
        {AppPageENUM::orderHandlingPickups, QStringLiteral("Menu > Order handling")},
        {AppPageENUM::sale, QStringLiteral("Menu")},
        {AppPageENUM::campaigns, QStringLiteral("Menu")},
        {AppPageENUM::productsPricelists, QStringLiteral("Menu > Products")},
        {std::nullopt, QStringLiteral("Menu")},
    };
    for (const auto& c : cases) {
        auto fresh = AppMenuCubit::create(menu);
        fresh->onInit(c.page);
        EXPECT_EQ(fresh->state().breadcrumbPath(), c.breadcrumb);
        fresh->close();
    }
}

// Going back at the top and navigating to a row that is not a folder change nothing, so they must
// not publish.
TEST_F(AppMenuCubitTest, NavigationPublishesOnlyRealChangesAndSearchKeepsThePath)
{
    int published = 0;
    QObject::connect(cubit.get(), &CubitBase::changed, [&] { ++published; });
    cubit->navigateBack();
    cubit->navigateToFolder(topRow(QStringLiteral("Sale")));
    cubit->navigateToFolder(topRow(QStringLiteral("My page")));
    EXPECT_EQ(published, 0);

    cubit->navigateToFolder(topRow(QStringLiteral("Reports")));
    cubit->onSearchChanged(QStringLiteral("z re"));
    EXPECT_EQ(cubit->state().path.size(), 1);
    EXPECT_EQ(cubit->state().query, QStringLiteral("z re"));
    EXPECT_EQ(cubit->state().results.size(), 1);
    // A blank query is kept just as it was typed, so the field and the state agree, but it gives
    // no results.
    cubit->onSearchChanged(QStringLiteral("  "));
    EXPECT_EQ(cubit->state().query, QStringLiteral("  "));
    EXPECT_TRUE(cubit->state().results.isEmpty());
    cubit->onSearchChanged(QStringLiteral("sale"));
    // One step back leaves the folder and clears the search as well.
    cubit->navigateBack();
    EXPECT_TRUE(cubit->state().path.isEmpty());
    EXPECT_TRUE(cubit->state().query.isEmpty());
    EXPECT_TRUE(cubit->state().results.isEmpty());
}

} // namespace
} // namespace tallyra::test
