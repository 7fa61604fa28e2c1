#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "standin/body_check.h"
#include "standin/server.h"
#include "support/qstring_printer.h"
#include "tallyra_api/api_config.h"

using tallyra::standin::StandinServer;

namespace {

// A body that is not a JSON object gives an empty object, so later lookups yield empty values and
// the expectation fails instead of the helper.
QJsonObject answerObject(const StandinServer::Answer& a) { return QJsonDocument::fromJson(a.body).object(); }

QByteArray answerBody(const QJsonObject& o) { return QJsonDocument(o).toJson(QJsonDocument::Compact); }

const QString kInWork = QStringLiteral("/tenants/tenant-demo/stores/store-demo-1/serviceorders/service-case-demo-1");
const QString kNotStarted =
    QStringLiteral("/tenants/tenant-demo/stores/store-demo-1/serviceorders/service-case-demo-2");

class StandinChecklistAnswers : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QByteArray link = answerBody(QJsonObject{{"appId", tallyra::api::ApiConfig::applicationId()},
                                                       {"userCode", "1001"},
                                                       {"password", "demo1001"},
                                                       {"systemInformation", "Test PC"}});
        // The link comes first because the sign-in below presents the device token it returns. A
        // failed ASSERT is fatal in SetUp, so GoogleTest skips the test body rather than run it
        // without a token.
        const auto linked = server.answer("POST", "/device/DEMO-1234/link", {}, link);
        ASSERT_EQ(linked.status, 200) << linked.body.constData();
        const QByteArray device = "Bearer " + answerObject(linked).value("token").toString().toLatin1();
        const auto login = server.answer("POST", "/account", device,
                                         answerBody(QJsonObject{{"userCode", "1001"}, {"password", "demo1001"}}));
        ASSERT_EQ(login.status, 200) << login.body.constData();
        kari = "Bearer " + answerObject(login).value("accessToken").toString().toLatin1();
    }
    StandinServer::Answer put(const QString& casePath, const QJsonObject& body)
    {
        return server.answer("PUT", casePath + "/checklist/answers", kari, answerBody(body));
    }
    // The stored answers of the item, as the case reads them.
    QList<QJsonObject> answersTo(const QString& casePath, const QString& jobType, const QString& item)
    {
        // Both keys must match, since one text can stand under several job types. An empty jobType
        // selects entries whose job type is empty or missing, as a missing field also reads as an
        // empty string.
        QList<QJsonObject> found;
        const auto c = server.answer("GET", casePath, kari, {});
        for (const auto& a : answerObject(c).value("checklistAnswers").toArray())
            if (a.toObject().value("serviceJobTypeUid").toString() == jobType
                && a.toObject().value("item").toString() == item)
                found.append(a.toObject());
        return found;
    }

    StandinServer server;
    QByteArray kari;
};

TEST_F(StandinChecklistAnswers, AnAnswerIsSetReplacedAndClearedItemByItemWithWhoAndWhen)
{
    const QString item = QStringLiteral("Ringeklokke mangler");
    const auto set = put(kInWork, QJsonObject{{"serviceJobTypeUid", ""}, {"item", item}, {"checked", true}});
    ASSERT_EQ(set.status, 200) << set.body.constData();
    (void)tallyra::standin::checkedBody(set.body, "ServiceOrderResponseSchema");
    auto stored = answersTo(kInWork, "", item);
    ASSERT_EQ(stored.size(), 1);
    EXPECT_TRUE(stored.first().value("checked").toBool());
    EXPECT_EQ(stored.first().value("tenantUserUid").toString(), "user-demo-1");
    EXPECT_EQ(stored.first().value("tenantUserDisplayName").toString(), "Kari Nordmann");
    EXPECT_FALSE(stored.first().value("answeredAt").toString().isEmpty());

    // The same item again replaces its answer; a job type's item of the same text is its own.
    ASSERT_EQ(put(kInWork, QJsonObject{{"serviceJobTypeUid", ""}, {"item", item}, {"checked", false}}).status, 200);
    ASSERT_EQ(put(kInWork, QJsonObject{{"serviceJobTypeUid", "job-x"}, {"item", item}, {"checked", true}}).status, 200);
    stored = answersTo(kInWork, "", item);
    // One entry after two writes shows that the second replaced the first; the job-x answer falls
    // outside this filter.
    ASSERT_EQ(stored.size(), 1);
    EXPECT_FALSE(stored.first().value("checked").toBool());
    EXPECT_EQ(answersTo(kInWork, "job-x", item).size(), 1);

    // A null answer clears it, and the answer the call gives is the case without it.
    const auto cleared =
        put(kInWork, QJsonObject{{"serviceJobTypeUid", ""}, {"item", item}, {"checked", QJsonValue()}});
    // QJsonValue() is JSON null, so the request still carries the checked key. Null clears, while
    // false is an answer that is stored, as seen above.
    ASSERT_EQ(cleared.status, 200);
    EXPECT_TRUE(answersTo(kInWork, "", item).isEmpty());
    // Looks in the body of the clearing call itself, where answersTo() would issue a new read.
    bool inAnswer = false;
    for (const auto& a : answerObject(cleared).value("checklistAnswers").toArray())
        inAnswer = inAnswer
            || (a.toObject().value("item").toString() == item
                && a.toObject().value("serviceJobTypeUid").toString().isEmpty());
    EXPECT_FALSE(inAnswer);
    EXPECT_EQ(answersTo(kInWork, "job-x", item).size(), 1);
}

TEST_F(StandinChecklistAnswers, ACaseNotInWorkOrOfAnotherStoreTakesNoAnswer)
{
    const QJsonObject body{{"serviceJobTypeUid", ""}, {"item", "Noe"}, {"checked", true}};
    const auto notStarted = put(kNotStarted, body);
    EXPECT_EQ(notStarted.status, 409);
    EXPECT_EQ(answerObject(notStarted).value("code").toString(), "ErrServiceOrderNotInWork");
    // The refusal must also leave nothing stored, which the status alone would not show.
    EXPECT_TRUE(answersTo(kNotStarted, "", "Noe").isEmpty());
    // Bryggen's own case is read but not written from Storgata.
    const QString other = QStringLiteral("/tenants/tenant-demo/stores/store-demo-1/serviceorders/service-case-demo-4");
    // The body is the one that gave 409 above, so the different status comes from the path alone.
    EXPECT_EQ(put(other, body).status, 403);
}

} // namespace
