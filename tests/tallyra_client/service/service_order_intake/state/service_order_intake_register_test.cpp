// Register over a recorded client: the press sends each unit's request once built and again
// byte for byte, lands, refuses or leaves a unit unknown as the answers say, prints the papers
// of the cases made and forgets its keys when it should.

#include <gtest/gtest.h>

#include "core/diagnostics/exception_message.h"
#include "core/state/spawn.h"
#include "data/repository/write_ways.h"
#include "http/http_exceptions.h"
#include "service/service_order_intake/state/service_order_intake_cubit.h"
#include "support/qstring_printer.h"
#include "support/recording_client.h"
#include "support/repository_cases.h"
#include "support/run_task.h"
#include "support/wire_fixtures.h"
#include "tallyra_api/gen/ServiceFormPlacementResponseSchema.h"

using namespace tallyra;
using tallyra::test::RecordingClient;
using Paper = ServiceOrderPrintTypeENUM;
using State = ServiceIntakeUnitStateENUM;

namespace intake_register_tests {

// New cases are posted here. The paths for printing and for reading one case are this one with the
// case's uid appended.
const QString kCreatePath = QStringLiteral("/tenants/tenant-1/stores/store-1/serviceorders");
// readyState() puts this into the device account, and the test of the unknown outcome searches the
// error report for it.
const QString kPassword = QStringLiteral("hunter2!");

QString registerPrintPath(const char* uid) { return kCreatePath + "/" + uid + "/print"; }

QList<ServiceFormPlacement> registerPlacements()
{
    const api::Json fixture = test::loadWireFixture("service_intake", "create_bodies.json");
    QList<ServiceFormPlacement> out;
    for (const api::Json& p : fixture.at("placements"))
        out.append(ServiceFormPlacement::fromTallyraCore(api::ServiceFormPlacementResponseSchema::fromJson(p)));
    return out;
}

QByteArray registerCase(const char* uid)
{
    // One stored order serves for all cases, with its uid and number replaced: "so-a" gets the
    // number "S-so-a". Cases in one test therefore differ in those two values alone.
    api::Json order = test::loadWireFixture("service", "service_order.json");
    order["serviceOrderUid"] = uid;
    order["serviceNumber"] = std::string("S-") + uid;
    return QByteArray::fromStdString(order.dump());
}

QByteArray registerRefusal(const char* code, const char* message)
{
    // The parts are joined without escaping, so neither the code nor the message may hold a quote
    // or a backslash.
    return QByteArray("{\"code\":\"") + code + "\",\"message\":\"" + message + "\"}";
}

// The one printer is both the whole list and the chosen entry, so the choice is complete and the
// paper can go out without a read of the printers.
ServiceIntakePrintChoice registerChoice(const char* printerUid)
{
    Printer printer;
    printer.printerUid = QString::fromLatin1(printerUid);
    printer.name = printer.printerUid;
    return {AsyncData<QList<Printer>>::complete({printer}), true, printer.printerUid};
}

// Opens publish() to the tests, so that they can start from a filled form without walking through
// the steps that lead to it.
class RegisterCubit : public ServiceOrderIntakeCubit {
public:
    using ServiceOrderIntakeCubit::ServiceOrderIntakeCubit;
    void set(ServiceOrderIntakeState next) { publish(std::move(next)); }
};

class ServiceOrderIntakeRegisterTest : public ::testing::Test {
protected:
    // The handler one test installs captures that test's local list by reference. Clearing it here
    // also covers a test that an ASSERT ends early, which would otherwise leave a handler pointing
    // at a dead list.
    void TearDown() override { setUnexpectedErrorHandler({}); }

    std::shared_ptr<RegisterCubit> made()
    {
        auto api = test::coreApiOver(client);
        TallyraUser user;
        user.tenantUid = QStringLiteral("tenant-1");
        user.storeUid = QStringLiteral("store-1");
        ServiceOrderIntakeInputs inputs{user,
                                        ServiceRepository(api),
                                        CustomerRepository(api),
                                        ProductRepository(api),
                                        PrinterRepository(api),
                                        StoreRepository(api)};
        inputs.zone = QTimeZone("Europe/Oslo");
        auto cubit = std::make_shared<RegisterCubit>(std::move(inputs));
        // Replaces whatever state the constructor left, so each press starts from the same filled
        // form.
        cubit->set(readyState());
        return cubit;
    }

