/*
 * Checks how a service case is connected to the sale of its unit, how that link is removed, and
 * which changes to the case break it. Connecting, removing and changing a product each produce a
 * ServiceOrderUpdate, in which an unset field means no change and an empty string clears the
 * value. The tests take cases and sale lines by name from sale_link.json and often alter a copy,
 * so a change to a named entry can affect several tests.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <nlohmann/json.hpp>

#include "data/models/order/order_item.h"
#include "service/service_order_case/rules/service_order_case_sale_link.h"
#include "support/test_paths.h"

using namespace tallyra;
using Json = nlohmann::json;
using Reason = ServiceIntakeSaleDisconnectReasonENUM;
using Kind = ServiceFormFieldSystemKindENUM;

namespace {

// The shared copy is const, and operator[] on const JSON needs an existing key, so a case or line
// name used by a test has to be in the fixture.
const Json& saleLinkFixture()
{
    static const Json fixture = [] {
        QFile f(QString::fromUtf8(test::fixturesDir()) + QStringLiteral("/service_order_case/sale_link.json"));
        if (!f.open(QIODevice::ReadOnly))
            throw std::runtime_error("fixture missing");
        return Json::parse(f.readAll().toStdString());
    }();
    return fixture;
}

QString saleLinkText(const Json& j, const char* key) { return QString::fromStdString(j.value(key, std::string())); }

Kind saleLinkKind(const QString& name)
{
    static const QHash<QString, Kind> kinds{{"serialNumber", Kind::serialNumber},
                                            {"imei", Kind::imei},
                                            {"passcode", Kind::passcode},
                                            {"customField", Kind::customField}};
    // passcode is listed so that it stays a kind of its own; names outside the table end up as
    // customField.
    return kinds.value(name, Kind::customField);
}

ServiceOrderFormValue saleLinkAnswer(const char* uid, Kind kind, const char* value, bool redacted = false)
{
    ServiceOrderFormValue v;
    v.serviceFormFieldUid = QString::fromLatin1(uid);
    v.systemKind = kind;
    v.value = QString::fromLatin1(value);
    v.redacted = redacted;
    return v;
}

ServiceOrder saleLinkCase(const std::string& name)
{
    const Json& j = saleLinkFixture()["cases"][name];
    ServiceOrder c;
    c.customerUid = saleLinkText(j, "customerUid");
    c.orderUid = saleLinkText(j, "orderUid");
    c.orderProductLineUid = saleLinkText(j, "orderProductLineUid");
    c.externalSalesOrderNumber = saleLinkText(j, "externalSalesOrderNumber");
    c.productUid = saleLinkText(j, "productUid");
    c.rmaOrderItemUid = saleLinkText(j, "rmaOrderItemUid");
    for (const Json& v : j["formValues"]) {
        ServiceOrderFormValue answer =
            saleLinkAnswer("", saleLinkKind(saleLinkText(v, "systemKind")), "", v.value("redacted", false));
        // The uid and the value are set after the call because saleLinkAnswer reads its arguments
        // as Latin-1, while text from the fixture is UTF-8.
        answer.serviceFormFieldUid = saleLinkText(v, "serviceFormFieldUid");
        answer.value = saleLinkText(v, "value");
        c.formValues.append(answer);
    }
    return c;
}

ServiceIntakeSaleLine saleLinkLine(const std::string& name)
{
    const Json& j = saleLinkFixture()["lines"][name];
    ServiceIntakeSaleLine line;
    // Only the exact text external gives an external line; an absent or misspelled source counts
    // as internal.
    line.source = saleLinkText(j, "source") == "external" ? ServiceIntakeSaleSourceENUM::external
                                                          : ServiceIntakeSaleSourceENUM::internal;
    line.orderNumber = saleLinkText(j, "orderNumber");
    line.orderItemUid = saleLinkText(j, "orderItemUid");
    line.productUid = saleLinkText(j, "productUid");
    line.serialnumber = saleLinkText(j, "serialnumber");
    line.customerUid = saleLinkText(j, "customerUid");
    line.customerName = saleLinkText(j, "customerName");
    return line;
}

// The update as the fixture writes it: only the keys that are set.
Json saleLinkUpdateJson(const ServiceOrderUpdate& u)
{
    Json j = Json::object();
    // Tests whether the optional is set, not whether its text is empty. A cleared link is
    // therefore written as an empty string, and an untouched one has no key at all.
    if (u.orderProductLineUid)
        j["orderProductLineUid"] = u.orderProductLineUid->toStdString();
    if (u.externalSalesOrderNumber)
        j["externalSalesOrderNumber"] = u.externalSalesOrderNumber->toStdString();
    if (u.productUid)
        j["productUid"] = u.productUid->toStdString();
    if (u.formValues) {
        j["formValues"] = Json::array();
        for (const ServiceOrderFormValueRequest& v : *u.formValues) {
            EXPECT_FALSE(v.values.has_value()) << "a serial goes without values";
            j["formValues"].push_back({{"serviceFormFieldUid", v.serviceFormFieldUid.toStdString()},
                                       {"value", v.value.value_or("").toStdString()}});
        }
    }
    // Guards against fields this function does not write out. The four known ones are emptied in a
    // copy, and what remains must equal a default update; otherwise a rule could set one more
    // field and the JSON comparison would still pass.
    ServiceOrderUpdate rest = u;
    rest.orderProductLineUid = rest.externalSalesOrderNumber = rest.productUid = std::nullopt;
    rest.formValues = std::nullopt;
    EXPECT_EQ(rest, ServiceOrderUpdate{}) << "nothing else is set";
    return j;
}

// Without a condition the placement is always shown. With one, it depends on the answer to another
// field of the form.
ServiceFormPlacement saleLinkPlacement(const char* uid, Kind kind,
                                       std::optional<ServiceFormPlacementCondition> when = std::nullopt)
{
    ServiceFormPlacement p;
    p.serviceFormFieldUid = QString::fromLatin1(uid);
    p.systemKind = kind;
    p.visibleWhen = when;
    return p;
}

} // namespace

TEST(ServiceOrderCaseSaleLink, ConnectAndRemoveUpdates)
{
    for (const Json& c : saleLinkFixture()["connect"]) {
        SCOPED_TRACE(c["name"].get<std::string>());
        const ServiceOrder serviceOrder = saleLinkCase(c["case"]);
        const ServiceIntakeSaleLine line = saleLinkLine(c["line"]);
        // No intake form is given here, so the case's own answers decide where the serial goes.
        // The choice by form has its own test further down.
        EXPECT_EQ(saleLinkUpdateJson(serviceOrderCaseSaleConnectUpdate(serviceOrder, line, std::nullopt)), c["update"]);
    }
    for (const Json& c : saleLinkFixture()["remove"]) {
        SCOPED_TRACE(c["case"].get<std::string>());
        EXPECT_EQ(saleLinkUpdateJson(serviceOrderCaseSaleRemoveUpdate(saleLinkCase(c["case"]))), c["update"]);
    }
}

TEST(ServiceOrderCaseSaleLink, ConnectedCurrentAndHeldByAReturn)
{
    struct Case {
        const char* name;
        bool connected;
    } connected[] = {{"internal", true}, {"external", true}, {"both", true}, {"none", false}};
    for (const Case& c : connected)
        EXPECT_EQ(serviceOrderCaseIsSaleConnected(saleLinkCase(c.name)), c.connected) << c.name;

    EXPECT_TRUE(serviceOrderCaseLineIsCurrent(saleLinkCase("internal"), saleLinkLine("internalCurrent")));
    EXPECT_FALSE(serviceOrderCaseLineIsCurrent(saleLinkCase("both"), saleLinkLine("internalCurrent")))
        << "the external number still has to go";
    EXPECT_FALSE(serviceOrderCaseLineIsCurrent(saleLinkCase("internal"), saleLinkLine("internalOwnProduct")));
    // The uid still matches the linked line, but the case holds an internal link, so the same uid
    // from an external source must not count as current.
    ServiceIntakeSaleLine externalSameUid = saleLinkLine("internalCurrent");
    externalSameUid.source = ServiceIntakeSaleSourceENUM::external;
    EXPECT_FALSE(serviceOrderCaseLineIsCurrent(saleLinkCase("internal"), externalSameUid));

    ServiceOrder returned = saleLinkCase("internal");
    EXPECT_FALSE(serviceOrderCaseReturnHoldsSale(returned));
    // A return holds the sale only together with an internal sale line: the same return uid on the
    // case with just an external number leaves that sale free to change.
    returned.rmaOrderItemUid = QStringLiteral("rma-line-1");
    EXPECT_TRUE(serviceOrderCaseReturnHoldsSale(returned));
    ServiceOrder externalReturned = saleLinkCase("external");
    externalReturned.rmaOrderItemUid = QStringLiteral("rma-line-1");
    EXPECT_FALSE(serviceOrderCaseReturnHoldsSale(externalReturned));

    EXPECT_EQ(serviceOrderCaseLookupModel(saleLinkCase("internal"), "Phone X"),
              (std::optional<ServiceIntakeSaleLookupModel>(ServiceIntakeSaleLookupModel{"p-phone", "Phone X"})));
    EXPECT_FALSE(serviceOrderCaseLookupModel(saleLinkCase("none"), "Phone X"));
}

TEST(ServiceOrderCaseSaleLink, TheLinkedLineAndAnotherCustomersSale)
{
    ServiceOrder serviceOrder = saleLinkCase("internal");
    Order sale;
    sale.orderUid = QStringLiteral("order-31");
    sale.orderNumber = QStringLiteral("10031");
    sale.storeUid = QStringLiteral("store-bergen");
    sale.customerUid = QStringLiteral("cust-ola");
    sale.customerContact.displayName = QStringLiteral("Ola Hansen");
    // Both items have the same product and serial, and the linked one comes second. Taking the
    // first item or matching by serial would give line-31b; only the order item uid leads to
    // line-31a.
    for (const char* uid : {"line-31b", "line-31a"}) {
        OrderItem item;
        item.orderItemUid = QString::fromLatin1(uid);
        item.productUid = QStringLiteral("p-phone");
        item.serialnumber = QStringLiteral("SN-AAA111");
        sale.items.append(item);
    }
    const QList<ServiceStore> stores{{"store-oslo", "Oslo", "", true}, {"store-bergen", "Bergen", "", true}};
    const auto line = serviceOrderCaseLinkedLine(serviceOrder, sale, stores);
    // The checks below dereference the line, so the test has to stop here if none was found.
    ASSERT_TRUE(line);
    EXPECT_EQ(line->orderItemUid, QStringLiteral("line-31a"));
    EXPECT_EQ(line->storeName, QStringLiteral("Bergen"));
    EXPECT_EQ(line->orderNumber, QStringLiteral("10031"));
    EXPECT_FALSE(serviceOrderCaseLinkedLine(serviceOrder, std::nullopt, stores));
    EXPECT_FALSE(serviceOrderCaseLinkedLine(saleLinkCase("external"), sale, stores));
    ServiceOrder otherLine = serviceOrder;
    // The sale is there but has no item with this uid, so the result is no line rather than some
    // other item of the same order.
    otherLine.orderProductLineUid = QStringLiteral("line-gone");
    EXPECT_FALSE(serviceOrderCaseLinkedLine(otherLine, sale, stores));

    // Bought by Ola, in for service as Kari's.
    EXPECT_TRUE(serviceOrderCaseSaleIsSomeoneElses(serviceOrder, *line));
    EXPECT_EQ(serviceOrderCaseOtherSaleCustomer(serviceOrder, std::nullopt, line),
              (std::optional<ServiceOrderCaseSaleCustomer>({"cust-ola", "Ola Hansen", ""})));
    // A sale without a customer cannot be said to belong to someone else, even though the case has
    // a customer.
    ServiceIntakeSaleLine anonymous = *line;
    anonymous.customerUid.clear();
    EXPECT_FALSE(serviceOrderCaseSaleIsSomeoneElses(serviceOrder, anonymous));
    EXPECT_FALSE(serviceOrderCaseOtherSaleCustomer(serviceOrder, std::nullopt, anonymous));
    EXPECT_FALSE(serviceOrderCaseOtherSaleCustomer(serviceOrder, std::nullopt, std::nullopt));

    // The external sale's customer counts only for the number the case carries, never the case's own.
    const ServiceOrder external = saleLinkCase("external");
    // The first check matches the case's number, EXT-900, and names another customer, so it is
    // returned. EXT-1 is a result for a different number, and cust-kari is the case's own
    // customer, so both of those give nothing.
    const ServiceOrderCaseSaleCustomer found{"cust-ola", "Ola Hansen", "EXT-900"};
    EXPECT_EQ(serviceOrderCaseOtherSaleCustomer(external, found, std::nullopt), std::optional(found));
    EXPECT_FALSE(serviceOrderCaseOtherSaleCustomer(external, ServiceOrderCaseSaleCustomer{"cust-ola", "Ola", "EXT-1"},
                                                   std::nullopt));
    EXPECT_FALSE(serviceOrderCaseOtherSaleCustomer(
        external, ServiceOrderCaseSaleCustomer{"cust-kari", "Kari", "EXT-900"}, std::nullopt));
    EXPECT_FALSE(serviceOrderCaseOtherSaleCustomer(serviceOrder, found, std::nullopt)) << "an internal link ignores it";
}

TEST(ServiceOrderCaseSaleLink, TheIntakeFormsShownSerialPlacementsTakeTheSerial)
{
    ServiceOrder serviceOrder = saleLinkCase("external");
    serviceOrder.intakeFormUid = QStringLiteral("form-phone");
    // f-imei is left out on purpose: the form has a placement for it, but the case has no answer
    // yet. The order matters too, because the test later changes the first answer by its index.
    serviceOrder.formValues = {saleLinkAnswer("f-has-imei", Kind::customField, "no"),
                               saleLinkAnswer("f-locked-serial", Kind::serialNumber, "", true),
                               saleLinkAnswer("f-serial", Kind::serialNumber, "")};
    ServiceForm form;
    form.serviceFormUid = QStringLiteral("form-phone");
    form.placements = {saleLinkPlacement("f-has-imei", Kind::customField),
                       saleLinkPlacement("f-imei", Kind::imei, ServiceFormPlacementCondition{"f-has-imei", "yes"}),
                       saleLinkPlacement("f-locked-serial", Kind::serialNumber),
                       saleLinkPlacement("f-serial", Kind::serialNumber)};
    const ServiceIntakeSaleLine imeiLine = saleLinkLine("externalImei");
    // Gives the uid of the first form value the update writes, or an empty string if it writes
    // none. The case is captured by reference, so changes made to its answers between calls are
    // seen.
    const auto written = [&](const std::optional<ServiceForm>& f) -> QString {
        const ServiceOrderUpdate u = serviceOrderCaseSaleConnectUpdate(serviceOrder, imeiLine, f);
        return u.formValues && !u.formValues->isEmpty() ? u.formValues->first().serviceFormFieldUid : QString();
    };
    // The IMEI field is hidden by the answer "no"; the redacted serial placement is skipped.
    EXPECT_EQ(written(form), QStringLiteral("f-serial"));
    // This meets the condition on f-imei, which comes before f-serial among the placements and so
    // takes the serial, although the case holds no answer for that field.
    serviceOrder.formValues[0].value = QStringLiteral("yes");
    EXPECT_EQ(written(form), QStringLiteral("f-imei")) << "shown, and unanswered on the case";
    // Another form than the case's: the case's own answers decide.
    ServiceForm other = form;
    other.serviceFormUid = QStringLiteral("form-other");
    // The answer is still yes, so the matching form would give f-imei. The case itself has no
    // f-imei answer and its first serial is redacted, which leaves f-serial. A form without
    // placements falls back in the same way.
    EXPECT_EQ(written(other), QStringLiteral("f-serial"));
    ServiceForm empty = form;
    empty.placements.clear();
    EXPECT_EQ(written(empty), QStringLiteral("f-serial"));
}

TEST(ServiceOrderCaseSaleLink, ProductChangesAndTheirReasons)
{
    const ServiceIntakeSaleLine line = saleLinkLine("internalCurrent"); // p-phone, SN-AAA111
    // One product change and its expected outcome. An empty rma means that the case has no return
    // line, and withLine says whether the linked sale line could be read.
    struct Case {
        const char* name;
        const char* caseName;
        QList<ServiceOrderFormValue> answers;
        bool withLine;
        const char* rma;
        const char* newProduct;
        QList<Reason> reasons;
        // nullopt when the product stays as it is, and an empty string when it is cleared; the
        // last row needs that difference.
        std::optional<QString> productUid;
        bool clearsLine;
        bool holdsReturn;
    } cases[] = {
        {"only an external link: no reasons, link kept",
         "external",
         {},
         true,
         "rma-1",
         "p-tablet",
         {},
         QStringLiteral("p-tablet"),
         false,
         false},
        {"the sale line's product and serial",
         "internal",
         {saleLinkAnswer("f-serial", Kind::serialNumber, " sn-aaa111 ")},
         true,
         "",
         "p-phone",
         {},
         std::nullopt,
         false,
         false},
        {"one serial answer differing from the line's",
         "internal",
         {saleLinkAnswer("f-serial", Kind::serialNumber, "SN-ZZZ999")},
         true,
         "",
         "p-phone",
         {Reason::serialChanged},
         std::nullopt,
         true,
         false},
        {"another product",
         "internal",
         {saleLinkAnswer("f-serial", Kind::serialNumber, "SN-AAA111")},
         true,
         "",
         "p-tablet",
         {Reason::productChanged},
         QStringLiteral("p-tablet"),
         true,
         false},
        {"both reasons, with a return line",
         "internal",
         {saleLinkAnswer("f-serial", Kind::serialNumber, "SN-ZZZ999")},
         true,
         "rma-1",
         "p-tablet",
         {Reason::productChanged, Reason::serialChanged},
         QStringLiteral("p-tablet"),
         true,
         true},
        {"two serial answers, neither the line's: the kind is unknown",
         "internal",
         {saleLinkAnswer("f-serial", Kind::serialNumber, "SN-1"), saleLinkAnswer("f-imei", Kind::imei, "SN-2")},
         true,
         "rma-1",
         "p-phone",
         {},
         std::nullopt,
         false,
         false},
        {"the line's serial as IMEI answer, a newer IMEI differs",
         "internal",
         {saleLinkAnswer("f-imei", Kind::imei, "SN-AAA111"), saleLinkAnswer("f-imei2", Kind::imei, "SN-NEW")},
         true,
         "",
         "p-phone",
         {Reason::serialChanged},
         std::nullopt,
         true,
         false},
        {"one IMEI answer and a serial that is no IMEI: no kind",
         "internal",
         {saleLinkAnswer("f-imei", Kind::imei, "SN-OTHER")},
         true,
         "",
         "p-phone",
         {},
         std::nullopt,
         false,
         false},
        {"no line read: the case's product is the linked one",
         "internal",
         {saleLinkAnswer("f-serial", Kind::serialNumber, "SN-ZZZ999")},
         false,
         "rma-1",
         "p-phone",
         {},
         std::nullopt,
         false,
         false},
        {"clearing the product breaks nothing", "internal", {}, true, "", "", {}, QString(), false, false},
    };
    // Serials are compared without regard to case or outer blanks, so " sn-aaa111 " matches
    // SN-AAA111. A single differing serial answer, SN-ZZZ999, breaks the link. With SN-1 and SN-2
    // neither answer matches, so it is unclear which one the line's serial should be compared
    // with, and no reason is given.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ServiceOrder serviceOrder = saleLinkCase(c.caseName);
        serviceOrder.formValues = c.answers;
        serviceOrder.rmaOrderItemUid = QString::fromLatin1(c.rma);
        const ServiceOrderCaseProductChange change = serviceOrderCaseProductChange(
            serviceOrder, c.withLine ? std::optional(line) : std::nullopt, QString::fromLatin1(c.newProduct));
        // The lists are compared in order: productChanged has to come before serialChanged when
        // both apply.
        EXPECT_EQ(change.reasons, c.reasons);
        EXPECT_EQ(change.update.productUid, c.productUid);
        // Breaking the link writes an empty line uid. When the link stays, the field must be
        // unset, since an empty string would clear it.
        EXPECT_EQ(change.update.orderProductLineUid, c.clearsLine ? std::optional<QString>(QString()) : std::nullopt);
        // A return line alone is not enough. Rows with rma-1 but no reason expect false, because
        // the link to the sale is kept and the return is not affected.
        EXPECT_EQ(change.holdsReturn, c.holdsReturn);
    }
}

TEST(ServiceOrderCaseSaleLink, UnitHistorySerial)
{
    // The value is only blanks while the choices hold A and B, so a rule that joined or picked
    // choices would return one of them instead of SN-9.
    ServiceOrderFormValue choices = saleLinkAnswer("f-multi", Kind::serialNumber, "  ");
    choices.values = {QStringLiteral("A"), QStringLiteral("B")};
    struct Case {
        const char* name;
        QList<ServiceOrderFormValue> answers;
        const char* serial;
    } cases[] = {
        {"none", {}, ""},
        {"not a serial kind", {saleLinkAnswer("f-pin", Kind::passcode, "1234")}, ""},
        {"blank serial, then an IMEI",
         {saleLinkAnswer("f-serial", Kind::serialNumber, "   "),
          saleLinkAnswer("f-imei", Kind::imei, " 490154203237518 ")},
         "490154203237518"},
        {"an answer by choices without a value is passed over",
         {choices, saleLinkAnswer("f-serial", Kind::serialNumber, "SN-9")},
         "SN-9"},
        {"the first of two",
         {saleLinkAnswer("f-serial", Kind::serialNumber, "SN-1"), saleLinkAnswer("f-imei", Kind::imei, "SN-2")},
         "SN-1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ServiceOrder serviceOrder;
        serviceOrder.formValues = c.answers;
        // The first serial or IMEI answer that is not blank wins, in list order and trimmed: a
        // serial of three blanks is passed over and " 490154203237518 " comes back without its
        // blanks. Other kinds, such as a passcode, are ignored, and an empty string means that
        // nothing was found.
        EXPECT_EQ(serviceOrderUnitHistorySerial(serviceOrder), QString::fromLatin1(c.serial));
    }
}
