/*
 * Submits new shipments through the creation cubit and checks both the posted body and the
 * resulting state. A submission is scripted on the recording client first, run to its end, and
 * then judged by the last request sent. The key store is shared between fixture and cubit, so the
 * tests can tell when a uid is reused, replaced or forgotten.
 */
#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>

#include "service/service_order_intake/rules/service_intake_idempotency_keys.h"
#include "service/shipments/cubit/service_shipment_create_cubit.h"
#include "support/qstring_printer.h"
#include "support/recording_client.h"
#include "support/repository_cases.h"
#include "support/run_task.h"

using namespace tallyra;
using tallyra::test::RecordingClient;

namespace service_shipment_create_cubit_tests {

const QString kCreate = QStringLiteral("/tenants/tenant-1/stores/store-1/serviceshipments");

class ServiceShipmentCreateCubitTest : public ::testing::Test {
protected:
    std::shared_ptr<RecordingClient> client = std::make_shared<RecordingClient>();
    std::shared_ptr<ServiceIntakeIdempotencyKeys> keys = std::make_shared<ServiceIntakeIdempotencyKeys>();
    // Declared after client and keys because made() reads both, and members are initialised in
    // declaration order.
    std::shared_ptr<ServiceShipmentCreateCubit> cubit = made();

    std::shared_ptr<ServiceShipmentCreateCubit> made()
    {
        TallyraUser user;
        user.tenantUid = "tenant-1";
        user.storeUid = "store-1";
        return ServiceShipmentCreateCubit::create(ServiceRepository(test::coreApiOver(client)), user, keys);
    }
    QJsonObject lastBody() const
    {
        // Needs at least one sent request. A request without a body reads as an empty object, so
        // field checks fail instead of crashing.
        return QJsonDocument::fromJson(client->sent.last().bodyText().value_or("").toUtf8()).object();
    }
    void TearDown() override { cubit->close(); }
};

TEST_F(ServiceShipmentCreateCubitTest, ALostAnswerIsRetriedUnderTheSameUidAndANewNoteGetsANewOne)
{
    // After a 504 nobody knows whether the shipment was created, so the cubit must keep its uid
    // for the retry.
    client->script("POST", kCreate, 504, test::fixtureAnswer("service_shipments", "case_closed.json"));
    test::runTask(cubit->onSubmitted("  ", std::nullopt, QString("store-2"), "   "));
    EXPECT_TRUE(cubit->state().write.isError());
    EXPECT_TRUE(cubit->state().isAnswerLost);
    const QJsonObject first = lastBody();
    EXPECT_EQ(first.keys(), QStringList({"receiverStoreUid", "serviceShipmentUid"})) << "blank texts are left out";

    client->script("POST", kCreate, 422, test::fixtureAnswer("service_shipments", "case_closed.json"));
    // Blank and empty texts count as the same input, so this is still a retry of the first
    // submission.
    test::runTask(cubit->onSubmitted("", std::nullopt, QString("store-2"), ""));
    EXPECT_EQ(lastBody().value("serviceShipmentUid"), first.value("serviceShipmentUid")) << "same inputs, same uid";
    EXPECT_TRUE(cubit->state().isAnswerLost) << "a later refusal keeps the doubt";

    client->script("POST", kCreate, 200, test::fixtureAnswer("service_shipments", "box_packing.json"));
    test::runTask(cubit->onSubmitted(" Skjør ", std::nullopt, QString("store-2"), ""));
    EXPECT_NE(lastBody().value("serviceShipmentUid"), first.value("serviceShipmentUid"));
    EXPECT_EQ(lastBody().value("note"), "Skjør");
    ASSERT_TRUE(cubit->state().write.isComplete());
    EXPECT_TRUE(keys->mintedKeys().isEmpty()) << "a success forgets the keys";
}

TEST_F(ServiceShipmentCreateCubitTest, ARefusalIsNoLostAnswerAndOneReceiverIsNeeded)
{
    client->script("POST", kCreate, 422, test::fixtureAnswer("service_shipments", "case_closed.json"));
    test::runTask(cubit->onSubmitted("", QString("ext-1"), std::nullopt, "707"));
    EXPECT_FALSE(cubit->state().isAnswerLost);
    EXPECT_EQ(lastBody().value("receiverExternalWorkshopUid"), "ext-1");
    EXPECT_EQ(lastBody().value("trackingNumber"), "707");
    const qsizetype sent = client->sent.size();
    // Two receivers or none must be stopped before any request goes out, which is why nothing is
    // scripted here.
    test::runTask(cubit->onSubmitted("", QString("ext-1"), QString("store-2"), ""));
    test::runTask(cubit->onSubmitted("", std::nullopt, std::nullopt, ""));
    EXPECT_EQ(client->sent.size(), sent);
}

} // namespace service_shipment_create_cubit_tests
