/*
 * Checks how a sale line from an external source becomes intake data: the customer step, the
 * prefilled answers, the product line in the description and the mobile in international form.
 * Small builders make placements, lines and customers with just a few fields set. The customer
 * rules work in two stages: the start uses a known customer, asks for a search or creates one, and
 * the match turns the hits of a search into the next step. Some texts are compared with the
 * current localizations, which one test requires to be English.
 */
#include <gtest/gtest.h>

#include "l10n/app_localizations.h"
#include "service/service_order_intake/rules/service_intake_external_lookup.h"
#include "support/qstring_printer.h"

using namespace tallyra;
using Step = ServiceIntakeExternalCustomerStepENUM;

namespace {

ServiceFormPlacement externalTestPlacement(const char* uid, ServiceFormFieldSystemKindENUM kind)
{
    ServiceFormPlacement p;
    p.serviceFormFieldUid = QString::fromLatin1(uid);
    p.systemKind = kind;
    return p;
}

// An empty uid or mobile stands for a missing one, while the e-mail can be truly absent as
// nullopt. Product and serial fields are left for the tests to set.
ServiceIntakeSaleLine externalTestLine(const char* customerUid, const char* mobile, std::optional<QString> email)
{
    ServiceIntakeSaleLine line;
    line.source = ServiceIntakeSaleSourceENUM::external;
    line.customerUid = QString::fromLatin1(customerUid);
    OrderAddress address;
    address.mobile = QString::fromLatin1(mobile);
    address.email = email;
    line.customerAddress = address;
    return line;
}

Customer externalTestCustomer(const char* uid)
{
    Customer c;
    c.customerUid = QString::fromLatin1(uid);
    return c;
}

} // namespace

// A customer uid wins over any search. Without one, an e-mail alone is enough to search, and no
// contact at all means create. Contact details are trimmed first, so " 900 " becomes 900 and a
// mobile of two spaces counts as missing. Afterwards the number of hits decides: one is used, none
// creates, three are several.
TEST(ServiceIntakeExternalLookup, CustomerStepsTable)
{
    struct Case {
        const char* name;
        ServiceIntakeExternalCustomerStep step;
        Step kind;
        QString uid, mobile, email;
        // Filled for several only; a single match leaves it at 0.
        int count;
    } const cases[] = {
        {"a known customer",
         serviceIntakeExternalCustomerStart(externalTestLine("c-1", " 900 ", QStringLiteral("a@b.no"))), Step::use,
         "c-1", "900", "a@b.no", 0},
        {"only an e-mail searches",
         serviceIntakeExternalCustomerStart(externalTestLine("", "", QStringLiteral(" a@b.no "))), Step::search, "", "",
         "a@b.no", 0},
        {"no contact creates", serviceIntakeExternalCustomerStart(externalTestLine("", "  ", std::nullopt)),
         Step::create, "", "", "", 0},
        {"one match is used", serviceIntakeExternalCustomerMatch({externalTestCustomer("c-9")}), Step::use, "c-9", "",
         "", 0},
        {"none creates", serviceIntakeExternalCustomerMatch({}), Step::create, "", "", "", 0},
        {"three are several",
         serviceIntakeExternalCustomerMatch(
             {externalTestCustomer("a"), externalTestCustomer("b"), externalTestCustomer("c")}),
         Step::several, "", "", "", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.step.kind, c.kind);
        EXPECT_EQ(c.step.customerUid, c.uid);
        EXPECT_EQ(c.step.mobile, c.mobile);
        EXPECT_EQ(c.step.email, c.email);
        EXPECT_EQ(c.step.count, c.count);
    }
    // The step carries the matched customer whole, next to the uid the table compares.
    EXPECT_EQ(serviceIntakeExternalCustomerMatch({externalTestCustomer("c-9")}).customer, externalTestCustomer("c-9"));
}

// The serial goes into one serial field, and the others are cleared so that an earlier serial
// cannot remain beside the new one. The replaced fields are the answered and the cleared ones
// together.
TEST(ServiceIntakeExternalLookup, PrefillClearsTheOtherSerialFieldsAndFillsTheProduct)
{
    const QList<ServiceFormPlacement> form{
        externalTestPlacement("f-serial", ServiceFormFieldSystemKindENUM::serialNumber),
        externalTestPlacement("f-imei", ServiceFormFieldSystemKindENUM::imei),
        externalTestPlacement("f-product", ServiceFormFieldSystemKindENUM::product)};
    ServiceIntakeSaleLine line = externalTestLine("", "", std::nullopt);
    line.serialnumber = QStringLiteral("SN-77");
    line.productUid = QStringLiteral("p-1");
    line.productName = QStringLiteral("Phone");
    const ServiceIntakeExternalPrefill withTarget = serviceIntakeExternalPrefill(line, form, false);
    // Has to stop the test on failure, because the next lines index answers 0 and 1 and would read
    // past the end of a shorter list.
    ASSERT_EQ(withTarget.answers.size(), 2);
    // The target is taken from the result and not assumed: whichever field received SN-77, the
    // other one must be cleared.
    const QString target = withTarget.answers[0].fieldUid;
    EXPECT_EQ(withTarget.answers[0].value, "SN-77");
    EXPECT_EQ(withTarget.answers[1], (ServiceIntakePrefilledAnswer{"f-product", "p-1", "Phone"}));
    EXPECT_EQ(withTarget.clearedFieldUids, (QSet<QString>{target == "f-serial" ? "f-imei" : "f-serial"}));
    EXPECT_EQ(withTarget.replacedFieldUids(), (QSet<QString>{"f-serial", "f-imei", "f-product"}));

    // The line keeps its product name, Phone, so this also shows that a name without a uid gives
    // no product answer.
    line.serialnumber.clear();
    line.productUid.clear();
    const ServiceIntakeExternalPrefill bare = serviceIntakeExternalPrefill(line, form, false);
    EXPECT_TRUE(bare.answers.isEmpty()) << "no product uid, no product answer";
    EXPECT_EQ(bare.clearedFieldUids, (QSet<QString>{"f-serial", "f-imei"})) << "without a target both are cleared";
}

