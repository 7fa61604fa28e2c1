/*
 * Pins the client's product, campaign, order and stock enumerations to fixed tables of member,
 * name, label and wire spelling. The usual path is one vector of rows passed twice: first to
 * expectMembers with the enumeration's values() list and type name, then to expectWire,
 * expectFromWire or expectToWire, depending on which directions of conversion are tested. Helper
 * lists such as validValues() are compared with literal lists or with a slice of values(), so both
 * content and order count. Two further tests cover the colours of status chips, one by exact value
 * and one by contrast. The tests share no fixture, and each builds its own tables, so they can run
 * in any order.
 */
#include "enum_cases.h"

#include "core/enums/product_enums_x.h"
#include "core/theme/color_theme.h"
#include "core/theme/readable_colors.h"
#include "tallyra_api/gen/AvailablePrintActionENUM.h"
#include "tallyra_api/gen/CampaignDiscountTypeENUM.h"
#include "tallyra_api/gen/CampaignStatusENUM.h"
#include "tallyra_api/gen/CampaignTypeENUM.h"
#include "tallyra_api/gen/InternalPurchaseOrderStatusENUM.h"
#include "tallyra_api/gen/LabelENUM.h"
#include "tallyra_api/gen/LabelSizeENUM.h"
#include "tallyra_api/gen/ProductGroupScopeENUM.h"
#include "tallyra_api/gen/ProductTypeENUM.h"
#include "tallyra_api/gen/PurchaseOrderStatusENUM.h"
#include "tallyra_api/gen/RMAOrderStatusRequestENUM.h"
#include "tallyra_api/gen/RMAOrderStatusResponseENUM.h"
#include "tallyra_api/gen/ReceivementStatusENUM.h"
#include "tallyra_api/gen/SerialNoRequiredENUM.h"
#include "tallyra_api/gen/TransactionTypeENUM.h"
// Catalogue model enumerations.
#include "tallyra_api/gen/AllowDeliveryENUM.h"
#include "tallyra_api/gen/AllowSaleENUM.h"
#include "tallyra_api/gen/ProductBarcodeTypeENUM.h"
#include "tallyra_api/gen/ProductLinkTypeENUM.h"
#include "tallyra_api/gen/ProductVisibilityENUM.h"
#include "tallyra_api/gen/PropertyTypeENUM.h"
#include "tallyra_api/gen/SerialTimelineEntrySchemaKind.h"
#include "tallyra_api/gen/StockLogReferenceSchemaResponseType.h"
#include "tallyra_api/gen/WarehouseAccessRoleENUM.h"

using namespace tallyra;
using namespace tallyra::test;

// The unknown row stops after its label because it has no wire spelling of its own; the member is
// passed to expectWire separately. The other rows give the wire spelling last, which for this
// enumeration equals the member name.
TEST(ProductEnums, ProductType)
{
    using E = ProductTypeENUM;
    // The wire declares stock, noStock, configurable, ...: conversion goes by name.
    const std::vector<Row<E>> rows = {
        {E::unknown, "unknown", "unknown"},
        {E::stock, "stock", "Stock", "stock"},
        {E::tallyragiftcard, "tallyragiftcard", "Giftcard", "tallyragiftcard"},
        {E::payexGiftcard, "payexGiftcard", "PayEx giftcard", "payexGiftcard"},
        {E::nonPhysical, "nonPhysical", "Non-physical", "nonPhysical"},
        {E::noStock, "noStock", "No stock", "noStock"},
        {E::packageFixed, "packageFixed", "Package product", "packageFixed"},
        {E::packageDynamic, "packageDynamic", "Dynamic package product", "packageDynamic"},
        {E::configurable, "configurable", "Configurable", "configurable"},
    };
    expectMembers(ProductTypeENUMX::values(), "ProductTypeENUM", rows);
    expectWire<api::ProductTypeENUM>(rows, E::unknown);
    // Uses a member whose place differs between the two sides. The wire has noStock directly after
    // stock, while three other rows stand between them in this table, so a conversion that went by
    // position would not pair them.
    EXPECT_EQ(toClientEnum(api::ProductTypeENUM::noStock), E::noStock);
}

