/*
 * Checks how the payment methods offered for an order are decoded, classified, compared and drawn.
 * The decoding tests start from one JSON answer, change a member of it where needed, and send it
 * through the wire decoder into the client model. The classification, editing and icon tests skip
 * the JSON and build methods directly, so that one or two fields decide the outcome. Minimum
 * amounts need the whole list, because each method carries those of the others. Several tests
 * index the methods by their place in the answer, so reordering the fixture means updating them.
 */
#include <gtest/gtest.h>

#include <QSet>

#include <functional>
#include <set>

#include "data/models/payment/order_payment_method_list_response.h"
#include "data/models/payment/order_payment_method_x.h"
#include "support/qstring_printer.h"
#include "support/wire_fixtures.h"
#include "tallyra_api/gen/AvailableOrderPaymentMethodListResponse.h"

using namespace tallyra;
using Json = tallyra::api::Json;
using Code = PaymentMethodCodeENUM;
using Visibility = PaymentMethodVisibilityENUM;
using AmountInput = TenantPaymentMethodAmountInputENUM;

namespace {

// Returned by value, so a test can edit its answer without affecting the next caller.
Json answer() { return test::loadWireFixture("payment", "order_payment_methods.json"); }

// Runs both steps a real answer goes through: JSON into the wire type, then the wire type into the
// client's model. Minimum amounts on other methods are filled in on the way, which is why even a
// single method is always taken from a full list.
OrderPaymentMethodListResponse listOf(const Json& wire)
{
    return OrderPaymentMethodListResponse::fromTallyraCore(
        api::AvailableOrderPaymentMethodListResponse::fromJson(wire));
}

// The first method of the answer ("Cash") with one member of it replaced.
OrderPaymentMethod cashWith(const char* key, Json value)
{
    Json wire = answer();
    // A reference into wire, so the edit below changes the answer that is decoded afterwards.
    Json& method = wire["items"][0];
    // A null value removes the member, so passing nullptr tests an absent member and not one sent
    // as JSON null.
    if (value.is_null())
        method.erase(key);
    else
        method[key] = std::move(value);
    // Returned by value, since the list it is taken from is a temporary that ends with this
    // statement.
    return listOf(wire).items.at(0);
}

// Everything but the code and visibility keeps its default. The visibility defaults to listed,
// which the getters ending in WithVisibilityListed require.
OrderPaymentMethod methodWith(Code code, Visibility visibility = Visibility::listed)
{
    OrderPaymentMethod m;
    m.paymentMethodCode = code;
    m.visibility = visibility;
    return m;
}

// Takes only the names, in list order, so the expected rows stay short while still checking order
// and membership.
QStringList names(const MinimumPaymentAmountList& list)
{
    QStringList out;
    for (const MinimumPaymentAmount& m : list.items)
        out << m.name;
    return out;
}

} // namespace

