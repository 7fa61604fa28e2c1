/*
 * Runs repositories against a recording client and compares the HTTP requests they send with
 * literal strings, then spot-checks the models read from the answers. A test sets the client's
 * answer, runs one repository call to its end with runTask, and reads the request back through
 * takeSent. The answer stays in place until a test replaces it, so several calls can share one.
 * Body checks have to come before takeSent, because takeSent empties the list of recorded
 * requests.
 */
#include <gtest/gtest.h>

#include <QUrlQuery>

#include "data/models/accounting/accounting_configs.h"
#include "data/models/accounting/accounting_configs_full_customer_response.h"
#include "data/models/asset/asset_create_request.h"
#include "data/models/asset/asset_response.h"
#include "data/models/asset/asset_update_request.h"
#include "data/models/auth/tenant_user_pin_lock.h"
#include "data/models/auth/tenant_user_update.h"
#include "data/models/country/country.h"
#include "data/models/currency/currency_details.h"
#include "data/models/device/printer.h"
#include "data/models/product/label_metadata.h"
#include "data/models/reasons/reason.h"
#include "data/models/store.h"
#include "data/models/store/store_address.h"
#include "data/models/store/store_ref.h"
#include "data/models/tenant.h"
#include "data/models/tenant_user.h"
#include "data/repository/accounting_repository.h"
#include "data/repository/asset_repository.h"
#include "data/repository/config_repository.h"
#include "data/repository/country_repository.h"
#include "data/repository/currency_repository.h"
#include "data/repository/exceptions.h"
#include "data/repository/extension_repository.h"
#include "data/repository/printer_repository.h"
#include "data/repository/reasons_repository.h"
#include "data/repository/store_repository.h"
#include "data/repository/tenant_repository.h"
#include "support/qstring_printer.h"
#include "support/repository_cases.h"
#include "support/run_task.h"

using namespace tallyra;
using tallyra::test::fixtureAnswer;
using tallyra::test::fixturePageAnswer;
using tallyra::test::RecordingClient;
using tallyra::test::runTask;

namespace {

// GoogleTest builds a new fixture object for each test, so recorded requests and answers never
// carry over from one test to the next.
class ConfigRepositories : public ::testing::Test {
protected:
    std::shared_ptr<RecordingClient> client = std::make_shared<RecordingClient>();
    // Must stay declared after client: members are initialised in declaration order, and this one
    // is built from client.
    std::shared_ptr<api::CoreApi> coreApi = tallyra::test::coreApiOver(client);

    // The one request sent since the last call, as method, path and decoded query.
    std::string takeSent()
    {
        // A non-fatal check, so a wrong count is reported while the function still returns text
        // for the caller to compare.
        EXPECT_EQ(client->sent.size(), 1);
        // Taking the first element of an empty list is not allowed in Qt, so a call that sent
        // nothing yields a readable marker that matches no expected request.
        if (client->sent.isEmpty())
            return "(nothing)";
        const auto s = client->sent.takeFirst();
        // Drops surplus requests too, so one unexpected extra request fails this check without
        // also upsetting the next one.
        client->sent.clear();
        const QString query = QUrlQuery(s.url).toString(QUrl::FullyDecoded);
        // The question mark is added only when there is a query, giving "GET /countries" for a
        // plain read and "GET /tenants/t1/reasons?reasonType=RMA" for a filtered one.
        return (s.method + u' ' + s.url.path() + (query.isEmpty() ? QString() : u'?' + query)).toStdString();
    }
};

// Builds a page of count organisations by cloning the first fixture item and giving each copy its
// own uid: a count of 500 gives org-1 to org-500, and 0 gives an empty items array.
QByteArray organizationPage(int count)
{
    const api::Json one = tallyra::test::loadWireFixture("tenant", "organizations.json").at("items").at(0);
    api::Json items = api::Json::array();
    for (int i = 0; i < count; ++i) {
        api::Json o = one;
        o["organizationUid"] = "org-" + std::to_string(i + 1);
        items.push_back(o);
    }
    // totalCount repeats count for this page alone, so the empty page reports 0 rather than the
    // 500 already delivered.
    const api::Json page = {{"items", items},
                            {"paging", {{"pageNumber", 1}, {"pageSize", 500}, {"totalCount", count}}}};
    return QByteArray::fromStdString(page.dump());
}

} // namespace

