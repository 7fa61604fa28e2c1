/*
 * Tests the cubits behind handing out service cases from an order and behind the ready offer,
 * without widgets, against scripted replies. The hand-out cubit reads links and statuses in
 * onInit() and turns them into offers; a hand-out then runs through onHandOutStarted(),
 * onHandedOut() and onHandOutEnded(). Replies must be scripted before the task that reads them is
 * run, and the tests close a cubit when they are done with it. The last test covers the rules read
 * of the offer cubit and how it sorts failures.
 */
#include <gtest/gtest.h>

#include "core/state/spawn.h"
#include "l10n/localization_scope.h"
#include "service/service_order_case/hand_out/service_order_hand_out_cubit.h"
#include "service/service_order_case/ready_offer/service_order_ready_offer_cubit.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/recording_client.h"
#include "support/repository_cases.h"
#include "support/run_task.h"
#include "support/wire_fixtures.h"

using namespace tallyra;
using tallyra::test::RecordingClient;

namespace service_order_hand_out_cubit_tests {

const QString kLinks = QStringLiteral("/tenants/tenant-1/orders/order-9/serviceorders");
const QString kStatuses = QStringLiteral("/tenants/tenant-1/serviceorders/statuses");
const QString kRules = QStringLiteral("/tenants/tenant-1/serviceorders/statusrules");

// Takes one list out of the wire fixture and wraps it as a single page. A misspelt key throws in
// at() instead of giving an empty page.
QByteArray pageOf(const char* key)
{
    return QByteArray::fromStdString(
        test::onePage(test::loadWireFixture("service_hand_out", "hand_out.json").at(key)).dump());
}

// The fixed message is what the tests look for in the error text of the state.
QByteArray refusalBody(const char* code)
{
    return QByteArray("{\"code\":\"") + code + "\",\"message\":\"Not for you\"}";
}

class ServiceOrderHandOutCubitTest : public ::testing::Test {
protected:
    // Labels such as "Complete" come from the localizations, so the language is set before the
    // test runs.
    void SetUp() override { LocalizationScope::instance().setAppLanguageCode(QStringLiteral("en")); }
    TallyraUser user() const
    {
        TallyraUser u;
        u.tenantUid = QStringLiteral("tenant-1");
        u.storeUid = QStringLiteral("store-oslo");
        return u;
    }
    // Each call makes a new cubit over the same client, so request counts run on across the cubits
    // of one test.
    std::shared_ptr<ServiceOrderHandOutCubit> made()
    {
        return std::make_shared<ServiceOrderHandOutCubit>(QStringLiteral("order-9"),
                                                          ServiceRepository(test::coreApiOver(client)), user());
    }
    // Compares the path alone; method and query do not matter to the count.
    qsizetype sentTo(const QString& path) const
    {
        qsizetype n = 0;
        for (const auto& s : client->sent)
            n += s.url.path() == path ? 1 : 0;
        return n;
    }
    std::shared_ptr<RecordingClient> client = std::make_shared<RecordingClient>();
};

TEST_F(ServiceOrderHandOutCubitTest, ReadsOnceAndOffersTheOpenBilledCasesOfTheStore)
{
    client->script("GET", kLinks, 200, pageOf("links"));
    client->script("GET", kStatuses, 200, pageOf("statusesOne"));
    auto cubit = made();
    test::runTask(cubit->onInit());
    // The second call must find the work done: both counts below stay at 1.
    test::runTask(cubit->onInit());
    EXPECT_EQ(sentTo(kLinks), 1);
    EXPECT_EQ(sentTo(kStatuses), 1);
    const ServiceOrderHandOutState& s = cubit->state();
    ASSERT_TRUE(s.offers.isComplete());
    EXPECT_EQ(s.links.data->size(), 5);
    // Billed here: the ready case once and the complete one; Bergen's and the sold item's are not.
    ASSERT_EQ(s.billedCases.size(), 2);
    EXPECT_EQ(s.billedCases[1].serviceOrderUid, QStringLiteral("so-done"));
    // The billed case so-done is complete already, so of the two billed cases just so-ready is
    // offered.
    ASSERT_EQ(s.offers.data->size(), 1);
    const ServiceOrderHandOutOffer offer = s.offers.data->first();
    EXPECT_EQ(offer.link.serviceOrderUid, QStringLiteral("so-ready"));
    // With a single complete status there is nothing to choose: it becomes the target and gives
    // the label its name.
    EXPECT_EQ(offer.target()->serviceStatusUid, QStringLiteral("st-done"));
    EXPECT_EQ(offer.statusLabel(), QStringLiteral("Done"));
    EXPECT_EQ(s.shortcutOffer(), offer);
    EXPECT_EQ(s.billedCase(QStringLiteral("so-done"))->serviceNumber, QStringLiteral("S-7103"));
    cubit->close();
}

TEST_F(ServiceOrderHandOutCubitTest, KeepsKeysPerCaseAndRefusesASecondHandOut)
{
    client->script("GET", kLinks, 200, pageOf("links"));
    client->script("GET", kStatuses, 200, pageOf("statusesOne"));
    auto cubit = made();
    test::runTask(cubit->onInit());
    // Asking again for the same case must give the same keys, and another case must get its own.
    const auto keys = cubit->statusChangeKeys(QStringLiteral("so-ready"));
    EXPECT_EQ(cubit->statusChangeKeys(QStringLiteral("so-ready")), keys);
    EXPECT_NE(cubit->statusChangeKeys(QStringLiteral("so-done")), keys);

    EXPECT_TRUE(cubit->onHandOutStarted(QStringLiteral("so-ready")));
    EXPECT_TRUE(cubit->state().hasHandOutInProgress());
    // The first start holds the case until it ends, so a second one is turned down.
    EXPECT_FALSE(cubit->onHandOutStarted(QStringLiteral("so-ready")));
    // Copied out of the state, because onHandedOut() changes that state while it still needs the
    // offer.
    const ServiceOrderHandOutOffer offer = cubit->state().offers.data->first();
    test::runTask(cubit->onHandedOut(offer));
    cubit->onHandOutEnded(QStringLiteral("so-ready"));
    EXPECT_FALSE(cubit->state().hasHandOutInProgress());
    EXPECT_EQ(cubit->state().handedOut.value(QStringLiteral("so-ready")), QStringLiteral("Done"));
    EXPECT_FALSE(cubit->state().shortcutOffer());
    // The hand-out has ended, yet the case is recorded in handedOut, so it cannot be started
    // again.
    EXPECT_FALSE(cubit->onHandOutStarted(QStringLiteral("so-ready")));
    // With one status nothing is read again.
    EXPECT_EQ(sentTo(kLinks), 1);
    cubit->close();
}

TEST_F(ServiceOrderHandOutCubitTest, RecordsTheStatusNameAfterADialogChoice)
{
    client->script("GET", kLinks, 200, pageOf("links"));
    client->script("GET", kStatuses, 200, pageOf("statusesTwo"));
    // A second reply for the same path serves the reread after the hand-out; the first goes to
    // onInit().
    client->script("GET", kLinks, 200, pageOf("linksHandedOut"));
    auto cubit = made();
    test::runTask(cubit->onInit());
    const ServiceOrderHandOutOffer offer = cubit->state().offers.data->first();
    // Two complete statuses leave no single target, so the label falls back to the general word.
    EXPECT_FALSE(offer.target());
    EXPECT_EQ(offer.statusLabel(), QStringLiteral("Complete"));
    ASSERT_TRUE(cubit->onHandOutStarted(QStringLiteral("so-ready")));
    test::runTask(cubit->onHandedOut(offer));
    // The offer cannot tell which status was picked in the dialog. The name comes from the second
    // read of the links.
    EXPECT_EQ(cubit->state().handedOut.value(QStringLiteral("so-ready")), QStringLiteral("Collected"));
    EXPECT_EQ(sentTo(kLinks), 2);
    cubit->close();
}

TEST_F(ServiceOrderHandOutCubitTest, AFailedStatusReadOffersWithoutStatusesAndAFailedLinkReadOffersNothing)
{
    client->script("GET", kLinks, 200, pageOf("links"));
    client->script("GET", kStatuses, 500, refusalBody("ErrInternal"));
    auto cubit = made();
    test::runTask(cubit->onInit());
    ASSERT_EQ(cubit->state().offers.data->size(), 1);
    const ServiceOrderHandOutOffer offer = cubit->state().offers.data->first();
    // No value means the statuses could not be read, which differs from an empty list; the case is
    // still offered.
    EXPECT_EQ(offer.statuses, std::nullopt);
    EXPECT_EQ(offer.statusLabel(), QStringLiteral("Complete"));
    EXPECT_FALSE(offer.choices());
    cubit->close();

    client->script("GET", kLinks, 403, refusalBody("ErrForbidden"));
    // A new cubit is needed, since onInit() reads just once for each.
    auto refused = made();
    test::runTask(refused->onInit());
    EXPECT_TRUE(refused->state().offers.isError());
    EXPECT_TRUE(refused->state().links.isError());
    // The server's own message is carried through to the state.
    EXPECT_EQ(refused->state().offers.error, std::optional<QString>(QStringLiteral("Not for you")));
    EXPECT_FALSE(refused->state().shortcutOffer());
    refused->close();
}

TEST_F(ServiceOrderHandOutCubitTest, TheOfferControllerTellsARefusalFromAnyOtherFailure)
{
    TallyraUser u = user();
    client->script("GET", kRules, 200, pageOf("rules"));
    auto read = std::make_shared<ServiceOrderReadyOfferCubit>(QStringLiteral("st-ready"),
                                                              ServiceRepository(test::coreApiOver(client)), u);
    // The status given at construction is the first pick, before anything is read.
    EXPECT_EQ(read->state().pickedStatusUid, QStringLiteral("st-ready"));
    test::runTask(read->onInit());
    ASSERT_TRUE(read->state().rules.isComplete());
    EXPECT_EQ(read->state().rules.data->size(), 1);
    read->onStatusPicked(QStringLiteral("st-other"));
    EXPECT_EQ(read->state().pickedStatusUid, QStringLiteral("st-other"));
    read->close();

    client->script("GET", kRules, 403, refusalBody("ErrForbidden"));
    auto refused =
        std::make_shared<ServiceOrderReadyOfferCubit>(QString(), ServiceRepository(test::coreApiOver(client)), u);
    test::runTask(refused->onInit());
    // A reply from the server that refuses the read is an error with its message kept for the
    // user.
    EXPECT_TRUE(refused->state().rules.isError());
    EXPECT_EQ(refused->state().rulesRefusal(), std::optional<QString>(QStringLiteral("Not for you")));
    refused->close();

    // An exception instead of a reply stands for a lost connection. The rules go back to idle and
    // there is no refusal to show.
    client->scriptFailure("GET", kRules, std::make_exception_ptr(std::runtime_error("network down")));
    auto lost =
        std::make_shared<ServiceOrderReadyOfferCubit>(QString(), ServiceRepository(test::coreApiOver(client)), u);
    test::runTask(lost->onInit());
    EXPECT_TRUE(lost->state().rules.isIdle());
    EXPECT_EQ(lost->state().rulesRefusal(), std::nullopt);
    lost->close();
}

} // namespace service_order_hand_out_cubit_tests