TEST(ProductEnums, ProductGroupScope)
{
    using E = ProductGroupScopeENUM;
    // The label of noSearch is its bare name, unlike sale and service, which have display texts of
    // their own ("Standard", "Service products/spare parts").
    const std::vector<Row<E>> rows = {
        {E::sale, "sale", "Standard", "sale"},
        {E::service, "service", "Service products/spare parts", "service"},
        {E::noSearch, "noSearch", "noSearch", "noSearch"},
        {E::unknown, "unknown", "unknown"},
    };
    expectMembers(ProductGroupScopeENUMX::values(), "ProductGroupScopeENUM", rows);
    // unknown is the last member here and still pairs with the wire's first.
    expectWire<api::ProductGroupScopeENUM>(rows, E::unknown);
    // noSearch converts to and from the wire like the others but is left out here, so
    // validValues() is narrower than "everything except unknown". The lists are compared whole: a
    // new member, or the same two in another order, fails.
    EXPECT_EQ(ProductGroupScopeENUMX::validValues(), (QList<E>{E::sale, E::service}));
}

TEST(ProductEnums, TransactionType)
{
    using E = TransactionTypeENUM;
    // return is a C++ keyword, so the member is return_ while its name and wire spelling are both
    // "$return". Code that builds the name from the C++ identifier would produce the wrong text.
    const std::vector<Row<E>> rows = {
        {E::unknown, "unknown", ""},
        {E::receive, "receive", "Received", "receive"},
        {E::delivery, "delivery", "Delivered", "delivery"},
        {E::move, "move", "Moved", "move"},
        {E::return_, "$return", "Returned", "$return"},
        {E::inventoryControl, "inventoryControl", "Inventory control carried out", "inventoryControl"},
        {E::internal, "internal", "Internal activity", "internal"},
        {E::setStock, "setStock", "Inventory set", "setStock"},
        {E::adjustStock, "adjustStock", "Inventory adjusted", "adjustStock"},
        {E::adjustCost, "adjustCost", "Cost adjusted", "adjustCost"},
        {E::rmaOrder, "rmaOrder", "RMA stock withdrawal", "rmaOrder"},
    };
    expectMembers(TransactionTypeENUMX::values(), "TransactionTypeENUM", rows);
    // The last argument names wire values that none of the rows claim. Giving the client a member
    // for production or productionReversal means adding its row above and taking its name out of
    // this list.
    expectWire<api::TransactionTypeENUM>(rows, E::unknown, {}, {"production", "productionReversal"});
}

TEST(ProductEnums, ProductAction)
{
    using E = ProductActionENUM;
    // These rows have no wire column and no conversion check follows, so only members, names and
    // labels are pinned. The label need not resemble the name: stockAdjustment is shown as
    // "Inventory" and printLabel as "Label".
    expectMembers(ProductActionENUMX::values(), "ProductActionENUM",
                  {{E::showDetails, "showDetails", "Show details"},
                   {E::stockAdjustment, "stockAdjustment", "Inventory"},
                   {E::printLabel, "printLabel", "Label"},
                   {E::showVariants, "showVariants", "Show variants"}});
}

TEST(ProductEnums, AvailablePrintAction)
{
    using E = AvailablePrintActionENUM;
    // The wire spelling is not always the member name. pickNote travels as "picknote" and
    // shortageNote as "shortagenote", whereas giftcardBarcode and pickupLabel keep their capitals,
    // so lower-casing every name would not work either.
    const std::vector<Row<E>> rows = {
        {E::unknown, "unknown", ""},
        {E::receipt, "receipt", "Receipt", "receipt"},
        {E::exchangenote, "exchangenote", "Exchange note", "exchangenote"},
        {E::giftcardBarcode, "giftcardBarcode", "Gift card barcode", "giftcardBarcode"},
        {E::pickupLabel, "pickupLabel", "Pickup label", "pickupLabel"},
        {E::pickNote, "pickNote", "Pick note", "picknote"},
        {E::shortageNote, "shortageNote", "Missing items note", "shortagenote"},
        {E::product, "product", "Product label", "product"},
        {E::customerMembershipCard, "customerMembershipCard", "Membership card", "customerMembershipCard"},
        {E::serviceIntakeSlip, "serviceIntakeSlip", "Intake slip", "serviceIntakeSlip"},
        {E::serviceLabel, "serviceLabel", "Service label", "serviceLabel"},
    };
    expectMembers(AvailablePrintActionENUMX::values(), "AvailablePrintActionENUM", rows);
    // productionSlip is a wire value without a row in the table, so it is listed here by name.
    expectWire<api::AvailablePrintActionENUM>(rows, E::unknown, {}, {"productionSlip"});
}