    // A type taking up to three phones, its form read, everything Register checks filled in, with
    // a passcode and a device account, and both papers ticked on a printer.
    static ServiceOrderIntakeState readyState()
    {
        ServiceOrderIntakeState s;
        ServiceType type;
        type.serviceTypeUid = QStringLiteral("type-phone");
        // The test with three units raises the quantity to exactly this limit.
        type.maxIntakeUnits = 3;
        s.serviceType = type;
        ServiceFormResolved form;
        form.form.asksTitle = true;
        // Makes an empty title a field problem, which the test of the refused checks relies on.
        form.form.requiresTitle = true;
        form.form.asksDescription = true;
        form.form.placements = registerPlacements();
        s.intakeForm = AsyncData<ServiceFormResolved>::complete(form);
        Customer customer;
        customer.customerUid = QStringLiteral("cust-1");
        s.customer = customer;
        s.title = QStringLiteral("Cracked screen");
        s.coverage = ServiceOrderCoverageENUM::payable;
        // Kept as the typed text. The request carries it in hundredths, "12.50" as 1250.
        s.estimatedPrice = QStringLiteral("12.50");
        s.batch = ServiceIntakeBatch::initial(QStringLiteral("row-1"));
        // Also the label of the first unit on the receipt, where it tells the units apart.
        s.answers.insert("f-imei", ServiceIntakeAnswer{"356938035643809", {}});
        // This passcode and the account below leave as the two entries under "secrets" in the
        // request.
        s.answers.insert("f-passcode", ServiceIntakeAnswer{"2580", {}});
        s.accounts.insert(
            "f-accounts",
            QList<ServiceIntakeAccount>{ServiceIntakeAccount{"acc-1", "Apple ID", "kari@example.com", kPassword, {}}});
        s.printChoices.insert(Paper::intakeSlip, registerChoice("pr-slip"));
        s.printChoices.insert(Paper::label, registerChoice("pr-label"));
        return s;
    }

    QList<RecordingClient::Sent> sentTo(const QString& method, const QString& path) const
    {
        QList<RecordingClient::Sent> out;
        // The path has to match exactly, so a print request, whose path begins with the create
        // path, is not counted as a create.
        for (const RecordingClient::Sent& s : client->sent)
            if (s.method == method && s.url.path() == path)
                out.append(s);
        return out;
    }
    static QString uidOf(const RecordingClient::Sent& sent)
    {
        // The uid is minted on this side and travels in the body, so comparing it between two
        // sends tells whether they are meant as the same case. A request without a body or without
        // the key throws and fails the test.
        return QString::fromStdString(api::Json::parse(sent.bodyText().value().toStdString()).at("serviceOrderUid"));
    }