// Name and SKU are trimmed, and a blank one counts as missing; with both missing there is no line.
// A product uid also gives no line, since the prefill then answers the product field itself.
TEST(ServiceIntakeExternalLookup, ProductTextAndDescriptionLineTable)
{
    const AppLocalizations& l = AppLocalizations::current();
    struct Case {
        const char* name;
        const char* product;
        const char* sku;
        const char* productUid;
        QString line;
    } const cases[] = {
        {"name and SKU", " Helmet ", " H-1 ", "",
         l.serviceIntakeSaleExternalProduct(l.serviceIntakeSaleExternalProductNameSku("Helmet", "H-1"))},
        {"name only", "Helmet", " ", "", l.serviceIntakeSaleExternalProduct("Helmet")},
        {"SKU only", "", "H-1", "", l.serviceIntakeSaleExternalProduct(l.serviceIntakeSaleExternalProductSku("H-1"))},
        {"neither", " ", "", "", ""},
        {"a catalogue product needs no line", "Helmet", "H-1", "p-1", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ServiceIntakeSaleLine line = externalTestLine("", "", std::nullopt);
        line.productName = QString::fromUtf8(c.product);
        line.sku = QString::fromUtf8(c.sku);
        line.productUid = QString::fromUtf8(c.productUid);
        EXPECT_EQ(serviceIntakeExternalDescriptionLine(line), c.line);
    }
    // The table compares localized texts with localized texts and would not notice a changed
    // wording, so one sentence is written out.
    const QString line = QStringLiteral("Product from external order: Helmet");
    EXPECT_EQ(l.serviceIntakeSaleExternalProduct("Helmet"), line) << "the English catalogue";
    // The description is trimmed and then parted from the line by one empty line.
    EXPECT_EQ(serviceIntakeDescriptionWithLine(QStringLiteral(" Cracked "), line, true), "Cracked\n\n" + line);
    // With true, a blank description comes back untouched, its three spaces included, and the line
    // is not added. With false, the line alone becomes the description.
    EXPECT_EQ(serviceIntakeDescriptionWithLine(QStringLiteral("   "), line, true), "   ")
        << "the clerk still writes one";
    EXPECT_EQ(serviceIntakeDescriptionWithLine(QStringLiteral("   "), line, false), line);
    // An empty line adds nothing, not even the line breaks.
    EXPECT_EQ(serviceIntakeDescriptionWithLine(QStringLiteral("Cracked"), QString(), false), "Cracked");
}

// A number that starts with 00 or + keeps its own country code whatever the country says. A
// national number gets the code of a known country: 41234567 with NO becomes +4741234567. If the
// country is unknown the text is returned exactly as it came, outer spaces included.
TEST(ServiceIntakeExternalLookup, AnOrdersMobileBecomesInternational)
{
    struct Case {
        const char* name;
        const char* mobile;
        const char* country;
        const char* international;
    } const cases[] = {
        {"a leading double zero becomes a plus, the space stays", "0047 41234567", "NO", "+47 41234567"},
        {"a plus stays as it is", "+46 701234567", "NO", "+46 701234567"},
        {"national digits of a known country", "41234567", "NO", "+4741234567"},
        {"the country trimmed and upper-cased", "41234567", " no ", "+4741234567"},
        {"spaces around a national number go", " 41234567 ", "NO", "+4741234567"},
        {"a country the parser does not know", "41234567", "XX", "41234567"},
        {"an empty country", "41234567", "", "41234567"},
        {"an unknown country keeps the spaces around", " 41234567 ", "", " 41234567 "},
        {"an empty mobile", "", "NO", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(serviceIntakeInternationalMobile(QString::fromUtf8(c.mobile), QString::fromUtf8(c.country)),
                  QString::fromUtf8(c.international));
    }
    // The code comes back cleaned, " no " as NO. Unknown and empty codes both give nullopt, the
    // same countries for which the table leaves a national number as it is.
    EXPECT_EQ(serviceIntakeKnownCountry(QStringLiteral(" no ")), QStringLiteral("NO"));
    EXPECT_EQ(serviceIntakeKnownCountry(QStringLiteral("XX")), std::nullopt);
    EXPECT_EQ(serviceIntakeKnownCountry(QString()), std::nullopt);

    OrderAddress address;
    address.firstname = QStringLiteral("Kari");
    address.mobile = QStringLiteral("0047 41234567");
    address.email = QStringLiteral("kari@example.no");
    address.countryCode = QStringLiteral("NO");
    // A copy with one change, so the comparison is with the whole address and not with the mobile
    // alone.
    OrderAddress expected = address;
    expected.mobile = QStringLiteral("+47 41234567");
    EXPECT_EQ(serviceIntakeNewCustomerAddress(address), expected) << "only the mobile changes";
}
