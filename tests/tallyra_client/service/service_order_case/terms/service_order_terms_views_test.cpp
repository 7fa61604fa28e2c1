/*
 * Drives the terms dialogs, the signature pad, the signing code, the link and the held notice as
 * real widgets, with a recording client in place of a server. A dialog is opened through a
 * coroutine whose result lands in the fixture, while the test pumps the event loop until the
 * awaited widget or state appears. Checks read the widgets, the requests the client kept and the
 * fixture's result fields. An answer has to be scripted before the click or key that sends its
 * request, and a done flag has to be cleared before it can be awaited a second time.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QVBoxLayout>

#include <nlohmann/json.hpp>

#include "core/keyboard/key_router.h"
#include "core/state/spawn.h"
#include "core/time/clock.h"
#include "data/repository/exceptions.h"
#include "http/http_exceptions.h"
#include "l10n/localization_scope.h"
#include "service/service_order_case/status_change/service_order_status_change_cubit.h"
#include "service/service_order_case/status_change/service_order_status_change_keys.h"
#include "service/service_order_case/terms/service_order_status_terms_held.h"
#include "service/service_order_case/terms/service_order_terms_cubit.h"
#include "service/service_order_case/terms/service_order_terms_dialog.h"
#include "service/service_order_case/terms/service_order_terms_link.h"
#include "service/service_order_case/terms/service_order_terms_signature.h"
#include "service/service_order_case/terms/service_order_terms_signing_dialog.h"
#include "service/service_order_case/terms/service_order_terms_text_widget.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/recording_client.h"
#include "support/repository_cases.h"
#include "support/run_task.h"
#include "support/scoped_theme.h"
#include "support/screenshot.h"
#include "support/view_audit.h"
#include "tallyra_api/gen/ServiceOrderResponseSchema.h"
#include "widgets/banner.h"
#include "widgets/buttons.h"
#include "widgets/dialog_host.h"

using namespace tallyra;
using namespace tallyra::test;
using Outcome = tallyra::ServiceOrderTermsSigningOutcomeENUM;

namespace service_order_terms_views_tests {

// sentTo and lastBody compare whole paths, so the tenant and store here have to match the uids
// that SetUp gives the user.
const QString kCase = QStringLiteral("/tenants/tenant-1/stores/store-oslo/serviceorders/so-7001");
const QString kAcceptances = kCase + "/termsacceptances";
const QString kSession = kCase + "/signingsession";

QByteArray bodyOf(const api::Json& json) { return QByteArray::fromStdString(json.dump()); }

api::Json caseJson(bool accepted)
{
    // Starts from the shared wire fixture and overrides the fields the terms tests depend on, so
    // their values do not hang on the fixture. The text holds bold, italic and a list, which puts
    // each kind of formatting on screen.
    api::Json c = loadWireFixture("service_models", "case.json");
    c["termsAccepted"] = accepted;
    c["termsText"] = "Repairs are made at the **customer's risk**.\n\n- Parts are *not* returned\n- Unclaimed units "
                     "are sold after 90 days";
    return c;
}

ServiceOrder caseOf(bool accepted)
{
    // Goes through the wire schema and the model's own conversion, so a test starts from a case
    // built the way a received one is.
    return ServiceOrder::fromTallyraCore(api::ServiceOrderResponseSchema::fromJson(caseJson(accepted)));
}

// A drawn signature as the pad would keep it: a PNG, Base64.
QString drawnSignature()
{
    QImage image(220, 70, QImage::Format_RGB32);
    // A new QImage has undefined pixels, so it is filled before anything is drawn on it.
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 3));
    p.drawLine(10, 55, 60, 12);
    p.drawLine(60, 12, 90, 50);
    p.drawLine(90, 50, 200, 20);
    // The painter has to let go of the image before it is saved.
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return QString::fromLatin1(bytes.toBase64());
}

// An empty voidReason makes an acceptance that stands; a text makes it one that was voided, which
// the dialog lists among the earlier ones. The signature is Base64, or empty when there is none to
// show.
api::Json acceptance(const char* uid, const char* method, const QString& signature, const char* voidReason)
{
    return api::Json{{"acceptanceUid", uid},
                     {"serviceOrderUid", "so-7001"},
                     {"method", method},
                     {"signature", signature.toStdString()},
                     {"termsText", "Terms"},
                     {"termsUrl", ""},
                     {"acceptedAt", "2026-01-05T09:30:00.000Z"},
                     {"voidReason", voidReason}};
}

QByteArray page(const api::Json& items) { return bodyOf(onePage(items)); }

// The end of the code is an absolute time, so a test can hand out a code that has already ended by
// passing a moment in the past.
QByteArray sessionBody(const QDateTime& expiresAt)
{
    return bodyOf(api::Json{{"signingUrl", "https://sign.example.com/s/abc123"},
                            {"expiresAt", api::DateTime::fromQDateTime(expiresAt).toIsoString()}});
}

// Holds the window, the recording client and the fields the dialog coroutines write their results
// to. Those coroutines are spawned and not awaited by the test, and they write to this object when
// a dialog closes. TearDown therefore closes the dialogs and pumps events while the window and the
// fields still exist.
class ServiceOrderTermsViewsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        KeyRouter::instance().install();
        auto* column = new QVBoxLayout(&window);
        // The dialogs are opened from this field, and it gives the focus a place on the page
        // outside any dialog.
        pageField = new QLineEdit;
        column->addWidget(pageField);
        window.resize(1280, 720);
        showActive(&window);
        GlobalBanner::init(&window);
        pageField->setFocus();
        user.tenantUid = "tenant-1";
        user.storeUid = "store-oslo";
        // The signing dialog's polls of the case, whenever they fall.
        client->answer = RecordingClient::respond(200, bodyOf(caseJson(false)));
    }
    void TearDown() override
    {
        DialogHost::of(&window)->closeAll();
        pumpEvents(20);
        GlobalBanner::reset();
        // The launcher is set through a free function and outlives a test. The test that sets it
        // captures a local list by reference, so it must not stay in place for the next one.
        setServiceOrderTermsUrlLauncher({});
    }
    // Builds a new repository at each call, but they share one client, so its list of sent
    // requests covers them all.
    ServiceRepository repository() const { return ServiceRepository(coreApiOver(client)); }
    template <class T>
    T* find() const
    {
        // Gives the first match or nullptr. A closed dialog is still found until its deferred
        // deletion has run, which matters to tests that open the same dialog again.
        return window.findChild<T*>();
    }
    // Counts by method and path; a query in the URL is ignored.
    qsizetype sentTo(const QString& method, const QString& path) const
    {
        qsizetype n = 0;
        for (const auto& s : client->sent)
            n += s.method == method && s.url.path() == path ? 1 : 0;
        return n;
    }
    // Searches from the newest request backwards and skips those without a body. The acceptances
    // path gets both GET and POST, so a reread of the list after a write does not hide what the
    // write sent. Without a match the result is a null JSON value, on which at() throws.
    nlohmann::json lastBody(const QString& path) const
    {
        for (auto it = client->sent.rbegin(); it != client->sent.rend(); ++it)
            if (it->url.path() == path && it->bodyText())
                return nlohmann::json::parse(it->bodyText()->toStdString());
        return {};
    }
    static void click(QWidget* w)
    {
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
        pumpEvents(20);
    }
    // The points must not be empty, since the first is pressed and the last released. With a
    // single point there is no move between the two.
    static void stroke(QWidget* surface, QList<QPoint> points)
    {
        QTest::mousePress(surface, Qt::LeftButton, {}, points.first());
        for (const QPoint& p : points.mid(1))
            QTest::mouseMove(surface, p);
        QTest::mouseRelease(surface, Qt::LeftButton, {}, points.last());
        pumpEvents(10);
    }
    QString bannerText() const { return GlobalBanner::current() ? GlobalBanner::current()->text() : QString(); }

    // Opens the signing dialog over the page; its outcome lands in signingOutcome.
    ServiceOrderTermsSigningDialog* openSigning(bool touchMode, std::shared_ptr<ServiceIntakeIdempotencyKeys> keys = {})
    {
        // The case handed over has its terms not yet accepted, and touchMode decides whether
        // signing on this screen is offered. Opening the dialog requests a code at once, so
        // callers script the session answer first.
        ServiceOrderTermsSigningPage p{repository(), user, "store-oslo", std::move(keys), touchMode};
        spawn(runSigning(onGetServiceOrderTermsSignature(pageField, std::move(p), caseOf(false))), "test");
        // If the dialog does not appear, the wait runs out and the result is nullptr, which
        // callers catch with an assertion.
        pumpUntil([&] { return find<ServiceOrderTermsSigningDialog>() != nullptr; });
        pumpEvents(30);
        return find<ServiceOrderTermsSigningDialog>();
    }
    QCoro::Task<void> runSigning(QCoro::Task<Outcome> task)
    {
        // The outcome is stored before the flag is set, so a test that has waited for signingDone
        // can read signingOutcome.
        signingOutcome = co_await std::move(task);
        signingDone = true;
    }
    // The store argument decides what the dialog offers: a case of another store can only be read.
    // The settings say whether an acceptance is required, and nullopt stands for no settings.
    // Opening reads the acceptances, so that answer is scripted before the call.
    ServiceOrderTermsDialog* openTerms(ServiceOrder serviceOrder, ServiceOrderCaseStoreENUM store,
                                       std::optional<ServiceSettings> settings)
    {
        ServiceOrderTermsDialogPage p{repository(),        user, "store-oslo", {store, false}, std::move(serviceOrder),
                                      std::move(settings), false};
        spawn(runTerms(ServiceOrderTermsDialog::open(pageField, std::move(p))), "test");
        pumpUntil([&] { return find<ServiceOrderTermsDialog>() != nullptr; });
        pumpEvents(60);
        return find<ServiceOrderTermsDialog>();
    }
    QCoro::Task<void> runTerms(QCoro::Task<bool> task)
    {
        termsChanged = co_await std::move(task);
        termsDone = true;
    }

    std::shared_ptr<RecordingClient> client = std::make_shared<RecordingClient>();
    TallyraUser user;
    QWidget window;
    QLineEdit* pageField = nullptr;
    // These fields keep their values from one dialog to the next. After a first closing
    // signingDone and termsDone stay true, and a second wait on them would end at once unless the
    // test clears them.
    Outcome signingOutcome = Outcome::none;
    bool signingDone = false;
    bool termsChanged = false;
    bool termsDone = false;
};

// Takes one pad through empty, drawn, cleared, refused as too large and sent at exactly the limit.
// The count of POSTs to the acceptances stays 0 until the last step, which shows that neither the
// key nor the button gets past a refusal.
TEST_F(ServiceOrderTermsViewsTest, TheSignaturePadDrawsClearsAndSendsOnlyWhatFitsTheLimit)
{
    client->script("POST", kSession, 200, sessionBody(QDateTime::currentDateTimeUtc().addSecs(900)));
    // Touch mode is needed here, since the button for signing on this screen does not exist
    // without it.
    auto* signing = openSigning(true);
    ASSERT_NE(signing, nullptr);
    ASSERT_NE(signing->signHereButton(), nullptr);
    click(signing->signHereButton());
    auto* dialog = find<ServiceOrderTermsSignatureDialog>();
    ASSERT_NE(dialog, nullptr);
    pumpEvents(40);
    ServiceOrderTermsSignatureSurface* surface = dialog->pad()->surface();
    EXPECT_EQ(dialog->pad()->hint()->text(), "Sign in the box first.");
    // Nothing drawn: saving sends nothing.
    tap(Qt::Key_Return, Qt::ControlModifier);
    click(dialog->saveButton());
    EXPECT_EQ(sentTo("POST", kAcceptances), 0);
    screenshot(&window, "service_order_terms_signature_empty");

    // Two separate strokes, so the export has to cover both: x runs from 40 in the first to 420 in
    // the second, y from 60 to 150, which gives 380 by 90 before the margin.
    stroke(surface, {{40, 150}, {90, 60}, {140, 140}, {220, 70}, {320, 120}});
    stroke(surface, {{360, 100}, {420, 90}});
    EXPECT_TRUE(surface->hasStrokes());
    EXPECT_TRUE(dialog->pad()->hint()->isHidden());
    // Read back from the PNG bytes, so the size and colour checked below are those of the file
    // that would be sent, not of the widget.
    const QImage exported = QImage::fromData(surface->exportPng(), "PNG");
    ASSERT_FALSE(exported.isNull());
    // The strokes' box (40..420 by 60..150) plus 3 on every side.
    EXPECT_NEAR(exported.width(), 380 + 6, 4);
    EXPECT_NEAR(exported.height(), 90 + 6, 4);
    // The corner lies in the margin, where no stroke reaches, so it shows the background: opaque
    // white, not transparent or black.
    EXPECT_EQ(exported.pixelColor(0, 0), QColor(Qt::white));
    screenshot(&window, "service_order_terms_signature_drawn");

    click(dialog->pad()->clearButton());
    EXPECT_FALSE(surface->hasStrokes());
    click(dialog->saveButton());
    EXPECT_EQ(sentTo("POST", kAcceptances), 0);

    // 375,001 bytes are 500,004 characters: refused, and the pad freezes until Clear.
    stroke(surface, {{40, 150}, {90, 60}});
    // Replaces the export by bytes of a known size, while the real stroke keeps the pad from
    // counting as empty. Base64 writes 4 characters for each started group of 3 bytes: 375,001
    // bytes make 125,001 groups and so 4 characters more than the 500,000 allowed.
    surface->setExporter([] { return QByteArray(375001, 'x'); });
    tap(Qt::Key_Return, Qt::ControlModifier);
    pumpEvents(20);
    EXPECT_TRUE(dialog->isTooLarge());
    EXPECT_EQ(dialog->pad()->hint()->text(), "The signature is too large. Clear it and sign again.");
    EXPECT_EQ(sentTo("POST", kAcceptances), 0);
    EXPECT_FALSE(surface->isAccepting());
    screenshot(&window, "service_order_terms_signature_too_large");
    click(dialog->saveButton());
    EXPECT_EQ(sentTo("POST", kAcceptances), 0);

    click(dialog->pad()->clearButton());
    EXPECT_TRUE(surface->isAccepting());
    stroke(surface, {{40, 150}, {90, 60}});
    // 375,000 bytes are exactly 500,000 characters: sent.
    surface->setExporter([] { return QByteArray(375000, 'x'); });
    // Held back, the answer leaves the write in progress for as long as the test needs to try
    // Escape; release lets it through.
    client->hold("POST", kAcceptances);
    client->script("POST", kAcceptances, 200, bodyOf(acceptance("acc-9", "COUNTER_DEVICE", "", "")));
    click(dialog->saveButton());
    pumpEvents(20);
    EXPECT_EQ(sentTo("POST", kAcceptances), 1);
    // The length is read from the request itself, so a signature cut short to fit the limit would
    // fail here.
    EXPECT_EQ(lastBody(kAcceptances).at("signature").get<std::string>().size(), 500000u);
    EXPECT_EQ(lastBody(kAcceptances).at("method"), "COUNTER_DEVICE");
    // Escape and Cancel do nothing while it is written.
    tap(Qt::Key_Escape);
    pumpEvents(20);
    EXPECT_NE(find<ServiceOrderTermsSignatureDialog>(), nullptr);
    client->release("POST", kAcceptances);
    // A single answer ends both dialogs: the pad closes, and the signing dialog beneath it
    // finishes with the outcome recorded.
    ASSERT_TRUE(pumpUntil([&] { return signingDone; }));
    EXPECT_EQ(signingOutcome, Outcome::recorded);
    pumpEvents(20);
    EXPECT_EQ(find<ServiceOrderTermsSignatureDialog>(), nullptr);
    EXPECT_EQ(bannerText(), "Acceptance recorded");
}

// Keeps one dialog open through a working code, an ended code and a failed request, and then
// records in the store. The last step shows that an acceptance is possible even when no code could
// be made.
TEST_F(ServiceOrderTermsViewsTest, TheSigningDialogShowsItsCodeTheEndedCodeAndAFailedOpen)
{
    client->script("POST", kSession, 200, sessionBody(QDateTime::currentDateTimeUtc().addSecs(900)));
    auto* signing = openSigning(false);
    ASSERT_NE(signing, nullptr);
    EXPECT_EQ(signing->signHereButton(), nullptr) << "no signing on this screen without touch mode";
    EXPECT_TRUE(signing->qr()->code()->isVisible());
    EXPECT_DOUBLE_EQ(signing->qr()->codeOpacity(), 1.0);
    EXPECT_TRUE(signing->qr()->statusLabel()->text().startsWith("The code works until "));
    // The signing address is in no text of the dialog.
    for (QLabel* label : window.findChildren<QLabel*>())
        EXPECT_FALSE(label->text().contains("sign.example.com")) << label->text().toStdString();
    screenshot(&window, "service_order_terms_signing_waiting");

    // The code ended a second before it was handed out, so the dialog shows its ended state
    // without the test having to wait for a real expiry.
    client->script("POST", kSession, 200, sessionBody(QDateTime::currentDateTimeUtc().addSecs(-1)));
    click(signing->qr()->newCodeButton());
    pumpEvents(30);
    // An ended code is dimmed to a quarter of its opacity rather than removed, and the text beside
    // it says why.
    EXPECT_DOUBLE_EQ(signing->qr()->codeOpacity(), 0.25);
    EXPECT_EQ(signing->qr()->statusLabel()->text(), "The code has stopped working.");
    screenshot(&window, "service_order_terms_signing_expired");

    client->script("POST", kSession, 500, "{\"code\":\"ErrInternal\",\"message\":\"The signing service is down\"}");
    click(signing->qr()->newCodeButton());
    pumpEvents(30);
    EXPECT_TRUE(window.findChild<QWidget*>("serviceOrderTermsSessionError")->isVisible());
    // The button has to stay in view after a failure, as it is the way to ask for a code again.
    EXPECT_TRUE(signing->qr()->newCodeButton()->isVisible());
    screenshot(&window, "service_order_terms_signing_error");

    // In the store: confirmed, written, closed; Escape waits for the write.
    click(signing->inStoreButton());
    pumpEvents(30);
    // The click before this only asks for a confirmation. Nothing is written until Ctrl+Return, so
    // the hold and the answer can still be set up in between.
    client->hold("POST", kAcceptances);
    client->script("POST", kAcceptances, 200, bodyOf(acceptance("acc-9", "IN_STORE", "", "")));
    tap(Qt::Key_Return, Qt::ControlModifier);
    pumpEvents(30);
    EXPECT_TRUE(signing->inStoreButton()->isWorking());
    tap(Qt::Key_Escape);
    pumpEvents(20);
    EXPECT_FALSE(signingDone);
    client->release("POST", kAcceptances);
    ASSERT_TRUE(pumpUntil([&] { return signingDone; }));
    EXPECT_EQ(signingOutcome, Outcome::recorded);
    // An acceptance in the store has no drawing, and the field is left out of the request rather
    // than sent empty.
    EXPECT_FALSE(lastBody(kAcceptances).contains("signature"));
}

// A code whose answer was lost may still be made, and made after a new one it would end it: the
// new code is not offered, to a click or to the keys, nor made by the dialog opened again, until
// the lost one can no longer be made.
TEST_F(ServiceOrderTermsViewsTest, AfterALostCodeANewCodeIsOfferedOnlyOnceTheLostOneCanNoLongerBeMade)
{
    // Installed before the dialog opens, so that the time the lost request was sent and the time
    // that has passed since are read from the same clock.
    ScopedVirtualClock clock(QDateTime::currentDateTimeUtc());
    // A timeout leaves it open whether the server made the code, unlike an error answer, which the
    // previous test covers.
    client->scriptFailure("POST", kSession, std::make_exception_ptr(RequestTimedOutException()));
    auto* signing = openSigning(false);
    ASSERT_NE(signing, nullptr);
    QWidget* error = window.findChild<QWidget*>("serviceOrderTermsSessionError");
    ASSERT_TRUE(pumpUntil([&] { return error->isVisible(); }));
    GlobalButton* newCode = signing->qr()->newCodeButton();
    EXPECT_TRUE(newCode->isVisible());
    // Shown but disabled: the button keeps its place in the dialog while the wait lasts.
    EXPECT_FALSE(newCode->isEnabled());
    screenshot(&window, "service_order_terms_signing_lost_code");

    click(newCode);
    EXPECT_FALSE(newCode->hasFocus()) << "out of the keys' way";
    // Closed by Escape and opened again: it waits as the one that sent it.
    tap(Qt::Key_Escape);
    ASSERT_TRUE(pumpUntil([&] { return signingDone; }));
    // Neither opening is handed any keys, so the second dialog has to learn of the lost code by
    // another way than the page it is given.
    signing = openSigning(false);
    ASSERT_NE(signing, nullptr);
    error = window.findChild<QWidget*>("serviceOrderTermsSessionError");
    ASSERT_TRUE(pumpUntil([&] { return error->isVisible(); }));
    newCode = signing->qr()->newCodeButton();
    EXPECT_FALSE(newCode->isEnabled());
    // Stops 5 seconds short of the limit, so the click must still send nothing. The 10 seconds
    // added further down carry the clock 5 seconds past it, which tests both sides of the boundary
    // without real waiting.
    clock->advance(kWriteMayLandWithinMs - 5000);
    pumpEvents(20);
    click(newCode);
    EXPECT_EQ(sentTo("POST", kSession), 1) << "no new code while the lost one may be made";
    EXPECT_FALSE(signing->qr()->code()->isVisible());

    clock->advance(10000);
    ASSERT_TRUE(pumpUntil([&] { return newCode->isEnabled(); }));
    // The end is counted from the virtual clock, which has been moved ahead of real time; the
    // dialog has to see a code with 900 seconds left.
    client->script("POST", kSession, 200, sessionBody(clock->nowUtc().addSecs(900)));
    click(newCode);
    ASSERT_TRUE(pumpUntil([&] { return signing->qr()->code()->isVisible(); }));
    EXPECT_EQ(sentTo("POST", kSession), 2);
    EXPECT_FALSE(error->isVisible());
}

// Opens the dialog 14 times, in seven languages with and without touch mode, because a longer
// translation or the extra button may cut off or push aside a text that fits elsewhere.
TEST_F(ServiceOrderTermsViewsTest, TheSigningDialogReadsWholeInEveryLanguage)
{
    // The language belongs to a process-wide instance, so the one found here is put back at the
    // end for the tests that follow.
    const QString language = LocalizationScope::instance().appLanguageCode();
    for (const char* code : {"da", "de", "en", "fi", "nb", "nn", "sv"})
        for (bool touchMode : {false, true}) {
            SCOPED_TRACE(std::string(code) + (touchMode ? " touch" : ""));
            LocalizationScope::instance().setAppLanguageCode(QString::fromLatin1(code));
            client->script("POST", kSession, 200, sessionBody(QDateTime::currentDateTimeUtc().addSecs(900)));
            ASSERT_NE(openSigning(touchMode), nullptr);
            const QStringList found = unreadableOnScreen(&window);
            EXPECT_TRUE(found.isEmpty()) << found.join(QLatin1Char('\n')).toStdString();
            // The code's status stands under the code, not over it.
            QWidget* qr = find<ServiceOrderTermsSigningDialog>()->qr()->code();
            QWidget* status = find<ServiceOrderTermsSigningDialog>()->qr()->statusLabel();
            // Both points are mapped to the window before they are compared, as each widget counts
            // from its own corner. The top of the status must not be above the bottom of the code.
            EXPECT_GE(status->mapTo(&window, QPoint(0, 0)).y(), qr->mapTo(&window, QPoint(0, qr->height())).y())
                << "the status is drawn over the code";
            // One language is always pictured for reference; the others only when a text could not
            // be read.
            if (!found.isEmpty() || QLatin1String(code) == QLatin1String("nb"))
                screenshot(&window,
                           QStringLiteral("service_order_terms_signing_%1%2")
                               .arg(QString::fromLatin1(code), touchMode ? "_touch" : ""));
            DialogHost::of(&window)->closeAll();
            // Waits for the closed dialog's coroutine to finish before the flag is cleared.
            // Cleared too early, it would be set by the old dialog and end the next round's wait.
            pumpUntil([&] { return signingDone; });
            signingDone = false;
        }
    LocalizationScope::instance().setAppLanguageCode(language);
}

// The terms dialog held (terms required, an earlier acceptance voided) and accepted with its
// signature, then the signing dialog, at 1280 x 720 in each language and both themes: every text
// whole and at 4.5:1, the "Accepted" chip too.
TEST_F(ServiceOrderTermsViewsTest, TheTermsDialogsReadInEveryLanguageAndBothThemes)
{
    const QString language = LocalizationScope::instance().appLanguageCode();
    ServiceSettings required;
    required.termsAcceptanceRequired = true;
    // Seven languages in two themes give 14 looks, and each is checked in three scenes: held,
    // accepted and signing.
    for (const char* code : {"da", "de", "en", "fi", "nb", "nn", "sv"})
        for (const RetailThemeSetting setting :
             {RetailThemeSetting::tallyraDefault, RetailThemeSetting::vikmoClassic}) {
            const QString look = QString::fromLatin1(code)
                + (setting == RetailThemeSetting::vikmoClassic ? QStringLiteral("_chain") : QString());
            SCOPED_TRACE(look.toStdString());
            ScopedTheme theme(setting);
            LocalizationScope::instance().setAppLanguageCode(QString::fromLatin1(code));
            // Takes the scene's name so that a failure tells which of the dialogs held the
            // unreadable text; the trace above adds the language and the theme.
            const auto checked = [&](const char* scene) {
                const QStringList found = unreadableOnScreen(&window);
                EXPECT_TRUE(found.isEmpty()) << scene << "\n" << found.join(QLatin1Char('\n')).toStdString();
                if (!found.isEmpty() || QLatin1String(code) == QLatin1String("nb"))
                    screenshot(&window, QStringLiteral("service_readable_terms_%1_%2").arg(QLatin1String(scene), look));
            };
            for (const bool accepted : {false, true}) {
                const api::Json earlier = acceptance("acc-1", "COUNTER_DEVICE", "", "Wrong customer");
                // The voided acceptance is in the list both times. For the accepted case a
                // standing one is placed before it, newest first, with a drawn signature so that
                // the image takes its room in the layout too.
                client->script("GET", kAcceptances, 200,
                               page(accepted ? api::Json::array(
                                        {acceptance("acc-2", "COUNTER_DEVICE", drawnSignature(), ""), earlier})
                                             : api::Json::array({earlier})));
                // Still true from the round before, so it has to be cleared before the dialog
                // opens.
                termsDone = false;
                ASSERT_NE(openTerms(caseOf(accepted), ServiceOrderCaseStoreENUM::store, required), nullptr);
                checked(accepted ? "accepted" : "held");
                DialogHost::of(&window)->closeAll();
                ASSERT_TRUE(pumpUntil([&] { return termsDone; }));
            }
            client->script("POST", kSession, 200, sessionBody(QDateTime::currentDateTimeUtc().addSecs(900)));
            ASSERT_NE(openSigning(false), nullptr);
            checked("signing");
            DialogHost::of(&window)->closeAll();
            pumpUntil([&] { return signingDone; });
            signingDone = false;
        }
    LocalizationScope::instance().setAppLanguageCode(language);
}

// Runs a full circle in one dialog: held, recorded, void refused, voided, held again. After each
// write the button that had the focus may be gone or changed, so the test checks where the focus
// went and that it never lands on Void by itself.
TEST_F(ServiceOrderTermsViewsTest, TheTermsDialogRecordsAndVoidsAndMovesTheFocusAfterEach)
{
    ServiceSettings required;
    required.termsAcceptanceRequired = true;
    client->script("GET", kAcceptances, 200,
                   page(api::Json::array({acceptance("acc-1", "COUNTER_DEVICE", drawnSignature(), "Wrong customer")})));
    auto* dialog = openTerms(caseOf(false), ServiceOrderCaseStoreENUM::store, required);
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(window.findChild<QWidget*>("serviceOrderTermsHeld") != nullptr);
    EXPECT_TRUE(dialog->recordButton()->isVisible());
    EXPECT_TRUE(dialog->recordButton()->hasFocus());
    screenshot(&window, "service_order_terms_dialog_held");

    // Record in the store from the signing dialog; the dialog rereads the case and the list.
    client->script("POST", kSession, 200, sessionBody(QDateTime::currentDateTimeUtc().addSecs(900)));
    // The shortcut acts on Record in the terms dialog, which opens the signing dialog on top of
    // it.
    tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(pumpUntil([&] { return find<ServiceOrderTermsSigningDialog>() != nullptr; }));
    pumpEvents(30);
    click(find<ServiceOrderTermsSigningDialog>()->inStoreButton());
    // One key sets off three requests: the write, then the rereading of the case and of the list.
    // All three answers have to be in place before Ctrl+Return, or the reread would show the state
    // from before the acceptance.
    client->script("POST", kAcceptances, 200, bodyOf(acceptance("acc-2", "IN_STORE", "", "")));
    client->script("GET", kCase, 200, bodyOf(caseJson(true)));
    client->script("GET", kAcceptances, 200,
                   page(api::Json::array({acceptance("acc-2", "COUNTER_DEVICE", drawnSignature(), ""),
                                          acceptance("acc-1", "COUNTER_DEVICE", "", "Wrong customer")})));
    tap(Qt::Key_Return, Qt::ControlModifier);
    // Accepted: the focus is on Close, the safe button, not on the red Void.
    ASSERT_TRUE(pumpUntil([&] { return dialog->voidButton() != nullptr && dialog->closeButton()->hasFocus(); }));
    EXPECT_FALSE(dialog->voidButton()->hasFocus());
    EXPECT_FALSE(dialog->recordButton()->isVisible());
    EXPECT_NE(window.findChild<ServiceOrderTermsSignatureImage*>(), nullptr);
    // Offered because the list still holds the voided acc-1; a click unfolds it below the one that
    // stands.
    ASSERT_NE(dialog->historyButton(), nullptr);
    click(dialog->historyButton());
    EXPECT_NE(window.findChild<QWidget*>("serviceOrderTermsEarlier"), nullptr);
    // Focused by hand, for the picture alone, to show what the button looks like with the focus.
    dialog->voidButton()->setFocus();
    pumpEvents(20);
    screenshot(&window, "service_order_terms_dialog_accepted");

    // A refused void keeps the reason; then it is voided and the focus goes back to Record.
    click(dialog->voidButton());
    ASSERT_TRUE(pumpUntil([&] { return window.findChild<QPlainTextEdit*>() != nullptr; }));
    pumpEvents(30);
    typeText("Wrong case");
    client->script("POST", kAcceptances + "/acc-2/void", 409,
                   "{\"code\":\"ErrTermsAcceptanceVoided\",\"message\":\"The acceptance is already voided\"}");
    tap(Qt::Key_Return, Qt::ControlModifier);
    // The refusal shows up in the cubit's state, which also keeps the typed reason; the next
    // opening of the reason dialog fills its field from there.
    ASSERT_TRUE(pumpUntil([&] { return dialog->terms()->state().voidWrite.isError(); }));
    EXPECT_EQ(dialog->terms()->state().refusedVoidReason, "Wrong case");
    pumpEvents(30);
    click(dialog->voidButton());
    ASSERT_TRUE(pumpUntil([&] { return window.findChild<QPlainTextEdit*>() != nullptr; }));
    pumpEvents(30);
    EXPECT_EQ(window.findChild<QPlainTextEdit*>()->toPlainText(), "Wrong case");
    // A void is answered with the case itself, here with its terms no longer accepted, while the
    // list is read again by a request of its own.
    client->script("POST", kAcceptances + "/acc-2/void", 200, bodyOf(caseJson(false)));
    client->script("GET", kAcceptances, 200,
                   page(api::Json::array({acceptance("acc-2", "COUNTER_DEVICE", "", "Wrong case"),
                                          acceptance("acc-1", "COUNTER_DEVICE", "", "Wrong customer")})));
    tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(pumpUntil([&] { return dialog->recordButton()->isVisible() && dialog->recordButton()->hasFocus(); }));
    EXPECT_EQ(bannerText(), "Acceptance voided");
    EXPECT_EQ(lastBody(kAcceptances + "/acc-2/void").at("reason"), "Wrong case");
    tap(Qt::Key_Escape);
    ASSERT_TRUE(pumpUntil([&] { return termsDone; }));
    // The dialog's result tells its opener that the case changed while it was open, even though
    // the terms ended up not accepted, as they began.
    EXPECT_TRUE(termsChanged);
}

// Closing during the write would lose its answer, so both ways out, Escape and the Close button,
// have to be refused until it has arrived.
TEST_F(ServiceOrderTermsViewsTest, EscapeWaitsWhileAVoidIsWritten)
{
    client->script("GET", kAcceptances, 200, page(api::Json::array({acceptance("acc-1", "IN_STORE", "", "")})));
    // Opened as the workshop and without settings, which shows that voiding is offered there too
    // and does not depend on the terms being required.
    auto* dialog = openTerms(caseOf(true), ServiceOrderCaseStoreENUM::workshop, std::nullopt);
    ASSERT_NE(dialog, nullptr);
    ASSERT_NE(dialog->voidButton(), nullptr);
    click(dialog->voidButton());
    ASSERT_TRUE(pumpUntil([&] { return window.findChild<QPlainTextEdit*>() != nullptr; }));
    pumpEvents(30);
    typeText("Wrong customer");
    // The held answer keeps voidWrite in progress while both ways out are tried; without it the
    // write could be over before the first of them.
    client->hold("POST", kAcceptances + "/acc-1/void");
    client->script("POST", kAcceptances + "/acc-1/void", 200, bodyOf(caseJson(false)));
    client->script("GET", kAcceptances, 200,
                   page(api::Json::array({acceptance("acc-1", "IN_STORE", "", "Wrong customer")})));
    tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(pumpUntil([&] { return dialog->terms()->state().voidWrite.isInProgress(); }));
    pumpEvents(30);
    tap(Qt::Key_Escape);
    click(dialog->closeButton());
    pumpEvents(30);
    EXPECT_FALSE(termsDone);
    client->release("POST", kAcceptances + "/acc-1/void");
    // The same Escape that was refused has to work once the write is complete, so the block must
    // not outlast it.
    ASSERT_TRUE(pumpUntil([&] { return dialog->terms()->state().voidWrite.isComplete(); }));
    pumpEvents(30);
    tap(Qt::Key_Escape);
    ASSERT_TRUE(pumpUntil([&] { return termsDone; }));
    EXPECT_TRUE(termsChanged);
}

TEST_F(ServiceOrderTermsViewsTest, TheTermsTextIsADocumentOfStyledRunsAndAnEmptyTextTakesNoRoom)
{
    ServiceOrderTermsTextWidget text("Plain **bold** *italic* <b>not markup</b>\n\n- item");
    const QTextDocument* doc = text.document();
    // The tags the tenant typed stay visible as text, so terms cannot bring in markup of their
    // own. The blank line only separates the two blocks and leaves no empty one behind.
    EXPECT_EQ(doc->toPlainText(), QString("Plain bold italic <b>not markup</b>\n\u2022\titem"));
    QTextCursor at(const_cast<QTextDocument*>(doc));
    // A cursor reports the format of the character before it. "Plain " takes positions 0 to 5, so
    // bold starts at 6 and position 8 is inside it; italic starts at 11 and position 13 is inside
    // that.
    at.setPosition(8);
    EXPECT_EQ(at.charFormat().fontWeight(), 600);
    at.setPosition(13);
    EXPECT_TRUE(at.charFormat().fontItalic());
    // Block 1 is the list item; its top margin makes the gap that the dropped blank line stood
    // for.
    EXPECT_EQ(doc->findBlockByNumber(1).blockFormat().topMargin(), 12);
    EXPECT_GT(text.heightForWidth(400), 30);
    ServiceOrderTermsTextWidget empty(" \t\n ");
    EXPECT_TRUE(empty.isEmpty());
    // A height of 0 lets a layout hold the widget without leaving a gap where no terms were
    // written.
    EXPECT_EQ(empty.heightForWidth(400), 0);
}

// Two cases in one dialog: a store that may only read, and a signature that cannot be shown. The
// acceptance itself must still be listed as standing, since a broken image says nothing about
// whether the terms were accepted.
TEST_F(ServiceOrderTermsViewsTest, AnotherStoreOnlyReadsAndABadSignatureShowsNoRow)
{
    client->script("GET", kAcceptances, 200,
                   page(api::Json::array({acceptance("acc-1", "IN_STORE", "not base64!", "")})));
    auto* dialog = openTerms(caseOf(true), ServiceOrderCaseStoreENUM::other, std::nullopt);
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->recordButton()->isVisible());
    // Void is not made at all here, while Record exists but is hidden, hence the two kinds of
    // check.
    EXPECT_EQ(dialog->voidButton(), nullptr);
    EXPECT_TRUE(dialog->closeButton()->hasFocus());
    EXPECT_NE(window.findChild<QWidget*>("serviceOrderTermsStanding"), nullptr);
    EXPECT_EQ(window.findChild<ServiceOrderTermsSignatureImage*>(), nullptr);
    // A single character outside the Base64 alphabet is enough to refuse the whole text; it is not
    // skipped to save the rest.
    EXPECT_FALSE(serviceOrderTermsSignaturePng("iVBORw0KGgo=!").has_value());
    EXPECT_TRUE(serviceOrderTermsSignaturePng(drawnSignature()).has_value());
    EXPECT_FALSE(serviceOrderTermsSignaturePng("").has_value());
}

// The same widget takes three forms: a button for a web link, plain selectable text for other
// words, and nothing for blanks.
TEST_F(ServiceOrderTermsViewsTest, TheTermsLinkOpensOnlyAWebLinkThroughTheLauncher)
{
    QList<QUrl> opened;
    // Takes the place of the system's browser and notes what would have been opened. Returning
    // true reports that the link was opened.
    setServiceOrderTermsUrlLauncher([&](const QUrl& url) {
        opened.append(url);
        return true;
    });
    ServiceOrderTermsLinkWidget web("  HTTPS://shop.example.com/terms ");
    auto* button = web.findChild<GlobalButton*>("serviceOrderTermsLink");
    ASSERT_NE(button, nullptr);
    web.show();
    click(button);
    ASSERT_EQ(opened.size(), 1);
    // The launcher gets the trimmed and normalised address, not the text as it was typed.
    EXPECT_EQ(opened.first().toString(), "https://shop.example.com/terms");

    ServiceOrderTermsLinkWidget words("Ask at the counter");
    auto* text = words.findChild<QLabel*>("serviceOrderTermsLinkText");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), "Ask at the counter");
    EXPECT_TRUE(text->textInteractionFlags() & Qt::TextSelectableByMouse);
    EXPECT_EQ(words.findChild<GlobalButton*>(), nullptr);
    ServiceOrderTermsLinkWidget blanks("   ");
    EXPECT_TRUE(blanks.isEmpty());
    EXPECT_EQ(blanks.findChild<QLabel*>(), nullptr);
}

// Checks the notice's own button first and then the action behind it, run three times: closed
// without an acceptance, closed after a failed one, and closed after one that finds the terms
// accepted. Only the last may send the status again.
TEST_F(ServiceOrderTermsViewsTest, TheHeldNoticeRecordsAndResendsTheSameStatusWithTheSameKeys)
{
    // The same keys serve all three runs; they are what lets a repeated acceptance go out under
    // its first uid.
    auto keys = ServiceOrderStatusChangeKeys::create();
    ServiceOrderStatusChangeFacts facts;
    facts.serviceOrder = caseOf(false);
    auto change = std::make_shared<ServiceOrderStatusChangeCubit>(keys, "so-7001", repository(), user, facts);
    ServiceStatus bench;
    bench.serviceStatusUid = "status-bench";
    bench.serviceState = ServiceStateENUM::inProgress;
    // Leaves a chosen status with the cubit, so there is something to send again once the terms
    // are accepted.
    change->onChoiceStarted({bench});

    int records = 0;
    auto* held = new ServiceOrderStatusTermsHeldWidget(
        "The customer has not accepted the service terms", false, [&] { ++records; }, [] {});
    held->setFixedWidth(480);
    window.layout()->addWidget(held);
    window.layout()->setAlignment(held, Qt::AlignTop | Qt::AlignHCenter);
    pumpEvents(30);
    held->recordButton()->setFocus();
    tap(Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(records, 1);
    screenshot(held, "service_order_status_terms_held");
    // The notice has done its part; the runs below call its action directly.
    delete held;

    // Closed without an acceptance: nothing is sent again.
    client->script("POST", kSession, 200, sessionBody(QDateTime::currentDateTimeUtc().addSecs(900)));
    bool done = false;
    // The coroutine reads its captures through the lambda object, so the lambda needs a name and
    // has to live until the last run has ended. As a temporary it would be gone at the first
    // suspension.
    auto run = [&]() -> QCoro::Task<void> {
        co_await onFixServiceOrderStatusTerms(pageField, change, repository(), user, false);
        done = true;
    };
    auto started = test::start(run());
    ASSERT_TRUE(pumpUntil([&] { return find<ServiceOrderTermsSigningDialog>() != nullptr; }));
    pumpEvents(30);
    click(find<ServiceOrderTermsSigningDialog>()->closeButton());
    ASSERT_TRUE(pumpUntil([&] { return done; }));
    // Deletes the closed dialog now. Left waiting, it could be found by the next search and be
    // taken for the newly opened one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(sentTo("POST", kCase + "/events"), 0);

    // A failed in-store acceptance, then one that finds the terms accepted: the status is resent.
    for (int round = 0; round < 2; ++round) {
        done = false;
        client->script("POST", kSession, 200, sessionBody(QDateTime::currentDateTimeUtc().addSecs(900)));
        auto started2 = test::start(run());
        ASSERT_TRUE(pumpUntil([&] { return find<ServiceOrderTermsSigningDialog>() != nullptr; }));
        pumpEvents(30);
        click(find<ServiceOrderTermsSigningDialog>()->inStoreButton());
        client->script("POST", kAcceptances, round == 0 ? 500 : 409,
                       round == 0 ? "{\"code\":\"ErrInternal\",\"message\":\"Down\"}"
                                  : "{\"code\":\"ErrTermsAlreadyAccepted\",\"message\":\"Accepted\"}");
        tap(Qt::Key_Return, Qt::ControlModifier);
        // Both answers end as an error in acceptanceWrite, and the dialog stays open, so the test
        // has to close it itself. On a timeout the message lists the requests sent so far.
        ASSERT_TRUE(pumpUntil([&] {
            return find<ServiceOrderTermsSigningDialog>()->signing()->state().acceptanceWrite.isError();
        })) << round
            << " " << [&] {
                   QString all;
                   for (const auto& s : client->sent)
                       all += s.method + " " + s.url.path() + "\n";
                   return all.toStdString();
               }();
        // Scripted in both rounds, though the count at the end allows a single event: the round
        // that fails must leave its answer unused.
        client->script("POST", kCase + "/events", 200,
                       bodyOf(loadWireFixture("service_models", "events.json")["items"][0]));
        click(find<ServiceOrderTermsSigningDialog>()->closeButton());
        ASSERT_TRUE(pumpUntil([&] { return done; }));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Collects the uid from each acceptance that was sent; requests without a body, such as a
    // reading of the list, are passed over.
    const QList<QString> uids = [&] {
        QList<QString> out;
        for (const auto& s : client->sent)
            if (s.url.path() == kAcceptances && s.bodyText())
                out.append(QString::fromStdString(
                    nlohmann::json::parse(s.bodyText()->toStdString()).at("acceptanceUid").get<std::string>()));
        return out;
    }();
    // Has to stop the test when the count is wrong, as both entries are read by index next.
    ASSERT_EQ(uids.size(), 2);
    EXPECT_EQ(uids[0], uids[1]) << "the status change's keys carry the acceptance across openings";
    EXPECT_EQ(sentTo("POST", kCase + "/events"), 1);
    EXPECT_TRUE(change->state().termsAccepted);
    change->close();
}

// Terms accepted and standing: the dialog opens on Close, the safe button, each time it is opened
// again, not on the red Void.
TEST_F(ServiceOrderTermsViewsTest, AcceptedTermsOpenAndReopenOnCloseNotOnVoid)
{
    ServiceSettings required;
    required.termsAcceptanceRequired = true;
    // The second opening matters because it starts from a page that has already had a dialog open
    // and given the focus back.
    for (int opening = 1; opening <= 2; ++opening) {
        SCOPED_TRACE(opening);
        client->script("GET", kAcceptances, 200,
                       page(api::Json::array({acceptance("acc-1", "COUNTER_DEVICE", drawnSignature(), "")})));
        termsDone = false;
        auto* dialog = openTerms(caseOf(true), ServiceOrderCaseStoreENUM::store, required);
        ASSERT_NE(dialog, nullptr);
        // Close having the focus proves little until Void is there to compete for it, so the check
        // waits for the button and then a little longer for any late move of the focus.
        ASSERT_TRUE(pumpUntil([&] { return dialog->voidButton() != nullptr; }));
        pumpEvents(60);
        EXPECT_TRUE(dialog->closeButton()->hasFocus());
        EXPECT_FALSE(dialog->voidButton()->hasFocus());
        tap(Qt::Key_Escape);
        ASSERT_TRUE(pumpUntil([&] { return termsDone; }));
        pumpEvents(30);
    }
}

} // namespace service_order_terms_views_tests
