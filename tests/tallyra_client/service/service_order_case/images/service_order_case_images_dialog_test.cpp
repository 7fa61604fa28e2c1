/*
 * Puts the real images view over a real cubit, with a client that answers from memory, and drives
 * it by keys, clicks and calls to the cubit. open() builds the cubit and the view from a list of
 * assets; the tests then pump events until widgets and state have caught up, and check focus,
 * visible controls, names and requests. Most of them embed the view straight in the window, while
 * one opens the dialog from a whole case to see that it stays open during a write. The view has to
 * be deleted before its cubit is closed.
 */
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <nlohmann/json.hpp>

#include "core/keyboard/key_router.h"
#include "http/http_exceptions.h"
#include "l10n/app_localizations.h"
#include "l10n/localization_scope.h"
#include "service/service_order_case/images/service_order_case_images_cubit.h"
#include "service/service_order_case/images/service_order_case_images_dialog.h"
#include "service/service_order_case/images/service_order_case_images_grid.h"
#include "service/service_order_intake/widgets/service_order_intake_caution_line.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/recording_client.h"
#include "support/repository_cases.h"
#include "support/run_task.h"
#include "support/screenshot.h"
#include "tallyra_api/gen/ServiceOrderAssetResponse.h"
#include "tallyra_client/service/service_order_case/quote/quote_case_harness.h"
#include "widgets/banner.h"
#include "widgets/buttons.h"
#include "widgets/choice_controls.h"
#include "widgets/dialog_host.h"
#include "widgets/files/file_picker.h"

using namespace tallyra;
using tallyra::test::RecordingClient;

namespace service_order_case_images_view_tests {

// A properly encoded PNG, because the viewer and the grid's thumbnails decode the bytes; anything
// else brings up the viewer's problem shape.
QByteArray viewPng(const QColor& color, int w = 320, int h = 240)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Goes through the JSON form of an API response, so the asset is parsed like one from the backend.
// The size is text there, not a number.
ServiceOrderAsset viewAsset(const QString& uid, const QString& name, const QString& mime, bool visible = false)
{
    api::Json j{{"assetUid", uid.toStdString()},
                {"name", name.toStdString()},
                {"description", ""},
                {"isPublic", false},
                {"customerVisible", visible},
                {"publicUrl", ""},
                {"mimeType", mime.toStdString()},
                {"size", "318204"},
                {"createdAt", "2026-03-02T09:15:00.000Z"},
                {"createdBy", "u-1"},
                {"tenantUserUid", "u-1"},
                {"tenantUserDisplayName", "Sara Lund"}};
    return ServiceOrderAsset::fromTallyraCore(api::ServiceOrderAssetResponse::fromJson(j));
}

// Uids count from 1 while positions count from 0, so position 39 is pic-40. Every third picture,
// such as pic-3 and pic-6, is visible to the customer.
QList<ServiceOrderAsset> viewPictures(int count)
{
    QList<ServiceOrderAsset> out;
    for (int i = 1; i <= count; ++i)
        out.append(viewAsset(QStringLiteral("pic-%1").arg(i), QStringLiteral("picture-%1.png").arg(i),
                             QStringLiteral("image/png"), i % 3 == 0));
    return out;
}

class ServiceOrderCaseImagesViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Tests compare button texts, so the language is fixed before a widget is made.
        LocalizationScope::instance().setAppLanguageCode(QStringLiteral("en"));
        KeyRouter::instance().install();
        window.resize(1100, 760);
        column = new QVBoxLayout(&window);
        test::showActive(&window);
        GlobalBanner::init(&window);
        // Downloads get a picture unless a test scripts something else. A test that lets a create
        // succeed replaces this answer with an asset record.
        client->answer = RecordingClient::respond(200, viewPng(QColor(0x2f, 0x7d, 0x9a)), QStringLiteral("image/png"));
    }
    void TearDown() override
    {
        // The order matters: dialogs close first, with events pumped while the view still exists,
        // then the view goes, and the cubit it works on is closed last.
        DialogHost::of(&window)->closeAll();
        test::pumpEvents(20);
        GlobalBanner::reset();
        // view is null when a test never opened one, which delete allows. A test that deletes the
        // view itself must set it to null, or it would be deleted twice.
        delete view;
        if (cubit)
            cubit->close();
    }
    // Overwrites cubit and view, so a test that opens more than once has to take the earlier pair
    // down first. It returns after the view has settled, too late to look at its first moment.
    ServiceOrderCaseImagesView* open(QList<ServiceOrderAsset> assets, bool readOnly = false)
    {
        TallyraUser user;
        user.tenantUid = QStringLiteral("tenant-1");
        cubit = std::make_shared<ServiceOrderCaseImagesCubit>(
            AssetRepository(test::coreApiOver(client)), std::move(assets), readOnly,
            [this]() -> QCoro::Task<std::optional<QList<ServiceOrderAsset>>> {
                // Read when the cubit asks, so a test can change the case's list between two
                // rereads. The copy leaves the member in place for the next one.
                std::optional<QList<ServiceOrderAsset>> answer = rereadAssets;
                co_return answer;
            },
            QStringLiteral("so-1"), user);
        cubit->onInit();
        view = new ServiceOrderCaseImagesView(cubit);
        column->addWidget(view);
        test::settle();
        return view;
    }
    // The view is no dialog itself in these tests, so a dialog on top is one that was opened over
    // it.
    bool dialogShown() const { return DialogHost::of(&window)->top() != nullptr; }
    QWidget* focused() const { return QApplication::focusWidget(); }
    void shot(const QString& name)
    {
        test::settleLayouts();
        test::screenshot(&window, name);
    }

    // Declared first and therefore destroyed last, after the cubit and the client.
    QWidget window;
    QVBoxLayout* column = nullptr;
    std::shared_ptr<RecordingClient> client = std::make_shared<RecordingClient>();
    std::shared_ptr<ServiceOrderCaseImagesCubit> cubit;
    // The window becomes its parent once it is in the layout. TearDown still deletes it by hand,
    // so that it goes before the cubit is closed.
    ServiceOrderCaseImagesView* view = nullptr;
    std::optional<QList<ServiceOrderAsset>> rereadAssets;
};

} // namespace service_order_case_images_view_tests

