/*
 * Runs the case's writing dialogs through one table: a row opens its dialog over a case backed by
 * a recording client, fills it in and then triggers the write. The shared runner
 * runWriteDialogCase takes the fixture, the window, the client and the row. The fixture
 * republishes harness members as public, since the table's lambdas are not members of it. Order
 * matters within a row: the case is opened before its dialog, and a scripted answer is in place
 * before the key or click that sends. The table is run a second time, expanded with ways of
 * closing.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>

#include "core/enums/customer_enums.h"
#include "core/enums/service_enums.h"
#include "l10n/localization_scope.h"
#include "service/service_order_case/messages/service_order_case_channel_ticks.h"
#include "service/service_order_case/messages/service_order_case_message_dialog.h"
#include "service/service_order_case/messages/service_order_case_text_event_dialog.h"
#include "service/service_order_case/papers/service_order_paper_email_dialog.h"
#include "service/service_order_case/parts/service_order_case_part_price_dialog.h"
#include "service/service_order_case/portal_link/service_order_case_portal_link_dialog.h"
#include "service/service_order_case/quote/service_order_quote_decision_dialog.h"
#include "service/service_order_case/quote/service_order_quote_offer_cubit.h"
#include "service/service_order_case/quote/service_order_quote_offer_dialog.h"
#include "service/service_order_case/writing/service_order_case_note_dialog.h"
#include "support/run_task.h"
#include "support/write_dialog_cases.h"
#include "tallyra_client/service/service_order_case/quote/quote_case_harness.h"
#include "widgets/choice_controls.h"
#include "widgets/text_field.h"

using namespace tallyra;
using namespace tallyra::test;

namespace service_write_dialogs_close_tests {

// An open case over a recording client, for every writing dialog of the workshop.
class ServiceWriteDialogsClose : public QuoteCaseHarness,
                                 public ::testing::WithParamInterface<WriteDialogCase<ServiceWriteDialogsClose>> {
public:
    void SetUp() override
    {
        // The harness is set up first, because the lines below change the client and the device
        // that belong to it.
        QuoteCaseHarness::SetUp();
        // A request without a scripted answer gets this 404, so a call the row did not foresee
        // does not pass for a success.
        client->answer = RecordingClient::respond(404, R"({"code":"ErrNotFound","message":"Not found"})");
        LocalizationScope::instance().setAppLanguageCode(QStringLiteral("en"));
        DeviceInfo info;
        info.tenantInfo.tenantUid = QStringLiteral("tenant-1");
        info.tenantInfo.languageCode = QStringLiteral("nb");
        // SetUp is not a coroutine, so the task that stores the device info is run here instead of
        // awaited.
        runTask(device.device().setDeviceInfo(info));
    }
    static QByteArray eventBody()
    {
        return jsonBody(loadWireFixture("service_models", "events.json").at("items").at(0));
    }
    static QByteArray refusal(const char* message)
    {
        // The message is pasted into the JSON as it stands, so it must hold no quote or backslash.
        // "The case is closed" gives {"code":"ErrRefused","message":"The case is closed"}.
        return QByteArray(R"({"code":"ErrRefused","message":")") + message + "\"}";
    }
    // What a writing dialog sends to, under the case.
    static std::function<QString(const ServiceWriteDialogsClose&)> under(const char* rest)
    {
        // The table is built before a fixture exists, so the path is worked out later from the
        // fixture passed in: "/events" becomes casePath() + "/events". The lambda keeps the bare
        // pointer, so rest must be a string literal or live as long.
        return [rest](const ServiceWriteDialogsClose& h) { return h.casePath() + QLatin1String(rest); };
    }
    template <class T>
    T* showing() const
    {
        // Waits for the dialog to appear and then looks it up again. If the wait runs out the
        // result is null, and callers here use it without a check.
        pumpUntil([&] { return shown<T>() != nullptr; });
        return shown<T>();
    }
    QWidget* visibleNamed(const QString& name) const
    {
        // Looks once, without waiting, and skips hidden widgets of the same name. Null means that
        // none is visible now.
        for (QWidget* w : window.findChildren<QWidget*>(name))
            if (w->isVisible())
                return w;
        return nullptr;
    }
    using QuoteCaseHarness::caseCubit;
    using QuoteCaseHarness::caseJson;
    using QuoteCaseHarness::casePath;
    using QuoteCaseHarness::client;
    using QuoteCaseHarness::jsonBody;
    using QuoteCaseHarness::openCase;
    using QuoteCaseHarness::page;
    using QuoteCaseHarness::scriptCaseRead;
    using QuoteCaseHarness::setup;
    using QuoteCaseHarness::shown;
    using QuoteCaseHarness::window;
    // A visible text that holds the words.
    bool showsText(const QString& words) const
    {
        // Matches a part of a label's text, so a refusal still counts when the dialog puts other
        // words around it. Text in widgets that are not a QLabel is not found.
        for (QLabel* l : window.findChildren<QLabel*>())
            if (l->isVisible() && l->text().contains(words))
                return true;
        return false;
    }
};

using Case = WriteDialogCase<ServiceWriteDialogsClose>;
using H = ServiceWriteDialogsClose;

void ctrlEnter(H&) { tap(Qt::Key_Return, Qt::ControlModifier); }

// A row holds its name, the method and path of the expected write, then three steps: open the
// dialog, fill it in and script answers, trigger the write. Rows whose dialog must remain add
// staysOpen and a check of what it then shows. The names become test names, so they must be unique
// and made of letters, digits or underscores.
const Case kCases[] = {
    {"Note", "POST", H::under("/events"),
     [](H& h) {
         h.openCase();
         // Opening is spawned and not awaited, so that the row can go on to its next step while
         // the dialog is up.
         spawn(onWriteServiceOrderCaseNote(h.page, h.caseCubit), QStringLiteral("test"));
     },
     [](H& h) {
         typeText(QStringLiteral("Parts ordered"));
         // The created event answers the post, and the case read scripted next answers the refresh
         // that follows a successful write.
         h.client->script("POST", h.casePath() + "/events", 201, H::eventBody());
         h.scriptCaseRead();
     },
     ctrlEnter},
    {"NoteRefused", "POST", H::under("/events"),
     [](H& h) {
         h.openCase();
         spawn(onWriteServiceOrderCaseNote(h.page, h.caseCubit), QStringLiteral("test"));
     },
     [](H& h) {
         typeText(QStringLiteral("Parts ordered"));
         // No case read is scripted here: the refused note changes nothing on the case, and its
         // message must show in the dialog that stays open.
         h.client->script("POST", h.casePath() + "/events", 400, H::refusal("The case is closed"));
     },
     ctrlEnter, WriteDialogEnd::staysOpen,
     [](const H& h) { return h.showsText(QStringLiteral("The case is closed")); }},
    {"Message", "POST", H::under("/events"),
     [](H& h) {
         h.openCase();
         spawn(onWriteServiceOrderCaseMessage(h.page, h.caseCubit), QStringLiteral("test"));
     },
     [](H& h) {
         typeText(QStringLiteral("Your laptop is ready tomorrow."));
         auto* dialog = h.showing<ServiceOrderCaseMessageDialog>();
         // A message needs a channel, here email, ticked through its row. The text is typed first,
         // so it does not depend on where the click leaves the focus.
         QTest::mouseClick(dialog->ticks()->tile(MessageTypeENUM::email)->row(), Qt::LeftButton);
         h.client->script("POST", h.casePath() + "/events", 201, H::eventBody());
         h.scriptCaseRead();
     },
     ctrlEnter},
    {"TextEvent", "POST", H::under("/events"),
     [](H& h) {
         h.openCase();
         spawn(onWriteServiceOrderCaseTextEvent(h.page, h.caseCubit, ServiceEventTypeENUM::resolution),
               QStringLiteral("test"));
     },
     [](H& h) {
         typeText(QStringLiteral("Replaced the DC jack."));
         h.client->script("POST", h.casePath() + "/events", 201, H::eventBody());
         h.scriptCaseRead();
     },
     [](H& h) { clickWhereShown(h.showing<ServiceOrderCaseTextEventDialog>()->saveButton()); }},
    {"QuoteOffer", "POST", H::under("/quote"),
     [](H& h) {
         h.openCase();
         // The templates fail to load on purpose, so the offer has to be writable without them.
         h.client->script("GET", H::kTemplatesPath, 500, H::refusal("Templates are down"));
         spawn(ServiceOrderQuoteOfferDialog::open(h.page, h.caseCubit), QStringLiteral("test"));
     },
     [](H& h) {
         auto* offer = h.showing<ServiceOrderQuoteOfferDialog>();
         // Typing waits until the template read has ended, here with an error, so that its outcome
         // cannot disturb the price being typed.
         pumpUntil([&] { return !offer->offer()->state().quoteTexts.isInProgress(); });
         settle();
         typeText(QStringLiteral("399"));
         h.client->script("POST", h.casePath() + "/quote", 200, H::jsonBody(h.caseJson()));
         h.scriptCaseRead();
     },
     ctrlEnter},
    {"QuoteDecision", "POST", H::under("/quote/decision"),
     [](H& h) {
         // The quote's state and price go into the setup before openCase, because the case is read
         // there. Set later, the dialog would open over a case without a sent quote.
         h.setup.quoteState = "SENT";
         h.setup.quotedPrice = 150000;
         h.openCase();
         spawn(ServiceOrderQuoteDecisionDialog::open(h.page, h.caseCubit), QStringLiteral("test"));
     },
     [](H& h) {
         auto* decision = h.showing<ServiceOrderQuoteDecisionDialog>();
         // A decision needs both choices: the first segment of the decision buttons and the second
         // of the via buttons.
         QTest::mouseClick(decision->decisionButtons()->segments().at(0), Qt::LeftButton);
         QTest::mouseClick(decision->viaButtons()->segments().at(1), Qt::LeftButton);
         h.client->script("POST", h.casePath() + "/quote/decision", 200, H::jsonBody(h.caseJson()));
         h.scriptCaseRead();
     },
     ctrlEnter},
    {"PortalLink", "POST", H::under("/portaltoken"),
     [](H& h) {
         h.openCase();
         spawn(onOfferServiceOrderCasePortalLink(h.page, h.caseCubit, QStringLiteral("Ingrid Haugen"),
                                                 QStringLiteral("cust-77")),
               QStringLiteral("test"));
     },
     [](H& h) {
         // Called for its wait alone; the dialog needs no input before Ctrl+Enter.
         h.showing<ServiceOrderCasePortalLinkDialog>();
         h.client->script("POST", h.casePath() + "/portaltoken", 200, H::jsonBody(h.caseJson()));
         h.scriptCaseRead();
     },
     ctrlEnter},
    {"PartPrice", "POST", H::under("/items"),
     [](H& h) {
         h.openCase();
         // Stands in for the caller's own sending. It ignores the typed amount, posts an empty
         // body so the client has a write to record, and reports the part as added whatever the
         // answer was. That is why this row scripts no answer for the post.
         ServiceOrderPartPricedSend send = [&h](qint64) -> QCoro::Task<ServiceOrderPartAddOutcome> {
             auto posting = h.client->post(QUrl(h.casePath() + "/items"), {}, QString(), {});
             co_await std::move(posting);
             co_return ServiceOrderPartAddOutcome{ServiceOrderPartAddENUM::added};
         };
         // The lambda captures nothing and takes its values as parameters, which are kept in the
         // coroutine's frame. Captures would be lost with the temporary lambda while the dialog is
         // still open.
         spawn(
             [](QWidget* at, ServiceOrderPartPricedSend send) -> QCoro::Task<void> {
                 auto opening =
                     ServiceOrderCasePartPriceDialog::open(at, std::move(send), QStringLiteral("Brake pads"));
                 co_await std::move(opening);
             }(h.page, std::move(send)),
             QStringLiteral("test"));
     },
     [](H& h) {
         h.showing<ServiceOrderCasePartPriceView>();
         typeText(QStringLiteral("249"));
     },
     ctrlEnter},
    {"PaperEmail", "POST", H::under("/reports/email"),
     [](H& h) {
         h.openCase();
         api::Json store = loadWireFixture("tenant", "store.json");
         // The store is given an email address before the dialog reads it, and the document
         // templates are answered too.
         store["email"] = "oslo@fjordsport.example";
         h.client->script("GET", QStringLiteral("/tenants/tenant-1/stores/store-oslo"), 200, H::jsonBody(store));
         h.client->script(
             "GET", H::kTemplatesPath, 200,
             H::jsonBody(loadWireFixture("service_order_case", "case_papers.json").at("documentTemplates")));
         spawn(onEmailServiceOrderCasePaper(h.page, {QStringLiteral("asset-1")}, h.caseCubit, {},
                                            ServiceOrderDocumentTypeENUM::damageReport, std::nullopt),
               QStringLiteral("test"));
     },
     [](H& h) {
         h.showing<ServiceOrderPaperEmailFormWidget>();
         settle();
         h.client->script(
             "POST", h.casePath() + "/reports/email", 200,
             H::jsonBody(loadWireFixture("service_order_case", "case_papers.json").at("sentNotification")));
     },
     ctrlEnter},
    {"PaperEmailRefused", "POST", H::under("/reports/email"),
     [](H& h) {
         h.openCase();
         api::Json store = loadWireFixture("tenant", "store.json");
         store["email"] = "oslo@fjordsport.example";
         h.client->script("GET", QStringLiteral("/tenants/tenant-1/stores/store-oslo"), 200, H::jsonBody(store));
         h.client->script(
             "GET", H::kTemplatesPath, 200,
             H::jsonBody(loadWireFixture("service_order_case", "case_papers.json").at("documentTemplates")));
         spawn(onEmailServiceOrderCasePaper(h.page, {QStringLiteral("asset-1")}, h.caseCubit, {},
                                            ServiceOrderDocumentTypeENUM::damageReport, std::nullopt),
               QStringLiteral("test"));
     },
     [](H& h) {
         h.showing<ServiceOrderPaperEmailFormWidget>();
         settle();
         // The refusal has a widget of its own in this dialog, so the row's check looks for that
         // widget by name and not for the message.
         h.client->script("POST", h.casePath() + "/reports/email", 422, H::refusal("Mottakeren finnes ikke"));
     },
     ctrlEnter, WriteDialogEnd::staysOpen,
     [](const H& h) { return h.visibleNamed(QStringLiteral("ServiceOrderPaperEmailRefusal")) != nullptr; }},
};

TEST_P(ServiceWriteDialogsClose, StaysOpenWhileItWritesAndSendsOnce)
{
    runWriteDialogCase(*this, window, *client, GetParam());
}

// One test is made from each row, with a fresh fixture, so scripted answers and setup changes do
// not carry over to the next row.
INSTANTIATE_TEST_SUITE_P(Dialogs, ServiceWriteDialogsClose, ::testing::ValuesIn(kCases), writeDialogCaseName<H>);

// The same dialogs closed by Escape, their close button and a press outside.
class ServiceWriteDialogsCloseCloseWays : public ServiceWriteDialogsClose {};

// The derived fixture gives these rows a suite of their own. Values given to a suite reach every
// TEST_P in it, so with one shared fixture both tests would run over both tables.
TEST_P(ServiceWriteDialogsCloseCloseWays, GiveTheKeysBackToTheControlThatOpenedThem)
{
    runWriteDialogCase(*this, window, *client, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Dialogs, ServiceWriteDialogsCloseCloseWays, ::testing::ValuesIn(withCloseWays(kCases)),
                         writeDialogCaseName<H>);

} // namespace service_write_dialogs_close_tests
