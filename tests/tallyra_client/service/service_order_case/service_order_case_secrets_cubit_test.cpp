/*
 * Drives the secrets cubit against a client with scripted replies and a virtual clock, then checks
 * its state, the requests it sent, the clipboard and its two callbacks. A test scripts the replies
 * for a path, runs a cubit call to its end and reads the outcome. All cubits of one test share the
 * client, the clock and the callback counters, so requests and counts add up until the test resets
 * them.
 */
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <nlohmann/json.hpp>

#include "core/time/clock.h"
#include "data/models/auth/pin_hold.h"
#include "service/service_order_case/secrets/service_order_case_secrets_cubit.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/recording_client.h"
#include "support/repository_cases.h"
#include "support/run_task.h"
#include "tallyra_api/gen/ServiceOrderSecretResponseSchema.h"

using namespace tallyra;
using tallyra::test::RecordingClient;

namespace service_order_case_secrets_cubit_tests {

// The uids in these paths must match those that made() gives the cubit; if one side changes alone,
// the scripted replies no longer fit the requests.
const QString kSecrets = QStringLiteral("/tenants/tenant-1/stores/store-oslo/serviceorders/so-7001/secrets");
const QString kAccount = QStringLiteral("/tenants/tenant-1/account");

QString revealPath(const QString& uid) { return kSecrets + "/" + uid + "/reveal"; }
QString secretPath(const QString& uid) { return kSecrets + "/" + uid; }

// A missing key makes at() throw, so a mistyped fixture name stops the test instead of scripting
// an empty reply.
api::Json secretsFixture(const char* key)
{
    return test::loadWireFixture("service_order_case", "case_secrets.json").at(key);
}
QByteArray bodyOf(const api::Json& json) { return QByteArray::fromStdString(json.dump()); }

// Gives the list as it reads after a delete: the item is dropped and totalCount is set to match.
// Of the three fixture secrets, leaving out "secret-screen" gives two items and a totalCount of 2.
// An unknown uid leaves all items in.
api::Json pageWithout(const QString& uid)
{
    api::Json page = secretsFixture("secrets");
    api::Json kept = api::Json::array();
    for (const auto& item : page["items"])
        if (item["secretUid"].get<std::string>() != uid.toStdString())
            kept.push_back(item);
    page["items"] = kept;
    page["paging"]["totalCount"] = kept.size();
    return page;
}

// Builds the account reply that tells until when the PIN is locked; the rest of the user comes
// unchanged from the login fixture.
QByteArray accountWithWaitUntil(const char* until)
{
    api::Json user = test::loadWireFixture("tenant", "account_login.json").at("tenantUser");
    user["pinLockedUntil"] = until;
    return bodyOf(user);
}

class ServiceOrderCaseSecretsCubitTest : public ::testing::Test {
protected:
    // The clipboard belongs to the whole process, so text copied by an earlier test would
    // otherwise still be there.
    void SetUp() override { QGuiApplication::clipboard()->clear(); }

    // The callbacks capture the fixture, so the cubit must not outlive it; the tests keep it in
    // local variables.
    std::shared_ptr<ServiceOrderCaseSecretsCubit> made(bool pinRequired = false, bool pinLearned = false)
    {
        TallyraUser user;
        user.tenantUid = QStringLiteral("tenant-1");
        user.storeUid = QStringLiteral("store-oslo");
        // Both repositories use the same client, so service and account requests end up in one
        // list.
        auto api = test::coreApiOver(client);
        auto cubit = std::make_shared<ServiceOrderCaseSecretsCubit>(
            user, ServiceRepository(api), TenantRepository(api), QStringLiteral("so-7001"),
            QStringLiteral("store-oslo"), pinRequired, pinLearned, [this] { ++caseRereads; },
            [this] { ++pinLearnedCalls; });
        return cubit;
    }
    // Gives a cubit that has read the three fixture secrets. That opening read stays in the
    // client's list of sent requests, which matters to a test that counts GETs.
    std::shared_ptr<ServiceOrderCaseSecretsCubit> loaded()
    {
        client->script("GET", kSecrets, 200, bodyOf(secretsFixture("secrets")));
        auto cubit = made();
        test::runTask(cubit->onInit());
        EXPECT_EQ(cubit->state().secrets.data->size(), 3);
        return cubit;
    }
    // The index refers to the fixture, not to the cubit's present list: 0 is "secret-apple", 1
    // "secret-screen" and 2 "secret-wifi", also after one of them has been deleted from the state.
    ServiceOrderSecret secret(int index)
    {
        auto wire = api::ServiceOrderSecretResponseSchema::fromJson(secretsFixture("secrets")["items"].at(index));
        return ServiceOrderSecret::fromTallyraCore(wire);
    }
    // Compares the path without any query string and keeps the order of sending, so at(0) is the
    // first such request and last() the latest.
    QList<RecordingClient::Sent> sentTo(const QString& method, const QString& path) const
    {
        QList<RecordingClient::Sent> out;
        for (const auto& s : client->sent)
            if (s.method == method && s.url.path() == path)
                out.append(s);
        return out;
    }
    // A request without a body gives an empty object, so lookups in it find nothing instead of
    // failing.
    QJsonObject sentBody(const RecordingClient::Sent& s) const
    {
        return QJsonDocument::fromJson(s.bodyText().value_or(QString()).toUtf8()).object();
    }