// Covers the label formats and then their sizes. The formats need more than the shared row holds,
// because each has two display texts, with and without its size, so they are checked by a loop of
// their own.
TEST(ProductEnums, Labels)
{
    // The loop below compares label() with English text directly, so the language has to be chosen
    // before any label is read.
    useEnglish();
    using E = LabelENUM;
    // For value_40x27BarcodeNameSku, label is "40 x 27 Barcode, name, sku" and withoutSize is
    // "Barcode, name, sku". swaggerGeneratedUnknown has no size to drop, so its name, label and
    // withoutSize are the same text.
    struct Case {
        E member;
        const char* name;
        const char* label;
        const char* withoutSize;
    } cases[] = {
        {E::swaggerGeneratedUnknown, "swaggerGeneratedUnknown", "swaggerGeneratedUnknown", "swaggerGeneratedUnknown"},
        {E::value_40x50BarcodeNameSku, "value_40x50BarcodeNameSku", "40 x 50 Barcode, name, sku", "Barcode, name, sku"},
        {E::value_40x50BarcodeNameSkuPrice, "value_40x50BarcodeNameSkuPrice", "40 x 50 Barcode, name, sku, price",
         "Barcode, name, sku, price"},
        {E::value_40x27BarcodeNameSku, "value_40x27BarcodeNameSku", "40 x 27 Barcode, name, sku", "Barcode, name, sku"},
        {E::value_40x27BarcodeNameSkuPrice, "value_40x27BarcodeNameSkuPrice", "40 x 27 Barcode, name, sku, price",
         "Barcode, name, sku, price"},
        {E::value_36x20BarcodeNameSku, "value_36x20BarcodeNameSku", "36 x 20 Barcode, name, sku", "Barcode, name, sku"},
        {E::value_36x20BarcodeNameSkuPrice, "value_36x20BarcodeNameSkuPrice", "36 x 20 Barcode, name, sku, price",
         "Barcode, name, sku, price"},
        {E::value_51x25BarcodeNameSku, "value_51x25BarcodeNameSku", "51 x 25 Barcode, name, sku", "Barcode, name, sku"},
        {E::value_51x25BarcodeNameSkuPrice, "value_51x25BarcodeNameSkuPrice", "51 x 25 Barcode, name, sku, price",
         "Barcode, name, sku, price"},
    };
    // ASSERT rather than EXPECT, because the last loop indexes values() up to the number of cases.
    // With a shorter list it would read past the end, so the test has to stop here. The cast keeps
    // both sides of the comparison signed.
    ASSERT_EQ(LabelENUMX::values().size(), qsizetype(std::size(cases)));
    // Both sides keep the wire names; the wire lists 51x25 before 36x20, so only the name pairs them.
    std::vector<Row<E>> rows;
    // Turns the cases into shared rows for the wire check alone. The label stays null because it
    // is compared further down, and the name doubles as the wire spelling. swaggerGeneratedUnknown
    // gets a null spelling, the counterpart of leaving that column out in the other tables.
    for (const Case& c : cases)
        rows.push_back({c.member, c.name, nullptr, c.member == E::swaggerGeneratedUnknown ? nullptr : c.name});
    expectWire<api::LabelENUM>(rows, E::swaggerGeneratedUnknown);
    // These two lines check one conversion in each direction, using the sizes whose order differs
    // between the two sides. Pairing by position would swap 51x25 and 36x20 and print on the wrong
    // label size.
    EXPECT_EQ(toClientEnum(api::LabelENUM::value_51x25BarcodeNameSku), E::value_51x25BarcodeNameSku);
    EXPECT_EQ(toTallyraCoreEnum(E::value_36x20BarcodeNameSkuPrice), api::LabelENUM::value_36x20BarcodeNameSkuPrice);
    // Runs by index because the position is checked too: values()[i] must be the member of case i.
    // Reordering the enumeration's list therefore means reordering the cases as well.
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LabelENUMX::values()[qsizetype(i)], c.member);
        EXPECT_EQ(toString(c.member), QStringLiteral("LabelENUM.") + text(c.name));
        EXPECT_EQ(label(c.member), text(c.label));
        EXPECT_EQ(labelWithoutSize(c.member), text(c.withoutSize));
    }

    using S = LabelSizeENUM;
    // The labels are the size prefixes used in the format labels above, with spaces around the x:
    // value_36x20 reads "36 x 20", while its name and wire spelling stay compact.
    const std::vector<Row<S>> sizes = {
        {S::swaggerGeneratedUnknown, "swaggerGeneratedUnknown", "swaggerGeneratedUnknown"},
        {S::value_40x50, "value_40x50", "40 x 50", "value_40x50"},
        {S::value_40x27, "value_40x27", "40 x 27", "value_40x27"},
        {S::value_36x20, "value_36x20", "36 x 20", "value_36x20"},
        {S::value_51x25, "value_51x25", "51 x 25", "value_51x25"},
    };
    expectMembers(LabelSizeENUMX::values(), "LabelSizeENUM", sizes);
    // The catch-all member is called swaggerGeneratedUnknown here rather than unknown, as in the
    // label formats, so that is the one passed on.
    expectWire<api::LabelSizeENUM>(sizes, S::swaggerGeneratedUnknown);
}

