#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>

#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "core/storage/atomic_file.h"
#include "core/storage/file_system_preferences.h"
#include "support/run_task.h"

using namespace tallyra;
using tallyra::test::runTask;

namespace {

QByteArray readAll(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return "<missing>";
    return f.readAll();
}

void writeRaw(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

mode_t modeOf(const QString& path)
{
    struct stat st {};
    ::stat(QFile::encodeName(path).constData(), &st);
    return st.st_mode & 0777;
}

using Step = std::function<void(FileSystemPreferences&)>;

struct ByteCase {
    const char* name;
    std::optional<QByteArray> existing; // none: no file yet
    std::vector<Step> steps;
    QByteArray expected;
};

class PreferencesBytes : public ::testing::TestWithParam<ByteCase> {};

TEST_P(PreferencesBytes, FileHoldsExactlyTheMapInOrder)
{
    const ByteCase& c = GetParam();
    QTemporaryDir dir;
    const QString folder = dir.filePath("Tallyra Beta");
    if (c.existing) {
        QDir().mkpath(folder);
        writeRaw(QDir(folder).filePath("local_storage.json"), *c.existing);
    }
    FileSystemPreferences prefs(folder);
    for (const auto& step : c.steps)
        step(prefs);
    EXPECT_EQ(readAll(prefs.filePath()), c.expected);
}

Step set(const char* k, const char* v)
{
    return [=](FileSystemPreferences& p) { runTask(p.setString(QString::fromUtf8(k), QString::fromUtf8(v))); };
}
Step setList(const char* k, QStringList v)
{
    return [=](FileSystemPreferences& p) { runTask(p.setStringList(QString::fromUtf8(k), v)); };
}
Step removeKey(const char* k)
{
    return [=](FileSystemPreferences& p) { runTask(p.remove(QString::fromUtf8(k))); };
}
Step clearAll()
{
    return [](FileSystemPreferences& p) { runTask(p.clear()); };
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PreferencesBytes,
    ::testing::Values(
        ByteCase{"NoFileCreatesEmptyObject", std::nullopt, {}, "{}"},
        ByteCase{"EmptyFileBecomesEmptyObject", QByteArray(), {}, "{}"},
        ByteCase{"OneTextOnNewStore", std::nullopt, {set("a", "1")}, R"({"a":"1"})"},
        ByteCase{"ReadKeysKeepOrderNewKeysGoLast",
                 QByteArray(R"({ "b": "x",  "a": "y" })"),
                 {set("a", "z"), set("c", "w")},
                 R"({"b":"x","a":"z","c":"w"})"},
        ByteCase{"ListOfTexts",
                 std::nullopt,
                 {setList("devtools.excludedEndpoints", {"x", "y\"z"})},
                 R"({"devtools.excludedEndpoints":["x","y\"z"]})"},
        ByteCase{"TextWithJsonInsideIsEncodedTwice",
                 std::nullopt,
                 {set("data", R"({"k":"v"})")},
                 R"({"data":"{\"k\":\"v\"}"})"},
        ByteCase{
            "NonAsciiStaysUtf8", std::nullopt, {set("name", "Bærum Øst")}, "{\"name\":\"B\xC3\xA6rum \xC3\x98st\"}"},
        ByteCase{"RemoveKeepsTheOthers", QByteArray(R"({"data":"d","x":true})"), {removeKey("data")}, R"({"x":true})"},
        ByteCase{"ClearLeavesEmptyObject",
                 QByteArray(R"({"data":"d","devtools.unlockedOn":"2026-01-05"})"),
                 {clearAll()},
                 "{}"},
        ByteCase{"ClearThenSet", std::nullopt, {set("a", "1"), clearAll(), set("b", "2")}, R"({"b":"2"})"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FileSystemPreferences, ReadsWhatAnEarlierRunWrote)
{
    QTemporaryDir dir;
    writeRaw(dir.filePath("local_storage.json"),
             R"({"list":["a","b"],"number":3,"flag":true,"text":"t","mixed":["a",1]})");
    FileSystemPreferences prefs(dir.path());

    EXPECT_EQ(prefs.getStringList("list"), (QStringList{"a", "b"}));
    EXPECT_EQ(prefs.getString("text"), QString("t"));
    EXPECT_EQ(prefs.getBool("flag"), true);
    EXPECT_EQ(prefs.getString("absent"), std::nullopt);
    EXPECT_EQ(prefs.getStringList("absent"), std::nullopt);
    EXPECT_EQ(prefs.getBool("absent"), std::nullopt);
    EXPECT_TRUE(prefs.containsKey("number"));
    EXPECT_EQ(prefs.getKeys(), (QSet<QString>{"list", "number", "flag", "text", "mixed"}));

    // A value of another type is an error, never a silent default.
    EXPECT_THROW(prefs.getStringList("number"), PreferencesException);
    EXPECT_THROW(prefs.getStringList("mixed"), PreferencesException);
    EXPECT_THROW(prefs.getString("list"), PreferencesException);
    EXPECT_THROW(prefs.getBool("text"), PreferencesException);
}

TEST(FileSystemPreferences, UnreadableStoreIsReportedAndLeftAsItWas)
{
    const QByteArray cut = R"({"data":"{\"deviceToken\":\"TSP1c2VjcmV0LXRva2Vu)";
    for (const QByteArray& content : {QByteArray("not json"), QByteArray(R"(["a"])"), QByteArray(R"({"a":)"), cut}) {
        SCOPED_TRACE(content.constData());
        QTemporaryDir dir;
        const QString path = dir.filePath("local_storage.json");
        writeRaw(path, content);
        try {
            FileSystemPreferences store{dir.path()};
            ADD_FAILURE() << "read";
        } catch (const PreferencesDamagedException& e) {
            // The file and the place, never the content.
            const QString text = QString::fromUtf8(e.what());
            EXPECT_TRUE(text.startsWith(path)) << e.what();
            EXPECT_FALSE(text.contains("TSP1") || text.contains("deviceToken")) << e.what();
        }
        EXPECT_EQ(readAll(path), content);
    }
}

TEST(FileSystemPreferences, ReloadReadsTheFileAgain)
{
    QTemporaryDir dir;
    FileSystemPreferences prefs(dir.path());
    runTask(prefs.setString("a", "1"));
    writeRaw(prefs.filePath(), R"({"b":"2"})");
    EXPECT_EQ(prefs.getString("a"), QString("1"));
    EXPECT_TRUE(runTask(prefs.reload()));
    EXPECT_FALSE(prefs.containsKey("a"));
    EXPECT_EQ(prefs.getString("b"), QString("2"));
}

TEST(FileSystemPreferences, FilesAndFoldersItMakesAreOwnerOnly)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath("root/Tallyra Beta");
    FileSystemPreferences prefs(folder);
    runTask(prefs.setString("data", "x"));
    EXPECT_EQ(modeOf(prefs.filePath()), mode_t(0600));
    EXPECT_EQ(modeOf(folder), mode_t(0700));
    EXPECT_EQ(modeOf(dir.filePath("root")), mode_t(0700));

    // A file made readable by others is tightened at the next write.
    QFile::setPermissions(prefs.filePath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
    runTask(prefs.setString("data", "y"));
    EXPECT_EQ(modeOf(prefs.filePath()), mode_t(0600));
}

TEST(FileSystemPreferences, FailedWriteThrowsAndKeepsTheNewValueInMemory)
{
    QTemporaryDir dir;
    FileSystemPreferences prefs(dir.path());
    runTask(prefs.setString("a", "1"));
    // A folder in the file's place makes every replacement of the file fail.
    ASSERT_TRUE(QFile::remove(prefs.filePath()));
    ASSERT_TRUE(QDir().mkdir(prefs.filePath()));
    EXPECT_THROW(runTask(prefs.setString("a", "2")), PreferencesException);
    EXPECT_EQ(prefs.getString("a"), QString("2"));
}

TEST(FileSystemPreferences, AKilledWriteLeavesThePreviousFileIntact)
{
    QTemporaryDir dir;
    {
        FileSystemPreferences prefs(dir.path());
        runTask(prefs.setString("data", "before"));
    }
    const QString path = QDir(dir.path()).filePath("local_storage.json");
    const QByteArray before = readAll(path);

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The process dies after writing half of the new content, before it takes the old one's place.
        writeFileAtomically(path, QByteArray(R"({"data":"after-a-much-longer-value"})"),
                            [](QSaveFile&) { ::raise(SIGKILL); });
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_EQ(WTERMSIG(status), SIGKILL);

    EXPECT_EQ(readAll(path), before);
    FileSystemPreferences reopened(dir.path());
    EXPECT_EQ(reopened.getString("data"), QString("before"));
}

TEST(FileSystemPreferences, AutoUpdateMarkerIsOnlyTestedFor)
{
    QTemporaryDir dir;
    FileSystemPreferences prefs(dir.path());
    EXPECT_FALSE(prefs.isAutoUpdateDisabled());
    writeRaw(dir.filePath("disable_auto_update"), QByteArray());
    EXPECT_TRUE(prefs.isAutoUpdateDisabled());
}

} // namespace
