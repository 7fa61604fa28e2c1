/*
 * Takes small wire records through their api schemas into the client's models and compares the
 * result field by field. Records that the client sends are also converted back to JSON and held
 * against a fixture or an exact text. The tests don't depend on each other; the currency case sets
 * a local time zone for itself because its model stores local time as text.
 */
#include <gtest/gtest.h>

#include "core/files/base64_encoded_file.h"
#include "core/time/date_utils.h"
#include "data/models/accounting/accounting_configs.h"
#include "data/models/asset/asset_create_request.h"
#include "data/models/asset/asset_response.h"
#include "data/models/asset/asset_update_request.h"
#include "data/models/country/country.h"
#include "data/models/currency/currency_details.h"
#include "data/models/device/device_health_status_response.h"
#include "data/models/device/device_link_request.h"
#include "data/models/reasons/reason.h"
#include "support/wire_fixtures.h"
#include "tallyra_api/gen/AccountingConfigsCustomerSchema.h"
#include "tallyra_api/gen/AssetCreateRequestSchema.h"
#include "tallyra_api/gen/AssetResponseSchema.h"
#include "tallyra_api/gen/AssetUpdateRequestSchema.h"
#include "tallyra_api/gen/Base64EncodedFileContentSchema.h"
#include "tallyra_api/gen/CountryListResponse.h"
#include "tallyra_api/gen/CurrencyListResponse.h"
#include "tallyra_api/gen/DeviceLinkRequestSchema.h"
#include "tallyra_api/gen/HealthStatusResponse.h"
#include "tallyra_api/gen/ReasonListResponse.h"

using namespace tallyra;
using tallyra::test::loadWireFixture;

TEST(Base64EncodedFileModel, SizeInBytesFromTheTextAndItsPadding)
{
    // Four characters carry three bytes, less one for each padding sign. "QUI=" gives 3 - 1 = 2
    // and "QUJDRA==" gives 6 - 2 = 4.
    const struct {
        const char* content;
        qint64 bytes;
    } cases[] = {
        {"", 0}, {"QUJD", 3}, {"QQ==", 1}, {"QUI=", 2}, {"QUJDRA==", 4}, {"JVBERi0xLjQK", 9},
    };
    for (const auto& c : cases) {
        const Base64EncodedFile file{c.content, "application/pdf", "a.pdf"};
        EXPECT_EQ(file.sizeInBytes(), c.bytes) << c.content;
        // Decodes the same text with Qt, so a wrong number in the table fails here as well.
        EXPECT_EQ(QByteArray::fromBase64(c.content).size(), c.bytes) << c.content;
    }
}

TEST(Base64EncodedFileModel, ConvertsFieldForFieldBothWays)
{
    const api::Json json = loadWireFixture("products", "file.json");
    const Base64EncodedFile file =
        Base64EncodedFile::fromTallyraCore(api::Base64EncodedFileContentSchema::fromJson(json));
    EXPECT_EQ(file, (Base64EncodedFile{"JVBERi0xLjQKJcOkw7zDtsOfCjIgMCBvYmoK", "application/pdf", "Order 10045.pdf"}));
    // The content has 36 characters and no padding, which makes 36 / 4 * 3 = 27 bytes.
    EXPECT_EQ(file.sizeInBytes(), 27);
    tallyra::test::expectSameJson(file.toTallyraCore().toJson(), json);
}

TEST(CurrencyModels, LastModifiedOnTheLocalWallClockWithoutAZone)
{
    // Must be in place before the page is converted, because the model turns the instant into
    // local text at that point. In another zone the expected texts below would differ.
    const ScopedLocalTimeZone oslo(QTimeZone("Europe/Oslo"));
    const auto page = CurrencyListResponse::fromTallyraCore(
        api::CurrencyListResponse::fromJson(loadWireFixture("models", "currencies.json")));
    ASSERT_EQ(page.items.size(), 2);
    // Oslo is one hour ahead of UTC in January, so 01:00 here is midnight UTC. The text carries no
    // offset, so the zone can't be recovered from it.
    EXPECT_EQ(page.items[0], (CurrencyDetails{"cur-sek", "SEK", 9870, "2024-01-15T01:00:00.000"}));
    // Summer time, across midnight, with the milliseconds kept.
    EXPECT_EQ(page.items[1].lastModifiedAt, "2024-07-01T23:30:00.250");
    EXPECT_EQ(page.paging, (AppPaging{2, 50, 1}));
}

TEST(CurrencyModels, APageWithoutPagingFailsTheRead)
{
    // Kept outside the try: the wire record accepts an answer without paging, and the error has to
    // come from the conversion to the model.
    const auto wire = api::CurrencyListResponse::fromJson(loadWireFixture("models", "currencies_without_paging.json"));
    try {
        (void)CurrencyListResponse::fromTallyraCore(wire);
        FAIL() << "read a page without paging";
    } catch (const api::DecodeError& e) {
        // The error names the missing field, so a failed read can be traced to its place in the
        // answer.
        EXPECT_EQ(e.path(), "paging");
    }
}