// Each enumeration has its own block so that the alias E and the table name rows can be reused
// without clashing.
TEST(ProductEnums, Campaigns)
{
    {
        using E = CampaignStatusENUM;
        // new_ has three different texts: the client name is "$new", the wire spelling is "new"
        // without the dollar sign, and the label is "Draft". The order statuses further down use
        // "$new" on the wire as well, so the two spellings must not be unified.
        const std::vector<Row<E>> rows = {
            {E::unknown, "unknown", ""},
            {E::new_, "$new", "Draft", "new"},
            {E::active, "active", "Active", "active"},
            {E::closed, "closed", "Closed", "closed"},
        };
        expectMembers(CampaignStatusENUMX::values(), "CampaignStatusENUM", rows);
        expectWire<api::CampaignStatusENUM>(rows, E::unknown);
        // The usable statuses in table order, without unknown. They are written out in full, so a
        // status added to the enumeration has to be judged here deliberately.
        EXPECT_EQ(CampaignStatusENUMX::validValues(), (QList<E>{E::new_, E::active, E::closed}));
    }
    {
        using E = CampaignTypeENUM;
        const std::vector<Row<E>> rows = {
            {E::unknown, "unknown", ""},
            {E::campaign, "campaign", "Campaign", "campaign"},
            {E::pricelist, "pricelist", "Price-list", "pricelist"},
        };
        expectMembers(CampaignTypeENUMX::values(), "CampaignTypeENUM", rows);
        expectWire<api::CampaignTypeENUM>(rows, E::unknown);
        EXPECT_EQ(CampaignTypeENUMX::validValues(), (QList<E>{E::campaign, E::pricelist}));
    }
    {
        using E = CampaignDiscountTypeENUM;
        // The label of qualifiedProduct is plural although the member is singular, so the text
        // cannot be derived from the name.
        const std::vector<Row<E>> rows = {
            {E::unknown, "unknown", ""},
            {E::cheapestProduct, "cheapestProduct", "Cheapest product", "cheapestProduct"},
            {E::qualifiedProduct, "qualifiedProduct", "Qualified products", "qualifiedProduct"},
            {E::orderDiscount, "orderDiscount", "Order discount", "orderDiscount"},
        };
        expectMembers(CampaignDiscountTypeENUMX::values(), "CampaignDiscountTypeENUM", rows);
        expectWire<api::CampaignDiscountTypeENUM>(rows, E::unknown);
        // All three real discount types are offered; only unknown is held back.
        EXPECT_EQ(CampaignDiscountTypeENUMX::validValues(),
                  (QList<E>{E::cheapestProduct, E::qualifiedProduct, E::orderDiscount}));
    }
}

// Checks exact chip colours in two themes. An intended palette change has to be made here too,
// whereas EveryStatusChipReadsInBothThemes only demands enough contrast and would accept a
// different shade.
TEST(ProductEnums, CampaignStatusColours)
{
    using E = CampaignStatusENUM;
    const ColorTheme& standard = ColorTheme::of(RetailThemeSetting::tallyraDefault);
    const ColorTheme& chain = ColorTheme::of(RetailThemeSetting::vikmoClassic);
    // The chain's green chip: its green fill with the chain's text for things done (the default
    // theme's green on it read at 1.8:1).
    const QRgb chainDone = ReadableColors::done(chain).text.rgba();
    // Colours are written as QRgb, 0xAARRGGBB, so the leading FF means opaque. Only active differs
    // between the themes: 0xFFDAF1E2 behind its text in the default one, 0xFF089F3F in the
    // chain's. Its chain text is taken from ReadableColors instead of a literal, so it follows
    // that source when it changes. unknown shares the chip of new_.
    struct Case {
        E member;
        QRgb background, chainBackground, foreground, chainForeground;
    } cases[] = {
        {E::unknown, 0xFFE5E9FC, 0xFFE5E9FC, 0xFF0F00E3, 0xFF0F00E3},
        {E::new_, 0xFFE5E9FC, 0xFFE5E9FC, 0xFF0F00E3, 0xFF0F00E3},
        {E::active, 0xFFDAF1E2, 0xFF089F3F, 0xFF066F2C, chainDone},
        // The orange a shade darker than its 0xFF9C5302, which read at 4.2:1 on the apricot.
        {E::closed, 0xFFFCD7AE, 0xFFFCD7AE, 0xFF854702, 0xFF854702},
    };
    // Every case is looked up four times, fill and text in each theme. The trace adds the status
    // to a failure message, which would otherwise show only two numbers.
    for (const Case& c : cases) {
        SCOPED_TRACE(toString(c.member).toStdString());
        EXPECT_EQ(backgroundColor(c.member, standard).rgba(), c.background);
        EXPECT_EQ(backgroundColor(c.member, chain).rgba(), c.chainBackground);
        EXPECT_EQ(foregroundColor(c.member, standard).rgba(), c.foreground);
        EXPECT_EQ(foregroundColor(c.member, chain).rgba(), c.chainForeground);
    }
}

