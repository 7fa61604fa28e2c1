#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>

#include "app/authenticated/authenticated_app.h"
#include "core/keyboard/key_router.h"
#include "core/state/spawn.h"
#include "core/time/clock.h"
#include "data/models/handling/handling.h"
#include "features/navigation/app_navigation.h"
#include "features/navigation/app_page_cubit.h"
#include "features/navigation/main_menu.h"
#include "http/http_exceptions.h"
#include "l10n/app_localizations.h"
#include "l10n/localization_scope.h"
#include "support/device_context_fixture.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/screenshot.h"
#include "widgets/banner.h"
#include "widgets/buttons.h"
#include "widgets/dialog_host.h"
#include "widgets/error_view.h"
#include "widgets/text_field.h"

namespace tallyra::test {
namespace {

class AuthenticatedAppTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        LocalizationScope::instance().setAppLanguageCode(QStringLiteral("en"));
        KeyRouter::instance().install();
        DeviceOnboardingData r =
            TestDeviceContext::registration(QStringLiteral("signed"), QStringLiteral("Demo Sport AS"),
                                            QStringLiteral("Storgata"), QStringLiteral("Kasse 1"), QStringLiteral("1"));
        device.store({r}, r.onboardingUid);
        window.resize(1280, 720);
        GlobalBanner::init(&window);
    }
    void TearDown() override
    {
        DialogHost::of(&window)->closeAll();
        pumpEvents(20);
        GlobalBanner::reset();
        delete window.takeCentralWidget();
        if (pages)
            pages->close();
        LocalizationScope::instance().setAppLanguageCode(QStringLiteral("en"));
    }

    void signIn(bool till, AppMenuTargets targets = {})
    {
        DeviceInfo info;
        info.tenantInfo.tenantUid = QStringLiteral("tenant-signed");
        info.tenantInfo.name = QStringLiteral("Demo Sport AS");
        info.storeInfo.storeUid = QStringLiteral("store-signed");
        info.storeInfo.name = QStringLiteral("Storgata");
        if (till)
            info.tillInfo.tillUid = QStringLiteral("till-signed");
        runTask(device.device().setDeviceInfo(info));
        auto menu = std::make_shared<AppMenuItems>();
        menu->targets() = std::move(targets);
        menu->targets().buttons.insert(AppMenuAction::logOut, [](QWidget*) {});
        AppPageBackend backend;
        backend.listHandlings = [this](QString) -> QCoro::Task<HandlingListResponse> {
            ++handlingCalls;
            if (refuseHandlings)
                throw NoInternetConnectionException();
            co_return HandlingListResponse{};
        };
        pages = AppPageCubit::create(backend, menu);
        navigation = std::make_unique<AppNavigation>(pages);
        navigation->attachTo(&window);
        view = new AuthenticatedApp(*navigation, [this] { ++started; });
        window.setCentralWidget(view);
        showActive(&window);
        pumpUntil([&] { return !pages->state().initState.isInProgress() && !pages->state().initState.isIdle(); });
        pumpEvents(20);
    }

    ScopedVirtualClock clock;
    TestDeviceContext device;
    QMainWindow window;
    std::shared_ptr<AppPageCubit> pages;
    std::unique_ptr<AppNavigation> navigation;
    AuthenticatedApp* view = nullptr;
    int started = 0;
    int handlingCalls = 0;
    bool refuseHandlings = false;
};

TEST_F(AuthenticatedAppTest, BackOfficeDeviceShowsTheMenuPage)
{
    signIn(false);
    EXPECT_EQ(started, 1);
    EXPECT_FALSE(pages->state().activePage);
    EXPECT_TRUE(qobject_cast<AppMainMenuPage*>(view->pageView()));
    auto* strip = view->findChild<AppMainMenuDropdownOverlayWidget*>();
    ASSERT_TRUE(strip);
    EXPECT_EQ(strip->shownText(), QStringLiteral("Tallyra"));
    clock->advance(300);
    pumpEvents(20);
    screenshot(&window, QStringLiteral("signed_in_menu_page"));
    EXPECT_EQ(window.size(), QSize(1280, 720));
    auto* menu = view->findChild<AppMainMenu*>();
    ASSERT_TRUE(menu);
    EXPECT_LE(menu->mapTo(&window, QPoint(0, menu->height())).y(), 720);
}

