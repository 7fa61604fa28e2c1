#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <nlohmann/json.hpp>

#include "core/keyboard/key_router.h"
#include "core/ui/reduced_motion.h"
#include "data/models/service/service_order.h"
#include "data/repository/product_repository.h"
#include "data/repository/service_repository.h"
#include "data/repository/warehouse_repository.h"
#include "service/service_order_case/parts/service_order_case_part_dialog.h"
#include "service/service_order_case/parts/service_order_case_parts_card.h"
#include "service/service_order_case/parts/service_order_case_parts_cubit.h"
#include "service/service_order_case/parts/service_order_case_parts_widget.h"
#include "service/service_order_case/parts/service_order_case_suggested_products.h"
#include "core/state/spawn.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/recording_client.h"
#include "support/repository_cases.h"
#include "support/screenshot.h"
#include "support/wire_fixtures.h"
#include "widgets/buttons.h"
#include "widgets/dialog_host.h"
#include "widgets/text_field.h"

using namespace tallyra;
using namespace tallyra::test;

namespace service_order_case_part_line_dialog_tests {

api::Json lineFixture() { return loadWireFixture("service_order_case", "part_line_dialog.json"); }

QString text(const api::Json& row, const char* key)
{
    return row.contains(key) ? QString::fromStdString(row.at(key).get<std::string>()) : QString();
}
qint64 number(const api::Json& row, const char* key) { return row.contains(key) ? row.at(key).get<qint64>() : 0; }

ServiceOrderItem line(const char* name)
{
    const api::Json row = lineFixture().at("lines").at(name);
    ServiceOrderItem l;
    l.serviceOrderItemUid = text(row, "serviceOrderItemUid");
    l.name = text(row, "name");
    l.quantity = number(row, "quantity");
    l.price = number(row, "price");
    l.originalPrice = number(row, "originalPrice");
    l.totalPrice = number(row, "totalPrice");
    l.priceOverride = row.value("priceOverride", false);
    l.salesOrderUid = text(row, "salesOrderUid");
    l.serialNumber = text(row, "serialNumber");
    l.warehouseName = text(row, "warehouseName");
    return l;
}

QList<Order> salesOrders()
{
    QList<Order> out;
    const api::Json fixture = lineFixture();
    for (const auto& row : fixture.at("salesOrders")) {
        Order o;
        o.orderUid = text(row, "orderUid");
        o.orderNumber = text(row, "orderNumber");
        o.orderState = text(row, "orderState") == QStringLiteral("canceled") ? OrderOrderStateENUM::canceled
                                                                              : OrderOrderStateENUM::open;
        out.append(o);
    }
    return out;
}

QList<DeviceReason> reasons()
{
    QList<DeviceReason> out;
    const api::Json fixture = lineFixture();
    for (const auto& row : fixture.at("discountReasons")) {
        DeviceReason r;
        r.code = text(row, "code");
        r.description = text(row, "description");
        r.requiresReference = row.at("requiresReference").get<bool>();
        r.discountBehavior = text(row, "discountBehavior") == QStringLiteral("priceReduction")
            ? DiscountReasonBehaviorENUM::priceReduction
            : DiscountReasonBehaviorENUM::discount;
        out.append(r);
    }
    return out;
}

class ServiceOrderCasePartLineDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        KeyRouter::instance().install();
        auto* column = new QVBoxLayout(&window);
        column->setContentsMargins(0, 0, 0, 0);
        window.resize(1280, 720);
        showActive(&window);
    }
    void TearDown() override
    {
        DialogHost::of(&window)->closeAll();
        pumpEvents(20);
        setAppReducedMotion(std::nullopt);
    }
    std::shared_ptr<ServiceOrderCasePartsCubit> parts()
    {
        TallyraUser user;
        user.tenantUid = QStringLiteral("tenant-1");
        user.storeUid = QStringLiteral("store-1");
        auto api = coreApiOver(client);
        return std::make_shared<ServiceOrderCasePartsCubit>([]() -> QCoro::Task<void> { co_return; },
                                                            ProductRepository(api), ServiceRepository(api),
                                                            WarehouseRepository(api), QStringLiteral("store-1"),
                                                            QStringLiteral("so-1"), user);
    }
    ServiceOrderCasePartDialog* show(ServiceOrderItem item, std::optional<QList<Order>> orders,
                                     QList<DeviceReason> deviceReasons = {})
    {
        ServiceOrderCasePartDialogArgs args;
        args.canEdit = true;
        args.item = std::move(item);
        args.salesOrders = std::move(orders);
        args.deviceDiscountReasons = std::move(deviceReasons);
        args.parts = partsCubit;
        auto* dialog = new ServiceOrderCasePartDialog(std::move(args), [this](ServiceOrderCasePartOutcomeENUM o) {
            outcomes.append(o);
        });
        dialog->setFixedWidth(560);
        window.layout()->addWidget(dialog);
        settle();
        return dialog;
    }
    static bool shown(QWidget* w) { return w && !w->isHidden(); }

    QWidget window;
    std::shared_ptr<RecordingClient> client = std::make_shared<RecordingClient>();
    std::shared_ptr<ServiceOrderCasePartsCubit> partsCubit = parts();
    QList<ServiceOrderCasePartOutcomeENUM> outcomes;
};

