/*
 * Runs the checklist card's cubit against a recording HTTP client and checks its state and the
 * requests it sends. A test scripts the answers by method and path, feeds a case in with
 * onCaseRead(), reads the job types with onInit() and then toggles blocks or gives answers.
 * Requests can be held, which lets a test look at the state while a read or a save is still under
 * way. The cubit and the helpers share the fixture's client, so the counts and bodies they report
 * are those the cubit really sent.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <qcoro/qcorotimer.h>

#include "service/service_order_case/checklist/service_order_checklist_card_cubit.h"
#include "service/service_order_case/status_change/service_order_status_change_keys.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/recording_client.h"
#include "support/repository_cases.h"
#include "support/run_task.h"
#include "tallyra_api/gen/ServiceOrderResponseSchema.h"

using namespace tallyra;
using tallyra::test::RecordingClient;

namespace service_order_checklist_card_cubit_tests {

// The paths contain the tenant and store that made() gives the user. Scripts, holds and counts all
// match by path, so both places must change together.
const QString kJobTypes = QStringLiteral("/tenants/tenant-1/serviceorders/jobtypes");
const QString kAnswers = QStringLiteral("/tenants/tenant-1/stores/store-oslo/serviceorders/so-7001/checklist/answers");

// The case fixture in work with two job types: Diagnosis has two of its three items answered.
api::Json checklistCaseJson(const char* state = "IN_PROGRESS")
{
    // Loaded anew on each call, so a test can change its copy without touching the next one.
    api::Json c = test::loadWireFixture("service_models", "case.json");
    c["serviceState"] = state;
    return c;
}

ServiceOrder checklistCase(const api::Json& json = checklistCaseJson())
{
    return ServiceOrder::fromTallyraCore(api::ServiceOrderResponseSchema::fromJson(json));
}

QByteArray jobTypesAnswer() { return test::fixtureAnswer("service_checklists", "job_types.json"); }

// What the answer call gives back (not used by the card).
QByteArray caseAnswer() { return QByteArray::fromStdString(checklistCaseJson().dump()); }

// A successful read without entries, which the cubit must keep apart from a failed read.
QByteArray emptyPage() { return QByteArray::fromStdString(test::onePage(api::Json::array()).dump()); }

QByteArray refusal() { return QByteArray(R"({"code":"ErrConflict","message":"Not in work"})"); }

class ServiceOrderChecklistCardCubitTest : public ::testing::Test {
protected:
    // Binds the cubit to the client held at this moment; a test that replaces the client must do
    // so before calling this. Only onCaseWritten is set, and it counts.
    std::shared_ptr<ServiceOrderChecklistCardCubit> made()
    {
        TallyraUser user;
        user.tenantUid = QStringLiteral("tenant-1");
        user.storeUid = QStringLiteral("store-oslo");
        ServiceOrderChecklistCardCallbacks callbacks;
        callbacks.onCaseWritten = [this] { ++caseWritten; };
        return std::make_shared<ServiceOrderChecklistCardCubit>(callbacks, ServiceRepository(test::coreApiOver(client)),
                                                                ServiceOrderStatusChangeKeys::create(), user);
    }
    qsizetype sentTo(const QString& method, const QString& path) const
    {
        qsizetype n = 0;
        for (const auto& s : client->sent)
            n += s.method == method && s.url.path() == path ? 1 : 0;
        return n;
    }
    nlohmann::json lastBody(const QString& path) const
    {
        // Walks back from the newest request and ignores the method. With no request to the path
        // it returns a null JSON value, on which at() throws.
        for (qsizetype i = client->sent.size() - 1; i >= 0; --i)
            if (client->sent.at(i).url.path() == path)
                return nlohmann::json::parse(client->sent.at(i).bodyText()->toStdString());
        return {};
    }

    std::shared_ptr<RecordingClient> client = std::make_shared<RecordingClient>();
    int caseWritten = 0;
};

TEST_F(ServiceOrderChecklistCardCubitTest, JobTypesAreReadOnceWhenTheReadSucceedsAlsoEmptyAndAgainAfterAFailure)
{
    struct Case {
        const char* name;
        QByteArray page;
        int blocks;
    };
    // The intake block always counts as one, so the page with two job types gives 1 + 2 = 3 blocks
    // and the empty page gives 1.
    for (const Case& c : {Case{"list", jobTypesAnswer(), 3}, Case{"empty", emptyPage(), 1}}) {
        SCOPED_TRACE(c.name);
        // A new client for each round, so scripts left over and requests already counted do not
        // reach the second round.
        client = std::make_shared<RecordingClient>();
        // Answers scripted for the same path are used in order: the first read gets the 500, the
        // retry gets the page.
        client->script("GET", kJobTypes, 500, R"({"code":"ErrInternal","message":"Down"})");
        client->script("GET", kJobTypes, 200, c.page);
        auto cubit = made();
        cubit->onCaseRead(checklistCase());
        test::runTask(cubit->onInit());
        EXPECT_TRUE(cubit->state().jobTypes.isError());
        EXPECT_TRUE(cubit->state().showsJobTypesError());
        // Only the intake block shows while the job types are missing.
        EXPECT_EQ(cubit->state().blocks().size(), 1);

        // The retry keeps the failure's text while it runs, so the card keeps the error line.
        client->holdNext("GET", kJobTypes);
        // The task is kept and not awaited yet, since the read stays held until releaseOldest()
        // and waiting here would never end.
        auto retry = cubit->onInit();
        test::pumpEvents();
        EXPECT_TRUE(cubit->state().jobTypes.isInProgress());
        EXPECT_TRUE(cubit->state().showsJobTypesError());
        client->releaseOldest("GET", kJobTypes);
        test::runTask(std::move(retry));
        EXPECT_TRUE(cubit->state().jobTypes.isComplete());
        EXPECT_FALSE(cubit->state().showsJobTypesError());
        EXPECT_EQ(cubit->state().blocks().size(), c.blocks);

        test::runTask(cubit->onInit());
        test::runTask(cubit->onInit());
        // Two requests are the failed read and its retry; the two later calls add none. The empty
        // round shows that success, and not a filled list, is what stops further reads.
        EXPECT_EQ(sentTo("GET", kJobTypes), 2);
    }
}

TEST_F(ServiceOrderChecklistCardCubitTest, TheFirstOpenBlockIsDecidedOnceAndOnlyTheUserTogglesBlocksAfterwards)
{
    client->script("GET", kJobTypes, 200, jobTypesAnswer());
    auto cubit = made();
    cubit->onCaseRead(checklistCase());
    // Not decided while the job types the case refers to are unknown.
    EXPECT_FALSE(cubit->state().hasDecidedOpenBlocks);
    test::runTask(cubit->onInit());
    // Diagnosis has "Screen checked" unanswered.
    EXPECT_EQ(cubit->state().openJobTypeUids, QSet<QString>{QStringLiteral("job-diagnose")});

    // Closes the block the cubit opened and opens another, which leaves a set the automatic choice
    // did not make. If the choice ran again, the last check would see it.
    cubit->onBlockToggled(QStringLiteral("job-diagnose"));
    cubit->onBlockToggled(QString());
    EXPECT_EQ(cubit->state().openJobTypeUids, QSet<QString>{QString()});
    // A different case changes no block.
    api::Json answered = checklistCaseJson();
    // This is the third of Diagnosis's three items, so the block that was opened for its missing
    // answer is now fully answered. That must still not move the user's choice.
    answered["checklistAnswers"].push_back({{"serviceJobTypeUid", "job-diagnose"},
                                            {"item", "Screen checked"},
                                            {"checked", true},
                                            {"tenantUserUid", "user-tech"},
                                            {"tenantUserDisplayName", "Jonas Berg"},
                                            {"screenAccountTenantUserUid", ""},
                                            {"answeredAt", "2025-11-15T08:09:00.000Z"}});
    cubit->onCaseRead(checklistCase(answered));
    EXPECT_EQ(cubit->state().openJobTypeUids, QSet<QString>{QString()});
}

TEST_F(ServiceOrderChecklistCardCubitTest,
       AnAnswerSavesLandsAndStaysUntilADifferentCaseWhileAnEqualRereadChangesNothing)
{
    client->script("GET", kJobTypes, 200, jobTypesAnswer());
    auto cubit = made();
    const ServiceOrder held = checklistCase();
    cubit->onCaseRead(held);
    test::runTask(cubit->onInit());

    client->script("PUT", kAnswers, 200, caseAnswer());
    // Keeps the PUT on its way, so the saving state can be seen and the second press meets an
    // answer not yet landed.
    client->holdNext("PUT", kAnswers);
    auto answering = cubit->onAnswered(std::nullopt, true, QStringLiteral("Screen checked"), std::nullopt,
                                       QStringLiteral("job-diagnose"));
    test::pumpEvents();
    EXPECT_TRUE(cubit->state().isSaving(QStringLiteral("Screen checked"), QStringLiteral("job-diagnose")));
    // A second press on the saving item sends nothing.
    const AsyncState<> twice = test::runTask(cubit->onAnswered(std::nullopt, false, QStringLiteral("Screen checked"),
                                                               std::nullopt, QStringLiteral("job-diagnose")));
    EXPECT_TRUE(twice.isIdle());
    client->releaseOldest("PUT", kAnswers);
    EXPECT_TRUE(test::runTask(std::move(answering)).isComplete());
    EXPECT_EQ(sentTo("PUT", kAnswers), 1);
    // Compared as parsed JSON, so the order of the keys does not matter but an extra or missing
    // field fails.
    EXPECT_EQ(lastBody(kAnswers),
              nlohmann::json::parse(R"({"serviceJobTypeUid":"job-diagnose","item":"Screen checked","checked":true})"));
    EXPECT_EQ(caseWritten, 1);

    const QString key = serviceOrderChecklistItemKey(QStringLiteral("Screen checked"), QStringLiteral("job-diagnose"));
    // A copy of the whole state after the answer landed. Comparing against it shows that an equal
    // case leaves every field alone, not just this entry.
    const ServiceOrderChecklistCardState landed = cubit->state();
    ASSERT_TRUE(landed.given.contains(key));
    EXPECT_EQ(landed.given.value(key).landedChecked, std::optional<bool>(true));
    EXPECT_FALSE(landed.given.value(key).isSaving);

    cubit->onCaseRead(held);
    EXPECT_EQ(cubit->state(), landed);
    // Only the service state differs here, and the case still has no answer for "Screen checked".
    // Any difference in the case is thus enough to end the entry, not just the arrival of the
    // answer itself.
    cubit->onCaseRead(checklistCase(checklistCaseJson("WAITING_CUSTOMER")));
    EXPECT_FALSE(cubit->state().given.contains(key));
}

TEST_F(ServiceOrderChecklistCardCubitTest, ARefusedAnswerDropsItsEntryAndAClearedAnswerIsSentAsNull)
{
    client->script("GET", kJobTypes, 200, jobTypesAnswer());
    client->script("PUT", kAnswers, 409, refusal());
    auto cubit = made();
    cubit->onCaseRead(checklistCase());
    test::runTask(cubit->onInit());
    // The missing second argument clears the answer. The refusal's message becomes the error text
    // of the result.
    const AsyncState<> refused = test::runTask(cubit->onAnswered(
        std::nullopt, std::nullopt, QStringLiteral("Battery health read"), true, QStringLiteral("job-diagnose")));
    EXPECT_TRUE(refused.isError());
    EXPECT_EQ(refused.error, std::optional<QString>(QStringLiteral("Not in work")));
    // No entry is left behind, so the item falls back to what the case itself holds.
    EXPECT_TRUE(cubit->state().given.isEmpty());
    EXPECT_EQ(caseWritten, 0);
    // at() throws when the key is missing, so this demands an explicit null and not a field left
    // out.
    EXPECT_TRUE(lastBody(kAnswers).at("checked").is_null());
}

TEST_F(ServiceOrderChecklistCardCubitTest, AnAnswerGivenAfterAStartWaitsForItsRereadAndAStartCountsAsWork)
{
    client->script("GET", kJobTypes, 200, jobTypesAnswer());
    auto cubit = made();
    cubit->onCaseRead(checklistCase(checklistCaseJson("NOT_STARTED")));
    test::runTask(cubit->onInit());
    EXPECT_EQ(cubit->state().stage(), std::optional(ServiceOrderChecklistStageENUM::beforeWork));
    // The held case still says NOT_STARTED; the move alone lifts the stage to work until a newer
    // case arrives.
    cubit->onMovedIntoWork();
    EXPECT_EQ(cubit->state().stage(), std::optional(ServiceOrderChecklistStageENUM::work));

    client->script("PUT", kAnswers, 200, caseAnswer());
    bool reread = false;
    // The lambda captures nothing and takes a pointer, because the closure is gone once this
    // statement ends while the coroutine still sleeps. Parameters are copied into the coroutine
    // frame, captures are not.
    auto before = [](bool* done) -> QCoro::Task<void> {
        co_await QCoro::sleepFor(std::chrono::milliseconds(30));
        *done = true;
    }(&reread);
    auto answering = cubit->onAnswered(std::move(before), true, QStringLiteral("Board cleaned"), std::nullopt,
                                       QStringLiteral("job-board"));
    // The task before the answer sleeps 30 ms, so after this shorter pump the answer must still be
    // waiting with no PUT sent.
    test::pumpEvents(10);
    EXPECT_EQ(sentTo("PUT", kAnswers), 0);
    // The item is marked as saving from the press on, already during the wait and not only once
    // the request leaves.
    EXPECT_TRUE(cubit->state().isSaving(QStringLiteral("Board cleaned"), QStringLiteral("job-board")));
    EXPECT_TRUE(test::runTask(std::move(answering)).isComplete());
    EXPECT_TRUE(reread);
    EXPECT_EQ(sentTo("PUT", kAnswers), 1);
    // The reread case in work ends the start's bridge.
    cubit->onCaseRead(checklistCase());
    // The case is now IN_PROGRESS itself, so the stage no longer needs the flag.
    EXPECT_FALSE(cubit->state().hasMovedIntoWork);
}

} // namespace service_order_checklist_card_cubit_tests
