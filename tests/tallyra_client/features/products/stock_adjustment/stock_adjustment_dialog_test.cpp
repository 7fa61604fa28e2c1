#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include "core/keyboard/key_router.h"
#include "data/repository/store_repository.h"
#include "data/repository/warehouse_repository.h"
#include "features/dropdowns/warehouse_dropdowns.h"
#include "features/products/stock_adjustment/product_stock_adjustment_dialog.h"
#include "stock_adjustment_fixture.h"
#include "support/keys.h"
#include "support/screenshot.h"
#include "widgets/amount_fields.h"
#include "widgets/buttons.h"
#include "widgets/dialog_host.h"
#include "widgets/dropdown_button.h"
#include "widgets/global_dialog.h"
#include "widgets/text_field.h"

using namespace tallyra;
using namespace tallyra::test;

namespace {

const QString kStockAccessPath = QStringLiteral("/tenants/tenant-s/stores/store-s/warehouses/access");
const QString kStockListPath = QStringLiteral("/tenants/tenant-s/products/stock");

class StockAdjustmentDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        KeyRouter::instance().install();
        window.resize(1280, 720);
        test::showActive(&window);
    }
    void TearDown() override
    {
        DialogHost::of(&window)->closeAll();
        test::pumpEvents(20);
    }
    void open(bool manager)
    {
        for (int i = 0; i < 4; ++i) {
            context.client->script("GET", kStockAccessPath, 200, stockFixture("access.json"));
            context.client->script("POST", kStockListPath, 200, stockFixture("stock_list.json"));
        }
        auto api = coreApiOver(context.client);
        ProductStockAdjustmentDialogArgs args{context.product, StockRepository(api), WarehouseRepository(api),
                                              StoreRepository(api), StockAdjustmentContext::seller(manager)};
        running = watch(ProductStockAdjustmentlDialog::open(&window, args));
        ASSERT_TRUE(pumpUntil([&] { return warehouseField() && warehouseField()->field(); }));
    }
    QCoro::Task<void> watch(QCoro::Task<std::optional<ListSearchPageLayoutModalResult>> dialog)
    {
        result = co_await std::move(dialog);
        closed = true;
    }
    // The one shown: a replaced view lingers hidden until it is deleted.
    template <class T = QWidget>
    T* named(const char* name) const
    {
        auto* top = DialogHost::of(&window)->top();
        if (!top)
            return nullptr;
        for (T* w : top->findChildren<T*>(QLatin1String(name)))
            if (w->isVisible())
                return w;
        return nullptr;
    }
    FutureWarehouseAccessDropdownWidget* warehouseField() const
    {
        return named<FutureWarehouseAccessDropdownWidget>("stockWarehouseField");
    }
    GlobalDropDownButtonWidget<StockAdjustmentType>* typeField() const
    {
        return named<GlobalDropDownButtonWidget<StockAdjustmentType>>("stockTypeField");
    }
    // Chooses through the field's menu, as a user would with the keyboard.
    template <class T>
    void chooseInMenu(GlobalDropDownButtonWidget<T>* field, int row)
    {
        field->face()->setFocus();
        pumpEvents(20);
        test::tap(Qt::Key_Return);
        pumpEvents(150);
        // The menu opens on the chosen entry, else on the first.
        const int from = field->value() ? int(field->items().indexOf(*field->value())) : 0;
        for (int i = from; i < row; ++i)
            test::tap(Qt::Key_Down);
        for (int i = row; i < from; ++i)
            test::tap(Qt::Key_Up);
        test::tap(Qt::Key_Return);
        pumpEvents(150);
    }
    void chooseFloor(const char* stockAnswer = "stock_floor.json", int status = 200)
    {
        context.client->script("GET", stockPath(status == 200 ? "wh-floor" : "wh-floor"), status,
                               status == 200 ? stockFixture(stockAnswer) : kStockNotFound);
        chooseInMenu(warehouseField()->field(), 0);
    }
    QStringList fieldNames() const
    {
        QStringList out;
        if (QWidget* fields = named("stockFields"))
            for (QWidget* w : fields->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                if (!w->objectName().isEmpty() && w->isVisibleTo(fields))
                    out << w->objectName();
        return out;
    }

    StockAdjustmentContext context;
    QWidget window;
    QCoro::Task<void> running;
    std::optional<ListSearchPageLayoutModalResult> result;
    bool closed = false;
};

