#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include "app/log_out/log_out_user.h"
#include "app/onboarding/onboarding_cubit.h"
#include "app/select_onboarding/registration_check.h"
#include "app/select_onboarding/select_onboarding_dialog.h"
#include "core/state/spawn.h"
#include "core/time/clock.h"
#include "core/time/date_utils.h"
#include "data/models/device/device_link_request.h"
#include "data/models/device/device_link_response.h"
#include "data/models/device_info.h"
#include "data/models/tallyra_user.h"
#include "data/repository/exceptions.h"
#include "l10n/app_localizations.h"
#include "l10n/localization_scope.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/root_context_fixture.h"
#include "support/scoped_scan_detector.h"
#include "support/scoped_theme.h"
#include "support/screenshot.h"
#include "tallyra_api/api_exception.h"
#include "widgets/buttons.h"
#include "widgets/copy_views.h"
#include "widgets/global_dialog.h"
#include "widgets/text_field.h"

using namespace tallyra;

namespace {

QStringList shownRegistrationUids(QWidget* in)
{
    QStringList uids;
    for (auto* row : in->findChildren<QWidget*>(QStringLiteral("registrationRow")))
        if (row->isVisibleTo(in))
            uids << row->property("onboardingUid").toString();
    return uids;
}

QWidget* rowOf(QWidget* in, const QString& uid)
{
    for (auto* row : in->findChildren<QWidget*>(QStringLiteral("registrationRow")))
        if (row->property("onboardingUid").toString() == uid)
            return row;
    return nullptr;
}

template <class T = QWidget>
T* inTopLayer(test::TestRootContext& root, const char* name)
{
    return root.topLayer() ? root.topLayer()->findChild<T*>(QLatin1String(name)) : nullptr;
}

void typeDigitsAndLetters(const QString& text)
{
    for (QChar c : text) {
        if (c.isDigit())
            test::tap(Qt::Key(Qt::Key_0 + (c.unicode() - u'0')));
        else
            test::tap(Qt::Key(Qt::Key_A + (c.toLower().unicode() - u'a')));
    }
}

class SelectOnboardingViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        LocalizationScope::instance().setAppLanguageCode(QStringLiteral("en"));
        using test::TestDeviceContext;
        auto a =
            TestDeviceContext::registration(QStringLiteral("1767600100000"), QStringLiteral("Demo Sport AS"),
                                            QStringLiteral("Storgata"), QStringLiteral("Kasse 1"), QStringLiteral("1"));
        a.environment = EnvironmentENUM::production;
        auto b =
            TestDeviceContext::registration(QStringLiteral("1767600200000"), QStringLiteral("Demo Sport AS"),
                                            QStringLiteral("Bryggen"), QStringLiteral("Kasse 1"), QStringLiteral("3"));
        b.environment = EnvironmentENUM::stage;
        auto c = TestDeviceContext::registration(QStringLiteral("1767600300000"), QStringLiteral("Fjellsport"),
                                                 QStringLiteral("Torget"), QStringLiteral("Disk"), QStringLiteral("7"));
        c.deviceIdentifier = QStringLiteral("5b0e6f1c-2d7a-4c1e-9a55-1f3e7d9c4a21");
        // Linked at 09:00 UTC, 10:00 in Oslo.
        c.createdAt = LocalTimestamp{QDateTime(QDate(2026, 1, 5), QTime(9, 0), Qt::UTC), 0};
        device.store({a, b, c}, QStringLiteral("1767600300000"));
        root.root().provide<RegistrationCheckBackend>([this](TallyraSalesApp&) {
            RegistrationCheckBackend check;
            check.checkBackend = [this]() -> QCoro::Task<void> {
                if (!backendReachable)
                    throw NoInternetConnectionException();
                co_return;
            };
            check.confirmPassword = [this](QString password, QString username) -> QCoro::Task<void> {
                checks << username + u'/' + password;
                if (password != u"1234")
                    throw std::runtime_error("wrong");
                co_return;
            };
            return std::make_shared<RegistrationCheckBackend>(check);
        });
        root.root().provide<OnboardingBackend>([](TallyraSalesApp&) { return std::make_shared<OnboardingBackend>(); });
        auto* page = new QWidget;
        page->setObjectName(QStringLiteral("testPage"));
        root.show(page);
        spawn(SelectOnboardingDialog::open(page));
        dialog = root.topLayer();
    }

    ScopedVirtualClock vc;
    ScopedLocalTimeZone oslo{QTimeZone("Europe/Oslo")};
    test::TestDeviceContext device;
    test::TestRootContext root{device};
    QPointer<QWidget> dialog;
    bool backendReachable = true;
    QStringList checks;
};

} // namespace

