#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QVBoxLayout>

#include "app/confirm_password/cubit/confirm_password_cubit.h"
#include "app/life_cycle/app_cubit.h"
#include "app/login/view/login_form_user_widget.h"
#include "app/my_page/change_pin_popover.h"
#include "app/settings/app_settings_cubit.h"
#include "app/settings/app_settings_dialog.h"
#include "core/state/spawn.h"
#include "data/models/tallyra_user.h"
#include "data/models/tenant_user.h"
#include "data/repository/exceptions.h"
#include "data/repository/tenant_repository.h"
#include "l10n/localization_scope.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/repository_cases.h"
#include "support/root_context_fixture.h"
#include "support/write_dialog_cases.h"
#include "tallyra_api/api_exception.h"
#include "widgets/banner.h"
#include "widgets/buttons.h"
#include "widgets/dropdown_button.h"
#include "widgets/text_field.h"

using namespace tallyra;
using namespace tallyra::test;

namespace app_write_dialogs_close_tests {

const QString kAccountPath = QStringLiteral("/tenants/tenant-demo/account");

TallyraUser appWriteUser()
{
    TallyraUser user;
    user.username = QStringLiteral("1001");
    user.tenantUid = QStringLiteral("tenant-demo");
    user.storeUid = QStringLiteral("store-demo-1");
    user.password = QStringLiteral("1234");
    user.languageCode = QStringLiteral("nb");
    TenantUser tu;
    tu.tenantUserUid = QStringLiteral("user-demo-1");
    tu.displayName = QStringLiteral("Kari Nordmann");
    tu.userCode = QStringLiteral("1001");
    tu.languageCode = QStringLiteral("nb");
    user.tenantUser = tu;
    return user;
}

// The app's root over the recording backend: the account's update goes out to it, the PIN check
// answers at once (1234 is the PIN).
class AppWriteDialogsClose : public ::testing::TestWithParam<WriteDialogCase<AppWriteDialogsClose>> {
public:
    void SetUp() override
    {
        m_language = LocalizationScope::instance().appLanguageCode();
        LocalizationScope::instance().setAppLanguageCode(QStringLiteral("en"));
        device.user().setUser(appWriteUser());
        client->answer = RecordingClient::respond(404, R"({"code":"ErrNotFound","message":"Not found"})");
        root.root().provide<AppSettingsFormBackend>([this](TallyraSalesApp&) {
            return std::make_shared<AppSettingsFormBackend>(AppSettingsFormBackend::of(tenants));
        });
        root.root().provide<AppCubit>([](TallyraSalesApp&) {
            return AppCubit::create([]() -> QCoro::Task<DeviceInfo> { co_return DeviceInfo{}; });
        });
        root.root().provide<ConfirmPasswordBackend>([](TallyraSalesApp&) {
            ConfirmPasswordBackend b;
            b.confirmPassword = [](QString password, QString) -> QCoro::Task<QString> {
                if (password != u"1234") {
                    api::HttpResponse response;
                    response.statusCode = 401;
                    response.bodyBytes = QByteArrayLiteral(R"({"code":"ErrWrongCredentials","message":"Wrong PIN"})");
                    throw TallyraCoreApiException(api::ApiException(response));
                }
                co_return QStringLiteral("access-2");
            };
            b.getTenantAccountPinLock = [](QString) -> QCoro::Task<TenantUserPinLock> {
                co_return TenantUserPinLock{};
            };
            b.signOut = []() -> QCoro::Task<void> { co_return; };
            return std::make_shared<ConfirmPasswordBackend>(b);
        });
        host = new QWidget;
        auto* column = new QVBoxLayout(host);
        anchor = new GlobalButton(GlobalButtonKind::secondary, QStringLiteral("Change PIN"), [] {});
        column->addWidget(anchor, 0, Qt::AlignTop | Qt::AlignHCenter);
        root.show(host);
    }
    void TearDown() override { LocalizationScope::instance().setAppLanguageCode(m_language); }

    template <class T>
    T* shown() const
    {
        for (T* w : root.window().findChildren<T*>())
            if (w->isVisible())
                return w;
        return nullptr;
    }
    QString bannerText() const { return GlobalBanner::current() ? GlobalBanner::current()->text() : QString(); }

