/*
 * Checks the small status views of shipments in two ways. The first test builds the chips directly
 * and compares their texts and colours with a table. The second lets the reads of an options cubit
 * fail, shows the problem view and the failure notice over that one cubit, and then retries with
 * good answers. One answer is held back during the retry, so the working state can be seen before
 * it ends.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

#include "service/shared/service_shipment_status.h"
#include "service/shipments/cubit/service_shipments_options_cubit.h"
#include "service/shipments/widgets/service_shipment_chips.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/recording_client.h"
#include "support/repository_cases.h"
#include "support/screenshot.h"
#include "widgets/buttons.h"
#include "widgets/small_views.h"

using namespace tallyra;
using tallyra::test::RecordingClient;

namespace service_shipment_chips_tests {

// Ends in a slash, so the names of the option reads are appended as they are. The tenant is the
// one optionsOver() gives its user.
const QString kBase = QStringLiteral("/tenants/tenant-1/serviceorders/");

// One fixture file holds the bodies of all the option reads and of the failure; the key picks one,
// and at() throws if it is not there.
QByteArray options(const char* key)
{
    return QByteArray::fromStdString(test::loadWireFixture("service_orders", "options.json").at(key).dump());
}

QString chipText(const GlobalChipWidget* chip) { return chip->findChild<QLabel*>()->text(); }

// Nothing has to be called on the cubit afterwards to start its reads: the test waits for their
// failure straight after this.
std::shared_ptr<ServiceShipmentsOptionsCubit> optionsOver(const std::shared_ptr<RecordingClient>& client)
{
    TallyraUser user;
    user.tenantUid = "tenant-1";
    user.storeUid = "store-1";
    return ServiceShipmentsOptionsCubit::create(ServiceRepository(test::coreApiOver(client)), user);
}

TEST(ServiceShipmentChips, EveryStatusAndTheWaitingChip)
{
    using S = ServiceShipmentStatusENUM;
    // A fill of 0 means that the colour is not compared, which leaves the statuses without a
    // listed colour checked by text alone.
    struct Case {
        S status;
        bool external;
        const char* text;
        QRgb fill;
    };
    // In transit appears twice because external changes its text but not its fill. Received is
    // given with external true to show that the workshop no longer matters once the box has
    // arrived.
    const Case cases[] = {
        {S::notSent, false, "Not sent", 0},
        {S::inTransit, false, "On its way", 0xFFE5E9FC},
        {S::inTransit, true, "At an external workshop", 0xFFE5E9FC},
        {S::received, true, "Received", 0xFFDAF1E2},
        {S::unknown, false, "Unknown", 0},
    };
    QWidget frame;
    auto* column = new QVBoxLayout(&frame);
    for (const Case& c : cases) {
        auto* chip = new ServiceShipmentStatusChipWidget(c.status, c.external);
        column->addWidget(chip);
        EXPECT_EQ(chipText(chip->chip()), c.text);
        // The chip and the free function must give the same words, so a label changed in one place
        // is caught here.
        EXPECT_EQ(serviceShipmentStatusLabel(c.status, c.external), c.text);
        if (c.fill) {
            EXPECT_EQ(chip->chip()->fillColor().rgba(), c.fill) << c.text;
        }
    }
    auto* waiting = new ServiceShipmentWaitingChipWidget();
    // With a count the text starts with the number; without one, as above, it has no number at
    // all.
    auto* counted = new ServiceShipmentWaitingChipWidget(2);
    column->addWidget(waiting);
    column->addWidget(counted);
    EXPECT_EQ(chipText(waiting->chip()), "Waiting for sale");
    EXPECT_EQ(chipText(counted->chip()), "2 waiting for sale");
    EXPECT_EQ(counted->chip()->fillColor().rgba(), 0xFFF7E8D3);
    // The amber a shade darker than its 0xFF8F6600, which read at 4.3:1 on the sand.
    EXPECT_EQ(counted->chip()->textColor().rgba(), 0xFF7A5700);
    EXPECT_TRUE(serviceShipmentReadsAtExternalWorkshop(S::inTransit, true));
    EXPECT_FALSE(serviceShipmentReadsAtExternalWorkshop(S::received, true));
    frame.resize(320, frame.sizeHint().height());
    test::screenshot(&frame, QStringLiteral("service_shipment_status_chips"));
}

TEST(ServiceShipmentChips, ReadProblemAndFailureNoticeRetryTheOptions)
{
    auto client = std::make_shared<RecordingClient>();
    // Set before the cubit is made, since its first reads must already meet the 500.
    client->answer = RecordingClient::respond(500, options("failure"));
    auto cubit = optionsOver(client);
    ASSERT_TRUE(test::pumpUntil([&] { return cubit->state().stores.isError(); }));

    QWidget frame;
    frame.resize(640, 200);
    auto* column = new QVBoxLayout(&frame);
    // Both views get the same cubit, so a retry started from one of them must show in the other
    // too.
    auto* problem = new ServiceShipmentReadProblemWidget(std::nullopt, cubit);
    auto* notice = new ServiceShipmentsOptionsFailureWidget(cubit);
    column->addWidget(problem);
    column->addWidget(notice);
    column->addStretch();
    frame.show();
    test::pumpEvents(20);
    EXPECT_NE(problem->findChild<QLabel*>()->text().indexOf("Something went wrong"), -1);
    EXPECT_TRUE(notice->isVisible());
    EXPECT_EQ(notice->messageLabel()->text(), "The job types could not be read");
    test::screenshot(&frame, QStringLiteral("service_shipments_options_failure"));

    // Try again reads the failed ones; the button works until the answers are in.
    client->hold("GET", kBase + "stores");
    client->answer = RecordingClient::respond(200, options("stores"));
    client->script("GET", kBase + "statuses", 200, options("statuses"));
    client->script("GET", kBase + "settings", 200, options("settings"));
    client->script("GET", kBase + "externalworkshops", 200, options("externalWorkshops"));
    client->script("GET", kBase + "externalworkshops", 200, options("externalWorkshops"));
    const qsizetype before = client->sent.size();
    QTest::mouseClick(notice->retryButton(), Qt::LeftButton);
    ASSERT_TRUE(test::pumpUntil([&] { return cubit->state().isRetrying(); }));
    EXPECT_TRUE(notice->retryButton()->isWorking());
    // The click was on the notice's button; this one works as well because it follows the cubit's
    // state and not its own click.
    EXPECT_TRUE(problem->retryButton()->isWorking());
    // Lets the last answer through, after which the retry can complete and the notice hide itself.
    client->release("GET", kBase + "stores");
    ASSERT_TRUE(test::pumpUntil([&] { return cubit->state().retry.isComplete(); }));
    EXPECT_GT(client->sent.size(), before);
    EXPECT_FALSE(notice->isVisible()) << "nothing failed any more";
    EXPECT_FALSE(problem->retryButton()->isWorking());
    cubit->close();
}

} // namespace service_shipment_chips_tests
