/*
 * Drives the opening of an RMA order from a service order case, from the press to the create
 * dialog and the link written back to the case. SetUp loads the case and keeps the read of its
 * sale held, so each test starts while that read is in flight. One test presses twice, then
 * releases the sale and follows the data into the dialog's arguments, the PUT and the cubit's
 * state. The other deletes the pressed view during the wait and checks that a late sale opens
 * nothing. The recording client, the cubit and the replaced dialog opener are shared by both
 * through the fixture.
 */
#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QVBoxLayout>
#include <QWidget>

#include "core/state/spawn.h"
#include "features/rma_orders/rma_order_openers.h"
#include "l10n/localization_scope.h"
#include "service/service_order_case/rma/on_open_service_order_case_rma.h"
#include "service/service_order_case/state/service_order_case_cubit.h"
#include "support/function_slots.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/recording_client.h"
#include "support/repository_cases.h"
#include "support/screenshot.h"
#include "support/wire_fixtures.h"
#include "widgets/loading_overlay.h"

using namespace tallyra;
using tallyra::test::RecordingClient;

namespace on_open_service_order_case_rma_tests {

const QString kCasePath = QStringLiteral("/tenants/tenant-1/stores/store-oslo/serviceorders/so-7001");
const QString kSalePath = QStringLiteral("/tenants/tenant-1/orders/order-31");

QByteArray caseRmaBody(const api::Json& json) { return QByteArray::fromStdString(json.dump()); }

// The case of the models' fixture, not linked to a return, sold on the rope line of order-31, which
// was reserved on purchase order po-5.
api::Json unlinkedCase()
{
    api::Json c = test::loadWireFixture("service_models", "case.json");
    c["rmaOrderItemUid"] = "";
    c["rmaOrderUid"] = "";
    c["orderProductLineUid"] = "line-rope";
    return c;
}

class OnOpenServiceOrderCaseRmaTest : public ::testing::Test {
protected:
    // The order matters: answers are scripted and the sale is held before onInit sends its
    // requests, and the window is shown last so that the overlay can be visible on it.
    void SetUp() override
    {
        LocalizationScope::instance().setAppLanguageCode(QStringLiteral("en"));
        // The opener set outlives a single test, so it is copied before the dialog opener is
        // replaced; TearDown puts the copy back.
        saved = test::copyOfSet(openerSet<RMAOrderOpeners>());
        // Instead of showing a dialog, this counts the call, keeps the case it was given and runs
        // the link callback at once. It returns no order, so what the test sees afterwards comes
        // from the link alone.
        openerSet<RMAOrderOpeners>().openCreateRMAOrderDialog =
            [this](QWidget*, CreateRMAOrderArgs args) -> QCoro::Task<std::optional<RMAOrder>> {
            ++creates;
            created = args.serviceCase;
            auto linking = args.linkToServiceOrder(QStringLiteral("rma-line-new"));
            linkAnswer = co_await std::move(linking);
            co_return std::nullopt;
        };
        // Answers any request without a script, so an unexpected read shows up as an error and not
        // as plausible data.
        client->answer = RecordingClient::respond(500, R"({"code":"ErrInternal","message":"Not here"})");
        TallyraUser user;
        user.tenantUid = QStringLiteral("tenant-1");
        user.storeUid = QStringLiteral("store-oslo");
        auto api = test::coreApiOver(client);
        cubit = std::make_shared<ServiceOrderCaseCubit>(ServiceRepository(api), CustomerRepository(api),
                                                        OrderRepository(api), ProductRepository(api), false,
                                                        QStringLiteral("so-7001"), QStringLiteral("store-oslo"), user);
        api::Json sale = test::loadWireFixture("order_models", "whole_order.json");
        sale["orderUid"] = "order-31";
        client->script("GET", kCasePath, 200, caseRmaBody(unlinkedCase()));
        client->script("GET", kSalePath, 200, caseRmaBody(sale));
        // The sale is still being read when the user presses.
        client->holdNext("GET", kSalePath);
        // Spawned and not waited for, because the sale's answer is held back.
        spawn(cubit->onInit());
        // Both conditions are the precondition of the tests: the case is known, yet the sale that
        // supplies the purchase order is not.
        ASSERT_TRUE(test::pumpUntil([&] {
            const ServiceOrderCaseState& s = cubit->state();
            return s.serviceOrder.isComplete() && s.linkedSale.isInProgress();
        }));
        new QVBoxLayout(&window);
        view = new QWidget;
        window.layout()->addWidget(view);
        window.resize(400, 300);
        test::showActive(&window);
    }
    void TearDown() override
    {
        openerSet<RMAOrderOpeners>() = test::copyOfSet(saved);
        cubit->close();
    }
    bool overlayShown() const
    {
        // The window may have no overlay at all, which counts as not shown.
        auto* overlay = GlobalLoadingOverlayWidget::of(&window);
        return overlay && overlay->isVisible();
    }