    // Time moves when a test advances it, so the ten seconds can be checked to the millisecond
    // without waiting.
    ScopedVirtualClock clock;
    std::shared_ptr<RecordingClient> client = std::make_shared<RecordingClient>();
    int caseRereads = 0;
    int pinLearnedCalls = 0;
};

} // namespace service_order_case_secrets_cubit_tests

using namespace service_order_case_secrets_cubit_tests;

TEST_F(ServiceOrderCaseSecretsCubitTest, ASecondRevealReplacesTheFirstAndRestartsTheTenSecondsAndHidingStopsTheTimer)
{
    auto cubit = loaded();
    client->script("POST", revealPath("secret-apple"), 200, bodyOf(secretsFixture("revealApple")));
    client->script("POST", revealPath("secret-screen"), 200, bodyOf(secretsFixture("revealScreen")));

    const auto first = test::runTask(cubit->onRevealed(secret(0)));
    EXPECT_EQ(first.kind, ServiceOrderCaseSecretRevealResultENUM::revealed);
    EXPECT_EQ(cubit->state().revealed, (ServiceOrderCaseRevealedSecret{"secret-apple", "Fjord-Hest-91"}));
    EXPECT_TRUE(cubit->state().secretWrite.isComplete());
    EXPECT_EQ(caseRereads, 1);
    // Nothing sent a PIN: the body is an empty object.
    EXPECT_EQ(sentTo("POST", revealPath("secret-apple")).at(0).bodyText().value_or("none"), "{}");

    // The first reveal would end at 10000 ms. The second, made at 6000, moves the end to 16000:
    // after 9000 more the time is 15000 and the value is still shown, and the last 1000 hides it.
    clock->advance(6000);
    test::runTask(cubit->onRevealed(secret(1)));
    EXPECT_EQ(cubit->state().revealed, (ServiceOrderCaseRevealedSecret{"secret-screen", "2580"}));
    // One timer means that the first was replaced. Had it been left running, it would have hidden
    // the second value after only four seconds.
    EXPECT_EQ(clock->pendingTimers(), 1);
    clock->advance(9000);
    EXPECT_TRUE(cubit->state().revealed.has_value()) << "the second reveal restarted the ten seconds";
    clock->advance(1000);
    EXPECT_FALSE(cubit->state().revealed.has_value());

    client->script("POST", revealPath("secret-apple"), 200, bodyOf(secretsFixture("revealApple")));
    test::runTask(cubit->onRevealed(secret(0)));
    cubit->onHidden();
    EXPECT_FALSE(cubit->state().revealed.has_value());
    EXPECT_FALSE(cubit->isHideTimerRunning());
    EXPECT_EQ(clock->pendingTimers(), 0);

    // The debug text never shows the value.
    client->script("POST", revealPath("secret-apple"), 200, bodyOf(secretsFixture("revealApple")));
    test::runTask(cubit->onRevealed(secret(0)));
    QString debugText;
    QDebug(&debugText) << cubit->state();
    // The uid must be present, which proves that the revealed secret was printed at all; without
    // this the next check would also pass on an empty text.
    EXPECT_TRUE(debugText.contains("secret-apple"));
    EXPECT_FALSE(debugText.contains("Fjord-Hest-91"));
}

