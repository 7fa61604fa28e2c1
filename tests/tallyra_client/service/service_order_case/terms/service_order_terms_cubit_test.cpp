/*
 * Checks the terms cubit and the signing cubit of a service order against scripted HTTP answers,
 * with no server. A test queues answers per method and path on a shared recording client, runs a
 * cubit call to its end or holds its answer back, then asserts on the cubit's state and on the
 * requests recorded. The signing tests add a virtual clock that drives polling and expiry, so time
 * moves when a test ticks it. An answer has to be scripted before the call or tick that asks for
 * it.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <nlohmann/json.hpp>

#include "core/time/clock.h"
#include "service/service_order_case/terms/service_order_terms_cubit.h"
#include "service/service_order_case/terms/service_order_terms_signing_cubit.h"
#include "service/service_order_intake/rules/service_intake_idempotency_keys.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/recording_client.h"
#include "support/repository_cases.h"
#include "support/run_task.h"
#include "tallyra_api/gen/ServiceOrderResponseSchema.h"

using namespace tallyra;
using tallyra::test::RecordingClient;
using Outcome = tallyra::ServiceOrderTermsSigningOutcomeENUM;

namespace service_order_terms_cubit_tests {

// The two paths below are built from this one, so it has to stay defined first: namespace-scope
// objects in one file are initialised in order of definition. Its ids must also match oslo() and
// the uids handed to the cubits, or sentTo() counts nothing.
const QString kCase = QStringLiteral("/tenants/tenant-1/stores/store-oslo/serviceorders/so-7001");
const QString kAcceptances = kCase + "/termsacceptances";
const QString kSession = kCase + "/signingsession";

QByteArray bodyOf(const api::Json& json) { return QByteArray::fromStdString(json.dump()); }

// The code goes into the JSON text unescaped, so pass plain identifiers without quotes or
// backslashes.
QByteArray refusalBody(const char* code) { return QByteArray("{\"code\":\"") + code + "\",\"message\":\"Refused\"}"; }

// Start cases and scripted answers share this one fixture and differ in termsAccepted alone, so a
// changed flag in the state can be traced to the answer that carried it.
api::Json caseJson(bool accepted)
{
    api::Json c = test::loadWireFixture("service_models", "case.json");
    c["termsAccepted"] = accepted;
    return c;
}

ServiceOrder caseOf(bool accepted)
{
    return ServiceOrder::fromTallyraCore(api::ServiceOrderResponseSchema::fromJson(caseJson(accepted)));
}

// The name must be a key of the fixture; at() throws for an unknown one, which fails the test
// instead of serving an empty page.
QByteArray acceptancesPage(const char* which)
{
    return bodyOf(test::loadWireFixture("service_order_terms", "acceptances.json").at(which));
}

TallyraUser oslo()
{
    TallyraUser user;
    user.tenantUid = QStringLiteral("tenant-1");
    user.storeUid = QStringLiteral("store-oslo");
    return user;
}

class ServiceOrderTermsCubitTest : public ::testing::Test {
protected:
    std::shared_ptr<ServiceOrderTermsCubit> made(ServiceOrder serviceOrder)
    {
        return std::make_shared<ServiceOrderTermsCubit>(std::move(serviceOrder), QStringLiteral("store-oslo"),
                                                        ServiceRepository(test::coreApiOver(client)), oslo());
    }
    // Counts requests as sent, whether or not their answer has been released, which is how held
    // calls can be counted. The whole path must match, so a read of the case is not mixed up with
    // one of its acceptances. The query is ignored.
    qsizetype sentTo(const QString& method, const QString& path) const
    {
        qsizetype n = 0;
        for (const auto& s : client->sent)
            n += s.method == method && s.url.path() == path ? 1 : 0;
        return n;
    }
    // One client serves every cubit a test makes, so counts add up across cubits within a test.
    std::shared_ptr<RecordingClient> client = std::make_shared<RecordingClient>();
};

TEST_F(ServiceOrderTermsCubitTest, ARereadKeepsWhatAFailedReadWouldLoseAndHasChangedSticks)
{
    client->script("GET", kAcceptances, 200, acceptancesPage("standingFirst"));
    auto cubit = made(caseOf(true));
    test::runTask(cubit->onInit());
    ASSERT_TRUE(cubit->state().acceptances.isComplete());
    EXPECT_EQ(cubit->state().standingAcceptance()->acceptanceUid, "acc-3");
    // The page lists three acceptances: one stands, one is earlier, and the third is in neither
    // group, being unvoided but not first.
    EXPECT_EQ(cubit->state().earlierAcceptances().size(), 1);
    EXPECT_FALSE(cubit->state().hasChanged);

    // The acceptances fail, the case comes back voided: the old list stays with the error.
    client->script("GET", kCase, 200, bodyOf(caseJson(false)));
    client->script("GET", kAcceptances, 500, refusalBody("ErrInternal"));
    test::runTask(cubit->onReread());
    // Still the three entries of the first read, since the failed one brought no data.
    EXPECT_EQ(cubit->state().acceptances.data->size(), 3);
    ASSERT_TRUE(cubit->state().acceptancesReadError().has_value());
    EXPECT_FALSE(cubit->state().serviceOrder.termsAccepted);
    EXPECT_FALSE(cubit->state().standingAcceptance().has_value());
    EXPECT_TRUE(cubit->state().hasChanged);

    // The case read fails and the acceptances land: the case stays, the error goes, and the
    // change is still reported though the case is as before.
    client->script("GET", kCase, 500, refusalBody("ErrInternal"));
    client->script("GET", kAcceptances, 200, acceptancesPage("allVoided"));
    test::runTask(cubit->onReread());
    EXPECT_FALSE(cubit->state().serviceOrder.termsAccepted);
    EXPECT_FALSE(cubit->state().acceptancesReadError().has_value());
    // Down from three to one, which shows that a successful read replaces the old list rather than
    // adding to it.
    EXPECT_EQ(cubit->state().acceptances.data->size(), 1);
    EXPECT_TRUE(cubit->state().hasChanged);
}

TEST_F(ServiceOrderTermsCubitTest, TheFirstFailedReadShowsItsErrorAndACaseWithoutTermsReadsNothing)
{
    client->script("GET", kAcceptances, 500, refusalBody("ErrInternal"));
    auto cubit = made(caseOf(true));
    test::runTask(cubit->onInit());
    // With no earlier data to fall back on, the failure becomes the state of the list itself,
    // unlike a failed reread.
    EXPECT_TRUE(cubit->state().acceptances.isError());
    EXPECT_TRUE(cubit->state().acceptancesReadError().has_value());
    EXPECT_FALSE(cubit->state().standingAcceptance().has_value());

    ServiceOrder bare = caseOf(false);
    // Both terms fields hold whitespace, which has to count as having no terms; a plain emptiness
    // check would send a read here.
    bare.termsText = QStringLiteral("  ");
    bare.termsUrl = QStringLiteral("\t");
    auto none = made(bare);
    test::runTask(none->onInit());
    EXPECT_TRUE(none->state().acceptances.isIdle());
    // The one read belongs to the first cubit, so the second sent none.
    EXPECT_EQ(sentTo("GET", kAcceptances), 1);
}

TEST_F(ServiceOrderTermsCubitTest, ARefusedVoidKeepsTheReasonAsTypedAndASuccessfulOneRereadsTheList)
{
    client->script("GET", kAcceptances, 200, acceptancesPage("standingFirst"));
    auto cubit = made(caseOf(true));
    test::runTask(cubit->onInit());
    const QString voidPath = kAcceptances + "/acc-3/void";

    client->script("POST", voidPath, 409, refusalBody("ErrTermsAcceptanceVoided"));
    const AsyncState<> refused = test::runTask(cubit->onAcceptanceVoided("acc-3", "  Wrong customer "));
    EXPECT_TRUE(refused.isError());
    EXPECT_TRUE(cubit->state().voidWrite.isError());
    // The state keeps the spaces as typed so the text can be shown again, while the request
    // carries the trimmed reason, as checked further down.
    EXPECT_EQ(cubit->state().refusedVoidReason, "  Wrong customer ");
    EXPECT_FALSE(cubit->state().hasChanged);

    // Holding the answer keeps the first void in flight long enough for a second call to meet it.
    client->holdNext("POST", voidPath);
    client->script("POST", voidPath, 200, bodyOf(caseJson(false)));
    client->script("GET", kAcceptances, 200, acceptancesPage("allVoided"));
    auto first = cubit->onAcceptanceVoided("acc-3", "  Wrong customer ");
    // Lets the first void reach the client before the second call is made.
    test::pumpEvents();
    // A second void while one is written changes nothing.
    EXPECT_TRUE(test::runTask(cubit->onAcceptanceVoided("acc-3", "Other")).isIdle());
    client->releaseOldest("POST", voidPath);
    EXPECT_TRUE(test::runTask(std::move(first)).isComplete());
    // The refused void and the successful one. The call made in between would have made it three.
    EXPECT_EQ(sentTo("POST", voidPath), 2);
    EXPECT_EQ(nlohmann::json::parse(client->sent.last().bodyText().value_or("{}").toStdString()).is_object(), true);
    // Picks the first void request, the refused one, by path, because the list reread follows the
    // voids in the record.
    const auto voidBody = [&] {
        for (const auto& s : client->sent)
            if (s.url.path() == voidPath)
                return nlohmann::json::parse(s.bodyText()->toStdString());
        return nlohmann::json();
    }();
    EXPECT_EQ(voidBody.at("reason"), "Wrong customer");
    // The POST's answer is the one scripted reply with a case in it, so the cubit must have taken
    // the new flag from there.
    EXPECT_FALSE(cubit->state().serviceOrder.termsAccepted);
    EXPECT_TRUE(cubit->state().refusedVoidReason.isEmpty());
    EXPECT_TRUE(cubit->state().hasChanged);
    EXPECT_TRUE(cubit->state().voidWrite.isComplete());
    EXPECT_EQ(cubit->state().acceptances.data->size(), 1);
}

// In the second row an unvoided acceptance does not stand because the case says not accepted, and
// it is not moved to the earlier ones either: the count stays 1. In the third row the case says
// accepted, yet a list of voided entries gives nothing that stands.
TEST_F(ServiceOrderTermsCubitTest, OnlyTheFirstUnvoidedAcceptanceStandsAndOnlyWhileTheCaseSaysAccepted)
{
    struct Case {
        const char* name;
        bool accepted;
        const char* page;
        QString standing;
        qsizetype earlier;
    } const cases[] = {
        {"severalUnvoided", true, "standingFirst", "acc-3", 1},
        {"notAcceptedButListed", false, "standingFirst", "", 1},
        {"acceptedAllVoided", true, "allVoided", "", 1},
    };
    for (const Case& c : cases) {
        client->script("GET", kAcceptances, 200, acceptancesPage(c.page));
        auto cubit = made(caseOf(c.accepted));
        test::runTask(cubit->onInit());
        const auto standing = cubit->state().standingAcceptance();
        // A missing acceptance becomes a null QString, which Qt compares equal to the empty string
        // in the table.
        EXPECT_EQ(standing ? standing->acceptanceUid : QString(), c.standing) << c.name;
        EXPECT_EQ(cubit->state().earlierAcceptances().size(), c.earlier) << c.name;
    }
}

// ---- The signing session on the virtual clock.

api::Json sessionJson(const QDateTime& expiresAt)
{
    return api::Json{{"signingUrl", "https://sign.example.com/s/abc123"},
                     {"expiresAt", api::DateTime::fromQDateTime(expiresAt).toIsoString()}};
}

// Inherits the client and the request counter, and adds the clock. Code lifetimes are reckoned
// from the virtual time, so an expiry is exact: opened(10) ends after ticks adding up to 10000 ms.
class ServiceOrderTermsSigningCubitTest : public ServiceOrderTermsCubitTest {
protected:
    // The key store may be left null; uids are still minted then. Pass one to look at the keys it
    // holds afterwards.
    std::shared_ptr<ServiceOrderTermsSigningCubit> signing(std::shared_ptr<ServiceIntakeIdempotencyKeys> keys = {})
    {
        return std::make_shared<ServiceOrderTermsSigningCubit>(std::move(keys), QStringLiteral("store-oslo"),
                                                               QStringLiteral("so-7001"),
                                                               ServiceRepository(test::coreApiOver(client)), oslo());
    }
    // Opens a session that works for the given seconds.
    std::shared_ptr<ServiceOrderTermsSigningCubit> opened(int seconds,
                                                          std::shared_ptr<ServiceIntakeIdempotencyKeys> keys = {})
    {
        client->script("POST", kSession, 200, bodyOf(sessionJson(clock->nowUtc().addSecs(seconds))));
        auto cubit = signing(std::move(keys));
        test::runTask(cubit->onStarted());
        return cubit;
    }
    // Pumping after the advance lets requests started by due timers, and their answers, land
    // before the next assertion. One large tick still fires each due poll: 9000 ms gives three
    // reads.
    void tick(int ms)
    {
        clock->advance(ms);
        test::pumpEvents(20);
    }
    // The index is zero-based and counts acceptance POSTs alone, because seen++ is reached when
    // method and path have both matched. The result is null if fewer were sent.
    QString acceptanceUid(int index) const
    {
        int seen = 0;
        for (const auto& s : client->sent)
            if (s.method == QLatin1String("POST") && s.url.path() == kAcceptances && seen++ == index)
                return QString::fromStdString(
                    nlohmann::json::parse(s.bodyText()->toStdString()).at("acceptanceUid").get<std::string>());
        return QString();
    }

    ScopedVirtualClock clock;
};

TEST_F(ServiceOrderTermsSigningCubitTest, ACodeEndedOnArrivalIsNotWatchedAndANewCodeOpensAFreshOne)
{
    // Zero seconds puts the expiry at the present moment, which already counts as expired. The
    // session is kept in the state all the same.
    auto cubit = opened(0);
    EXPECT_TRUE(cubit->state().isExpired);
    EXPECT_TRUE(cubit->state().session.has_value());
    // Long enough for three polls at one per 3000 ms, had the code been watched.
    tick(10000);
    EXPECT_EQ(sentTo("GET", kCase), 0);

    client->script("POST", kSession, 200, bodyOf(sessionJson(clock->nowUtc().addSecs(600))));
    test::runTask(cubit->onNewCode());
    EXPECT_FALSE(cubit->state().isExpired);
    client->script("GET", kCase, 200, bodyOf(caseJson(false)));
    tick(3000);
    EXPECT_EQ(sentTo("GET", kCase), 1);
    cubit->close();
}

TEST_F(ServiceOrderTermsSigningCubitTest, OneReadAtATimeUntilTheCaseSaysAcceptedThenTheTimersStop)
{
    auto cubit = opened(600);
    client->holdNext("GET", kCase);
    client->script("GET", kCase, 500, refusalBody("ErrInternal"));
    tick(3000);
    tick(3000);
    tick(3000);
    // Three poll times passed, but the first read was still unanswered, so the later two were
    // skipped rather than queued.
    EXPECT_EQ(sentTo("GET", kCase), 1);
    client->releaseOldest("GET", kCase);
    test::pumpEvents();
    EXPECT_TRUE(cubit->state().pollError.has_value());
    EXPECT_EQ(cubit->state().outcome, Outcome::none);

    client->script("GET", kCase, 200, bodyOf(caseJson(true)));
    tick(3000);
    EXPECT_EQ(cubit->state().outcome, Outcome::signed_);
    EXPECT_FALSE(cubit->state().pollError.has_value());
    // Ten more poll times add no read: the count stays at the failed one plus the accepting one.
    tick(30000);
    EXPECT_EQ(sentTo("GET", kCase), 2);
    // Final: no new code, nothing recorded.
    test::runTask(cubit->onNewCode());
    test::runTask(cubit->onAcceptedWithoutSignature());
    EXPECT_EQ(sentTo("POST", kSession), 1);
    EXPECT_EQ(sentTo("POST", kAcceptances), 0);
}

TEST_F(ServiceOrderTermsSigningCubitTest, TicksSkipWhileAnAcceptanceIsWrittenAndARetrySendsTheSameUid)
{
    // The test keeps its own handle on the store so it can see below that the key is dropped once
    // the acceptance is settled.
    auto keys = std::make_shared<ServiceIntakeIdempotencyKeys>();
    auto cubit = opened(600, keys);
    client->holdNext("POST", kAcceptances);
    client->script("POST", kAcceptances, 500, refusalBody("ErrInternal"));
    auto write = cubit->onSignatureSaved(QStringLiteral("iVBORw0KGgo="));
    test::pumpEvents();
    EXPECT_TRUE(cubit->state().isWritingWith(ServiceTermsAcceptanceMethodENUM::counterDevice));
    tick(3000);
    tick(3000);
    // Two poll times passed during the write without a read, so a poll cannot report the case as
    // signed while this acceptance is pending.
    EXPECT_EQ(sentTo("GET", kCase), 0);
    client->releaseOldest("POST", kAcceptances);
    test::runTask(std::move(write));
    EXPECT_TRUE(cubit->state().acceptanceWrite.isError());
    EXPECT_FALSE(cubit->state().writingMethod.has_value());

    // Polling resumes after the failure.
    client->script("GET", kCase, 200, bodyOf(caseJson(false)));
    tick(3000);
    EXPECT_EQ(sentTo("GET", kCase), 1);

    // The retry of the same signature carries the same uid; refused as taken, it was recorded, and
    // the case is read back.
    client->script("POST", kAcceptances, 409, refusalBody("ErrDuplicatePrimaryKey"));
    client->script("GET", kCase, 200, bodyOf(caseJson(true)));
    test::runTask(cubit->onSignatureSaved(QStringLiteral("iVBORw0KGgo=")));
    EXPECT_EQ(acceptanceUid(1), acceptanceUid(0));
    EXPECT_EQ(cubit->state().outcome, Outcome::recorded);
    EXPECT_TRUE(keys->mintedKeys().isEmpty());
    // Searches from the back because the retry is followed by the read of the case, which makes
    // the last request a GET.
    const auto retry = std::find_if(client->sent.rbegin(), client->sent.rend(),
                                    [](const auto& s) { return s.method == QLatin1String("POST"); });
    ASSERT_NE(retry, client->sent.rend());
    const auto body = nlohmann::json::parse(retry->bodyText()->toStdString());
    EXPECT_EQ(body.at("method"), "COUNTER_DEVICE");
    EXPECT_EQ(body.at("signature"), "iVBORw0KGgo=");
    tick(30000);
    // One poll after the failure and one read back after the retry. The recorded outcome ends
    // polling.
    EXPECT_EQ(sentTo("GET", kCase), 2);
}

// The two signatures differ in their last character alone, which is enough for a new uid. Reusing
// the old one would present different content as a retry of the first.
TEST_F(ServiceOrderTermsSigningCubitTest, AnotherMethodOrSignatureMintsAnotherUidAndInStoreSendsNoSignature)
{
    auto cubit = opened(600);
    client->script("POST", kAcceptances, 500, refusalBody("ErrInternal"));
    client->script("POST", kAcceptances, 500, refusalBody("ErrInternal"));
    client->script(
        "POST", kAcceptances, 200,
        bodyOf(test::loadWireFixture("service_order_terms", "acceptances.json").at("standingFirst").at("items").at(0)));
    test::runTask(cubit->onSignatureSaved(QStringLiteral("iVBORw0KGgo=")));
    test::runTask(cubit->onSignatureSaved(QStringLiteral("iVBORw0KGgoA")));
    test::runTask(cubit->onAcceptedWithoutSignature());
    EXPECT_NE(acceptanceUid(0), acceptanceUid(1));
    EXPECT_NE(acceptanceUid(1), acceptanceUid(2));
    // The last request is the acceptance itself, so a plain success is settled without reading the
    // case back, unlike the duplicate refusal.
    const auto inStore = nlohmann::json::parse(client->sent.last().bodyText()->toStdString());
    EXPECT_EQ(inStore.at("method"), "IN_STORE");
    EXPECT_FALSE(inStore.contains("signature"));
    EXPECT_EQ(cubit->state().outcome, Outcome::recorded);
}

TEST_F(ServiceOrderTermsSigningCubitTest, AnswersAfterTheDialogLetGoAreDropped)
{
    auto cubit = opened(600);
    client->holdNext("GET", kCase);
    client->script("GET", kCase, 200, bodyOf(caseJson(true)));
    tick(3000);
    // Closes while a read is in flight. Its answer says accepted and would otherwise set the
    // outcome to signed.
    cubit->onClosed();
    client->releaseOldest("GET", kCase);
    test::pumpEvents();
    EXPECT_EQ(cubit->state().outcome, Outcome::none);
    tick(9000);
    EXPECT_EQ(sentTo("GET", kCase), 1);

    // A session that lands after the dialog let go is not shown.
    client->holdNext("POST", kSession);
    client->script("POST", kSession, 200, bodyOf(sessionJson(clock->nowUtc().addSecs(600))));
    auto late = signing();
    auto start = late->onStarted();
    test::pumpEvents();
    // The order matters: the dialog lets go first and the session arrives second. The task still
    // runs to its end but must leave the state without a session.
    late->onClosed();
    client->releaseOldest("POST", kSession);
    test::runTask(std::move(start));
    EXPECT_FALSE(late->state().session.has_value());
    tick(9000);
    // Still the single read of the first cubit, so the late session started no polling.
    EXPECT_EQ(sentTo("GET", kCase), 1);
}

TEST_F(ServiceOrderTermsSigningCubitTest, AlreadyAcceptedStopsTheTimersAndTheCodeEndsOnTime)
{
    client->script("POST", kSession, 409, refusalBody("ErrTermsAlreadyAccepted"));
    auto refused = signing();
    test::runTask(refused->onStarted());
    EXPECT_EQ(refused->state().outcome, Outcome::alreadyAccepted);
    EXPECT_TRUE(refused->state().sessionOpen.isError());

    auto cubit = opened(10);
    client->script("POST", kAcceptances, 409, refusalBody("ErrTermsAlreadyAccepted"));
    test::runTask(cubit->onAcceptedWithoutSignature());
    EXPECT_EQ(cubit->state().outcome, Outcome::alreadyAccepted);
    // Runs well past the 10 second life of the code. That isExpired stays false shows the expiry
    // timer was stopped along with the polling.
    tick(30000);
    EXPECT_EQ(sentTo("GET", kCase), 0);
    EXPECT_FALSE(cubit->state().isExpired);

    // A code of 10 seconds: three reads, then it ends and later errors are not shown.
    auto ending = opened(10);
    for (int i = 0; i < 3; ++i)
        client->script("GET", kCase, 500, refusalBody("ErrInternal"));
    // Polls fall due at 3, 6 and 9 seconds, each answered by one of the three scripted errors; the
    // failures do not stop the next poll.
    tick(9000);
    EXPECT_EQ(sentTo("GET", kCase), 3);
    EXPECT_TRUE(ending->state().pollError.has_value());
    // Reaches exactly 10 seconds. Expiry also takes the poll error out of the state, and the 9
    // seconds that follow bring no further read.
    tick(1000);
    EXPECT_TRUE(ending->state().isExpired);
    EXPECT_FALSE(ending->state().pollError.has_value());
    tick(9000);
    EXPECT_EQ(sentTo("GET", kCase), 3);
}

} // namespace service_order_terms_cubit_tests
