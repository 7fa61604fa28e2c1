#include <gtest/gtest.h>

#include "data/models/supplier/supplier.h"
#include "data/repository/exceptions.h"
#include "data/repository/supplier_repository.h"
#include "support/qstring_printer.h"
#include "support/repository_cases.h"
#include "support/run_task.h"

using namespace tallyra;
using tallyra::test::fixtureAnswer;
using tallyra::test::fixturePageAnswer;
using tallyra::test::RecordingClient;
using tallyra::test::resultDropped;
using tallyra::test::runTask;

namespace {

QByteArray supplierAnswer() { return fixtureAnswer("purchasing", "supplier.json"); }
QByteArray supplierPageAnswer() { return fixturePageAnswer("purchasing", "supplier.json"); }
QByteArray supplierProductsAnswer() { return fixtureAnswer("purchasing", "supplier_products.json"); }
QByteArray supplierProductAnswer()
{
    return QByteArray::fromStdString(
        tallyra::test::loadWireFixture("purchasing", "supplier_products.json").at("items").at(0).dump());
}
QByteArray noSupplierAnswer() { return {}; }

using SupplierCase = tallyra::test::RepositoryWireCase<SupplierRepository>;

const SupplierCase kSupplierWireCases[] = {
    {"ListWithNothingAsksForTheDefaultPage",
     [](const SupplierRepository& r) { return resultDropped(r.listSuppliers("t1")); }, "GET", "/tenants/t1/suppliers",
     "", std::nullopt, 200, supplierPageAnswer},
    {"ListWithAnEmptyNameSendsNoFilter",
     [](const SupplierRepository& r) {
         SupplierListOptions o;
         o.supplierNameQuery = "";
         o.pageSize = 50;
         return resultDropped(r.listSuppliers("t1", o));
     },
     "GET", "/tenants/t1/suppliers", "pageSize=50", std::nullopt, 200, supplierPageAnswer},
    {"ListWithANameFilter",
     [](const SupplierRepository& r) {
         SupplierListOptions o;
         o.supplierNameQuery = "ab";
         o.pageNumber = 2;
         o.sortBy = "name";
         return resultDropped(r.listSuppliers("t1", o));
     },
     "GET", "/tenants/t1/suppliers", "supplierName=ab&pageNumber=2&sortBy=name", std::nullopt, 200, supplierPageAnswer},
    {"Get", [](const SupplierRepository& r) { return resultDropped(r.getSupplier("sup-204", "t1")); }, "GET",
     "/tenants/t1/suppliers/sup-204", "", std::nullopt, 200, supplierAnswer},
    {"Create",
     [](const SupplierRepository& r) {
         SupplierCreate c;
         c.name = "Nord Sykkel AS";
         return resultDropped(r.createSupplier(c, "t1"));
     },
     "POST", "/tenants/t1/suppliers", "", R"({"name":"Nord Sykkel AS"})", 200, supplierAnswer},
    {"Update",
     [](const SupplierRepository& r) {
         SupplierUpdate u;
         u.rmaEmail = "retur@nordsykkel.example";
         return resultDropped(r.updateSupplier("sup-204", u, "t1"));
     },
     "PUT", "/tenants/t1/suppliers/sup-204", "", R"({"rmaEmail":"retur@nordsykkel.example"})", 200, supplierAnswer},
    {"Delete", [](const SupplierRepository& r) { return r.deleteSupplier("sup-204", "t1"); }, "DELETE",
     "/tenants/t1/suppliers/sup-204", "", std::nullopt, 204, noSupplierAnswer},
    {"ProductEntries",
     [](const SupplierRepository& r) { return resultDropped(r.listSupplierProductsForProduct("prod-1042", "t1")); },
     "GET", "/tenants/t1/products/prod-1042/suppliers", "", std::nullopt, 200, supplierProductsAnswer},
    {"ProductEntryUpdate",
     [](const SupplierRepository& r) {
         return resultDropped(
             r.updateSupplierProduct("prod-1042", SupplierProductUpdate{45900, "NS-HJ-26"}, "sup-204", "t1"));
     },
     "PUT", "/tenants/t1/suppliers/sup-204/products/prod-1042", "",
     R"({"purchasePrice":45900,"supplierSku":"NS-HJ-26"})", 200, supplierProductAnswer},
};

class SupplierWire : public ::testing::TestWithParam<SupplierCase> {
protected:
    std::shared_ptr<RecordingClient> client = std::make_shared<RecordingClient>();
    SupplierRepository repository{tallyra::test::coreApiOver(client)};
};

auto supplierCaseName = [](const auto& info) { return std::string(info.param.name); };

} // namespace

TEST_P(SupplierWire, SendsWhatTheOperationHolds)
{
    const auto& c = GetParam();
    client->answer = RecordingClient::respond(c.status, c.answer());
    runTask(c.call(repository));
    tallyra::test::expectSentAsCase(*client, c);
}

INSTANTIATE_TEST_SUITE_P(Suppliers, SupplierWire, ::testing::ValuesIn(kSupplierWireCases), supplierCaseName);

TEST(SupplierRepositoryAnswers, RecordsComeBackAsModelsAndRefusalsWithTheBackendsCode)
{
    auto client = std::make_shared<RecordingClient>();
    const SupplierRepository suppliers(tallyra::test::coreApiOver(client));

    client->answer = RecordingClient::respond(200, supplierAnswer());
    const Supplier nord = runTask(suppliers.getSupplier("sup-204", "t1"));
    EXPECT_EQ(nord.name, "Nord Sykkel AS");
    EXPECT_EQ(nord.rmaRecipientEmail(), QString("ordre@nordsykkel.example"));

    client->answer = RecordingClient::respond(200, supplierProductsAnswer());
    const auto entries = runTask(suppliers.listSupplierProductsForProduct("prod-1042", "t1"));
    ASSERT_EQ(entries.items.size(), 2);
    EXPECT_EQ(entries.items[1].supplierSku, "318-0042");

    client->answer =
        RecordingClient::respond(409, R"({"code":"ErrSupplierInUse","message":"The supplier has purchase orders"})");
    try {
        runTask(suppliers.deleteSupplier("sup-204", "t1"));
        FAIL() << "deleted";
    } catch (const TallyraCoreApiException& e) {
        EXPECT_EQ(e.errorCode(), "ErrSupplierInUse");
        EXPECT_EQ(e.errorMessage(), "The supplier has purchase orders");
    }
}
