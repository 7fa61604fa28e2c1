/*
 * Checks what a ServiceOrderCaseState derives from the case and from the facts read separately,
 * such as customer, product, sale and settings. No reading takes place: states are filled by hand
 * or changed through copyWith, and the getters are called on the result. The main rule tested is
 * that a fact counts only when its key matches the one the case holds now.
 */
#include <gtest/gtest.h>

#include <functional>

#include "service/service_order_case/state/service_order_case_state.h"
#include "support/qstring_printer.h"

using namespace tallyra;

namespace service_order_case_state_tests {

// The uids that end in "-now" are the counterpart of stateReadFor: the suffix "now" makes its
// facts match this case. The state is inProgress, so the case counts as open.
ServiceOrder caseOf()
{
    ServiceOrder c;
    c.serviceOrderUid = QStringLiteral("so-1");
    c.storeUid = QStringLiteral("store-oslo");
    c.workshopStoreUid = QStringLiteral("store-bergen");
    c.customerUid = QStringLiteral("cust-now");
    c.productUid = QStringLiteral("prod-now");
    c.serviceTypeUid = QStringLiteral("type-now");
    c.orderUid = QStringLiteral("order-now");
    c.orderProductLineUid = QStringLiteral("line-now");
    c.insuranceCompanyCustomerUid = QStringLiteral("ins-now");
    c.serviceState = ServiceStateENUM::inProgress;
    return c;
}

// A state whose every separately read fact was read for the uids given.
ServiceOrderCaseState stateReadFor(const QString& suffix)
{
    ServiceOrderCaseState s;
    s.storeUid = QStringLiteral("store-oslo");
    s.serviceOrder = AsyncData<ServiceOrder>::complete(caseOf());
    // With the suffix "now" this gives "cust-now", the customer of the case; with "before" it
    // gives "cust-before", a customer the case no longer points at.
    Customer customer;
    customer.customerUid = "cust-" + suffix;
    customer.email = QStringLiteral("ingrid@example.no");
    s.customer = AsyncData<Customer>::complete(customer);
    StoreProduct product;
    product.productUid = "prod-" + suffix;
    s.unitProduct = AsyncData<StoreProduct>::complete(product);
    ServiceType type;
    type.serviceTypeUid = "type-" + suffix;
    s.serviceType = AsyncData<ServiceType>::complete(type);
    s.insurer = AsyncData<ServiceOrderCaseInsurer>::complete({"ins-" + suffix, QStringLiteral("Trygg")});
    Order sale;
    sale.orderUid = "order-" + suffix;
    OrderItem line;
    // The line uid stays the same for every suffix. In a stale state the line therefore fits the
    // case and only the sale's uid is wrong, so linkedLine() has to check the sale as well as the
    // line.
    line.orderItemUid = QStringLiteral("line-now");
    sale.items.append(line);
    s.linkedSale = AsyncData<Order>::complete(sale);
    return s;
}

// Each function tells whether one getter gives a value, which lets a single loop check all getters
// against the same three states.
struct StaleFactCase {
    const char* name;
    std::function<bool(const ServiceOrderCaseState&)> shows;
};

TEST(ServiceOrderCaseStateTest, AFactReadForAnotherKeyOfTheCaseIsNotTheCasesFact)
{
    const StaleFactCase cases[] = {
        {"customer", [](const auto& s) { return s.caseCustomer().has_value(); }},
        {"customer e-mail", [](const auto& s) { return s.caseCustomerEmail().has_value(); }},
        {"unit product", [](const auto& s) { return s.caseProduct().has_value(); }},
        {"service type", [](const auto& s) { return s.caseServiceType().has_value(); }},
        {"insurer name", [](const auto& s) { return s.caseInsurerName().has_value(); }},
        {"linked line", [](const auto& s) { return s.linkedLine().has_value(); }},
    };
    const ServiceOrderCaseState current = stateReadFor(QStringLiteral("now"));
    const ServiceOrderCaseState stale = stateReadFor(QStringLiteral("before"));
    // Keeps all the facts but takes the case away. Without the case there is no key to compare
    // with, so the getters must give nothing.
    const ServiceOrderCaseState noCase = current.copyWith({.serviceOrder = AsyncData<ServiceOrder>::idle()});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(c.shows(current));
        EXPECT_FALSE(c.shows(stale));
        EXPECT_FALSE(c.shows(noCase));
    }
    EXPECT_EQ(current.caseCustomerEmail(), std::optional<QString>(QStringLiteral("ingrid@example.no")));
    EXPECT_TRUE(current.hasCaseCustomer());
    EXPECT_FALSE(noCase.hasCaseCustomer());
}

TEST(ServiceOrderCaseStateTest, AnInsurerWithoutANameGivesTheEmptyName)
{
    // An insurer that was read but has no name gives an empty string, while one still being read
    // gives nullopt; a caller can tell "no name" from "not known yet".
    ServiceOrderCaseState s = stateReadFor(QStringLiteral("now"));
    s = s.copyWith({.insurer = AsyncData<ServiceOrderCaseInsurer>::complete({QStringLiteral("ins-now"), QString()})});
    EXPECT_EQ(s.caseInsurerName(), std::optional<QString>(QString()));
    s = s.copyWith({.insurer = AsyncData<ServiceOrderCaseInsurer>::inProgress()});
    EXPECT_EQ(s.caseInsurerName(), std::nullopt);
}

