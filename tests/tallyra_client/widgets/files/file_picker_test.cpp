/*
 * Drives the file picker with synthetic drops, clicks and key presses, then checks the files it
 * keeps, the lists it reports and the banner text it raises. The fixture routes the open-file
 * dialog to a scripted one and makes its window the banner's home, and both must be in place
 * before a test builds its picker. Drops run synchronously, so their result can be read on the
 * next line, while the dialog path stays pending until the test completes its answer. Real files
 * in a temporary folder separate readable paths from missing ones.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QVBoxLayout>

#include "core/files/open_file_dialog.h"
#include "core/keyboard/key_router.h"
#include "core/state/completer.h"
#include "core/time/clock.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/screenshot.h"
#include "widgets/banner.h"
#include "widgets/files/file_picker.h"
#include "widgets/list/list_item.h"

using namespace tallyra;

namespace {

// The open-file dialog of the picker tests: counts openings and answers when told.
class PickerFakeOpenDialog : public OpenFileDialog {
public:
    QCoro::Task<QStringList> openFiles(QStringList extensions) override
    {
        // Counted before the await, so a call shows up in openings even while its answer is still
        // pending.
        ++openings;
        lastExtensions = extensions;
        // Suspends until a test completes answer, which keeps the picker in its picking state for
        // as long as the test needs.
        co_return co_await answer;
    }
    int openings = 0;
    QStringList lastExtensions;
    Completer<QStringList> answer;
};

// Holds what a picker test shares. A test calls build() once, because a widget takes only one
// layout, and then acts through drop(), the picker's buttons or the dialog.
class FilePickerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        KeyRouter::instance().install();
        setOpenFileDialog(&dialog);
        window.resize(640, 420);
        GlobalBanner::init(&window);
    }
    void TearDown() override
    {
        // The dialog is a member of the fixture and dies with it, so the global pointer to it is
        // cleared first.
        setOpenFileDialog(nullptr);
        GlobalBanner::reset();
    }
    void build(GlobalFilePickerEnabledMimeTypesENUM kind,
               std::function<std::optional<QString>(const PickedFile&)> subtitle = {})
    {
        // Each change appends the names of the full current list to reports, so the length of
        // reports is the number of changes and its entries show what each one left.
        picker = new GlobalFilePickerWidget(
            {.autofocus = true,
             .enabledMimeTypes = kind,
             .onFilesChanged = [this](const QList<PickedFile>& f) { reports.append(names(f)); },
             .fileSubtitle = subtitle});
        auto* column = new QVBoxLayout(&window);
        column->addWidget(picker);
        column->addStretch();
        test::showActive(&window);
    }
    // A file in the temporary folder holding some bytes.
    QString file(const QString& name)
    {
        // The content is the same whatever the extension, so a file called photo.PNG holds plain
        // text and no image data.
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("some bytes");
        return path;
    }
    // Drops local files on the picker as a drag from the desktop does.
    void drop(const QStringList& paths)
    {
        QMimeData data;
        QList<QUrl> urls;
        for (const auto& p : paths)
            urls.append(QUrl::fromLocalFile(p));
        data.setUrls(urls);
        const QPoint at = picker->rect().center();
        // The enter event comes first and has to be accepted, as in a real drag. Both events go
        // through sendEvent, which returns after handling, so the mime data on the stack outlives
        // their use.
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(picker, &enter);
        EXPECT_TRUE(enter.isAccepted());
        EXPECT_TRUE(picker->isDragHovering());
        QDropEvent dropped(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(picker, &dropped);
    }
    static QStringList names(const QList<PickedFile>& files)
    {
        QStringList out;
        for (const auto& f : files)
            out.append(f.name());
        return out;
    }
    QString bannerText() const { return GlobalBanner::current() ? GlobalBanner::current()->text() : QString(); }

    ScopedVirtualClock vc;
    PickerFakeOpenDialog dialog;
    QTemporaryDir dir;
    // Declared after dialog and dir, so it is destroyed before them and takes the picker, its
    // child through the layout, along.
    QWidget window;
    GlobalFilePickerWidget* picker = nullptr;
    QList<QStringList> reports;
};

TEST_F(FilePickerTest, ImagesAreAcceptedInAnyCaseAndOtherFormatsNamedInOneBanner)
{
    build(GlobalFilePickerEnabledMimeTypesENUM::imagesOnly);
    EXPECT_FALSE(picker->findChild<QWidget*>(QStringLiteral("globalFilePickerList"))->isVisible())
        << "nothing under the drop area without files";
    drop({file(QStringLiteral("photo.PNG"))});
    EXPECT_EQ(names(picker->files()), QStringList{QStringLiteral("photo.PNG")});
    EXPECT_EQ(picker->files().first().mimeType, QStringLiteral("image/png")) << "resolved by reading the file";
    EXPECT_TRUE(bannerText().isEmpty());

    // A mixed drop is split: b.jpg joins the list while a.exe appears only in the banner. Each of
    // the two drops changed the list once, hence two reports.
    drop({file(QStringLiteral("a.exe")), file(QStringLiteral("b.jpg"))});
    EXPECT_EQ(names(picker->files()), (QStringList{QStringLiteral("photo.PNG"), QStringLiteral("b.jpg")}));
    EXPECT_EQ(bannerText(),
              QStringLiteral("The following file formats are not supported: [.exe].\n\nInvalid files: [a.exe]"));
    EXPECT_EQ(GlobalBanner::current()->type(), BannerType::error);
    EXPECT_EQ(reports.size(), 2);
}

TEST_F(FilePickerTest, ADropWithADuplicateAddsNoneAndAnUnreadableFileIsNamed)
{
    build(GlobalFilePickerEnabledMimeTypesENUM::all,
          [](const PickedFile& f) { return std::optional<QString>(f.name().endsWith(u".pdf") ? "Receipt" : "Photo"); });
    drop({file(QStringLiteral("receipt.pdf"))});
    // Forgets the report of the first drop, so that an empty list below proves the second drop
    // changed nothing. One duplicate turns away the whole drop, new.txt included.
    reports.clear();
    drop({file(QStringLiteral("new.txt")), file(QStringLiteral("receipt.pdf"))});
    EXPECT_EQ(names(picker->files()), QStringList{QStringLiteral("receipt.pdf")});
    EXPECT_TRUE(reports.isEmpty());
    EXPECT_EQ(bannerText(), QStringLiteral("File(s) [receipt.pdf] are already added"));
    EXPECT_EQ(GlobalBanner::current()->type(), BannerType::info);

    // gone.png is only a path, never created. Unlike a duplicate, an unreadable file is left out
    // alone and its neighbours are still added in order.
    drop({file(QStringLiteral("one.jpg")), dir.filePath(QStringLiteral("gone.png")), file(QStringLiteral("two.csv"))});
    EXPECT_EQ(names(picker->files()),
              (QStringList{QStringLiteral("receipt.pdf"), QStringLiteral("one.jpg"), QStringLiteral("two.csv")}));
    EXPECT_EQ(bannerText(), QStringLiteral("Could not read following files: gone.png"));
    test::pumpEvents(5);
    test::screenshot(&window, QStringLiteral("file_picker_with_files"));
}

TEST_F(FilePickerTest, RemovingTheSecondOfThreeReportsTheOthersInOrder)
{
    build(GlobalFilePickerEnabledMimeTypesENUM::all);
    drop({file(QStringLiteral("1.png")), file(QStringLiteral("2.png")), file(QStringLiteral("3.png"))});
    reports.clear();
    test::pumpEvents(5);
    ASSERT_TRUE(picker->removeButton(1)->isVisible());
    QTest::mouseClick(picker->removeButton(1), Qt::LeftButton);
    EXPECT_EQ(reports, QList<QStringList>{(QStringList{QStringLiteral("1.png"), QStringLiteral("3.png")})});
    // Two files remain after the removal, at indexes 0 and 1, so index 2 has no button.
    EXPECT_EQ(picker->removeButton(2), nullptr);
}

TEST_F(FilePickerTest, ALongFileNameTakesTwoLinesAtMostCutWithAnEllipsis)
{
    // Narrow, and set before build() shows the window, so that the long names cannot fit.
    window.resize(320, 420);
    build(GlobalFilePickerEnabledMimeTypesENUM::all);
    struct Case {
        QString name;
        bool cut;
    };
    // One name fits, one can break at spaces, and one is 90 letters without a place to break, so
    // wrapping has to cope with a single long word too.
    const QList<Case> cases{
        {QStringLiteral("short.png"), false},
        {QStringLiteral("Service report for the customer's bike with the cracked carbon frame and the new "
                        "hydraulic brakes fitted in the workshop.pdf"),
         true},
        {QString(90, u'x') + QStringLiteral(".jpg"), true},
    };
    QStringList paths;
    for (const Case& c : cases)
        paths.append(file(c.name));
    drop(paths);
    test::pumpEvents(5);
    const QList<QLabel*> shown = picker->findChildren<QLabel*>(QStringLiteral("globalFilePickerFileName"));
    ASSERT_EQ(shown.size(), cases.size());
    for (int i = 0; i < cases.size(); ++i) {
        const QString text = shown.at(i)->text();
        // One line break means two lines. The width check further down measures each line in the
        // label's own font, so text that is merely clipped by the label would fail.
        EXPECT_LE(text.count(u'\n'), 1) << i;
        EXPECT_EQ(text.endsWith(QChar(0x2026)), cases.at(i).cut) << text.toStdString();
        if (!cases.at(i).cut) {
            EXPECT_EQ(text, cases.at(i).name);
        }
        const QFontMetrics metrics(shown.at(i)->font());
        for (const QString& line : text.split(u'\n'))
            EXPECT_LE(metrics.horizontalAdvance(line), shown.at(i)->width()) << line.toStdString();
    }
    test::screenshot(&window, QStringLiteral("file_picker_long_names"));
}

TEST_F(FilePickerTest, TwoQuickActivationsOpenOneDialogWhoseFilesAreNotRead)
{
    build(GlobalFilePickerEnabledMimeTypesENUM::imagesOnly);
    ASSERT_TRUE(picker->dropArea()->rowButton()->hasFocus()) << "autofocus";
    // The first activation leaves the dialog's answer pending, so the mouse click arrives while
    // the picker is picking and must not open a second dialog.
    test::tap(Qt::Key_Return);
    QTest::mouseClick(picker->dropArea()->rowButton(), Qt::LeftButton);
    EXPECT_EQ(dialog.openings, 1);
    EXPECT_TRUE(picker->isPicking());
    EXPECT_EQ(dialog.lastExtensions, filePickerExtensions(GlobalFilePickerEnabledMimeTypesENUM::imagesOnly));
    // Drops still land while the dialog is open.
    drop({file(QStringLiteral("dropped.gif"))});
    // The path does not exist, yet it is kept: a dropped file like this would be named as
    // unreadable. It comes after dropped.gif because the answer arrives after the drop.
    dialog.answer.complete({dir.filePath(QStringLiteral("not-there.jpg"))});
    ASSERT_TRUE(test::pumpUntil([&] { return !picker->isPicking(); }));
    EXPECT_EQ(names(picker->files()), (QStringList{QStringLiteral("dropped.gif"), QStringLiteral("not-there.jpg")}))
        << "a chosen file carries its type and is not read";
    EXPECT_EQ(picker->files().last().mimeType, QStringLiteral("image/jpeg"));
}

TEST(FilePickerKinds, TheExtensionListsAndNames)
{
    // The counts and the two ends of the list pin its size and order, so adding or moving an
    // extension means updating these numbers.
    EXPECT_EQ(filePickerExtensions(GlobalFilePickerEnabledMimeTypesENUM::imagesOnly).size(), 6);
    const QStringList all = filePickerExtensions(GlobalFilePickerEnabledMimeTypesENUM::all);
    EXPECT_EQ(all.size(), 41);
    EXPECT_EQ(all.first(), QStringLiteral("png"));
    EXPECT_EQ(all.last(), QStringLiteral("csv"));
    EXPECT_EQ(toString(GlobalFilePickerEnabledMimeTypesENUM::imagesOnly),
              QStringLiteral("GlobalFilePickerEnabledMimeTypesENUM.imagesOnly"));
}

} // namespace