TEST(ProductEnums, PurchaseOrderStatus)
{
    using E = PurchaseOrderStatusENUM;
    // The labels are worded for this enumeration alone: inTransit is "On the way" here but "In
    // transit" for internal orders, and new_ is "In progress" rather than "New" or "Draft".
    const std::vector<Row<E>> rows = {
        {E::unknown, "unknown", "Unknown"},
        {E::new_, "$new", "In progress", "$new"},
        {E::partiallyReceived, "partiallyReceived", "Partially received", "partiallyReceived"},
        {E::received, "received", "Received", "received"},
        {E::sentToSupplier, "sentToSupplier", "Sent to supplier", "sentToSupplier"},
        {E::inTransit, "inTransit", "On the way", "inTransit"},
        {E::closed, "closed", "Close", "closed"},
        {E::cancelledBySupplier, "cancelledBySupplier", "Canceled by supplier", "cancelledBySupplier"},
    };
    expectMembers(PurchaseOrderStatusENUMX::values(), "PurchaseOrderStatusENUM", rows);
    expectWire<api::PurchaseOrderStatusENUM>(rows, E::unknown);
    // The two lists serve different views of one enumeration. The purchase list has new_ but not
    // inTransit, the receivement list the reverse, and both omit unknown and cancelledBySupplier.
    // Their order is their own: sentToSupplier comes before partiallyReceived, although the table
    // has it after received.
    EXPECT_EQ(PurchaseOrderStatusENUMX::validPurchaseValues(),
              (QList<E>{E::new_, E::sentToSupplier, E::partiallyReceived, E::received, E::closed}));
    EXPECT_EQ(PurchaseOrderStatusENUMX::validReceivementValues(),
              (QList<E>{E::sentToSupplier, E::inTransit, E::partiallyReceived, E::received, E::closed}));
}

TEST(ProductEnums, ReceivementStatus)
{
    using E = ReceivementStatusENUM;
    // A null label marks an enumeration whose rows carry no display text. Its readable form is
    // statusText(), which is checked separately below.
    const std::vector<Row<E>> rows = {
        {E::unknown, "unknown", nullptr},
        {E::received, "received", nullptr, "received"},
        {E::pending, "pending", nullptr, "pending"},
        {E::updating, "updating", nullptr, "updating"},
        {E::confirmed, "confirmed", nullptr, "confirmed"},
    };
    expectMembers(ReceivementStatusENUMX::values(), "ReceivementStatusENUM", rows);
    expectWire<api::ReceivementStatusENUM>(rows, E::unknown);
    // statusText() has to equal the wire string of the converted member, so it is not translated
    // text. The loop takes in unknown as well, which therefore also needs a wire counterpart with
    // the same text.
    for (E m : ReceivementStatusENUMX::values())
        EXPECT_EQ(statusText(m), api::value(toTallyraCoreEnum(m))) << toString(m).toStdString();

    // Parsing ignores case and surrounding spaces: "  Pending " gives pending. The whole word has
    // to match, so "RECEIVED_LATE" gives nothing instead of received. The word "unknown" also
    // yields nullopt, not E::unknown, so a caller can tell unrecognised text by the empty result
    // alone.
    const std::pair<const char*, std::optional<E>> texts[] = {
        {"RECEIVED", E::received}, {"  Pending ", E::pending}, {"confirmed", E::confirmed},     {"", std::nullopt},
        {"   ", std::nullopt},     {"unknown", std::nullopt},  {"RECEIVED_LATE", std::nullopt},
    };
    // The quotes in the message make leading, trailing and lone spaces visible when a case fails.
    for (const auto& [t, member] : texts)
        EXPECT_EQ(ReceivementStatusENUMX::fromString(text(t)), member) << '"' << t << '"';
}

