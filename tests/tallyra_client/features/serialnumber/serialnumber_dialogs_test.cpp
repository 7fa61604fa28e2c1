#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QUrlQuery>

#include "features/serialnumber/multi_serialnumber_input/multi_serialnumber_input_dialog.h"
#include "features/serialnumber/multi_serialnumber_input/multi_serialnumber_input_table_cell.h"
#include "features/serialnumber/serialnumber_input/serialnumber_input_dialog.h"
#include "features/warehouse/select_warehouse_with_access_dropdown.h"
#include "serial_test_support.h"
#include "support/repository_cases.h"
#include "support/run_task.h"
#include "widgets/buttons.h"
#include "widgets/choice_controls.h"
#include "widgets/dropdown_button.h"

using namespace tallyra;

namespace {

// A dialog in flight, with its result once it closed.
template <class Result>
struct SerialDialogProbe {
    bool closed = false;
    std::optional<Result> result;
    QCoro::Task<void> run(QCoro::Task<std::optional<Result>> dialog)
    {
        result = co_await std::move(dialog);
        closed = true;
    }
};

class SingleSerialDialogTest : public test::SerialWindowTest {
protected:
    SerialDialogProbe<SerialnumberInputDialogResult> probe;
    QCoro::Task<void> running;
    void openSingle(SerialnumberInputDialogOptions o)
    {
        o.productName = o.productName.isEmpty() ? QStringLiteral("Trek Marlin 5") : o.productName;
        o.productUid = QStringLiteral("prod-7");
        running = probe.run(SerialnumberInputDialog::open(&window, warehouses, o));
        test::pumpEvents(30);
    }
    bool waitClosed()
    {
        return test::pumpUntil([&] { return probe.closed; }, 3000);
    }
};

TEST_F(SingleSerialDialogTest, TheThreeValidationModes)
{
    struct Case {
        ValidationENUM validation;
        const char* typed;
        bool closes;
    };
    const Case cases[] = {
        {ValidationENUM::none, "", true},
        {ValidationENUM::whenNotEmpty, "", true},
        {ValidationENUM::whenNotEmpty, "   ", false},
        {ValidationENUM::always, "", false},
    };
    for (const Case& c : cases) {
        probe = {};
        SerialnumberInputDialogOptions o;
        o.validation = c.validation;
        o.skipAvailabilityCheck = true;
        openSingle(o);
        test::typeText(c.typed);
        test::tap(Qt::Key_Return);
        test::pumpEvents(30);
        EXPECT_EQ(probe.closed, c.closes) << int(c.validation) << " '" << c.typed << "'";
        if (c.closes) {
            ASSERT_TRUE(probe.result);
            EXPECT_EQ(probe.result->serialnumber, c.typed);
            EXPECT_EQ(probe.result->reserveStock, false) << "closed at once reports false";
            EXPECT_FALSE(probe.result->warehouseUid);
        } else {
            EXPECT_EQ(errorOf("serialnumberField"), "The field is required.");
            test::tap(Qt::Key_Escape);
            ASSERT_TRUE(waitClosed());
            EXPECT_FALSE(probe.result);
        }
    }
    EXPECT_TRUE(client->held.isEmpty());
}

TEST_F(SingleSerialDialogTest, AScannerBurstAndEnterIsCheckedInTheDefaultWarehouse)
{
    openSingle({});
    scan("SN4711AB");
    ASSERT_TRUE(test::pumpUntil([&] { return !client->held.isEmpty(); }));
    EXPECT_EQ(client->encodedPath(0),
              "/tenants/tenant-s/stores/store-s/warehouses/wh-default/stock/prod-7/serialnumbers/SN4711AB");
    EXPECT_TRUE(find<GlobalTextFieldWidget>("serialnumberField")->options().working) << "working while checking";
    client->answer(0, 200);
    ASSERT_TRUE(waitClosed());
    ASSERT_TRUE(probe.result);
    EXPECT_EQ(probe.result->serialnumber, "SN4711AB");
    EXPECT_FALSE(probe.result->reserveStock) << "validated without a reserve option: none";
}

TEST_F(SingleSerialDialogTest, ARefusedNumberStaysWithItsErrorUntilChanged)
{
    SerialnumberInputDialogOptions o;
    o.availabilityType = AvailabilityTypeENUM::receive;
    o.warehouseUid = QStringLiteral("wh-3");
    openSingle(o);
    test::typeText("SN1");
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(test::pumpUntil([&] { return !client->held.isEmpty(); }));
    client->refuse(0, "ErrWarehouseProductSerialExists");
    test::pumpEvents(30);
    EXPECT_FALSE(probe.closed);
    EXPECT_EQ(errorOf("serialnumberField"), "The serial number is already in stock");
    shoot("serialnumber_single_refused");
    test::typeText("2");
    EXPECT_EQ(errorOf("serialnumberField"), "") << "typing clears the error";
    test::tap(Qt::Key_Escape);
    ASSERT_TRUE(waitClosed());
}

TEST_F(SingleSerialDialogTest, UnavailableAndComparedNumbersNeedNoBackend)
{
    struct Case {
        QStringList unavailable;
        std::optional<QString> compareWith;
        const char* typed;
        const char* error; // "" closes
    };
    const Case cases[] = {
        {{"ab-1"}, QString("AB-1"), " AB-1 ", "The serial number is already in use"},
        {{}, QString("SOLD-9"), " sold-9 ", ""},
        {{}, QString("SOLD-9"), "SOLD-8", "Wrong serial number"},
    };
    for (const Case& c : cases) {
        probe = {};
        SerialnumberInputDialogOptions o;
        o.serialnumberToCompareWith = c.compareWith;
        o.unavailableSerialnumbers = c.unavailable;
        openSingle(o);
        test::typeText(c.typed);
        test::tap(Qt::Key_Return);
        test::pumpEvents(30);
        if (QString(c.error).isEmpty()) {
            ASSERT_TRUE(probe.closed) << c.typed;
            EXPECT_EQ(probe.result->serialnumber, c.typed) << "as typed";
        } else {
            EXPECT_EQ(errorOf("serialnumberField"), c.error) << c.typed;
            test::tap(Qt::Key_Escape);
            ASSERT_TRUE(waitClosed());
        }
    }
    EXPECT_TRUE(client->held.isEmpty());
}

TEST_F(SingleSerialDialogTest, ReservingShowsTheOnlyReservedChipOnceSomethingIsTyped)
{
    SerialnumberInputDialogOptions o;
    o.helperText = QStringLiteral("Sold: ****4711");
    o.showReserveStockOption = false;
    o.skipAvailabilityCheck = true;
    openSingle(o);
    auto* chip = find("serialnumberOnlyReserved");
    ASSERT_TRUE(chip);
    EXPECT_FALSE(chip->isVisible());
    auto* box = find<GlobalCheckboxWidget>("serialnumberReserveCheckbox");
    ASSERT_TRUE(box);
    EXPECT_TRUE(box->value()) << "deliver on payment: not reserved";
    EXPECT_EQ(box->label()->text(), "Deliver on payment");
    QTest::mouseClick(box->box(), Qt::LeftButton);
    EXPECT_FALSE(box->value());
    EXPECT_FALSE(chip->isVisible()) << "nothing typed yet";
    find<GlobalTextFieldWidget>("serialnumberField")->editor()->setFocus();
    test::typeText("R1");
    EXPECT_TRUE(chip->isVisible());
    shoot("serialnumber_single_reserved");
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(waitClosed());
    EXPECT_EQ(probe.result->reserveStock, true);
}

TEST_F(SingleSerialDialogTest, ASubmitCallbackThatTakesTheEntryLeavesTheDialogToIt)
{
    QStringList asked;
    bool takeIt = true;
    SerialnumberInputDialogOptions o;
    o.skipAvailabilityCheck = true;
    o.onSubmittedAndMaybeCancelSerialnumber = [&](QWidget*, QString text) -> QCoro::Task<bool> {
        asked << text;
        co_return takeIt;
    };
    openSingle(o);
    test::typeText("7040000123456");
    test::tap(Qt::Key_Return);
    test::pumpEvents(30);
    EXPECT_EQ(asked, QStringList{"7040000123456"});
    EXPECT_FALSE(probe.closed) << "taken as a product code: no result from the dialog";
    takeIt = false;
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(waitClosed());
    EXPECT_EQ(probe.result->serialnumber, "7040000123456");
}

TEST_F(SingleSerialDialogTest, AClearedWarehouseChoiceIsRefusedBeforeAnyCall)
{
    SerialnumberInputCubit::Params params;
    params.productUid = QStringLiteral("prod-7");
    params.defaultWarehouseUid = QStringLiteral("wh-default");
    auto cubit = SerialnumberInputCubit::create(warehouses, params);
    cubit->onSerialnumberChanged(QStringLiteral("SN9"));
    cubit->onWarehouseUidChanged(QString());
    test::runTask(cubit->onValidateSerialnumber());
    EXPECT_EQ(cubit->state().validationState.error, "Select a warehouse before entering a serial number");
    EXPECT_EQ(cubit->state().warehouseUid, QString()) << "an empty choice stays a choice";
    EXPECT_TRUE(client->held.isEmpty());
    cubit->onReserveStockToggled();
    EXPECT_EQ(cubit->state().reserveStock, false) << "none counts as reserved, so it turns false";
    EXPECT_TRUE(cubit->state().validationState.isIdle());
}

TEST_F(SingleSerialDialogTest, TheChosenWarehouseIsCheckedAndReturned)
{
    SerialnumberInputDialogOptions o;
    o.availabilityType = AvailabilityTypeENUM::receive;
    o.showWarehouseSelection = true;
    openSingle(o);
    auto* choice = find<SelectWarehouseWithAccessDropdown>("serialnumberWarehouse");
    ASSERT_TRUE(choice);
    ASSERT_EQ(client->held.size(), 1);
    EXPECT_EQ(client->encodedPath(0), "/tenants/tenant-s/stores/store-s/warehouses/access");
    EXPECT_EQ(QUrlQuery(client->held[0].url).queryItemValue("warehouseRole"), "RECEIVE");
    EXPECT_FALSE(choice->showsWarehouses()) << "an empty field while the list loads";
    client->answer(0, 200, test::fixtureAnswer("warehouse_picker", "access_deliver.json"));
    ASSERT_TRUE(test::pumpUntil([&] { return choice->showsWarehouses(); }));
    GlobalDropDownButtonBase* field = choice->field();
    EXPECT_EQ(field->face()->shownText(), "Butikk") << "the warehouse checked until another is chosen";
    auto* serialField = find<GlobalTextFieldWidget>("serialnumberField");
    EXPECT_EQ(QApplication::focusWidget(), serialField->editor()) << "the entry keeps the focus";

    test::tap(Qt::Key_Tab, Qt::ShiftModifier);
    ASSERT_EQ(QApplication::focusWidget(), field->face());
    test::tap(Qt::Key_Return);
    ASSERT_TRUE(test::pumpUntil([&] {
        return field->isMenuOpen() && field->menu()->searchField()
            && QApplication::focusWidget() == field->menu()->searchField();
    }));
    test::typeText("bakr");
    test::tap(Qt::Key_Return);
    ASSERT_TRUE(test::pumpUntil([&] { return !field->isMenuOpen(); }));
    EXPECT_EQ(field->face()->shownText(), "Bakrom");

    test::tap(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), serialField->editor());
    scan("SN-77");
    ASSERT_TRUE(test::pumpUntil([&] { return client->held.size() == 2; }));
    EXPECT_EQ(client->encodedPath(1),
              "/tenants/tenant-s/stores/store-s/warehouses/wh-back/stock/prod-7/serialnumbers/SN-77");
    client->refuse(1, "ErrWarehouseProductSerialExists");
    test::pumpEvents(30);
    EXPECT_EQ(errorOf("serialnumberField"), "The serial number is already in stock");
    shoot("serialnumber_single_warehouse_choice");
    test::tap(Qt::Key_Backspace);
    test::typeText("8");
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(test::pumpUntil([&] { return client->held.size() == 3; }));
    client->answer(2, 200);
    ASSERT_TRUE(waitClosed());
    ASSERT_TRUE(probe.result);
    EXPECT_EQ(probe.result->serialnumber, "SN-78");
    EXPECT_EQ(probe.result->warehouseUid, "wh-back");
}

