/*
 * Checks the papers of a service order: which photos and e-mail addresses are accepted, how
 * printers are read and remembered, and how the photo and e-mail dialogs behave. Plain rules are
 * called directly, and the printing tests drive a cubit over a recording client that answers from
 * scripts and keeps what was sent. The dialog tests open real dialogs over a case harness, where a
 * spawned coroutine waits for the dialog and writes its result into the fixture. A test therefore
 * scripts the answers, opens, acts, and then waits for the done flag before it looks at the
 * result.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include "data/models/service/service_order.h"
#include "http/http_exceptions.h"
#include "l10n/app_localizations.h"
#include "l10n/localization_scope.h"
#include "service/service_order_case/papers/service_order_case_papers_cubit.h"
#include "service/service_order_case/papers/service_order_case_papers_rules.h"
#include "service/service_order_case/papers/service_order_case_papers_widget.h"
#include "service/service_order_case/papers/service_order_paper_email_dialog.h"
#include "service/service_order_case/papers/service_order_paper_photos_dialog.h"
#include "service/service_order_intake/widgets/service_order_intake_caution_line.h"
#include "support/qstring_printer.h"
#include "support/run_task.h"
#include "tallyra_api/gen/ServiceOrderAssetResponse.h"
#include "tallyra_client/service/service_order_case/quote/quote_case_harness.h"
#include "widgets/buttons.h"
#include "widgets/choice_controls.h"
#include "widgets/text_field.h"

using namespace tallyra;
using tallyra::test::RecordingClient;

namespace service_order_case_papers_tests {

const QString kPapersPrinters = QStringLiteral("/tenants/tenant-1/printers");
const QString kPapersCase = QStringLiteral("/tenants/tenant-1/stores/store-oslo/serviceorders/so-7001");
const QString kPapersStore = QStringLiteral("/tenants/tenant-1/stores/store-oslo");

api::Json papersFixture(const char* key)
{
    return test::loadWireFixture("service_order_case", "case_papers.json").at(key);
}
QByteArray papersBody(const api::Json& json) { return QByteArray::fromStdString(json.dump()); }

// Makes real PNG bytes, so that an image reader can decode them and a thumbnail can finish
// loading.
QByteArray papersPng(const QColor& color)
{
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Builds the asset from wire JSON through the same conversion as an answer. The defaults are those
// of a photo that can be chosen: a JPEG, visible to the customer and not public. A test changes
// one of these to have it left out.
ServiceOrderAsset papersPhoto(int i)
{
    api::Json j{{"assetUid", "photo-" + std::to_string(i)},
                {"name", "photo-" + std::to_string(i) + ".jpg"},
                {"description", ""},
                {"isPublic", false},
                {"customerVisible", true},
                {"publicUrl", ""},
                {"mimeType", "image/jpeg"},
                {"size", "1000"},
                {"createdAt", "2026-03-02T09:15:00.000Z"},
                {"createdBy", "u-1"},
                {"tenantUserUid", "u-1"},
                {"tenantUserDisplayName", "Ola Hansen"}};
    return ServiceOrderAsset::fromTallyraCore(api::ServiceOrderAssetResponse::fromJson(j));
}

class ServiceOrderCasePapersCubitTest : public ::testing::Test {
protected:
    // The cubit gets no printers from the device unless a test passes some, so the list comes from
    // the scripted answers. The list is captured by value, because the callback lives on in the
    // cubit after this method has returned. The client is the fixture's own, which lets the test
    // script it and count its requests.
    std::shared_ptr<ServiceOrderCasePapersCubit> made(QList<BasicPrinter> devicePrinters = {})
    {
        TallyraUser user;
        user.tenantUid = QStringLiteral("tenant-1");
        user.storeUid = QStringLiteral("store-oslo");
        auto api = test::coreApiOver(client);
        return std::make_shared<ServiceOrderCasePapersCubit>(
            ServiceRepository(api), PrinterRepository(api), QStringLiteral("so-7001"), user,
            [devicePrinters](AvailablePrintActionENUM) { return devicePrinters; });
    }
    // Counts the GET requests for the printer list, adding one for a true comparison. The path is
    // compared without its query, so reads for slips and for labels both count.
    int printerReads() const
    {
        int n = 0;
        for (const auto& s : client->sent)
            n += s.method == u"GET" && s.url.path() == kPapersPrinters;
        return n;
    }
    std::shared_ptr<RecordingClient> client = std::make_shared<RecordingClient>();
};

} // namespace service_order_case_papers_tests

using namespace service_order_case_papers_tests;

// Each of the last three photos fails one condition: photo-2 is public, photo-3 is hidden from the
// customer and photo-4 is a PDF, so photo-1 alone is offered.
TEST(ServiceOrderCasePapersRules, PhotoChoicesAndTheLimitOfTwelve)
{
    QList<ServiceOrderAsset> assets{papersPhoto(1), papersPhoto(2), papersPhoto(3), papersPhoto(4)};
    assets[1].isPublic = true;
    assets[2].customerVisible = false;
    assets[3].mimeType = QStringLiteral("application/pdf");
    const QList<ServiceOrderAsset> offered = serviceOrderPaperPhotoChoices(assets);
    ASSERT_EQ(offered.size(), 1);
    EXPECT_EQ(offered.first().assetUid, QStringLiteral("photo-1"));

    // Toggling puts a new uid in and takes a present one out, keeping the order of the rest. It
    // does not enforce the limit itself: the thirteenth uid is added, and the separate check then
    // says the list is too long. Twelve is still allowed.
    QList<QString> chosen;
    for (int i = 1; i <= 12; ++i)
        chosen = serviceOrderPaperPhotosToggled(chosen, QString::number(i));
    EXPECT_FALSE(serviceOrderPaperPhotosOverLimit(chosen));
    EXPECT_TRUE(serviceOrderPaperPhotosOverLimit(serviceOrderPaperPhotosToggled(chosen, QStringLiteral("13"))));
    EXPECT_EQ(serviceOrderPaperPhotosToggled({"a", "b", "c"}, "b"), (QList<QString>{"a", "c"}));
}

TEST(ServiceOrderCasePapersRules, TheEmailNoteRefusalAndClosedReason)
{
    LocalizationScope::instance().setAppLanguageCode(QStringLiteral("en"));
    const AppLocalizations& l = AppLocalizations::current();
    EXPECT_EQ(serviceOrderPaperEmailNote(" INGRID@Example.no ", "ingrid@example.no"), std::nullopt);
    EXPECT_EQ(serviceOrderPaperEmailNote("other@example.no", "ingrid@example.no"), l.serviceOrderPaperOtherAddress());
    EXPECT_EQ(serviceOrderPaperEmailNote("other@example.no", "  "), l.serviceIntakeNoCustomerEmail());
    EXPECT_EQ(serviceOrderPaperEmailRefusal("   "), l.serviceOrderPaperEmailRequired());
    EXPECT_EQ(serviceOrderPaperEmailRefusal("ingrid.example.no"), l.serviceOrderPaperEmailInvalid());
    EXPECT_EQ(serviceOrderPaperEmailRefusal(" ingrid@example.no "), std::nullopt);
    // First match wins; a check that has not answered closes nothing.
    EXPECT_EQ(serviceOrderPaperEmailClosedReason(false, true, false), l.serviceOrderCaseMessagesPaused());
    EXPECT_EQ(serviceOrderPaperEmailClosedReason(false, false, false), l.serviceOrderPaperStoreNoEmail());
    // No value means the check has not answered. Here the store's address is unknown and passed
    // over, while the first argument is a definite false, so the missing text is the reason.
    EXPECT_EQ(serviceOrderPaperEmailClosedReason(false, false, std::nullopt),
              l.serviceOrderPaperNoText(l.serviceOrderPaperDocumentSentText()));
    EXPECT_EQ(serviceOrderPaperEmailClosedReason(std::nullopt, false, std::nullopt), std::nullopt);
}

// A single label printer is named in its entry, since there is no doubt where the label goes. With
// two slip printers the entry stays general, and one for changing the printer is added at the end.
TEST_F(ServiceOrderCasePapersCubitTest, OneLabelPrinterIsNamedAtOnceAndTwoSlipPrintersOfferTheChange)
{
    LocalizationScope::instance().setAppLanguageCode(QStringLiteral("en"));
    // Both lists are read from the same path, so the order of these two scripts matters: the slip
    // printers answer the first read and the label printers the second. Swapped, the lists would
    // land under the wrong paper.
    client->script("GET", kPapersPrinters, 200, papersBody(papersFixture("slipPrinters")));
    client->script("GET", kPapersPrinters, 200, papersBody(papersFixture("labelPrinters")));
    auto papers = made();
    // Making the widget starts the two reads; the cubit does not read printers by itself.
    ServiceOrderCasePapersWidget widget(nullptr, papers);
    ASSERT_TRUE(test::pumpUntil([&] {
        return papers->state().printOf(ServiceOrderPrintTypeENUM::intakeSlip).printers.isComplete()
            && papers->state().printOf(ServiceOrderPrintTypeENUM::label).printers.isComplete();
    }));
    EXPECT_EQ(printerReads(), 2);
    // Sorted by name without case.
    EXPECT_EQ(papers->state().printOf(ServiceOrderPrintTypeENUM::intakeSlip).printers.data->first().printerUid,
              QStringLiteral("pr-slip-a"));
    QStringList labels;
    for (const GlobalButtonOptionsItem& e : widget.entries())
        labels.append(e.label);
    EXPECT_EQ(labels,
              (QStringList{"Service confirmation", "Service summary", "Damage report", "Print slip",
                           "Print service label on Etikett verksted", "Change printer for the slip"}));
}

// A second call for the same paper joins the read that is under way instead of sending its own.
// Afterwards a successful print stores its printer as the choice for that paper.
TEST_F(ServiceOrderCasePapersCubitTest, ASecondReadWhileOneRunsSharesItAndAPrintRemembersItsPrinter)
{
    // Holding the answer keeps the first read open while the second is asked for. Without it the
    // first might be done already, and the test would not show any sharing.
    client->holdNext("GET", kPapersPrinters);
    client->script("GET", kPapersPrinters, 200, papersBody(papersFixture("slipPrinters")));
    auto papers = made();
    auto first = papers->onPrintersRead(ServiceOrderPrintTypeENUM::intakeSlip);
    auto second = papers->onPrintersRead(ServiceOrderPrintTypeENUM::intakeSlip);
    client->releaseOldest("GET", kPapersPrinters);
    const auto a = test::runTask(std::move(first));
    const auto b = test::runTask(std::move(second));
    EXPECT_EQ(printerReads(), 1);
    EXPECT_EQ(a, b);

    // Nothing is scripted for this POST, and the client's standard answer counts as printed.
    const ServiceIntakePrint printed =
        test::runTask(papers->onPrinted(ServiceOrderPrintTypeENUM::intakeSlip, QStringLiteral("pr-slip-b")));
    EXPECT_EQ(printed.state, ServiceIntakePrintStateENUM::printed);
    EXPECT_EQ(papers->state().printOf(ServiceOrderPrintTypeENUM::intakeSlip).printer()->printerUid,
              QStringLiteral("pr-slip-b"));
    // The print is the latest request, so last() is the one to inspect. The printer's uid and the
    // paper's wire name both travel in the body, while the path names the case.
    const auto body = QJsonDocument::fromJson(client->sent.last().bodyText().value_or(QString()).toUtf8()).object();
    EXPECT_EQ(client->sent.last().url.path(), kPapersCase + QStringLiteral("/print"));
    EXPECT_EQ(body.value("type").toString(), QStringLiteral("INTAKE_SLIP"));
    EXPECT_EQ(body.value("printerUid").toString(), QStringLiteral("pr-slip-b"));

    // A lost answer may have printed; a refusal did not, and keeps the chosen printer.
    client->scriptFailure("POST", kPapersCase + QStringLiteral("/print"),
                          std::make_exception_ptr(RequestTimedOutException()));
    EXPECT_EQ(test::runTask(papers->onPrinted(ServiceOrderPrintTypeENUM::intakeSlip, "pr-slip-a")).state,
              ServiceIntakePrintStateENUM::unknown);
    client->script("POST", kPapersCase + QStringLiteral("/print"), 422,
                   R"({"code":"ErrOffline","message":"Skriveren er av"})");
    const ServiceIntakePrint refused =
        test::runTask(papers->onPrinted(ServiceOrderPrintTypeENUM::intakeSlip, "pr-slip-a"));
    EXPECT_EQ(refused.state, ServiceIntakePrintStateENUM::failed);
    EXPECT_EQ(refused.errorText, QStringLiteral("Skriveren er av"));
    // Both tries above were for pr-slip-a, yet the choice is still the printer that last gave a
    // sure success. The printing flag is down again too, so a failure does not block the next
    // print.
    EXPECT_EQ(*papers->state().printOf(ServiceOrderPrintTypeENUM::intakeSlip).printerUid.value,
              QStringLiteral("pr-slip-b"));
    EXPECT_FALSE(papers->state().printOf(ServiceOrderPrintTypeENUM::intakeSlip).isPrinting);
}

namespace service_order_case_papers_tests {

// The photo choice and the paper e-mail over an open case.
class ServiceOrderCasePaperDialogsTest : public test::QuoteCaseHarness {
protected:
    // The harness is set up first, because the lines after it use its device and client, and
    // English is set after it so that this choice holds. The client's general answer becomes an
    // image, which serves the thumbnail requests that no test scripts.
    void SetUp() override
    {
        QuoteCaseHarness::SetUp();
        LocalizationScope::instance().setAppLanguageCode(QStringLiteral("en"));
        DeviceInfo info;
        info.tenantInfo.tenantUid = QStringLiteral("tenant-1");
        info.tenantInfo.languageCode = QStringLiteral("nb");
        test::runTask(device.device().setDeviceInfo(info));
        client->answer = RecordingClient::respond(200, papersPng(Qt::darkCyan), QStringLiteral("image/png"));
    }
    // No value means the dialog was left without confirming, and an empty list means it was
    // confirmed without photos.
    std::optional<QList<QString>> choice;
    bool choiceDone = false;
    // Returns once the dialog is visible, while the coroutine is still waiting for its result. The
    // flag choiceDone is not reset here, so a test that opens twice must do so itself. An ASSERT
    // in a helper leaves the helper and not the test, which is why a caller checks its view again.
    void openPhotos(int count)
    {
        QList<ServiceOrderAsset> photos;
        for (int i = 1; i <= count; ++i)
            photos.append(papersPhoto(i));
        // The fixture is passed as a parameter and not captured. The lambda is gone when
        // openPhotos returns, and captures would go with it, while parameters are kept in the
        // coroutine's frame until the dialog ends.
        auto run = [](ServiceOrderCasePaperDialogsTest* self, QList<ServiceOrderAsset> photos) -> QCoro::Task<void> {
            auto opening = ServiceOrderPaperPhotosDialog::open(
                self->page, AssetRepository(test::coreApiOver(self->client)), QStringLiteral("tenant-1"),
                ServiceOrderDocumentTypeENUM::damageReport, photos, QStringLiteral("SV-7001"));
            // The result is stored before the flag, so a test that sees the flag can read the
            // choice.
            self->choice = co_await std::move(opening);
            self->choiceDone = true;
        };
        spawn(run(this, photos), QStringLiteral("test"));
        ASSERT_TRUE(test::pumpUntil([&] { return shown<ServiceOrderPaperPhotosView>() != nullptr; }));
        test::settle();
    }
    // Clicks the real box, so the view handles it like a user's click. The same call ticks a photo
    // or takes it away.
    void tick(ServiceOrderPaperPhotosView* view, int i)
    {
        GlobalCheckboxWidget* box = view->checkbox(QStringLiteral("photo-%1").arg(i));
        ASSERT_NE(box, nullptr);
        QTest::mouseClick(box->box(), Qt::LeftButton);
        test::pumpEvents(5);
    }
    // Scripts the two reads that are made before the form is shown: the store, for its e-mail
    // address, and the document templates. Call it before openEmail, or the reads find no scripted
    // answer.
    void scriptEmailChecks(bool storeHasEmail = true)
    {
        api::Json store = test::loadWireFixture("tenant", "store.json");
        store["email"] = storeHasEmail ? "oslo@fjordsport.example" : "";
        client->script("GET", kPapersStore, 200, papersBody(store));
        client->script("GET", kTemplatesPath, 200, papersBody(papersFixture("documentTemplates")));
    }
    std::optional<QString> remembered;
    bool emailDone = false;
    // Resets emailDone, so the dialog can be opened again in the same test. The argument is the
    // address of an earlier sending whose outcome is not known; the callback stores such an
    // address in remembered. Waiting for the view is not waiting for the form, which comes after
    // the checks; form() does that.
    void openEmail(std::optional<QString> unknown = std::nullopt)
    {
        emailDone = false;
        auto run = [](ServiceOrderCasePaperDialogsTest* self, std::optional<QString> unknown) -> QCoro::Task<void> {
            auto opening = onEmailServiceOrderCasePaper(
                self->page, QList<QString>{QStringLiteral("asset-1")}, self->caseCubit,
                [self](const QString& address) { self->remembered = address; },
                ServiceOrderDocumentTypeENUM::damageReport, unknown);
            co_await std::move(opening);
            self->emailDone = true;
        };
        spawn(run(this, unknown), QStringLiteral("test"));
        ASSERT_TRUE(test::pumpUntil([&] { return shown<ServiceOrderPaperEmailView>() != nullptr; }));
        test::settle();
    }
    // The wait's result is dropped and a form that does not come gives null, so callers check the
    // pointer.
    ServiceOrderPaperEmailFormWidget* form()
    {
        test::pumpUntil([&] { return shown<ServiceOrderPaperEmailFormWidget>() != nullptr; });
        return shown<ServiceOrderPaperEmailFormWidget>();
    }
    // Looks through all widgets with the name and takes the first visible one, because a line can
    // exist and be hidden. Null therefore means "not shown", which is what the tests ask.
    QWidget* visibleNamed(const QString& name) const
    {
        for (QWidget* w : window.findChildren<QWidget*>(name))
            if (w->isVisible())
                return w;
        return nullptr;
    }
    QString emailPath() const { return casePath() + QStringLiteral("/reports/email"); }
};

} // namespace service_order_case_papers_tests

// The limit is checked on confirming and not on ticking: the thirteenth photo can be ticked, but
// the dialog then refuses to close until one is taken away. The result follows the order of the
// clicks and not that of the photos.
TEST_F(ServiceOrderCasePaperDialogsTest, TwelvePhotosConfirmInTheOrderTickedAndTheThirteenthIsRefused)
{
    openPhotos(13);
    auto* view = shown<ServiceOrderPaperPhotosView>();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(QApplication::focusWidget(), view->firstFocus());
    // Waits until the first thumbnail has its picture, so the screenshots do not show an empty
    // frame.
    ASSERT_TRUE(test::pumpUntil([&] {
        auto* thumb = window.findChild<QLabel*>(QStringLiteral("ServiceOrderPaperPhotoThumb-photo-1"));
        return thumb && thumb->property("tallyraLoaded").toBool();
    }));
    // Ticked from the last backwards, then the 13th.
    for (int i = 12; i >= 1; --i)
        tick(view, i);
    EXPECT_EQ(view->counter()->text(), QStringLiteral("12 of 13 chosen"));
    EXPECT_FALSE(visibleNamed(QStringLiteral("ServiceOrderPaperPhotosCap")));
    test::screenshot(view->window(), QStringLiteral("paper_photos_twelve"));
    tick(view, 13);
    EXPECT_TRUE(visibleNamed(QStringLiteral("ServiceOrderPaperPhotosCap")));
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    test::settle();
    EXPECT_FALSE(choiceDone);
    EXPECT_TRUE(view->overLimitLine()->isVisible());
    test::screenshot(view->window(), QStringLiteral("paper_photos_over_limit"));
    // Taking one away hides the line; confirming gives the order of ticking.
    tick(view, 5);
    EXPECT_FALSE(view->overLimitLine()->isVisible());
    QTest::mouseClick(view->confirmButton(), Qt::LeftButton);
    ASSERT_TRUE(test::pumpUntil([&] { return choiceDone; }));
    ASSERT_TRUE(choice.has_value());
    // Photos 12 down to 1 without 5 make eleven, and photo-13, ticked after them, comes last as
    // the twelfth.
    QList<QString> expected;
    for (int i = 12; i >= 1; --i)
        if (i != 5)
            expected.append(QStringLiteral("photo-%1").arg(i));
    expected.append(QStringLiteral("photo-13"));
    EXPECT_EQ(*choice, expected);
}

TEST_F(ServiceOrderCasePaperDialogsTest, ConfirmingWithoutPhotosGivesAnEmptyChoiceAndEscapeGivesNone)
{
    openPhotos(2);
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(test::pumpUntil([&] { return choiceDone; }));
    EXPECT_EQ(choice, std::optional<QList<QString>>(QList<QString>{}));
    openPhotos(2);
    // The first dialog left the flag true. Without this reset the wait below would end at once and
    // read the earlier empty choice instead of the one Escape gives.
    choiceDone = false;
    test::tap(Qt::Key_Escape);
    ASSERT_TRUE(test::pumpUntil([&] { return choiceDone; }));
    EXPECT_EQ(choice, std::nullopt);
}

// Walks one form through its stages: the customer's address filled in, two refusals made in the
// form itself, one from the backend, and at last a sending that succeeds. Return, Ctrl+Return and
// the button are all used to send.
TEST_F(ServiceOrderCasePaperDialogsTest, TheFormRefusesAnEmptyOrMalformedAddressAndShowsARefusalOfTheBackend)
{
    openCase();
    scriptEmailChecks();
    openEmail();
    ServiceOrderPaperEmailFormWidget* f = form();
    ASSERT_NE(f, nullptr);
    // The field starts with the customer's address, so there is no note about another address yet.
    EXPECT_EQ(f->field()->text(), QStringLiteral("ingrid.solberg@example.no"));
    EXPECT_TRUE(f->noteText().isEmpty());
    EXPECT_TRUE(f->field()->isAncestorOf(QApplication::focusWidget())
                || f->field()->editor() == QApplication::focusWidget());
    test::screenshot(f->window(), QStringLiteral("paper_email_form"));

    f->field()->lineEdit()->selectAll();
    test::tap(Qt::Key_Backspace);
    test::tap(Qt::Key_Return);
    test::settle();
    EXPECT_EQ(f->field()->shownError(), QStringLiteral("Enter the address to send to."));
    test::typeText(QStringLiteral("ingrid.example.no"));
    // Typing removes the old error at once, while the note reacts to the text as it stands,
    // malformed or not.
    EXPECT_TRUE(f->field()->shownError().isEmpty());
    EXPECT_EQ(f->noteText(), AppLocalizations::current().serviceOrderPaperOtherAddress());
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    test::settle();
    EXPECT_EQ(f->field()->shownError(), QStringLiteral("Enter a valid e-mail address"));
    // Both refusals so far came from the form, so no request has gone out. This also makes the
    // first POST found further down the one with the corrected address.
    EXPECT_TRUE(sentTo("POST", emailPath()).isEmpty());

    f->field()->lineEdit()->selectAll();
    test::typeText(QStringLiteral("other@example.no"));
    client->script("POST", emailPath(), 422, R"({"code":"ErrInvalidEmail","message":"Mottakeren finnes ikke"})");
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(
        test::pumpUntil([&] { return visibleNamed(QStringLiteral("ServiceOrderPaperEmailRefusal")) != nullptr; }));
    // The backend's own message is shown word for word. A clear refusal means nothing was sent, so
    // field and button stay open for another try.
    auto* refusal = qobject_cast<ServiceOrderIntakeCautionLineWidget*>(
        visibleNamed(QStringLiteral("ServiceOrderPaperEmailRefusal")));
    ASSERT_NE(refusal, nullptr);
    EXPECT_EQ(refusal->textLabel()->text(), QStringLiteral("Mottakeren finnes ikke"));
    EXPECT_TRUE(f->field()->isEnabled());
    EXPECT_FALSE(f->sendButton()->buttonOptions().disabled);
    const auto body =
        QJsonDocument::fromJson(sentTo("POST", emailPath()).first().bodyText().value_or(QString()).toUtf8()).object();
    EXPECT_EQ(body.value("type").toString(), QStringLiteral("DAMAGE_REPORT"));
    EXPECT_EQ(body.value("email").toString(), QStringLiteral("other@example.no"));
    EXPECT_EQ(body.value("assetUids").toArray().size(), 1);
    test::screenshot(f->window(), QStringLiteral("paper_email_refused"));

    // The next try goes out and closes with the banner.
    client->script("POST", emailPath(), 200, papersBody(papersFixture("sentNotification")));
    QTest::mouseClick(f->sendButton(), Qt::LeftButton);
    ASSERT_TRUE(test::pumpUntil([&] { return emailDone; }));
    EXPECT_EQ(bannerText(), QStringLiteral("Sent to other@example.no"));
}

// A paused case is known without asking, so the reason replaces the form and neither the store nor
// the templates are read.
TEST_F(ServiceOrderCasePaperDialogsTest, WithMessagesPausedOnlyTheReasonShowsAndNothingIsRead)
{
    // Set before openCase, which builds the case from this setup.
    setup.paused = true;
    openCase();
    openEmail();
    ASSERT_TRUE(
        test::pumpUntil([&] { return visibleNamed(QStringLiteral("ServiceOrderPaperEmailClosedReason")) != nullptr; }));
    EXPECT_EQ(shown<ServiceOrderPaperEmailFormWidget>(), nullptr);
    EXPECT_TRUE(sentTo("GET", kPapersStore).isEmpty());
    EXPECT_TRUE(sentTo("GET", kTemplatesPath).isEmpty());
    auto* close = visibleNamed(QStringLiteral("ServiceOrderPaperEmailReasonClose"));
    ASSERT_NE(close, nullptr);
    // The close button is the one thing left to do and takes the focus, so Return ends the dialog.
    EXPECT_TRUE(test::pumpUntil([&] { return QApplication::focusWidget() == close; }));
    test::screenshot(close->window(), QStringLiteral("paper_email_paused"));
    test::tap(Qt::Key_Return);
    EXPECT_TRUE(test::pumpUntil([&] { return emailDone; }));
}

// After a timeout the mail may have gone out, so sending again could give the customer two. The
// form is locked, and the address is handed to the caller, who passes it in on the next opening to
// bring back the same locked state.
TEST_F(ServiceOrderCasePaperDialogsTest, ATimedOutSendingLocksTheFormAndReopeningFromTheSameViewerShowsIt)
{
    openCase();
    scriptEmailChecks();
    openEmail();
    ServiceOrderPaperEmailFormWidget* f = form();
    ASSERT_NE(f, nullptr);
    client->scriptFailure("POST", emailPath(), std::make_exception_ptr(RequestTimedOutException()));
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(
        test::pumpUntil([&] { return visibleNamed(QStringLiteral("ServiceOrderPaperEmailUnknown")) != nullptr; }));
    // The callback has run with the address that was tried; this value is what the second opening
    // below receives.
    EXPECT_EQ(remembered, std::optional<QString>(QStringLiteral("ingrid.solberg@example.no")));
    EXPECT_FALSE(f->field()->isEnabled());
    EXPECT_TRUE(f->sendButton()->buttonOptions().disabled || !f->sendButton()->isEnabled());
    EXPECT_EQ(f->closeButton()->objectName(), QStringLiteral("ServiceOrderPaperEmailClose"));
    // Focus has moved from the now disabled field to the close button, so the Return further down
    // closes the dialog.
    EXPECT_EQ(QApplication::focusWidget(), f->closeButton());
    test::screenshot(f->window(), QStringLiteral("paper_email_unknown"));
    // No second sending.
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    test::settle();
    // Ctrl+Return was pressed a second time, yet the count is still the one request that timed
    // out.
    EXPECT_EQ(sentTo("POST", emailPath()).size(), 1);
    test::tap(Qt::Key_Return);
    ASSERT_TRUE(test::pumpUntil([&] { return emailDone; }));

    // The remembered address is what makes this opening differ: the form comes up filled in and
    // locked with the same line, and opening it sends nothing, so the count stays at one.
    openEmail(remembered);
    ServiceOrderPaperEmailFormWidget* again = form();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->field()->text(), QStringLiteral("ingrid.solberg@example.no"));
    EXPECT_FALSE(again->field()->isEnabled());
    EXPECT_TRUE(visibleNamed(QStringLiteral("ServiceOrderPaperEmailUnknown")) != nullptr);
    EXPECT_EQ(sentTo("POST", emailPath()).size(), 1);
}
