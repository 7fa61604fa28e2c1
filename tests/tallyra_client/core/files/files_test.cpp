#include <gtest/gtest.h>

#include <QElapsedTimer>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <stdexcept>

#include "core/diagnostics/named_log.h"
#include "core/files/download_file.h"
#include "core/files/file_utils.h"
#include "support/run_task.h"

using namespace tallyra;

namespace {

struct FakeDialog final : SaveFileDialog {
    std::optional<QString> answer;
    QString suggested;
    std::optional<QString> initialDirectory;
    QByteArray bytes;
    int calls = 0;

    QCoro::Task<std::optional<QString>> saveFile(QString suggestedName, std::optional<QString> initial,
                                                 QByteArray data) override
    {
        ++calls;
        suggested = suggestedName;
        initialDirectory = initial;
        bytes = data;
        const std::optional<QString> chosen = answer;
        co_return chosen;
    }
};

struct FakeMemory final : DownloadFolderMemory {
    std::optional<QString> stored;
    bool failWrites = false;
    int writes = 0;

    std::optional<QString> lastUsedDownloadDirectoryPath() const override { return stored; }
    QCoro::Task<void> setLastUsedDownloadDirectoryPath(QString path) override
    {
        ++writes;
        if (failWrites)
            throw std::runtime_error("disk full");
        stored = path;
        co_return;
    }
};

class DownloadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setSaveFileDialog(&dialog);
        setDownloadFolderMemory(&memory);
    }
    void TearDown() override
    {
        setSaveFileDialog(nullptr);
        setDownloadFolderMemory(nullptr);
    }

    FakeDialog dialog;
    FakeMemory memory;
    QTemporaryDir dir;
};

// A home folder of the test's own, with what the case makes in it.
class ScopedHome {
public:
    ScopedHome()
        : m_home(qgetenv("HOME")), m_config(qgetenv("XDG_CONFIG_HOME")), m_downloads(qgetenv("XDG_DOWNLOAD_DIR")),
          m_documents(qgetenv("XDG_DOCUMENTS_DIR"))
    {
        qputenv("HOME", m_dir.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", QDir(m_dir.path()).filePath(QStringLiteral(".config")).toUtf8());
        qunsetenv("XDG_DOWNLOAD_DIR");
        qunsetenv("XDG_DOCUMENTS_DIR");
    }
    ~ScopedHome()
    {
        const auto put = [](const char* name, const QByteArray& value) {
            value.isNull() ? qunsetenv(name) : qputenv(name, value);
        };
        put("HOME", m_home);
        put("XDG_CONFIG_HOME", m_config);
        put("XDG_DOWNLOAD_DIR", m_downloads);
        put("XDG_DOCUMENTS_DIR", m_documents);
    }
    ScopedHome(const ScopedHome&) = delete;
    ScopedHome& operator=(const ScopedHome&) = delete;
    QString path(const QString& name = {}) const
    {
        return name.isEmpty() ? m_dir.path() : QDir(m_dir.path()).filePath(name);
    }

private:
    QTemporaryDir m_dir;
    QByteArray m_home, m_config, m_downloads, m_documents;
};

} // namespace

TEST(FileNames, SafeBaseNames)
{
    struct Case {
        const char* name;
        const char* base;
        const char* extension;
    } cases[] = {
        {"Invoice 12/34?.pdf", "Invoice 12-34", "pdf"},
        {"Report: March!!.xlsx", "Report- March", "xlsx"},
        {"list.xlsx", "list", "xlsx"},
        {"archive.tar.gz", "archive.tar", "gz"},
        {"no extension", "no extension", ""},
        {"a\\b.c\\d", "a-b.c-d", ""}, // the dot is in a folder, not the name
        {"dir.v2/report", "dir.v2-report", ""},
        {".profile", ".profile", ""},          // a leading dot is no extension
        {"Q<1>|\"x\"*.txt", "Q-1---x", "txt"}, // the trailing run goes first, then reserved characters become "-"
        {"Total (net).pdf", "Total (net)", "pdf"},
        {"Order (.pdf", "Order ", "pdf"},
        {"Price 100$%.csv", "Price 100", "csv"},
        {"../../etc/passwd", "..-..-etc-passwd", ""},
        {"..", "", ""},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        const QString name = QString::fromUtf8(c.name);
        EXPECT_EQ(fileNameWithoutExtension(name), QString::fromUtf8(c.base)) << c.name;
        EXPECT_EQ(fileExtension(name), QString::fromUtf8(c.extension)) << c.name;
    }
}