TEST_F(SingleSerialDialogTest, TheWarehouseListTakesOverTheFocusOfTheEmptyField)
{
    SerialnumberInputDialogOptions o;
    o.showWarehouseSelection = true;
    openSingle(o);
    auto* choice = find<SelectWarehouseWithAccessDropdown>("serialnumberWarehouse");
    ASSERT_TRUE(choice);
    ASSERT_FALSE(choice->showsWarehouses());
    test::tap(Qt::Key_Tab, Qt::ShiftModifier);
    ASSERT_EQ(QApplication::focusWidget(), choice->field()->face()) << "the empty field is reached by Tab";
    ASSERT_EQ(client->held.size(), 1);
    client->answer(0, 200, test::fixtureAnswer("warehouse_picker", "access_deliver.json"));
    ASSERT_TRUE(test::pumpUntil([&] { return choice->showsWarehouses(); }));
    EXPECT_EQ(QApplication::focusWidget(), choice->field()->face());
    EXPECT_EQ(choice->field()->listCount(), 5);
    test::tap(Qt::Key_Escape);
    ASSERT_TRUE(waitClosed());
    EXPECT_FALSE(probe.result);
}

class MultiSerialDialogTest : public test::SerialWindowTest {
protected:
    SerialDialogProbe<MultiSerialnumberInputDialogResult> probe;
    QCoro::Task<void> running;
    void openMulti(MultiSerialnumberInputDialogOptions o)
    {
        o.productUid = QStringLiteral("prod-8");
        o.productName = QStringLiteral("Garmin Edge 540");
        o.storeUid = QStringLiteral("store-s");
        if (o.warehouseUid.isNull())
            o.warehouseUid = QStringLiteral("wh-1");
        running = probe.run(MultiSerialnumberInputDialog::open(&window, warehouses, o));
        test::pumpEvents(30);
    }
    // The rows from top to bottom.
    QStringList rowsTopDown() const
    {
        QList<GlobalTextFieldWidget*> fields;
        for (auto* f : findAll<GlobalTextFieldWidget>("serialRowField"))
            if (f->isVisible())
                fields << f;
        std::sort(fields.begin(), fields.end(),
                  [](auto* a, auto* b) { return a->mapToGlobal(QPoint()).y() < b->mapToGlobal(QPoint()).y(); });
        QStringList out;
        for (auto* f : fields)
            out << f->options().label + u'=' + f->text();
        return out;
    }
    GlobalButton* confirm() const { return find<GlobalButton>("serialConfirm"); }
    void add(const QString& text)
    {
        find<GlobalTextFieldWidget>("serialNewLine")->editor()->setFocus();
        test::typeText(text);
        test::tap(Qt::Key_Return);
        test::pumpEvents(20);
    }
};

