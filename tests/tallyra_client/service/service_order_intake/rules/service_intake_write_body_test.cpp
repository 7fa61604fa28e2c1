// The create request of one unit, against bodies written out by hand, and its signature.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "service/service_order_intake/rules/service_intake_coverage.h"
#include "service/service_order_intake/rules/service_intake_write_body.h"
#include "support/qstring_printer.h"
#include "support/wire_fixtures.h"
#include "tallyra_api/api_utils.h"
#include "tallyra_api/gen/ServiceFormPlacementResponseSchema.h"
#include "tallyra_api/gen/ServiceOrderCreateRequestSchema.h"

using namespace tallyra;

namespace write_body_tests {

const api::Json& bodiesFixture()
{
    // Loaded on the first call and kept for the rest of the run. The others rely on getting the
    // same object each time, as they hold references and iterators into it.
    static const api::Json fixture = test::loadWireFixture("service_intake", "create_bodies.json");
    return fixture;
}

QString writeBodyQ(const api::Json& json, const char* key)
{
    // at() throws for a missing key and get() for a value that is no string, so a gap in the
    // fixture stops the test instead of passing as an empty text.
    return QString::fromStdString(json.at(key).get<std::string>());
}

QList<ServiceFormPlacement> writeBodyPlacements()
{
    QList<ServiceFormPlacement> out;
    // Takes the same way as a server answer, first the response schema and then the client's own
    // type, so the placements come out as the client would see them.
    for (const api::Json& p : bodiesFixture().at("placements"))
        out.append(ServiceFormPlacement::fromTallyraCore(api::ServiceFormPlacementResponseSchema::fromJson(p)));
    return out;
}

ServiceIntakeAnswers writeBodyAnswers()
{
    ServiceIntakeAnswers out;
    // begin and end come from two separate calls, which works only because both return the one
    // static fixture.
    for (auto it = bodiesFixture().at("answers").begin(); it != bodiesFixture().at("answers").end(); ++it) {
        ServiceIntakeAnswer a;
        // Unlike writeBodyQ this allows a missing key: an answer may have a single value, a list
        // of choices or neither, and the absent part stays empty.
        a.value = QString::fromStdString(it.value().value("value", std::string()));
        for (const api::Json& v : it.value().value("values", api::Json::array()))
            a.values.append(QString::fromStdString(v.get<std::string>()));
        out.insert(QString::fromStdString(it.key()), a);
    }
    return out;
}

ServiceIntakeAccounts writeBodyAccounts()
{
    ServiceIntakeAccounts out;
    // Accounts are grouped by the uid of their form field and keep the fixture's order within it.
    // The group is created with its first account, so a field with an empty list gets no entry.
    for (auto it = bodiesFixture().at("accounts").begin(); it != bodiesFixture().at("accounts").end(); ++it)
        for (const api::Json& a : it.value())
            out[QString::fromStdString(it.key())].append(ServiceIntakeAccount{writeBodyQ(a, "key"),
                                                                              writeBodyQ(a, "label"),
                                                                              writeBodyQ(a, "username"),
                                                                              writeBodyQ(a, "password"),
                                                                              {}});
    return out;
}

ServiceOrderCoverageENUM writeBodyCoverage(const std::string& wire)
{
    using C = ServiceOrderCoverageENUM;
    // Four wire words are matched by name; any other text ends in consumerClaim at the bottom.
    if (wire == "PAYABLE")
        return C::payable;
    if (wire == "SERVICE_AGREEMENT")
        return C::serviceAgreement;
    if (wire == "WARRANTY_CLAIM")
        return C::warrantyClaim;
    if (wire == "INSURANCE_CLAIM")
        return C::insuranceClaim;
    return C::consumerClaim;
}

// The inputs of the fixture's common unit with one case's coverage and typed amounts, read as the
// register press reads them.
ServiceIntakeCreateInputs writeBodyInputs(const api::Json& c)
{
    const api::Json& common = bodiesFixture().at("common");
    ServiceIntakeCreateInputs in;
    in.accounts = writeBodyAccounts();
    in.answers = writeBodyAnswers();
    in.placements = writeBodyPlacements();
    // Has to be set before the amounts below, since the coverage is passed to the functions that
    // read them.
    in.coverage = writeBodyCoverage(c.at("coverage").get<std::string>());
    in.claimNumber = writeBodyQ(c, "claimNumber");
    // The reading functions return nothing for an amount they refuse, and -1 then takes its place.
    // As negative amounts are among those refused, -1 cannot be mistaken for an amount that was
    // read.
    in.deductible = serviceIntakeDeductibleOrNull(in.coverage, writeBodyQ(c, "deductible")).value_or(-1);
    in.estimatedPrice = serviceIntakePriceOrNull(in.coverage, writeBodyQ(c, "estimatedPrice")).value_or(-1);
    in.maxPrice = serviceIntakePriceOrNull(in.coverage, writeBodyQ(c, "maxPrice")).value_or(-1);
    in.customerUid = writeBodyQ(common, "customerUid");
    in.serviceTypeUid = writeBodyQ(common, "serviceTypeUid");
    in.title = writeBodyQ(common, "title");
    in.description = writeBodyQ(common, "description");
    in.externalSalesOrderNumber = writeBodyQ(common, "externalSalesOrderNumber");
    // A text that is no ISO date gives an invalid QDateTime and no exception, so it would first be
    // noticed when the bodies are compared.
    in.readyAtEstimate = QDateTime::fromString(writeBodyQ(common, "readyAtEstimate"), Qt::ISODate);
    // Filled by position: the order line first, then the product. Both are strings, so a swap
    // would compile and show only in the sent body.
    in.saleFields = {writeBodyQ(common, "orderProductLineUid"), writeBodyQ(common, "productUid")};
    for (const api::Json& uid : common.at("serviceJobTypeUids"))
        in.serviceJobTypeUids.append(QString::fromStdString(uid.get<std::string>()));
    in.insurerCustomerUid = writeBodyQ(common, "insurer");
    return in;
}

// The body as the API client sends it, with the key and the secrets' uids of the fixture.
nlohmann::json writeBodySent(ServiceOrderCreate body)
{
    // The body is a copy, so the fixed key replaces the one inside without touching the caller's
    // object.
    body = body.copyWith(QStringLiteral("so-key-1"));
    // Secret uids are new in each build and can't be written down in a fixture. They are numbered
    // by position instead, from secret-1, which makes the order of the secrets part of the
    // comparison.
    for (qsizetype i = 0; i < body.secrets.size(); ++i)
        body.secrets[i].secretUid = QStringLiteral("secret-%1").arg(i + 1);
    // Null members are dropped before comparing, as the expected bodies list only what is sent.
    // Writing the text and parsing it again gives the same JSON type on both sides.
    return nlohmann::json::parse(api::omitNullValues(body.toTallyraCore().toJson()).dump());
}

TEST(ServiceIntakeWriteBody, EachCoverageSendsTheBodyWrittenForIt)
{
    const api::Json& f = bodiesFixture();
    for (const api::Json& c : f.at("coverages")) {
        SCOPED_TRACE(c.at("name").get<std::string>());
        // The expected body is put together in layers: the common base, then the members of this
        // coverage, then the form values and secrets. A later layer replaces a whole top-level
        // member and does not merge into it.
        nlohmann::json expected = nlohmann::json::parse(f.at("bodyBase").dump());
        for (auto it = c.at("body").begin(); it != c.at("body").end(); ++it)
            expected[it.key()] = nlohmann::json::parse(it.value().dump());
        expected["formValues"] = nlohmann::json::parse(f.at("sentFormValues").dump());
        expected["secrets"] = nlohmann::json::parse(f.at("sentSecrets").dump());
        const nlohmann::json sent = writeBodySent(serviceIntakeCreate(writeBodyInputs(c)));
        EXPECT_EQ(sent, expected) << sent.dump(1);
    }
}

TEST(ServiceIntakeWriteBody, ANegativeOrUnreadableAmountIsRefusedBeforeAnyRequest)
{
    // A row names its coverage and only the amounts it is about. The contains checks are needed
    // because writeBodyQ throws for a key that is not there.
    for (const api::Json& c : bodiesFixture().at("refused")) {
        SCOPED_TRACE(c.dump());
        const ServiceOrderCoverageENUM coverage = writeBodyCoverage(c.at("coverage").get<std::string>());
        if (c.contains("deductible")) {
            // The refusal has to be an empty result, which a caller can tell apart from an
            // accepted amount of 0.
            EXPECT_EQ(serviceIntakeDeductibleOrNull(coverage, writeBodyQ(c, "deductible")), std::nullopt);
        }
        if (c.contains("estimatedPrice")) {
            EXPECT_EQ(serviceIntakePriceOrNull(coverage, writeBodyQ(c, "estimatedPrice")), std::nullopt);
        }
        if (c.contains("maxPrice")) {
            EXPECT_EQ(serviceIntakePriceOrNull(coverage, writeBodyQ(c, "maxPrice")), std::nullopt);
        }
    }
}

TEST(ServiceIntakeWriteBody, TheSignatureFollowsContentAndUnitButNotUidsOrChoiceOrder)
{
    const api::Json payable = bodiesFixture().at("coverages").at(0);
    // Two builds from equal inputs differ only in what each build creates anew, which separates
    // the content of a request from its generated uids.
    const ServiceOrderCreate first = serviceIntakeCreate(writeBodyInputs(payable));
    const ServiceOrderCreate again = serviceIntakeCreate(writeBodyInputs(payable));
    // Two secrets have to exist before the lines below index into them.
    ASSERT_EQ(first.secrets.size(), 2);
    EXPECT_NE(first.secrets[0].secretUid, again.secrets[0].secretUid) << "each build mints new secret uids";
    // The row id goes into the signature next to the body, so two units with equal answers still
    // sign differently.
    const QString signature = serviceIntakeCreateSignature(first, "row-1");
    EXPECT_EQ(serviceIntakeCreateSignature(again, "row-1"), signature) << "new secret uids sign the same";
    EXPECT_EQ(serviceIntakeCreateSignature(first.copyWith("so-other"), "row-1"), signature) << "the key is not signed";
    EXPECT_NE(serviceIntakeCreateSignature(first, "row-2"), signature) << "each unit signs apart";
    // Looks for the uid as plain text, so the signature must not carry it in readable form either.
    EXPECT_FALSE(signature.contains(first.secrets[0].secretUid));

    // Choices picked in another order are sent as picked and signed alike.
    ServiceIntakeCreateInputs swapped = writeBodyInputs(payable);
    // The same two choices as in the fixture, only the other way round. A different choice would
    // change the content, and the equal signature expected below would no longer hold.
    swapped.answers["f-accessories"].values = {QStringLiteral("Charger"), QStringLiteral("Case")};
    const ServiceOrderCreate swappedBody = serviceIntakeCreate(swapped);
    // The request keeps the order as picked, so the sorting that makes the signatures equal must
    // happen while signing and not in the body.
    EXPECT_EQ(swappedBody.formValues[1].values, (QList<QString>{"Charger", "Case"}));
    EXPECT_EQ(serviceIntakeCreateSignature(swappedBody, "row-1"), signature);

    // Any sent content signs apart: the title, a job type, a password.
    ServiceIntakeCreateInputs retitled = writeBodyInputs(payable);
    // This and the two variants after it start from fresh inputs and change one thing each, so a
    // signature that stays equal points to the one part left out of it.
    retitled.title = QStringLiteral("Cracked back");
    EXPECT_NE(serviceIntakeCreateSignature(serviceIntakeCreate(retitled), "row-1"), signature);
    ServiceIntakeCreateInputs moreJobs = writeBodyInputs(payable);
    moreJobs.serviceJobTypeUids.append(QStringLiteral("job-c"));
    EXPECT_NE(serviceIntakeCreateSignature(serviceIntakeCreate(moreJobs), "row-1"), signature);
    ServiceIntakeCreateInputs newPassword = writeBodyInputs(payable);
    // The password belongs to the signed content although the uid of its secret does not: a
    // corrected password makes a different request, a rebuilt one the same.
    newPassword.accounts["f-accounts"][0].password = QStringLiteral("hunter3!");
    EXPECT_NE(serviceIntakeCreateSignature(serviceIntakeCreate(newPassword), "row-1"), signature);
}

} // namespace write_body_tests