TEST_F(AuthenticatedAppTest, DeviceWithATillMakesSaleActiveAtOnce)
{
    // Without the sale's views the menu page stays in the page area.
    signIn(true);
    EXPECT_EQ(pages->activePageValue(), AppPageENUM::sale);
    EXPECT_TRUE(qobject_cast<AppMainMenuPage*>(view->pageView()));
    EXPECT_EQ(view->findChild<AppMainMenuDropdownOverlayWidget*>()->shownText(), QStringLiteral("Sale"));

    // With them, the sale view.
    delete window.takeCentralWidget();
    pages->close();
    AppMenuTargets targets;
    targets.pages.insert(AppPageENUM::sale, [](QWidget*) -> QWidget* {
        auto* v = new QLabel(QStringLiteral("sale view"));
        v->setObjectName(QStringLiteral("saleView"));
        return v;
    });
    signIn(true, targets);
    ASSERT_TRUE(view->pageView());
    EXPECT_EQ(view->pageView()->objectName(), QStringLiteral("saleView"));
}

TEST_F(AuthenticatedAppTest, FailedHandlingsShowTheErrorWithARetry)
{
    refuseHandlings = true;
    signIn(false);
    auto* error = qobject_cast<GlobalErrorWidget*>(view->pageView());
    ASSERT_TRUE(error);
    const auto labels = error->findChildren<QLabel*>();
    QStringList texts;
    for (auto* l : labels)
        texts << l->text();
    EXPECT_TRUE(texts.contains(QStringLiteral("Something went wrong")));
    EXPECT_TRUE(texts.contains(QStringLiteral("The device is not connected to the internet")));
    screenshot(&window, QStringLiteral("signed_in_init_error"));

    refuseHandlings = false;
    ASSERT_FALSE(error->buttons().isEmpty());
    error->buttons().first()->setFocus();
    tap(Qt::Key_Return);
    clock->advance(300);
    ASSERT_TRUE(pumpUntil([&] { return pages->state().initState.isComplete(); }));
    EXPECT_EQ(handlingCalls, 2);
    pumpEvents(20);
    EXPECT_TRUE(qobject_cast<AppMainMenuPage*>(view->pageView()));
}

TEST_F(AuthenticatedAppTest, AChangeOfLanguageBuildsThePageAndTheOpenMenuAgainInTheNewLanguage)
{
    AppMenuTargets targets;
    targets.pages.insert(AppPageENUM::sale, [](QWidget*) -> QWidget* {
        auto* v = new QLabel(AppLocalizations::current().sale());
        v->setObjectName(QStringLiteral("saleView"));
        return v;
    });
    signIn(true, targets);
    auto pageText = [this] {
        auto* label = qobject_cast<QLabel*>(view->pageView());
        return label ? label->text() : QString();
    };
    auto* strip = view->findChild<AppMainMenuDropdownOverlayWidget*>();
    ASSERT_TRUE(strip);
    EXPECT_EQ(pageText(), QStringLiteral("Sale"));

    // Saved in the settings while the menu is open over the page: page, page button and menu at once.
    spawn(AppMainMenuDialog::open(view), QStringLiteral("test"));
    pumpEvents(20);
    ASSERT_TRUE(AppMainMenuDialog::current());
    LocalizationScope::instance().setAppLanguageCode(QStringLiteral("nb"));
    pumpEvents(20);
    EXPECT_EQ(pageText(), QStringLiteral("Salg"));
    EXPECT_EQ(strip->shownText(), QStringLiteral("Salg"));
    auto* navigator = AppMainMenuDialog::current()->findChild<AppMainMenuNavigator*>();
    ASSERT_TRUE(navigator);
    EXPECT_EQ(navigator->searchField()->lineEdit()->placeholderText(),
              AppLocalizations::current().menuSearchHintText());
    screenshot(&window, QStringLiteral("signed_in_language_changed_menu_open"));
    AppMainMenuDialog::close();
    pumpEvents(20);

    // Under another dialog the page waits for it to close, then speaks the new language.
    auto* layer = new DialogLayer;
    layer->setDialog(new QLabel(QStringLiteral("a dialog")));
    DialogHost::of(&window)->push(layer);
    pumpEvents(10);
    QWidget* before = view->pageView();
    LocalizationScope::instance().setAppLanguageCode(QStringLiteral("de"));
    pumpEvents(20);
    EXPECT_EQ(view->pageView(), before) << "not built again under the dialog";
    layer->finish();
    pumpEvents(20);
    EXPECT_EQ(pageText(), QStringLiteral("Verkauf"));
    EXPECT_EQ(strip->shownText(), QStringLiteral("Verkauf"));
}

TEST_F(AuthenticatedAppTest, TouchModeChangeClosesTheMenuDialog)
{
    signIn(true);
    spawn(AppMainMenuDialog::open(view), QStringLiteral("test"));
    pumpEvents(20);
    ASSERT_TRUE(AppMainMenuDialog::current());
    runTask(device.device().toggleTouchMode());
    pages->onActivePageChanged(std::nullopt);
    pumpEvents(20);
    EXPECT_FALSE(AppMainMenuDialog::current());
}

} // namespace
} // namespace tallyra::test