TEST_F(ConfigRepositories, TheOwnAccountUsersAndEveryOrganisation)
{
    const TenantRepository tenant(coreApi);
    const api::Json login = tallyra::test::loadWireFixture("tenant", "account_login.json");
    // The account endpoint answers with a bare user, so just the tenantUser part of the login
    // fixture is served.
    client->answer = RecordingClient::respond(200, QByteArray::fromStdString(login.at("tenantUser").dump()));
    const TenantUser me = runTask(tenant.updateTenantAccountInfo(TenantUserUpdate::newLanguageCode("nn"), "t1"));
    // Changing the language must send that one field; other account fields must not appear in the
    // body.
    EXPECT_EQ(client->sent.first().bodyText(), R"({"languageCode":"nn"})");
    EXPECT_EQ(takeSent(), "PUT /tenants/t1/account");
    EXPECT_FALSE(me.tenantUserUid.isEmpty());

    // Reuses the user answer set above, since reading the pin lock goes to the same account path
    // with GET.
    runTask(tenant.getTenantAccountPinLock("t1"));
    EXPECT_EQ(takeSent(), "GET /tenants/t1/account");

    // Listing needs a page rather than a bare user, so the same record is wrapped in a one-item
    // page.
    client->answer = RecordingClient::respond(
        200, QByteArray::fromStdString(tallyra::test::onePage(api::Json::array({login.at("tenantUser")})).dump()));
    EXPECT_EQ(runTask(tenant.listUsers("t1")).items.size(), 1);
    EXPECT_EQ(takeSent(), "GET /tenants/t1/users?sortBy=displayName");
}

TEST_F(ConfigRepositories, FiveHundredOrganisationsReadASecondEmptyPage)
{
    const TenantRepository tenant(coreApi);
    const QString path = "/tenants/t1/organizations";
    // Two answers are scripted for the same method and path and are used in order: the full page
    // first, then the empty one.
    client->script("GET", path, 200, organizationPage(500));
    client->script("GET", path, 200, organizationPage(0));
    const QList<OrganizationRef> all = runTask(tenant.listAllOrganizations("t1"));
    // takeSent expects a single request, so the list is inspected directly here. A full page of
    // 500 cannot show that it was the last, hence the second request, and the empty page ends the
    // loop.
    ASSERT_EQ(client->sent.size(), 2);
    EXPECT_EQ(QUrlQuery(client->sent[1].url).queryItemValue("pageNumber"), "2");
    ASSERT_EQ(all.size(), 500);
    // First and last uid together show that the page was kept in order and that the empty page
    // added nothing.
    EXPECT_EQ(all.first(), (OrganizationRef{"org-1", "Fjord Sport Oslo AS"}));
    EXPECT_EQ(all.last().organizationUid, "org-500");
}

