#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTest>
#include <QVBoxLayout>

#include "app/devtools/http_log/http_log_exclude_repository.h"
#include "app/devtools/http_log/http_log_repository.h"
#include "app/devtools/http_log_item_open/http_log_item_open_dialog.h"
#include "core/keyboard/key_router.h"
#include "core/root/app_root.h"
#include "core/state/spawn.h"
#include "core/state/token_refresh_notifier.h"
#include "core/time/clock.h"
#include "data/models/tenant_user.h"
#include "data/repository/customer_repository.h"
#include "data/repository/order_repository.h"
#include "data/repository/product_repository.h"
#include "data/repository/service_repository.h"
#include "data/user/user_manager.h"
#include "service/service_order_case/state/service_order_case_cubit.h"
#include "service/service_order_case/status_change/service_order_status_change_cubit.h"
#include "service/service_order_case/terms/service_order_status_terms_held.h"
#include "service/service_order_case/terms/service_order_terms_cubit.h"
#include "service/service_order_case/terms/service_order_terms_dialog.h"
#include "service/service_order_case/terms/service_order_terms_signature.h"
#include "service/service_order_case/terms/service_order_terms_signing_dialog.h"
#include "standin/store.h"
#include "support/client_harness.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/run_task.h"
#include "support/screenshot.h"
#include "widgets/banner.h"
#include "widgets/buttons.h"
#include "widgets/dialog_host.h"
#include "widgets/key_values.h"

using namespace tallyra;
using namespace tallyra::test;

namespace service_terms_e2e_tests {

const QString kCaseUid = QStringLiteral("service-case-detail-2");

// Registers in its constructor rather than in SetUp, because a fixture's members are built before
// SetUp runs and the harness member below is made with the log already in the app root. It owns
// neither repository, so both must outlive it.
struct InstalledTermsLog {
    InstalledTermsLog(HTTPLogExcludeRepository& rules, HTTPLogRepository& log)
    {
        AppRoot::self().replace<HTTPLogExcludeRepository>(&rules);
        AppRoot::self().replace<HTTPLogRepository>(&log);
    }
    ~InstalledTermsLog()
    {
        AppRoot::self().replace<HTTPLogRepository>(nullptr);
        AppRoot::self().replace<HTTPLogExcludeRepository>(nullptr);
    }
};

// Yields the PNG as bare base64, with no "data:" prefix in front.
QString phoneSignature()
{
    QImage image(200, 60, QImage::Format_RGB32);
    // A new QImage has undefined pixels until it is filled.
    image.fill(Qt::white);
    QPainter p(&image);
    p.setPen(QPen(Qt::black, 3));
    p.drawLine(10, 50, 190, 10);
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return QString::fromLatin1(bytes.toBase64());
}

class ServiceTermsEndToEnd : public ::testing::Test {
protected:
    // The app root entries are set before the device is linked, and the window is shown and active
    // before the page field asks for focus, since keys go to the focused widget.
    void SetUp() override
    {
        AppRoot::self().replace<TokenRefreshNotifier>(&notifier);
        AppRoot::self().replace<UserManager>(&users);
        h.linkDemoDevice();
        kari.username = "1001";
        kari.password = "demo1001";
        kari.tenantUid = "tenant-demo";
        kari.storeUid = "store-demo-1";
        TenantUser tenantUser;
        tenantUser.tenantUserUid = "user-demo-1";
        kari.tenantUser = tenantUser;
        users.setUser(kari);
        KeyRouter::instance().install();
        auto* column = new QVBoxLayout(&window);
        pageField = new QLineEdit;
        column->addWidget(pageField);
        window.resize(1280, 720);
        showActive(&window);
        GlobalBanner::init(&window);
        pageField->setFocus();
    }
    // Dialogs are closed and their queued events run while the user manager and the notifier are
    // still registered. The case cubit is null if a test ended before making one.
    void TearDown() override
    {
        DialogHost::of(&window)->closeAll();
        pumpEvents(20);
        GlobalBanner::reset();
        if (caseCubit)
            caseCubit->close();
        AppRoot::self().replace<UserManager>(nullptr);
        AppRoot::self().replace<TokenRefreshNotifier>(nullptr);
    }
    ServiceRepository repository() { return ServiceRepository(h.api().coreApi); }
    // Returns a copy read at the moment of the call, so call it again after each step instead of
    // keeping a result. The case must exist in the store, as the lookup is dereferenced directly.
    standin::Json caseRow() { return *h.standin().store().table("serviceOrders").find(kCaseUid); }
    // Takes every row of the table whatever its case, so the counts of 1 and 2 in the test rely on
    // the table starting out empty.
    QList<standin::Json> acceptanceRows()
    {
        QList<standin::Json> rows;
        for (const auto& [uid, row] : h.standin().store().table("serviceTermsAcceptances").rows())
            rows.append(row);
        return rows;
    }
    // Searches below the window and skips hidden widgets, so a dialog that is closed but not yet
    // deleted counts as gone. Returns null when nothing matches, which the waits for a closed
    // dialog depend on.
    template <class T>
    T* visible() const
    {
        for (T* w : window.findChildren<T*>())
            if (w->isVisible())
                return w;
        return nullptr;
    }
    static void click(QWidget* w)
    {
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
        pumpEvents(20);
    }
    // The clock moves before events are pumped, so that work falling due at the new time can run
    // in the same call.
    void tick(int ms)
    {
        vc->advance(ms);
        pumpEvents(50);
    }
    QString bannerText() const { return GlobalBanner::current() ? GlobalBanner::current()->text() : QString(); }
    // Waits for the stand-in's answer and the dialog's rebuild.
    bool settleUntil(const std::function<bool()>& done) { return pumpUntil(done, 8000); }

