/*
 * Drives a ProductLabelPrintCubit without any widgets, over scripted backend answers, and checks
 * the state it publishes and the requests it sends. Each test scripts the label layouts first,
 * because the cubit reads them while it starts, and then gets a started cubit from the shared
 * context. Quantities are in hundredths, so 100 is one label, and a row counts as marked exactly
 * while its quantity is above 0. Choosing a printer is a separate step that fills size and layout,
 * and submitting fails until it has been done. Sent requests pile up in the one client of a test,
 * so their order can be compared.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>

#include "data/models/purchasing/purchase_order_item.h"
#include "label_print_fixture.h"

using namespace tallyra;
using namespace tallyra::test;

namespace {

// GoogleTest builds a new fixture for each test, so scripted answers, sent requests and the device
// start afresh every time.
class LabelPrintCubitTest : public ::testing::Test {
protected:
    LabelPrintContext context;
};

// Takes the quantity to print from each row's input, not the given quantity kept in its item. A
// line given as 150 therefore shows up here as 100.
QList<qint64> labelQuantitiesOf(const ProductLabelPrintState& s)
{
    QList<qint64> out;
    for (const ProductPrintActionItem& i : s.allItems)
        out << i.input.quantity;
    return out;
}

// The two p-1 lines become one row of 200 + 300 = 500 in the place of the first, which also
// decides name and SKU. Rounding goes down to whole labels, and a line of 0 keeps its row but
// starts unmarked.
TEST_F(LabelPrintCubitTest, GivenLinesMergeByProductInWholeLabelsAndStartMarked)
{
    context.client->script("GET", kLabelLayoutsPath, 200, labelFixture("labels_two_sizes.json"));
    auto cubit = context.started(QList<LabelPrintProduct>{
        labelLine("p-1", 200, "Hjelm", "H-1"), labelLine("p-2", 150, "Lykt", "L-1"),
        labelLine("p-1", 300, "Hjelm (gammel)", "H-OLD"), labelLine("p-3", 0, "Pumpe", "P-1")});
    const ProductLabelPrintState& s = cubit->state();
    ASSERT_TRUE(s.initStatus.isComplete());
    ASSERT_EQ(s.allItems.size(), 3);
    // The item holds the merged line as given. The quantity to print lies beside it in the input,
    // which is what the next check reads.
    EXPECT_EQ(s.allItems[0].item, labelLine("p-1", 500, "Hjelm", "H-1"));
    EXPECT_EQ(labelQuantitiesOf(s), (QList<qint64>{500, 100, 0})) << "1,5 labels propose one";
    EXPECT_EQ(s.selectedItems().size(), 2);
    // 500 + 100 + 0 hundredths make 5 + 1 = 6 labels.
    EXPECT_EQ(s.totalLabelsToPrint(), 6);
    // The order matters as well as the content: the first size, 40x50, is the one proposed when a
    // printer names no size that matches.
    EXPECT_EQ(
        s.selectableLabelSizes,
        (QList<LabelSizeENUM>{LabelSizeENUM::value_40x50, LabelSizeENUM::value_36x20, LabelSizeENUM::value_51x25}));
    EXPECT_EQ(s.productUids(), (QList<QString>{"p-1", "p-2", "p-3"}));

    // A received purchase order line is rounded at conversion already: 250 received becomes 200,
    // two whole labels.
    PurchaseOrderItem received;
    received.productUid = QStringLiteral("p-9");
    received.productName = QStringLiteral("Sykkel");
    received.productSku = QStringLiteral("S-9");
    received.quantityReceived = 250;
    EXPECT_EQ(LabelPrintProduct::fromPurchaseOrderItem(received).quantity, 200);
}

// Covers the two ways to end with no rows: a search that finds nothing is a completed start, while
// failing to read the layouts is an error.
TEST_F(LabelPrintCubitTest, UidsTheBackendDoesNotFindGiveAnEmptyDialog)
{
    context.client->script("GET", kLabelLayoutsPath, 200, labelFixture("labels_two_sizes.json"));
    context.client->script("POST", kLabelProductSearchPath, 200, labelFixture("no_products.json"));
    // With no lines given, the products have to be looked up by uid, so this start sends a product
    // search after the layouts.
    auto cubit = context.started(std::nullopt, QList<QString>{"p-gone", "p-lost"});
    EXPECT_TRUE(cubit->state().initStatus.isComplete());
    EXPECT_TRUE(cubit->state().allItems.isEmpty());
    // The search is the last request sent. Both uids must be in that single body, not spread over
    // one request each.
    const QJsonObject body =
        QJsonDocument::fromJson(context.client->sent.last().bodyText().value_or(QString()).toUtf8()).object();
    EXPECT_EQ(body.value("productUids").toArray().size(), 2);

    context.client->script("GET", kLabelLayoutsPath, 503, R"({"code":"ErrUnavailable","message":"down"})");
    // The line is given here and needs no search, yet the failed layouts alone keep it out of the
    // state.
    auto failed = context.started(QList<LabelPrintProduct>{labelLine("p-1", 100)});
    EXPECT_TRUE(failed->state().initStatus.isError());
    EXPECT_TRUE(failed->state().allItems.isEmpty());
}

// The size setting is compared exactly, upper and lower case included: 36x20 is found, while 36X20
// falls back to the first size just as a missing setting or a failed read does.
TEST_F(LabelPrintCubitTest, ThePrintersSizeSettingChoosesTheSizeExactlyElseTheFirst)
{
    struct Case {
        const char* fixture; // none: the read fails
        LabelSizeENUM size;
        // The layouts offered for the size, in order. The first one is also the layout expected to
        // be selected.
        QList<LabelENUM> labels;
    };
    const Case cases[] = {
        {"printer_36x20.json",
         LabelSizeENUM::value_36x20,
         {LabelENUM::value_36x20BarcodeNameSku, LabelENUM::value_36x20BarcodeNameSkuPrice}},
        {"printer_36X20.json",
         LabelSizeENUM::value_40x50,
         {LabelENUM::value_40x50BarcodeNameSku, LabelENUM::value_40x50BarcodeNameSkuPrice}},
        {"printer_without_size.json",
         LabelSizeENUM::value_40x50,
         {LabelENUM::value_40x50BarcodeNameSku, LabelENUM::value_40x50BarcodeNameSkuPrice}},
        {nullptr,
         LabelSizeENUM::value_40x50,
         {LabelENUM::value_40x50BarcodeNameSku, LabelENUM::value_40x50BarcodeNameSkuPrice}},
    };
    // Every case starts its own cubit over the same client, so the layouts are scripted again for
    // each start.
    for (const Case& c : cases) {
        context.client->script("GET", kLabelLayoutsPath, 200, labelFixture("labels_two_sizes.json"));
        auto cubit = context.started(QList<LabelPrintProduct>{labelLine("p-1", 100)});
        // The printer's answer has to be in place before the printer is chosen, since choosing it
        // is what triggers the read.
        if (c.fixture)
            context.client->script("GET", kLabelPrinterPath, 200, labelFixture(c.fixture));
        else
            context.client->script("GET", kLabelPrinterPath, 500, R"({"code":"ErrInternal","message":"x"})");
        runTask(cubit->onDevicePrinterChanged(kLabelPrinter));
        const ProductLabelPrintState& s = cubit->state();
        EXPECT_EQ(s.selectedLabelSize, c.size) << (c.fixture ? c.fixture : "failed read");
        // Only the keys are compared, in order, so the other fields of the layouts may change
        // without touching the cases.
        QList<LabelENUM> keys;
        for (const LabelMetadata& l : s.selectableLabels)
            keys << l.key;
        EXPECT_EQ(keys, c.labels);
        ASSERT_TRUE(s.selectedLabel);
        EXPECT_EQ(s.selectedLabel->key, c.labels.first()) << "nothing saved: the first layout";
        // A failed read of the printer's setting is not reported as a failed print: the print
        // state stays idle in the last case too.
        EXPECT_TRUE(s.printLabelsState.isIdle());
    }
}

// What is remembered is the kind of content, not the layout itself, so a choice made for 36x20
// carries over to 40x50. Where a size lacks that content, its first layout is taken.
TEST_F(LabelPrintCubitTest, TheContentUsedLastIsProposedWhereTheSizeOffersIt)
{
    context.client->script("GET", kLabelLayoutsPath, 200, labelFixture("labels_two_sizes.json"));
    auto cubit = context.started(QList<LabelPrintProduct>{labelLine("p-1", 100)});
    context.client->script("GET", kLabelPrinterPath, 200, labelFixture("printer_36x20.json"));
    runTask(cubit->onDevicePrinterChanged(kLabelPrinter));
    // Copied out of the state, because changing the label replaces the state this entry belongs
    // to. The last entry is used since the first is selected already and would prove nothing.
    const LabelMetadata withPrice = cubit->state().selectableLabels.last();
    ASSERT_EQ(withPrice.key, LabelENUM::value_36x20BarcodeNameSkuPrice);
    runTask(cubit->onLabelChanged(withPrice));
    // The choice is stored in the DeviceManager rather than in the cubit, which is how a later
    // size change can find it.
    EXPECT_EQ(DeviceManager::instance().lastUsedProductLabelType(), LabelTypeENUM::barcodeNameSkuPrice);

    cubit->onSizeChanged(LabelSizeENUM::value_40x50);
    ASSERT_TRUE(cubit->state().selectedLabel);
    EXPECT_EQ(cubit->state().selectedLabel->key, LabelENUM::value_40x50BarcodeNameSkuPrice);
    cubit->onSizeChanged(LabelSizeENUM::value_51x25);
    ASSERT_TRUE(cubit->state().selectedLabel);
    EXPECT_EQ(cubit->state().selectedLabel->key, LabelENUM::value_51x25BarcodeNameSku) << "the only layout there";

    // Without a printer there is nothing to choose from, so printer, size, layout and the list of
    // layouts are all cleared together.
    runTask(cubit->onDevicePrinterChanged(std::nullopt));
    EXPECT_FALSE(cubit->state().selectedDevicePrinter);
    EXPECT_FALSE(cubit->state().selectedLabel);
    EXPECT_FALSE(cubit->state().selectedLabelSize);
    EXPECT_TRUE(cubit->state().selectableLabels.isEmpty());
}

// Marking a row puts back its starting quantity and unmarking sets it to 0. A row that started at
// 0 therefore gets 0 either way.
TEST_F(LabelPrintCubitTest, MarkingFollowsTheStartingQuantitiesAndAZeroRowStaysUnmarked)
{
    context.client->script("GET", kLabelLayoutsPath, 200, labelFixture("labels_two_sizes.json"));
    auto cubit =
        context.started(QList<LabelPrintProduct>{labelLine("p-1", 300), labelLine("p-2", 100), labelLine("p-0", 0)});
    runTask(cubit->onItemSelectionToggled("p-0"));
    EXPECT_EQ(labelQuantitiesOf(cubit->state()), (QList<qint64>{300, 100, 0})) << "nothing received, nothing marked";
    runTask(cubit->onItemSelectionToggled("p-1"));
    EXPECT_EQ(labelQuantitiesOf(cubit->state()), (QList<qint64>{0, 100, 0}));
    // Typing changes only the quantity to print. The starting quantity stays 100, so marking all
    // brings p-2 from 700 back to 100.
    cubit->onItemChanged("p-2", {700});
    // p-1 is at 0 here, so not every row is marked and the toggle marks instead of unmarking.
    runTask(cubit->onItemSelectionToggledAll());
    EXPECT_EQ(labelQuantitiesOf(cubit->state()), (QList<qint64>{300, 100, 0})) << "not all marked: starting quantities";
    runTask(cubit->onItemSelectionToggledAll());
    EXPECT_EQ(labelQuantitiesOf(cubit->state()), (QList<qint64>{300, 100, 0}))
        << "the zero row can never be marked, so all are never marked";
    // Typing 0 has the same effect as unmarking, so no row counts as selected afterwards.
    cubit->onItemChanged("p-1", {0});
    cubit->onItemChanged("p-2", {0});
    EXPECT_FALSE(cubit->state().isAnySelected());
}

// Rows are printed one after the other in list order, and the rows at 0 are skipped. After a
// failure the quantities are left as they were, so the user can print again.
TEST_F(LabelPrintCubitTest, EachMarkedRowIsOneRequestAndTheFirstFailureStopsTheRest)
{
    context.client->script("GET", kLabelLayoutsPath, 200, labelFixture("labels_two_sizes.json"));
    auto cubit = context.started(QList<LabelPrintProduct>{labelLine("p-1", 250), labelLine("p-2", 100),
                                                          labelLine("p-3", 200), labelLine("p-4", 100)});
    cubit->onItemChanged("p-4", {0});

    // The context gives the device a printer, but this cubit has not been told to use one, so the
    // submit ends in an error before any request goes out.
    runTask(cubit->onSubmitted());
    EXPECT_TRUE(cubit->state().printLabelsState.isError());
    EXPECT_EQ(cubit->state().printLabelsState.error, QString()) << "no printer: no text";
    EXPECT_TRUE(context.printsSent().isEmpty());

    context.client->script("GET", kLabelPrinterPath, 200, labelFixture("printer_36x20.json"));
    runTask(cubit->onDevicePrinterChanged(kLabelPrinter));
    // Choosing a printer also clears the error left by the failed submit.
    EXPECT_TRUE(cubit->state().printLabelsState.isIdle());
    // Only p-2 fails. p-1 has no scripted answer of its own and still goes through, which puts the
    // failure between a printed row and an unsent one.
    context.client->script("POST", labelPrintPath("p-2"), 502, R"({"code":"ErrPrinterOffline","message":"offline"})");
    runTask(cubit->onSubmitted());
    EXPECT_TRUE(cubit->state().printLabelsState.isError());
    EXPECT_EQ(context.printedProducts(), (QStringList{"p-1", "p-2"})) << "p-3 is never sent";
    const QJsonObject first = context.printsSent().first();
    EXPECT_EQ(first.value("storeUid").toString(), "store-s");
    EXPECT_EQ(first.value("type").toString(), "BARCODE");
    // The template comes from the selected layout, here the first one of 36x20 as nothing was
    // saved before.
    EXPECT_EQ(first.value("template").toString(), "36X20_BARCODE_NAME_SKU");
    EXPECT_EQ(first.value("printerUid").toString(), "pr-label");
    EXPECT_EQ(first.value("copies").toInt(), 2) << "250 proposes two whole labels";
    EXPECT_EQ(labelQuantitiesOf(cubit->state()), (QList<qint64>{200, 100, 200, 0})) << "the rows stay";

    // Forget the earlier prints, so the checks below see only what the single-row prints send.
    context.client->sent.clear();
    runTask(cubit->onPrintLabelsForProduct(*cubit->state().getItem("p-4")));
    EXPECT_TRUE(context.printsSent().isEmpty()) << "a row of 0 labels is never sent";
    runTask(cubit->onPrintLabelsForProduct(*cubit->state().getItem("p-3")));
    EXPECT_EQ(context.printedProducts(), QStringList{"p-3"});
    EXPECT_TRUE(cubit->state().printLabelsState.isComplete());
    // Any later change of a row replaces the finished outcome with idle, so a listener sees
    // complete once and not again with the next state.
    cubit->onItemChanged("p-3", {300});
    EXPECT_TRUE(cubit->state().printLabelsState.isIdle()) << "the outcome lasts one state";
}

} // namespace