TEST_F(ConfigRepositories, StoresSendOnlyTheirGivenOptions)
{
    const StoreRepository stores(coreApi);
    client->answer = RecordingClient::respond(200, fixtureAnswer("tenant", "store.json"));
    EXPECT_EQ(runTask(stores.getStoreDetails("s1", "t1")).storeUid, "store-oslo");
    EXPECT_EQ(takeSent(), "GET /tenants/t1/stores/s1");

    client->answer = RecordingClient::respond(200, fixtureAnswer("models", "store_addresses.json"));
    EXPECT_EQ(runTask(stores.listStoreAddresses("s1", "t1")).items.size(), 3);
    EXPECT_EQ(takeSent(), "GET /tenants/t1/stores/s1/addresses");

    client->answer = RecordingClient::respond(200, fixturePageAnswer("tenant", "store.json"));
    runTask(stores.listStores("t1"));
    EXPECT_EQ(takeSent(), "GET /tenants/t1/stores");
    // The options are set in a different order from the expected query: the repository decides the
    // parameter order, and the comparison is on the exact string.
    StoreListOptions o;
    o.pageNumber = 2;
    o.sortBy = "name";
    o.storeOrganizationUid = "org-1";
    runTask(stores.listStores("t1", o));
    EXPECT_EQ(takeSent(), "GET /tenants/t1/stores?storeOrganizationUid=org-1&pageNumber=2&sortBy=name");
}

TEST_F(ConfigRepositories, PrintersOfTheFirstPageAndNoFilterForAnUnknownAction)
{
    const PrinterRepository printers(coreApi);
    client->answer = RecordingClient::respond(200, fixtureAnswer("tenant", "printers.json"));
    // An unknown action has no wire value to filter by, so printAction must be left out altogether
    // while the store and the fixed first page of 100 remain.
    const QList<Printer> all = runTask(printers.listPrinters(AvailablePrintActionENUM::unknown, "s1", "t1"));
    EXPECT_EQ(takeSent(), "GET /tenants/t1/printers?storeUid=s1&pageNumber=1&pageSize=100");
    ASSERT_EQ(all.size(), 2);
    EXPECT_EQ(all[1].name, "Etikett");

    runTask(printers.listPrinters(AvailablePrintActionENUM::pickNote, "s1", "t1"));
    EXPECT_EQ(takeSent(), "GET /tenants/t1/printers?storeUid=s1&printAction=PICKNOTE&pageNumber=1&pageSize=100");

    // The search variant moves the store uid from the query to the JSON body, while paging stays
    // in the query.
    EXPECT_EQ(runTask(printers.searchPrintersForStore("s1", "t1")).size(), 2);
    EXPECT_EQ(client->sent.first().bodyText(), R"({"storeUid":"s1"})");
    EXPECT_EQ(takeSent(), "POST /tenants/t1/printers/search?pageNumber=1&pageSize=100");

    // A single-printer read expects the object itself, so the first item is cut out of the list
    // fixture.
    client->answer = RecordingClient::respond(
        200,
        QByteArray::fromStdString(tallyra::test::loadWireFixture("tenant", "printers.json").at("items").at(0).dump()));
    EXPECT_TRUE(runTask(printers.getPrinter("printer-receipt", "t1")).supports(AvailablePrintActionENUM::receipt));
    EXPECT_EQ(takeSent(), "GET /tenants/t1/printers/printer-receipt");
}

TEST_F(ConfigRepositories, ReasonsWithoutATypeFilterForAnUnknownType)
{
    const ReasonsRepository reasons(coreApi);
    client->answer = RecordingClient::respond(200, fixtureAnswer("models", "reasons.json"));
    runTask(reasons.listReasons(ReasonTypeENUM::unknown, "t1"));
    EXPECT_EQ(takeSent(), "GET /tenants/t1/reasons");
    // With both options given, sortBy comes before reasonType in the expected string.
    runTask(reasons.listReasons(ReasonTypeENUM::return_, "t1", QString("code")));
    EXPECT_EQ(takeSent(), "GET /tenants/t1/reasons?sortBy=code&reasonType=RETURN");
    const ReasonListResponse page = runTask(reasons.listReasons(ReasonTypeENUM::rma, "t1"));
    EXPECT_EQ(takeSent(), "GET /tenants/t1/reasons?reasonType=RMA");
    EXPECT_FALSE(page.items.isEmpty());
}