TEST(OrderPaymentMethodList, FromTheAnswer)
{
    const OrderPaymentMethodListResponse list = listOf(answer());
    ASSERT_EQ(list.items.size(), 7);

    // The answer's order, not the positions.
    QStringList methodNames;
    for (const OrderPaymentMethod& m : list.items)
        methodNames << m.name;
    EXPECT_EQ(methodNames, QStringList({"Cash", "Klarna", "Finance", "Gift card", "Pre-payment", "Swish", "Card"}));

    // The methods are read by index from here on, relying on the sequence of names just checked.
    const OrderPaymentMethod& cash = list.items[0];
    EXPECT_TRUE(cash.allowCashback);
    EXPECT_FALSE(cash.allowPrepayment);
    EXPECT_EQ(cash.description, "Notes and coins");
    EXPECT_EQ(cash.paymentMethodCode, Code::cash);
    EXPECT_EQ(cash.storePaymentMethodUid, "spm-cash");
    EXPECT_EQ(cash.settlementCode, "CASH");
    EXPECT_EQ(cash.visibility, Visibility::listed);
    EXPECT_EQ(cash.position, 1);
    EXPECT_EQ(cash.amountInput, AmountInput::none);
    EXPECT_TRUE(cash.useRounding);
    EXPECT_FALSE(cash.hasParameters());
    EXPECT_FALSE(cash.hasAgreements());

    const OrderPaymentMethod& klarna = list.items[1];
    EXPECT_EQ(klarna.paymentMethodCode, Code::external_);
    EXPECT_EQ(klarna.settlementCode, "EXTERNAL_KLARNA");
    EXPECT_EQ(klarna.visibility, Visibility::listed); // hidden when not required
    EXPECT_EQ(klarna.amountInput, AmountInput::forceRemaining);
    EXPECT_EQ(klarna.minimumPaymentAmount, 5000);
    // The flags are positional, and several neighbours share a value, so a swap of two equal ones
    // would pass here. Finance further down has a different pattern and catches some of those
    // swaps.
    EXPECT_EQ(klarna.requirements,
              (PaymentMethodRequirements{true, true, false, PaymentMethodCustomerTypeENUM::person, false, true, true}));

    const OrderPaymentMethod& finance = list.items[2];
    EXPECT_EQ(finance.visibility, Visibility::listed); // a visibility the client does not know
    EXPECT_EQ(
        finance.requirements,
        (PaymentMethodRequirements{true, false, true, PaymentMethodCustomerTypeENUM::company, true, false, false}));
    // Sorted by position; the two of position 1 keep the answer's order.
    const QList<OrderPaymentMethodAgreement> agreements = {
        {"ag-12a", "12 months", "p-12a", 0, 1},
        {"ag-12b", "12 months, no fee", "p-12b", 0, 1},
        {"ag-24", "24 months", "p-24", 495, 2},
        {"ag-36", "36 months", "p-36", 990, 3},
    };
    // The last part is the position: 1, 1, 2, 3. The sort has to be stable, or the two 12 month
    // agreements could change places.
    EXPECT_EQ(finance.agreements, agreements);
    EXPECT_TRUE(finance.hasAgreements());

    const OrderPaymentMethod& gift = list.items[3];
    EXPECT_EQ(gift.visibility, Visibility::featured);
    EXPECT_EQ(gift.description, "");
    // An absent customer type becomes unknown, as the field is a plain enum without an empty
    // state.
    EXPECT_EQ(gift.requirements.requireCustomerType, PaymentMethodCustomerTypeENUM::unknown); // absent
    const QList<PaymentMethodParameter> parameters = {
        {"REFERENCE", "Card number", "The number on the back", TenantPaymentMethodParameterTypeENUM::modulus10, true},
        {"CVC", "Security code", "Under the scratch field", TenantPaymentMethodParameterTypeENUM::unknown, false},
    };
    EXPECT_EQ(gift.parameters, parameters);
    EXPECT_TRUE(gift.hasParameters());
    EXPECT_TRUE(gift.parameters[0].isGiftcardNumberParameter());
    // The CVC parameter is recognised although its type is unknown, because the key decides and
    // not the type.
    EXPECT_TRUE(gift.parameters[1].isCvcParameter());

    const OrderPaymentMethod& pre = list.items[4];
    EXPECT_EQ(pre.paymentMethodCode, Code::prePayment);
    EXPECT_EQ(pre.visibility, Visibility::hidden);
    EXPECT_EQ(pre.amountInput, AmountInput::unknown);
    // The negative amount is kept on the method itself. It is left out only where the minimums of
    // other methods are gathered.
    EXPECT_EQ(pre.minimumPaymentAmount, -500);

    const OrderPaymentMethod& swish = list.items[5];
    // A method whose code the client does not know is still listed, with its name and parameters
    // intact.
    EXPECT_EQ(swish.paymentMethodCode, Code::unknown);
    EXPECT_EQ(swish.parameters.at(0).keyType, TenantPaymentMethodParameterTypeENUM::mobile);

    // Without parameters, visibility or amount input.
    const OrderPaymentMethod& card = list.items[6];
    EXPECT_FALSE(card.hasParameters());
    // The two fallbacks differ: without a visibility the method is listed, without an amount input
    // it is unknown.
    EXPECT_EQ(card.visibility, Visibility::listed);
    EXPECT_EQ(card.amountInput, AmountInput::unknown);

    const QList<OrderItemMessage> messages = {
        {"line-2", "Gift cards cannot pay for gift cards"},
        {"line-5", "Not payable with Klarna"},
    };
    EXPECT_EQ(list.messages, messages);

    // Decoding the same answer again gives an equal list, methods and messages included.
    EXPECT_EQ(listOf(answer()), list);
}