TEST_F(SelectOnboardingViewTest, CurrentFirstWithItsChipSearchAndClear)
{
    ASSERT_TRUE(dialog);
    EXPECT_EQ(shownRegistrationUids(dialog), (QStringList{"1767600300000", "1767600100000", "1767600200000"}));
    QWidget* current = rowOf(dialog, QStringLiteral("1767600300000"));
    ASSERT_TRUE(current);
    // Nobody is signed in (the login page): the current registration is not "Logged in".
    EXPECT_FALSE(current->findChild<QWidget*>(QStringLiteral("registrationLoggedIn")));
    // Its creation in the PC's time, and the till's name without its number twice.
    EXPECT_EQ(current->findChild<QLabel*>(QStringLiteral("registrationCreated"))->text(),
              u"Created: 05.01.2026 10:00:00");
    EXPECT_EQ(current->findChild<QLabel*>(QStringLiteral("registrationTill"))->text(), u"Cash register: Disk");
    EXPECT_EQ(current->findChild<QLabel*>(QStringLiteral("registrationTillNumber"))->text(), u"7");
    QWidget* first = rowOf(dialog, QStringLiteral("1767600100000"));
    EXPECT_EQ(first->findChild<QLabel*>(QStringLiteral("registrationTill"))->text(), u"Cash register: Kasse 1");
    EXPECT_EQ(first->findChild<QLabel*>(QStringLiteral("registrationTillNumber")), nullptr);
    EXPECT_FALSE(current->findChild<QWidget*>(QStringLiteral("registrationLogOn")));
    EXPECT_FALSE(current->findChild<QWidget*>(QStringLiteral("registrationRemove")));
    QWidget* other = rowOf(dialog, QStringLiteral("1767600200000"));
    EXPECT_TRUE(other->findChild<QWidget*>(QStringLiteral("registrationLogOn")));
    EXPECT_TRUE(other->findChild<QWidget*>(QStringLiteral("registrationRemove")));
    auto* search = inTopLayer<GlobalTextFieldSearchWidget>(root, "selectOnboardingSearch");
    ASSERT_TRUE(search);
    EXPECT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(search->lineEdit())) << "the search has the focus";
    test::screenshot(&root.window(), QStringLiteral("select_onboarding"));

    typeDigitsAndLetters(QStringLiteral("bryggen"));
    EXPECT_EQ(shownRegistrationUids(dialog), QStringList{"1767600200000"});
    QTest::mouseClick(search->clearButton(), Qt::LeftButton);
    EXPECT_EQ(shownRegistrationUids(dialog).size(), 3);
    EXPECT_EQ(search->text(), QString());
    EXPECT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(search->lineEdit()))
        << "the focus is back in the field";
}

TEST_F(SelectOnboardingViewTest, TheCurrentRegistrationIsLoggedInWhileAUserIsSignedIn)
{
    root.topLayer()->finish();
    test::pumpEvents(20);
    TallyraUser user;
    user.username = QStringLiteral("1001");
    device.user().setUser(user);
    spawn(SelectOnboardingDialog::open(root.window().findChild<QWidget*>(QStringLiteral("testPage"))));
    test::pumpEvents(20);
    ASSERT_TRUE(root.topLayer());
    QWidget* current = rowOf(root.topLayer(), QStringLiteral("1767600300000"));
    ASSERT_TRUE(current);
    EXPECT_TRUE(current->findChild<QWidget*>(QStringLiteral("registrationLoggedIn")));
    EXPECT_FALSE(rowOf(root.topLayer(), QStringLiteral("1767600100000"))
                     ->findChild<QWidget*>(QStringLiteral("registrationLoggedIn")));
    test::screenshot(&root.window(), QStringLiteral("select_onboarding_signed_in"));
}