    QString m_language;
    std::shared_ptr<RecordingClient> client = std::make_shared<RecordingClient>();
    TenantRepository tenants{coreApiOver(client)};
    mutable TestDeviceContext device;
    mutable TestRootContext root{device};
    QWidget* host = nullptr;
    GlobalButton* anchor = nullptr;
};

using H = AppWriteDialogsClose;
using Case = WriteDialogCase<H>;

QString accountPath(const H&) { return kAccountPath; }

void openSettings(H& h)
{
    spawn(AppSettingsOpenDialog::open(h.host), QStringLiteral("test"));
    ASSERT_TRUE(pumpUntil([&] { return h.shown<AppSettingsView>() != nullptr; }));
    pumpEvents(20);
}

// Swedish chosen by keys in the language menu, which has the focus.
void chooseSwedish(H& h)
{
    ASSERT_TRUE(h.shown<AppSettingsView>()->languageField()->isAncestorOf(QApplication::focusWidget()));
    tap(Qt::Key_Return);
    auto* field = static_cast<GlobalDropDownButtonWidget<QString>*>(h.shown<AppSettingsView>()->languageField());
    ASSERT_TRUE(pumpUntil([&] { return field->menu() != nullptr; }));
    pumpEvents(GlobalDropDownButtonBase::kFocusDelayMs + 40);
    typeText(QStringLiteral("Swed"));
    tap(Qt::Key_Return);
    ASSERT_TRUE(pumpUntil([&] { return field->value() == std::optional<QString>(QStringLiteral("sv")); }));
}

void openChangePin(H& h)
{
    spawn(openChangePinPopover(h.anchor), QStringLiteral("test"));
    ASSERT_TRUE(pumpUntil([&] { return h.shown<ChangePinPopover>() != nullptr; }));
    pumpEvents(20);
}

// The current PIN, then the new one twice, each field's Enter moving on to the next.
void typePins(H& h)
{
    auto* popover = h.shown<ChangePinPopover>();
    ASSERT_TRUE(popover->currentPin()->field()->editor()->hasFocus());
    typeText(QStringLiteral("1234"));
    tap(Qt::Key_Return);
    ASSERT_TRUE(pumpUntil([&] { return popover->newPin()->field()->editor()->hasFocus(); }));
    typeText(QStringLiteral("5678"));
    tap(Qt::Key_Return);
    ASSERT_TRUE(pumpUntil([&] { return popover->repeatPin()->field()->editor()->hasFocus(); }));
    typeText(QStringLiteral("5678"));
}

const Case kCases[] = {
    {"SettingsLanguage", "PUT", accountPath, openSettings,
     [](H& h) {
         chooseSwedish(h);
         h.client->script("PUT", kAccountPath, 200, fixtureAnswer("tenant", "account_saved.json"));
     },
     [](H&) { tap(Qt::Key_Return, Qt::ControlModifier); }},
    {"SettingsLanguageRefused", "PUT", accountPath, openSettings,
     [](H& h) {
         chooseSwedish(h);
         h.client->script("PUT", kAccountPath, 400, R"({"code":"ErrValidation","message":"Språket kan ikke lagres"})");
     },
     [](H&) { tap(Qt::Key_Return, Qt::ControlModifier); }, WriteDialogEnd::staysOpen,
     [](const H& h) { return h.bannerText() == QStringLiteral("Språket kan ikke lagres"); }},
    {"ChangePin", "PUT", accountPath, openChangePin,
     [](H& h) {
         typePins(h);
         h.client->script("PUT", kAccountPath, 200, fixtureAnswer("tenant", "account_saved.json"));
     },
     [](H&) { tap(Qt::Key_Return); }},
    {"ChangePinRefused", "PUT", accountPath, openChangePin,
     [](H& h) {
         typePins(h);
         h.client->script("PUT", kAccountPath, 400, R"({"code":"ErrValidation","message":"PIN-koden er for enkel"})");
     },
     [](H&) { tap(Qt::Key_Return); }, WriteDialogEnd::staysOpen,
     [](const H& h) { return h.bannerText() == QStringLiteral("PIN-koden er for enkel"); }},
};

// What each row's write carries: the language chosen, or the new PIN.
std::pair<const char*, const char*> writtenField(const Case& c)
{
    return QString::fromLatin1(c.name).startsWith(u"Settings") ? std::pair{"languageCode", "sv"}
                                                               : std::pair{"password", "5678"};
}

TEST_P(AppWriteDialogsClose, StaysOpenWhileItWritesAndSendsOnce)
{
    runWriteDialogCase(*this, root.window(), *client, GetParam());
    QList<api::Json> bodies;
    for (const auto& s : client->sent)
        if (s.method == u"PUT" && s.url.path() == kAccountPath && s.bodyText())
            bodies.append(api::Json::parse(s.bodyText()->toStdString()));
    ASSERT_EQ(bodies.size(), 1);
    const auto [key, value] = writtenField(GetParam());
    EXPECT_EQ(bodies.first().value(key, std::string()), value);
}

INSTANTIATE_TEST_SUITE_P(Dialogs, AppWriteDialogsClose, ::testing::ValuesIn(kCases), writeDialogCaseName<H>);

// The same dialogs closed by Escape, their close button and a press outside.
class AppWriteDialogsCloseCloseWays : public AppWriteDialogsClose {};

TEST_P(AppWriteDialogsCloseCloseWays, GiveTheKeysBackToTheControlThatOpenedThem)
{
    runWriteDialogCase(*this, root.window(), *client, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Dialogs, AppWriteDialogsCloseCloseWays, ::testing::ValuesIn(withCloseWays(kCases)),
                         writeDialogCaseName<H>);

} // namespace app_write_dialogs_close_tests