TEST(OrderPaymentMethodList, MinimumAmountsOfTheOtherMethods)
{
    const OrderPaymentMethodListResponse list = listOf(answer());
    // Methods of the same code never count (the method itself among them); amounts below 1 never
    // count (0 of cash and card, -500 of the pre-payment); 1 counts.
    const QStringList all = {"Klarna", "Finance", "Gift card", "Swish"};
    // One row for each method, in the answer's order, since the loop below pairs them by index.
    // Klarna and Finance are both external, so neither appears in the other's row.
    const QStringList expected[] = {
        all,                                // Cash
        {"Gift card", "Swish"},             // Klarna: not Finance, also external
        {"Gift card", "Swish"},             // Finance
        {"Klarna", "Finance", "Swish"},     // Gift card
        all,                                // Pre-payment
        {"Klarna", "Finance", "Gift card"}, // Swish
        all,                                // Card
    };
    // Keeps the loop inside the expected array: a method added to the fixture stops the test here
    // until it has a row.
    ASSERT_EQ(list.items.size(), qsizetype(std::size(expected)));
    for (qsizetype i = 0; i < list.items.size(); ++i)
        EXPECT_EQ(names(list.items[i].minimumPaymentAmountOnOthers), expected[i]) << list.items[i].name.toStdString();

    // Entries keep the answer's order and carry each method's own code and minimum. Finance is in
    // with an amount of 1, the smallest that counts.
    const QList<MinimumPaymentAmount> onCash = {
        {"Klarna", Code::external_, 5000},
        {"Finance", Code::external_, 1},
        {"Gift card", Code::tallyragiftcard, 2000},
        {"Swish", Code::unknown, 300},
    };
    EXPECT_EQ(list.items[0].minimumPaymentAmountOnOthers.items, onCash);
    // 5000 + 1 + 2000 + 300 = 7301. For Klarna, itself and Finance drop out, which leaves 2000 +
    // 300 = 2300.
    EXPECT_EQ(list.items[0].minimumPaymentAmountOnOthers.sum(), 7301);
    EXPECT_EQ(list.items[1].minimumPaymentAmountOnOthers.sum(), 2300);
}

TEST(OrderPaymentMethodList, WireCodesThatShareAClientCodeStillCountForEachOther)
{
    // Swish and Resurs are both unknown to the client but are different methods to the backend.
    Json wire = answer();
    // Turns Cash into a second method that the client can only call unknown. Were the client codes
    // compared, it and Swish would be taken for the same method and leave each other out.
    wire["items"][0]["paymentCode"] = "RESURS";
    // Cash normally has a minimum of 0 and would not count for anyone, so it needs an amount
    // before it can show up in Swish's list.
    wire["items"][0]["minimumPaymentAmount"] = 700;
    const OrderPaymentMethodListResponse list = listOf(wire);
    EXPECT_EQ(list.items[0].paymentMethodCode, Code::unknown);
    EXPECT_EQ(names(list.items[0].minimumPaymentAmountOnOthers),
              QStringList({"Klarna", "Finance", "Gift card", "Swish"}));
    // Cash now comes first, in its place in the answer, which shows that the comparison uses the
    // wire codes.
    EXPECT_EQ(names(list.items[5].minimumPaymentAmountOnOthers),
              QStringList({"Cash", "Klarna", "Finance", "Gift card"}));
}

TEST(OrderPaymentMethodList, EmptyAnswer)
{
    // An answer without any members gives empty lists and no error.
    const OrderPaymentMethodListResponse list = listOf(Json::object());
    EXPECT_TRUE(list.items.isEmpty());
    EXPECT_TRUE(list.messages.isEmpty());
}