TEST(FileNames, MimeTypes)
{
    struct Case {
        const char* extension;
        const char* mime;
    } cases[] = {{".PDF", "application/pdf"},
                 {"pdf", "application/pdf"},
                 {"JPEG", "image/jpeg"},
                 {"jpg", "image/jpeg"},
                 {"svg", "image/svg+xml"},
                 {"ogg", "video/ogg"},
                 {"msi", "application/x-msdownload"},
                 {"docx", "application/vnd.openxmlformats-officedocument.wordprocessingml.document"},
                 {"7z", "application/x-7z-compressed"},
                 {"xlsx", ""},
                 {"", ""},
                 {"p.d.f", "application/pdf"}};
    for (const auto& c : cases)
        EXPECT_EQ(mimeTypeFromFileExtension(QString::fromLatin1(c.extension)), QString::fromLatin1(c.mime))
            << c.extension;
}

TEST(PickedFiles, ExtensionsAndMimeTypes)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Photo.JPG"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("jpeg bytes");
    }
    const PickedFile picked = pickedFileFromPath(path);
    EXPECT_EQ(picked.mimeType, QStringLiteral("image/jpeg"));
    EXPECT_EQ(picked.name(), QStringLiteral("Photo.JPG"));
    EXPECT_EQ(withResolvedMimeType(PickedFile{path, QString()}), (PickedFile{path, QStringLiteral("image/jpeg")}));
    EXPECT_THROW(withResolvedMimeType(PickedFile{dir.filePath(QStringLiteral("gone.png")), QString()}),
                 std::runtime_error);

    EXPECT_TRUE(isExtensionAny(picked, {QStringLiteral("png"), QStringLiteral("jpg")}));
    EXPECT_FALSE(isExtensionAny(picked, {QStringLiteral("JPG")})); // the list is compared as given
    EXPECT_FALSE(isExtensionAny(picked, {QStringLiteral(".jpg")}));
    EXPECT_EQ(pickedFileFromPath(std::nullopt), (PickedFile{QString(), QString()}));
}

TEST(PickedFiles, ResolvingAHugeFileReadsOnlyItsStart)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("installer.iso"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(qint64(6) << 30)) << "a sparse file of 6 GiB";
    }
    QElapsedTimer took;
    took.start();
    EXPECT_EQ(withResolvedMimeType(PickedFile{path, QString()}).path, path);
    EXPECT_LT(took.elapsed(), 1000) << "the whole disc image was read";
}

TEST_F(DownloadTest, SuggestsSafeNamesAndRemembersTheFolder)
{
    const QString chosen = dir.filePath(QStringLiteral("saved.xlsx"));
    dialog.answer = chosen;
    EXPECT_EQ(
        tallyra::test::runTask(downloadBytes("xlsx bytes", QStringLiteral("text/plain"), QStringLiteral("list.xlsx"))),
        chosen);
    EXPECT_EQ(dialog.suggested, QStringLiteral("list.xlsx"));
    EXPECT_EQ(dialog.bytes, QByteArray("xlsx bytes"));
    EXPECT_EQ(memory.stored, QDir(dir.path()).absolutePath());

    // The remembered folder is offered next time.
    tallyra::test::runTask(downloadBytes("x", QString(), QStringLiteral("Report: March!!")));
    EXPECT_EQ(dialog.suggested, QStringLiteral("Report- March"));
    EXPECT_EQ(dialog.initialDirectory, QDir(dir.path()).absolutePath());
}

TEST_F(DownloadTest, DecodesBase64Records)
{
    dialog.answer = dir.filePath(QStringLiteral("invoice.pdf"));
    const Base64EncodedFile file{QStringLiteral("JVBERi0xLjQ="), QStringLiteral("application/pdf"),
                                 QStringLiteral("server-name.pdf")};
    tallyra::test::runTask(downloadFile(file, QStringLiteral("Invoice 12/34?.txt")));
    EXPECT_EQ(dialog.bytes, QByteArray("%PDF-1.4"));
    // The extension is the record's own, the base name the given one's.
    EXPECT_EQ(dialog.suggested, QStringLiteral("Invoice 12-34.pdf"));

    dialog.calls = 0;
    const Base64EncodedFile broken{QStringLiteral("not base64!"), QString(), QStringLiteral("x.pdf")};
    EXPECT_THROW(tallyra::test::runTask(downloadFile(broken, QStringLiteral("x"))), std::runtime_error);
    EXPECT_EQ(dialog.calls, 0);
}