TEST_F(ServiceOrderCaseSecretsCubitTest, TheClipboardLosesTheValueOnHideOnlyWhileItHoldsExactlyIt)
{
    // onClipboard is what lies on the clipboard when the value is hidden, and left is what must
    // remain afterwards. The hide function gets both the cubit and the clock, since some rows hide
    // by a call and others by letting time pass.
    struct Case {
        const char* name;
        QString onClipboard;
        std::function<void(ServiceOrderCaseSecretsCubit&, ScopedVirtualClock&)> hide;
        QString left;
    };
    // The match is on the whole text: "Fjord-Hest-91 " with one trailing space is not the revealed
    // value, so it stays.
    const Case cases[] = {
        {"timer", "Fjord-Hest-91", [](auto&, auto& c) { c->advance(10'000); }, ""},
        {"by hand", "Fjord-Hest-91", [](auto& cubit, auto&) { cubit.onHidden(); }, ""},
        {"closing", "Fjord-Hest-91", [](auto& cubit, auto&) { cubit.close(); }, ""},
        {"something else copied", "Ordre 70001", [](auto&, auto& c) { c->advance(10'000); }, "Ordre 70001"},
        {"value inside other text", "Fjord-Hest-91 ", [](auto& cubit, auto&) { cubit.onHidden(); }, "Fjord-Hest-91 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto cubit = loaded();
        client->script("POST", revealPath("secret-apple"), 200, bodyOf(secretsFixture("revealApple")));
        test::runTask(cubit->onRevealed(secret(0)));
        // The test does the copying itself, after the reveal, so the cubit has to look at what the
        // clipboard holds at the moment of hiding.
        QGuiApplication::clipboard()->setText(c.onClipboard);
        c.hide(*cubit, clock);
        EXPECT_FALSE(cubit->state().revealed.has_value());
        EXPECT_EQ(QGuiApplication::clipboard()->text(), c.left);
    }

    // Another reveal and a delete hide the copied value too.
    auto cubit = loaded();
    client->script("POST", revealPath("secret-apple"), 200, bodyOf(secretsFixture("revealApple")));
    client->script("POST", revealPath("secret-screen"), 200, bodyOf(secretsFixture("revealScreen")));
    test::runTask(cubit->onRevealed(secret(0)));
    QGuiApplication::clipboard()->setText("Fjord-Hest-91");
    // The clipboard must be compared with the first value before the second takes its place in the
    // state; afterwards "Fjord-Hest-91" would no longer match.
    test::runTask(cubit->onRevealed(secret(1)));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "");
    QGuiApplication::clipboard()->setText("2580");
    client->script("DELETE", secretPath("secret-screen"), 200, "");
    client->script("GET", kSecrets, 200, bodyOf(pageWithout("secret-screen")));
    test::runTask(cubit->onSecretDeleted(secret(1)));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "");
}

TEST_F(ServiceOrderCaseSecretsCubitTest, DeletingTheRevealedSecretHidesItAndAFailedRereadKeepsTheFilteredList)
{
    auto cubit = loaded();
    client->script("POST", revealPath("secret-apple"), 200, bodyOf(secretsFixture("revealApple")));
    test::runTask(cubit->onRevealed(secret(0)));
    // The reveal has already asked for one reread of the case, so the counter is reset to let the
    // check below count the delete alone.
    caseRereads = 0;

    client->script("DELETE", secretPath("secret-apple"), 200, "");
    // The delete succeeds but the reading of the list after it fails. The list must then be the
    // old one without the deleted secret, not an error and not the old three.
    client->script("GET", kSecrets, 500, bodyOf(secretsFixture("serverError")));
    test::runTask(cubit->onSecretDeleted(secret(0)));
    EXPECT_FALSE(cubit->state().revealed.has_value());
    EXPECT_FALSE(cubit->isHideTimerRunning());
    EXPECT_EQ(caseRereads, 1);
    // The error of the failed reread may arrive after the delete task has ended, so events are
    // pumped until it shows.
    ASSERT_TRUE(test::pumpUntil([&] { return cubit->state().secretWrite.isError(); }));
    ASSERT_TRUE(cubit->state().secrets.isComplete());
    QStringList uids;
    for (const auto& s : *cubit->state().secrets.data)
        uids.append(s.secretUid);
    EXPECT_EQ(uids, (QStringList{"secret-screen", "secret-wifi"}));
    EXPECT_EQ(*cubit->state().secretWrite.error, "The secrets store is away");

    // A failed delete keeps the secret and shows its text.
    client->script("DELETE", secretPath("secret-wifi"), 500, bodyOf(secretsFixture("serverError")));
    test::runTask(cubit->onSecretDeleted(secret(2)));
    EXPECT_EQ(cubit->state().secrets.data->size(), 2);
    EXPECT_TRUE(cubit->state().secretWrite.isError());
}

TEST_F(ServiceOrderCaseSecretsCubitTest, ADeleteStartedWhileARevealRunsDoesNothing)
{
    auto cubit = loaded();
    client->script("POST", revealPath("secret-apple"), 200, bodyOf(secretsFixture("revealApple")));
    // Holding the reply keeps the reveal under way, with "secret-apple" as the subject of the
    // running write, while the delete is tried.
    client->hold("POST", revealPath("secret-apple"));
    auto reveal = cubit->onRevealed(secret(0));
    // The delete must not start before the reveal request has gone out, or the test would not
    // cover the overlap.
    ASSERT_TRUE(test::pumpUntil([&] { return !sentTo("POST", revealPath("secret-apple")).isEmpty(); }));
    EXPECT_TRUE(cubit->state().secretWrite.isInProgressWithSubject(QStringLiteral("secret-apple")));
    test::runTask(cubit->onSecretDeleted(secret(1)));
    EXPECT_TRUE(sentTo("DELETE", secretPath("secret-screen")).isEmpty());
    client->release("POST", revealPath("secret-apple"));
    // The held reveal is run to its end to show that the ignored delete did not disturb it: the
    // value appears and all three secrets remain.
    test::runTask(std::move(reveal));
    EXPECT_EQ(cubit->state().secrets.data->size(), 3);
    EXPECT_TRUE(cubit->state().revealed.has_value());
}

TEST_F(ServiceOrderCaseSecretsCubitTest, AnAddSendsTrimmedTextsAndTheValueAsTypedAndReusesItsUidOnlyAfterAFailure)
{
    auto cubit = loaded();
    client->script("POST", kSecrets, 500, bodyOf(secretsFixture("serverError")));
    const auto failed =
        test::runTask(cubit->onSecretAdded("  Google ", "  pass word ", "field-accounts", " kunde@epost.example "));
    EXPECT_TRUE(failed.isError());
    EXPECT_EQ(*failed.error, "The secrets store is away");
    // A failed add is reported through the returned value and leaves secretWrite idle, unlike a
    // failed delete, which leaves its error there.
    EXPECT_TRUE(cubit->state().secretWrite.isIdle());

    client->script("POST", kSecrets, 200, bodyOf(secretsFixture("created")));
    client->script("GET", kSecrets, 200, bodyOf(secretsFixture("secrets")));
    // The retry gives the trimmed form of the first texts, and the value is the same with its
    // spaces, so it counts as the same secret and keeps the uid of the failed attempt.
    const auto added =
        test::runTask(cubit->onSecretAdded("Google", "  pass word ", "field-accounts", "kunde@epost.example"));
    EXPECT_TRUE(added.isComplete());
    EXPECT_TRUE(cubit->state().secretWrite.isComplete());

    client->script("POST", kSecrets, 200, bodyOf(secretsFixture("created")));
    client->script("GET", kSecrets, 200, bodyOf(secretsFixture("secrets")));
    // The same texts again, but after a success: this is a new secret and needs a new uid,
    // otherwise it would carry the uid of the one just stored.
    test::runTask(cubit->onSecretAdded("Google", "  pass word ", "field-accounts", "kunde@epost.example"));
    client->script("POST", kSecrets, 200, bodyOf(secretsFixture("created")));
    client->script("GET", kSecrets, 200, bodyOf(secretsFixture("secrets")));
    test::runTask(cubit->onSecretAdded("Wi-Fi", "x"));

    const auto posts = sentTo("POST", kSecrets);
    ASSERT_EQ(posts.size(), 4);
    const QJsonObject firstBody = sentBody(posts[0]);
    EXPECT_EQ(firstBody.value("label").toString(), "Google");
    EXPECT_EQ(firstBody.value("username").toString(), "kunde@epost.example");
    // Label and username lose their outer spaces, but the value keeps them, since they can be part
    // of a password.
    EXPECT_EQ(firstBody.value("value").toString(), "  pass word ");
    EXPECT_EQ(firstBody.value("serviceFormFieldUid").toString(), "field-accounts");
    EXPECT_EQ(sentBody(posts[1]).value("secretUid"), firstBody.value("secretUid"));
    EXPECT_NE(sentBody(posts[2]).value("secretUid"), firstBody.value("secretUid"));
    const QJsonObject plain = sentBody(posts[3]);
    EXPECT_FALSE(plain.contains("username"));
    // A missing key also reads as an empty string, so this holds whether the field is sent empty
    // or left out; the username check above is stricter.
    EXPECT_EQ(plain.value("serviceFormFieldUid").toString(), "");
    // One opening read plus three stored secrets makes four; the failed add causes no reread.
    EXPECT_EQ(sentTo("GET", kSecrets).size(), 4) << "the opening read and one reread per stored secret";
}

TEST_F(ServiceOrderCaseSecretsCubitTest, ARefusalOf401LearnsThePinButATokenRefusalIsAPlainFailure)
{
    // A missing pin means that none was given. learns covers three effects together: the learned
    // flag, one callback and a completed pinLock. boxShowsError is about the error in secretWrite.
    struct Case {
        const char* name;
        int status;
        const char* body;
        std::optional<QString> pin;
        ServiceOrderCaseSecretRevealResultENUM kind;
        bool learns;
        bool boxShowsError;
    };
    // The status alone does not decide: "tokenRefresh" is a 401 too, yet it counts as a plain
    // failure and teaches nothing about the PIN. A server error goes to secretWrite when no PIN
    // was given; with a PIN it comes back just in the outcome's message.
    const Case cases[] = {
        {"401 without a PIN", 401, "pinRequired", std::nullopt, ServiceOrderCaseSecretRevealResultENUM::pinRefused,
         true, false},
        {"wrong PIN", 401, "wrongPin", QStringLiteral("1111"), ServiceOrderCaseSecretRevealResultENUM::pinRefused, true,
         false},
        {"token refresh", 401, "tokenRefresh", std::nullopt, ServiceOrderCaseSecretRevealResultENUM::failed, false,
         true},
        {"server error with a PIN", 500, "serverError", QStringLiteral("1234"),
         ServiceOrderCaseSecretRevealResultENUM::failed, false, false},
        {"server error without a PIN", 500, "serverError", std::nullopt, ServiceOrderCaseSecretRevealResultENUM::failed,
         false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The counter lives in the fixture and would carry over from the row before. caseRereads
        // needs no reset, because no refused or failed reveal may raise it.
        pinLearnedCalls = 0;
        auto cubit = loaded();
        client->script("POST", revealPath("secret-apple"), c.status, bodyOf(secretsFixture(c.body)));
        client->script("GET", kAccount, 200, accountWithWaitUntil("2026-01-05T10:01:00.000Z"));
        const auto outcome = test::runTask(cubit->onRevealed(secret(0), c.pin));
        const auto& s = cubit->state();
        EXPECT_EQ(outcome.kind, c.kind);
        EXPECT_EQ(outcome.message, QString::fromStdString(secretsFixture(c.body)["message"].get<std::string>()));
        EXPECT_EQ(s.isPinLearned, c.learns);
        EXPECT_EQ(pinLearnedCalls, c.learns ? 1 : 0);
        EXPECT_EQ(s.pinLock.isComplete(), c.learns);
        if (c.learns) {
            // The lock ends at 10:01:00 and the expected wait is 60 seconds, so the virtual clock
            // stands at 10:00:00; this test does not advance it.
            EXPECT_EQ(PinHold::of(s.pinLock.data, clock->now()), (PinHold{PinHoldENUM::wait, 60}));
        }
        EXPECT_EQ(s.secretWrite.isError(), c.boxShowsError);
        EXPECT_FALSE(s.revealed.has_value());
        EXPECT_EQ(caseRereads, 0);
        if (c.pin) {
            EXPECT_EQ(sentBody(sentTo("POST", revealPath("secret-apple")).last()).value("pin").toString(), *c.pin);
        }
        cubit->onPinLockCleared();
        EXPECT_TRUE(cubit->state().pinLock.isIdle());
        // Empties the shared list so that the next row sees its own requests.
        client->sent.clear();
    }
}