    std::shared_ptr<RecordingClient> client = std::make_shared<RecordingClient>();
};

TEST_F(ServiceOrderIntakeRegisterTest, ARefusedUnitIsSentAgainByteForByteAndLandsWithItsPapers)
{
    // Answers for one path are used in the order they are queued: the first press meets the
    // refusal and the second gets the case.
    client->script("POST", kCreatePath, 422, registerRefusal("ErrCustomerBlocked", "The customer is blocked"));
    client->script("POST", kCreatePath, 200, registerCase("so-a"));
    client->script("POST", registerPrintPath("so-a"), 204, {});
    client->script("POST", registerPrintPath("so-a"), 204, {});
    auto cubit = made();

    test::runTask(cubit->onRegisterPressed(true, {}));
    EXPECT_EQ(cubit->state().registration.error, QStringLiteral("The customer is blocked"));
    // A refusal is a definite answer, so the unit goes back to pending and not to unknown, and the
    // form can be pressed again.
    EXPECT_EQ(cubit->state().batch.units[0].outcome, ServiceIntakeUnitOutcome::pending());
    EXPECT_FALSE(cubit->state().unknownOutcome);
    // The built request and its key outlive the refusal. The next press can send the same body
    // because of this.
    EXPECT_EQ(cubit->keptRequestCount(), 1);
    EXPECT_EQ(cubit->mintedKeys().size(), 1);

    test::runTask(cubit->onRegisterPressed(true, {}));
    const QList<RecordingClient::Sent> creates = sentTo("POST", kCreatePath);
    ASSERT_EQ(creates.size(), 2);
    // The raw text is compared and not the parsed JSON. A request built anew would mint other uids
    // and differ here even with the same form content.
    EXPECT_EQ(creates[1].bodyText(), creates[0].bodyText()) << "the same uid and the same secret uids";
    const api::Json body = api::Json::parse(creates[0].bodyText()->toStdString());
    EXPECT_EQ(body.at("estimatedPrice"), 1250) << "read as money";
    EXPECT_EQ(body.at("secrets").size(), 2u);
    ASSERT_TRUE(cubit->state().registration.isComplete());
    EXPECT_EQ(cubit->state().registration.result->serviceOrderUid, "so-a");
    EXPECT_TRUE(cubit->state().hasRegistered);
    EXPECT_EQ(cubit->keptRequestCount(), 0) << "retired once registered";
    EXPECT_TRUE(cubit->mintedKeys().isEmpty());
    // Two papers are ticked, the slip and the label, and each goes out as its own print request.
    EXPECT_EQ(sentTo("POST", registerPrintPath("so-a")).size(), 2);
    const auto prints = cubit->state().printsOf("so-a");
    EXPECT_EQ(prints.value(Paper::intakeSlip),
              (ServiceIntakePrint{ServiceIntakePrintStateENUM::printed, "pr-slip", {}}));
    EXPECT_EQ(prints.value(Paper::label), (ServiceIntakePrint{ServiceIntakePrintStateENUM::printed, "pr-label", {}}));

    // Nothing has changed since the case was made, so this press must not create a second one.
    test::runTask(cubit->onRegisterPressed(true, {}));
    EXPECT_EQ(sentTo("POST", kCreatePath).size(), 2) << "held once complete";
}

TEST_F(ServiceOrderIntakeRegisterTest, ChangedContentGetsANewUidAndRefusedChecksSendNothing)
{
    client->script("POST", kCreatePath, 422, registerRefusal("ErrX", "No"));
    client->script("POST", kCreatePath, 422, registerRefusal("ErrX", "No"));
    auto cubit = made();
    test::runTask(cubit->onRegisterPressed(true, {}));
    // The kept request no longer matches the form, so the next press builds another one under
    // another uid instead of repeating the old body.
    cubit->onTitleChanged(QStringLiteral("Cracked back"));
    test::runTask(cubit->onRegisterPressed(true, {}));
    const QList<RecordingClient::Sent> creates = sentTo("POST", kCreatePath);
    ASSERT_EQ(creates.size(), 2);
    EXPECT_NE(uidOf(creates[0]), uidOf(creates[1]));

    cubit->onTitleChanged(QString());
    test::runTask(cubit->onRegisterPressed(true, {}));
    EXPECT_TRUE(cubit->state().fieldProblems.contains(ServiceIntakeFieldENUM::title));
    // This press has two things against it, the empty title and the date question. The one after
    // the title is filled in again has the date alone, which shows that the date is enough to hold
    // the press back.
    test::runTask(cubit->onRegisterPressed(true, {QStringLiteral("f-date")}));
    cubit->onTitleChanged(QStringLiteral("Cracked back"));
    test::runTask(cubit->onRegisterPressed(true, {QStringLiteral("f-date")}));
    EXPECT_EQ(sentTo("POST", kCreatePath).size(), 2) << "a refused field or date question sends nothing";
}

TEST_F(ServiceOrderIntakeRegisterTest, ThreeUnitsLandInOrderAndAFailedPaperDoesNotStopTheRest)
{
    // The reads after the batch find nothing new.
    client->answer = RecordingClient::respond(
        200, R"({"items":[],"counts":[],"paging":{"pageNumber":1,"pageSize":100,"totalCount":0}})");
    for (const char* uid : {"so-a", "so-b", "so-c"})
        client->script("POST", kCreatePath, 200, registerCase(uid));
    // Each case sends two papers, but an answer is queued just for the first paper of so-a and of
    // so-b. Their labels and both papers of so-c fall back to client->answer, a 200, and count as
    // printed.
    client->script("POST", registerPrintPath("so-a"), 500, registerRefusal("ErrInternal", "Printer offline"));
    client->script("POST", registerPrintPath("so-b"), 422, registerRefusal("ErrPrinterCannotPrint", "Out of paper"));
    auto cubit = made();
    // The quantity comes first, because units 2 and 3 have to exist before they can be given
    // values. These calls number units from 1, so unit 3 is receipt[2] below, while unit 1 keeps
    // the IMEI from readyState().
    cubit->onQuantityChanged(3);
    cubit->onUnitValueChanged(2, "f-imei", "356938035643908");
    cubit->onUnitValueChanged(3, "f-imei", "356938035643700");

    test::runTask(cubit->onRegisterPressed(true, {}));
    const QList<RecordingClient::Sent> creates = sentTo("POST", kCreatePath);
    ASSERT_EQ(creates.size(), 3);
    QSet<QString> uids;
    for (const auto& c : creates)
        uids.insert(uidOf(c));
    // A set drops duplicates, so a size of three proves that no two units went out under the same
    // uid.
    EXPECT_EQ(uids.size(), 3) << "one key per unit";
    for (const char* uid : {"so-a", "so-b", "so-c"})
        EXPECT_EQ(sentTo("POST", registerPrintPath(uid)).size(), 2) << uid;
    const QList<ServiceIntakeReceiptUnit> receipt = cubit->state().batch.receipt;
    ASSERT_EQ(receipt.size(), 3);
    EXPECT_EQ(receipt[0].label, "356938035643809");
    EXPECT_EQ(receipt[2].label, "356938035643700");
    EXPECT_EQ(receipt[1].serviceOrder.serviceOrderUid, "so-b");
    // A 500 does not tell whether the paper came out, so the print is left unknown. The 422 for
    // so-b is a definite refusal and becomes failed, with the backend's message kept.
    EXPECT_EQ(cubit->state().printsOf("so-a").value(Paper::intakeSlip).state, ServiceIntakePrintStateENUM::unknown);
    EXPECT_EQ(cubit->state().printsOf("so-b").value(Paper::intakeSlip),
              (ServiceIntakePrint{ServiceIntakePrintStateENUM::failed, "pr-slip", "Out of paper"}));
    EXPECT_EQ(cubit->state().printsOf("so-c").value(Paper::label).state, ServiceIntakePrintStateENUM::printed);
    // A batch ends differently from a single unit: its cases are moved to the receipt and the
    // registration returns to idle, where a single unit stays complete with its result.
    EXPECT_TRUE(cubit->state().registration.isIdle());
    EXPECT_EQ(cubit->state().activeUnits().size(), 1) << "the form is cleared for the next batch";
    EXPECT_EQ(cubit->keptRequestCount(), 0);
}

TEST_F(ServiceOrderIntakeRegisterTest, AnUnknownOutcomeIsReportedWithoutItsRequestAndItsResendRefusalReadsTheCase)
{
    QList<QString> reports;
    setUnexpectedErrorHandler(
        [&](std::exception_ptr error, const QString& where) { reports.append(errorText(error) + u' ' + where); });
    // A failure thrown in place of an answer, and of a kind that is no ordinary network error. The
    // case may exist by now, so the unit has to become unknown, and the error has to reach the
    // handler.
    client->scriptFailure("POST", kCreatePath, std::make_exception_ptr(std::logic_error("bad cast in the answer")));
    // Waits in the queue until the resend further down, as the first press uses up the failure
    // above.
    client->script("POST", kCreatePath, 409, registerRefusal("ErrDuplicatePrimaryKey", "The uid is taken"));
    auto cubit = made();

    test::runTask(cubit->onRegisterPressed(true, {}));
    const ServiceIntakeUnit unit = cubit->state().batch.units[0];
    ASSERT_EQ(unit.outcome.state, State::unknown);
    // The body stays with the unknown unit, since its uid is what a resend repeats and what the
    // later read asks for.
    ASSERT_TRUE(unit.outcome.sentBody);
    const QString uid = unit.outcome.sentBody->serviceOrderUid;
    ASSERT_EQ(reports.size(), 1);
    EXPECT_EQ(reports[0].indexOf(kPassword), -1) << reports[0].toStdString();
    EXPECT_EQ(reports[0].indexOf(uid), -1) << "the report carries no request";
    // At first there is no message and the flag is false. After the refused resend below, the same
    // field holds the lost-answer text and true.
    EXPECT_EQ(cubit->state().unknownOutcome, (ServiceIntakeUnknownOutcome{QString(), false}));
    EXPECT_TRUE(cubit->state().registration.isIdle());
    EXPECT_TRUE(cubit->state().isResendOnly());

    // The resend is refused as a duplicate, and no case has the uid: it stays unknown, refused.
    client->script("GET", kCreatePath + "/" + uid, 404, registerRefusal("ErrNotFound", "No such case"));
    // A duplicate refusal alone does not show that the case can be read, so the press goes on to
    // ask for the uid. The 404 leaves the unit unknown, still with the same uid for the next try.
    test::runTask(cubit->onRegisterPressed(true, {}));
    ASSERT_EQ(sentTo("POST", kCreatePath).size(), 2);
    EXPECT_EQ(uidOf(sentTo("POST", kCreatePath)[1]), uid);
    EXPECT_EQ(sentTo("GET", kCreatePath + "/" + uid).size(), 1);
    EXPECT_EQ(cubit->state().batch.units[0].outcome.state, State::unknown);
    EXPECT_EQ(cubit->state().unknownOutcome, (ServiceIntakeUnknownOutcome{lostAnswerText(WriteWay::uid), true}))
        << "the refusal of a repeat is told as the lost answer it follows, never in the backend's words";
    EXPECT_EQ(reports.size(), 1) << "a backend's answer is not reported";

    // Sent again, refused again, and now the case is there: the unit lands with it.
    client->script("POST", kCreatePath, 409, registerRefusal("ErrDuplicatePrimaryKey", "The uid is taken"));
    client->script("GET", kCreatePath + "/" + uid, 200, registerCase(uid.toLatin1().constData()));
    // The same two steps as before, the refused create and then the read, but this time the read
    // returns a case with the minted uid.
    test::runTask(cubit->onRegisterPressed(true, {}));
    ASSERT_TRUE(cubit->state().registration.isComplete());
    EXPECT_EQ(cubit->state().registration.result->serviceOrderUid, uid);
    EXPECT_EQ(sentTo("POST", kCreatePath + "/" + uid + "/print").size(), 2) << "its papers are printed";
}

TEST_F(ServiceOrderIntakeRegisterTest, ReleasingOrClosingForgetsTheKeptRequests)
{
    // One time-out for each of the two presses. A timed-out request may still have arrived, which
    // is why the unit becomes unknown and its key is kept.
    client->scriptFailure("POST", kCreatePath, std::make_exception_ptr(RequestTimedOutException()));
    client->scriptFailure("POST", kCreatePath, std::make_exception_ptr(RequestTimedOutException()));
    auto cubit = made();
    test::runTask(cubit->onRegisterPressed(true, {}));
    EXPECT_EQ(cubit->state().unknownOutcome, (ServiceIntakeUnknownOutcome{QString(), false})) << "no message line";
    const QString first = uidOf(sentTo("POST", kCreatePath)[0]);
    // Gives up on the unknown unit: its request and key go and it turns pending, so the next press
    // is a new create and not a resend.
    cubit->onUnknownUnitsReleased();
    EXPECT_EQ(cubit->keptRequestCount(), 0);
    EXPECT_TRUE(cubit->mintedKeys().isEmpty());
    EXPECT_EQ(cubit->state().batch.units[0].outcome, ServiceIntakeUnitOutcome::pending());
    test::runTask(cubit->onRegisterPressed(true, {}));
    EXPECT_NE(uidOf(sentTo("POST", kCreatePath)[1]), first) << "a released unit gets a new uid";
    // The second time-out leaves a request behind again, so close() below has something to forget.
    EXPECT_EQ(cubit->keptRequestCount(), 1);
    cubit->close();
    EXPECT_EQ(cubit->keptRequestCount(), 0);
    EXPECT_TRUE(cubit->mintedKeys().isEmpty());
}

} // namespace intake_register_tests
