/*
 * Follows the terms of a service case from acceptance to voiding, and checks who may do it, what a
 * signature must look like and how a signing address works. SetUp builds the server, links one
 * device and signs in Kari and Ola. Requests then go through call(), as Kari unless another token
 * is given, while signOnPage() posts with no token, as a customer would. Most checks send a
 * request and then read the case or its acceptances again, so they test what was kept as well as
 * what was answered. Log lines are collected from the start, for the check that signing tokens
 * stay out of them.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <memory>

#include "standin/server.h"
#include "tallyra_api/api_config.h"

using tallyra::standin::StandinServer;

namespace standin_service_terms_tests {

QJsonObject termsObject(const StandinServer::Answer& a) { return QJsonDocument::fromJson(a.body).object(); }

QByteArray termsBody(const QJsonObject& o) { return QJsonDocument(o).toJson(QJsonDocument::Compact); }

// A small drawn signature as a PNG file, with filler after its end so the Base64 text reaches a size.
QByteArray signaturePng(qsizetype paddedTo = 0)
{
    QImage image(60, 20, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.drawLine(3, 15, 55, 4);
    // The painter has to let go of the image before it is saved.
    p.end();
    QByteArray bytes;
    // The buffer writes straight into bytes, so the finished file is there once save() returns.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    // The filler goes after the PNG, so the file still starts with its proper signature and
    // differs in size alone.
    if (paddedTo > bytes.size())
        bytes.append(QByteArray(paddedTo - bytes.size(), '\0'));
    return bytes;
}

// Both end with a slash, so a case uid can be appended directly. kCase is built from kStorgata
// when the program starts, and variables in one file are set in the order they are written, so it
// must stay below.
const QString kStorgata = QStringLiteral("/tenants/tenant-demo/stores/store-demo-1/serviceorders/");
const QString kBryggen = QStringLiteral("/tenants/tenant-demo/stores/store-demo-2/serviceorders/");
// S-3002: Storgata's own case, terms not accepted.
const QString kCase = kStorgata + QStringLiteral("service-case-detail-2");

class StandinServiceTerms : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The log callback must be in the options before the server is made, which is why the
        // server is held by pointer and built here. The callback writes to this fixture's
        // logLines.
        StandinServer::Options options;
        options.log = [this](const QString& line) { logLines.append(line); };
        server = std::make_unique<StandinServer>(options);
        const QByteArray link = termsBody(QJsonObject{{"appId", tallyra::api::ApiConfig::applicationId()},
                                                      {"userCode", "1001"},
                                                      {"password", "demo1001"},
                                                      {"systemInformation", "Test PC"}});
        const auto linked = server->answer("POST", "/device/DEMO-1234/link", {}, link);
        ASSERT_EQ(linked.status, 200) << linked.body.constData();
        // One device token serves both logins below, so Kari and Ola are two users on the same PC.
        const QByteArray device = "Bearer " + termsObject(linked).value("token").toString().toLatin1();
        const auto login = server->answer("POST", "/account", device,
                                          termsBody(QJsonObject{{"userCode", "1001"}, {"password", "demo1001"}}));
        ASSERT_EQ(login.status, 200) << login.body.constData();
        kari = "Bearer " + termsObject(login).value("accessToken").toString().toLatin1();
        const auto olaLogin = server->answer("POST", "/account", device,
                                             termsBody(QJsonObject{{"userCode", "1002"}, {"password", "demo1002"}}));
        ASSERT_EQ(olaLogin.status, 200) << olaLogin.body.constData();
        ola = "Bearer " + termsObject(olaLogin).value("accessToken").toString().toLatin1();
    }
    // An empty token means Kari, so a request without any token cannot be made through here. Tests
    // that need one call server->answer themselves.
    StandinServer::Answer call(const char* method, const QString& path, const QByteArray& body = {},
                               const QByteArray& who = {})
    {
        return server->answer(method, path, who.isEmpty() ? kari : who, body);
    }
    // Without a png the signature key is left out of the body altogether. The uid comes from the
    // caller, so a test can repeat it to play a retry.
    StandinServer::Answer accept(const QString& uid, const char* method, std::optional<QByteArray> png = {},
                                 const QString& casePath = kCase)
    {
        QJsonObject o{{"acceptanceUid", uid}, {"method", method}};
        if (png)
            o.insert("signature", QString::fromLatin1(png->toBase64()));
        return call("POST", casePath + "/termsacceptances", termsBody(o));
    }
    // Asks the server anew at each call, so two calls in one test can differ if something was
    // recorded between them.
    QJsonArray acceptances() { return termsObject(call("GET", kCase + "/termsacceptances")).value("items").toArray(); }
    bool accepted() { return termsObject(call("GET", kCase)).value("termsAccepted").toBool(); }
    // Reads one page of 100, so the counts taken from it hold for a case with no more events than
    // that.
    QStringList eventTypes()
    {
        QStringList types;
        for (const auto& e : termsObject(call("GET", kCase + "/events?pageSize=100")).value("items").toArray())
            types.append(e.toObject().value("eventType").toString());
        return types;
    }
    // Each call opens a new session, and that ends the one before it for the same case.
    QString session()
    {
        const auto s = call("POST", kCase + "/signingsession");
        EXPECT_EQ(s.status, 200) << s.body.constData();
        return termsObject(s).value("signingUrl").toString();
    }
    // The customer's phone posts to the signing address: no token of a device or a user.
    int signOnPage(const QString& url, const QByteArray& png = signaturePng())
    {
        const QString path = QUrl(url).path();
        return server
            ->answer("POST", path, {}, termsBody(QJsonObject{{"signature", QString::fromLatin1(png.toBase64())}}))
            .status;
    }

    std::unique_ptr<StandinServer> server;
    QByteArray kari;
    QByteArray ola;
    QStringList logLines;
};

TEST_F(StandinServiceTerms, AnAcceptanceIsRecordedOnceAndVoidedWithAReason)
{
    // The rest means something only if the case starts out without accepted terms.
    ASSERT_FALSE(accepted());
    const auto first = accept("acc-1", "IN_STORE");
    ASSERT_EQ(first.status, 200) << first.body.constData();
    EXPECT_EQ(termsObject(first).value("method").toString(), "IN_STORE");
    EXPECT_EQ(termsObject(first).value("termsText").toString(),
              QString::fromUtf8("Reparasjoner utføres etter gjeldende vilkår."));
    EXPECT_TRUE(accepted());
    // The retry with its uid is a duplicate; another uid meets accepted terms.
    const auto again = accept("acc-1", "IN_STORE");
    // Both refusals fit this request, since the uid is taken and the terms are accepted. The
    // duplicate code must win, so that a client can tell its own retry from somebody else's
    // acceptance.
    EXPECT_EQ(again.status, 409);
    EXPECT_EQ(termsObject(again).value("code").toString(), "ErrDuplicatePrimaryKey");
    const auto other = accept("acc-2", "IN_STORE");
    EXPECT_EQ(other.status, 409);
    EXPECT_EQ(termsObject(other).value("code").toString(), "ErrTermsAlreadyAccepted");
    // Neither refused attempt left a record.
    EXPECT_EQ(acceptances().size(), 1);

    const QString voidPath = kCase + "/termsacceptances/acc-1/void";
    // A reason of nothing but spaces and a tab is refused, and the acceptance stays in force.
    EXPECT_EQ(call("POST", voidPath, termsBody(QJsonObject{{"reason", "  \t "}})).status, 400);
    EXPECT_TRUE(accepted());
    const auto voided = call("POST", voidPath, termsBody(QJsonObject{{"reason", "  Wrong customer "}}));
    ASSERT_EQ(voided.status, 200) << voided.body.constData();
    EXPECT_FALSE(termsObject(voided).value("termsAccepted").toBool());
    // The reason is stored without the spaces around it. The voided acceptance stays in the list,
    // with its reason, and is not removed.
    EXPECT_EQ(acceptances().at(0).toObject().value("voidReason").toString(), "Wrong customer");
    // Voiding twice conflicts with 409, while an acceptance uid that the case does not have gives
    // 404.
    EXPECT_EQ(call("POST", voidPath, termsBody(QJsonObject{{"reason", "Again"}})).status, 409);
    EXPECT_EQ(call("POST", kCase + "/termsacceptances/nope/void", termsBody(QJsonObject{{"reason", "x"}})).status, 404);

    // Accepted again: the newest is listed first.
    ASSERT_EQ(accept("acc-3", "COUNTER_DEVICE", signaturePng()).status, 200);
    const QJsonArray listed = acceptances();
    // The count includes the voided acc-1, and it must be right before at(0) is read.
    ASSERT_EQ(listed.size(), 2);
    EXPECT_EQ(listed.at(0).toObject().value("acceptanceUid").toString(), "acc-3");
    // Two acceptances and one void went through. The refused attempts in between must not have
    // added events of these types.
    EXPECT_EQ(eventTypes().count("TERMS_ACCEPTED"), 2);
    EXPECT_EQ(eventTypes().count("TERMS_VOIDED"), 1);
}

TEST_F(StandinServiceTerms, ASignatureGoesOnlyWithTheScreenAndAsAPngOfAtMostHalfAMillionCharacters)
{
    // This text is sent as valid Base64, so it can fail only on what it decodes to. Broken Base64
    // is tried separately below.
    const QByteArray notPng = QByteArray("GIF89a not an image at all");
    // The one accepted row has to be last: once it is recorded, the terms are accepted and a
    // further row would meet 409 and not 400.
    struct Case {
        const char* name;
        const char* method;
        std::optional<QByteArray> png;
        int status;
    } const cases[] = {
        {"screenWithout", "COUNTER_DEVICE", std::nullopt, 400},
        {"screenNotPng", "COUNTER_DEVICE", notPng, 400},
        {"storeWith", "IN_STORE", signaturePng(), 400},
        {"noMethod", "", std::nullopt, 400},
        // 375,003 bytes are 500,004 Base64 characters.
        {"tooLarge", "COUNTER_DEVICE", signaturePng(375003), 400},
        // 375,000 bytes are exactly 500,000 characters.
        {"atTheLimit", "COUNTER_DEVICE", signaturePng(375000), 200},
    };
    // Text that is not Base64 at all.
    const auto bad =
        call("POST", kCase + "/termsacceptances",
             termsBody(QJsonObject{
                 {"acceptanceUid", "sig-x"}, {"method", "COUNTER_DEVICE"}, {"signature", "iVBORw0KGgo!!not-base64"}}));
    EXPECT_EQ(bad.status, 400);
    // The counter gives the uids sig-1 to sig-6, so no row can fail as a duplicate of another.
    int n = 0;
    for (const Case& c : cases) {
        const auto a = accept(QStringLiteral("sig-%1").arg(++n), c.method, c.png);
        // The body is cut to 200 characters, since an answer may carry a signature of half a
        // million.
        EXPECT_EQ(a.status, c.status) << c.name << " " << a.body.left(200).constData();
    }
    // Just the row at the limit was stored, and its signature comes back at full length: 375,000 /
    // 3 * 4 = 500,000.
    ASSERT_EQ(acceptances().size(), 1);
    EXPECT_EQ(acceptances().at(0).toObject().value("signature").toString().size(), 500000);
}

TEST_F(StandinServiceTerms, OnlyTheCaseStoreOrWorkshopRecordsVoidsAndOpensASession)
{
    // S-3004 is Bryggen's own: Storgata reads it and its acceptances, and changes nothing.
    const QString third = kStorgata + QStringLiteral("service-case-detail-4");
    EXPECT_EQ(call("GET", third + "/termsacceptances").status, 200);
    EXPECT_EQ(accept("far-1", "IN_STORE", std::nullopt, third).status, 403);
    EXPECT_EQ(call("POST", third + "/signingsession").status, 403);
    // far-1 was refused above and does not exist, yet the answer is 403 and not 404: the right to
    // change the case is checked before the acceptance is looked up.
    EXPECT_EQ(call("POST", third + "/termsacceptances/far-1/void", termsBody(QJsonObject{{"reason", "x"}})).status,
              403);
    // Ola holds cases at Bryggen, not Storgata: nothing of Storgata's case.
    const QString viaBryggen = kBryggen + QStringLiteral("service-case-detail-2");
    // The same case is addressed through Bryggen's path with Ola's token, and going through a
    // store of her own does not open it to her.
    EXPECT_EQ(call("POST", viaBryggen + "/signingsession", {}, ola).status, 403);
    ASSERT_EQ(accept("near-1", "IN_STORE").status, 200);
    // Without a user token nothing is read or written.
    EXPECT_EQ(server->answer("POST", kCase + "/signingsession", {}, {}).status, 401);
    EXPECT_TRUE(accepted());
}

// The steps depend on each other: two sessions, failed posts, one signing, a void and then a
// session that has already ended. Each dead address answers 404, whether it was replaced, unknown,
// used or expired, so the page does not tell which.
TEST_F(StandinServiceTerms, TheSigningPageTakesOnlyALiveTokenOnceAndNeverLogsIt)
{
    const QString superseded = session();
    const QString url = session();
    ASSERT_TRUE(url.startsWith(QStringLiteral("http://127.0.0.1:"))) << url.toStdString();
    // The token is the last part of the address. At six bits a character, 21 characters hold 126
    // bits and 22 hold 132, so 22 is the least that reaches 128.
    const QString token = url.section(u'/', -1);
    // 128 random bits at least: 22 or more Base64 characters.
    EXPECT_GE(token.size(), 22);
    EXPECT_NE(superseded, url);

    EXPECT_EQ(signOnPage(superseded), 404);
    EXPECT_EQ(signOnPage(QStringLiteral("http://127.0.0.1/sign/unknown-token")), 404);
    // A bad image gives 400 and does not use up the token, since the same address signs with 200
    // just below.
    EXPECT_EQ(signOnPage(url, QByteArray("not a png")), 400);
    EXPECT_FALSE(accepted());
    EXPECT_EQ(signOnPage(url), 200);
    EXPECT_TRUE(accepted());
    const QJsonObject portal = acceptances().at(0).toObject();
    // The method is set by the server; the page's body carries a signature and nothing else.
    EXPECT_EQ(portal.value("method").toString(), "PORTAL_LINK");
    EXPECT_FALSE(portal.value("signature").toString().isEmpty());
    // Spent, and the terms are accepted: the same answer as an unknown token.
    EXPECT_EQ(signOnPage(url), 404);
    const auto closed = call("POST", kCase + "/signingsession");
    EXPECT_EQ(closed.status, 409);
    EXPECT_EQ(termsObject(closed).value("code").toString(), "ErrTermsAlreadyAccepted");

    // Voided again, a session that ends on arrival (lifetime 0) signs nothing.
    ASSERT_EQ(call("POST", kCase + "/termsacceptances/" + portal.value("acceptanceUid").toString() + "/void",
                   termsBody(QJsonObject{{"reason", "Signed the wrong case"}}))
                  .status,
              200);
    // The lifetime is changed after the void, and both are needed: with accepted terms the session
    // call would answer 409, and with the usual lifetime the address would still be alive.
    ASSERT_EQ(server->answer("PUT", "/_standin/signing", {}, "{\"lifetimeSeconds\":0}").status, 200);
    // It expires at its making: between the clock read before and after (a slow run crosses a second).
    const auto clockNow = [&] { return termsObject(call("GET", "/_standin/clock")).value("now").toString().left(19); };
    // The clock is read on both sides of the call. The times are cut to whole seconds, and in this
    // form text order is the same as time order, so plain string comparison works.
    const QString before = clockNow();
    const auto ended = call("POST", kCase + "/signingsession");
    const QString after = clockNow();
    const QString expiresAt = termsObject(ended).value("expiresAt").toString().left(19);
    // A missing expiresAt would be empty, and this line names that cause apart from the range
    // check.
    EXPECT_EQ(expiresAt.size(), 19);
    EXPECT_TRUE(before <= expiresAt && expiresAt <= after)
        << before.toStdString() << " " << expiresAt.toStdString() << " " << after.toStdString();
    EXPECT_EQ(signOnPage(termsObject(ended).value("signingUrl").toString()), 404);
    EXPECT_FALSE(accepted());

    // This comes last so that it covers the lines logged by all the requests above, the successful
    // signing included.
    for (const QString& line : logLines)
        EXPECT_FALSE(line.contains(token) || line.contains(superseded.section(u'/', -1))) << line.toStdString();
    // The server's own list of received requests is held to the same rule, although the token was
    // part of the path that was posted.
    for (const auto& r : server->received())
        EXPECT_FALSE(r.path.contains(token)) << r.path.toStdString();
}

} // namespace standin_service_terms_tests