TEST(OrderPaymentMethod, PaymentCodes)
{
    // The last five rows are codes without a client member. DINTERO_CARD is among them although
    // two other DINTERO codes are known, so the match is on the whole code and not on its
    // beginning.
    const std::pair<const char*, Code> cases[] = {
        {"CASH", Code::cash},
        {"INVOICE", Code::invoice},
        {"VIPPS", Code::vipps},
        {"ADYEN_CARD", Code::adyenCard},
        {"PAYEX_CARD", Code::payexCard},
        {"SANTANDER", Code::santander},
        {"EXTERNAL", Code::external_},
        {"TRANSFER_MONEY", Code::transferMoney},
        {"TALLYRAGIFTCARD", Code::tallyragiftcard},
        {"STORE_CREDIT", Code::storeCredit},
        {"STRIPE_CARD", Code::stripeCard},
        {"TWO_INVOICE", Code::twoInvoice},
        {"NETS_CARD", Code::netsCard},
        {"VERIFONE_CARD", Code::verifoneCard},
        {"FOREIGN_CASH", Code::foreignCash},
        {"DINTERO_PAYMENT_LINK", Code::dinteroPaymentLink},
        {"DINTERO_CHECKOUT", Code::dinteroCheckout},
        {"BRITANNIA", Code::britannia},
        {"PAYMENT_GATEWAY", Code::paymentGateway},
        {"LOYALTY_POINTS", Code::loyaltyPoints},
        {"PAYEX_GIFTCARD", Code::payexGiftcard},
        {"PREPAYMENT", Code::prePayment},
        {"SWISH", Code::unknown},
        {"DINTERO_CARD", Code::unknown},
        {"SOFTPAY_CARD", Code::unknown},
        {"RESURS", Code::unknown},
        {"PIGGY_BANK", Code::unknown},
    };
    for (const auto& [wire, code] : cases)
        EXPECT_EQ(cashWith("paymentCode", wire).paymentMethodCode, code) << wire;
    // A method without a code is treated like one with an unrecognised code.
    EXPECT_EQ(cashWith("paymentCode", nullptr).paymentMethodCode, Code::unknown);
}

TEST(OrderPaymentMethod, VisibilityAndAmountInput)
{
    // Anything but FEATURED and HIDDEN ends as listed, so a visibility the client does not
    // understand never hides a method. The lower case "featured" shows that spelling is matched
    // exactly.
    const std::pair<Json, Visibility> visibilities[] = {
        {"FEATURED", Visibility::featured}, {"HIDDEN", Visibility::hidden},
        {"LISTED", Visibility::listed},     {"HIDDEN_WHEN_NOT_REQUIRED", Visibility::listed},
        {"featured", Visibility::listed},   {nullptr, Visibility::listed},
    };
    for (const auto& [wire, visibility] : visibilities)
        EXPECT_EQ(cashWith("visibility", wire).visibility, visibility) << wire.dump();

    // FORCE is no shorthand for FORCE_REMAINING: it becomes unknown, just like an absent value.
    const std::pair<Json, AmountInput> inputs[] = {
        {"NONE", AmountInput::none},
        {"AUTOFILL_REMAINING", AmountInput::autofillRemaining},
        {"FORCE_REMAINING", AmountInput::forceRemaining},
        {"FORCE", AmountInput::unknown},
        {nullptr, AmountInput::unknown},
    };
    for (const auto& [wire, input] : inputs)
        EXPECT_EQ(cashWith("amountInput", wire).amountInput, input) << wire.dump();
}