TEST_F(SelectOnboardingViewTest, TheChoiceReadsRightInNorwegianAndGerman)
{
    const test::ScopedTheme theme(RetailThemeSetting::tallyraDefault);
    for (const char* language : {"nb", "de"}) {
        if (root.topLayer())
            root.topLayer()->finish();
        test::pumpEvents(20);
        LocalizationScope::instance().setAppLanguageCode(QString::fromLatin1(language));
        spawn(SelectOnboardingDialog::open(root.window().findChild<QWidget*>(QStringLiteral("testPage"))));
        test::pumpEvents(20);
        ASSERT_TRUE(root.topLayer()) << language;
        QWidget* first = rowOf(root.topLayer(), QStringLiteral("1767600100000"));
        ASSERT_TRUE(first) << language;
        EXPECT_EQ(first->findChild<QLabel*>(QStringLiteral("registrationTill"))->text(),
                  AppLocalizations::current().till() + QStringLiteral(": Kasse 1"))
            << language;
        EXPECT_FALSE(rowOf(root.topLayer(), QStringLiteral("1767600300000"))
                         ->findChild<QWidget*>(QStringLiteral("registrationLoggedIn")))
            << language;
        test::screenshot(&root.window(), QStringLiteral("select_onboarding_") + QLatin1String(language));
    }
    LocalizationScope::instance().setAppLanguageCode(QStringLiteral("en"));
}

TEST(RegistrationTill, NameAndNumberWithoutRepeatsAndNothingWithoutATill)
{
    const struct {
        const char* name;
        const char* number;
        const char* shownName;
        const char* shownNumber;
    } cases[] = {
        {"Disk", "7", "Disk", "7"},
        {"Kasse 4", "4", "Kasse 4", ""},
        {"Kasse 14", "4", "Kasse 14", "4"},
        {"4", "4", "4", ""},
        {"", "0", "", ""},
        {"", "", "", ""},
        {" Lager ", " 2 ", "Lager", "2"},
    };
    for (const auto& c : cases) {
        const RegistrationTillText t = registrationTillText(QString::fromUtf8(c.name), QString::fromUtf8(c.number));
        EXPECT_EQ(t.name, QString::fromUtf8(c.shownName)) << c.name << "/" << c.number;
        EXPECT_EQ(t.number, QString::fromUtf8(c.shownNumber)) << c.name << "/" << c.number;
    }
}

TEST_F(SelectOnboardingViewTest, DetailsShowTheDeviceIdentifierMaskedWithoutCopy)
{
    auto* view =
        rowOf(dialog, QStringLiteral("1767600300000"))->findChild<GlobalButton*>(QStringLiteral("registrationView"));
    ASSERT_TRUE(view);
    QTest::mouseClick(view, Qt::LeftButton);
    auto* details = inTopLayer(root, "registrationDetails");
    ASSERT_TRUE(details);
    QStringList texts;
    for (auto* label : details->findChildren<QLabel*>())
        texts << label->text();
    EXPECT_TRUE(texts.contains(QString(32, QChar(0x2022)) + QStringLiteral("4a21")));
    EXPECT_FALSE(texts.contains(QStringLiteral("5b0e6f1c-2d7a-4c1e-9a55-1f3e7d9c4a21")));
    QStringList copied;
    for (auto* copy : details->findChildren<GlobalCopyToClipboardButton*>())
        copied << copy->copyText();
    EXPECT_EQ(copied.size(), 8) << "every value but the device identifier";
    EXPECT_FALSE(copied.contains(QStringLiteral("5b0e6f1c-2d7a-4c1e-9a55-1f3e7d9c4a21")));
    EXPECT_TRUE(copied.contains(QStringLiteral("1767600300000")));
    test::screenshot(&root.window(), QStringLiteral("select_onboarding_details"));
}

TEST_F(SelectOnboardingViewTest, AddingAndClosingTheOnboardingLeavesEverythingAsBefore)
{
    const auto before = device.device().onboardingDataList();
    QTest::mouseClick(inTopLayer<GlobalButton>(root, "selectOnboardingAdd"), Qt::LeftButton);
    test::pumpUntil([&] { return inTopLayer(root, "onboardingView") != nullptr; });
    ASSERT_TRUE(inTopLayer(root, "onboardingView"));
    EXPECT_EQ(device.device().onboardingDataList().size(), 4) << "an empty registration while onboarding";
    EXPECT_NE(device.device().currentOnboardingUid(), QStringLiteral("1767600300000"));
    test::screenshot(&root.window(), QStringLiteral("select_onboarding_add"));
    auto* frame = qobject_cast<GlobalDialog*>(root.topLayer()->dialog());
    ASSERT_TRUE(frame);
    QTest::mouseClick(frame->closeButton(), Qt::LeftButton);
    test::pumpUntil([&] { return device.device().onboardingDataList().size() == 3; });
    EXPECT_EQ(device.device().onboardingDataList(), before);
    EXPECT_EQ(device.device().currentOnboardingUid(), QStringLiteral("1767600300000"));
    EXPECT_EQ(shownRegistrationUids(dialog).size(), 3);
}