using namespace service_order_case_images_view_tests;

TEST_F(ServiceOrderCaseImagesViewTest, ArrowsStepCtrlGTogglesAndCtrlXAsksOnlyInSingleView)
{
    QList<ServiceOrderAsset> assets = viewPictures(2);
    // The PDF goes last, so that stepping back from the first picture lands on it.
    assets.append(viewAsset("pdf-1", "invoice.pdf", "application/pdf"));
    open(assets);
    ASSERT_TRUE(test::pumpUntil([&] { return !view->pictureArea()->picture().isNull(); }));
    EXPECT_TRUE(test::pumpUntil([&] { return focused() == view->pictureArea(); }));
    EXPECT_TRUE(view->previousButton()->isVisible());
    // The position counts every file: two pictures and the PDF make 3.
    EXPECT_EQ(view->detailLine()->text().left(5), QStringLiteral("1 / 3"));
    shot(QStringLiteral("case_images_single"));

    test::tap(Qt::Key_Right);
    EXPECT_EQ(cubit->state().shownAssetUid, QStringLiteral("pic-2"));
    test::tap(Qt::Key_Left);
    // The first Left returns from pic-2 to pic-1; this second one wraps.
    test::tap(Qt::Key_Left);
    // Back from the first is the last: the PDF, shown by name with its open button.
    EXPECT_EQ(cubit->state().shownAssetUid, QStringLiteral("pdf-1"));
    test::settle();
    EXPECT_TRUE(view->window()->findChild<QWidget*>(QStringLiteral("ServiceOrderCaseImageFile"))->isVisible());
    EXPECT_EQ(view->removeButton()->text(), QStringLiteral("Delete"));
    EXPECT_FALSE(view->downloadButton()->isVisible());

    test::tap(Qt::Key_G, Qt::ControlModifier);
    test::settle();
    EXPECT_TRUE(cubit->state().isGrid);
    ASSERT_NE(view->grid(), nullptr);
    // Ctrl+X does nothing in the grid.
    test::tap(Qt::Key_X, Qt::ControlModifier);
    test::settle();
    EXPECT_FALSE(dialogShown());
    test::tap(Qt::Key_G, Qt::ControlModifier);
    test::settle();
    EXPECT_FALSE(cubit->state().isGrid);
    test::tap(Qt::Key_X, Qt::ControlModifier);
    ASSERT_TRUE(test::pumpUntil([&] { return dialogShown(); }));
    // Escape turns the question down, so no DELETE may follow.
    test::tap(Qt::Key_Escape);
    test::settle();
    // Downloads are recorded in sent as well, so the last request is the one looked at. The check
    // for empty comes first because last() needs an element.
    EXPECT_TRUE(client->sent.isEmpty() || client->sent.last().method != u"DELETE");
}