    // The order of these members matters, as C++ builds them from top to bottom and destroys them
    // in reverse: the rules come before the log that takes them, both before their installer, and
    // the installer before the harness.
    ScopedVirtualClock vc;
    HTTPLogExcludeRepository rules;
    HTTPLogRepository log{rules};
    InstalledTermsLog installed{rules, log};
    TokenRefreshNotifier notifier;
    UserManager users;
    ClientHarness h{ClientHarness::Options{.withHttpLog = true}};
    TallyraUser kari;
    QWidget window;
    // Owned by the window through its layout; this is only a handle for focus and for opening
    // dialogs.
    QLineEdit* pageField = nullptr;
    std::shared_ptr<ServiceOrderCaseCubit> caseCubit;
};

TEST_F(ServiceTermsEndToEnd, TheCustomerSignsOnThePhoneTheStoreVoidsAndRecordsAndAHeldMoveIntoWorkGoesThrough)
{
    const auto api = h.api().coreApi;
    caseCubit = std::make_shared<ServiceOrderCaseCubit>(repository(), CustomerRepository(api), OrderRepository(api),
                                                        ProductRepository(api), false, kCaseUid, "store-demo-1", kari);
    runTask(caseCubit->onInit());
    ASSERT_TRUE(caseCubit->state().serviceOrder.isComplete());
    // The later checks for acceptance mean something only if the case starts without it.
    ASSERT_FALSE(caseCubit->state().serviceOrder.data->termsAccepted);

    // From the case's terms chip: the terms dialog, held for the terms.
    bool termsClosed = false;
    // The lambda is a coroutine, and its captures live in the closure object, not in the
    // coroutine's frame. It therefore needs a name that outlives the task; a temporary would leave
    // dangling captures after the first suspension.
    auto openTerms = [&]() -> QCoro::Task<void> {
        co_await onOpenServiceOrderCaseTerms(pageField, caseCubit, repository(), kari, true);
        termsClosed = true;
    };
    // Started without waiting for its end, because it finishes only after the dialog has closed
    // and the test must work that dialog meanwhile.
    auto started = test::start(openTerms());
    ASSERT_TRUE(settleUntil([&] { return visible<ServiceOrderTermsDialog>() != nullptr; }));
    // Used up to the Escape that closes the dialog, and not after it.
    ServiceOrderTermsDialog* terms = visible<ServiceOrderTermsDialog>();
    ASSERT_TRUE(settleUntil([&] { return terms->terms()->state().acceptances.isComplete(); }));
    EXPECT_NE(window.findChild<QWidget*>("serviceOrderTermsHeld"), nullptr);

    // Record: the QR code of a session; the signature dialog opens above it.
    click(terms->recordButton());
    ASSERT_TRUE(settleUntil([&] {
        auto* s = visible<ServiceOrderTermsSigningDialog>();
        // The dialog can be visible before its session has arrived, so both are awaited.
        return s && s->signing()->state().session.has_value();
    }));
    ServiceOrderTermsSigningDialog* signing = visible<ServiceOrderTermsSigningDialog>();
    const QString url = signing->signing()->state().session->signingUrl;
    // Takes what follows the last slash: an address ending in "/sign/abc" gives "abc", one ending
    // in a slash gives an empty token.
    const QString token = url.section(u'/', -1);
    ASSERT_FALSE(token.isEmpty());
    click(signing->signHereButton());
    ASSERT_TRUE(settleUntil([&] { return visible<ServiceOrderTermsSignatureDialog>() != nullptr; }));

    // The customer signs on the phone while the signature dialog is open.
    const QString signature = phoneSignature();
    const auto signedPage =
        h.standin().answer("POST", "/sign/" + token, {},
                           QJsonDocument(QJsonObject{{"signature", signature}}).toJson(QJsonDocument::Compact));
    ASSERT_EQ(signedPage.status, 200);
    // Three seconds pass on the virtual clock without a real wait of that length.
    tick(3000);
    ASSERT_TRUE(settleUntil([&] { return visible<ServiceOrderTermsSigningDialog>() == nullptr; }));
    // The signature dialog was open above the signing dialog and has to go with it.
    EXPECT_EQ(visible<ServiceOrderTermsSignatureDialog>(), nullptr);
    EXPECT_EQ(bannerText(), "The customer has signed");
    ASSERT_TRUE(settleUntil([&] { return terms->terms()->state().standingAcceptance().has_value(); }));
    EXPECT_EQ(terms->terms()->state().standingAcceptance()->method, ServiceTermsAcceptanceMethodENUM::portalLink);
    // The dialog's rows are made anew from the answer: wait for them.
    EXPECT_TRUE(settleUntil([&] {
        for (auto* row : window.findChildren<GlobalFlexKeyValueWidget*>())
            if (row->isVisible() && row->valueText() == "In the portal")
                return true;
        return false;
    }));
    // The fallback is the opposite of the expected value, here and in the later termsAccepted
    // checks, so a row lacking the field fails.
    EXPECT_TRUE(caseRow().value("termsAccepted", false));
    ASSERT_EQ(acceptanceRows().size(), 1);
    EXPECT_EQ(acceptanceRows().first().value("method", ""), "PORTAL_LINK");
    screenshot(&window, "service_terms_e2e_signed_in_portal");
    // The spent token signs nothing.
    EXPECT_EQ(h.standin()
                  .answer("POST", "/sign/" + token, {},
                          QJsonDocument(QJsonObject{{"signature", signature}}).toJson(QJsonDocument::Compact))
                  .status,
              404);

    // Void back to "Not accepted".
    ASSERT_TRUE(settleUntil([&] { return terms->voidButton() != nullptr; }));
    click(terms->voidButton());
    ASSERT_TRUE(settleUntil([&] { return visible<QPlainTextEdit>() != nullptr; }));
    // Typed keys go to the focused widget, so a visible but unfocused field would miss the text.
    ASSERT_TRUE(settleUntil([&] { return visible<QPlainTextEdit>()->hasFocus(); }));
    typeText("Signed the wrong case");
    tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(settleUntil([&] { return terms->recordButton()->isVisible(); }));
    EXPECT_FALSE(caseRow().value("termsAccepted", true));
    // Voiding keeps the acceptance row and adds the reason to it; that is why the next acceptance
    // makes two rows.
    EXPECT_EQ(acceptanceRows().first().value("voidReason", ""), "Signed the wrong case");
    EXPECT_EQ(window.findChild<QLabel*>("serviceOrderTermsAcceptedChip")->text(), "Not accepted");

    // A code that has ended dims; "New code" renews it.
    h.standin().setSigningSessionSeconds(0);
    // Clicked after the lifetime is set to 0, so the session this opens has already ended when it
    // is shown.
    click(terms->recordButton());
    ASSERT_TRUE(settleUntil([&] {
        auto* s = visible<ServiceOrderTermsSigningDialog>();
        return s && s->signing()->state().session.has_value();
    }));
    // Fetched anew, since the earlier pointer belongs to the dialog that closed after the customer
    // signed.
    signing = visible<ServiceOrderTermsSigningDialog>();
    EXPECT_TRUE(signing->signing()->state().isExpired);
    EXPECT_DOUBLE_EQ(signing->qr()->codeOpacity(), 0.25);
    // Has to precede the click on "New code", or the renewed session would end at once too.
    h.standin().setSigningSessionSeconds(900);
    click(signing->qr()->newCodeButton());
    ASSERT_TRUE(settleUntil([&] {
        return !signing->signing()->state().isExpired && !signing->signing()->state().sessionOpen.isInProgress();
    }));
    EXPECT_DOUBLE_EQ(signing->qr()->codeOpacity(), 1.0);

    // Accepted in the store.
    click(signing->inStoreButton());
    pumpEvents(30);
    tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(settleUntil([&] { return visible<ServiceOrderTermsSigningDialog>() == nullptr; }));
    EXPECT_EQ(bannerText(), "Acceptance recorded");
    ASSERT_TRUE(settleUntil([&] { return terms->terms()->state().serviceOrder.termsAccepted; }));
    EXPECT_TRUE(caseRow().value("termsAccepted", false));
    EXPECT_EQ(acceptanceRows().size(), 2);
    tap(Qt::Key_Escape);
    ASSERT_TRUE(settleUntil([&] { return termsClosed; }));
    // The case cubit behind the dialog must also learn of the acceptance, not just the dialog's
    // own state.
    ASSERT_TRUE(settleUntil([&] { return caseCubit->state().serviceOrder.data->termsAccepted; }));

    // Voided once more, a move into work is held for the terms; recorded from the hold, it is written.
    QString standingUid;
    // Picks the acceptance without a void reason. The first row carries "Signed the wrong case",
    // so the second one's uid is taken.
    for (const auto& row : acceptanceRows())
        if (row.value("voidReason", std::string()).empty())
            standingUid = QString::fromStdString(row.value("acceptanceUid", std::string()));
    runTask(
        repository().voidServiceOrderTermsAcceptance(standingUid, "Again", kCaseUid, "store-demo-1", "tenant-demo"));
    // The void above went through the repository, past the case cubit, so the cubit is reread
    // before its keys are handed to the status change.
    runTask(caseCubit->onReread());
    auto change =
        std::make_shared<ServiceOrderStatusChangeCubit>(caseCubit->statusChangeKeys(), kCaseUid, repository(), kari);
    runTask(change->onInit());
    ServiceStatus bench;
    for (const ServiceStatus& s : change->state().serviceStatuses.data.value_or(QList<ServiceStatus>{}))
        if (s.serviceStatusUid == "service-status-bench")
            bench = s;
    // If the status is not offered, bench stays default-made and this stops the test before an
    // empty choice is written.
    ASSERT_EQ(bench.serviceStatusUid, "service-status-bench");
    change->onChoiceStarted({bench});
    runTask(change->onStatusWritten());
    // Also guards the dereference of the refusal just below.
    ASSERT_TRUE(change->state().isTermsHeld());
    // The two callbacks are empty because the test calls the fixing function itself. The window
    // takes ownership through its layout.
    auto* held = new ServiceOrderStatusTermsHeldWidget(
        *change->state().termsRefusal, false, [] {}, [] {});
    held->setFixedWidth(480);
    window.layout()->addWidget(held);
    window.layout()->setAlignment(held, Qt::AlignTop | Qt::AlignHCenter);
    pumpEvents(30);
    screenshot(held, "service_terms_e2e_hold");
    bool fixed = false;
    auto fix = [&]() -> QCoro::Task<void> {
        co_await onFixServiceOrderStatusTerms(held, change, repository(), kari, false);
        fixed = true;
    };
    auto fixing = test::start(fix());
    ASSERT_TRUE(settleUntil([&] { return visible<ServiceOrderTermsSigningDialog>() != nullptr; }));
    pumpEvents(50);
    click(visible<ServiceOrderTermsSigningDialog>()->inStoreButton());
    pumpEvents(30);
    tap(Qt::Key_Return, Qt::ControlModifier);
    // Set only once the fixing coroutine has returned, so the status write can be checked right
    // after.
    ASSERT_TRUE(settleUntil([&] { return fixed; }));
    EXPECT_TRUE(change->state().statusWrite.isComplete())
        << change->state().statusWrite.error.value_or("").toStdString();
    EXPECT_EQ(caseRow().value("serviceState", ""), "IN_PROGRESS");
    EXPECT_TRUE(caseRow().value("termsAccepted", false));
    change->close();

    // No line of the run's HTTP log holds the signing address or a signature.
    const QString signatureStart = signature.left(40);
    int logged = 0;
    for (const HTTPLogEntry& entry : log.list()) {
        const QString whole = entry.url.toString() + QString::fromStdString(buildStructuredRequest(entry).dump())
            + QString::fromStdString(buildStructuredResponse(entry).dump());
        ++logged;
        EXPECT_FALSE(whole.contains(token)) << entry.url.toString().toStdString();
        EXPECT_FALSE(whole.contains(signatureStart)) << entry.url.toString().toStdString();
        EXPECT_FALSE(whole.contains("/sign/")) << entry.url.toString().toStdString();
    }
    // Without a minimum, an empty log would pass the loop above with nothing checked.
    EXPECT_GT(logged, 10);
}

} // namespace service_terms_e2e_tests
