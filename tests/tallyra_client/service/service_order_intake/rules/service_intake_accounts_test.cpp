/*
 * Checks how the accounts typed into an intake form are opened, cleared of a customer's address
 * and turned into secrets for the order. Accounts are kept per form field, apart from the plain
 * answers, and the two meet when the secrets are built, where the form decides which fields are
 * shown. The last test guards the printers, since passwords would otherwise reach test output and
 * debug lines.
 */
#include <gtest/gtest.h>

#include <QDebug>
#include <sstream>

#include "data/models/service/service_form.h"
#include "data/models/service/service_order_records.h"
#include "service/service_order_intake/rules/service_intake_accounts.h"

using namespace tallyra;

namespace {

ServiceIntakeAccount account(const char* key, const char* label, const char* username, const char* password,
                             std::optional<QString> filled = std::nullopt)
{
    return {QString::fromLatin1(key), QString::fromLatin1(label), QString::fromLatin1(username),
            QString::fromLatin1(password), std::move(filled)};
}

// Without shownFor the field has no condition. With it, the field is shown only when the answer to
// "locked" equals that text.
ServiceFormPlacement field(const char* uid, ServiceFormFieldTypeENUM type, const char* shownFor = nullptr)
{
    ServiceFormPlacement p;
    p.serviceFormFieldUid = QString::fromLatin1(uid);
    p.fieldType = type;
    if (shownFor)
        p.visibleWhen = ServiceFormPlacementCondition{QStringLiteral("locked"), QString::fromLatin1(shownFor)};
    return p;
}

} // namespace

TEST(ServiceIntakeAccounts, OpeningRowAndClearingByAddress)
{
    // A field missing from the map gets one blank row, with a key made from the field uid. A field
    // present with an empty list gets none, so a missing entry and an empty one must not be
    // treated alike.
    const QList<ServiceIntakeAccount> opening = serviceIntakeAccountsOf({}, "acc");
    ASSERT_EQ(opening.size(), 1);
    EXPECT_EQ(opening[0].key, "acc:opening");
    EXPECT_TRUE(opening[0].isBlank());
    EXPECT_TRUE(serviceIntakeAccountsOf({{"acc", {}}}, "acc").isEmpty()) << "rows removed stay removed";

    const ServiceIntakeAccounts accounts{
        {"acc",
         {account("k1", "Apple ID", " Ingrid@Example.no ", "pw1"), account("k2", "Google", "other@example.no", "pw2"),
          account("k3", "Telia", "ingrid@example.no", "pw3", QString("ingrid@example.no"))}},
    };
    // k1 matches although it was typed with capitals and outer spaces, so the comparison trims and
    // ignores case. Only the username goes; label and password stay. k3 is compared with an
    // account that has no filled value.
    const ServiceIntakeAccounts cleared = serviceIntakeAccountsWithoutUsernameOf(accounts, "ingrid@example.no");
    EXPECT_EQ(cleared["acc"][0], account("k1", "Apple ID", "", "pw1"));
    EXPECT_EQ(cleared["acc"][1], accounts["acc"][1]);
    EXPECT_EQ(cleared["acc"][2], account("k3", "Telia", "", "pw3"));
    // A filled-in address is cleared even when the customer left had none.
    const ServiceIntakeAccounts filledOnly = serviceIntakeAccountsWithoutUsernameOf(accounts, "");
    // An empty address matches no typed username, so k1 stays as it was. k3 is cleared because its
    // username is still the filled-in one.
    EXPECT_EQ(filledOnly["acc"][0], accounts["acc"][0]);
    EXPECT_EQ(filledOnly["acc"][2].username, QString());
    const ServiceIntakeAccounts untouched{{"acc", {account("k1", "Apple ID", "x@y", "pw")}}};
    // Sharing shows more than equality would: when nothing matches, the map is not even detached.
    EXPECT_TRUE(serviceIntakeAccountsWithoutUsernameOf(untouched, "ingrid@example.no").isSharedWith(untouched))
        << "the same map comes back";
}