TEST_F(StockAdjustmentDialogTest, EachKindShowsItsFieldsWithTheirStartingValues)
{
    open(true);
    chooseFloor();
    ASSERT_TRUE(pumpUntil([&] { return named("stockInStock") != nullptr; }));
    EXPECT_EQ(QApplication::focusWidget() && typeField()->isAncestorOf(QApplication::focusWidget()), true)
        << "the stock read moves on to the action";
    struct Case {
        int row;
        QStringList fields;
        const char* quantity;
        const char* cost;
        const char* shot;
    };
    const Case cases[] = {
        {0, {"stockQuantityField", "stockReasonField"}, "1", nullptr, "stock_dialog_removal"},
        {1,
         {"stockQuantityField", "stockCostField", "stockAgreedPrice", "stockReasonField"},
         "9",
         "123.45",
         "stock_dialog_new_quantity"},
        {2, {"stockCostField", "stockAgreedPrice", "stockReasonField"}, nullptr, "123.45", "stock_dialog_cost_price"},
        {3, {"stockQuantityField", "stockTargetField"}, "1", nullptr, "stock_dialog_transfer"},
    };
    for (const Case& c : cases) {
        chooseInMenu(typeField(), c.row);
        ASSERT_TRUE(pumpUntil([&] { return fieldNames() == c.fields; })) << qPrintable(fieldNames().join(','));
        if (c.quantity) {
            EXPECT_EQ(named<GlobalAmountTextFieldWidget>("stockQuantityField")->text(), c.quantity);
        }
        if (c.cost) {
            EXPECT_EQ(named<GlobalAmountTextFieldWidget>("stockCostField")->text(), c.cost);
        }
        pumpEvents(100);
        test::screenshot(&window, c.shot);
    }
}

TEST_F(StockAdjustmentDialogTest, NoStockRecordShowsTheTextAndConfirmIsOff)
{
    open(true);
    context.client->script("GET", stockPath("wh-floor"), 404, kStockNotFound);
    chooseInMenu(warehouseField()->field(), 0);
    ASSERT_TRUE(pumpUntil([&] { return named("stockErrorText") != nullptr; }));
    EXPECT_TRUE(named<QLabel>("stockErrorText")->text().startsWith("No inventory registered at this warehouse."));
    EXPECT_FALSE(named<GlobalButton>("stockConfirm")->isEnabled());
    test::screenshot(&window, "stock_dialog_not_found");
}

TEST_F(StockAdjustmentDialogTest, TheCostPriceNeedsTheRightAndClosingAsksFirst)
{
    open(false);
    chooseFloor();
    ASSERT_TRUE(pumpUntil([&] { return named("stockInStock") != nullptr; }));
    chooseInMenu(typeField(), 2);
    pumpEvents(50);
    EXPECT_EQ(typeField()->value(), std::nullopt) << "a seller without the right chooses nothing";
    EXPECT_TRUE(fieldNames().isEmpty());

    const auto question = [&]() -> QLabel* { return named<QLabel>("confirmDialogBody"); };
    test::tap(Qt::Key_Escape);
    ASSERT_TRUE(pumpUntil([&] { return question() != nullptr; }));
    EXPECT_EQ(question()->text(), "Close inventory management?");
    test::screenshot(&window, "stock_dialog_close_question");
    test::tap(Qt::Key_Escape);
    ASSERT_TRUE(pumpUntil([&] { return question() == nullptr; }));
    pumpEvents(50);
    EXPECT_FALSE(closed) << "cancelling the question keeps the dialog";
    test::tap(Qt::Key_Escape);
    ASSERT_TRUE(pumpUntil([&] { return question() != nullptr; }));
    pumpEvents(50);
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(pumpUntil([&] { return closed; }));
    EXPECT_EQ(result, std::nullopt);
}

TEST_F(StockAdjustmentDialogTest, ARefusedWriteKeepsTheValuesAndADoneOneClosesWithRefresh)
{
    open(true);
    chooseFloor();
    ASSERT_TRUE(pumpUntil([&] { return named("stockInStock") != nullptr; }));
    chooseInMenu(typeField(), 0);
    ASSERT_TRUE(pumpUntil([&] { return named("stockReasonField") != nullptr; }));
    QLineEdit* quantity = named<GlobalAmountTextFieldWidget>("stockQuantityField")->field()->lineEdit();
    quantity->setFocus();
    quantity->selectAll();
    test::typeText("2");
    named<GlobalTextFieldWidget>("stockReasonField")->lineEdit()->setFocus();
    test::typeText("Knust");
    context.client->script("PUT", stockPath("wh-floor"), 403, R"({"code":"ErrForbidden","message":"Not allowed"})");
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(pumpUntil([&] { return context.requestsTo("PUT", stockPath("wh-floor")) == 1; }));
    pumpEvents(100);
    EXPECT_FALSE(closed);
    EXPECT_EQ(named<GlobalAmountTextFieldWidget>("stockQuantityField")->text(), "2");
    EXPECT_EQ(context.lastBody(stockPath("wh-floor")).value("changeQuantity").toInt(), -200);

    context.client->script("PUT", stockPath("wh-floor"), 200, stockFixture("stock_changed.json"));
    QTest::mouseClick(named<GlobalButton>("stockConfirm"), Qt::LeftButton);
    ASSERT_TRUE(pumpUntil([&] { return closed; }));
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->changed);
}

} // namespace