TEST(OrderPaymentMethod, ClassificationByCode)
{
    using Getter = bool (OrderPaymentMethod::*)() const;
    // Pairs a getter with the full set of codes it must accept. For any code outside the set, the
    // getter has to return false.
    struct Rule {
        const char* name;
        Getter getter;
        // The name is more than a label here: its ending decides below whether visibility matters.
        std::set<Code> codes;
    };
    const Rule rules[] = {
        {"isCard",
         &OrderPaymentMethod::isCard,
         {Code::adyenCard, Code::netsCard, Code::payexCard, Code::stripeCard, Code::verifoneCard}},
        {"isCash", &OrderPaymentMethod::isCash, {Code::cash}},
        {"isForeignCash", &OrderPaymentMethod::isForeignCash, {Code::foreignCash}},
        {"isStoreCredit", &OrderPaymentMethod::isStoreCredit, {Code::storeCredit}},
        {"isPayexGiftcard", &OrderPaymentMethod::isPayexGiftcard, {Code::payexGiftcard}},
        {"isGiftcardOrStoreCredit",
         &OrderPaymentMethod::isGiftcardOrStoreCredit,
         {Code::tallyragiftcard, Code::storeCredit, Code::britannia, Code::payexGiftcard}},
        {"isTallyraGiftcardOrStoreCredit",
         &OrderPaymentMethod::isTallyraGiftcardOrStoreCredit,
         {Code::tallyragiftcard, Code::storeCredit}},
        {"isCardWithVisibilityListed",
         &OrderPaymentMethod::isCardWithVisibilityListed,
         {Code::adyenCard, Code::netsCard, Code::payexCard, Code::stripeCard, Code::verifoneCard}},
        {"isCashWithVisibilityListed", &OrderPaymentMethod::isCashWithVisibilityListed, {Code::cash}},
        {"isExternalWithVisibilityListed", &OrderPaymentMethod::isExternalWithVisibilityListed, {Code::external_}},
    };
    for (const Rule& rule : rules) {
        // Goes through every client code for every rule, so a newly added code is checked at once
        // and is expected to be false until it is entered in a set.
        for (Code code : PaymentMethodCodeENUMX::values()) {
            SCOPED_TRACE(std::string(rule.name) + " " + toString(code).toStdString());
            const bool listed = std::string_view(rule.name).ends_with("WithVisibilityListed");
            // methodWith defaults to listed, so at this point both kinds of getter depend on the
            // code alone.
            EXPECT_EQ((methodWith(code).*rule.getter)(), rule.codes.count(code) == 1);
            // With any other visibility the two kinds part. A hidden adyenCard is still a card for
            // isCard, but isCardWithVisibilityListed must say no.
            for (Visibility v : {Visibility::featured, Visibility::hidden, Visibility::unknown})
                EXPECT_EQ((methodWith(code, v).*rule.getter)(), !listed && rule.codes.count(code) == 1);
        }
    }
}

TEST(OrderPaymentMethod, CanEditAmount)
{
    struct Case {
        AmountInput input;
        bool exclusive;
        bool cashback;
        bool editable;
    };
    // A forced remaining amount can never be edited. With the other inputs the amount is locked
    // only when the method must be used alone and gives no cashback. With cashback the customer
    // may pay more than is due, so an exclusive method stays editable.
    const Case cases[] = {
        {AmountInput::forceRemaining, false, true, false},
        {AmountInput::forceRemaining, true, true, false},
        {AmountInput::forceRemaining, false, false, false},
        {AmountInput::autofillRemaining, true, true, true},
        {AmountInput::autofillRemaining, true, false, false},
        {AmountInput::autofillRemaining, false, false, true},
        {AmountInput::none, false, false, true},
        {AmountInput::none, true, false, false},
        {AmountInput::unknown, true, true, true},
        {AmountInput::unknown, false, true, true},
    };
    for (const Case& c : cases) {
        // A fresh method for each row, so only these three fields can influence the result.
        OrderPaymentMethod m;
        m.amountInput = c.input;
        m.requirements.requireExclusiveUse = c.exclusive;
        m.allowCashback = c.cashback;
        EXPECT_EQ(m.canEditAmount(), c.editable)
            << toString(c.input).toStdString() << " exclusive " << c.exclusive << " cashback " << c.cashback;
    }
}