struct LineCase {
    const char* name;
    const char* line;
    bool ordersRead;
    bool billed, quantityField, priceField, removedSerialField, fittedSerialButton, removeButton, closeOnly;
    const char* screenshot;
};

class ServiceOrderCasePartLineCases : public ServiceOrderCasePartLineDialogTest,
                                      public ::testing::WithParamInterface<LineCase> {};

} // namespace service_order_case_part_line_dialog_tests

using namespace service_order_case_part_line_dialog_tests;

TEST_P(ServiceOrderCasePartLineCases, WhatALineOffersFollowsItsSalesOrderAndSerial)
{
    const LineCase& c = GetParam();
    auto* dialog = show(line(c.line), c.ordersRead ? std::optional(salesOrders()) : std::nullopt);
    EXPECT_EQ(dialog->flags().isBilled, c.billed);
    EXPECT_EQ(dialog->quantityField() != nullptr, c.quantityField);
    EXPECT_EQ(shown(dialog->priceField()), c.priceField);
    EXPECT_EQ(shown(dialog->removedSerialField()), c.removedSerialField);
    EXPECT_EQ(shown(dialog->fittedSerialButton()), c.fittedSerialButton);
    EXPECT_EQ(dialog->removeButton() != nullptr, c.removeButton);
    EXPECT_EQ(dialog->closeButton() != nullptr, c.closeOnly);
    EXPECT_EQ(dialog->saveButton() == nullptr, c.closeOnly);
    if (c.billed) {
        EXPECT_TRUE(dialog->detailLines().contains(c.ordersRead ? QStringLiteral("Sales order 40021")
                                                                : QStringLiteral("On a sales order")))
            << dialog->detailLines().join(QStringLiteral(" | ")).toStdString();
    }
    screenshot(dialog, QString::fromLatin1(c.screenshot));
}