TEST_F(SelectOnboardingViewTest, RemovingWhileNobodySignedInAsksForAStoreUser)
{
    QTest::mouseClick(
        rowOf(dialog, QStringLiteral("1767600200000"))->findChild<QWidget*>(QStringLiteral("registrationRemove")),
        Qt::LeftButton);
    auto* confirm = inTopLayer<GlobalButton>(root, "confirmDialogConfirm");
    ASSERT_TRUE(confirm);
    QTest::mouseClick(confirm, Qt::LeftButton);
    test::pumpUntil([&] { return inTopLayer(root, "registrationCheckUser") != nullptr; });
    auto* user = inTopLayer<GlobalTextFieldWidget>(root, "registrationCheckUser");
    ASSERT_TRUE(user);
    EXPECT_EQ(QApplication::focusWidget(), user->editor());
    typeDigitsAndLetters(QStringLiteral("1001"));
    test::tap(Qt::Key_Return);
    typeDigitsAndLetters(QStringLiteral("9999"));
    test::tap(Qt::Key_Return);
    test::pumpUntil([&] { return checks.size() == 1; });
    // Time for the layout; the offscreen platform may take the activation meanwhile.
    test::pumpEvents(50);
    auto* pin = inTopLayer<GlobalTextFieldWidget>(root, "registrationCheckPin");
    ASSERT_TRUE(pin);
    test::showActive(&root.window());
    EXPECT_TRUE(pin->editor()->hasFocus() || QApplication::focusWidget() == nullptr);
    pin->editor()->setFocus();
    EXPECT_FALSE(pin->shownError().isEmpty()) << "the refusal shows under the PIN";
    EXPECT_EQ(pin->text(), QString());
    test::screenshot(&root.window(), QStringLiteral("select_onboarding_check"));
    EXPECT_EQ(device.device().onboardingDataList().size(), 3);

    typeDigitsAndLetters(QStringLiteral("1234"));
    test::tap(Qt::Key_Return);
    test::pumpUntil([&] { return device.device().onboardingDataList().size() == 2; });
    EXPECT_EQ(checks, (QStringList{"1001/9999", "1001/1234"}));
    EXPECT_EQ(shownRegistrationUids(dialog), (QStringList{"1767600300000", "1767600100000"}));
}

TEST_F(SelectOnboardingViewTest, UnreachableBackendNeedsOnlyTheConfirmationToDeleteAll)
{
    backendReachable = false;
    QTest::mouseClick(inTopLayer<GlobalButton>(root, "selectOnboardingDeleteAll"), Qt::LeftButton);
    auto* confirm = inTopLayer<GlobalButton>(root, "confirmDialogConfirm");
    ASSERT_TRUE(confirm);
    QTest::mouseClick(confirm, Qt::LeftButton);
    test::pumpUntil([&] { return root.auth().state().status == AuthStatus::onboardingRequired; });
    EXPECT_EQ(root.auth().state().status, AuthStatus::onboardingRequired);
    EXPECT_TRUE(checks.isEmpty());
    EXPECT_EQ(device.device().onboardingDataList().size(), 1);
    EXPECT_FALSE(device.device().hasOnboardingData());
    test::pumpUntil([&] { return !root.topLayer(); });
    EXPECT_FALSE(root.topLayer()) << "nothing left to choose from";
}

TEST_F(SelectOnboardingViewTest, LogOnSwitchesWhileNobodySignedIn)
{
    QTest::mouseClick(
        rowOf(dialog, QStringLiteral("1767600100000"))->findChild<QWidget*>(QStringLiteral("registrationLogOn")),
        Qt::LeftButton);
    test::pumpUntil([&] { return device.device().currentOnboardingUid() == QStringLiteral("1767600100000"); });
    EXPECT_EQ(device.device().currentOnboardingUid(), QStringLiteral("1767600100000"));
}