TEST(ServiceOrderCaseStateTest, TheSaleCustomerProblemCountsOnlyForTheExternalSaleItWasFoundFor)
{
    // An empty lineUid makes the sale an external one. problemNumber is the sale number that the
    // problem was found for, and caseNumber is what the case holds now.
    struct Case {
        const char* name;
        QString lineUid;
        QString caseNumber;
        QString problemNumber;
        bool shows;
    };
    // " EXT-9 " on the case matches "EXT-9" once trimmed. When the case changes to "EXT-10", the
    // old problem must disappear, and with "line-now" set the external number no longer counts
    // even though it is equal.
    const Case cases[] = {
        {"same number, the case's trimmed", "", " EXT-9 ", "EXT-9", true},
        {"another number", "", "EXT-10", "EXT-9", false},
        {"the case points at an internal line", "line-now", "EXT-9", "EXT-9", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ServiceOrder order = caseOf();
        order.orderProductLineUid = c.lineUid;
        order.externalSalesOrderNumber = c.caseNumber;
        ServiceOrderCaseState s;
        s = s.copyWith({.serviceOrder = AsyncData<ServiceOrder>::complete(order),
                        .externalSaleCustomerProblem = Wrapped<ServiceOrderCaseSaleCustomerProblem>{
                            ServiceOrderCaseSaleCustomerProblem{QStringLiteral("Search failed"), c.problemNumber}}});
        EXPECT_EQ(s.saleCustomerProblem().has_value(), c.shows);
        if (c.shows) {
            EXPECT_EQ(*s.saleCustomerProblem(), QStringLiteral("Search failed"));
        }
    }
}

TEST(ServiceOrderCaseStateTest, TheReachCountsAReadOnlyDialogAsAnotherStore)
{
    struct Case {
        const char* name;
        QString storeUid;
        bool readOnly;
        ServiceOrderCaseStoreENUM kind;
    };
    const Case cases[] = {
        {"case store", "store-oslo", false, ServiceOrderCaseStoreENUM::store},
        {"case store, read-only", "store-oslo", true, ServiceOrderCaseStoreENUM::other},
        {"workshop", "store-bergen", false, ServiceOrderCaseStoreENUM::workshop},
        {"a third store", "store-tromso", false, ServiceOrderCaseStoreENUM::other},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ServiceOrderCaseState s;
        s.storeUid = c.storeUid;
        s.readOnly = c.readOnly;
        // Without a case there is nothing to measure the store against, so the reach is missing,
        // which differs from the answer "other".
        EXPECT_EQ(s.reach(), std::nullopt);
        s = s.copyWith({.serviceOrder = AsyncData<ServiceOrder>::complete(caseOf())});
        // Stops the test here if the reach is missing, as the lines below dereference it.
        ASSERT_TRUE(s.reach().has_value());
        EXPECT_EQ(s.reach()->caseStore, c.kind);
        EXPECT_FALSE(s.reach()->isClosed);
    }
}

TEST(ServiceOrderCaseStateTest, StaffNoticesAreTrimmedAndEmptyUntilRead)
{
    ServiceOrderCaseState s;
    // QString treats null and empty as equal in comparisons, so this accepts either as "no
    // notice".
    EXPECT_EQ(s.storeStaffNotice(), QString());
    EXPECT_EQ(s.tenantStaffNotice(), QString());
    ServiceStoreSettings store;
    // A text of spaces alone must end up empty, or the dialog would have a notice with nothing to
    // read.
    store.serviceBannerText = QStringLiteral("   ");
    ServiceSettings tenant;
    tenant.serviceBannerText = QStringLiteral("  Easter: closed at 14 ");
    s = s.copyWith({.serviceSettings = AsyncData<ServiceSettings>::complete(tenant),
                    .storeSettings = AsyncData<ServiceStoreSettings>::complete(store)});
    EXPECT_EQ(s.storeStaffNotice(), QString());
    EXPECT_EQ(s.tenantStaffNotice(), QStringLiteral("Easter: closed at 14"));
}

TEST(ServiceOrderCaseStateTest, CopyWithKeepsWhatIsNotGivenAndTheBoxesClearOrSet)
{
    ServiceOrderCaseState s = stateReadFor(QStringLiteral("now"));
    // The wrapper gives the argument three meanings: left out keeps the old customer, a wrapper
    // with a value sets a new one, and an empty wrapper clears it. A plain optional could not tell
    // "keep" from "clear".
    s = s.copyWith({.externalSaleCustomer = Wrapped<ServiceOrderCaseSaleCustomer>{ServiceOrderCaseSaleCustomer{
                        QStringLiteral("cust-b"), QStringLiteral("Buyer"), QString()}},
                    .hasChanged = true});
    EXPECT_EQ(s.copyWith({}), s);
    const ServiceOrderCaseState kept = s.copyWith({.isStatusWriting = true});
    EXPECT_TRUE(kept.externalSaleCustomer.value.has_value());
    EXPECT_TRUE(kept.hasChanged);
    EXPECT_EQ(kept.customer, s.customer);
    // isStatusWriting is the one thing changed, so it must take part in the comparison; otherwise
    // the change would look like no change.
    EXPECT_NE(kept, s);
    const ServiceOrderCaseState cleared = s.copyWith({.externalSaleCustomer = Wrapped<ServiceOrderCaseSaleCustomer>{}});
    EXPECT_FALSE(cleared.externalSaleCustomer.value.has_value());
    // The store and read-only flag are fixed for the dialog's life: copyWith has no argument for them.
    EXPECT_EQ(cleared.storeUid, QStringLiteral("store-oslo"));
    // A new reading of the same case is another state.
    EXPECT_NE(s.copyWith({.serviceOrderReadNumber = 2}), s);
}

} // namespace service_order_case_state_tests
