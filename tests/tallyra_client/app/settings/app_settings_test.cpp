/*
 * Drives the settings feature from its state up to the shown dialogs, with no server behind it.
 * SettingsFakeAccount takes the place of the account call: it records what a form sends, then
 * answers or throws by its fail flag. The plain tests check cubits, state and theme builder alone;
 * the fixture tests add a signed-in user, and the view tests also a root context and a virtual
 * clock, working the dialogs by key and mouse. Theme, application sheet and language are
 * process-wide, so a test that changes them has to put them back.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTest>
#include <QToolButton>
#include <algorithm>

#include "app/life_cycle/app_cubit.h"
#include "app/settings/app_settings_builder.h"
#include "app/settings/app_settings_cubit.h"
#include "app/settings/app_settings_dialog.h"
#include "app/settings/chain_theme_dialog.h"
#include "app/updater/auto_updater.h"
#include "core/state/spawn.h"
#include "core/storage/file_system_preferences.h"
#include "core/theme/app_theme.h"
#include "core/time/clock.h"
#include "data/device/device_manager.h"
#include "data/models/auth/tenant_user_update.h"
#include "data/models/tallyra_user.h"
#include "data/models/tenant_user.h"
#include "data/repository/exceptions.h"
#include "data/user/user_manager.h"
#include "l10n/localization_scope.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/root_context_fixture.h"
#include "support/run_task.h"
#include "support/scoped_theme.h"
#include "support/screenshot.h"
#include "support/settled_focus.h"
#include "tallyra_api/api_exception.h"
#include "widgets/banner.h"
#include "widgets/buttons.h"
#include "widgets/dialog_host.h"
#include "widgets/dropdown_button.h"

using namespace tallyra;

namespace {

// The account update as the backend would answer it, recording every update sent.
struct SettingsFakeAccount {
    // Grows together with tenants, one entry a call, so the same index in both belongs to the same
    // save.
    QList<TenantUserUpdate> sent;
    QList<QString> tenants;
    // Read at each call and not when backend() is made, so a test can turn it on and off between
    // two saves of one form.
    bool fail = false;

    // The returned function holds the address of this fake, so the fake has to stay in place for
    // as long as a form may still save through it.
    AppSettingsFormBackend backend()
    {
        AppSettingsFormBackend b;
        b.updateTenantAccountInfo = [this](TenantUserUpdate update, QString tenantUid) -> QCoro::Task<TenantUser> {
            // Recorded before the fail check, so a refused save counts as sent too:
            // PasswordChanges finds one entry after its refusal.
            sent.append(update);
            tenants.append(tenantUid);
            if (fail) {
                api::HttpResponse response;
                response.statusCode = 400;
                response.bodyBytes = QByteArrayLiteral(R"({"code":"ErrInvalidPassword","message":"Not accepted"})");
                // A throw in a coroutine is kept in its task and comes out where the task is
                // awaited. The message in the JSON body is the text the form state then holds as
                // its error.
                throw TallyraCoreApiException(api::ApiException(response));
            }
            TenantUser saved;
            saved.tenantUserUid = QStringLiteral("user-demo-1");
            // An update without a language is answered with nb; a language update gets its own
            // language back.
            saved.languageCode = update.languageCode.value_or(QStringLiteral("nb"));
            co_return saved;
        };
        return b;
    }
};

// The password 1234 and the language nb are the values the tests look for when a change must not
// have gone through.
TallyraUser settingsSignedInUser()
{
    TallyraUser user;
    user.username = QStringLiteral("1001");
    user.tenantUid = QStringLiteral("tenant-demo");
    user.password = QStringLiteral("1234");
    user.languageCode = QStringLiteral("nb");
    TenantUser tu;
    tu.tenantUserUid = QStringLiteral("user-demo-1");
    tu.displayName = QStringLiteral("Kari Nordmann");
    tu.languageCode = QStringLiteral("nb");
    user.tenantUser = tu;
    return user;
}

} // namespace

TEST(AppSettingsState, StartsInNorwegianWithTheDefaultThemeAndFollowsTheCalls)
{
    auto settings = AppSettingsCubit::create();
    EXPECT_EQ(settings->state().languageCode, u"nb");
    EXPECT_EQ(settings->state().themeSetting, RetailThemeSetting::tallyraDefault);
    EXPECT_EQ(settings->state().fontFamily(), u"IBMPlexSans");

    settings->onChangeThemeToVikmo();
    EXPECT_EQ(settings->state().fontFamily(), u"IBMPlexMono");
    TenantUser sv;
    sv.languageCode = QStringLiteral("sv");
    settings->onInitSettingsFromUser(sv);
    // A user's language leaves the theme alone; the default call leaves the language alone.
    EXPECT_EQ(settings->state(), (AppSettingsState{QStringLiteral("sv"), RetailThemeSetting::vikmoClassic}));
    settings->changeThemeToTallyraDefault();
    EXPECT_EQ(settings->state(), (AppSettingsState{QStringLiteral("sv"), RetailThemeSetting::tallyraDefault}));
}

TEST(AppSettingsBuilderTest, TheDefaultThemeGoesOnAtStartAndAChangeFollows)
{
    // Puts back the setting and the sheet for the tests after this one.
    test::ScopedTheme restore(ThemeManager::instance().setting());
    ThemeManager::instance().apply(RetailThemeSetting::tallyraDefault);
    // The manager already has the default setting, so the builder meets no change of setting to
    // react to. With the sheet emptied, only a builder that applies the theme as it is made can
    // pass the next check.
    qApp->setStyleSheet(QString());
    auto settings = AppSettingsCubit::create();
    ASSERT_EQ(settings->state().themeSetting, ThemeManager::instance().setting());

    QObject owner;
    new AppSettingsBuilder(settings, &owner);
    EXPECT_EQ(qApp->styleSheet(), ThemeManager::instance().theme().styleSheet())
        << "the start setting equals the manager's, and the theme still goes on";
    // Guards the comparison above, which two empty sheets would pass as well.
    EXPECT_FALSE(qApp->styleSheet().isEmpty());

    settings->onChangeThemeToVikmo();
    EXPECT_EQ(ThemeManager::instance().setting(), RetailThemeSetting::vikmoClassic);
    EXPECT_EQ(qApp->styleSheet(), ThemeManager::instance().theme().styleSheet());
    // The builder also put the settings' language on.
    LocalizationScope::instance().setAppLanguageCode(QStringLiteral("en"));
}

// Nothing has been stored in this fresh device context, so there is no device language to take and
// the start value nb must stay.
TEST(AppSettingsState, DeviceLanguageOnlyWithARegistration)
{
    test::TestDeviceContext device;
    auto settings = AppSettingsCubit::create();
    settings->onInitSettingsFromDevice();
    EXPECT_EQ(settings->state().languageCode, u"nb");
}

// The user is signed in before each test because the forms are created from the user context's
// current user. PasswordChanges reads the context again after each save to see whether the new
// password was stored there.
class AppSettingsFormTest : public ::testing::Test {
protected:
    void SetUp() override { device.user().setUser(settingsSignedInUser()); }
    test::TestDeviceContext device;
    SettingsFakeAccount account;
};

TEST_F(AppSettingsFormTest, LanguageSaveSendsOnlyTheLanguage)
{
    auto form = AppSettingsFormCubit::create(account.backend(), device.user().user());
    EXPECT_EQ(form->state().languageCode, u"nb");
    form->onLanguageCodeChanged(QStringLiteral("sv"));
    test::runTask(form->onSubmitted());
    ASSERT_EQ(account.sent.size(), 1);
    // The whole update is compared, so a password sent along with the language would fail here.
    EXPECT_EQ(account.sent.first(), TenantUserUpdate::newLanguageCode(QStringLiteral("sv")));
    EXPECT_EQ(account.tenants.first(), u"tenant-demo");
    ASSERT_TRUE(form->state().saveSettingsState.isComplete());
    EXPECT_EQ(form->state().saveSettingsState.result->languageCode, u"sv");
}

TEST_F(AppSettingsFormTest, PasswordChanges)
{
    // Empty: nothing sent (the empty password equals the missing one, so the state stays).
    auto form = AppSettingsFormCubit::create(account.backend(), device.user().user());
    test::runTask(form->onChangePassword(QString()));
    EXPECT_TRUE(account.sent.isEmpty());
    EXPECT_EQ(form->state().password.value_or(QString()), QString());
    EXPECT_TRUE(form->state().saveSettingsState.isIdle());

    // Refused: the error text, the user keeps the old password.
    account.fail = true;
    test::runTask(form->onChangePassword(QStringLiteral("5678")));
    ASSERT_EQ(account.sent.size(), 1);
    EXPECT_EQ(account.sent.last(), TenantUserUpdate::newPassword(QStringLiteral("5678")));
    ASSERT_TRUE(form->state().saveSettingsState.isError());
    EXPECT_EQ(form->state().saveSettingsState.error, std::optional<QString>(QStringLiteral("Not accepted")));
    EXPECT_EQ(device.user().user().password, u"1234");

    // Stored: the user context holds the new password and the answered account.
    account.fail = false;
    // The same form tries again after the refusal: the first error must not block the second save
    // and must give way to the completed state.
    test::runTask(form->onChangePassword(QStringLiteral("5678")));
    EXPECT_TRUE(form->state().saveSettingsState.isComplete());
    EXPECT_EQ(device.user().user().password, u"5678");
    EXPECT_EQ(device.user().user().username, u"1001");
}

// A plain std::optional takes no value and an empty string for different, so the state needs an
// equality that treats both as empty. The second check keeps that rule from swallowing a real
// password.
TEST(AppSettingsFormState, AMissingPasswordEqualsTheEmptyOne)
{
    EXPECT_EQ((AppSettingsFormState{QStringLiteral("nb"), std::nullopt, {}}),
              (AppSettingsFormState{QStringLiteral("nb"), QString(), {}}));
    EXPECT_NE((AppSettingsFormState{QStringLiteral("nb"), std::nullopt, {}}),
              (AppSettingsFormState{QStringLiteral("nb"), QStringLiteral("1"), {}}));
}

class AppSettingsViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        LocalizationScope::instance().setAppLanguageCode(QStringLiteral("en"));
        device.user().setUser(settingsSignedInUser());
        // Put into the root before a dialog opens, so that the saves of its form end in account.
        root.root().provide<AppSettingsFormBackend>(
            [this](TallyraSalesApp&) { return std::make_shared<AppSettingsFormBackend>(account.backend()); });
        root.root().provide<AppCubit>([](TallyraSalesApp&) {
            return AppCubit::create([]() -> QCoro::Task<DeviceInfo> { co_return DeviceInfo{}; });
        });
        host = new QWidget;
        root.show(host);
    }
    // The language is shared by the whole process, and a test here saves Swedish; later tests must
    // find English again.
    void TearDown() override { LocalizationScope::instance().setAppLanguageCode(QStringLiteral("en")); }
    void open()
    {
        // spawn starts the task without waiting for its end, so the test goes on while the dialog
        // is up. The pumped events give the dialog its turns to be built and shown.
        spawn(AppSettingsOpenDialog::open(host), QStringLiteral("AppSettingsViewTest"));
        test::pumpEvents(30);
    }
    // Looked up anew at each call and null when no layer or view is left, so it serves both to
    // reach the dialog and to see that it has closed. Don't keep the pointer across a close.
    AppSettingsView* view() { return root.topLayer() ? root.topLayer()->findChild<AppSettingsView*>() : nullptr; }

    // Members are built in this order and destroyed in reverse: the virtual clock is in place
    // before the contexts are made, and root comes after the device it is built from.
    ScopedVirtualClock vc;
    test::TestDeviceContext device;
    test::TestRootContext root{device};
    SettingsFakeAccount account;
    QWidget* host = nullptr;
};

TEST_F(AppSettingsViewTest, ChoosingAndSavingTheLanguage)
{
    open();
    ASSERT_NE(view(), nullptr);
    // The cast is unchecked: the language field has to be a dropdown of QString values.
    auto* field = static_cast<GlobalDropDownButtonWidget<QString>*>(view()->languageField());
    EXPECT_EQ(field->value(), std::optional<QString>(QStringLiteral("nb")));
    EXPECT_FALSE(view()->saveButton()->isEnabled());
    test::screenshot(root.topLayer(), QStringLiteral("settings_dialog"));

    // Another language: the button follows the form. The language has the keys as the dialog opens.
    ASSERT_TRUE(test::holdsTheKeys(field->face()));
    test::pumpEvents(10);
    test::tap(Qt::Key_Return);
    test::pumpEvents(10);
    // The menu takes the keys after a delay counted on the virtual clock, which has to be moved by
    // hand. Without this step the letters typed below would not reach the menu.
    vc->advance(GlobalDropDownButtonBase::kFocusDelayMs);
    test::pumpEvents(10);
    // The menu offers the seven languages and no blank choice: a language is always set.
    ASSERT_NE(field->menu(), nullptr);
    EXPECT_EQ(field->menu()->blankRow(), nullptr);
    EXPECT_EQ(field->menu()->shownItems().size(), 7);
    // The start of the English name for sv, so this relies on the language set in SetUp. Enter
    // then takes the row that is left.
    test::typeText(QStringLiteral("Swed"));
    test::tap(Qt::Key_Return);
    test::pumpEvents(20);
    EXPECT_EQ(field->value(), std::optional<QString>(QStringLiteral("sv")));
    EXPECT_TRUE(view()->saveButton()->isEnabled());

    // Ctrl+Enter submits: the language goes to the account and the dialog closes.
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    test::pumpEvents(50);
    ASSERT_EQ(account.sent.size(), 1);
    EXPECT_EQ(account.sent.first().languageCode, std::optional<QString>(QStringLiteral("sv")));
    EXPECT_EQ(view(), nullptr);
    // The saved language must also reach the app-wide settings; a dialog that merely closed would
    // leave nb there.
    EXPECT_EQ(root.root().lookup<AppSettingsCubit>().state().languageCode, u"sv");
}

TEST_F(AppSettingsViewTest, FailedSaveKeepsTheDialogAndTheLanguage)
{
    account.fail = true;
    open();
    ASSERT_NE(view(), nullptr);
    // Nothing is chosen first: the key submits the untouched form, although the dialog opens with
    // its save button off. After the refusal the button has to be on, so that the save can be
    // tried again.
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    test::pumpEvents(50);
    ASSERT_NE(view(), nullptr);
    EXPECT_TRUE(view()->saveButton()->isEnabled());
    ASSERT_NE(GlobalBanner::current(), nullptr);
    EXPECT_EQ(root.root().lookup<AppSettingsCubit>().state().languageCode, u"nb");
}

TEST_F(AppSettingsViewTest, EveryFifthTapSwitchesLabFeaturesAndAReopenedDialogCountsFromZero)
{
    // This cubit belongs to the root, so the reference and the flag outlive the dialog that is
    // closed and reopened below.
    auto& app = root.root().lookup<AppCubit>();
    // Each click goes to the first child widget of the version view, or to the view itself when it
    // has none.
    auto taps = [this](int n) {
        for (int i = 0; i < n; ++i)
            QTest::mouseClick(view()->versionView()->findChildren<QWidget*>().value(0, view()->versionView()),
                              Qt::LeftButton);
        test::pumpEvents(30);
    };
    open();
    taps(4);
    EXPECT_FALSE(app.state().isLabFeaturesEnabled);
    root.topLayer()->finish();
    test::pumpEvents(20);
    open();
    // Taps five to eight since the start. Had the count survived the close, the first of these
    // would have been the fifth and turned the features on.
    taps(4);
    EXPECT_FALSE(app.state().isLabFeaturesEnabled);
    taps(1);
    EXPECT_TRUE(app.state().isLabFeaturesEnabled);
    ASSERT_NE(GlobalBanner::current(), nullptr);
    // Taps six to ten of this dialog: the tenth switches the features off again.
    taps(5);
    EXPECT_FALSE(app.state().isLabFeaturesEnabled);
}

TEST_F(AppSettingsViewTest, NoUpdateButtonWithTheMarkerFile)
{
    open();
    ASSERT_NE(view(), nullptr);
    EXPECT_NE(view()->updatesButton(), nullptr);
    root.topLayer()->finish();
    test::pumpEvents(20);
    // An empty file is enough, since its presence decides and not its content. The dialog is
    // closed before and opened again after, as the first one was built with the button.
    QFile file(QDir(device.folder()).filePath(FileSystemPreferences::autoUpdateMarkerName()));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    open();
    ASSERT_NE(view(), nullptr);
    EXPECT_EQ(view()->updatesButton(), nullptr);
}

TEST_F(AppSettingsViewTest, ChainThemeYesSwitchesThePaletteAndCancelOnlyCloses)
{
    auto& settings = root.root().lookup<AppSettingsCubit>();
    spawn(ChangeToVikmoThemeDialog::open(host), QStringLiteral("ChainTheme"));
    test::pumpEvents(40);
    ASSERT_NE(root.topLayer(), nullptr);
    auto* yes = root.topLayer()->findChild<ChainThemeChoiceRow*>(QStringLiteral("chainThemeYes"));
    auto* cancel = root.topLayer()->findChild<ChainThemeChoiceRow*>(QStringLiteral("chainThemeCancel"));
    ASSERT_TRUE(yes && cancel);
    EXPECT_TRUE(yes->isHighlighted());
    test::screenshot(root.topLayer(), QStringLiteral("chain_theme_dialog"));
    // The close cross is white on the dark header like the texts.
    auto* close = root.topLayer()->findChild<QToolButton*>(QStringLiteral("globalDialogClose"));
    ASSERT_NE(close, nullptr);
    // The button is painted into an image to find its lightest pixel. Lightness runs from 0 to 255
    // with white at 255; the limit of 200 leaves room for a thin stroke blended into the dark
    // ground.
    const QImage cross = close->grab().toImage();
    int lightest = 0;
    for (int y = 0; y < cross.height(); ++y)
        for (int x = 0; x < cross.width(); ++x)
            lightest = std::max(lightest, cross.pixelColor(x, y).lightness());
    EXPECT_GT(lightest, 200);
    test::tap(Qt::Key_Down);
    test::pumpEvents(20);
    EXPECT_TRUE(cancel->isHighlighted());
    EXPECT_FALSE(yes->isHighlighted());
    // Enter takes the highlighted row, now cancel: the dialog closes and the theme stays.
    test::tap(Qt::Key_Return);
    test::pumpEvents(20);
    EXPECT_EQ(root.topLayer(), nullptr);
    EXPECT_EQ(settings.state().themeSetting, RetailThemeSetting::tallyraDefault);

    spawn(ChangeToVikmoThemeDialog::open(host), QStringLiteral("ChainTheme"));
    test::pumpEvents(40);
    // No arrow key first: the new dialog has its highlight on yes again, so Enter alone accepts.
    test::tap(Qt::Key_Return);
    test::pumpEvents(20);
    EXPECT_EQ(root.topLayer(), nullptr);
    EXPECT_EQ(settings.state().themeSetting, RetailThemeSetting::vikmoClassic);
}