TEST(ProductEnums, SerialNoRequired)
{
    using E = SerialNoRequiredENUM;
    // Name and wire spelling are the same for the three real members, capitals included: "onSale"
    // and "onReceive".
    const std::vector<Row<E>> rows = {
        {E::unknown, "unknown", nullptr},
        {E::no, "no", nullptr, "no"},
        {E::onSale, "onSale", nullptr, "onSale"},
        {E::onReceive, "onReceive", nullptr, "onReceive"},
    };
    expectMembers(SerialNoRequiredENUMX::values(), "SerialNoRequiredENUM", rows);
    expectWire<api::SerialNoRequiredENUM>(rows, E::unknown);
}

TEST(ProductEnums, TransfersAndReturns)
{
    {
        using E = InternalPurchaseOrderStatusENUM;
        // The label for complete is "Complete" here, but the return statuses below use "Completed"
        // for a member of the same name.
        const std::vector<Row<E>> rows = {
            {E::unknown, "unknown", ""},
            {E::new_, "$new", "New", "$new"},
            {E::readyForConfirmation, "readyForConfirmation", "Ready for confirmation", "readyForConfirmation"},
            {E::preparingForShipment, "preparingForShipment", "Preparing for shipment", "preparingForShipment"},
            {E::inTransit, "inTransit", "In transit", "inTransit"},
            {E::arrived, "arrived", "Arrived", "arrived"},
            {E::complete, "complete", "Complete", "complete"},
            {E::cancelled, "cancelled", "Cancelled", "cancelled"},
        };
        expectMembers(InternalPurchaseOrderStatusENUMX::values(), "InternalPurchaseOrderStatusENUM", rows);
        expectWire<api::InternalPurchaseOrderStatusENUM>(rows, E::unknown);
        // mid(1) drops the first entry, so this holds only while unknown comes first in values().
        // Any member added after it is expected to be valid too; one that should not be offered
        // would need a literal list here, as for the campaigns.
        EXPECT_EQ(InternalPurchaseOrderStatusENUMX::validValues(), InternalPurchaseOrderStatusENUMX::values().mid(1));
    }
    {
        using E = RMAOrderStatusResponseENUM;
        // Shares several member names with the request enumeration below, but it is a separate
        // type with its own conversion. This one is read from the wire and so has an unknown
        // member.
        const std::vector<Row<E>> rows = {
            {E::unknown, "unknown", ""},
            {E::new_, "$new", "New", "$new"},
            {E::waitingForApproval, "waitingForApproval", "Waiting for approval", "waitingForApproval"},
            {E::declinedBySupplier, "declinedBySupplier", "Declined by supplier", "declinedBySupplier"},
            {E::sentToSupplier, "sentToSupplier", "Sent to supplier", "sentToSupplier"},
            {E::complete, "complete", "Completed", "complete"},
        };
        expectMembers(RMAOrderStatusResponseENUMX::values(), "RMAOrderStatusResponseENUM", rows);
        expectWire<api::RMAOrderStatusResponseENUM>(rows, E::unknown);
        // The same rule as for internal orders: all statuses except the leading unknown, in the
        // order of values().
        EXPECT_EQ(RMAOrderStatusResponseENUMX::validValues(), RMAOrderStatusResponseENUMX::values().mid(1));
    }
    // The statuses a return can be moved to: no unknown member, so it is only ever sent; the wire's
    // $new has no client member.
    using R = RMAOrderStatusRequestENUM;
    // The order differs from the response enumeration: sentToSupplier comes before
    // declinedBySupplier here and after it there. Code must not carry a position from one list
    // over to the other.
    const std::vector<Row<R>> requests = {
        {R::waitingForApproval, "waitingForApproval", nullptr, "waitingForApproval"},
        {R::sentToSupplier, "sentToSupplier", nullptr, "sentToSupplier"},
        {R::declinedBySupplier, "declinedBySupplier", nullptr, "declinedBySupplier"},
        {R::complete, "complete", nullptr, "complete"},
    };
    expectMembers(RMAOrderStatusRequestENUMX::values(), "RMAOrderStatusRequestENUM", requests);
    // Takes no fallback member, unlike expectWire, since this enumeration has none to give.
    expectToWire<api::RMAOrderStatusRequestENUM>(requests);
}