TEST_F(SelectOnboardingViewTest, DeleteAllWhileSignedInAsksAboutTheOpenOrderThenSignsOutAndResets)
{
    QStringList orderCalls;
    root.root().provide<LogOutCubit>([&orderCalls](TallyraSalesApp&) {
        LogOutBackend b;
        b.changeOrderStatus = [&orderCalls](QString uid, OrderChangeStatusENUM) -> QCoro::Task<void> {
            orderCalls << "park " + uid;
            co_return;
        };
        b.deleteOrder = [&orderCalls](QString uid) -> QCoro::Task<void> {
            orderCalls << "delete " + uid;
            co_return;
        };
        return LogOutCubit::create(b);
    });
    root.root().provide<LogOutSequence>([](TallyraSalesApp& r) {
        LogOutSequenceActions a = LogOutSequenceActions::of(r);
        a.openOrder = [] {
            LogOutOpenOrder o;
            o.orderUid = QStringLiteral("order-5");
            o.orderNumber = QStringLiteral("100005");
            o.canBeSaved = true;
            return std::optional<LogOutOpenOrder>(o);
        };
        auto cubit = std::static_pointer_cast<LogOutCubit>(r.lookup<LogOutCubit>().shared_from_this());
        return LogOutSequence::create(cubit, a);
    });
    // As the app view does: the sign-out follows the park.
    auto sequence = root.root().lookup<LogOutSequence>().shared_from_this();
    LogOutListener listener(std::static_pointer_cast<LogOutCubit>(sequence->cubit().shared_from_this()), &root.window(),
                            [sequence](const LogOutTarget& target) { spawn(sequence->finish(target)); });
    TallyraUser user;
    user.username = QStringLiteral("1001");
    device.user().setUser(user);

    for (bool park : {false, true}) {
        SCOPED_TRACE(park ? "park" : "cancel");
        if (!root.topLayer()) {
            spawn(SelectOnboardingDialog::open(root.window().centralWidget()));
            test::pumpEvents(20);
        }
        QTest::mouseClick(inTopLayer<GlobalButton>(root, "selectOnboardingDeleteAll"), Qt::LeftButton);
        QTest::mouseClick(inTopLayer<GlobalButton>(root, "confirmDialogConfirm"), Qt::LeftButton);
        // The log-out's question comes before anything is forgotten.
        ASSERT_TRUE(test::pumpUntil([&] {
            auto* body = inTopLayer<QLabel>(root, "confirmDialogBody");
            return body && body->text() == QStringLiteral("Park or delete order before you log out");
        }));
        EXPECT_EQ(device.device().onboardingDataList().size(), 3);
        QTest::mouseClick(inTopLayer<GlobalButton>(root, park ? "confirmDialogConfirm" : "confirmDialogCancel"),
                          Qt::LeftButton);
        test::pumpEvents(50);
        if (!park) {
            EXPECT_TRUE(orderCalls.isEmpty());
            EXPECT_TRUE(device.user().hasUser());
            EXPECT_EQ(device.device().onboardingDataList().size(), 3);
            continue;
        }
        ASSERT_TRUE(test::pumpUntil([&] { return root.auth().state().status == AuthStatus::onboardingRequired; }));
        EXPECT_EQ(orderCalls, QStringList{"park order-5"});
        EXPECT_FALSE(device.user().hasUser());
        EXPECT_EQ(device.device().onboardingDataList().size(), 1);
        EXPECT_FALSE(device.device().hasOnboardingData());
    }
}

// A shop is searched by hand before anyone signs in: no scan is taken here, so each key reaches the
// search at once, at a person's pace or a program's.
TEST_F(SelectOnboardingViewTest, EveryKeyReachesTheSearchAtOnceWhateverItsPace)
{
    test::ScopedScanDetector scans;
    ASSERT_TRUE(dialog);
    auto* search = inTopLayer<GlobalTextFieldSearchWidget>(root, "selectOnboardingSearch");
    ASSERT_TRUE(search);
    struct Case {
        const char* name;
        QString typed;
        int gapMs;
        QStringList shown;
    };
    const Case cases[] = {
        {"aNameAtAPersonsPace", QStringLiteral("bryggen"), 60, {"1767600200000"}},
        {"aNameAtAScannersPace", QStringLiteral("bryggen"), 2, {"1767600200000"}},
        // Torget and Storgata, the current registration first.
        {"fourLettersAtAScannersPace", QStringLiteral("torg"), 2, {"1767600300000", "1767600100000"}},
    };
    quint64 at = 1000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        search->setText(QString());
        for (qsizetype i = 0; i < c.typed.size(); ++i) {
            const Qt::Key key = Qt::Key(Qt::Key_A + (c.typed.at(i).unicode() - u'a'));
            test::keyDown(key, {}, at, false, QString(c.typed.at(i)));
            test::keyUp(key, {}, at + 1);
            at += quint64(c.gapMs);
            EXPECT_EQ(search->text(), c.typed.left(i + 1)) << "the key went in at once";
        }
        at += 10000;
        EXPECT_FALSE(ScanDetector::instance().isHoldingKeys());
        EXPECT_EQ(shownRegistrationUids(dialog), c.shown);
    }
    test::screenshot(&root.window(), QStringLiteral("select_onboarding_typed_fast"));
}
