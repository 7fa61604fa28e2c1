/*
 * Runs the chain of questions that stands between picking a product and creating order lines, with
 * scripted answers in place of real dialogs. ChainScript supplies the steps and notes each
 * question, ChainRig joins them to a SaleCubit over a fake backend, and the tests compare the
 * questions asked with the lines the backend received. Quantities go into the chain as pieces and
 * come out as hundredths, so one piece is 100 and a returned piece is -100. Answers are set on the
 * script before add() is called.
 */
#include <gtest/gtest.h>

#include <QWidget>
#include <deque>

#include "features/sale/ui_functions/add_product_to_order.h"
#include "features/sale/ui_functions/product_search_input.h"
#include "l10n/app_localizations.h"
#include "support/pump.h"
#include "tallyra_client/features/sale/sale_cubit/sale_test_support.h"

namespace tallyra::test {
namespace {

// Wraps a ready value in a task that finishes without suspending. The value is taken by copy and
// so lives in the coroutine's own frame, independent of the script field it came from.
template <class T>
QCoro::Task<T> chainAnswer(T value)
{
    co_return value;
}

QCoro::Task<void> chainDone() { co_return; }

// The chain's dialogs as scripted answers; every question is written down in `asked`.
struct ChainScript {
    // Questions in the order they were asked. Tests compare the whole list where the order matters
    // and use contains() where other questions do not.
    QStringList asked;
    // Each question's title and text, "title|text".
    QStringList confirmTexts;
    bool password = true;
    // Three answers are possible: true for return, false for Escape, and no value for a click
    // beside the dialog, which is the default here.
    std::optional<bool> returnOrSell;
    std::optional<bool> requestPurchase;
    std::optional<bool> yesNo = true;
    std::optional<GiftcardProductInput> giftcard;
    std::optional<StoreProductSearchChoice> searchChoice;
    std::optional<SelectWarehouseResult> warehouse;
    std::optional<SelectWarehouseWithAccessDialogOptions> warehouseOptions;
    // Serial number answers in turn; a text of digits is typed and submitted like a scan.
    std::deque<std::optional<QString>> serials;
    // One entry for each serial number dialog, holding the numbers that dialog was told to refuse.
    QList<QStringList> unavailableSeen;
    // Stock is counted in hundredths like order quantities: 150 means one and a half pieces.
    qint64 stockHundredths = 0;
    qint64 reservedHundredths = 0;
    bool outOfStockWarning = false;