TEST(OrderPaymentMethod, EqualityOverEveryField)
{
    const OrderPaymentMethod base = listOf(answer()).items.at(2); // Finance: lists of every kind filled
    using Change = std::function<void(OrderPaymentMethod&)>;
    // Each row changes a single field, so a field forgotten in the comparison fails under its own
    // name. Rows that assign a fixed value, such as Code::invoice, work only as long as Finance
    // does not already have it. A new field in the model needs a row of its own, as nothing here
    // detects that one is missing.
    const std::pair<const char*, Change> changes[] = {
        {"allowCashback", [](OrderPaymentMethod& m) { m.allowCashback = !m.allowCashback; }},
        {"allowPrepayment", [](OrderPaymentMethod& m) { m.allowPrepayment = !m.allowPrepayment; }},
        {"name", [](OrderPaymentMethod& m) { m.name += "x"; }},
        {"description", [](OrderPaymentMethod& m) { m.description += "x"; }},
        {"parameters", [](OrderPaymentMethod& m) { m.parameters.append(PaymentMethodParameter{"CVC"}); }},
        {"paymentMethodCode", [](OrderPaymentMethod& m) { m.paymentMethodCode = Code::invoice; }},
        {"storePaymentMethodUid", [](OrderPaymentMethod& m) { m.storePaymentMethodUid += "x"; }},
        {"requirements", [](OrderPaymentMethod& m) { m.requirements.requireRefundToSameMethod = true; }},
        {"settlementCode", [](OrderPaymentMethod& m) { m.settlementCode += "x"; }},
        {"visibility", [](OrderPaymentMethod& m) { m.visibility = Visibility::featured; }},
        {"position", [](OrderPaymentMethod& m) { m.position += 1; }},
        {"minimumPaymentAmount", [](OrderPaymentMethod& m) { m.minimumPaymentAmount += 1; }},
        {"minimumPaymentAmountOnOthers",
         [](OrderPaymentMethod& m) { m.minimumPaymentAmountOnOthers.items[0].amount += 1; }},
        {"amountInput", [](OrderPaymentMethod& m) { m.amountInput = AmountInput::none; }},
        {"useRounding", [](OrderPaymentMethod& m) { m.useRounding = !m.useRounding; }},
        {"agreements", [](OrderPaymentMethod& m) { m.agreements[3].percentage += 1; }},
    };
    const OrderPaymentMethod same = listOf(answer()).items.at(2);
    EXPECT_EQ(same, base);
    // Values that compare equal must also hash alike. Only this direction is checked, as different
    // values may share a hash.
    EXPECT_EQ(qHash(same), qHash(base));
    EXPECT_EQ(qHash(listOf(answer())), qHash(listOf(answer())));
    for (const auto& [field, change] : changes) {
        // Starts from the untouched base every time. Otherwise an earlier change would still be
        // there and hide a field that is not compared.
        OrderPaymentMethod other = base;
        change(other);
        EXPECT_NE(other, base) << field;
    }

    OrderPaymentMethodListResponse list = listOf(answer());
    // The messages belong to the list and not to a method, so they need a check of their own.
    list.messages[1].message += "!";
    EXPECT_NE(list, listOf(answer()));
}

TEST(PaymentMethodParameter, CopyWithRequiredAndKeys)
{
    const PaymentMethodParameter reference{"REFERENCE", "Card number", "On the back",
                                           TenantPaymentMethodParameterTypeENUM::modulus11, false};
    // Returns a changed copy. The original must stay as it was, which the checks below confirm,
    // and switching the flag back gives a value equal to it.
    const PaymentMethodParameter required = reference.copyWithRequired(true);
    EXPECT_EQ(required,
              (PaymentMethodParameter{"REFERENCE", "Card number", "On the back",
                                      TenantPaymentMethodParameterTypeENUM::modulus11, true}));
    EXPECT_FALSE(reference.required);
    EXPECT_NE(required, reference);
    EXPECT_EQ(required.copyWithRequired(false), reference);
    EXPECT_EQ(qHash(required.copyWithRequired(false)), qHash(reference));

    // Usable as a set or map key by value.
    QSet<PaymentMethodParameter> set{reference, required, reference.copyWithRequired(false)};
    // Three values go in, but the first and the last are equal, so two remain. This needs both
    // equality and hash to work by value.
    EXPECT_EQ(set.size(), 2);

    // Keys must match exactly: lower case, a longer key such as CVC2 and the empty key are all
    // refused.
    const std::tuple<const char*, bool, bool> keys[] = {
        {"REFERENCE", true, false}, {"CVC", false, true},   {"reference", false, false},
        {"cvc", false, false},      {"CVC2", false, false}, {"", false, false},
    };
    for (const auto& [key, giftcardNumber, cvc] : keys) {
        // Only the key is set, so the result cannot come from the name or the type.
        const PaymentMethodParameter p{key};
        EXPECT_EQ(p.isGiftcardNumberParameter(), giftcardNumber) << key;
        EXPECT_EQ(p.isCvcParameter(), cvc) << key;
    }
}

