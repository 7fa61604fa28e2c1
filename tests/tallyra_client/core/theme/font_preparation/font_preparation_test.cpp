// Fontconfig's configuration and the font registry are process-wide: each case runs in a fresh
// process (inOwnProcess), after the case it builds on, that has loaded neither.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <dlfcn.h>
#include <fontconfig/fontconfig.h>
#include <iterator>
#include <mutex>
#include <thread>

#include "core/theme/fonts.h"
#include "core/theme/text_theme.h"
#include "support/file_opens.h"
#include "support/own_process.h"
#include "support/qstring_printer.h"

using namespace tallyra;

namespace {

// Holds the first FcInit called on a thread other than the UI thread until it is opened, so that
// the UI thread's first use of the fonts comes while the configuration loads there.
struct InitGate {
    std::mutex mutex;
    std::condition_variable changed;
    bool armed = false;
    bool entered = false;
    bool open = false;
};

InitGate& initGate()
{
    static InitGate gate;
    return gate;
}

} // namespace

// Found before fontconfig's own by the libraries of this program.
extern "C" FcBool FcInit()
{
    static const auto loadConfiguration = reinterpret_cast<FcBool (*)()>(dlsym(RTLD_NEXT, "FcInit"));
    InitGate& gate = initGate();
    {
        std::unique_lock lock(gate.mutex);
        if (gate.armed && !gate.entered && qGuiApp && QThread::currentThread() != qGuiApp->thread()) {
            gate.entered = true;
            gate.changed.notify_all();
            gate.changed.wait(lock, [&] { return gate.open; });
        }
    }
    return loadConfiguration();
}

namespace {

const QString kSans = QStringLiteral("IBM Plex Sans");
const QString kMono = QStringLiteral("IBM Plex Mono");
const QSet<QString> kCoreStyles{"Light", "Regular", "Medium", "SemiBold", "Bold"};

struct WeightCase {
    int weight;
    const char* face;
};
const WeightCase kCoreWeights[] = {{300, "Light"}, {400, "Regular"}, {500, "Medium"}, {600, "SemiBold"}, {700, "Bold"}};

QSet<QString> stylesOf(const QString& family)
{
    const QStringList styles = QFontDatabase::styles(family);
    return {styles.begin(), styles.end()};
}

// The face the font database picks for a theme text style of this weight.
QString pickedStyle(const QString& themeFamily, int weight)
{
    TextStyle s;
    s.fontFamily = themeFamily;
    s.fontWeight = weight;
    s.fontSize = 13;
    return QFontInfo(s.toFont()).styleName();
}

bool folderHas(const char* file)
{
    return QFileInfo::exists(QDir(fontDirectory()).filePath(QString::fromLatin1(file)));
}

// The system's configuration, read through a file of this program so that its loads are seen.
const char kConfiguration[] = R"(<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <include ignore_missing="yes">/etc/fonts/fonts.conf</include>
</fontconfig>
)";

// Registrations through Qt's font database announce themselves; faces added to fontconfig before
// the database is filled do not.
std::atomic<int>& databaseChanges()
{
    static std::atomic<int> changes = 0;
    return changes;
}

bool& preparedCaseRan()
{
    static bool ran = false;
    return ran;
}

} // namespace

TEST(FontPreparation, TheFirstUseWhileThePreparationRunsWaitsForItAndTheConfigurationLoadsOnce)
{
    if (!test::inOwnProcess())
        return;
    if (!folderHas("IBMPlexSans-Regular.woff"))
        GTEST_SKIP() << "no IBM Plex fonts in " << fontDirectory().toStdString();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString configuration = dir.filePath(QStringLiteral("fonts.conf"));
    {
        QFile file(configuration);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(kConfiguration);
    }
    qputenv("FONTCONFIG_FILE", QFile::encodeName(configuration));
    // Fontconfig opens its configuration file once a load.
    test::FileOpens loads(configuration);
    ASSERT_TRUE(loads.watching());
    QObject::connect(
        qGuiApp, &QGuiApplication::fontDatabaseChanged, qGuiApp, [] { ++databaseChanges(); }, Qt::DirectConnection);
    InitGate& gate = initGate();
    {
        std::lock_guard lock(gate.mutex);
        gate.armed = true;
    }

    prepareApplicationFonts(QStringLiteral("IBMPlexSans"));
    {
        std::unique_lock lock(gate.mutex);
        ASSERT_TRUE(gate.changed.wait_for(lock, std::chrono::seconds(10), [&] { return gate.entered; }))
            << "no configuration loaded on a worker";
    }
    // Opened a while after the UI thread asks for the fonts below.
    std::atomic<bool> opened = false;
    int loadsWhileHeld = -1;
    std::thread opener([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        loadsWhileHeld = loads.count();
        opened = true;
        std::lock_guard lock(gate.mutex);
        gate.open = true;
        gate.changed.notify_all();
    });

    useApplicationFonts();
    const QString family = resolvedFontFamily(QStringLiteral("IBMPlexSans"));
    const bool waited = opened;
    opener.join();
    EXPECT_TRUE(waited) << "the fonts were used before the preparation ended";
    EXPECT_EQ(loadsWhileHeld, 0) << "the configuration was loaded while the preparation loaded it";
    EXPECT_EQ(loads.count(), 1) << "fontconfig's configuration loads";
    EXPECT_EQ(family, kSans);

    EXPECT_EQ(databaseChanges(), 0) << "the faces went through Qt's font database";
    EXPECT_EQ(stylesOf(kSans), kCoreStyles);
    for (const WeightCase& c : kCoreWeights)
        EXPECT_EQ(pickedStyle(QStringLiteral("IBMPlexSans"), c.weight), QString::fromLatin1(c.face))
            << "weight " << c.weight;
    preparedCaseRan() = true;
}

// Qt's database was filled by the case before: fontconfig's faces are not listed in it any more,
// so the family is registered through Qt.
TEST(FontPreparation, AFamilyFirstAskedForOnceTheDatabaseIsFilledIsRegisteredThroughQt)
{
    if (!test::inOwnProcess(
            {"FontPreparation.TheFirstUseWhileThePreparationRunsWaitsForItAndTheConfigurationLoadsOnce"}))
        return;
    if (!preparedCaseRan())
        GTEST_SKIP() << "needs the first case";
    ASSERT_FALSE(QFontDatabase::families().contains(kMono)) << "registered before the first use";
    const int changesBefore = databaseChanges();

    EXPECT_EQ(resolvedFontFamily(QStringLiteral("IBMPlexMono")), kMono);
    EXPECT_EQ(databaseChanges() - changesBefore, int(std::size(kCoreWeights)));
    EXPECT_EQ(stylesOf(kMono), kCoreStyles);
    for (const WeightCase& c : kCoreWeights)
        EXPECT_EQ(pickedStyle(QStringLiteral("IBMPlexMono"), c.weight), QString::fromLatin1(c.face))
            << "weight " << c.weight;
    EXPECT_EQ(stylesOf(kSans), kCoreStyles) << "the other family stays as it was";
}
