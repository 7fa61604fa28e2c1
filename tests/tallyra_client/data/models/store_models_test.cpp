/*
 * Checks that store addresses, short store and organization references and pages of stores are
 * read correctly from backend JSON. The JSON comes from fixtures or is written inline, is parsed
 * into a wire schema and is then converted into the client model that the expectations look at.
 * The tests share no state, and edits to a fixture are made on a copy in memory.
 */
#include <gtest/gtest.h>

#include "data/models/store.h"
#include "data/models/store/store_address.h"
#include "data/models/store/store_ref.h"
#include "support/wire_fixtures.h"
#include "tallyra_api/gen/OrganizationNameResponseSchema.h"
#include "tallyra_api/gen/OrganizationResponseSchema.h"
#include "tallyra_api/gen/StoreAddressListResponse.h"
#include "tallyra_api/gen/StoreListResponse.h"
#include "tallyra_api/gen/StoreNameResponseSchema.h"

using namespace tallyra;

TEST(StoreAddresses, ThePageSplitsIntoInvoiceAndDeliveryAddresses)
{
    const auto page = StoreAddressListResponse::fromTallyraCore(
        api::StoreAddressListResponse::fromJson(tallyra::test::loadWireFixture("models", "store_addresses.json")));
    ASSERT_EQ(page.items.size(), 3);
    EXPECT_EQ(page.items[2].type, StoreAddressTypeENUM::unknown);

    // Three addresses came in, yet the two lists hold one each: the address of unknown type
    // belongs to neither and can be found only in items.
    const QList<StoreAddress> invoice = page.invoiceAddresses();
    ASSERT_EQ(invoice.size(), 1);
    EXPECT_EQ(invoice[0].storeAddressUid, "addr-1");
    EXPECT_TRUE(invoice[0].default_);
    EXPECT_EQ(invoice[0].email, "faktura@fjordsport.example");
    EXPECT_EQ(invoice[0].createdAt, api::DateTime::utc(2022, 5, 1, 10));

    const QList<StoreAddress> delivery = page.deliveryAddresses();
    ASSERT_EQ(delivery.size(), 1);
    EXPECT_EQ(delivery[0].storeAddressUid, "addr-2");
    EXPECT_FALSE(delivery[0].default_);
    EXPECT_EQ(delivery[0].phone, "+4722000002");
    EXPECT_EQ(delivery[0].lastModifiedBy, "user-42");
    EXPECT_EQ(delivery[0].lastModifiedAt, api::DateTime::utc(2023, 6, 1, 13, 14, 15));
}

TEST(StoreReferences, UidAndNameOnly)
{
    EXPECT_EQ(StoreRef::fromTallyraCore(
                  api::StoreNameResponseSchema::fromJson({{"storeUid", "store-oslo"}, {"name", "Oslo City"}})),
              (StoreRef{"store-oslo", "Oslo City"}));
    EXPECT_EQ(OrganizationRef::fromTallyraCore(api::OrganizationNameResponseSchema::fromJson(
                  {{"organizationUid", "org-1"}, {"name", "Fjord Sport Oslo AS"}})),
              (OrganizationRef{"org-1", "Fjord Sport Oslo AS"}));
    // A full organization record must shrink to the same reference as the name-only answer above,
    // so that references from both sources compare equal.
    const api::Json organizations = tallyra::test::loadWireFixture("tenant", "organizations.json");
    const auto organization = api::OrganizationResponseSchema::fromJson(organizations.at("items").at(0));
    EXPECT_EQ(OrganizationRef::fromTallyraCoreOrganization(organization),
              (OrganizationRef{"org-1", "Fjord Sport Oslo AS"}));
}

TEST(StorePage, StoresInAnswerOrderWithTheirPaging)
{
    // Built from the same fixture as the first store, with a new uid and name so that a change of
    // order on the page would be visible.
    api::Json second = tallyra::test::loadWireFixture("tenant", "store.json");
    second["storeUid"] = "store-bergen";
    second["name"] = "Bergen";
    api::Json page =
        tallyra::test::onePage(api::Json::array({tallyra::test::loadWireFixture("tenant", "store.json"), second}));
    // Set apart from the two stores on the page, so itemCount has to come from the paging.
    page["paging"]["totalCount"] = 7;
    const StoreListResponse stores = StoreListResponse::fromTallyraCore(api::StoreListResponse::fromJson(page));
    ASSERT_EQ(stores.items.size(), 2);
    EXPECT_EQ(stores.items[0].storeUid, "store-oslo");
    EXPECT_EQ(stores.items[1].name, "Bergen");
    EXPECT_EQ(stores.itemCount(), 7);
}