TEST(ServiceIntakeAccounts, SecretsOfShownFieldsOnly)
{
    // "locked" is a yes/no; the second accounts field and the second secret show only for "true".
    const QList<ServiceFormPlacement> form{
        field("locked", ServiceFormFieldTypeENUM::boolean),
        field("acc", ServiceFormFieldTypeENUM::accounts),
        field("pin", ServiceFormFieldTypeENUM::secret),
        field("spaces", ServiceFormFieldTypeENUM::secret),
        field("empty", ServiceFormFieldTypeENUM::secret),
        field("hiddenAcc", ServiceFormFieldTypeENUM::accounts, "true"),
        field("hiddenPin", ServiceFormFieldTypeENUM::secret, "true"),
    };
    const ServiceIntakeAnswers answers{{"locked", {"false", {}}},
                                       {"pin", {"1234", {}}},
                                       {"spaces", {"  ", {}}},
                                       {"empty", {"", {}}},
                                       {"hiddenPin", {"9999", {}}}};
    // k1 loses the outer spaces of label and username but keeps those of the password. k2 passes
    // without a username. k3 has neither label nor password, k4 has a label of spaces only and k5
    // has no password, so these three give no secret.
    const ServiceIntakeAccounts accounts{
        {"acc",
         {account("k1", " Apple ID ", " ingrid ", " pw "), account("k2", "Google", "", "pw2"),
          account("k3", "", "only-username", ""), account("k4", "   ", "u", "pw4"), account("k5", "Label", "u", "")}},
        {"hiddenAcc", {account("k6", "Hidden", "u", "hidden-pw")}},
    };
    const QList<ServiceOrderSecretCreate> secrets = serviceIntakeSecrets(form, answers, accounts);
    struct Expected {
        const char* field;
        const char* label;
        const char* username;
        const char* value;
    } expected[] = {{"acc", "Apple ID", "ingrid", " pw "},
                    {"acc", "Google", "", "pw2"},
                    {"pin", "", "", "1234"},
                    {"spaces", "", "", "  "}};
    // Stops the test on a wrong count, because the loop below indexes secrets by the length of
    // expected.
    ASSERT_EQ(secrets.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(secrets[i].serviceFormFieldUid, QString::fromLatin1(expected[i].field));
        EXPECT_EQ(secrets[i].label, QString::fromLatin1(expected[i].label));
        EXPECT_EQ(secrets[i].username, QString::fromLatin1(expected[i].username));
        // A failure here prints only the expression, where EXPECT_EQ would print both values.
        EXPECT_TRUE(secrets[i].value == QString::fromLatin1(expected[i].value));
        EXPECT_EQ(secrets[i].secretUid.size(), 36);
    }
    const QList<ServiceOrderSecretCreate> again = serviceIntakeSecrets(form, answers, accounts);
    EXPECT_NE(again[0].secretUid, secrets[0].secretUid) << "new uids each build";
}

// Failure messages and debug lines of an account or a secret never show its password.
TEST(ServiceIntakeAccounts, NoPrinterShowsThePassword)
{
    const ServiceIntakeAccount a = account("k1", "Apple ID", "ingrid", "hunter2-secret");
    std::ostringstream printed;
    // PrintTo is called directly here and through PrintToString below, which has to find the same
    // overload by itself.
    PrintTo(a, &printed);
    ServiceOrderSecretCreate s;
    s.label = "Apple ID";
    s.value = "hunter2-secret";
    PrintTo(s, &printed);
    printed << ::testing::PrintToString(a) << ::testing::PrintToString(s);
    QString debugText;
    // The temporary QDebug ends with this statement, so debugText is complete before it is read.
    QDebug(&debugText) << a;
    EXPECT_EQ(printed.str().find("hunter2"), std::string::npos) << printed.str();
    EXPECT_FALSE(debugText.contains("hunter2")) << debugText.toStdString();
    // Shows that the account was really written, so the password check above cannot pass on empty
    // text.
    EXPECT_TRUE(debugText.contains("Apple ID"));
}