TEST_F(ServiceOrderCaseImagesViewTest, AReadOnlyCaseHasNoPickerRenameOrDeleteAndCtrlXDoesNothing)
{
    open(viewPictures(1), true);
    test::settle();
    // The picker is not built at all for a read-only case, while the rename and delete buttons
    // exist but are hidden.
    EXPECT_EQ(view->picker(), nullptr);
    EXPECT_FALSE(view->renameButton()->isVisible());
    EXPECT_FALSE(view->removeButton()->isVisible());
    EXPECT_TRUE(view->customerVisibleBox()->isVisible());
    // One file: no step buttons.
    EXPECT_FALSE(view->previousButton()->isVisible());
    test::tap(Qt::Key_X, Qt::ControlModifier);
    test::settle();
    EXPECT_FALSE(dialogShown());
}

TEST_F(ServiceOrderCaseImagesViewTest, AnEmptyCaseFocusesThePickerAndUploadProblemsShowBelowIt)
{
    open({}, false);
    ASSERT_NE(view->picker(), nullptr);
    EXPECT_TRUE(view->emptyView()->isVisible());
    EXPECT_FALSE(view->viewToggle()->isVisible());
    // The focus may lie on the picker or on a control inside it; both count.
    EXPECT_TRUE(
        test::pumpUntil([&] { return view->picker()->isAncestorOf(focused()) || focused() == view->picker(); }));
    shot(QStringLiteral("case_images_empty"));

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("photo.jpg"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("jpeg");
    // f lives until the end of the test, so it is closed by hand to have the bytes on disk before
    // the upload reads them.
    f.close();
    client->script("POST", "/tenants/tenant-1/assets", 422,
                   R"({"code":"ErrInvalidName","message":"The name is not allowed"})");
    // Calls the picker's handler directly, so the test needs no file dialog.
    view->picker()->onFilesAdded({PickedFile{path, QStringLiteral("image/jpeg")}});
    // The upload ends as complete although its one file was refused; the refusal is kept among the
    // problems.
    ASSERT_TRUE(test::pumpUntil([&] { return cubit->state().upload.isComplete(); }));
    test::settle();
    EXPECT_TRUE(view->problems()->isVisible());
    // The picker was made anew, its list empty.
    EXPECT_TRUE(view->picker()->files().isEmpty());
    shot(QStringLiteral("case_images_upload_problems"));
}

// A picture whose create's answer was lost waits on its own under the picker, named, while the next
// one is sent; the line goes once the case lists it.
TEST_F(ServiceOrderCaseImagesViewTest, APictureWhoseAnswerWasLostIsShownWaitingUntilTheCaseListsIt)
{
    open({}, false);
    QTemporaryDir dir;
    QList<PickedFile> picked;
    // front.jpg goes first and so meets the failed create scripted below; back.jpg gets the
    // ordinary answer.
    for (const char* name : {"front.jpg", "back.jpg"}) {
        const QString path = dir.filePath(QString::fromLatin1(name));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("jpeg");
        picked.append(PickedFile{path, QStringLiteral("image/jpeg")});
    }
    // Every other call answers with an asset record.
    client->answer =
        RecordingClient::respond(200,
                                 QByteArray::fromStdString(api::Json{{"assetUid", "any"},
                                                                     {"name", "x.jpg"},
                                                                     {"description", ""},
                                                                     {"isPublic", false},
                                                                     {"customerVisible", false},
                                                                     {"publicUrl", ""},
                                                                     {"mimeType", "image/jpeg"},
                                                                     {"size", "4"},
                                                                     {"createdBy", "u-1"},
                                                                     {"createdAt", "2026-03-02T09:15:00.000Z"},
                                                                     {"lastModifiedBy", "u-1"},
                                                                     {"lastModifiedAt", "2026-03-02T09:15:00.000Z"}}
                                                               .dump()));
    client->scriptFailure("POST", "/tenants/tenant-1/assets", std::make_exception_ptr(RequestTimedOutException()));
    // An empty list, not an unset one: the case can be read and does not hold front.jpg, so the
    // picture goes on waiting.
    rereadAssets = QList<ServiceOrderAsset>{};
    view->picker()->onFilesAdded(picked);
    // Gives null when no line is showing. isVisibleTo() passes over a line that has been hidden
    // but still exists.
    const auto waitingLine = [&]() -> ServiceOrderIntakeCautionLineWidget* {
        for (auto* w : view->problems()->findChildren<ServiceOrderIntakeCautionLineWidget*>(
                 QStringLiteral("ServiceOrderCaseImagesWaiting")))
            if (w->isVisibleTo(&window))
                return w;
        return nullptr;
    };
    ASSERT_TRUE(test::pumpUntil([&] { return cubit->state().upload.isComplete() && waitingLine() != nullptr; }));
    test::settle();
    EXPECT_EQ(cubit->state().waitingUploads, QStringList{QStringLiteral("front.jpg")}) << "the next one went";
    EXPECT_TRUE(view->problems()->isVisible());
    const QString text = waitingLine()->textLabel()->text();
    EXPECT_TRUE(text.startsWith(QStringLiteral("front.jpg: "))) << text.toStdString();
    EXPECT_TRUE(text.endsWith(AppLocalizations::current().serviceOrderCaseImageWaiting()));
    shot(QStringLiteral("case_images_upload_waiting"));
    // The case lists it: its line goes.
    const QString uid = QJsonDocument::fromJson(client->sent.first().bodyText().value_or(QString()).toUtf8())
                            .object()
                            .value(QStringLiteral("assetUid"))
                            .toString();
    // Listed under the uid that front.jpg's create carried. That create is the first request sent,
    // since an empty case has nothing to download.
    rereadAssets =
        QList<ServiceOrderAsset>{viewAsset(uid, QStringLiteral("front.jpg"), QStringLiteral("image/jpeg"), false)};
    EXPECT_TRUE(test::pumpUntil([&] { return waitingLine() == nullptr; }, 10000));
}

TEST_F(ServiceOrderCaseImagesViewTest, EnteringTheGridFromTheFortiethOfSixtyCentresItsRowAndFocusesItsTile)
{
    open(viewPictures(60));
    // 39 steps from position 0 lead to position 39, far enough down that the grid has to scroll to
    // it.
    for (int i = 0; i < 39; ++i)
        cubit->onStepped(1);
    ASSERT_EQ(cubit->state().shownIndex(), 39);
    test::settle();
    // Forgets the downloads made while stepping, so the count below starts with the switch to the
    // grid.
    client->sent.clear();
    QTest::mouseClick(view->viewToggle(), Qt::LeftButton);
    ASSERT_TRUE(test::pumpUntil([&] { return view->grid() && view->grid()->isVisible(); }));
    test::settle();
    ServiceOrderCaseImagesGridWidget* grid = view->grid();
    const ServiceOrderCaseImagesGridLayout& layout = grid->gridLayout();
    // Scrolled down to the shown row (computed once, at the grid's first layout).
    EXPECT_GT(grid->verticalScrollBar()->value(), 0);
    EXPECT_EQ(focused(), grid);
    EXPECT_EQ(grid->currentIndex().row(), 39);
    const QRect tile = grid->tileRect(QStringLiteral("pic-40"));
    // Allows half a tile plus the gap of 8: with tiles 145 wide, the centre may lie about 80 off
    // the middle.
    EXPECT_NEAR(tile.center().y(), grid->viewport()->height() / 2, layout.tileWidth / 2 + 8);
    // Only built tiles are downloaded, once reported.
    ASSERT_TRUE(test::pumpUntil([&] { return grid->reportCount() > 0; }));
    const QSet<QString> built = grid->builtTiles();
    EXPECT_LT(built.size(), 60);
    EXPECT_TRUE(built.contains(QStringLiteral("pic-40")));
    ASSERT_TRUE(test::pumpUntil([&] { return !grid->thumbnailOf(QStringLiteral("pic-40")).isNull(); }));
    // Every built picture gets its thumbnail.
    EXPECT_TRUE(test::pumpUntil([&] {
        // The built tiles are asked for on each pass, not taken from the set above, so tiles built
        // in the meantime are covered too.
        for (const QString& uid : grid->builtTiles())
            if (grid->thumbnailOf(uid).isNull())
                return false;
        return true;
    }));
    EXPECT_EQ(view->viewToggle()->text().isEmpty(), false);
    int downloads = 0;
    for (const auto& s : client->sent)
        downloads += s.url.path().endsWith(u"/download");
    // The bound follows the tiles built, not the sixty pictures: with 24 built, at most 27
    // downloads may have gone.
    EXPECT_LE(downloads, built.size() + 3);
    shot(QStringLiteral("case_images_grid"));

    // Arrows move the focus; Enter opens the tile in single view on the picture area.
    test::tap(Qt::Key_Right);
    // The shown asset moves along with the grid's focus, which is why Enter below opens pic-41 and
    // not pic-40.
    EXPECT_EQ(cubit->state().shownAssetUid, QStringLiteral("pic-41"));
    test::tap(Qt::Key_Return);
    test::settle();
    EXPECT_FALSE(cubit->state().isGrid);
    EXPECT_EQ(cubit->state().shownAssetUid, QStringLiteral("pic-41"));
    EXPECT_TRUE(test::pumpUntil([&] { return focused() == view->pictureArea(); }));
}

TEST_F(ServiceOrderCaseImagesViewTest, TheGridLayoutAndItsEntryOffsetFollowTheWidth)
{
    // Narrower than one tile: still one column.
    EXPECT_EQ(ServiceOrderCaseImagesGridLayout::forWidth(100, false).columns, 1);
    const auto wide = ServiceOrderCaseImagesGridLayout::forWidth(912, false);
    EXPECT_EQ(wide.columns, 6);
    // Six columns have five gaps of 8 between them: 912 - 40 leaves 872, and a sixth of that is
    // about 145.33.
    EXPECT_NEAR(wide.tileWidth, (912 - 5 * 8) / 6.0, 0.01);
    // Near the end the offset stops at the last row.
    const double last = std::ceil(60 / 6.0) * (wide.tileWidth + 8) - 8 - 500;
    // 60 tiles in 6 columns make 10 rows of about 153.33 with their gap. Less the last gap and the
    // height of 500, that is about 1025.33. Centring the row of tile 59 would need about 1202.67,
    // so the offset is cut to the end.
    EXPECT_NEAR(wide.entryOffset(60, 59, 500), last, 0.01);
    // Centring the first row would give a negative offset, about -177, which is held at 0.
    EXPECT_EQ(wide.entryOffset(60, 0, 500), 0);
}

TEST_F(ServiceOrderCaseImagesViewTest, WhileAWriteRunsTheViewCannotClose)
{
    open(viewPictures(2));
    // Keeps the write open until release(), so the view can be asked in the middle of it.
    client->hold("PUT", "/tenants/tenant-1/assets/pic-1");
    // Gives the reread after the write a list. The old one will do, as the new name is not checked
    // here.
    rereadAssets = cubit->state().assets;
    // Started but not awaited: the PUT is held, so waiting for its end at this point would never
    // finish.
    auto renaming = cubit->onRenamed(cubit->state().assets.first(), QStringLiteral("new.png"));
    EXPECT_TRUE(cubit->state().isWriting());
    EXPECT_FALSE(view->canClose());
    client->release("PUT", "/tenants/tenant-1/assets/pic-1");
    test::runTask(std::move(renaming));
    EXPECT_TRUE(view->canClose());
}

// The viewer is a focus stop in every shape it takes, not only once a picture is drawn: while the
// download runs, when it fails, when the bytes are no picture, and for a file that is none.
TEST_F(ServiceOrderCaseImagesViewTest, TheViewerIsNamedInEveryShape)
{
    const QString download = QStringLiteral("/tenants/tenant-1/assets/pic-1/download");
    struct Case {
        const char* name;
        // Prepares the round's client before the view opens. A round that leaves it alone keeps
        // the PNG answer.
        std::function<void(RecordingClient&)> answer;
        bool picture;
        const char* uid;
        // Object name of the widget to wait for; null stands for the drawn picture itself.
        const char* shown;
    };
    const QList<Case> cases = {
        {"loading", [&](RecordingClient& c) { c.hold("GET", download); }, true, "pic-1",
         "ServiceOrderCaseImageLoading"},
        {"failed", [&](RecordingClient& c) { c.script("GET", download, 500, R"({"message":"down"})"); }, true, "pic-1",
         "ServiceOrderCaseImageProblem"},
        {"undecodable",
         [&](RecordingClient& c) {
             // The download itself succeeds, with status 200 and an image type; it is the decoding
             // of the bytes that fails.
             c.script("GET", download,
                      RecordingClient::respond(200, QByteArray("not a picture"), QStringLiteral("image/png")));
         },
         true, "pic-1", "ServiceOrderCaseImageProblem"},
        {"file", [](RecordingClient&) {}, false, "pdf-1", "ServiceOrderCaseImageFile"},
        {"picture", [](RecordingClient&) {}, true, "pic-1", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new client for each round, so nothing held or scripted reaches the next one. It must
        // be in place before open() hands it to the cubit.
        client = std::make_shared<RecordingClient>();
        client->answer = RecordingClient::respond(200, viewPng(QColor(0x2f, 0x7d, 0x9a)), QStringLiteral("image/png"));
        c.answer(*client);
        open({c.picture ? viewAsset("pic-1", "picture-1.png", "image/png")
                        : viewAsset("pdf-1", "invoice.pdf", "application/pdf")});
        if (c.shown) {
            ASSERT_TRUE(test::pumpUntil([&] {
                // The widget may not have been built yet, so a null result means to go on waiting.
                const QWidget* shape = view->findChild<QWidget*>(QString::fromLatin1(c.shown));
                return shape && shape->isVisible();
            }));
        } else {
            ASSERT_TRUE(test::pumpUntil([&] { return !view->pictureArea()->picture().isNull(); }));
        }
        EXPECT_EQ(view->pictureArea()->accessibleName(),
                  c.picture ? QStringLiteral("picture-1.png") : QStringLiteral("invoice.pdf"));
        // The check of every screenshot: no control a reader cannot name.
        shot(QStringLiteral("case_images_viewer_") + QString::fromLatin1(c.name));
        // Lets the download held in the loading round go on. The wait below sees it end, so no
        // download is still running when the cubit is closed.
        client->release("GET", download);
        if (c.picture)
            ASSERT_TRUE(
                test::pumpUntil([&] { return !cubit->state().downloadOf(QStringLiteral("pic-1")).isInProgress(); }));
        delete view;
        // Emptied along with cubit below, because TearDown deletes and closes whatever these two
        // still hold.
        view = nullptr;
        cubit->close();
        cubit.reset();
        test::settle();
    }
}

namespace service_order_case_images_view_tests {

// A suite of its own, because the dialog is opened from a whole case, which the harness supplies,
// and not from a list of assets.
class ServiceOrderCaseImagesDialogTest : public test::QuoteCaseHarness {};

} // namespace service_order_case_images_view_tests

TEST_F(ServiceOrderCaseImagesDialogTest, EscapeIsRefusedWhileAWriteRunsAndClosesAfter)
{
    LocalizationScope::instance().setAppLanguageCode(QStringLiteral("en"));
    openCase();
    client->answer = RecordingClient::respond(200, viewPng(Qt::darkGreen), QStringLiteral("image/png"));
    bool closed = false;
    // Captures nothing, since the coroutine goes on after the call: parameters are copied into it,
    // while captures would stay in the lambda object. The flag it points to belongs to the test
    // and is set once the wait for open() is over.
    auto run = [](std::shared_ptr<ServiceOrderCaseCubit> c, QWidget* at, bool* closed) -> QCoro::Task<void> {
        auto opening = ServiceOrderCaseImagesDialog::open(at, c);
        co_await std::move(opening);
        *closed = true;
    };
    auto started = test::start(run(caseCubit, page, &closed));
    ASSERT_TRUE(test::pumpUntil([&] { return shown<ServiceOrderCaseImagesView>() != nullptr; }));
    auto* images = shown<ServiceOrderCaseImagesView>();
    // Has to name the first asset of the harness's case, the one renamed below, or its PUT would
    // not be held.
    const QString assetPath = QStringLiteral("/tenants/tenant-1/assets/asset-1");
    client->hold("PUT", assetPath);
    auto renaming = images->cubit()->onRenamed(images->cubit()->state().assets.first(), QStringLiteral("port.jpg"));
    test::tap(Qt::Key_Escape);
    // Gives a close the time to happen, so the two checks below do not pass merely by looking too
    // early.
    test::settle();
    EXPECT_FALSE(closed);
    EXPECT_NE(shown<ServiceOrderCaseImagesView>(), nullptr);
    client->release("PUT", assetPath);
    // Runs the rename to its end, so that no write is under way when Escape is pressed again.
    test::runTask(std::move(renaming));
    test::tap(Qt::Key_Escape);
    EXPECT_TRUE(test::pumpUntil([&] { return closed; }));
}

// The viewer takes the keys in every state it shows a file in, and a reader hears which file it
// is: while the picture is still being read, once it shows, when it cannot be read or fetched,
// and for a file that is no picture.
TEST_F(ServiceOrderCaseImagesViewTest, TheViewerIsNamedByTheFileItShowsInEveryState)
{
    const struct {
        const char* state;
        ServiceOrderAsset asset;
        api::HttpResponse answer;
        // False looks at the view at once, while the download is still open; true waits for the
        // outcome first.
        bool settled;
        const char* shown; // the object name of what the viewer shows, empty: the picture itself
    } cases[] = {
        {"being read", viewAsset("pic-1", "front-wheel.png", "image/png"),
         RecordingClient::respond(200, viewPng(Qt::red), QStringLiteral("image/png")), false,
         "ServiceOrderCaseImageLoading"},
        {"shown", viewAsset("pic-1", "front-wheel.png", "image/png"),
         RecordingClient::respond(200, viewPng(Qt::red), QStringLiteral("image/png")), true, ""},
        {"not a picture after all", viewAsset("pic-1", "front-wheel.png", "image/png"),
         RecordingClient::respond(200, "not an image", QStringLiteral("image/png")), true,
         "ServiceOrderCaseImageProblem"},
        {"not fetched", viewAsset("pic-1", "front-wheel.png", "image/png"), RecordingClient::respond(500, "{}"), true,
         "ServiceOrderCaseImageProblem"},
        {"a file", viewAsset("pdf-1", "invoice.pdf", "application/pdf"), RecordingClient::respond(200, "{}"), true,
         "ServiceOrderCaseImageFileView"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        client->answer = c.answer;
        TallyraUser user;
        user.tenantUid = QStringLiteral("tenant-1");
        // Built here and not through open(), which settles the view and could let the download end
        // before the first round has looked.
        cubit = std::make_shared<ServiceOrderCaseImagesCubit>(
            AssetRepository(test::coreApiOver(client)), QList<ServiceOrderAsset>{c.asset}, false,
            []() -> QCoro::Task<std::optional<QList<ServiceOrderAsset>>> { co_return std::nullopt; },
            QStringLiteral("so-1"), user);
        cubit->onInit();
        view = new ServiceOrderCaseImagesView(cubit);
        column->addWidget(view);
        if (c.settled) {
            const QString shown = QString::fromLatin1(c.shown);
            ASSERT_TRUE(test::pumpUntil([&] {
                return shown.isEmpty() ? !view->pictureArea()->picture().isNull()
                                       : view->pictureArea()->findChild<QWidget*>(shown) != nullptr;
            }));
        } else {
            // No events have been pumped since onInit(), so the viewer is still in its first
            // state.
            ASSERT_NE(view->pictureArea()->findChild<QWidget*>(QString::fromLatin1(c.shown)), nullptr)
                << "looked at before the picture is read";
        }
        // The interface a screen reader goes through, so this is the name it would get. Qt owns it
        // and drops it with the widget, so it is neither deleted here nor used once the view is
        // gone.
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(view->pictureArea());
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->text(QAccessible::Name), c.asset.name);
        // Same order as in TearDown: the view goes first, then its cubit is closed.
        delete view;
        view = nullptr;
        cubit->close();
        cubit.reset();
    }
}
