/*
 * Checks the line that shows a case's linked return order: its text, its error and when it reads
 * the order. The fixture loads a linked case into a cubit, and each test mounts the line on a host
 * widget, which starts the first read of the order. Later reads are set off by rereading the case
 * through the cubit, with the order's answer scripted just before. Holding and releasing answers
 * lets the tests look at the line before its data arrives and deliver answers out of order.
 * Results are read both from the line's state and from its child widgets, found by object name.
 */
#include <gtest/gtest.h>

#include <QVBoxLayout>
#include <QWidget>

#include "l10n/localization_scope.h"
#include "service/service_order_case/rma/service_order_case_rma_line_widget.h"
#include "service/service_order_case/state/service_order_case_cubit.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/recording_client.h"
#include "support/repository_cases.h"
#include "support/run_task.h"
#include "support/screenshot.h"
#include "support/wire_fixtures.h"
#include "widgets/elided_label.h"
#include "widgets/rich_text.h"

using namespace tallyra;
using tallyra::test::RecordingClient;

namespace service_order_case_rma_line_tests {

const QString kCasePath = QStringLiteral("/tenants/tenant-1/stores/store-oslo/serviceorders/so-7001");
const QString kRmaPath = QStringLiteral("/tenants/tenant-1/rma-orders/rma-1");

QByteArray rmaBody(const api::Json& json) { return QByteArray::fromStdString(json.dump()); }

// Only number and status vary between answers, as those are the two parts of the order that the
// line puts in its text.
api::Json rmaOrderJson(const char* number, const char* status)
{
    api::Json order = test::loadWireFixture("rma_order_open", "order.json");
    order["rmaNumber"] = number;
    order["status"] = status;
    return order;
}

class ServiceOrderCaseRmaLineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        LocalizationScope::instance().setAppLanguageCode(QStringLiteral("en"));
        // Everything not scripted fails: only the case and its return order are read here.
        client->answer = RecordingClient::respond(500, R"({"code":"ErrInternal","message":"Not here"})");
        TallyraUser user;
        user.tenantUid = QStringLiteral("tenant-1");
        user.storeUid = QStringLiteral("store-oslo");
        auto api = test::coreApiOver(client);
        cubit = std::make_shared<ServiceOrderCaseCubit>(ServiceRepository(api), CustomerRepository(api),
                                                        OrderRepository(api), ProductRepository(api), false,
                                                        QStringLiteral("so-7001"), QStringLiteral("store-oslo"), user);
        // Must be scripted before onInit, or the read of the case would get the general 500 and
        // the assertion below would stop the test.
        client->script("GET", kCasePath, 200, rmaBody(linkedCase()));
        test::runTask(cubit->onInit());
        ASSERT_TRUE(cubit->state().serviceOrder.data.has_value());
        new QVBoxLayout(&host);
        host.resize(280, 80);
    }
    void TearDown() override { cubit->close(); }
    api::Json linkedCase() const
    {
        api::Json c = test::loadWireFixture("service_models", "case.json");
        c["rmaOrderItemUid"] = "rma-1-line-1";
        c["rmaOrderUid"] = "rma-1";
        return c;
    }
    // The case read again, with the return order's answer scripted for the line's read after it.
    void rereadWithOrderAnswer(int status, QByteArray body)
    {
        // Both answers are queued before onReread, because the line sends its own read as a result
        // of the case being read again.
        client->script("GET", kCasePath, 200, rmaBody(linkedCase()));
        client->script("GET", kRmaPath, status, std::move(body));
        test::runTask(cubit->onReread());
    }
    // Goes through lineFor, so mounting with the uid already on the host gives back the existing
    // line, while a new uid gives a new one.
    ServiceOrderCaseRmaLineWidget* mount(const QString& uid = QStringLiteral("rma-1"))
    {
        auto* line = ServiceOrderCaseRmaLineWidget::lineFor(&host, cubit, uid);
        host.layout()->addWidget(line);
        return line;
    }
    static QString shownLine(ServiceOrderCaseRmaLineWidget* line)
    {
        // Compares the full text and not the painted one, since the label may shorten it to fit
        // the narrow host.
        auto* label = line->findChild<GlobalElidedLabel*>(QStringLiteral("ServiceOrderCaseRmaLineText"));
        return label ? label->fullText() : QString();
    }
    static RichTextView* shownError(ServiceOrderCaseRmaLineWidget* line)
    {
        auto* error = line->findChild<RichTextView*>(QStringLiteral("ServiceOrderCaseRmaLineError"));
        // Asks for visibility relative to the line, so the answer does not depend on whether the
        // host itself is on screen. A hidden error label counts as no error.
        return error && error->isVisibleTo(line) ? error : nullptr;
    }
    qsizetype orderReads() const
    {
        qsizetype n = 0;
        // Adds one for each GET sent to the order's path; the comparison yields 0 or 1.
        for (const auto& s : client->sent)
            n += s.method == u"GET" && s.url.path() == kRmaPath;
        return n;
    }

    std::shared_ptr<RecordingClient> client = std::make_shared<RecordingClient>();
    std::shared_ptr<ServiceOrderCaseCubit> cubit;
    QWidget host;
};