TEST(SmallRecords, CountriesReasonsAndHealth)
{
    const auto countries = CountryListResponse::fromTallyraCore(
        api::CountryListResponse::fromJson(loadWireFixture("models", "countries.json")));
    ASSERT_EQ(countries.items.size(), 1);
    // The expected values are given by position, here and in the other braced records, so
    // reordering the model's members means reordering these too.
    EXPECT_EQ(countries.items[0],
              (Country{"NO", "country-no", api::DateTime::utc(2022, 1, 1), "NOK", api::DateTime::utc(2023, 5, 2, 12),
                       "Norge", "+47"}));

    const auto reasons = ReasonListResponse::fromTallyraCore(
        api::ReasonListResponse::fromJson(loadWireFixture("models", "reasons.json")));
    ASSERT_EQ(reasons.items.size(), 2);
    EXPECT_EQ(reasons.items[0], (Reason{"DAMAGED", "Skadet vare", true}));
    EXPECT_EQ(reasons.items[1], (Reason{"WRONG_SIZE", "Feil størrelse", false}));

    const auto health = DeviceHealthStatusResponse::fromTallyraCore(
        api::HealthStatusResponse::fromJson(loadWireFixture("models", "health.json")));
    EXPECT_EQ(health,
              (DeviceHealthStatusResponse{HealthStatusENUM::ok, "", EnvironmentENUM::developer, "2.14.0", "512",
                                          "2024-03-01"}));
    // Texts that match no member turn into unknown, each in its own enum, and the rest of the
    // status is still read.
    api::Json odd = loadWireFixture("models", "health.json");
    odd["status"] = "DEGRADED";
    odd["environment"] = "LAB";
    const auto unknown = DeviceHealthStatusResponse::fromTallyraCore(api::HealthStatusResponse::fromJson(odd));
    EXPECT_EQ(unknown.status, HealthStatusENUM::unknown);
    EXPECT_EQ(unknown.environment, EnvironmentENUM::unknown);
}

TEST(DeviceLinkRequestModel, CarriesTheApplicationIdentifier)
{
    DeviceLinkRequest request;
    request.userCode = "1042";
    request.password = "hemmelig";
    request.systemInformation = "Windows 11 Pro 23H2, 16 GB, 8 cores";
    // The test never sets appId; a new request already holds the configured identifier.
    EXPECT_EQ(request.appId, api::ApiConfig::applicationId());
    api::Json expected = loadWireFixture("tenant", "device_link_request.json");
    // Overwrites the fixture's identifier with the configured one, so the comparison holds
    // whichever application is being built.
    expected["appId"] = api::ApiConfig::applicationId().toStdString();
    tallyra::test::expectSameJson(request.toTallyraCore().toJson(), expected);
}

TEST(AssetModels, ReadAndTheRequestsSendOnlyTheirFields)
{
    const auto asset =
        AssetResponse::fromTallyraCore(api::AssetResponseSchema::fromJson(loadWireFixture("models", "asset.json")));
    EXPECT_EQ(asset.category, AssetCategoryENUM::service);
    EXPECT_TRUE(asset.customerVisible);
    // The size is kept as text, not as a number.
    EXPECT_EQ(asset.size, "482113");
    EXPECT_EQ(asset.serviceOrderUids, QList<QString>{"so-71"});
    EXPECT_EQ(asset.lastModifiedAt, api::DateTime::utc(2024, 3, 7, 10, 15, 30));

    AssetCreateRequest create =
        AssetCreateRequest::forServiceOrder("front.jpg", "7d444840-9dc0-4c4e-8d2f-3f1e5b5c9a01", "so-1");
    // Set after the factory call to show that the body still equals the fixture with these two
    // filled in.
    create.description = "ignored";
    create.isPublic = true;
    tallyra::test::expectSameJson(create.toTallyraCore().toJson(), loadWireFixture("tenant", "asset_create.json"));

    AssetUpdateRequest rename;
    rename.name = "ny.jpg";
    rename.description = "ignored";
    // Compared as dumped text, so the member order counts too, and fields that aren't sent appear
    // as null rather than being left out. The description set above must come out as null.
    EXPECT_EQ(
        rename.toTallyraCore().toJson().dump(),
        R"({"name":"ny.jpg","category":null,"description":null,"isPublic":null,"customerVisible":null,"url":null,"serviceOrderUids":null})");
    AssetUpdateRequest hide;
    // False has to reach the body as false; treating it like an unset value would send null and
    // leave the visibility alone. The category set below is not sent.
    hide.customerVisible = false;
    hide.category = AssetCategoryENUM::branding;
    EXPECT_EQ(
        hide.toTallyraCore().toJson().dump(),
        R"({"name":null,"category":null,"description":null,"isPublic":null,"customerVisible":false,"url":null,"serviceOrderUids":null})");
}

TEST(AccountingModels, LedgerNumberBothWays)
{
    // The double braces build an object with one member; a single pair would be a list of two
    // texts. The number stays text in both directions.
    const auto wire = api::AccountingConfigsCustomerSchema::fromJson({{"ledgerNumber", "15001"}});
    const AccountingConfigs configs = AccountingConfigs::fromTallyraCore(wire);
    EXPECT_EQ(configs, AccountingConfigs{"15001"});
    EXPECT_EQ(configs.toTallyraCore(), wire);
}