    // Every step captures `this` and reads its answer when it is called. A test can therefore
    // still change the fields after taking the steps, but the script must outlive the chain that
    // uses them.
    AddProductChainSteps steps()
    {
        AddProductChainSteps s;
        s.confirmPassword = [this](QWidget*, bool credit) {
            asked << (credit ? "password credit" : "password");
            return chainAnswer(password);
        };
        s.allowSaleNotice = [this](QWidget*, StoreProduct) { asked << "allowSale"; };
        // This notice and the internal info one below answer true without a field to change it, so
        // they let the chain continue. A test that needs something else replaces the step, as the
        // closing view test does.
        s.ageRestrictionNotice = [this](QWidget*, StoreProduct) {
            asked << "age";
            return chainAnswer(std::optional<bool>(true));
        };
        s.internalInfoNotice = [this](QWidget*, StoreProduct) {
            asked << "internalInfo";
            return chainAnswer(std::optional<bool>(true));
        };
        s.noVariantsNotice = [this](QWidget*, StoreProduct) {
            asked << "noVariants";
            return chainDone();
        };
        s.orderItemReference = [this](QWidget*, QString format, QString) {
            asked << "reference " + format;
            return chainAnswer(std::optional<QString>(QStringLiteral("REF-1")));
        };
        // One step serves several kinds of question. The type picks the scripted answer, and any
        // type without a field of its own gets `yesNo`, which is true by default.
        s.confirm = [this](QWidget*, GlobalConfirmDialogType type, GlobalConfirmDialogOptions options) {
            asked << toString(type);
            confirmTexts << options.title + u'|' + options.bodyText.value_or(QString());
            if (type == GlobalConfirmDialogType::returnOrSell)
                return chainAnswer(returnOrSell);
            if (type == GlobalConfirmDialogType::requestPurchase)
                return chainAnswer(requestPurchase);
            return chainAnswer(yesNo);
        };
        s.giftcardInput = [this](QWidget*, bool isReturn, StoreProduct) {
            asked << (isReturn ? "giftcard return" : "giftcard");
            return chainAnswer(giftcard);
        };
        s.packageSlots = [this](QWidget*, StoreProduct) {
            asked << "package";
            return chainAnswer(true);
        };
        s.searchProducts = [this](QWidget*, StoreProductSearchDialogArgs args) {
            asked << "search " + args.initialSearchText;
            return chainAnswer(searchChoice);
        };
        s.selectWarehouse = [this](QWidget*, SelectWarehouseWithAccessDialogOptions options) {
            asked << "warehouse";
            warehouseOptions = options;
            return chainAnswer(warehouse);
        };
        // Plays the serial number dialog: it takes the next scripted text and passes it through
        // the same submit callback a scan would use. The options come by value because the
        // coroutine still needs them after its first suspension.
        s.serialnumberInput = [this](QWidget* context, SerialnumberInputDialogOptions options)
            -> QCoro::Task<std::optional<SerialnumberInputDialogResult>> {
            asked << "serial";
            unavailableSeen << options.unavailableSerialnumbers;
            // An exhausted queue counts as a cancelled dialog, so a chain that asks more often
            // than scripted gets an end instead of reading from an empty deque.
            std::optional<QString> typed = serials.empty() ? std::nullopt : serials.front();
            if (!serials.empty())
                serials.pop_front();
            if (!typed)
                co_return std::nullopt;
            auto check = options.onSubmittedAndMaybeCancelSerialnumber(context, *typed);
            const bool taken = co_await std::move(check);
            // True from the callback means the typed text was dealt with elsewhere, for example by
            // a product search, so the dialog closes without a serial number. False means the text
            // is accepted as the number of this piece.
            if (taken)
                co_return std::nullopt;
            co_return SerialnumberInputDialogResult{*typed, std::nullopt, std::nullopt, std::nullopt};
        };
        // The same stock is given for whatever product and warehouse is asked about; the four
        // arguments are ignored.
        s.stockInWarehouse = [this](QString, QString, QString, QString) {
            asked << "stock";
            Stock stock;
            stock.quantityStock = stockHundredths;
            stock.quantityReserved = reservedHundredths;
            return chainAnswer(stock);
        };
        // Built anew on each call from the current fields. The out of stock warning is off unless
        // a test turns it on, which keeps stock questions out of the tests about other things.
        s.deviceInfo = [this] {
            DeviceInfo d = saleDeviceInfo();
            d.tenantInfo.appSettings.showOutOfStockWarning = outOfStockWarning;
            d.storeInfo.defaultWarehouseUid = QStringLiteral("wh-default");
            return d;
        };
        s.showErrorBanner = [this](QString text) { asked << "banner " + text; };
        return s;
    }
};

// A product that may be sold and delivered, with no other requirement set here, so a test adds
// just the property it is about. The uid doubles as the name, which lets the question texts be
// compared with the uid.
StoreProduct chainProduct(const QString& uid, ProductTypeENUM type = ProductTypeENUM::stock)
{
    StoreProduct p;
    p.productUid = uid;
    p.name = uid;
    p.productType = type;
    p.allowSale = AllowSaleENUM::yes;
    p.allowDelivery = AllowDeliveryENUM::yes;
    return p;
}

// A sale with the open order "o1" and the chain over it.
struct ChainRig {
    // The order of these members matters: the cubit is created from the backend of `fake`, so
    // `fake` has to come first.
    std::shared_ptr<FakeSaleBackend> fake = std::make_shared<FakeSaleBackend>();
    std::shared_ptr<SaleCubit> cubit = SaleCubit::create(fake->backend());
    ChainScript script;
    QWidget view;