TEST_F(MultiSerialDialogTest, RowsAreNumberedNewestFirstAndCtrlXDeletesTheFocusedOne)
{
    MultiSerialnumberInputDialogOptions o;
    o.skipAvailabilityCheck = true;
    openMulti(o);
    for (const char* s : {"a", "b", "c"})
        add(s);
    EXPECT_EQ(rowsTopDown(), (QStringList{"Serial number #3=c", "Serial number #2=b", "Serial number #1=a"}));
    EXPECT_EQ(confirm()->text(), "Confirm (3 pcs)");
    QList<GlobalTextFieldWidget*> fields = findAll<GlobalTextFieldWidget>("serialRowField");
    for (auto* f : fields)
        if (f->text() == u"b")
            f->editor()->setFocus();
    test::tap(Qt::Key_X, Qt::ControlModifier);
    test::pumpEvents(30);
    EXPECT_EQ(rowsTopDown(), (QStringList{"Serial number #2=c", "Serial number #1=a"}));
    EXPECT_TRUE(client->held.isEmpty()) << "skipped checks ask nobody";
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(test::pumpUntil([&] { return probe.closed; }));
    EXPECT_EQ(probe.result->serialnumbers, (QStringList{"a", "c"})) << "in the order of entry";
}

TEST_F(MultiSerialDialogTest, DuplicatesInAnyCaseAreRefused)
{
    MultiSerialnumberInputDialogOptions o;
    o.serialnumbers = {"ab1"};
    o.skipAvailabilityCheck = true;
    openMulti(o);
    add("AB1");
    EXPECT_EQ(errorOf("serialNewLine"), "The serial number has already been added");
    EXPECT_EQ(rowsTopDown(), QStringList{"Serial number #1=ab1"});
    find<GlobalTextFieldWidget>("serialNewLine")->setText(QString());
    add("cd2");
    // Changing the older row to the newer one's letters in other case: both rows say so.
    for (auto* f : findAll<GlobalTextFieldWidget>("serialRowField"))
        if (f->text() == u"ab1")
            f->editor()->setFocus();
    test::tap(Qt::Key_End);
    for (int i = 0; i < 3; ++i)
        test::tap(Qt::Key_Backspace);
    test::typeText("CD2");
    test::pumpEvents(30);
    int unique = 0;
    for (auto* f : findAll<GlobalTextFieldWidget>("serialRowField"))
        unique += f->shownError() == u"The serial number must be unique";
    EXPECT_EQ(unique, 2);
    shoot("serialnumber_multi_duplicates");
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    test::pumpEvents(20);
    EXPECT_FALSE(probe.closed) << "a duplicate list is not confirmed";
}

