#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include "core/keyboard/key_router.h"
#include "core/root/app_root.h"
#include "core/state/spawn.h"
#include "core/state/token_refresh_notifier.h"
#include "data/models/device_info.h"
#include "data/repository/device_repository.h"
#include "data/repository/repository_holder.h"
#include "data/user/user_manager.h"
#include "l10n/app_localizations.h"
#include "l10n/localization_scope.h"
#include "service/service_order_case/images/service_order_case_images_cubit.h"
#include "service/service_order_case/images/service_order_case_images_dialog.h"
#include "service/service_order_case/papers/service_order_case_papers_cubit.h"
#include "service/service_order_case/papers/service_order_case_papers_widget.h"
#include "service/service_order_case/papers/service_order_paper_email_dialog.h"
#include "service/service_order_case/papers/service_order_paper_photos_dialog.h"
#include "service/service_order_case/state/service_order_case_cubit.h"
#include "service/service_order_intake/widgets/service_order_intake_caution_line.h"
#include "standin/route_faults.h"
#include "standin/server.h"
#include "standin/store.h"
#include "support/client_harness.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/run_task.h"
#include "support/screenshot.h"
#include "support/uncovered_keys.h"
#include "widgets/banner.h"
#include "widgets/buttons.h"
#include "widgets/choice_controls.h"
#include "widgets/dialog_host.h"
#include "widgets/text_field.h"

using namespace tallyra;
using tallyra::test::ClientHarness;