    std::shared_ptr<RecordingClient> client = std::make_shared<RecordingClient>();
    std::shared_ptr<ServiceOrderCaseCubit> cubit;
    RMAOrderOpeners saved;
    QWidget window;
    QPointer<QWidget> view;
    int creates = 0;
    std::optional<CreateRmaOrderServiceCase> created;
    // The outer optional tells whether the link callback finished; the inner one is its answer,
    // where no text means success and a text would be the error.
    std::optional<std::optional<QString>> linkAnswer;
};

TEST_F(OnOpenServiceOrderCaseRmaTest, APressDuringTheSaleReadWaitsUnderTheOverlayOnceAndGoesOnWithTheReadSale)
{
    // Two presses on the same cubit before any event is pumped; the second must not start another
    // wait or dialog.
    spawn(onOpenServiceOrderCaseRma(view, cubit));
    spawn(onOpenServiceOrderCaseRma(view, cubit));
    test::pumpEvents(50);
    EXPECT_TRUE(serviceOrderCaseRmaIsOpening(cubit.get()));
    EXPECT_TRUE(overlayShown());
    EXPECT_EQ(creates, 0);

    // The link write answers with the linked case; the reread after the dialog reads it again.
    api::Json linked = unlinkedCase();
    linked["rmaOrderItemUid"] = "rma-line-new";
    client->script("PUT", kCasePath, 200, caseRmaBody(linked));
    client->script("GET", kCasePath, 200, caseRmaBody(linked));
    client->script("GET", kCasePath, 200, caseRmaBody(linked));
    // Released only after the PUT and the rereads are scripted, since the flow runs straight on
    // through them once the sale arrives.
    client->releaseOldest("GET", kSalePath);
    ASSERT_TRUE(test::pumpUntil([&] { return !serviceOrderCaseRmaIsOpening(cubit.get()); }, 5000));
    EXPECT_FALSE(overlayShown());
    EXPECT_EQ(creates, 1) << "the second press did nothing";
    ASSERT_TRUE(created.has_value());
    EXPECT_EQ(created->serviceNumber, QStringLiteral("SV-7001"));
    EXPECT_EQ(created->storeUid, QStringLiteral("store-oslo"));
    EXPECT_EQ(created->productUid, QStringLiteral("prod-rope"));
    EXPECT_EQ(created->serialNumber, QStringLiteral("C02XK1ABJG5H")) << "the case's serial answer";
    EXPECT_EQ(created->purchaseOrderUid, QStringLiteral("po-5"));
    EXPECT_EQ(created->purchaseOrderItemUid, QStringLiteral("po-5-2"));
    EXPECT_EQ(created->purchaseOrderStoreUid, QStringLiteral("store-1"));

    // The link wrote only the new line's uid and answered success.
    ASSERT_TRUE(linkAnswer.has_value());
    EXPECT_EQ(*linkAnswer, std::nullopt);
    // Collects the bodies of the PUTs to the case, so that a second write or an extra field in the
    // body would fail the test.
    QList<QJsonObject> puts;
    for (const auto& s : client->sent)
        if (s.method == u"PUT" && s.url.path() == kCasePath)
            puts.append(QJsonDocument::fromJson(s.bodyText().value_or(QString()).toUtf8()).object());
    ASSERT_EQ(puts.size(), 1);
    EXPECT_EQ(puts.first(), (QJsonObject{{"rmaOrderItemUid", "rma-line-new"}}));
    ASSERT_TRUE(test::pumpUntil([&] { return cubit->state().serviceOrder.data->rmaOrderItemUid == u"rma-line-new"; }));
}

TEST_F(OnOpenServiceOrderCaseRmaTest, TheWaitEndsWhenTheViewGoesAndNothingOpens)
{
    spawn(onOpenServiceOrderCaseRma(view, cubit));
    test::pumpEvents(50);
    ASSERT_TRUE(overlayShown());
    // Deleting the child also takes it out of the window, and the QPointer turns null, so nothing
    // is deleted twice when the window goes.
    delete view.data();
    ASSERT_TRUE(test::pumpUntil([&] { return !serviceOrderCaseRmaIsOpening(cubit.get()); }, 5000));
    EXPECT_FALSE(overlayShown());
    // The sale arrives after the wait has ended; pumping events gives a leftover continuation the
    // chance to open the dialog wrongly.
    client->releaseOldest("GET", kSalePath);
    test::pumpEvents(100);
    EXPECT_EQ(creates, 0);
}

} // namespace on_open_service_order_case_rma_tests