TEST_F(ServiceOrderCaseRmaLineTest, TheLineReadsItsOrderAndAfterEachRereadKeepsTheOrderWhenARereadFails)
{
    client->script("GET", kRmaPath, 200, rmaBody(rmaOrderJson("R-0042", "NEW")));
    // Holds the first answer, so the line can be inspected while it has neither an order nor an
    // error.
    client->holdNext("GET", kRmaPath);
    ServiceOrderCaseRmaLineWidget* line = mount();
    host.show();
    // Before its order is read: the words alone.
    EXPECT_EQ(shownLine(line), QStringLiteral("RMA order"));
    EXPECT_EQ(shownError(line), nullptr);
    client->releaseOldest("GET", kRmaPath);
    ASSERT_TRUE(test::pumpUntil([&] { return line->lineState().order.has_value(); }));
    EXPECT_EQ(shownLine(line), QStringLiteral("RMA order R-0042 · New"));
    test::screenshot(&host, QStringLiteral("service_case_rma_line_read"));

    // A reread of the case reads the order again; this time it fails: number and status stay.
    rereadWithOrderAnswer(500, R"({"code":"ErrInternal","message":"The return list is being rebuilt"})");
    ASSERT_TRUE(test::pumpUntil([&] { return line->lineState().error.has_value(); }));
    // One read from mounting and one from the reread; the failed read counts too.
    EXPECT_EQ(line->lineState().readCounter, 2);
    EXPECT_EQ(shownLine(line), QStringLiteral("RMA order R-0042 · New"));
    ASSERT_NE(shownError(line), nullptr);
    EXPECT_EQ(shownError(line)->text(), QStringLiteral("The return list is being rebuilt"));
    test::screenshot(&host, QStringLiteral("service_case_rma_line_failed"));

    // The next reread succeeds: the new status shows and the error goes.
    rereadWithOrderAnswer(200, rmaBody(rmaOrderJson("R-0042", "SENT_TO_SUPPLIER")));
    ASSERT_TRUE(test::pumpUntil([&] { return !line->lineState().error.has_value(); }));
    EXPECT_EQ(shownLine(line), QStringLiteral("RMA order R-0042 · Sent to supplier"));
    EXPECT_EQ(shownError(line), nullptr);
    // Mounting, the failed reread and the successful one make three requests, so no reread asked
    // for the order twice.
    EXPECT_EQ(orderReads(), 3);
}

TEST_F(ServiceOrderCaseRmaLineTest, ALateAnswerOfAnOlderReadIsDroppedAndAnOrderWithoutNumberShowsTheWords)
{
    // The first read is given the old order and held; the reread then sends a second one that is
    // answered at once. The answers thus arrive newest first.
    client->script("GET", kRmaPath, 200, rmaBody(rmaOrderJson("R-OLD", "NEW")));
    client->holdNext("GET", kRmaPath);
    ServiceOrderCaseRmaLineWidget* line = mount();
    rereadWithOrderAnswer(200, rmaBody(rmaOrderJson("", "WAITING_FOR_APPROVAL")));
    // The order present here can only come from the second read, as the first is still held.
    ASSERT_TRUE(test::pumpUntil([&] { return line->lineState().order.has_value(); }));
    client->releaseOldest("GET", kRmaPath);
    // Gives the old answer time to be handled; if it were accepted, R-OLD and the status New would
    // replace the newer order.
    test::pumpEvents(50);
    EXPECT_EQ(line->lineState().order->rmaNumber, QString());
    // With an empty number the text goes straight from the words to the status, without a gap or a
    // doubled separator.
    EXPECT_EQ(shownLine(line), QStringLiteral("RMA order · Waiting for approval"));
}

TEST_F(ServiceOrderCaseRmaLineTest, TheDialogKeepsOneLinePerOrderUid)
{
    client->script("GET", kRmaPath, 200, rmaBody(rmaOrderJson("R-0042", "NEW")));
    // A QPointer, so that the test can see the widget being destroyed when another uid takes its
    // place.
    QPointer<ServiceOrderCaseRmaLineWidget> first = mount();
    ASSERT_TRUE(test::pumpUntil([&] { return first->lineState().order.has_value(); }));
    EXPECT_EQ(ServiceOrderCaseRmaLineWidget::lineFor(&host, cubit, QStringLiteral("rma-1")), first.data());
    EXPECT_EQ(orderReads(), 1) << "the same order is not read again on a rebuild";
    // No order is scripted for this uid, so its read fails; the test looks only at which widget
    // exists and which uid it holds.
    ServiceOrderCaseRmaLineWidget* other = mount(QStringLiteral("rma-2"));
    EXPECT_NE(other, first.data());
    EXPECT_TRUE(first.isNull()) << "the line of the old uid is gone";
    EXPECT_EQ(other->rmaOrderUid(), QStringLiteral("rma-2"));
}

} // namespace service_order_case_rma_line_tests