TEST(MinimumPaymentAmountList, Sum)
{
    // An empty list sums to 0, so a method without competing minimums needs no special case.
    EXPECT_EQ(MinimumPaymentAmountList{}.sum(), 0);
    EXPECT_EQ((MinimumPaymentAmountList{{{"Klarna", Code::external_, 5000}}}.sum()), 5000);
    // 5000 + 2000 + 1 = 7001. Both external entries are counted: the sum adds whatever is in the
    // list, and leaving methods out happens earlier, when the list is built.
    EXPECT_EQ((MinimumPaymentAmountList{{{"Klarna", Code::external_, 5000},
                                         {"Gift card", Code::tallyragiftcard, 2000},
                                         {"Finance", Code::external_, 1}}}
                   .sum()),
              7001);
}

TEST(OrderPaymentMethod, IconByCode)
{
    // The icon shared by the card methods and by every code without one of its own, unknown
    // included.
    const EnumIcon card{{ViewGlyph::creditCard}, false, kDefaultIconSize, std::nullopt};
    auto glyph = [](char32_t codePoint, bool rounded = false) {
        return EnumIcon{{codePoint}, rounded, kDefaultIconSize, std::nullopt};
    };
    // The icon follows the code and not the broader groups: payexGiftcard and storeCredit get the
    // card icon, while tallyragiftcard has the gift card glyph. Cash alone is drawn rounded.
    const std::pair<Code, EnumIcon> cases[] = {
        {Code::cash, glyph(ViewGlyph::money, true)},
        {Code::invoice, glyph(ViewGlyph::receipt)},
        {Code::vipps, glyph(ViewGlyph::smartphone)},
        {Code::adyenCard, card},
        {Code::payexCard, card},
        {Code::netsCard, card},
        {Code::stripeCard, card},
        {Code::verifoneCard, card},
        {Code::santander, card},
        {Code::tallyragiftcard, glyph(ViewGlyph::giftCard)},
        {Code::payexGiftcard, card},
        {Code::storeCredit, card},
        {Code::foreignCash, glyph(59898)},
        {Code::transferMoney, card},
        {Code::external_, card},
        {Code::twoInvoice, glyph(ViewGlyph::receipt)},
        {Code::dinteroPaymentLink, glyph(ViewGlyph::smartphone)},
        {Code::dinteroCheckout, glyph(ViewGlyph::smartphone)},
        {Code::prePayment, glyph(ViewGlyph::history)},
        {Code::britannia, card},
        {Code::loyaltyPoints, glyph(ViewGlyph::loyalty)},
        {Code::paymentGateway, card},
        {Code::unknown, card},
    };
    // Compares the number of codes with the number of rows, so a new code fails here until its
    // icon has been decided. A row entered twice in place of another would not be noticed.
    ASSERT_EQ(PaymentMethodCodeENUMX::values().size(), qsizetype(std::size(cases))) << "every code needs a row";
    for (const auto& [code, expected] : cases) {
        SCOPED_TRACE(toString(code).toStdString());
        EXPECT_EQ(icon(methodWith(code)), expected);
        // The expected icon with only the size replaced, so a requested size must leave the glyph,
        // rounding and last part alone.
        EnumIcon sized = expected;
        sized.size = 40.0;
        EXPECT_EQ(icon(methodWith(code), 40.0), sized);
    }
}