TEST_F(MultiSerialDialogTest, ConfirmCountsTowardsTheExpectedPiecesAndChecksEachNumber)
{
    MultiSerialnumberInputDialogOptions o;
    o.expectedQuantity = 300;
    openMulti(o);
    EXPECT_EQ(confirm()->text(), "Confirm (0/3 pcs)");
    EXPECT_FALSE(confirm()->isEnabled());
    add("S/1+");
    ASSERT_EQ(client->held.size(), 1);
    EXPECT_TRUE(client->encodedPath(0).endsWith("/warehouses/wh-1/stock/prod-8/serialnumbers/S%2F1%2B"));
    EXPECT_TRUE(client->encodedPath(0).startsWith("/tenants/tenant-u/stores/store-s/")) << "the user's tenant";
    client->refuse(0, "ErrWarehouseProductSerialNotFound");
    test::pumpEvents(30);
    EXPECT_EQ(errorOf("serialNewLine"), "The serial number does not exist in this warehouse");
    EXPECT_TRUE(rowsTopDown().isEmpty()) << "a refused number is never stored";
    shoot("serialnumber_multi_refused");
    client->answerAtOnce = 200;
    for (const char* s : {"S2", "S3"})
        add(s);
    EXPECT_EQ(confirm()->text(), "Confirm (2/3 pcs)");
    EXPECT_FALSE(confirm()->isEnabled());
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    test::pumpEvents(20);
    EXPECT_FALSE(probe.closed);
    add("S4");
    EXPECT_EQ(confirm()->text(), "Confirm (3/3 pcs)");
    EXPECT_TRUE(confirm()->isEnabled());
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(test::pumpUntil([&] { return probe.closed; }));
    EXPECT_EQ(probe.result->serialnumbers, (QStringList{"S2", "S3", "S4"}));
}