namespace service_case_papers_e2e {

const QString kPapersE2eCase = QStringLiteral("service-case-detail-1");

// Encodes a plain one-colour picture in memory. The buffer writes straight into the byte array it
// points to, so the array is declared first and outlives it.
QByteArray papersE2ePng(const QColor& color)
{
    QImage image(200, 150, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

class ServiceCasePapersEndToEnd : public ::testing::Test {
protected:
    // The order matters: the notifier and the user manager are registered in AppRoot and the
    // device is linked before the first read, and the window is shown before the banner is
    // attached to it. The order is loaded last, with the two ASSERTs ending the setup early if it
    // or the temporary folder is not usable.
    void SetUp() override
    {
        LocalizationScope::instance().setAppLanguageCode(QStringLiteral("en"));
        AppRoot::self().replace<TokenRefreshNotifier>(&notifier);
        AppRoot::self().replace<UserManager>(&users);
        h.linkDemoDevice();
        // The device's tenant (its language picks the e-mail text).
        test::runTask(h.device().setDeviceInfo(test::runTask(repositories.deviceRepository().getDeviceInformation())));
        user.username = QStringLiteral("1002");
        user.password = QStringLiteral("demo1002");
        user.tenantUid = QStringLiteral("tenant-demo");
        user.storeUid = QStringLiteral("store-demo-1");
        users.setUser(user);
        KeyRouter::instance().install();
        window.resize(1280, 760);
        page = new QWidget(&window);
        page->setGeometry(0, 0, 1280, 760);
        page->setFocusPolicy(Qt::StrongFocus);
        test::showActive(&window);
        GlobalBanner::init(&window);
        caseCubit = std::make_shared<ServiceOrderCaseCubit>(
            repositories.serviceRepository(), repositories.customerRepository(), repositories.orderRepository(),
            repositories.productRepository(), false, kPapersE2eCase, user.storeUid, user);
        // Runs the load to its end, so a test body can start from a complete order and need not
        // wait for it.
        test::runTask(caseCubit->onInit());
        ASSERT_TRUE(caseCubit->state().serviceOrder.isComplete());
        ASSERT_TRUE(files.isValid());
    }
    // Dialogs are closed first and events pumped, so that their waiting tasks can finish while the
    // window and the cubit still exist. AppRoot holds plain pointers to members of this fixture,
    // so they are taken out before the members are destroyed.
    void TearDown() override
    {
        DialogHost::of(&window)->closeAll();
        test::pumpEvents(20);
        GlobalBanner::reset();
        if (caseCubit)
            caseCubit->close();
        AppRoot::self().replace<UserManager>(nullptr);
        AppRoot::self().replace<TokenRefreshNotifier>(nullptr);
    }
    // Gives the live table by reference: a test can seed rows through it as well as read them, and
    // a later call sees what the server has written since.
    standin::Table& table(const char* name) { return h.standin().store().table(QString::fromLatin1(name)); }
    QList<api::Json> caseAssets()
    {
        QList<api::Json> out;
        const api::Json* c = table("serviceOrders").find(kPapersE2eCase);
        for (const api::Json& a : c->value("assets", api::Json::array()))
            out.append(a);
        return out;
    }
    int downloadsOf(const QString& uid)
    {
        const api::Json* row = table("assetDownloads").find(uid);
        return row ? row->value("count", 0) : 0;
    }
    // Writes a real PNG into the temporary folder and returns its path with the mime type. The
    // file is closed when the function ends, so its bytes are on disk before the caller uploads
    // it.
    PickedFile picture(const QString& name, const QColor& color)
    {
        const QString path = files.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(papersE2ePng(color));
        return PickedFile{path, QStringLiteral("image/png")};
    }
    // True from the moment the images dialog is started until its task has ended. The task writes
    // it through a pointer, so it lives in the fixture and not in openImages, which returns long
    // before.
    bool imagesOpen = false;
    // Opens the images dialog and returns its view, or null if none became visible within the
    // wait. The dialog's task ends when the dialog closes, so it is spawned; running it to its end
    // here would never reach the return.
    ServiceOrderCaseImagesView* openImages()
    {
        // The lambda captures nothing and takes what it needs as parameters. Parameters are copied
        // into the coroutine's frame, whereas captures would live in the lambda object, which is
        // gone once openImages returns and the task is still waiting.
        auto run = [](std::shared_ptr<ServiceOrderCaseCubit> c, QWidget* at, bool* open) -> QCoro::Task<void> {
            *open = true;
            auto opening = ServiceOrderCaseImagesDialog::open(at, c);
            co_await std::move(opening);
            *open = false;
        };
        spawn(run(caseCubit, page, &imagesOpen), QStringLiteral("test"));
        test::pumpUntil([&] { return shownImages() != nullptr; });
        test::settle();
        return shownImages();
    }
    // Looks for a visible view because findChildren also returns hidden widgets. Null means that
    // no images view is on screen.
    ServiceOrderCaseImagesView* shownImages() const
    {
        for (auto* v : window.findChildren<ServiceOrderCaseImagesView*>())
            if (v->isVisible())
                return v;
        return nullptr;
    }
    // Finds the first visible widget of a type, or null. It is called anew on each poll instead of
    // keeping a pointer, since a dialog that is closed and opened again may bring a different
    // widget.
    template <class T>
    T* shown() const
    {
        for (T* w : window.findChildren<T*>())
            if (w->isVisible())
                return w;
        return nullptr;
    }
    // The same search by object name, for widgets whose type does not tell them apart, such as the
    // warning lines of the e-mail form.
    QWidget* visibleNamed(const QString& name) const
    {
        for (QWidget* w : window.findChildren<QWidget*>(name))
            if (w->isVisible())
                return w;
        return nullptr;
    }
    // An empty text stands for no banner, so a wait can compare the text on each poll without
    // first asking whether a banner is there.
    QString bannerText() const { return GlobalBanner::current() ? GlobalBanner::current()->text() : QString(); }
    // Uploads two pictures the customer may see.
    QStringList twoVisiblePhotos()
    {
        // Goes through the dialog's own cubit, so the files take the same upload path as in the
        // first test. It returns the uids in upload order, or an empty list if the dialog did not
        // open.
        ServiceOrderCaseImagesView* images = openImages();
        EXPECT_NE(images, nullptr);
        if (!images)
            return {};
        test::runTask(images->cubit()->onFilesAdded({picture("a.png", Qt::red), picture("b.png", Qt::blue)}));
        QStringList uids;
        // A copy: every write publishes a new state.
        const QList<ServiceOrderAsset> uploaded = images->cubit()->state().assets;
        for (const ServiceOrderAsset& a : uploaded) {
            test::runTask(images->cubit()->onCustomerVisibleChanged(a, true));
            uids.append(a.assetUid);
        }
        // Escape closes the dialog, and the wait lasts until its task has ended too, so the next
        // dialog does not open on top of a closing one.
        test::tapUncovered(Qt::Key_Escape);
        test::pumpUntil([&] { return !imagesOpen; });
        return uids;
    }

    // Declaration order is also lifetime order: the harness comes before the repositories built
    // from its APIs, and the cubit comes after both. Members are destroyed in reverse, so the
    // cubit goes before the repositories it reads through.
    TokenRefreshNotifier notifier;
    UserManager users;
    ClientHarness h{ClientHarness::Options{.tokenTtlSeconds = 3600}};
    RepositoryHolder repositories{h.api().corePublicApi, h.api().deviceApi, h.api().coreApi};
    TallyraUser user;
    QWidget window;
    // A child of the window and deleted by it, hence a plain pointer.
    QWidget* page = nullptr;
    std::shared_ptr<ServiceOrderCaseCubit> caseCubit;
    QTemporaryDir files;
};

} // namespace service_case_papers_e2e

using namespace service_case_papers_e2e;

TEST_F(ServiceCasePapersEndToEnd, DroppedFilesBecomeAssetsAndOnlyPicturesInViewAreDownloaded)
{
    // The case must start without assets: the checks below take index 0 and 1 to be the new files.
    ASSERT_TRUE(caseAssets().isEmpty());
    // The demo's photos of other cases.
    const qsizetype seededAssets = table("assets").size();
    ServiceOrderCaseImagesView* images = openImages();
    ASSERT_NE(images, nullptr);
    // A folder named like a picture cannot be read as a file.
    QDir(files.path()).mkdir(QStringLiteral("broken.jpg"));
    const PickedFile broken{files.filePath(QStringLiteral("broken.jpg")), QStringLiteral("image/jpeg")};
    // The unreadable file stands between two good ones, so the test also shows that a failure does
    // not stop the files after it: three go in, two are stored and one is reported as a problem.
    test::runTask(
        images->cubit()->onFilesAdded({picture("first.png", Qt::red), broken, picture("second.png", Qt::green)}));
    ASSERT_TRUE(test::pumpUntil([&] { return images->cubit()->state().upload.isComplete(); }, 10000));
    test::settle();
    const QList<api::Json> stored = caseAssets();
    ASSERT_EQ(stored.size(), 2);
    EXPECT_EQ(stored.at(0).at("name"), "first.png");
    EXPECT_EQ(stored.at(0).at("mimeType"), "image/png");
    EXPECT_EQ(stored.at(0).at("tenantUserDisplayName"), "Ola Hansen");
    // Compared with the count before the upload, since other cases have assets too. The broken
    // file must not leave a row here either.
    EXPECT_EQ(table("assets").size(), seededAssets + 2);
    ASSERT_EQ(images->cubit()->state().uploadProblems.size(), 1);
    EXPECT_EQ(images->cubit()->state().uploadProblems.first().fileName, QStringLiteral("broken.jpg"));
    test::screenshot(&window, QStringLiteral("case_images_e2e_uploaded"));

    // The first new file is shown; both pictures are in view (neighbours), each downloaded once.
    const QString first = QString::fromStdString(stored.at(0).at("assetUid").get<std::string>());
    const QString second = QString::fromStdString(stored.at(1).at("assetUid").get<std::string>());
    EXPECT_EQ(images->cubit()->state().shownAssetUid, first);
    ASSERT_TRUE(test::pumpUntil([&] { return images->cubit()->state().downloadOf(second).isComplete(); }, 10000));
    EXPECT_EQ(downloadsOf(first), 1);
    EXPECT_EQ(downloadsOf(second), 1);

    // Rename, show to the customer, remove.
    const ServiceOrderAsset shownAsset = *images->cubit()->state().shownAsset();
    // These calls return an optional error text, so nullopt means the change was accepted.
    EXPECT_EQ(test::runTask(images->cubit()->onRenamed(shownAsset, QStringLiteral("front wheel.png"))), std::nullopt);
    EXPECT_EQ(caseAssets().at(0).at("name"), "front wheel.png");
    // The asset is taken from the state again, because the copy above was made before the rename.
    EXPECT_EQ(test::runTask(images->cubit()->onCustomerVisibleChanged(*images->cubit()->state().shownAsset(), true)),
              std::nullopt);
    EXPECT_EQ(caseAssets().at(0).at("customerVisible"), true);
    EXPECT_EQ(test::runTask(images->cubit()->onRemoved(*images->cubit()->state().shownAsset())), std::nullopt);
    ASSERT_EQ(caseAssets().size(), 1);
    // Removal has two sides: the entry leaves the case and the row leaves the assets table.
    EXPECT_FALSE(table("assets").contains(first));
    // With the first picture gone the view moves on to the second. Its download count stays at 1,
    // so the picture that was already fetched is used again.
    EXPECT_EQ(images->cubit()->state().shownAssetUid, second);
    EXPECT_EQ(downloadsOf(second), 1);
}

// Covers the choice between two slip printers: the first print asks, the answer is remembered in
// the papers cubit's menu entry, and the second print goes to the same printer without a question.
TEST_F(ServiceCasePapersEndToEnd, TheSlipPrintsOnTheNamedPrinterAndThePrinterCanBeChanged)
{
    // A copy of the demo's receipt printer under a new uid and name. The other fields stay equal,
    // so both are offered for the same kind of print.
    api::Json second = *table("printers").find(QStringLiteral("printer-demo-receipt-1"));
    second["printerUid"] = "printer-demo-receipt-2";
    second["name"] = "Kvitteringsskriver verksted";
    table("printers").put(QStringLiteral("printer-demo-receipt-2"), second);
    // The last argument gives the client no printers of its own for any print action, so no local
    // printer can settle the choice.
    auto papers = std::make_shared<ServiceOrderCasePapersCubit>(
        repositories.serviceRepository(), repositories.printerRepository(), kPapersE2eCase, user,
        [](AvailablePrintActionENUM) { return QList<BasicPrinter>{}; });
    auto* box = new ServiceOrderCasePapersWidget(caseCubit, papers, page);
    box->move(900, 20);
    box->show();
    // The menu and the print both depend on the list of printers, so the test waits for that list
    // before it opens anything.
    ASSERT_TRUE(test::pumpUntil(
        [&] { return papers->state().printOf(ServiceOrderPrintTypeENUM::intakeSlip).printers.isComplete(); }, 10000));
    // Two slip printers, none this PC's: the slip entry asks for one.
    box->open();
    test::settle();
    test::screenshot(&window, QStringLiteral("case_papers_menu"));
    test::tap(Qt::Key_Escape);
    test::settle();
    // Spawned, because the print now waits for an answer that the key presses below give. Running
    // it to its end here would wait for keys that never come.
    spawn(onPrintServiceOrderCasePrint(box, ServiceOrderPrintTypeENUM::intakeSlip, papers), QStringLiteral("test"));
    ASSERT_TRUE(test::pumpUntil([&] { return DialogHost::of(&window)->top() != nullptr; }, 10000));
    test::settle();
    // The printers are listed by name; the second tile is "Kvitteringsskriver verksted".
    test::tap(Qt::Key_Down);
    test::tap(Qt::Key_Return);
    // The stand-in keeps the print before the client has its answer: wait for the banner.
    ASSERT_TRUE(test::pumpUntil([&] { return bannerText() == QStringLiteral("Slip printed"); }, 10000));
    test::settle();
    ASSERT_EQ(table("serviceOrderPrints").size(), 1);
    const api::Json printed = table("serviceOrderPrints").rows().front().second;
    EXPECT_EQ(printed.at("type"), "INTAKE_SLIP");
    // The uid is read from the stored print and then looked up by name, so the menu check follows
    // the printer that was really used.
    const QString printerUid = QString::fromStdString(printed.at("printerUid").get<std::string>());
    EXPECT_EQ(bannerText(), QStringLiteral("Slip printed"));
    const QString printerName =
        QString::fromStdString(table("printers").find(printerUid)->at("name").get<std::string>());
    bool named = false;
    // The entry's label must carry the printer's name. One match among the menu's entries is
    // enough.
    for (const GlobalButtonOptionsItem& e : box->entries())
        named = named || e.label == QStringLiteral("Print slip on ") + printerName;
    EXPECT_TRUE(named);

    // Printing again goes to the same printer without asking.
    test::runTask(onPrintServiceOrderCasePrint(box, ServiceOrderPrintTypeENUM::intakeSlip, papers));
    // The call above was run to its end with no key pressed, which it could not reach if the
    // printer dialog had opened again.
    ASSERT_EQ(table("serviceOrderPrints").size(), 2);
    EXPECT_EQ(table("serviceOrderPrints").rows().back().second.at("printerUid"), printerUid.toStdString());
}

// A slip whose print answer was lost may have printed: the next press asks first, and prints only on
// the user's yes.
TEST_F(ServiceCasePapersEndToEnd, ASlipWhosePrintAnswerWasLostPrintsAgainOnlyOnTheUsersYes)
{
    // No second printer is seeded here, so the printer question stays out of the way and the one
    // dialog to expect is the one about printing again.
    auto papers = std::make_shared<ServiceOrderCasePapersCubit>(
        repositories.serviceRepository(), repositories.printerRepository(), kPapersE2eCase, user,
        [](AvailablePrintActionENUM) { return QList<BasicPrinter>{}; });
    auto* box = new ServiceOrderCasePapersWidget(caseCubit, papers, page);
    box->move(900, 20);
    box->show();
    ASSERT_TRUE(test::pumpUntil(
        [&] { return papers->state().printOf(ServiceOrderPrintTypeENUM::intakeSlip).printers.isComplete(); }, 10000));
    const auto prints = [&] { return int(table("serviceOrderPrints").size()); };
    // The visible body of the confirm dialog, or null. The same lambda serves to wait for the
    // question to appear and to wait until it is gone.
    const auto question = [&]() -> QLabel* {
        for (QLabel* l : window.findChildren<QLabel*>(QStringLiteral("confirmDialogBody")))
            if (l->isVisible())
                return l;
        return nullptr;
    };
    // Prints as a user does, through the menu button and its entry, so that a question in that
    // path cannot be skipped. A failed ASSERT in here leaves the lambda, not the test.
    const auto pressSlip = [&] {
        QTest::mouseClick(box->button(), Qt::LeftButton);
        GlobalButton* entry = nullptr;
        test::pumpUntil(
            [&] {
                // The entries appear some time after the click, so the search is repeated on each
                // poll. The label is matched by its beginning words because it can go on with a
                // printer's name, as in \"Print slip on ...\".
                for (GlobalButton* b : window.findChildren<GlobalButton*>())
                    if (b->isVisible() && b->objectName().startsWith(QStringLiteral("optionsEntry"))
                        && b->text().contains(QStringLiteral("Print slip")))
                        entry = b;
                return entry != nullptr;
            },
            10000);
        ASSERT_NE(entry, nullptr) << "the menu offers the slip";
        QTest::mouseClick(entry, Qt::LeftButton);
    };
    standin::RouteFault lost;
    lost.kind = standin::RouteFault::Kind::Lost;
    // The fault hits one call. It is not cleared, yet the print after the yes gets its answer and
    // its banner.
    h.standin().faultRoute(QStringLiteral("printServiceOrder"), lost);
    // One slip printer: it is taken at once.
    pressSlip();
    // Both conditions are needed. The row is stored before the client has given up on the answer,
    // and pressing again while it is still printing would test something else.
    ASSERT_TRUE(test::pumpUntil(
        [&] { return prints() == 1 && !papers->state().printOf(ServiceOrderPrintTypeENUM::intakeSlip).isPrinting; },
        10000));
    test::settle();

    pressSlip();
    ASSERT_TRUE(test::pumpUntil([&] { return question() != nullptr; }, 10000)) << "a second print is asked for";
    EXPECT_EQ(question()->text(), AppLocalizations::current().printAgainAfterLostAnswer());
    test::settle();
    test::screenshot(&window, QStringLiteral("case_papers_slip_again_question"));
    EXPECT_EQ(prints(), 1) << "nothing printed before the answer";
    // Escape answers no. The count must stay at 1, and the doubt remains, so the next press has to
    // ask again.
    test::tap(Qt::Key_Escape);
    ASSERT_TRUE(test::pumpUntil([&] { return question() == nullptr; }, 10000));
    test::settle();
    EXPECT_EQ(prints(), 1) << "a no prints nothing";

    pressSlip();
    ASSERT_TRUE(test::pumpUntil([&] { return question() != nullptr; }, 10000));
    test::settle();
    // Ctrl+Return answers yes. The banner is awaited before counting, since it shows that the
    // client has received this answer.
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(test::pumpUntil([&] { return bannerText() == QStringLiteral("Slip printed"); }, 10000));
    EXPECT_EQ(prints(), 2) << "the yes prints it once more";

    // Printed, the next press prints at once.
    test::runTask(onPrintServiceOrderCasePrint(box, ServiceOrderPrintTypeENUM::intakeSlip, papers));
    // The answered print has cleared the doubt: the call ran to its end without a question and
    // added the third row.
    EXPECT_EQ(prints(), 3);
    EXPECT_EQ(question(), nullptr);
}

// Follows one paper all the way: photos chosen, report made, viewer opened, e-mail sent with its
// answer lost. The form must then stay locked, also after it is closed and opened again, so that
// the customer does not get the same mail twice.
TEST_F(ServiceCasePapersEndToEnd, ADamageReportWithTwoPhotosOpensAsPdfAndIsEmailedAndAnUnknownOutcomeSurvivesReopening)
{
    const QStringList photos = twoVisiblePhotos();
    ASSERT_EQ(photos.size(), 2);
    // SetUp loaded the case before the photos existed. It is read again so that the photo choice
    // can offer them.
    test::runTask(caseCubit->onReread());
    bool done = false;
    auto run = [](std::shared_ptr<ServiceOrderCaseCubit> c, QWidget* at, bool* done) -> QCoro::Task<void> {
        auto opening = onOpenServiceOrderCasePaper(at, c, ServiceOrderDocumentTypeENUM::damageReport);
        co_await std::move(opening);
        *done = true;
    };
    // Started and held in a local, because the task stays open for as long as the viewer does,
    // which is the rest of the test.
    auto started = test::start(run(caseCubit, page, &done));
    ASSERT_TRUE(test::pumpUntil([&] { return shown<ServiceOrderPaperPhotosView>() != nullptr; }, 10000));
    auto* choice = shown<ServiceOrderPaperPhotosView>();
    // Ticks the boxes by asset uid, so the choice does not depend on the order in which the photos
    // are listed.
    for (const QString& uid : photos)
        QTest::mouseClick(choice->checkbox(uid)->box(), Qt::LeftButton);
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(test::pumpUntil([&] { return visibleNamed(QStringLiteral("pdfViewerDialog")) != nullptr; }, 10000));
    test::settle();
    ASSERT_EQ(table("serviceOrderReports").size(), 1);
    const api::Json report = table("serviceOrderReports").rows().front().second;
    EXPECT_EQ(report.at("type"), "DAMAGE_REPORT");
    // The report row keeps the number of photos, not their uids; the e-mail row further down holds
    // the uids.
    EXPECT_EQ(report.at("photos"), 2);

    // Sent once, answered lost: the form locks.
    h.standin().faultRoute(QStringLiteral("emailServiceOrderReport"),
                           standin::RouteFault{standin::RouteFault::Kind::Lost});
    // The fault is set before the viewer's e-mail button is pressed, so it is in place whenever
    // the send comes.
    QWidget* emailButton = visibleNamed(QStringLiteral("pdfViewerEmail"));
    ASSERT_NE(emailButton, nullptr);
    QTest::mouseClick(emailButton, Qt::LeftButton);
    ASSERT_TRUE(test::pumpUntil([&] { return shown<ServiceOrderPaperEmailView>() != nullptr; }, 10000));
    // Waits for either outcome, the form or the line saying why it is closed. A closed form then
    // fails at once with its own reason instead of a bare timeout.
    test::pumpUntil(
        [&] {
            return shown<ServiceOrderPaperEmailFormWidget>() != nullptr
                || visibleNamed(QStringLiteral("ServiceOrderPaperEmailClosedReason")) != nullptr;
        },
        10000);
    // qobject_cast gives null for a null pointer, so this branch is skipped when no such line is
    // visible.
    if (auto* reason = qobject_cast<ServiceOrderIntakeCautionLineWidget*>(
            visibleNamed(QStringLiteral("ServiceOrderPaperEmailClosedReason"))))
        FAIL() << reason->textLabel()->text().toStdString();
    ASSERT_TRUE(test::pumpUntil([&] { return shown<ServiceOrderPaperEmailFormWidget>() != nullptr; }, 10000));
    test::settle();
    ServiceOrderPaperEmailFormWidget* form = shown<ServiceOrderPaperEmailFormWidget>();
    // The address is filled in before anything is typed, and the test sends it as it stands.
    EXPECT_EQ(form->field()->text(), QStringLiteral("ingrid.solberg@epost.example"));
    QTest::mouseClick(form->sendButton(), Qt::LeftButton);
    // Ends as soon as the unknown line shows or the form has gone. The second case is a failure
    // here, but stopping for it lets the ASSERT below report quickly.
    test::pumpUntil(
        [&] {
            return visibleNamed(QStringLiteral("ServiceOrderPaperEmailUnknown")) != nullptr
                || shown<ServiceOrderPaperEmailFormWidget>() == nullptr;
        },
        10000);
    // The message gathers the banner, the number of stored e-mails and any refusal text, which
    // together tell a refused send from one that went through with an answer.
    ASSERT_NE(visibleNamed(QStringLiteral("ServiceOrderPaperEmailUnknown")), nullptr)
        << "banner: " << bannerText().toStdString() << ", e-mails kept: " << table("serviceOrderDocumentEmails").size()
        << ", refusal: "
        << (qobject_cast<ServiceOrderIntakeCautionLineWidget*>(
                visibleNamed(QStringLiteral("ServiceOrderPaperEmailRefusal")))
                ? qobject_cast<ServiceOrderIntakeCautionLineWidget*>(
                      visibleNamed(QStringLiteral("ServiceOrderPaperEmailRefusal")))
                      ->textLabel()
                      ->text()
                      .toStdString()
                : std::string("none"));
    // One row although the client got no answer: this is the mail that a second send would double.
    ASSERT_EQ(table("serviceOrderDocumentEmails").size(), 1);
    const api::Json sent = table("serviceOrderDocumentEmails").rows().front().second;
    EXPECT_EQ(sent.at("email"), "ingrid.solberg@epost.example");
    EXPECT_EQ(sent.at("assetUids").size(), 2);
    test::screenshot(&window, QStringLiteral("paper_email_e2e_unknown"));
    test::tap(Qt::Key_Return);
    ASSERT_TRUE(test::pumpUntil([&] { return shown<ServiceOrderPaperEmailFormWidget>() == nullptr; }, 10000));

    // Opened again from the same viewer: still unknown, nothing more sent.
    QTest::mouseClick(visibleNamed(QStringLiteral("pdfViewerEmail")), Qt::LeftButton);
    ASSERT_TRUE(test::pumpUntil([&] { return shown<ServiceOrderPaperEmailFormWidget>() != nullptr; }, 10000));
    test::settle();
    EXPECT_TRUE(visibleNamed(QStringLiteral("ServiceOrderPaperEmailUnknown")) != nullptr);
    // The address is locked too, as a changed address would turn the retry into a second mail to
    // someone else.
    EXPECT_FALSE(shown<ServiceOrderPaperEmailFormWidget>()->field()->isEnabled());
    // Tries to send with the keyboard. The count below must still be 1, so the lock covers the
    // shortcut as well as the field.
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    test::settle();
    EXPECT_EQ(table("serviceOrderDocumentEmails").size(), 1);
    // The notification is stored under the same key as the e-mail row, so the lookup also shows
    // that the two belong together.
    const api::Json* notification =
        table("notifications").find(table("serviceOrderDocumentEmails").rows().front().first);
    ASSERT_NE(notification, nullptr);
    EXPECT_EQ(notification->at("notification").at("serviceOrderUid"), kPapersE2eCase.toStdString());
}