TEST_F(DownloadTest, CancelledOrFailedRemembering)
{
    dialog.answer = std::nullopt;
    EXPECT_EQ(tallyra::test::runTask(downloadBytes("x", QString(), QStringLiteral("a.pdf"))), std::nullopt);
    EXPECT_EQ(memory.writes, 0); // nothing remembered

    memory.failWrites = true;
    dialog.answer = dir.filePath(QStringLiteral("a.pdf"));
    QStringList logged;
    setNamedLogSink([&logged](const QString& name, const QString& line) { logged.append(name + u'|' + line); });
    EXPECT_EQ(tallyra::test::runTask(downloadBytes("x", QString(), QStringLiteral("a.pdf"))), dialog.answer);
    setNamedLogSink({});
    EXPECT_EQ(memory.writes, 1);
    EXPECT_EQ(logged,
              QStringList{QStringLiteral("downloadFile|Could not store the last used download directory: disk full")});
}

TEST_F(DownloadTest, ADeletedRememberedFolderIsNotOffered)
{
    // A home whose downloads folder is there.
    ScopedHome home;
    ASSERT_TRUE(QDir().mkpath(home.path(QStringLiteral("Downloads"))));
    memory.stored = dir.filePath(QStringLiteral("deleted"));
    const auto initial = initialDownloadDirectory();
    EXPECT_NE(initial, memory.stored);
    EXPECT_EQ(initial, QStandardPaths::writableLocation(QStandardPaths::DownloadLocation));

    memory.stored = dir.path();
    EXPECT_EQ(initialDownloadDirectory(), dir.path());
}

// The dialog never starts in a folder that is not there (it would open in the working folder):
// the downloads folder when there is one, else the documents folder, else the home folder.
TEST_F(DownloadTest, TheFirstFolderOfferedIsOneThatExists)
{
    const struct {
        const char* name;
        QStringList made;
        const char* expected;
    } cases[] = {
        {"downloads and documents", {"Downloads", "Documents"}, "Downloads"},
        {"documents only", {"Documents"}, "Documents"},
        {"neither", {}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedHome home;
        for (const QString& name : c.made)
            ASSERT_TRUE(QDir().mkpath(home.path(name)));
        memory.stored = home.path(QStringLiteral("gone"));
        EXPECT_EQ(initialDownloadDirectory(), home.path(QString::fromLatin1(c.expected)));
        // And the save starts there, with the suggested name.
        dialog.answer = std::nullopt;
        tallyra::test::runTask(
            downloadBytes(QByteArray("x"), QStringLiteral("text/csv"), QStringLiteral("Ordrer.csv")));
        EXPECT_EQ(dialog.initialDirectory, home.path(QString::fromLatin1(c.expected)));
        EXPECT_EQ(dialog.suggested, QStringLiteral("Ordrer.csv"));
    }
}

TEST(QtSaveFileDialogTest, WritesTheBytesWhereTheUserChose)
{
    QTemporaryDir dir;
    QtSaveFileDialog saver;
    auto task = saver.saveFile(QStringLiteral("list.xlsx"), dir.path(), QByteArray("sheet"));
    QFileDialog* shown = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* d = qobject_cast<QFileDialog*>(w); d && d->isVisible())
            shown = d;
    }
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->acceptMode(), QFileDialog::AcceptSave);
    const QString target = dir.filePath(QStringLiteral("chosen.xlsx"));
    shown->selectFile(target);
    static_cast<QDialog*>(shown)->accept();
    EXPECT_EQ(tallyra::test::runTask(std::move(task)), target);
    QFile written(target);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), QByteArray("sheet"));

    // Cancelling writes nothing.
    auto cancelled = saver.saveFile(QStringLiteral("other.pdf"), dir.path(), QByteArray("x"));
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* d = qobject_cast<QFileDialog*>(w); d && d->isVisible())
            d->reject();
    }
    EXPECT_EQ(tallyra::test::runTask(std::move(cancelled)), std::nullopt);
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("other.pdf"))));

    // A dialog whose window closes under it completes as cancelled instead of hanging.
    auto* window = new QWidget;
    window->show();
    QApplication::setActiveWindow(window);
    auto orphaned = saver.saveFile(QStringLiteral("third.pdf"), dir.path(), QByteArray("x"));
    ASSERT_EQ(window->findChildren<QFileDialog*>().size(), 1);
    delete window;
    EXPECT_EQ(tallyra::test::runTask(std::move(orphaned)), std::nullopt);
}
