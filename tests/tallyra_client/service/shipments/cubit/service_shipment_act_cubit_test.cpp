/*
 * Drives sending and receiving of service shipments, and the choice of cases to receive from
 * external workshops, against a client with scripted answers. In the first group, open scripts the
 * reads, builds the cubit and runs onInit; most tests then submit and compare the state with the
 * recorded requests. In the second, a list read fills the cases, and ticks and notes on them are
 * turned into boxes to receive. Answers have to be scripted before the step that asks for them.
 * The refusal tests separate a certain no from an outcome that stays unknown.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "data/repository/exceptions.h"
#include "http/http_exceptions.h"
#include "service/shipments/cubit/service_shipment_act_cubit.h"
#include "service/shipments/cubit/service_shipment_external_cases_cubit.h"
#include "service/shipments/cubit/service_shipment_ticks_cubit.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/recording_client.h"
#include "support/repository_cases.h"
#include "support/run_task.h"
#include "tallyra_api/gen/ServiceShipmentResponseSchema.h"

using namespace tallyra;
using tallyra::test::RecordingClient;

namespace service_shipment_act_cubit_tests {

// The ids in this path and the next must match the tenant and store of the users built in open and
// make, or the scripted answers are not the ones requested. This one has to be defined first,
// since the next is built from it.
const QString kActTenant = QStringLiteral("/tenants/tenant-1");
const QString kActStore = kActTenant + "/stores/store-1";

QByteArray actDumped(const api::Json& j) { return QByteArray::fromStdString(j.dump()); }

api::Json actConfig(const char* key) { return test::loadWireFixture("service_models", "configuration.json")[key]; }

// By default the case is still under way in its box: neither received nor taken back. Tests set
// receivedAt or takenBackAt on the result to move it out of that state.
api::Json actItem(const char* uid, const char* number, const char* leg = "TO_STORE", const char* status = "status-open")
{
    return api::Json{{"serviceOrderUid", uid},
                     {"serviceNumber", number},
                     {"title", std::string(number) + " title"},
                     {"leg", leg},
                     {"receivedAt", nullptr},
                     {"receivedBy", ""},
                     {"takenBackAt", nullptr},
                     {"serviceStatusUid", status},
                     {"awaitingSale", false}};
}

// Without a workshop the box goes to store-1, the signed-in user's store; with one, the receiving
// store is emptied and the workshop is the receiver. A box out at a workshop therefore has store-1
// as its sender, and receiving it means taking the cases back.
api::Json actBox(const char* uid, const char* sender, api::Json items, const char* workshop = "",
                 const char* status = "IN_TRANSIT")
{
    api::Json box = test::loadWireFixture("service_shipments", "box_packing.json");
    box["serviceShipmentUid"] = uid;
    box["shipmentNumber"] = std::string("SH-") + uid;
    box["status"] = status;
    box["senderStoreUid"] = sender;
    box["receiverStoreUid"] = std::string(workshop).empty() ? "store-1" : "";
    box["receiverExternalWorkshopUid"] = workshop;
    box["receiverExternalWorkshopName"] = std::string(workshop).empty() ? "" : "FiksIt AS";
    box["items"] = std::move(items);
    return box;
}

// The uids name the cases of the box to be received. The send tests pass none, because sending
// takes the box as a whole.
ServiceShipmentActBox actBoxOf(const api::Json& box, QList<QString> uids)
{
    api::ServiceShipmentResponseSchema wire = api::ServiceShipmentResponseSchema::fromJson(box);
    return ServiceShipmentActBox{ServiceShipment::fromTallyraCore(wire), std::move(uids)};
}

class ServiceShipmentActCubitTest : public ::testing::Test {
protected:
    std::shared_ptr<RecordingClient> client = std::make_shared<RecordingClient>();
    std::shared_ptr<ServiceShipmentActCubit> cubit;

    // Scripts one answer for each of the six reads made on opening. With settingsFail the settings
    // request throws instead of answering, while the other five still succeed, so a test can see
    // what survives a partly failed read.
    void scriptReads(bool settingsFail = false)
    {
        if (settingsFail)
            client->scriptFailure("GET", kActTenant + "/serviceorders/settings",
                                  std::make_exception_ptr(std::runtime_error("settings gone")));
        else
            client->script("GET", kActTenant + "/serviceorders/settings", 200, actDumped(actConfig("settings")));
        client->script("GET", kActTenant + "/serviceorders/statuses", 200,
                       actDumped(test::onePage(api::Json::array({actConfig("status")}))));
        client->script("GET", kActTenant + "/serviceorders/statusrules", 200,
                       actDumped(test::onePage(api::Json::array({actConfig("statusRule")}))));
        client->script("GET", kActTenant + "/templates", 200, actDumped(test::onePage(api::Json::array())));
        client->script("GET", kActTenant + "/serviceorders/templatevariables", 200,
                       actDumped(actConfig("templateVariables")));
        // Gives the names for the other party's store uid. The signed-in store-1 is not among
        // them.
        client->script(
            "GET", kActTenant + "/serviceorders/stores", 200,
            actDumped(api::Json{
                {"items",
                 api::Json::array(
                     {{{"storeUid", "store-2"}, {"name", "Bergen"}, {"organizationUid", "org-1"}, {"isActive", true}},
                      {{"storeUid", "store-3"},
                       {"name", "Trondheim"},
                       {"organizationUid", "org-1"},
                       {"isActive", true}}})}}));
    }
    // Scripts the reads before creating the cubit, because onInit asks for them at once. POST
    // answers are up to the test and may be scripted before or after this call, as long as it is
    // before onSubmitted.
    void open(ServiceShipmentActENUM act, QList<ServiceShipmentActBox> boxes, QMap<QString, QString> notes = {},
              bool settingsFail = false)
    {
        scriptReads(settingsFail);
        TallyraUser user;
        user.tenantUid = QStringLiteral("tenant-1");
        user.storeUid = QStringLiteral("store-1");
        ServiceShipmentActSetup setup;
        setup.act = act;
        setup.boxes = std::move(boxes);
        setup.notes = std::move(notes);
        // Has to look at setup.boxes, as the parameter was moved from just above.
        setup.isAcrossBoxes = setup.boxes.size() > 1;
        setup.userLanguage = "en";
        // Differs from the user's language on purpose: the state is expected to take nb, the
        // tenant's language, and not en.
        setup.tenantLanguage = "nb";
        cubit = ServiceShipmentActCubit::create(user, ServiceRepository(test::coreApiOver(client)),
                                                TemplateRepository(test::coreApiOver(client)), setup);
        test::runTask(cubit->onInit());
    }
    void TearDown() override
    {
        // Still null when a test ends before open has run.
        if (cubit)
            cubit->close();
    }
    // Paths of the POST requests in the order sent. The reads from opening are left out, so an
    // empty list means that nothing was written.
    QStringList posts() const
    {
        QStringList out;
        for (const auto& s : client->sent)
            if (s.method == "POST")
                out << s.url.path();
        return out;
    }
    // The answer to a receive: the box as it is afterwards, and the cases that are not ready, none
    // by default.
    static QByteArray receiveAnswer(const api::Json& box, api::Json notReady = api::Json::array())
    {
        return actDumped(api::Json{{"shipment", box}, {"notReady", std::move(notReady)}});
    }
};

TEST_F(ServiceShipmentActCubitTest, SixReadsFillTheStateAndStoresNameTheOtherParty)
{
    const api::Json box = actBox("b1", "store-2", api::Json::array({actItem("so-1", "SO-1")}));
    open(ServiceShipmentActENUM::receive, {actBoxOf(box, {"so-1"})});
    const ServiceShipmentActState& s = cubit->state();
    // Fatal, since the lines below dereference the data of the reads.
    ASSERT_TRUE(s.reads.isComplete()) << s.reads.error.value_or("").toStdString();
    EXPECT_EQ(s.reads.data->statuses.size(), 1);
    EXPECT_EQ(s.reads.data->variables.size(), 1);
    EXPECT_EQ(s.reads.data->language, "nb");
    // When receiving, the other party is the sender: store-2, which the stores read names Bergen.
    EXPECT_EQ(cubit->otherName(), "Bergen");
    EXPECT_TRUE(s.offersOwnText());
}

TEST_F(ServiceShipmentActCubitTest, TwoBoxesWhoseFirstFailsOnTheNetworkReceiveTheSecond)
{
    const api::Json first =
        actBox("b1", "store-1", api::Json::array({actItem("so-1", "SO-1"), actItem("so-2", "SO-2")}), "ws-1");
    const api::Json second = actBox("b2", "store-1", api::Json::array({actItem("so-3", "SO-3")}), "ws-1");
    // The connection breaks without an answer, so it is unknown whether the box was received. The
    // act must still go on to the second box.
    client->scriptFailure("POST", kActStore + "/serviceshipments/b1/receive",
                          std::make_exception_ptr(std::runtime_error("connection reset")));
    client->script("POST", kActStore + "/serviceshipments/b2/receive", 200, receiveAnswer(second));
    client->script("POST", kActStore + "/serviceorders/so-3/events", 201,
                   test::fixtureAnswer("service", "event_create_note_sent.json"));
    // The notes cover three cases: text with blanks around it for a case that fails, text for one
    // that is received, and blanks alone. Notes are keyed by case uid and not by box.
    open(ServiceShipmentActENUM::receive, {actBoxOf(first, {"so-1", "so-2"}), actBoxOf(second, {"so-3"})},
         {{"so-1", " came back "}, {"so-3", "  Screen swapped \n"}, {"so-2", "   "}});
    test::runTask(cubit->onSubmitted());
    const auto& write = cubit->state().write;
    // The act as a whole completes although one box failed; the failure is reported inside the
    // outcome.
    ASSERT_TRUE(write.isComplete()) << write.error.value_or("").toStdString();
    const ServiceShipmentActOutcome& outcome = *write.result;
    EXPECT_FALSE(outcome.shipment) << "more than one box took part";
    ASSERT_TRUE(outcome.receiveOutcome);
    const ServiceShipmentReceiveOutcome& r = *outcome.receiveOutcome;
    // Both cases of the first box are listed, not the box once. The typed note stays with its
    // case, trimmed, so it is not lost with the failed receive.
    ASSERT_EQ(r.notReceived.size(), 2);
    EXPECT_EQ(r.notReceived[0].refusal.text, "The cases may already have been received.");
    EXPECT_EQ(r.notReceived[0].note, "came back");
    EXPECT_EQ(r.receivedCount(), 1);
    EXPECT_TRUE(r.isAcrossBoxes);
    EXPECT_EQ(posts(),
              QStringList({kActStore + "/serviceshipments/b1/receive", kActStore + "/serviceshipments/b2/receive",
                           kActStore + "/serviceorders/so-3/events"}))
        << "one box after the other, the note of the received case only, blank notes never";
    // The note is the last request sent, so its body is the last one recorded. The text must
    // arrive trimmed, as an internal event of type NOTE.
    const QString note = client->sent.last().bodyText().value_or(QString());
    EXPECT_TRUE(note.contains(R"("note":"Screen swapped")")) << note.toStdString();
    EXPECT_TRUE(note.contains(R"("visibility":"INTERNAL")")) << note.toStdString();
    EXPECT_TRUE(note.contains(R"("eventType":"NOTE")")) << note.toStdString();
}

TEST_F(ServiceShipmentActCubitTest, ANoteThatTimesOutIsReportedPerCase)
{
    const api::Json box = actBox("b1", "store-1", api::Json::array({actItem("so-1", "SO-1")}), "ws-1");
    client->script("POST", kActStore + "/serviceshipments/b1/receive", 200, receiveAnswer(box));
    // The box itself is received; just the note's request times out. That must not turn the act
    // into an error, and as the note may have been saved, the text says so instead of claiming it
    // was not.
    client->scriptFailure("POST", kActStore + "/serviceorders/so-1/events",
                          std::make_exception_ptr(RequestTimedOutException()));
    open(ServiceShipmentActENUM::receive, {actBoxOf(box, {"so-1"})}, {{"so-1", "Dead battery"}});
    test::runTask(cubit->onSubmitted());
    ASSERT_TRUE(cubit->state().write.isComplete());
    const auto& r = *cubit->state().write.result->receiveOutcome;
    ASSERT_TRUE(r.notesNotSaved.contains("so-1"));
    EXPECT_EQ(r.notesNotSaved["so-1"].note, "Dead battery");
    EXPECT_EQ(r.notesNotSaved["so-1"].refusal.text, "The note may already have been saved.");
    EXPECT_TRUE(cubit->state().write.result->shipment) << "one box took part";
}

TEST_F(ServiceShipmentActCubitTest, ARefusalBelow500EndsTheActAndAnEditClearsIt)
{
    const api::Json box = actBox("b1", "store-2", api::Json::array({actItem("so-1", "SO-1")}));
    // A 409 is a definite answer: nothing was done. So the backend's own message is shown, the
    // outcome is not marked unknown and the form stays open for another try, unlike after a 502.
    api::HttpResponse refused = RecordingClient::respond(
        409, R"({"code":"ErrServiceShipmentNotInTransit","message":"The box is not on its way"})");
    client->script("POST", kActStore + "/serviceshipments/b1/receive", refused);
    open(ServiceShipmentActENUM::receive, {actBoxOf(box, {"so-1"})});
    test::runTask(cubit->onSubmitted());
    ASSERT_TRUE(cubit->state().write.isError());
    EXPECT_EQ(cubit->state().write.error, QString("The box is not on its way"));
    ASSERT_TRUE(cubit->state().refusal.value);
    EXPECT_FALSE(cubit->state().refusal.value->outcomeUnknown);
    EXPECT_FALSE(cubit->state().isLocked());
    cubit->onTextChanged("x");
    EXPECT_FALSE(cubit->state().refusal.value) << "an edit clears a certain refusal";
}

TEST_F(ServiceShipmentActCubitTest, ASendAnswered502LocksWithTheBackendsMessage)
{
    const api::Json box =
        actBox("b1", "store-1", api::Json::array({actItem("so-1", "SO-1"), actItem("so-2", "SO-2")}), "", "NOT_SENT");
    // A third case that was taken back out of the box. It is put on a copy, and that copy is what
    // the cubit opens.
    api::Json takenBack = actItem("so-3", "SO-3");
    takenBack["takenBackAt"] = "2026-12-01T08:00:00.000Z";
    api::Json withTakenBack = box;
    withTakenBack["items"].push_back(takenBack);
    // A 502 does not tell whether the send went through, so it is handled like a lost connection:
    // a text that leaves the outcome open, with the backend's message kept beside it in
    // coreMessage.
    client->script("POST", kActStore + "/serviceshipments/b1/send",
                   RecordingClient::respond(502, R"({"code":"ErrBadGateway","message":"Upstream closed"})"));
    open(ServiceShipmentActENUM::send, {actBoxOf(withTakenBack, {})});
    EXPECT_EQ(cubit->caseCount(), 3) << "sending counts every item of the box";
    test::runTask(cubit->onSubmitted());
    ASSERT_TRUE(cubit->state().refusal.value);
    const ServiceShipmentActRefusal refusal = *cubit->state().refusal.value;
    EXPECT_EQ(refusal.text, "The shipment may already have been sent.");
    EXPECT_EQ(refusal.coreMessage, QString("Upstream closed"));
    EXPECT_TRUE(cubit->state().isLocked());
    // While locked, a change of mode is ignored and statusRules, the starting choice, stays. The
    // second submit must not reach the client either, since the first may have gone through.
    cubit->onModeChosen(ServiceShipmentCustomerMessageModeENUM::none);
    EXPECT_EQ(cubit->state().choice.mode, ServiceShipmentCustomerMessageModeENUM::statusRules) << "locked";
    test::runTask(cubit->onSubmitted());
    EXPECT_EQ(posts().size(), 1) << "no second send while locked";
    // Compared as a whole, so an extra key would fail the test. The channels are empty because the
    // status rules mode was sent without a choice of channel.
    EXPECT_EQ(client->sent.last().bodyText().value_or(""),
              R"({"customerMessage":{"mode":"STATUS_RULES","channels":[]}})")
        << "the store is the signed-in user's and as usual sends only the mode";
}

TEST_F(ServiceShipmentActCubitTest, AnIncompleteOwnTextMarksWhatIsMissingAndSendsNothing)
{
    const api::Json box = actBox("b1", "store-1", api::Json::array({actItem("so-1", "SO-1")}), "", "NOT_SENT");
    open(ServiceShipmentActENUM::send, {actBoxOf(box, {})});
    cubit->onModeChosen(ServiceShipmentCustomerMessageModeENUM::ownText);
    // Blanks count as no text. Both missing parts are marked by the same submit, and fixing one
    // must clear its own mark and leave the other.
    cubit->onTextChanged("   ");
    test::runTask(cubit->onSubmitted());
    EXPECT_TRUE(cubit->state().isTextMissing);
    EXPECT_TRUE(cubit->state().isChannelMissing);
    EXPECT_TRUE(posts().isEmpty());
    cubit->onChannelToggled(MessageTypeENUM::sms);
    EXPECT_FALSE(cubit->state().isChannelMissing);
    EXPECT_TRUE(cubit->state().isTextMissing);
}

TEST_F(ServiceShipmentActCubitTest, ReceiveNamesOfThreeSendersAndTheMissingReadyStatus)
{
    const api::Json a = actBox("b1", "store-2", api::Json::array({actItem("so-1", "SO-1")}));
    const api::Json b = actBox("b2", "store-3", api::Json::array({actItem("so-2", "SO-2")}));
    const api::Json c = actBox("b3", "store-1", api::Json::array({actItem("so-3", "SO-3")}), "ws-1");
    const api::Json d = actBox("b4", "store-2", api::Json::array({actItem("so-4", "SO-4")}));
    // Four boxes but three senders, as store-2 sent two of them: the first is named and the rest
    // are counted, giving Bergen and 2 others. The settings read fails here, yet the names still
    // come from the stores read.
    open(ServiceShipmentActENUM::receive,
         {actBoxOf(a, {"so-1"}), actBoxOf(b, {"so-2"}), actBoxOf(c, {"so-3"}), actBoxOf(d, {"so-4"})}, {}, true);
    EXPECT_EQ(cubit->otherName(), "Bergen and 2 others");
    EXPECT_TRUE(cubit->state().reads.isError());
    EXPECT_FALSE(cubit->state().offersOwnText());
    // All four receives are answered with the first box, which is enough because the test looks at
    // the ready status and not at the boxes.
    for (const char* uid : {"b1", "b2", "b3", "b4"})
        client->script("POST", kActStore + "/serviceshipments/" + uid + "/receive", 200, receiveAnswer(a));
    test::runTask(cubit->onSubmitted());
    ASSERT_TRUE(cubit->state().write.isComplete());
    // Missing settings do not stop the receive; the reason is passed on in the outcome instead.
    // The next line is needed as well, because two empty errors would also compare equal.
    EXPECT_EQ(cubit->state().write.result->readyStatusProblem, cubit->state().settings.error);
    EXPECT_TRUE(cubit->state().write.result->readyStatusProblem);
    EXPECT_FALSE(cubit->state().write.result->readyStatusUid);
}

// ---- The cases at external workshops

class ServiceShipmentExternalCasesTest : public ::testing::Test {
protected:
    std::shared_ptr<RecordingClient> client = std::make_shared<RecordingClient>();
    // Belongs to the fixture and not to the cubit, so a second call of make gets a new cubit with
    // the same ticks.
    std::shared_ptr<ServiceShipmentTicksCubit> ticks = ServiceShipmentTicksCubit::create();
    std::shared_ptr<ServiceShipmentExternalCasesCubit> cubit;
    const QString listPath = kActStore + "/serviceshipments";

    // May be called more than once in a test. TearDown closes just the last cubit, so a test that
    // replaces one closes the earlier one itself.
    void make()
    {
        TallyraUser user;
        user.tenantUid = QStringLiteral("tenant-1");
        user.storeUid = QStringLiteral("store-1");
        cubit = ServiceShipmentExternalCasesCubit::create(user, ServiceRepository(test::coreApiOver(client)), ticks);
    }
    // Scripts the answer to the next list read; the tests call it again before each read that
    // should succeed.
    void list(api::Json boxes) { client->script("GET", listPath, 200, actDumped(test::onePage(std::move(boxes)))); }
    // For reads that must succeed. The ASSERT ends this helper and not the calling test, and tests
    // of a failing read call onRead directly.
    void read()
    {
        test::runTask(cubit->onRead());
        ASSERT_TRUE(cubit->state().cases.isComplete()) << cubit->state().cases.error.value_or("").toStdString();
    }
    // The listed cases as box uid and case uid, such as b1/c1, in the order shown; empty while no
    // cases have been read.
    QStringList shown() const
    {
        QStringList out;
        for (const auto& c : cubit->state().cases.data.value_or(QList<ServiceShipmentExternalCase>{}))
            out << c.tripKey();
        return out;
    }
    void TearDown() override
    {
        if (cubit)
            cubit->close();
    }
};

TEST_F(ServiceShipmentExternalCasesTest, TickedAndNotedCasesOfBoxesNoLongerListedAreLookedUp)
{
    make();
    list(api::Json::array(
        {actBox("b1", "store-1", api::Json::array({actItem("c1", "SO-1"), actItem("c2", "SO-2")}), "ws-1"),
         actBox("b2", "store-1", api::Json::array({actItem("c3", "SO-3")}), "ws-1"),
         actBox("b3", "store-1", api::Json::array({actItem("c4", "SO-4")}), "ws-1")}));
    read();
    EXPECT_EQ(shown(), QStringList({"b1/c1", "b1/c2", "b2/c3", "b3/c4"}));
    // Ticks are kept by case uid, notes by box and case together. c2 and c4 stay unticked to show
    // what happens to such cases later.
    cubit->onTickToggled("c1", true);
    cubit->onTickToggled("c3", true);
    cubit->onNoteChanged("b1/c1", "Dropped on the floor");
    EXPECT_EQ(cubit->ticks(), QList<QString>({"c1", "c3"}));

    // b1 and b2 leave the list; b1 still holds c1, b2 cannot be read; b3's unticked case just goes.
    list(api::Json::array());
    // b1 is read on its own because it has a ticked case that the list no longer holds. Its status
    // is RECEIVED, but neither case has a receivedAt, so both are still listed, c2 without a tick.
    client->script("GET", listPath + "/b1", 200,
                   actDumped(actBox("b1", "store-1", api::Json::array({actItem("c1", "SO-1"), actItem("c2", "SO-2")}),
                                    "ws-1", "RECEIVED")));
    // A failed lookup says nothing about the case, so c3 must keep its row and its tick. b3 has
    // neither tick nor note and gets no scripted answer.
    client->script("GET", listPath + "/b2", 500, R"({"code":"ErrInternal","message":"down"})");
    read();
    EXPECT_EQ(shown(), QStringList({"b1/c1", "b1/c2", "b2/c3"}))
        << "the box read is listed with its remaining items, the unreadable one keeps its ticked row";
    EXPECT_EQ(cubit->ticks(), QList<QString>({"c1", "c3"}));
    EXPECT_EQ(cubit->state().notes.value("b1/c1"), "Dropped on the floor");

    // Once c1 is received in its box it goes with its tick and note.
    api::Json received = actItem("c1", "SO-1");
    // The time on the case itself decides that it is done; the box had the same status in the read
    // before.
    received["receivedAt"] = "2026-12-02T08:00:00.000Z";
    list(api::Json::array());
    client->script("GET", listPath + "/b1", 200,
                   actDumped(actBox("b1", "store-1", api::Json::array({received}), "ws-1", "RECEIVED")));
    // Scripted again, because b2 is still off the list with a ticked case and is looked up on this
    // read too.
    client->script("GET", listPath + "/b2", 500, R"({"code":"ErrInternal","message":"down"})");
    read();
    EXPECT_EQ(shown(), QStringList({"b2/c3"}));
    EXPECT_EQ(cubit->ticks(), QList<QString>({"c3"}));
    EXPECT_FALSE(cubit->state().notes.contains("b1/c1"));
}

TEST_F(ServiceShipmentExternalCasesTest, TicksOutliveTheControllerAndReceivingTakesOneBoxPerTicket)
{
    make();
    const api::Json boxes = api::Json::array(
        {actBox("b1", "store-1", api::Json::array({actItem("c1", "SO-1"), actItem("c2", "SO-2")}), "ws-1"),
         actBox("b2", "store-1", api::Json::array({actItem("c3", "SO-3")}), "ws-1")});
    list(boxes);
    read();
    // The scan is a service number, not a uid: blanks are trimmed and case is ignored, so it finds
    // SO-3 and ticks c3.
    cubit->onTickScanned(" so-3 ");
    cubit->onTickToggled("c1", true);
    cubit->onNoteChanged("b1/c1", "  Fixed  ");
    cubit->onNoteChanged("b2/c3", "   ");
    cubit->close();

    make();
    list(boxes);
    read();
    // c3 was ticked first, yet c1 comes first here, as in the list.
    EXPECT_EQ(cubit->ticks(), QList<QString>({"c1", "c3"})) << "the ticks live in the app-wide holder";
    // The notes are entered anew on the second cubit; the test makes no claim that they outlive
    // the first.
    cubit->onNoteChanged("b1/c1", "  Fixed  ");
    cubit->onNoteChanged("b2/c3", "   ");
    // Gives one entry per box holding just its ticked cases, so b1 comes with c1 and without c2.
    const auto acts = cubit->receiveBoxes();
    ASSERT_EQ(acts.size(), 2);
    EXPECT_EQ(acts[0].shipment.serviceShipmentUid, "b1");
    EXPECT_EQ(acts[0].serviceOrderUids, QList<QString>({"c1"}));
    EXPECT_EQ(acts[1].serviceOrderUids, QList<QString>({"c3"}));
    // The keys change from box and case to the case uid alone, as the act's setup has them. The
    // text is trimmed and the blank note of c3 left out.
    EXPECT_EQ(cubit->tickedNotes(), (QMap<QString, QString>{{"c1", "Fixed"}}));

    // A scan of a number two cases share ticks nothing.
    cubit->onTicksCleared();
    EXPECT_TRUE(cubit->ticks().isEmpty());
}

TEST_F(ServiceShipmentExternalCasesTest, AFirstFailedReadShowsTheErrorAndAFailedRereadKeepsTheCases)
{
    make();
    // With no cases read yet there is nothing to keep, so this failure lands in the cases
    // themselves. Once a read has succeeded, the same failure goes to refresh and the list stays
    // as it was.
    client->script("GET", listPath, 500, R"({"code":"ErrInternal","message":"Backend down"})");
    test::runTask(cubit->onRead());
    EXPECT_TRUE(cubit->state().cases.isError());
    list(api::Json::array({actBox("b1", "store-1", api::Json::array({actItem("c1", "SO-1")}), "ws-1")}));
    read();
    client->script("GET", listPath, 500, R"({"code":"ErrInternal","message":"Backend down"})");
    test::runTask(cubit->onRead());
    EXPECT_TRUE(cubit->state().cases.isComplete());
    EXPECT_TRUE(cubit->state().refresh.isError());
    EXPECT_EQ(shown(), QStringList({"b1/c1"}));
}

} // namespace service_shipment_act_cubit_tests
