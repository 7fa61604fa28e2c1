/*
 * Checks how an attached purchase line is turned into texts, and how the sale band swaps its scan
 * box for a card when a sale is attached. The text test is a table of cases without widgets. The
 * band tests publish a changed copy of the intake state through a small cubit subclass, settle the
 * layouts and then read the band's widgets, so no HTTP answer has to be scripted. Removing the
 * sale is tested both by publishing a state and by clicking the card's button.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include "core/keyboard/key_router.h"
#include "core/ui/focus_node.h"
#include "l10n/localization_scope.h"
#include "service/service_order_intake/rules/service_intake_units.h"
#include "service/service_order_intake/sale_lookup/service_order_intake_sale_band.h"
#include "service/service_order_intake/sale_lookup/service_order_intake_sale_search_box.h"
#include "service/service_order_intake/state/service_order_intake_cubit.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/recording_client.h"
#include "support/repository_cases.h"
#include "support/screenshot.h"
#include "tallyra_api/wire/date_time.h"
#include "widgets/buttons.h"

using namespace tallyra;
using tallyra::test::RecordingClient;

namespace sale_band_tests {

// The common line that the cases vary. Its purchase time is 23:30 UTC on 3 May 2026, which is
// 01:30 on 4 May in Oslo summer time, so the expected "04.05.2026" holds only if the time is
// converted to the given zone before the day is taken.
ServiceIntakeSaleLine saleBandLine()
{
    ServiceIntakeSaleLine line;
    line.orderUid = QStringLiteral("o-1");
    line.orderNumber = QStringLiteral("30001");
    line.voucherNumber = QStringLiteral("5001");
    line.storeName = QStringLiteral("Storgata");
    line.purchasedAt = api::DateTime::fromQDateTime(QDateTime(QDate(2026, 5, 3), QTime(23, 30), QTimeZone::utc()));
    line.orderItemUid = QStringLiteral("oi-1");
    line.productName = QStringLiteral("Phone X");
    line.serialnumber = QStringLiteral("SN-A1");
    return line;
}

TEST(ServiceOrderIntakeSaleCard, TextsOfTheAttachedLine)
{
    LocalizationScope::instance().setAppLanguageCode(QStringLiteral("en"));
    const QTimeZone oslo("Europe/Oslo");
    ServiceIntakeSaleLine external = saleBandLine();
    external.source = ServiceIntakeSaleSourceENUM::external;
    ServiceIntakeSaleLine receiptOnly = saleBandLine();
    receiptOnly.orderNumber.clear();
    // Copied after the order number was cleared, so this line lacks both the number and the order
    // uid. The pair shows that the receipt becomes a link only while an order uid is there.
    ServiceIntakeSaleLine noOrder = receiptOnly;
    noOrder.orderUid.clear();
    // The order uid is left in place on purpose of the case: with no order number and no receipt
    // number to show, a uid by itself gives no link text.
    ServiceIntakeSaleLine bare = saleBandLine();
    bare.orderNumber.clear();
    bare.voucherNumber.clear();
    bare.purchasedAt.reset();
    bare.storeName.clear();
    // A case names the text of the link and the remaining papers. What becomes the link is left
    // out of the papers, so "Order 30001" as link leaves "Receipt 5001 · 04.05.2026 · Storgata".
    struct Case {
        const char* name;
        ServiceIntakeSaleLine line;
        const char* link;
        const char* papers;
    } const cases[] = {
        {"an order: its number is the link, never repeated", saleBandLine(), "Order 30001",
         "Receipt 5001 · 04.05.2026 · Storgata"},
        {"an external order has no link", external, "", "External order 30001 · Receipt 5001 · 04.05.2026 · Storgata"},
        {"a receipt of an order links by the receipt", receiptOnly, "Receipt 5001", "04.05.2026 · Storgata"},
        {"a receipt without an order has no link", noOrder, "", "Receipt 5001 · 04.05.2026 · Storgata"},
        {"nothing to show", bare, "", ""},
    };
    for (const Case& c : cases) {
        // Adds the case's name to a failure message, since the checks below are the same lines for
        // the whole table.
        SCOPED_TRACE(c.name);
        const ServiceOrderIntakeSaleCardTexts texts = ServiceOrderIntakeSaleCardTexts::of(c.line, oslo);
        // The expected texts contain a middle dot outside ASCII, so they are decoded as UTF-8
        // explicitly.
        EXPECT_EQ(texts.orderLink, QString::fromUtf8(c.link));
        EXPECT_EQ(texts.papers, QString::fromUtf8(c.papers));
    }
}

// Makes publish() callable from the tests, which can then set up a state directly without going
// through the scans and requests that would lead to it.
class TestBandIntakeCubit : public ServiceOrderIntakeCubit {
public:
    using ServiceOrderIntakeCubit::ServiceOrderIntakeCubit;
    // Replaces the state as a whole. Callers start from a copy of state() and change single
    // fields, so the rest is kept.
    void set(ServiceOrderIntakeState next) { publish(std::move(next)); }
};

class ServiceOrderIntakeSaleBandTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        KeyRouter::instance().install();
        LocalizationScope::instance().setAppLanguageCode(QStringLiteral("en"));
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
        // The card's date depends on this zone: in UTC the same line would show 03.05.2026.
        inputs.zone = QTimeZone("Europe/Oslo");
        intake = std::make_shared<TestBandIntakeCubit>(std::move(inputs));
        window.resize(760, 420);
        auto* column = new QVBoxLayout(&window);
        column->setContentsMargins(20, 20, 20, 20);
        // The band gets the addresses of the fixture's focus nodes, which lets a test ask a node
        // whether it is attached or focused without knowing the widget behind it.
        band = new ServiceOrderIntakeSaleWidget(intake, nullptr, {&scanNode, &changeNode, &customerNode, &afterNode});
        column->addWidget(band);
        column->addStretch(1);
        test::showActive(&window);
        test::settleLayouts();
    }
    // Runs before the members are destroyed, so the cubit is closed while the band still exists.
    void TearDown() override { intake->close(); }

    std::shared_ptr<RecordingClient> client = std::make_shared<RecordingClient>();
    std::shared_ptr<TestBandIntakeCubit> intake;
    // Declared before the window on purpose of lifetime: members are destroyed in reverse order,
    // so the window and its band go first and the nodes they point to are still alive then.
    FocusNode scanNode, changeNode, customerNode, afterNode;
    QWidget window;
    ServiceOrderIntakeSaleWidget* band = nullptr;
};

TEST_F(ServiceOrderIntakeSaleBandTest, TheScanBoxGivesWayToTheCardWithItsNotices)
{
    // No sale is attached at first, so the band shows the scan box and card() is null. The two
    // swap places below.
    ASSERT_NE(band->scanBox(), nullptr);
    EXPECT_EQ(band->card(), nullptr);
    EXPECT_TRUE(scanNode.isAttached());

    ServiceIntakeSaleLine line = saleBandLine();
    line.source = ServiceIntakeSaleSourceENUM::external;
    ServiceOrder open;
    open.serviceOrderUid = QStringLiteral("so-7");
    open.serviceNumber = QStringLiteral("7001");
    open.title = QString();
    open.serviceStatusName = QStringLiteral("In repair");
    ServiceOrderIntakeState s = intake->state();
    s.attachedSale = line;
    s.askedSaleText = QStringLiteral("SN-OTHER");
    s.saleCustomerProblem = QStringLiteral("The customer of this purchase could not be read.");
    // The checks are stored under the serial in lower case: "SN-A1" of the line is found as
    // "sn-a1" and the asked text "SN-OTHER" as "sn-other". One check finds an open case and the
    // other fails, so both outcomes are on screen together.
    s.openCaseChecks.insert(QStringLiteral("sn-a1"), AsyncData<QList<ServiceOrder>>::complete({open}));
    s.openCaseChecks.insert(QStringLiteral("sn-other"),
                            AsyncData<QList<ServiceOrder>>::failed(QStringLiteral("Timed out")));
    intake->set(s);
    test::settleLayouts();

    EXPECT_EQ(band->scanBox(), nullptr);
    ASSERT_NE(band->card(), nullptr);
    EXPECT_EQ(band->card()->texts(),
              (QStringList{"Phone X", "SN-A1", "External order 30001 · Receipt 5001 · 04.05.2026 · Storgata"}))
        << "one serial beside the name; no link and no registered count for an external line";
    EXPECT_EQ(band->card()->orderLinkButton(), nullptr);
    EXPECT_TRUE(changeNode.isAttached());
    // The failed check is listed here after the customer problem. The check that found a case is
    // not among these texts; it has its own notice below.
    EXPECT_EQ(band->noticeTexts(),
              (QStringList{"The customer of this purchase could not be read.",
                           "The check for other service orders on this unit could not be completed. Timed out"}));
    ASSERT_NE(band->openCasesNotice(), nullptr);
    // The order has a status but an empty title, so the line is the status alone.
    EXPECT_EQ(band->openCasesNotice()->caseLine(0), "In repair") << "an empty title leaves no separator";
    EXPECT_TRUE(band->openCasesNotice()->isUnfolded());
    test::screenshot(&window, "service_intake_sale_card_notices");
    auto* fold = band->openCasesNotice()->foldButton();
    // A button squeezed to no width by the layout could still take focus and Enter, so its width
    // is checked separately.
    EXPECT_GT(fold->width(), 0) << fold->width();
    fold->setFocus();
    test::tap(Qt::Key_Return);
    EXPECT_FALSE(band->openCasesNotice()->isUnfolded()) << "Enter on the arrow folds the notice";

    // The state is read again, so that anything published since the first copy is not overwritten
    // with old values.
    s = intake->state();
    s.attachedSale.reset();
    intake->set(s);
    test::settleLayouts();
    EXPECT_NE(band->scanBox(), nullptr) << "removing the sale brings the scan box back";
}

TEST_F(ServiceOrderIntakeSaleBandTest, RemoveDropsTheSaleAndFocusesTheScanBoxAMomentLater)
{
    ServiceOrderIntakeState s = intake->state();
    s.attachedSale = saleBandLine();
    intake->set(s);
    test::settleLayouts();
    ASSERT_NE(band->card(), nullptr);
    EXPECT_TRUE(band->card()->removeButton()->isEnabled());
    // Unlike the external line in the test above, this one keeps its default source and gets a
    // link to its order.
    ASSERT_NE(band->card()->orderLinkButton(), nullptr);
    EXPECT_EQ(band->card()->orderLinkButton()->text(), "Order 30001");

    QTest::mouseClick(band->card()->removeButton(), Qt::LeftButton);
    // The state is already changed when the click returns, so it is read directly. The focus
    // follows later and has to be waited for.
    EXPECT_FALSE(intake->state().attachedSale.has_value());
    ASSERT_TRUE(test::pumpUntil([&] { return scanNode.hasFocus(); })) << "the scan box gets the focus a moment later";
}

} // namespace sale_band_tests