// ---- Catalogue model enumerations ----

TEST(ProductEnums, ProductAttributes)
{
    {
        using E = ProductLinkTypeENUM;
        // sparePart and freightService keep their inner capitals on the wire, so the spellings are
        // compared exactly as written.
        const std::vector<Row<E>> rows = {
            {E::unknown, "unknown", nullptr},
            {E::insurance, "insurance", nullptr, "insurance"},
            {E::alternative, "alternative", nullptr, "alternative"},
            {E::accessory, "accessory", nullptr, "accessory"},
            {E::sparePart, "sparePart", nullptr, "sparePart"},
            {E::service, "service", nullptr, "service"},
            {E::freightService, "freightService", nullptr, "freightService"},
        };
        expectMembers(ProductLinkTypeENUMX::values(), "ProductLinkTypeENUM", rows);
        // autoAdd is a wire value that no client row stands for, so it is named as an exception.
        expectWire<api::ProductLinkTypeENUM>(rows, E::unknown, {}, {"autoAdd"});
    }
    {
        using E = AllowSaleENUM;
        // yes, no and notBeforeDate appear again in AllowDeliveryENUM. The two are distinct types
        // with separate conversions, so a change to one is not covered by the checks on the other.
        const std::vector<Row<E>> rows = {
            {E::unknown, "unknown", nullptr},
            {E::yes, "yes", nullptr, "yes"},
            {E::no, "no", nullptr, "no"},
            {E::notBeforeDate, "notBeforeDate", nullptr, "notBeforeDate"},
        };
        expectMembers(AllowSaleENUMX::values(), "AllowSaleENUM", rows);
        expectWire<api::AllowSaleENUM>(rows, E::unknown);
    }
    {
        using E = AllowDeliveryENUM;
        const std::vector<Row<E>> rows = {
            {E::unknown, "unknown", nullptr},
            {E::yes, "yes", nullptr, "yes"},
            {E::no, "no", nullptr, "no"},
            {E::notBeforeDate, "notBeforeDate", nullptr, "notBeforeDate"},
        };
        expectMembers(AllowDeliveryENUMX::values(), "AllowDeliveryENUM", rows);
        expectWire<api::AllowDeliveryENUM>(rows, E::unknown);
    }
    {
        using E = PropertyTypeENUM;
        const std::vector<Row<E>> rows = {
            {E::unknown, "unknown", nullptr},
            {E::text, "text", nullptr, "text"},
            {E::singleselect, "singleselect", nullptr, "singleselect"},
            {E::multiselect, "multiselect", nullptr, "multiselect"},
        };
        expectMembers(PropertyTypeENUMX::values(), "PropertyTypeENUM", rows);
        expectWire<api::PropertyTypeENUM>(rows, E::unknown);
    }
    {
        using E = ProductVisibilityENUM;
        const std::vector<Row<E>> rows = {
            {E::unknown, "unknown", nullptr},
            {E::alwaysVisible, "alwaysVisible", nullptr, "alwaysVisible"},
            {E::notVisible, "notVisible", nullptr, "notVisible"},
        };
        expectMembers(ProductVisibilityENUMX::values(), "ProductVisibilityENUM", rows);
        expectWire<api::ProductVisibilityENUM>(rows, E::unknown);
    }
    {
        using E = ProductBarcodeTypeENUM;
        // A single member and no unknown, so there is nothing to map an unrecognised wire value
        // to. For that reason only the direction towards the wire is checked.
        const std::vector<Row<E>> rows = {{E::barcode, "barcode", nullptr, "barcode"}};
        expectMembers(ProductBarcodeTypeENUMX::values(), "ProductBarcodeTypeENUM", rows);
        expectToWire<api::ProductBarcodeTypeENUM>(rows);
    }
}

TEST(ProductEnums, WarehouseAccessRole)
{
    using E = WarehouseAccessRoleENUM;
    // As with the transaction types, return_ avoids the C++ keyword, and "$return" is both its
    // name and its wire spelling.
    const std::vector<Row<E>> rows = {
        {E::unknown, "unknown", nullptr},
        {E::deliver, "deliver", nullptr, "deliver"},
        {E::move, "move", nullptr, "move"},
        {E::receive, "receive", nullptr, "receive"},
        {E::reserve, "reserve", nullptr, "reserve"},
        {E::return_, "$return", nullptr, "$return"},
        {E::ship, "ship", nullptr, "ship"},
        {E::view, "view", nullptr, "view"},
    };
    expectMembers(WarehouseAccessRoleENUMX::values(), "WarehouseAccessRoleENUM", rows);
    expectWire<api::WarehouseAccessRoleENUM>(rows, E::unknown);
}