TEST_F(ConfigRepositories, ExtensionCurrencyAndCountryReads)
{
    const ExtensionRepository extensions(coreApi);
    client->answer = RecordingClient::respond(200, fixtureAnswer("customers", "tenant_extension.json"));
    const TenantExtensionResponse central = runTask(extensions.getTenantExtensionDetails("ext-central", "t1"));
    EXPECT_EQ(takeSent(), "GET /tenants/t1/extensions/ext-central");
    EXPECT_EQ(central.extensionCode, ExtensionCodeENUM::centralWarehouse);
    ASSERT_EQ(central.tenantParameters.size(), 2);
    // A parameter type that maps to unknown must not make the whole extension unreadable.
    EXPECT_EQ(central.tenantParameters[1].type, GeneralParameterTypeENUM::unknown);
    EXPECT_EQ(central.availableTenantParameters[0].type, ExtensionParameterDataTypeENUM::string);

    client->answer = RecordingClient::respond(200, fixtureAnswer("models", "currencies.json"));
    // The temporary repository lives until the end of the full expression, so it outlasts the task
    // that runTask completes inside it.
    EXPECT_FALSE(runTask(CurrencyRepository(coreApi).listCurrencies("t1")).items.isEmpty());
    EXPECT_EQ(takeSent(), "GET /tenants/t1/currencies");

    client->answer = RecordingClient::respond(200, fixtureAnswer("models", "countries.json"));
    // Countries are not tenant data: the call takes no tenant uid and the path has no tenant part.
    EXPECT_FALSE(runTask(CountryRepository(coreApi).listCountries()).items.isEmpty());
    EXPECT_EQ(takeSent(), "GET /countries");
}

TEST_F(ConfigRepositories, AssetsGoUnderTheCallersUidAndAnEmptyDownloadIsNoFailure)
{
    const AssetRepository assets(coreApi);
    client->answer = RecordingClient::respond(200, fixtureAnswer("models", "asset.json"));
    // The uid is chosen by the caller, not by the backend, so it must appear in the create body
    // and is reused in the later paths.
    const auto create = AssetCreateRequest::forServiceOrder("skjerm-sprekk.jpg", "asset-5", "so-71");
    EXPECT_EQ(runTask(assets.createAsset(create, "t1")).assetUid, "asset-5");
    EXPECT_TRUE(client->sent.first().bodyText()->contains(R"("assetUid":"asset-5")"));
    EXPECT_EQ(takeSent(), "POST /tenants/t1/assets");

    // The explicit length covers four escaped bytes plus the four letters of "jpeg", 8 in all, and
    // keeps the data independent of any terminator.
    runTask(assets.uploadAsset("asset-5", QByteArray("\xff\xd8\xff\xe0jpeg", 8), "t1"));
    // std::get throws if the recorded body holds another alternative, so this also proves that the
    // upload went out as raw bytes, not as text.
    EXPECT_EQ(std::get<QByteArray>(client->sent.first().body), QByteArray("\xff\xd8\xff\xe0jpeg", 8));
    EXPECT_EQ(takeSent(), "POST /tenants/t1/assets/asset-5");

    AssetUpdateRequest update;
    update.customerVisible = false;
    runTask(assets.updateAsset("asset-5", update, "t1"));
    EXPECT_EQ(takeSent(), "PUT /tenants/t1/assets/asset-5");

    client->answer = RecordingClient::respond(204, "");
    runTask(assets.deleteAsset("asset-5", "t1"));
    EXPECT_EQ(takeSent(), "DELETE /tenants/t1/assets/asset-5");

    // A 200 with no bytes is a valid empty file, so the download must return an empty array
    // instead of throwing.
    client->answer = RecordingClient::respond(200, "", "application/octet-stream");
    const QByteArray empty = runTask(assets.downloadAsset("asset-5", "t1"));
    EXPECT_EQ(takeSent(), "GET /tenants/t1/assets/asset-5/download");
    EXPECT_TRUE(empty.isEmpty());
}

