/*
 * Checks which warehouse a part choice starts with, and that the record types of a service case
 * compare by their fields. The warehouse test runs one choice through a table of suppliers, line
 * warehouses and stores; the comparison test changes one field at a time and expects the records
 * to differ.
 */
#include <gtest/gtest.h>

#include "service/service_order_case/rules/service_order_case_records.h"

using namespace tallyra;

namespace {

WarehouseAccess recordsAccess(const char* storeUid, const char* warehouseUid)
{
    WarehouseAccess a;
    a.role = WarehouseAccessRoleENUM::deliver;
    a.storeUid = QString::fromLatin1(storeUid);
    a.warehouseUid = QString::fromLatin1(warehouseUid);
    return a;
}

} // namespace

TEST(ServiceOrderCaseRecords, InitialWarehousePrefersTheLineWarehouseOnlyInThisStore)
{
    ServiceOrderPartWarehouseChoice choice;
    choice.warehouseUid = QStringLiteral("wh-main");
    choice.storeUid = QStringLiteral("store-oslo");
    choice.warehouses = {recordsAccess("store-oslo", "wh-main"), recordsAccess("store-oslo", "wh-back"),
                         recordsAccess("store-bergen", "wh-bergen")};
    struct Case {
        const char* name;
        bool fromSupplier;
        const char* line;
        const char* storeUid;
        const char* expected;
    } cases[] = {
        {"from the supplier", true, "wh-back", "store-oslo", ""},
        {"from the supplier without a line warehouse", true, "", "store-oslo", ""},
        {"no line warehouse", false, "", "store-oslo", "wh-main"},
        {"line warehouse of this store", false, "wh-back", "store-oslo", "wh-back"},
        {"line warehouse of another store", false, "wh-bergen", "store-oslo", "wh-main"},
        {"line warehouse not pickable", false, "wh-gone", "store-oslo", "wh-main"},
        {"choice without a store", false, "wh-back", "", "wh-main"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ServiceOrderPartWarehouseChoice tried = choice;
        // Each row puts its own store into a copy of the choice. With store-oslo, wh-back is in
        // the list for that store and wins; wh-bergen is listed too, but for store-bergen, so the
        // result falls back to wh-main. An empty store matches no entry and falls back as well.
        tried.storeUid = QString::fromLatin1(c.storeUid);
        EXPECT_EQ(tried.initialWarehouseUid(c.fromSupplier, QString::fromLatin1(c.line)),
                  QString::fromLatin1(c.expected));
    }
}

TEST(ServiceOrderCaseRecords, RecordsCompareByEveryField)
{
    // The extra parentheses are needed: the preprocessor does not treat braces as grouping, so the
    // commas inside them would split the macro's arguments.
    EXPECT_EQ((ServiceOrderCaseClosed{true, false}), (ServiceOrderCaseClosed{true, false}));
    EXPECT_NE((ServiceOrderCaseClosed{true, false}), (ServiceOrderCaseClosed{true, true}));
    EXPECT_NE((ServiceOrderCaseSaleCustomer{"c-1", "Kari", "EXT-1"}),
              (ServiceOrderCaseSaleCustomer{"c-1", "Kari", ""}));
    EXPECT_NE((ServiceOrderCaseInsurer{"c-1", "If"}), (ServiceOrderCaseInsurer{"c-1", ""}));
    EXPECT_NE((ServiceOrderCaseSaleCustomerProblem{"Not found", "A"}),
              (ServiceOrderCaseSaleCustomerProblem{"Not found", "B"}));

    ServiceOrderCaseProductChange change;
    change.update.productUid = QStringLiteral("p-2");
    change.reasons = {ServiceIntakeSaleDisconnectReasonENUM::productChanged};
    ServiceOrderCaseProductChange other = change;
    EXPECT_EQ(change, other);
    // The copy was equal a moment ago, so this one flag alone has to make the records differ. A
    // field left out of the comparison would go unnoticed here unless it gets a check of its own.
    other.holdsReturn = true;
    EXPECT_NE(change, other);

    ServiceOrderPartWarehouseChoice choice;
    ServiceOrderPartWarehouseChoice failed = choice;
    failed.problem = QStringLiteral("Could not read the warehouses");
    EXPECT_NE(choice, failed);
}