TEST_F(MultiSerialDialogTest, AnOlderAnswerNeverReplacesANewerAcceptedValue)
{
    MultiSerialnumberInputDialogOptions o;
    o.serialnumbers = {"R1"};
    openMulti(o);
    auto* row = findAll<GlobalTextFieldWidget>("serialRowField").value(0);
    ASSERT_TRUE(row);
    row->editor()->setFocus();
    test::tap(Qt::Key_End);
    test::typeText("2");
    test::typeText("3");
    ASSERT_EQ(client->held.size(), 2);
    client->answer(1, 200); // R123 accepted first
    test::pumpEvents(20);
    client->answer(0, 200); // then the answer for R12
    test::pumpEvents(20);
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(test::pumpUntil([&] { return probe.closed; }));
    EXPECT_EQ(probe.result->serialnumbers, QStringList{"R123"});
}

TEST_F(MultiSerialDialogTest, WithoutAWarehouseNothingIsAdded)
{
    MultiSerialnumberInputDialogOptions o;
    o.warehouseUid = QStringLiteral("");
    openMulti(o);
    add("W1");
    EXPECT_EQ(errorOf("serialNewLine"), "Select a warehouse before entering a serial number");
    EXPECT_TRUE(rowsTopDown().isEmpty());
    EXPECT_TRUE(client->held.isEmpty());
    EXPECT_EQ(confirm()->text(), "Confirm (0 pcs)");
    EXPECT_TRUE(confirm()->isEnabled()) << "no expected quantity: an empty list can be confirmed";
}

TEST_F(MultiSerialDialogTest, TheTableCellCountsTheLinesNumbersAndEditsThemInTheDialog)
{
    QStringList reported;
    MultiSerialnumberInputTableCellOptions o;
    o.productUid = QStringLiteral("prod-8");
    o.productName = QStringLiteral("Garmin Edge 540");
    o.storeUid = QStringLiteral("store-s");
    o.warehouseUid = QStringLiteral("wh-ship");
    o.serialnumbers = {"G1", "G2"};
    o.onChanged = [&](const QStringList& list) { reported = list; };
    auto* cell = new MultiSerialnumberInputTableCellWidget(o, warehouses, &window);
    cell->setGeometry(20, 20, 120, 48);
    cell->show();
    EXPECT_EQ(cell->shownCount(), "2");
    cell->setFocus();
    test::tap(Qt::Key_Return);
    test::pumpEvents(30);
    ASSERT_EQ(topDialogName(), "multiSerialnumberInputDialog");
    EXPECT_EQ(rowsTopDown(), (QStringList{"Serial number #2=G2", "Serial number #1=G1"}));
    client->answerAtOnce = 200;
    add("G3");
    ASSERT_EQ(client->held.size(), 1);
    EXPECT_TRUE(client->encodedPath(0).contains("/warehouses/wh-ship/stock/prod-8/serialnumbers/G3"));
    EXPECT_EQ(confirm()->text(), "Confirm (3 pcs)") << "no expected quantity from a cell";
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(test::pumpUntil([&] { return !reported.isEmpty(); }));
    EXPECT_EQ(reported, (QStringList{"G1", "G2", "G3"}));
    const MultiSerialnumberInputTableCellWidget empty({}, warehouses);
    EXPECT_EQ(empty.shownCount(), "") << "an edit mark instead of a count";
}

} // namespace