    explicit ChainRig(QList<OrderItem> items = {})
    {
        fake->orders.insert(QStringLiteral("o1"), saleOrder(QStringLiteral("o1"), std::move(items)));
        runTask(cubit->onOpenOrder(QStringLiteral("o1"), QStringLiteral("store-t")));
        // Forgets the calls made by opening the order, so that what is recorded afterwards comes
        // from the test itself.
        fake->calls.clear();
    }
    // The cubit is closed while the fake backend, the script and the view still exist, since
    // members are destroyed after this body has run.
    ~ChainRig() { cubit->close(); }

    // The chain may end before its lines are saved, so this also waits for the cubit.
    // `expectedLines` is a lower limit over the whole life of the rig, not per call: after one
    // sold product, a second add() with 1 waits just for the running add to end. The exact number
    // is left to the caller to check.
    void add(StoreProduct product, qint64 quantity, int expectedLines)
    {
        AddProductToOrder chain(cubit, script.steps());
        runTask(chain.onAddProductToOrder(&view, nullptr, std::move(product), quantity));
        saleSpinUntil([&] {
            return fake->itemCreates.size() >= expectedLines && !cubit->state().productAddState.isInProgress();
        });
    }
    QList<qint64> quantities() const
    {
        QList<qint64> out;
        for (const OrderItemCreate& c : fake->itemCreates)
            out << c.quantityOrdered;
        return out;
    }
};

TEST(SaleAddChain, ReturnOrSell)
{
    struct ReturnCase {
        const char* name;
        std::optional<bool> answer;
        QList<qint64> sent;
    };
    // The typed text asks for three. As a sale that is 300 hundredths, but a return ignores the
    // three and gives a single -100, and Escape creates no line.
    const ReturnCase cases[] = {
        {"Return makes one return piece", true, {-100}},
        {"A click beside adds as a sale", std::nullopt, {300}},
        {"Escape ends", false, {}},
    };
    for (const ReturnCase& c : cases) {
        ChainRig rig;
        rig.cubit->onReturnModeSet(true);
        rig.script.returnOrSell = c.answer;
        // The product is named after the parsed query, "cable", so the expected question text can
        // be built from the same value.
        const ProductSearchInput typed = ProductSearchInput::parse(QStringLiteral("3*cable"));
        rig.add(chainProduct(typed.query), typed.quantity.value_or(1), c.sent.size());
        EXPECT_EQ(rig.quantities(), c.sent) << c.name;
        EXPECT_TRUE(rig.script.asked.contains(toString(GlobalConfirmDialogType::returnOrSell))) << c.name;
        // The question says what it asks, about which product.
        const AppLocalizations& l = AppLocalizations::current();
        EXPECT_EQ(rig.script.confirmTexts,
                  QStringList{l.returnOrSellDialogTitle() + u'|' + l.returnOrSellDialogText(typed.query)})
            << c.name;
        EXPECT_FALSE(l.returnOrSellDialogTitle().isEmpty());
    }
}

TEST(SaleAddChain, TheReferenceOfAConfigurableProductFollowsTheChosenVariant)
{
    struct VariantCase {
        const char* name;
        std::optional<QString> ownFormat;
        std::optional<QString> variantFormat;
        QStringList asked;
        QString sentReference;
    };
    const QString returnOrSell = toString(GlobalConfirmDialogType::returnOrSell);
    // The product's own reference format is asked about before the variant is searched, the
    // variant's format after it. With F1 and F2 both set there is one reference question, and its
    // answer moves on to the variant. With F1 alone the answer is thrown away, because the variant
    // that is sold has no use for it.
    const VariantCase cases[] = {
        {"the variant without a format drops the reference",
         QStringLiteral("F1"),
         std::nullopt,
         {"reference F1", returnOrSell, "search "},
         QString()},
        {"the variant with a format keeps the one entered",
         QStringLiteral("F1"),
         QStringLiteral("F2"),
         {"reference F1", returnOrSell, "search "},
         QStringLiteral("REF-1")},
        {"only the variant has a format: asked after the choice",
         std::nullopt,
         QStringLiteral("F2"),
         {returnOrSell, "search ", "reference F2"},
         QStringLiteral("REF-1")},
    };
    for (const VariantCase& c : cases) {
        ChainRig rig;
        rig.cubit->onReturnModeSet(true);
        StoreProduct shirt = chainProduct(QStringLiteral("shirt"), ProductTypeENUM::configurable);
        shirt.variantProductUids = {QStringLiteral("shirt-m")};
        shirt.requirements.orderItemReference = c.ownFormat;
        StoreProduct medium = chainProduct(QStringLiteral("shirt-m"));
        medium.requirements.orderItemReference = c.variantFormat;
        rig.script.searchChoice = StoreProductSearchChoice{medium, nullptr};
        rig.add(shirt, 1, 1);

        EXPECT_EQ(rig.script.asked, c.asked) << c.name;
        ASSERT_EQ(rig.fake->itemCreates.size(), 1) << c.name;
        const OrderItemCreate& sent = rig.fake->itemCreates.first();
        EXPECT_EQ(sent.productUid, "shirt-m") << c.name;
        // Stays empty when the property is absent, which is what the first case expects.
        QString reference;
        for (const OrderProductLineProperty& p : sent.properties.value_or(QList<OrderProductLineProperty>{}))
            if (p.key == "ORDERITEM_REFERENCE")
                reference = p.value;
        EXPECT_EQ(reference, c.sentReference) << c.name;
    }
}

TEST(SaleAddChain, AGiftCardIsAddedOnceWithItsNumberAndAmount)
{
    ChainRig rig;
    // The fields are number, CVC, amount and whether it is a return. Five pieces are requested
    // below, yet one line of 100 hundredths is sent, and the CVC 123 is not among the properties
    // of this card type.
    rig.script.giftcard = GiftcardProductInput{QStringLiteral("6001"), QStringLiteral("123"), 50000, false};
    rig.add(chainProduct(QStringLiteral("gc"), ProductTypeENUM::tallyragiftcard), 5, 1);
    ASSERT_EQ(rig.fake->itemCreates.size(), 1);
    const OrderItemCreate& sent = rig.fake->itemCreates.first();
    EXPECT_EQ(sent.quantityOrdered, 100);
    EXPECT_EQ(sent.itemPrice, 50000);
    EXPECT_EQ(sent.properties, (QList<OrderProductLineProperty>{{"TALLYRAGIFTCARD_NUMBER", "6001"}}));

    ChainRig payex;
    // The return flag turns the piece into -100 although a quantity of 1 was passed in. An amount
    // of 0 is sent as no price at all, while the missing CVC is sent as an empty property.
    payex.script.giftcard = GiftcardProductInput{QStringLiteral("7001"), std::nullopt, 0, true};
    payex.add(chainProduct(QStringLiteral("px"), ProductTypeENUM::payexGiftcard), 1, 1);
    const OrderItemCreate& back = payex.fake->itemCreates.first();
    EXPECT_EQ(back.quantityOrdered, -100);
    EXPECT_FALSE(back.itemPrice.has_value());
    EXPECT_EQ(back.properties,
              (QList<OrderProductLineProperty>{{"PAYEX_GIFTCARD_NUMBER", "7001"}, {"PAYEX_GIFTCARD_CVC", ""}}));
}

TEST(SaleAddChain, SaleDatesAndNotices)
{
    ChainRig rig;
    StoreProduct past = chainProduct(QStringLiteral("past"));
    past.allowSale = AllowSaleENUM::notBeforeDate;
    past.allowSaleDate = api::DateTime::fromQDateTime(QDateTime::currentDateTime().addDays(-2));
    rig.add(past, 1, 1);
    EXPECT_EQ(rig.fake->itemCreates.size(), 1) << "a date in the past sells";

    // The copy keeps the "not before" rule and moves the date two days ahead, so the date alone
    // decides. The line count must stay at the 1 left by the first product.
    StoreProduct future = past;
    future.productUid = QStringLiteral("future");
    future.allowSaleDate = api::DateTime::fromQDateTime(QDateTime::currentDateTime().addDays(2));
    rig.add(future, 1, 1);
    EXPECT_EQ(rig.fake->itemCreates.size(), 1);
    EXPECT_TRUE(rig.script.asked.contains(QStringLiteral("allowSale")));

    // Configurable but with an empty variant list: there is nothing to choose from, so a notice
    // ends the chain.
    StoreProduct noVariants = chainProduct(QStringLiteral("conf"), ProductTypeENUM::configurable);
    rig.add(noVariants, 1, 1);
    EXPECT_TRUE(rig.script.asked.contains(QStringLiteral("noVariants")));
    EXPECT_EQ(rig.fake->itemCreates.size(), 1);
}

TEST(SaleAddChain, OutOfStockAsksForTheWarehouse)
{
    struct StockCase {
        qint64 quantity;
        // Hundredths in the default warehouse, and of them reserved for customers' orders.
        qint64 stock;
        qint64 reserved;
        bool asksWarehouse;
    };
    // What counts is stock minus reserved. Two pieces need 200 and 150 is too little; one piece
    // fits. With 300 in stock and 200 reserved, 100 remain: exactly enough for one piece without a
    // question, not for two.
    for (const StockCase c :
         {StockCase{2, 150, 0, true}, StockCase{1, 150, 0, false},
          // A unit promised to another customer is not for sale without the question.
          StockCase{1, 300, 300, true}, StockCase{2, 300, 200, true}, StockCase{1, 300, 200, false}}) {
        ChainRig rig;
        rig.script.outOfStockWarning = true;
        rig.script.stockHundredths = c.stock;
        rig.script.reservedHundredths = c.reserved;
        rig.script.warehouse = SelectWarehouseResult{WarehouseInfo{}, true};
        rig.script.warehouse->warehouse.uid = QStringLiteral("wh-2");
        rig.add(chainProduct(QStringLiteral("p")), c.quantity, 1);
        EXPECT_EQ(rig.script.asked.contains(QStringLiteral("warehouse")), c.asksWarehouse)
            << c.quantity << " of " << c.stock << " with " << c.reserved << " reserved";
        // The options are filled in by the warehouse question alone, so reading them in the other
        // cases would dereference an empty optional.
        if (c.asksWarehouse) {
            EXPECT_EQ(rig.script.warehouseOptions->subtitle,
                      AppLocalizations::current().saleProductNotInStockInDefaultWarehouseSubtitle());
            EXPECT_EQ(rig.fake->itemCreates.first().warehouseUid, QStringLiteral("wh-2"));
        }
    }
}

TEST(SaleAddChain, SerialNumbersPerPiece)
{
    ChainRig rig;
    StoreProduct phone = chainProduct(QStringLiteral("phone"));
    phone.serialNoRequired = SerialNoRequiredENUM::onSale;
    // Three pieces, three dialogs. Cancelling the second skips that piece and goes on to the
    // third, so two lines of one piece each are created.
    rig.script.serials = {QStringLiteral("SN-A"), std::nullopt, QStringLiteral("SN-C")};
    rig.add(phone, 3, 2);
    EXPECT_EQ(rig.script.asked.count(QStringLiteral("serial")), 3);
    ASSERT_EQ(rig.fake->itemCreates.size(), 2);
    EXPECT_EQ(rig.fake->itemCreates.at(0).serialnumber, QStringLiteral("SN-A"));
    EXPECT_EQ(rig.fake->itemCreates.at(1).serialnumber, QStringLiteral("SN-C"));
    EXPECT_EQ(rig.quantities(), (QList<qint64>{100, 100}));
    ASSERT_EQ(rig.script.unavailableSeen.size(), 3);
    // The third dialog must already refuse SN-A, or the same number could be given to two pieces
    // of one add.
    EXPECT_TRUE(rig.script.unavailableSeen.at(2).contains(QStringLiteral("SN-A")));
}

TEST(SaleAddChain, ABarcodeTypedAsSerialNumberOffersTheProductSearch)
{
    ChainRig rig;
    StoreProduct phone = chainProduct(QStringLiteral("phone"));
    phone.serialNoRequired = SerialNoRequiredENUM::onSale;
    // Digits with a blank between them, as from a barcode. The chain asks whether a product was
    // meant, the scripted yes starts a search for 12345678, and the cable found there is added in
    // place of the phone.
    rig.script.serials = {QStringLiteral("1234 5678")};
    rig.script.searchChoice = StoreProductSearchChoice{chainProduct(QStringLiteral("cable")), nullptr};
    rig.add(phone, 1, 1);
    EXPECT_TRUE(rig.script.asked.contains(toString(GlobalConfirmDialogType::yesNo)));
    EXPECT_TRUE(rig.script.asked.contains(QStringLiteral("search 12345678")));
    ASSERT_EQ(rig.fake->itemCreates.size(), 1);
    EXPECT_EQ(rig.fake->itemCreates.first().productUid, QStringLiteral("cable")) << "the phone's piece is skipped";
}

TEST(SaleAddChain, APurchaseRequestSkipsTheWarehouse)
{
    // The open order already has a line that requests a purchase. The new line takes over that
    // reservation type, and neither stock nor warehouse is asked although the warning is on and
    // the scripted stock is 0.
    OrderItem requested = saleLine(QStringLiteral("l1"));
    requested.reservationType = SalesReservationTypeENUM::requestPurchaseorder;
    ChainRig rig({requested});
    rig.script.requestPurchase = true;
    rig.script.outOfStockWarning = true;
    rig.add(chainProduct(QStringLiteral("p")), 2, 1);
    EXPECT_FALSE(rig.script.asked.contains(QStringLiteral("warehouse")));
    EXPECT_FALSE(rig.script.asked.contains(QStringLiteral("stock")));
    EXPECT_EQ(rig.fake->itemCreates.first().reservationType, SalesReservationTypeENUM::requestPurchaseorder);
}

TEST(SaleAddChain, ThePasswordAndTheStartingView)
{
    // Built without ChainRig, because no order should be open and the view must be one the test
    // can delete.
    auto fake = std::make_shared<FakeSaleBackend>();
    auto cubit = SaleCubit::create(fake->backend());
    ChainScript script;
    script.password = false;
    QWidget view;
    AddProductToOrder refused(cubit, script.steps());
    // A negative quantity asks for the password in its credit form. The list compared below has
    // that one entry, so a refusal ends the chain before any other question.
    runTask(refused.onAddProductToOrder(&view, nullptr, chainProduct(QStringLiteral("p")), -1));
    EXPECT_EQ(script.asked, QStringList{"password credit"});

    // The view goes while the age question is open: nothing is added.
    ChainScript closing;
    auto* shortLived = new QWidget;
    AddProductChainSteps steps = closing.steps();
    // Deletes the very widget the chain was started with, then still answers yes. The chain has to
    // notice that its view is gone and not rely on the answer alone.
    steps.ageRestrictionNotice = [shortLived](QWidget*, StoreProduct) {
        delete shortLived;
        return chainAnswer(std::optional<bool>(true));
    };
    StoreProduct aged = chainProduct(QStringLiteral("wine"));
    aged.customerAgeRestriction = 18;
    AddProductToOrder chain(cubit, steps);
    runTask(chain.onAddProductToOrder(shortLived, nullptr, aged, 1));
    tallyra::test::settle();
    EXPECT_TRUE(fake->itemCreates.isEmpty());
    cubit->close();
}

TEST(SaleAddChain, ProductSearchInputParse)
{
    struct ParseCase {
        QString text;
        QString query;
        std::optional<qint64> quantity;
    };
    // The text before the first star is a quantity if it is a whole number from 1 up that fits
    // into 64 bits, and something must follow the star. If not, the whole text is the query and no
    // quantity is given. "2*3*x" splits at the first star into 2 and "3*x".
    const ParseCase cases[] = {
        {"3*cable", "cable", 3},
        {"12*7070", "7070", 12},
        {"0*cable", "0*cable", std::nullopt},
        {"*cable", "*cable", std::nullopt},
        {"3*", "3*", std::nullopt},
        {"99999999999999999999*x", "99999999999999999999*x", std::nullopt},
        {"cable", "cable", std::nullopt},
        {"2*3*x", "3*x", 2},
    };
    for (const ParseCase& c : cases)
        EXPECT_EQ(ProductSearchInput::parse(c.text), (ProductSearchInput{c.query, c.quantity})) << c.text.toStdString();
}

} // namespace
} // namespace tallyra::test