TEST(ProductEnums, StockLogReferenceResponseType)
{
    using E = StockLogReferenceResponseTypeENUM;
    // The wire spells the kinds in lower case; a receivement is labelled as a purchase.
    const std::vector<Row<E>> rows = {
        {E::unknown, "unknown", "Unknown"},
        {E::salesOrder, "salesOrder", "Sales order", "salesorder"},
        {E::rmaOrder, "rmaOrder", "RMA order", "rmaorder"},
        {E::stocktaking, "stocktaking", "Stock taking", "stocktaking"},
        {E::internalPurchaseOrder, "internalPurchaseOrder", "Internal order", "internalpurchaseorder"},
        {E::serviceOrder, "serviceOrder", "Service", "serviceorder"},
        {E::receivement, "receivement", "Purchase", "receivement"},
        {E::noReference, "noReference", "No reference", "noreference"},
    };
    expectMembers(StockLogReferenceResponseTypeENUMX::values(), "StockLogReferenceResponseTypeENUM", rows);
    // Only reading from the wire is checked. The wire type is given explicitly because its name,
    // StockLogReferenceSchemaResponseType, differs from the client's. Conversion has to bridge the
    // case difference as well: "internalpurchaseorder" becomes internalPurchaseOrder.
    expectFromWire<api::StockLogReferenceSchemaResponseType>(rows, E::unknown);
}

TEST(ProductEnums, SerialTimelineEntryKind)
{
    using E = SerialTimelineEntryKindENUM;
    // The kinds keep their capitals on the wire, unlike the stock log references above, so the two
    // tables cannot share a spelling rule.
    const std::vector<Row<E>> rows = {
        {E::unknown, "unknown", nullptr},
        {E::stockReceived, "stockReceived", nullptr, "stockReceived"},
        {E::sold, "sold", nullptr, "sold"},
        {E::serviceRegistered, "serviceRegistered", nullptr, "serviceRegistered"},
        {E::servicePartInstalled, "servicePartInstalled", nullptr, "servicePartInstalled"},
        {E::servicePartRemoved, "servicePartRemoved", nullptr, "servicePartRemoved"},
        {E::serviceCompleted, "serviceCompleted", nullptr, "serviceCompleted"},
        {E::rmaSent, "rmaSent", nullptr, "rmaSent"},
        {E::stockCounted, "stockCounted", nullptr, "stockCounted"},
    };
    expectMembers(SerialTimelineEntryKindENUMX::values(), "SerialTimelineEntryKindENUM", rows);
    // Another one-way check, from the wire to the client, with unknown as the member that has no
    // spelling of its own.
    expectFromWire<api::SerialTimelineEntrySchemaKind>(rows, E::unknown);
}

// Every status chip's text reads on its fill, in both themes (the chain's green chip once drew the
// default theme's green text on its own green).
TEST(ProductEnums, EveryStatusChipReadsInBothThemes)
{
    // Walks values() instead of a table, so a status added later is tested in both themes without
    // an edit here.
    for (RetailThemeSetting setting : {RetailThemeSetting::tallyraDefault, RetailThemeSetting::vikmoClassic}) {
        const ColorTheme& theme = ColorTheme::of(setting);
        for (CampaignStatusENUM status : CampaignStatusENUMX::values()) {
            // Within this loop the local colour hides the text() helper that other tests use to
            // build strings.
            const QColor text = foregroundColor(status, theme);
            const QColor fill = backgroundColor(status, theme);
            EXPECT_GE(contrastRatio(text, fill), kReadableContrast)
                << memberName(status).toStdString() << " in " << toString(setting).toStdString() << ": "
                << text.name().toStdString() << " on " << fill.name().toStdString();
        }
        // The same bound for the return statuses, whose exact colours are not pinned by
        // CampaignStatusColours. A failure message gives the status, the theme and both colours as
        // #rrggbb, enough to find the pair to adjust.
        for (RMAOrderStatusResponseENUM status : RMAOrderStatusResponseENUMX::values()) {
            const QColor text = foregroundColor(status, theme);
            const QColor fill = backgroundColor(status, theme);
            EXPECT_GE(contrastRatio(text, fill), kReadableContrast)
                << memberName(status).toStdString() << " in " << toString(setting).toStdString() << ": "
                << text.name().toStdString() << " on " << fill.name().toStdString();
        }
    }
}