INSTANTIATE_TEST_SUITE_P(
    Lines, ServiceOrderCasePartLineCases,
    ::testing::Values(
        LineCase{"billed", "billed", true, true, false, false, false, false, false, true, "service_order_case_part_line_billed"},
        LineCase{"cancelledOrder", "cancelledOrder", true, false, true, true, false, false, true, false,
                 "service_order_case_part_line_cancelled_order"},
        LineCase{"unreadOrders", "cancelledOrder", false, true, false, false, false, false, false, true,
                 "service_order_case_part_line_unread_orders"},
        LineCase{"serialised", "serialised", true, false, false, false, true, true, true, false,
                 "service_order_case_part_line_serialised"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ServiceOrderCasePartLineDialogTest, TypingARemovedSerialHidesTheFittedSerialButtonWithoutMovingTheCaret)
{
    auto* dialog = show(line("serialised"), salesOrders());
    QLineEdit* serial = dialog->removedSerialField()->lineEdit();
    serial->setFocus();
    QTest::keyClicks(serial, QStringLiteral("OLD-1"));
    settle();
    EXPECT_TRUE(dialog->fittedSerialButton()->isHidden());
    EXPECT_TRUE(dialog->detailLines().contains(QStringLiteral("Serial fitted: PP5-00981")));
    EXPECT_EQ(serial->cursorPosition(), 5);
    EXPECT_TRUE(serial->hasFocus());
    screenshot(dialog, QStringLiteral("service_order_case_part_line_removed_serial_typed"));
    for (int i = 0; i < 5; ++i)
        QTest::keyClick(serial, Qt::Key_Backspace);
    settle();
    EXPECT_FALSE(dialog->fittedSerialButton()->isHidden());
    EXPECT_FALSE(dialog->detailLines().contains(QStringLiteral("Serial fitted: PP5-00981")));
}

TEST_F(ServiceOrderCasePartLineDialogTest, APriceBelowTheOriginalNeedsAReasonAndAReasonThatAsksForOneAReference)
{
    auto* dialog = show(line("handPriced"), salesOrders(), reasons());
    QLineEdit* price = dialog->priceField()->lineEdit();
    price->setFocus();
    price->selectAll();
    QTest::keyClicks(price, QStringLiteral("800"));
    settle();
    ServiceOrderCasePartDialog::Flags f = dialog->flags();
    EXPECT_TRUE(f.isReduction);
    EXPECT_TRUE(f.requiresReason);
    EXPECT_FALSE(f.needsReference);
    EXPECT_EQ(price->cursorPosition(), 3);
    ASSERT_TRUE(dialog->reasonDropdown());
    EXPECT_FALSE(dialog->reasonDropdown()->isHidden());
    // The price-reduction reason is not offered for a line that never had it.
    dialog->setReasonCode(QStringLiteral("CLAIM"));
    settle();
    f = dialog->flags();
    EXPECT_TRUE(f.needsReference);
    EXPECT_TRUE(f.requiresReference);
    EXPECT_FALSE(dialog->referenceField()->isHidden());
    screenshot(dialog, QStringLiteral("service_order_case_part_line_reduction"));
    // Without the reference nothing is written.
    dialog->save();
    settle();
    EXPECT_TRUE(client->sent.isEmpty());
    EXPECT_EQ(dialog->referenceField()->shownError(), QStringLiteral("This discount reason needs a reference."));
    EXPECT_TRUE(outcomes.isEmpty());
    // A price back at the original is no reduction: no reason asked.
    price->selectAll();
    QTest::keyClicks(price, QStringLiteral("1000"));
    settle();
    EXPECT_FALSE(dialog->flags().isReduction);
    EXPECT_TRUE(dialog->reasonDropdown()->parentWidget()->isHidden());
}

TEST_F(ServiceOrderCasePartLineDialogTest, SavingUnchangedValuesWritesNothingAndCloses)
{
    auto* dialog = show(line("handPriced"), salesOrders(), reasons());
    QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
    settle();
    EXPECT_TRUE(client->sent.isEmpty());
    ASSERT_EQ(outcomes.size(), 1);
    EXPECT_EQ(outcomes.first(), ServiceOrderCasePartOutcomeENUM::closed);
}

TEST_F(ServiceOrderCasePartLineDialogTest, MinusStepsDownToOneUnitAndLeavesLessThanAUnitAlone)
{
    struct Step {
        qint64 from, minus, plus;
    };
    for (const Step& s : {Step{150, 100, 250}, Step{50, 50, 150}, Step{250, 150, 350}, Step{0, 1, 100}})
        EXPECT_EQ(serviceOrderCasePartQuantityStep(s.from, -1), s.minus) << s.from;
    auto* dialog = show(line("handPriced"), salesOrders());
    EXPECT_EQ(dialog->quantityField()->text(), QStringLiteral("1,5"));
    QTest::mouseClick(dialog->minusButton(), Qt::LeftButton);
    settle();
    EXPECT_EQ(dialog->quantityField()->text(), QStringLiteral("1"));
    auto* half = show(line("halfUnit"), salesOrders());
    EXPECT_EQ(half->quantityField()->text(), QStringLiteral("0,5"));
    QTest::mouseClick(half->minusButton(), Qt::LeftButton);
    settle();
    EXPECT_EQ(half->quantityField()->text(), QStringLiteral("0,5"));
    half->quantityField()->lineEdit()->clear();
    QTest::mouseClick(half->minusButton(), Qt::LeftButton);
    settle();
    EXPECT_EQ(half->quantityField()->text(), QStringLiteral("0,01"));
}

namespace {

ServiceOrder caseWithLines(int count)
{
    ServiceOrder c;
    c.serviceOrderUid = QStringLiteral("so-1");
    for (int i = 0; i < count; ++i) {
        ServiceOrderItem l = line("handPriced");
        l.serviceOrderItemUid = QStringLiteral("line-%1").arg(i + 1);
        l.name = QStringLiteral("Workshop hour %1").arg(i + 1);
        c.items.append(l);
        c.totals.grandTotal += l.totalPrice;
    }
    return c;
}

ServiceOrderCasePartsInputs inputsFor(int lines, bool canChange)
{
    ServiceOrderCasePartsInputs in;
    in.serviceOrder = caseWithLines(lines);
    in.salesOrders = AsyncData<QList<Order>>::complete(salesOrders());
    in.canChange = canChange;
    in.storeUid = QStringLiteral("store-1");
    return in;
}

} // namespace

TEST_F(ServiceOrderCasePartLineDialogTest, TheCardShowsAtMostSixLinesAndCountsThemAll)
{
    for (int count : {3, 6, 9}) {
        auto* card = new ServiceOrderCasePartsCardWidget(nullptr, partsCubit, inputsFor(count, true), nullptr);
        card->setFixedWidth(360);
        window.layout()->addWidget(card);
        settle();
        EXPECT_EQ(card->shownLineUids().size(), std::min(count, 6)) << count;
        EXPECT_EQ(card->headingCount(), QString::number(count));
        EXPECT_TRUE(card->addButton());
        if (count == 9)
            screenshot(card, QStringLiteral("service_order_case_parts_card"));
        delete card;
    }
    auto* seenElsewhere = new ServiceOrderCasePartsCardWidget(nullptr, partsCubit, inputsFor(0, false), nullptr);
    window.layout()->addWidget(seenElsewhere);
    settle();
    EXPECT_FALSE(seenElsewhere->addButton());
    EXPECT_TRUE(seenElsewhere->suggestions()->isHidden());
}

TEST_F(ServiceOrderCasePartLineDialogTest, TheColumnIsTwoColumnsFrom720Wide)
{
    for (int width : {719, 720, 1000}) {
        auto* column = new ServiceOrderCasePartsWidget(nullptr, partsCubit, inputsFor(4, true));
        column->setFixedSize(width, 600);
        window.layout()->addWidget(column);
        settle();
        EXPECT_EQ(column->isTwoColumns(), width >= 720) << width;
        EXPECT_EQ(column->salesOrdersScroll()->isHidden(), width < 720) << width;
        EXPECT_EQ(column->shownLineUids().size(), 4);
        EXPECT_TRUE(column->lineRow(QStringLiteral("line-1")));
        if (width != 1000)
            screenshot(column, width >= 720 ? QStringLiteral("service_order_case_parts_two_columns")
                                             : QStringLiteral("service_order_case_parts_one_column"));
        delete column;
    }
    // Seen from another store without lines: the empty text and no footer.
    auto* other = new ServiceOrderCasePartsWidget(nullptr, partsCubit, inputsFor(0, false));
    window.layout()->addWidget(other);
    settle();
    EXPECT_FALSE(other->emptyText()->isHidden());
    EXPECT_TRUE(other->footer()->isHidden());
    EXPECT_FALSE(other->addButton());
}

TEST_F(ServiceOrderCasePartLineDialogTest, ThePanelCoversTheWorkColumnsRightOfTheRail)
{
    struct Inset {
        int width;
        std::optional<int> top;
        QMargins expected;
    };
    for (const Inset& c : {Inset{1008, 90, QMargins(265, 90, 24, 24)}, Inset{1007, std::nullopt, QMargins(24, 24, 24, 24)},
                           Inset{4000, 120, QMargins(405, 120, 24, 24)}})
        EXPECT_EQ(ServiceOrderCasePartsPanelDialog::insetFor(QSize(c.width, 800), c.top), c.expected) << c.width;
}

TEST_F(ServiceOrderCasePartLineDialogTest, OpeningThePanelTwicePushesOneRouteAndClicksWhileItLeavesReachNothing)
{
    auto* underneath = new QWidget;
    window.layout()->addWidget(underneath);
    settle();
    spawn(ServiceOrderCasePartsPanelDialog::open(underneath, nullptr, partsCubit, nullptr), QStringLiteral("panel"));
    settle();
    spawn(ServiceOrderCasePartsPanelDialog::open(underneath, nullptr, partsCubit, nullptr), QStringLiteral("panel"));
    settle();
    EXPECT_EQ(DialogHost::of(&window)->layers().size(), 1);
    EXPECT_TRUE(ServiceOrderCasePartsPanelDialog::isShownFor(partsCubit.get()));
    screenshot(&window, QStringLiteral("service_order_case_parts_panel"));
    // Escape: the layer goes, its picture slides out over a layer that takes the clicks.
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &window, Qt::Key_Escape);
    pumpEvents(20);
    EXPECT_TRUE(DialogHost::of(&window)->layers().isEmpty());
    QWidget* leaving = window.findChild<QWidget*>(QStringLiteral("ServiceOrderCasePartsPanelLeaving"));
    ASSERT_TRUE(leaving);
    EXPECT_EQ(QApplication::widgetAt(window.mapToGlobal(QPoint(640, 360))), leaving);
    // A second open while it slides out does nothing.
    spawn(ServiceOrderCasePartsPanelDialog::open(underneath, nullptr, partsCubit, nullptr), QStringLiteral("panel"));
    settle(100);
    EXPECT_TRUE(DialogHost::of(&window)->layers().isEmpty());
    pumpUntil([&] { return !ServiceOrderCasePartsPanelDialog::isShownFor(partsCubit.get()); }, 3000);
    EXPECT_FALSE(ServiceOrderCasePartsPanelDialog::isShownFor(partsCubit.get()));
}


TEST_F(ServiceOrderCasePartLineDialogTest, RemovingTheLastLineFocusesTheOneBeforeAndRemovingTheOnlyLineTheAddButton)
{
    auto* column = new ServiceOrderCasePartsWidget(nullptr, partsCubit, inputsFor(3, true));
    column->setFixedSize(900, 600);
    window.layout()->addWidget(column);
    settle();
    EXPECT_EQ(column->neighbourOf(QStringLiteral("line-2")), QStringLiteral("line-3"));
    const QString neighbour = column->neighbourOf(QStringLiteral("line-3"));
    EXPECT_EQ(neighbour, QStringLiteral("line-2"));
    ServiceOrderCasePartsInputs two = inputsFor(3, true);
    two.serviceOrder.items.removeLast();
    column->setInputs(two);
    column->focusAfterRemoval(neighbour);
    settle();
    EXPECT_TRUE(column->lineRow(QStringLiteral("line-2"))->hasFocus());

    column->setInputs(inputsFor(1, true));
    const QString none = column->neighbourOf(QStringLiteral("line-1"));
    EXPECT_TRUE(none.isEmpty());
    column->setInputs(inputsFor(0, true));
    column->focusAfterRemoval(none);
    settle();
    ASSERT_TRUE(column->addButton());
    EXPECT_TRUE(column->addButton()->hasFocus());
}
