/*
 * Checks suppliers in both directions: backend records read into client models, and create and
 * update requests written as JSON. The reading tests start from one supplier fixture, edit a copy
 * where a case needs it and convert it through the wire schema. The request tests compare the
 * finished body as text, which makes the presence of each key and the order of the keys part of
 * the expectation.
 */
#include <gtest/gtest.h>

#include <string>

#include "data/models/supplier/supplier.h"
#include "support/qstring_printer.h"
#include "support/wire_fixtures.h"
#include "tallyra_api/api_utils.h"
#include "tallyra_api/gen/SupplierCreateRequestSchema.h"
#include "tallyra_api/gen/SupplierListResponse.h"
#include "tallyra_api/gen/SupplierNameResponseSchema.h"
#include "tallyra_api/gen/SupplierProductListResponse.h"
#include "tallyra_api/gen/SupplierProductUpdateRequestSchema.h"
#include "tallyra_api/gen/SupplierUpdateRequestSchema.h"

using namespace tallyra;

namespace {

api::Json nordSupplierJson() { return tallyra::test::loadWireFixture("purchasing", "supplier.json"); }

// Without an argument this gives the supplier as the fixture has it; tests that need a variation
// pass their own edited JSON.
Supplier nordSupplier(const api::Json& json = nordSupplierJson())
{
    return Supplier::fromTallyraCore(api::SupplierResponseSchema::fromJson(json));
}

// Drops null values and then dumps to a string, so unset fields have no key. Since text is
// compared, the keys must appear in the order the wire type writes them: countryCode comes before
// name below although name was set first.
template <class Wire>
std::string supplierBodyOf(const Wire& wire)
{
    return api::omitNullValues(wire.toJson()).dump();
}

} // namespace

TEST(SupplierModel, TakesTheWireRecordOverWithoutActiveOrBankDetails)
{
    const Supplier s = nordSupplier();
    EXPECT_EQ(s.supplierUid, "sup-204");
    EXPECT_EQ(s.name, "Nord Sykkel AS");
    EXPECT_EQ(s.contactName, "Kari Nord");
    EXPECT_EQ(s.fixedDiscountRate, 1250);
    EXPECT_EQ(s.freightPercentage, 300);
    EXPECT_EQ(s.currency, "NOK");
    EXPECT_EQ(s.representedStoreUid, QString("store-9"));
    EXPECT_EQ(s.createdAt.toIsoString(), "2026-03-02T08:15:00.000Z");

    // Only the two dropped wire fields differ: the models stay equal.
    auto otherBank = nordSupplierJson();
    otherBank["active"] = false;
    otherBank["bankInfo"]["iban"] = "NO0000000000000";
    EXPECT_EQ(nordSupplier(otherBank), s);
    EXPECT_EQ(qHash(nordSupplier(otherBank)), qHash(s));

    // The counterpart to the equality above: a field that the model does keep must make two
    // suppliers differ.
    auto renamed = nordSupplierJson();
    renamed["rmaEmail"] = "retur@nordsykkel.example";
    EXPECT_NE(nordSupplier(renamed), s);
}

TEST(SupplierModel, ReturnsGoToTheReturnAddressElseTheSuppliersEmail)
{
    // An rmaEmail of nullopt removes the key from the JSON, while an empty string keeps the key
    // with no address in it. Both must fall back to the supplier's email, and if that is empty too
    // the result is nullopt, not an empty string.
    struct RmaRecipientRow {
        const char* name;
        std::optional<const char*> rmaEmail;
        const char* email;
        std::optional<QString> expected;
    };
    const RmaRecipientRow rows[] = {
        {"EmptyReturnAddress", "", "ordre@nordsykkel.example", QString("ordre@nordsykkel.example")},
        {"NoReturnAddress", std::nullopt, "ordre@nordsykkel.example", QString("ordre@nordsykkel.example")},
        {"ReturnAddressSet", "retur@nordsykkel.example", "ordre@nordsykkel.example",
         QString("retur@nordsykkel.example")},
        {"NeitherAddress", std::nullopt, "", std::nullopt},
    };
    for (const auto& row : rows) {
        auto json = nordSupplierJson();
        json["email"] = row.email;
        if (row.rmaEmail)
            json["rmaEmail"] = *row.rmaEmail;
        else
            json.erase("rmaEmail");
        EXPECT_EQ(nordSupplier(json).rmaRecipientEmail(), row.expected) << row.name;
    }
}

TEST(SupplierModel, PagesAndProductEntriesComeOverInOrder)
{
    const auto products = SupplierProductListResponse::fromTallyraCore(api::SupplierProductListResponse::fromJson(
        tallyra::test::loadWireFixture("purchasing", "supplier_products.json")));
    // Stops the test before the second entry is indexed if the page came over short.
    ASSERT_EQ(products.items.size(), 2);
    EXPECT_EQ(products.items[0].supplierSku, "NS-HJ-26");
    EXPECT_EQ(products.items[0].purchasePrice, 45900);
    EXPECT_EQ(products.items[1].supplierUid, "sup-318");
    EXPECT_EQ(products.itemCount(), 2);

    const auto page = SupplierListResponse::fromTallyraCore(
        api::SupplierListResponse::fromJson(tallyra::test::onePage(api::Json::array({nordSupplierJson()}))));
    ASSERT_EQ(page.items.size(), 1);
    EXPECT_EQ(page.items[0], nordSupplier());

    const auto ref = SupplierRef::fromTallyraCore(
        api::SupplierNameResponseSchema::fromJson(api::Json{{"supplierUid", "sup-204"}, {"name", "Nord Sykkel AS"}}));
    EXPECT_EQ(ref, (SupplierRef{"sup-204", "Nord Sykkel AS"}));
}

TEST(SupplierRequests, SendOnlyTheFieldsGivenAndNeverTheBackendsOwn)
{
    // Only four fields are filled in, and the expected body has exactly those four keys.
    SupplierCreate create;
    create.name = "Vest Deler AS";
    create.countryCode = "NO";
    create.fixedDiscountRate = 500;
    create.rmaEmail = "retur@vestdeler.example";
    EXPECT_EQ(
        supplierBodyOf(create.toTallyraCore()),
        R"({"countryCode":"NO","name":"Vest Deler AS","fixedDiscountRate":500,"rmaEmail":"retur@vestdeler.example"})");

    SupplierUpdate update;
    update.email = "ordre@vestdeler.example";
    // Zero is a value that was given, not a missing one, so it has to appear in the body. Testing
    // the number for truth instead of for presence would lose it.
    update.freightPercentage = 0;
    update.currency = "SEK";
    // No "phone" key at all when the phone is not changed.
    EXPECT_EQ(supplierBodyOf(update.toTallyraCore()),
              R"({"email":"ordre@vestdeler.example","currency":"SEK","freightPercentage":0})");

    // An empty string is likewise a given value: the phone key now appears with empty text,
    // whereas the unset phone above produced no key.
    update.phone = "";
    EXPECT_EQ(supplierBodyOf(update.toTallyraCore()),
              R"({"email":"ordre@vestdeler.example","phone":"","currency":"SEK","freightPercentage":0})");

    EXPECT_EQ(supplierBodyOf(SupplierProductUpdate{45900, "NS-HJ-26"}.toTallyraCore()),
              R"({"purchasePrice":45900,"supplierSku":"NS-HJ-26"})");
}
