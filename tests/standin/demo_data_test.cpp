/*
 * Reads the demo files built into the program as resources and tries their entries against a
 * StandinServer, so a demo entry that does not work fails a test. Device codes are linked, users
 * sign in with each of their secrets, gift cards are looked up and used to pay, and status rules
 * are matched with the stored templates. Links and sign-ins go through the fixture's helpers, and
 * the device token from link() is what signIn() needs. Expected values come from the same rows the
 * server is asked about, with lower limits on the counts so that an empty file cannot pass.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include "standin/server.h"
#include "support/standin_sign_in.h"

using tallyra::standin::StandinServer;

// The README's tables of device codes, users and gift cards are written from the demo files; every
// entry of those files works against the stand-in as its table says.
namespace {

QJsonDocument demoFileOf(const char* name)
{
    QFile file(QStringLiteral(":/standin/demo/") + QLatin1String(name));
    // EXPECT and not ASSERT, because the function returns a value. A file that cannot be opened
    // gives an empty document, and the callers' count checks then stop the test.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return QJsonDocument::fromJson(file.readAll());
}

QJsonObject demoObject(const StandinServer::Answer& a) { return QJsonDocument::fromJson(a.body).object(); }

class StandinDemoData : public ::testing::Test {
protected:
    // Links a PC with the device code, user 1001 and PIN 1234; its device token.
    QByteArray link(const QString& code)
    {
        const QByteArray device = tallyra::test::standinDeviceToken(server, code, QStringLiteral("1001"), "1234");
        // The text "Bearer " alone has 7 characters, so only a longer value holds a token.
        EXPECT_GT(device.size(), 7) << code.toStdString();
        return device;
    }
    // PIN and password both go in the password field; the server tells them apart, not the caller.
    // The answer is returned unchecked because some callers expect a refusal.
    StandinServer::Answer signIn(const QByteArray& device, const QString& code, const QString& secret)
    {
        return server.answer(
            "POST", "/account", device,
            QJsonDocument(QJsonObject{{"userCode", code}, {"password", secret}}).toJson(QJsonDocument::Compact));
    }

    StandinServer server{StandinServer::Options{}};
};

TEST_F(StandinDemoData, EveryDeviceCodeLinksAPcToItsStoreAndTill)
{
    const QJsonArray codes = demoFileOf("device_codes.json").array();
    ASSERT_GE(codes.size(), 5);
    for (const auto& v : codes) {
        const QJsonObject c = v.toObject();
        SCOPED_TRACE(c.value("code").toString().toStdString());
        const QByteArray device = link(c.value("code").toString());
        // Asks the server which store and till the new token belongs to, and compares them with
        // the row of the file.
        const QJsonObject info = demoObject(server.answer("GET", "/device", device, {}));
        EXPECT_EQ(info.value("storeInfo").toObject().value("storeUid").toString(), c.value("storeUid").toString());
        EXPECT_EQ(info.value("tillInfo").toObject().value("tillUid").toString(), c.value("tillUid").toString());
        // Every setting in the file must be among those given, with the same key and value. The
        // order does not matter, and the server may give more settings than the file lists.
        for (const auto& s : c.value("settings").toArray()) {
            bool found = false;
            for (const auto& given : info.value("settings").toArray())
                found = found
                    || (given.toObject().value("key") == s.toObject().value("key")
                        && given.toObject().value("value") == s.toObject().value("value"));
            EXPECT_TRUE(found) << s.toObject().value("key").toString().toStdString();
        }
        EXPECT_EQ(signIn(device, "1001", "1234").status, 200);
    }
}

TEST_F(StandinDemoData, EveryUserSignsInWithTheirPinAndPasswordInEachOfTheirStores)
{
    // A PC of each store.
    const QHash<QString, QString> pcOf{{"store-demo-1", "DEMO1234"}, {"store-demo-2", "BERGEN01"}};
    QHash<QString, QByteArray> devices;
    const QJsonArray users = demoFileOf("users.json").array();
    // An exact count: adding or removing a demo user means changing this number too.
    ASSERT_EQ(users.size(), 5);
    for (const auto& v : users) {
        const QJsonObject u = v.toObject();
        const QString code = u.value("userCode").toString();
        SCOPED_TRACE(code.toStdString());
        const QJsonArray stores = u.value("stores").toArray();
        ASSERT_FALSE(stores.isEmpty());
        for (const auto& s : stores) {
            const QString storeUid = s.toObject().value("storeUid").toString();
            ASSERT_TRUE(pcOf.contains(storeUid)) << storeUid.toStdString();
            // One PC per store is linked on first use and then shared, so the users sign in one
            // after another on the same device token.
            if (!devices.contains(storeUid))
                devices.insert(storeUid, link(pcOf.value(storeUid)));
            for (const QString& secret : {u.value("pin").toString(), u.value("password").toString()}) {
                const auto a = signIn(devices.value(storeUid), code, secret);
                EXPECT_EQ(a.status, 200) << storeUid.toStdString() << " " << a.body.constData();
                EXPECT_FALSE(demoObject(a).value("accessToken").toString().isEmpty());
            }
        }
        // A secret that is neither the PIN nor the password must be refused; otherwise the
        // successes above would prove nothing.
        EXPECT_NE(signIn(devices.value(stores.first().toObject().value("storeUid").toString()), code, "0000").status,
                  200);
    }
}

TEST_F(StandinDemoData, EveryGiftCardLooksUpAsItIsAndPaysWhenItIsActiveValidAndNotEmpty)
{
    const QByteArray device = link("DEMO1234");
    const QByteArray access =
        "Bearer " + demoObject(signIn(device, "1001", "1234")).value("accessToken").toString().toLatin1();
    // Adds the tenant and store to the path and sends the access token of the one sign-in above.
    const auto inStore = [&](const QByteArray& method, const QString& path, const QByteArray& body = {}) {
        return server.answer(method, "/tenants/tenant-demo/stores/store-demo-1" + path, access, body);
    };
    const QJsonArray cards = demoFileOf("giftcards.json").object().value("giftcards").toArray();
    ASSERT_GE(cards.size(), 9);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    int paying = 0;
    for (const auto& v : cards) {
        const QJsonObject row = v.toObject().value("record").toObject();
        const QJsonObject card = row.value("card").toObject();
        const QString number = card.value("cardNumber").toString();
        SCOPED_TRACE(number.toStdString());
        QString query;
        // Only cards with a CVC in their row are looked up with the extra parameters; the others
        // are asked for by number alone.
        if (!row.value("cvc").toString().isEmpty())
            query = "?extensionCode=PAYEX_GIFTCARD&cvc=" + row.value("cvc").toString();
        const auto looked = inStore("GET", "/giftcards/" + number + query);
        ASSERT_EQ(looked.status, 200) << looked.body.constData();
        const QJsonObject found = demoObject(looked);
        EXPECT_EQ(found.value("balance").toInteger(), card.value("balance").toInteger());
        EXPECT_EQ(found.value("status").toString(), card.value("status").toString());
        // The active flag must follow the status alone: a card that is ACTIVE but empty or past
        // its date is still reported as active, although it cannot pay.
        EXPECT_EQ(found.value("active").toBool(), card.value("status").toString() == "ACTIVE");
        EXPECT_EQ(found.value("cvcRequired").toBool(), !row.value("cvc").toString().isEmpty());
        if (!row.value("cvc").toString().isEmpty()) {
            // The same card asked for without its CVC is refused, so the lookup above succeeded
            // because of the code.
            EXPECT_EQ(inStore("GET", "/giftcards/" + number).status, 422) << "the CVC is asked";
        }

        // The platform's gift cards and store credits pay at the counter.
        const QString system = row.value("extensionCode").toString();
        if (system != "TALLYRAGIFTCARD" && system != "STORE_CREDIT")
            continue;
        // Each card pays on an order of its own, so an earlier payment cannot change the result.
        const QString orderUid =
            demoObject(inStore("POST", "/orders", R"({"type":"ORDER"})")).value("orderUid").toString();
        inStore("POST", "/orders/" + orderUid + "/items",
                R"({"productUid":"product-sale-helmet","quantityOrdered":100})");
        const QString validTo = card.value("validTo").toString();
        // A card can pay when it is ACTIVE, has a balance above 0 and is not past validTo; an
        // empty validTo means no end date. An ACTIVE card with balance 0 is therefore expected to
        // be refused.
        const bool usable = card.value("status").toString() == "ACTIVE" && card.value("balance").toInteger() > 0
            && (validTo.isEmpty() || QDateTime::fromString(validTo, Qt::ISODateWithMs) > now);
        const QString method =
            system == "STORE_CREDIT" ? "payment-method-demo-STORE_CREDIT" : "payment-method-demo-TALLYRAGIFTCARD";
        // Pays the whole balance, but at least 100: a balance of 50000 asks for 50000, while a
        // balance of 0 asks for 100, so that an empty card is refused for its balance and not for
        // a zero amount. The card number fills both the settlement's uid and the REFERENCE
        // parameter.
        const auto paid = inStore("POST", "/orders/" + orderUid + "/settlements",
                                  QStringLiteral(R"({"amount":%1,"storePaymentMethodUid":"%2","settlementUid":"u-%3",)"
                                                 R"("parameters":[{"key":"REFERENCE","value":"%3"}]})")
                                      .arg(std::max<qint64>(card.value("balance").toInteger(), 100))
                                      .arg(method, number)
                                      .toUtf8());
        EXPECT_EQ(paid.status, usable ? 201 : 422) << paid.body.constData();
        // Adds 1 for a usable card and 0 for the others.
        paying += usable;
        if (usable) {
            // The amount was the full balance, so a new lookup must show that it was taken from
            // the card.
            EXPECT_EQ(demoObject(inStore("GET", "/giftcards/" + number)).value("balance").toInteger(), 0)
                << "the whole balance paid";
        }
    }
    // Keeps the test from passing on refusals alone if the demo cards expire or are used up.
    EXPECT_GE(paying, 3);
}

// A status rule names the template its status sends: a type the tenant keeps a template of, for the
// rule's own channel ("SMS_…" for an SMS rule), as the client looks it up to show the text.
TEST_F(StandinDemoData, EveryStatusRuleNamesATemplateOfItsChannel)
{
    // Collects the types of the tenant's templates first, so that each rule can be checked against
    // them whatever the order of the rows.
    QSet<QString> types;
    for (const auto& [uid, row] : server.store().table(QStringLiteral("transactionTemplates")).rows())
        types.insert(QString::fromStdString(row.value("type", std::string())));
    const auto& rules = server.store().table(QStringLiteral("serviceStatusRules")).rows();
    // Without this, an empty table would skip the loop and pass.
    ASSERT_FALSE(rules.empty());
    for (const auto& [uid, rule] : rules) {
        SCOPED_TRACE(uid.toStdString());
        const QString type = QString::fromStdString(rule.value("templateType", std::string()));
        const QString channel = QString::fromStdString(rule.value("messageType", std::string()));
        EXPECT_TRUE(types.contains(type)) << type.toStdString();
        // The underscore is part of the comparison, so the channel must be the whole first word of
        // the type. An SMS rule that names EMAIL_WELCOME_CUSTOMER passes the check above but fails
        // here.
        EXPECT_TRUE(type.startsWith(channel + u'_')) << type.toStdString();
    }
}

} // namespace