TEST_F(ConfigRepositories, ARepeatedAssetCreateFailsAsADuplicateUid)
{
    const AssetRepository assets(coreApi);
    client->answer = RecordingClient::respond(409, R"({"code":"ErrDuplicatePrimaryKey","message":"asset-5 exists"})");
    const auto create = AssetCreateRequest::forServiceOrder("skjerm-sprekk.jpg", "asset-5", "so-71");
    // Keeps the exception alive beyond the catch block, because isDuplicateUidError takes an
    // exception_ptr. It stays null if the create succeeds, and the ASSERT then stops the test.
    std::exception_ptr failure;
    try {
        runTask(assets.createAsset(create, "t1"));
    } catch (const TallyraCoreApiException&) {
        failure = std::current_exception();
    }
    ASSERT_TRUE(failure);
    EXPECT_TRUE(isDuplicateUidError(failure));
    EXPECT_TRUE(client->sent.first().bodyText()->contains(R"("assetUid":"asset-5")"));
}

TEST_F(ConfigRepositories, ACustomersAccountingSettings)
{
    const AccountingRepository accounting(coreApi);
    client->answer = RecordingClient::respond(200, R"({"ledgerNumber":"15001"})");
    // The arguments run customer, store, tenant, the reverse of their order in the path, so
    // swapped uids would show up in the next check.
    EXPECT_EQ(runTask(accounting.getAccountingConfigCustomer("c1", "s1", "t1")), AccountingConfigs{"15001"});
    EXPECT_EQ(takeSent(), "GET /tenants/t1/stores/s1/accountingConfigs/customers/c1");

    runTask(accounting.updateAccountingConfigCustomer(AccountingConfigs{"15002"}, "c1", "s1", "t1"));
    EXPECT_EQ(client->sent.first().bodyText(), R"({"ledgerNumber":"15002"})");
    EXPECT_EQ(takeSent(), "PUT /tenants/t1/stores/s1/accountingConfigs/customers/c1");

    client->answer = RecordingClient::respond(200, fixtureAnswer("customers", "accounting_full.json"));
    const AccountingConfigsFullCustomerResponse full =
        runTask(accounting.getAccountingConfigCustomerFull("c1", "s1", "t1"));
    EXPECT_EQ(takeSent(), "GET /tenants/t1/stores/s1/accountingConfigs/customers/c1/full");
    EXPECT_EQ(full.accounting.ledgerNumber, "15001");
    EXPECT_EQ(full.customer.customerType, CustomerTypeENUM::company);
    EXPECT_TRUE(full.customer.ehf.enabled);
}

TEST_F(ConfigRepositories, CurrenciesAndTheLabelLayouts)
{
    const ConfigRepository config(coreApi);
    client->answer = RecordingClient::respond(200, fixtureAnswer("models", "currencies.json"));
    // Both repositories must give equal results for the same answer; the order in which the two
    // calls run does not matter.
    EXPECT_EQ(runTask(config.listCurrencies("t1")), runTask(CurrencyRepository(coreApi).listCurrencies("t1")));
    // The comparison above leaves two requests recorded, which would break the single-request
    // check in takeSent below.
    client->sent.clear();

    // The second layout has a key that the enum does not know. It must stay in the list with the
    // fallback value, so that a new backend layout does not cost the caller the known ones.
    client->answer = RecordingClient::respond(
        200,
        R"({"items":[{"key":"40X50_BARCODE_NAME_SKU","name":"40 x 50 Strekkode, navn, SKU","size":"40x50"},)"
        R"({"key":"NEW_LAYOUT","name":"Ny","size":"99x99"}]})");
    const LabelMetadataListResponse labels = runTask(config.listLabels());
    EXPECT_EQ(takeSent(), "GET /metadata/labels");
    ASSERT_EQ(labels.items.size(), 2);
    EXPECT_EQ(labels.items[0].name, "40 x 50 Strekkode, navn, SKU");
    EXPECT_EQ(labels.items[1].key, LabelENUM::swaggerGeneratedUnknown);
}
