/*
 * Starts the program on data folders in different conditions and checks where the user ends up: at
 * onboarding, at the sign-in, back at linking after damage, or at the failure screen when the
 * storage cannot be opened. One ProgramRun is one start, and a restart is a second run on the same
 * folder after the first has been destroyed, so it shows what was kept on disk. navigator() tells
 * the outcomes apart, being null while the failure screen is up. Small helpers type codes, gather
 * the texts shown, and swap the locale and the folder opener for the length of a scope.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QPointer>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <functional>

#include "app/auth/auth_cubit.h"
#include "app/crash_reporter/crash_reporter.h"
#include "app/main/app_startup_failed_widget.h"
#include "app/main/startup.h"
#include "app/main/tallyra_sales_app_view.h"
#include "app/main/view_failure.h"
#include "app/onboarding/onboarding_page.h"
#include "app/root/app_routes.h"
#include "app/root/root_navigator.h"
#include "app/root/tallyra_sales_app.h"
#include "app/splash/splash_page.h"
#include "core/state/token_refresh_notifier.h"
#include "core/time/date_utils.h"
#include "data/device/device_manager.h"
#include "data/device/device_storage.h"
#include "data/network/network_manager.h"
#include "data/user/user_manager.h"
#include "l10n/app_localizations.h"
#include "l10n/localization_scope.h"
#include "standin/server.h"
#include "standin_client_test.h"
#include "support/keys.h"
#include "support/program_run.h"
#include "support/pump.h"
#include "support/run_task.h"
#include "support/screenshot.h"
#include "widgets/banner.h"
#include "widgets/buttons.h"
#include "widgets/dialog_host.h"
#include "widgets/error_view.h"
#include "widgets/text_field.h"

using namespace tallyra;
using tallyra::test::ProgramRun;
using tallyra::test::runTask;

namespace {

// Goes by key code without Shift, so it suits digits and the letters a to z, and case is lost. For
// example 'o' lies 14 places after 'a' and becomes Key_A + 14, which is Key_O. Whatever has the
// focus gets the keys.
void typeIntoFocus(const QString& text)
{
    for (QChar c : text) {
        if (c.isDigit())
            test::tap(Qt::Key(Qt::Key_0 + (c.unicode() - u'0')));
        else
            test::tap(Qt::Key(Qt::Key_A + (c.toLower().unicode() - u'a')));
    }
}

// Types the demo codes into the onboarding form and links; true when the success view shows.
bool startupLinkWithTheDemoCodes(QPointer<OnboardingPage> onboarding)
{
    // The page must exist on entry, so callers assert it first. The focus is set here because the
    // helper is also used after a dialog has been closed over the page.
    onboarding->view()->deviceCodeField()->editor()->setFocus();
    typeIntoFocus(QStringLiteral("demo1234"));
    test::tap(Qt::Key_Return);
    typeIntoFocus(QStringLiteral("1001"));
    test::tap(Qt::Key_Return);
    typeIntoFocus(QStringLiteral("1234"));
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    // A page that is already gone counts as linked, since it leaves once the PC is linked. The
    // null check comes first so that view() is not called on a deleted page. After ten seconds
    // without either sign the helper gives false.
    return test::pumpUntil([&] { return !onboarding || onboarding->view()->successView() != nullptr; }, 10000);
}

// Every text the window shows: labels, fields and the banner.
QStringList startupShownTexts(QWidget& window)
{
    QStringList out;
    // findChildren() goes through the whole widget tree, hidden widgets included, so each hit is
    // tested for visibility.
    for (QLabel* label : window.findChildren<QLabel*>())
        if (label->isVisible())
            out << label->text();
    for (QLineEdit* field : window.findChildren<QLineEdit*>())
        if (field->isVisible())
            out << field->text();
    // The banner is reached through a global and not through the window, so it is asked for
    // separately.
    if (GlobalBanner::current())
        out << GlobalBanner::current()->text();
    return out;
}

// A file that cannot be opened gives the same empty result as an empty file, so a caller that must
// tell them apart has to check for itself.
QByteArray startupFileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The user's locale as the environment gives it, for one test.
class StartupLanguage {
public:
    // The environment belongs to the whole process, so the earlier value is kept for the
    // destructor to put back. Build the object before the ProgramRun that is to start in this
    // locale.
    explicit StartupLanguage(const char* lcAll) : m_before(qgetenv("LC_ALL")) { qputenv("LC_ALL", lcAll); }
    ~StartupLanguage() { qputenv("LC_ALL", m_before); }
    // A copy would put the earlier value back a second time, when its own life ended.
    StartupLanguage(const StartupLanguage&) = delete;
    StartupLanguage& operator=(const StartupLanguage&) = delete;

private:
    QByteArray m_before;
};

// Takes the folders the page asks the desktop to open.
class StartupOpenedUrls {
public:
    StartupOpenedUrls()
    {
        // The lambda holds this, so the object must stay at its address while the opener is set,
        // which is also why it cannot be copied. URLs are kept in the order they are asked for.
        setStartupFolderOpener([this](const QUrl& url) { opened.append(url); });
    }
    // Takes away the function that holds this before the object is gone.
    ~StartupOpenedUrls() { setStartupFolderOpener({}); }
    StartupOpenedUrls(const StartupOpenedUrls&) = delete;
    StartupOpenedUrls& operator=(const StartupOpenedUrls&) = delete;
    QList<QUrl> opened;
};

class StartupEndToEnd : public test::StandinClientTest {
protected:
    // For tests with a single PC. Tests that loop over cases make a folder for each case below dir
    // instead, so that no case finds another's registration.
    QString folder() const { return dir.filePath(QStringLiteral("data")); }

    QTemporaryDir dir;
};

} // namespace

// Two runs share one folder: the first links a new PC, and the second must find the registration
// and go past onboarding without any typing.
TEST_F(StartupEndToEnd, NewPcLinksWithTheDemoCodeAndRestartsThroughTheConnectingScreen)
{
    {
        ProgramRun run(folder());
        ASSERT_TRUE(run.navigator());
        // The page is deleted at some point after the linking. A QPointer turns null then, where a
        // plain pointer would dangle.
        QPointer<OnboardingPage> onboarding = qobject_cast<OnboardingPage*>(run.navigator()->currentPage());
        ASSERT_TRUE(onboarding) << "a new PC opens on onboarding";
        EXPECT_EQ(run.auth().state().status, AuthStatus::onboardingRequired);
        // The typing below starts without setting the focus, so the page must have placed it in
        // the device code field.
        EXPECT_EQ(QApplication::focusWidget(), onboarding->view()->deviceCodeField()->editor());

        typeIntoFocus(QStringLiteral("demo1234"));
        test::tap(Qt::Key_Return);
        typeIntoFocus(QStringLiteral("1001"));
        test::tap(Qt::Key_Return);
        typeIntoFocus(QStringLiteral("1234"));
        test::tap(Qt::Key_Return, Qt::ControlModifier);
        ASSERT_TRUE(test::pumpUntil([&] { return !onboarding || onboarding->view()->successView() != nullptr; }, 10000))
            << (GlobalBanner::current() ? GlobalBanner::current()->text().toStdString() : std::string());
        test::screenshot(&run.window(), QStringLiteral("e2e_linked"));
        EXPECT_TRUE(run.device().hasOnboardingData());
        // The link's tokens may take the PC past onboarding before the device's own record (its
        // store and till) is read and kept: wait for that.
        EXPECT_TRUE(test::pumpUntil(
            [&] { return run.device().currentOnboardingData().storeName == QStringLiteral("Storgata"); }, 10000));
        // Repeats the wait's condition so that a timeout also prints the name that was found.
        EXPECT_EQ(run.device().currentOnboardingData().storeName, QStringLiteral("Storgata"));
        EXPECT_EQ(run.device().currentOnboardingData().tillName, QStringLiteral("Kasse 1"));

        // The page goes once the PC is linked, maybe before the wait saw its success view.
        if (onboarding)
            test::tap(Qt::Key_Return);
        ASSERT_TRUE(run.waitForStatus(AuthStatus::unauthenticated));
        test::pumpUntil([&] { return run.navigator()->currentRouteName() == AppRoutes::login(); });
        // Compares the whole stack and not just the current route, so an onboarding page left
        // beneath the login page would fail.
        EXPECT_EQ(run.navigator()->routeNames(), QStringList{AppRoutes::login()});
    }
    {
        // The same PC starts again: the connecting screen, then the sign-in.
        ProgramRun run(folder());
        ASSERT_TRUE(run.navigator());
        // Read straight after construction, before the test pumps events, because the state moves
        // on once start-up has its answers.
        EXPECT_EQ(run.auth().state().status, AuthStatus::initiating);
        // A plain pointer is enough here, as it is last used before the wait in which the splash
        // page gives way to the login page.
        auto* splash = qobject_cast<SplashPage*>(run.navigator()->currentPage());
        ASSERT_TRUE(splash);
        EXPECT_TRUE(splash->findChild<QLabel*>(QStringLiteral("appInitInProgressText")));
        ASSERT_TRUE(run.waitForStatus(AuthStatus::unauthenticated));
        test::pumpUntil([&] { return run.navigator()->currentRouteName() == AppRoutes::login(); });
        EXPECT_EQ(run.navigator()->routeNames(), QStringList{AppRoutes::login()});
        // Nothing was typed in this run, so the name shows that the registration outlived the
        // first one.
        EXPECT_EQ(run.device().deviceInfo().storeName(), QStringLiteral("Storgata"));
    }
}

TEST_F(StartupEndToEnd, StoppedBackendShowsTheErrorAndRetryRecovers)
{
    {
        ProgramRun run(folder());
        QPointer<OnboardingPage> onboarding = qobject_cast<OnboardingPage*>(run.navigator()->currentPage());
        ASSERT_TRUE(onboarding);
        typeIntoFocus(QStringLiteral("demo1234"));
        test::tap(Qt::Key_Return);
        typeIntoFocus(QStringLiteral("1001"));
        test::tap(Qt::Key_Return);
        typeIntoFocus(QStringLiteral("1234"));
        test::tap(Qt::Key_Return, Qt::ControlModifier);
        ASSERT_TRUE(
            test::pumpUntil([&] { return !onboarding || onboarding->view()->successView() != nullptr; }, 10000));
    }
    // Closed between the runs, so the registration is already on disk and the second start meets a
    // dead backend from its first request.
    standin.close();
    ProgramRun run(folder());
    ASSERT_TRUE(test::pumpUntil([&] { return run.auth().state().errorText.has_value(); }, 10000));
    auto* error = run.window().findChild<AppInitErrorWidget*>();
    ASSERT_TRUE(error);
    // The Return further down goes to whatever has the focus, so wait until that is the error
    // view's first button. value(0) gives a null pointer on an empty list, where an index would be
    // out of range.
    test::pumpUntil([&] { return QApplication::focusWidget() == error->errorView()->buttons().value(0); });
    test::screenshot(&run.window(), QStringLiteral("e2e_backend_stopped"));

    // It must be the same port again, because SetUp() wrote it into the backend address the client
    // uses.
    ASSERT_EQ(standin.listen(port), port);
    test::tap(Qt::Key_Return);
    ASSERT_TRUE(run.waitForStatus(AuthStatus::unauthenticated));
    EXPECT_FALSE(run.auth().state().errorText);
}

// A PC linked once, whose store is then damaged: the next start keeps the damaged files aside,
// says so on the onboarding page without showing any secret, and linking again works and lasts.
TEST_F(StartupEndToEnd, ADamagedStoreIsKeptAsideSaidAndLinkingAgainWorks)
{
    // damage changes the folder between two starts. kept names the files that should be set aside,
    // in the order the storage reports them, since the check below compares them by index.
    struct DamageCase {
        const char* name;
        std::function<void(const QString& folder)> damage;
        QStringList kept;
    };
    const auto storeOf = [](const QString& folder) {
        return QDir(folder).filePath(QStringLiteral("local_storage.json"));
    };
    const auto keyOf = [](const QString& folder) { return QDir(folder).filePath(QStringLiteral("machine.key")); };
    // ASSERT_TRUE works here because the lambda returns nothing. On failure it leaves the lambda
    // and not the test.
    const auto rewrite = [](const QString& path, const QByteArray& bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    };
    // With a key that is damaged or readable by others, the store is set aside together with it.
    // With no key at all, the store is the one file there is to keep.
    const DamageCase cases[] = {
        {"the store cut short",
         [&](const QString& folder) {
             // Half of a JSON object has lost its closing brace, so the file no longer parses.
             const QByteArray whole = startupFileBytes(storeOf(folder));
             rewrite(storeOf(folder), whole.left(whole.size() / 2));
         },
         {"local_storage.json"}},
        {"the registrations cut short inside a sound store",
         [&](const QString& folder) {
             // The store is a JSON object whose data value is itself JSON, held as a string.
             // Cutting 30 characters off that string breaks the inner record, while the outer
             // object is written back whole and still parses.
             QJsonObject store = QJsonDocument::fromJson(startupFileBytes(storeOf(folder))).object();
             const QString record = store.value(QStringLiteral("data")).toString();
             store[QStringLiteral("data")] = record.left(record.size() - 30);
             rewrite(storeOf(folder), QJsonDocument(store).toJson(QJsonDocument::Compact));
         },
         {"local_storage.json"}},
        {"a damaged machine key",
         [&](const QString& folder) { rewrite(keyOf(folder), "damaged"); },
         {"machine.key", "local_storage.json"}},
        {"a machine key others may read",
         [&](const QString& folder) {
             // The key's bytes stay as they were; the added read permission for others is the
             // whole damage.
             QFile::setPermissions(keyOf(folder), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);
         },
         {"machine.key", "local_storage.json"}},
        {"no machine key", [&](const QString& folder) { QFile::remove(keyOf(folder)); }, {"local_storage.json"}},
        {"an empty registrations file",
         [&](const QString& folder) { rewrite(storeOf(folder), QByteArray()); },
         {"local_storage.json"}},
    };
    int index = 0;
    for (const DamageCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Gives pc-1 to pc-6, a new PC for each case. The number later also picks the case to
        // photograph and the way the dialog is closed.
        const QString folder = dir.filePath(QStringLiteral("pc-%1").arg(++index));
        QStringList secrets;
        {
            ProgramRun run(folder);
            QPointer<OnboardingPage> onboarding = qobject_cast<OnboardingPage*>(run.navigator()->currentPage());
            ASSERT_TRUE(onboarding);
            ASSERT_TRUE(startupLinkWithTheDemoCodes(onboarding));
            // Copied while the run is up, so the tokens as the program uses them can be searched
            // for after it has ended.
            const DeviceOnboardingData linked = run.device().currentOnboardingData();
            secrets << linked.deviceToken << linked.deviceRefreshToken;
        }
        // The protected texts on file, as the damaged file would have shown them.
        const QJsonObject record = QJsonDocument::fromJson(QJsonDocument::fromJson(startupFileBytes(storeOf(folder)))
                                                               .object()
                                                               .value(QStringLiteral("data"))
                                                               .toString()
                                                               .toUtf8())
                                       .object();
        // Must be read before the damage, while both layers of JSON still parse. Empty values are
        // left out so that they do not count towards the minimum below.
        for (const QJsonValue& r : record.value(QStringLiteral("deviceOnboardingDataList")).toArray())
            for (const char* key : {"deviceToken", "deviceRefreshToken", "deviceIdentifier"})
                if (const QString sealed = r.toObject().value(QLatin1String(key)).toString(); !sealed.isEmpty())
                    secrets << sealed;
        // The two tokens from the run and at least two protected texts from the file. Without this
        // floor the search for shown secrets could pass because it had too little to look for.
        ASSERT_GE(secrets.size(), 4);
        c.damage(folder);
        // Read after the damage, so the kept files are compared with the damaged bytes and not
        // with the sound ones.
        QMap<QString, QByteArray> damaged;
        for (const QString& name : c.kept)
            damaged.insert(name, startupFileBytes(QDir(folder).filePath(name)));
        const qsizetype devicesBefore = standin.store().devices.size();

        {
            ProgramRun run(folder);
            ASSERT_TRUE(run.navigator()) << "no fatal start-up screen";
            QPointer<OnboardingPage> onboarding = qobject_cast<OnboardingPage*>(run.navigator()->currentPage());
            ASSERT_TRUE(onboarding) << "the PC needs linking again";
            // A dialog over the page says so first.
            ASSERT_TRUE(test::pumpUntil([&] { return DialogHost::of(&run.window())->top() != nullptr; }));
            DialogLayer* told = DialogHost::of(&run.window())->top();
            // The labels' texts are joined, so the checks need not know which label holds what.
            // They are gathered now because told is not to be used once the dialog has closed.
            QString notice;
            for (QLabel* label : told->findChildren<QLabel*>())
                notice += label->text() + u'\n';
            EXPECT_TRUE(notice.contains(AppLocalizations::current().onboardingStoreKeptAsideTitle()))
                << notice.toStdString();
            const QList<DeviceStorage::KeptAsideFile>& kept = run.device().storage().keptAside();
            // An ASSERT, because the loop uses the same index for both lists.
            ASSERT_EQ(kept.size(), c.kept.size());
            for (qsizetype i = 0; i < kept.size(); ++i) {
                EXPECT_EQ(QFileInfo(kept[i].original).fileName(), c.kept[i]);
                EXPECT_TRUE(notice.contains(QFileInfo(kept[i].keptAt).fileName())) << notice.toStdString();
                EXPECT_EQ(startupFileBytes(kept[i].keptAt), damaged.value(c.kept[i])) << "kept as it was";
                // ReadUser and WriteUser speak of the user running the test and can be reported
                // beside the owner's bits, so they are masked out. What remains must be the
                // owner's read and write, with nothing for group or others.
                EXPECT_EQ(QFileInfo(kept[i].keptAt).permissions() & ~(QFile::ReadUser | QFile::WriteUser),
                          QFile::ReadOwner | QFile::WriteOwner)
                    << "owner-only";
            }
            EXPECT_TRUE(notice.contains(QDir::toNativeSeparators(folder)));
            if (index == 1)
                test::screenshot(&run.window(), QStringLiteral("e2e_store_kept_aside"));
            // Tries each run of eight characters, so a shortened secret is found too: one of 10
            // characters is tried from positions 0, 1 and 2. A secret under eight characters is
            // not searched for.
            for (const QString& text : startupShownTexts(run.window()))
                for (const QString& secret : secrets)
                    for (qsizetype at = 0; at + 8 <= secret.size(); ++at)
                        ASSERT_FALSE(text.contains(secret.mid(at, 8))) << text.toStdString();
            EXPECT_TRUE(notice.contains(AppLocalizations::current().onboardingStoreKeptAsideOldDevice()))
                << "the lost registration's device stays on the platform";
            // Enter, or a click on the button, closes it, and the device code has the focus again.
            if (index % 2 == 0) {
                // Cases 2, 4 and 6 close the dialog with the mouse and 1, 3 and 5 with Return, so
                // both ways are tried without running a case twice.
                auto* close = told->findChild<QAbstractButton*>(QStringLiteral("confirmDialogConfirm"));
                ASSERT_TRUE(close);
                QTest::mouseClick(close, Qt::LeftButton);
            } else {
                test::tap(Qt::Key_Return);
            }
            ASSERT_TRUE(test::pumpUntil([&] { return DialogHost::of(&run.window())->top() == nullptr; }));
            // The next helper types into the page below, which must be free of the dialog and have
            // its focus back first.
            ASSERT_TRUE(test::pumpUntil(
                [&] { return QApplication::focusWidget() == onboarding->view()->deviceCodeField()->editor(); }));

            ASSERT_TRUE(startupLinkWithTheDemoCodes(onboarding))
                << (GlobalBanner::current() ? GlobalBanner::current()->text().toStdString() : std::string());
            EXPECT_EQ(standin.store().devices.size(), devicesBefore + 1) << "one device for one link";
        }
        // The link lasts: the next start goes to the sign-in, with the damaged files still kept.
        ProgramRun run(folder);
        ASSERT_TRUE(run.waitForStatus(AuthStatus::unauthenticated));
        // keptAside() reports what the current start set aside, which is nothing this time. The
        // files kept by the start before are counted on disk below.
        EXPECT_TRUE(run.device().storage().keptAside().isEmpty());
        EXPECT_EQ(QDir(folder).entryList({QStringLiteral("*.damaged-*")}, QDir::Files).size(), c.kept.size());
    }
}

TEST_F(StartupEndToEnd, AStoreThatCannotBeOpenedShowsTheFatalScreenWithWhatToDo)
{
    // Must come before the run, as the failure screen appears during start-up, when no user's
    // language is known yet.
    const StartupLanguage language("nb_NO.UTF-8");
    // Makes a folder with the store's name, and the data folder above it. A folder cannot be
    // opened as a file, whatever rights the test runs with.
    ASSERT_TRUE(QDir().mkpath(QDir(folder()).filePath(QStringLiteral("local_storage.json"))));
    ProgramRun run(folder());
    EXPECT_EQ(run.navigator(), nullptr);
    auto* screen = qobject_cast<AppStartupFailedInformationWidget*>(run.window().centralWidget());
    ASSERT_NE(screen, nullptr);
    ASSERT_NE(screen->whatToDoLabel(), nullptr);
    // The expected text is looked up for nb directly, so it does not depend on the language the
    // application has chosen.
    EXPECT_EQ(screen->whatToDoLabel()->text(),
              lookupAppLocalizations({QStringLiteral("nb"), {}})
                  .startupFailedStoreWhatToDo(QDir::toNativeSeparators(folder())));
    EXPECT_TRUE(screen->exceptionLabel()->text().contains(QStringLiteral("local_storage.json")))
        << screen->exceptionLabel()->text().toStdString();
    test::screenshot(&run.window(), QStringLiteral("e2e_startup_store_unopenable"));
    // Nothing was replaced or kept aside.
    EXPECT_EQ(QDir(folder()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList{"local_storage.json"});
}

// Three obstacles with two ways on from each make six passes. A pass checks the failure screen in
// the locale's language, opens the folder from it, and then gets the same run to onboarding.
TEST_F(StartupEndToEnd, ADataFolderInTheWayShowsItsCauseInTheUsersLanguageAndEachWayOnWorks)
{
    struct InTheWay {
        const char* name;
        const char* lcAll;
        // Must agree with lcAll, because the expected texts are looked up by it: de_DE.UTF-8 goes
        // with de.
        const char* language;
        // Puts the obstacle in place; gives the data folder and the path in the way.
        std::function<std::pair<QString, QString>(const QString& root)> block;
        // Builds the sentence expected on the page from the obstacle's path, which is passed with
        // the platform's own separators.
        std::function<QString(const AppLocalizations&, const QString&)> cause;
        // The folder the page opens, below the root.
        const char* opens;
    };
    const auto writeFile = [](const QString& path) {
        QFile f(path);
        if (f.open(QIODevice::WriteOnly))
            f.write("not a folder");
    };
    const InTheWay cases[] = {
        {"a folder where the registrations file should be", "de_DE.UTF-8", "de",
         [](const QString& root) {
             const QString data = QDir(root).filePath(QStringLiteral("data"));
             const QString store = QDir(data).filePath(QStringLiteral("local_storage.json"));
             // Creates the data folder on the way, so in this case the data folder itself is sound
             // and just the store's name is taken.
             QDir().mkpath(store);
             return std::pair{data, store};
         },
         [](const AppLocalizations& l, const QString& path) { return l.startupFailedCauseStoreIsAFolder(path); },
         "data"},
        {"a file where the data folder should be", "sv_SE.UTF-8", "sv",
         [&](const QString& root) {
             const QString data = QDir(root).filePath(QStringLiteral("data"));
             writeFile(data);
             // The data folder's own path is the obstacle, so the pair holds it twice.
             return std::pair{data, data};
         },
         [](const AppLocalizations& l, const QString& path) { return l.startupFailedCauseFolderIsAFile(path); }, ""},
        {"a file where a folder above the data folder should be", "fi_FI.UTF-8", "fi",
         [&](const QString& root) {
             const QString above = QDir(root).filePath(QStringLiteral("Tallyra"));
             writeFile(above);
             // Here the two paths differ: Tallyra is a file, so the data folder cannot be made
             // below it.
             return std::pair{QDir(above).filePath(QStringLiteral("data")), above};
         },
         [](const AppLocalizations& l, const QString& path) { return l.startupFailedCauseFolderIsAFile(path); }, ""},
    };
    // With the first way the test removes the obstacle itself before the click. With the second it
    // leaves it there, and the program has to move it aside.
    enum class Way { tryAgainOnceMended, linkAgain };
    int index = 0;
    for (const InTheWay& c : cases) {
        for (Way way : {Way::tryAgainOnceMended, Way::linkAgain}) {
            SCOPED_TRACE(std::string(c.name) + (way == Way::linkAgain ? ", linked again" : ", tried again"));
            const StartupLanguage language(c.lcAll);
            const AppLocalizations& l = lookupAppLocalizations({QString::fromLatin1(c.language), {}});
            const QString root = dir.filePath(QStringLiteral("in-the-way-%1").arg(++index));
            ASSERT_TRUE(QDir().mkpath(root));
            const auto [data, obstacle] = c.block(root);
            const QString shownPath = QDir::toNativeSeparators(obstacle);
            // Locals are destroyed in reverse order, so the opener and the locale stay in place
            // until the run declared below has ended.
            StartupOpenedUrls urls;

            ProgramRun run(data);
            ASSERT_EQ(run.navigator(), nullptr);
            auto* screen = qobject_cast<AppStartupFailedInformationWidget*>(run.window().centralWidget());
            ASSERT_NE(screen, nullptr);
            EXPECT_EQ(screen->titleLabel()->text(), l.startupFailedTitle());
            ASSERT_NE(screen->causeLabel(), nullptr);
            EXPECT_EQ(screen->causeLabel()->text(), c.cause(l, shownPath));
            // The machine key has no part in these obstacles, so the cause must not name it.
            EXPECT_FALSE(screen->causeLabel()->text().contains(QStringLiteral("machine.key")));
            // The technical details only behind their button.
            EXPECT_FALSE(screen->details()->isVisible());
            EXPECT_FALSE(screen->exceptionLabel()->isVisible());
            QTest::mouseClick(screen->detailsButton(), Qt::LeftButton);
            EXPECT_TRUE(screen->exceptionLabel()->isVisible());
            EXPECT_TRUE(screen->stackLabel()->text().startsWith(QStringLiteral("Stack trace: ")));
            EXPECT_EQ(screen->detailsButton()->accessibleName(), l.startupFailedHideDetails());
            // Passes 1 and 2 are the first obstacle with its two ways on.
            if (index <= 2)
                test::screenshot(&run.window(), QStringLiteral("e2e_startup_in_the_way_%1").arg(index));
            // The same button hides the details again.
            QTest::mouseClick(screen->detailsButton(), Qt::LeftButton);
            EXPECT_FALSE(screen->exceptionLabel()->isVisible());

            // Buttons are found by object name, since their texts change with the language.
            QPushButton* open = screen->actionButton(QStringLiteral("startupFailedOpenFolder"));
            ASSERT_NE(open, nullptr);
            EXPECT_EQ(open->text(), l.startupFailedOpenFolder());
            for (const char* way : {"startupFailedTryAgain", "startupFailedLinkAgain"})
                ASSERT_NE(screen->actionButton(QLatin1String(way)), nullptr) << way;
            QTest::mouseClick(open, Qt::LeftButton);
            ASSERT_EQ(urls.opened.size(), 1);
            // Both sides are cleaned, so a trailing slash or a doubled separator does not count as
            // a difference.
            EXPECT_EQ(QDir::cleanPath(urls.opened.first().toLocalFile()),
                      QDir::cleanPath(QDir(root).filePath(QString::fromLatin1(c.opens))));

            // The first obstacle is a folder and the other two are files, so the removal goes by
            // kind. It comes before the click because the new attempt meets the disk as it then
            // is.
            if (way == Way::tryAgainOnceMended) {
                // The user mends it by hand and tries again.
                QFileInfo(obstacle).isDir() ? QDir(obstacle).removeRecursively() : QFile::remove(obstacle);
                QTest::mouseClick(screen->actionButton(QStringLiteral("startupFailedTryAgain")), Qt::LeftButton);
            } else {
                QTest::mouseClick(screen->actionButton(QStringLiteral("startupFailedLinkAgain")), Qt::LeftButton);
            }
            // The start is repeated within the same run, and a navigator shows that it got
            // through. screen is not used from here on, as the failure screen has been replaced.
            ASSERT_TRUE(test::pumpUntil([&] { return run.navigator() != nullptr; }));
            QPointer<OnboardingPage> onboarding = qobject_cast<OnboardingPage*>(run.navigator()->currentPage());
            ASSERT_TRUE(onboarding) << "a new PC is linked";
            // isFile() is false for a folder, so a leftover obstacle of that name would not pass
            // for the new store.
            EXPECT_TRUE(QFileInfo(QDir(data).filePath(QStringLiteral("local_storage.json"))).isFile());
            // Searches beside the obstacle for its name followed by the .damaged- mark. Folders
            // are included because the first obstacle is one.
            const QStringList aside = QDir(QFileInfo(obstacle).absolutePath())
                                          .entryList({QFileInfo(obstacle).fileName() + QStringLiteral(".damaged-*")},
                                                     QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
            // The test removed the obstacle, so there was nothing to set aside and no notice to
            // wait for.
            if (way == Way::tryAgainOnceMended) {
                EXPECT_TRUE(aside.isEmpty());
                EXPECT_TRUE(run.device().storage().keptAside().isEmpty());
                continue;
            }
            // What was in the way is kept, and the page over the linking says where.
            ASSERT_EQ(aside.size(), 1);
            ASSERT_EQ(run.device().storage().keptAside().size(), 1);
            // The storage's report and the disk must name the same item, because the user is told
            // the name from the report.
            EXPECT_EQ(QFileInfo(run.device().storage().keptAside().first().keptAt).fileName(), aside.first());
            ASSERT_TRUE(test::pumpUntil([&] { return DialogHost::of(&run.window())->top() != nullptr; }));
            QString notice;
            for (QLabel* label : DialogHost::of(&run.window())->top()->findChildren<QLabel*>())
                notice += label->text() + u'\n';
            EXPECT_TRUE(notice.contains(aside.first())) << notice.toStdString();
        }
    }
}
