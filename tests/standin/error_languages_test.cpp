#include <gtest/gtest.h>

#include <functional>

#include <nlohmann/json.hpp>

#include "standin/error_texts.h"
#include "standin/server.h"
#include "tallyra_api/api_config.h"

using namespace tallyra::standin;

namespace standin_error_languages_tests {

// Does not throw on a body that is no JSON; the result is then a discarded value.
Json errorJson(const Answer& a) { return Json::parse(a.body.toStdString(), nullptr, false); }

// A linked Storgata PC; Kari (1001) may work with service, Emma (1003) may not.
class StandinErrorLanguages : public ::testing::Test {
public:
    // The order matters: signIn() sends the device token, so the link has to come first. A failed
    // ASSERT in SetUp() also keeps the test body from running without tokens.
    void SetUp() override
    {
        const Json link{{"appId", tallyra::api::ApiConfig::applicationId().toStdString()},
                        {"userCode", "1001"},
                        {"password", "demo1001"},
                        {"systemInformation", "Test PC"}};
        const Answer linked =
            server.answer("POST", "/device/DEMO-1234/link", {}, QByteArray::fromStdString(link.dump()));
        ASSERT_EQ(linked.status, 200) << linked.body.constData();
        device = "Bearer " + QByteArray::fromStdString(errorJson(linked).value("token", ""));
        kari = signIn("1001");
        emma = signIn("1003");
    }
    // The demo passwords follow from the user code: "1001" signs in with "demo1001". The result is
    // the whole header value, "Bearer " included, ready for ask().
    QByteArray signIn(const char* code)
    {
        const Json body{{"userCode", code}, {"password", std::string("demo") + code}};
        const Answer login = server.answer("POST", "/account", device, QByteArray::fromStdString(body.dump()));
        EXPECT_EQ(login.status, 200) << login.body.constData();
        return "Bearer " + QByteArray::fromStdString(errorJson(login).value("accessToken", ""));
    }
    // An empty language sends no accept-language header at all, which is a case of its own and not
    // the same as an unknown language. A null body is sent as no bytes, because dump() would
    // otherwise write the word null.
    Answer ask(const QByteArray& method, const QString& path, const QByteArray& who, const QByteArray& language,
               const Json& body = Json())
    {
        QHash<QByteArray, QByteArray> headers{{"authorization", who}};
        if (!language.isEmpty())
            headers.insert("accept-language", language);
        return server.answer(Request::make(
            method, path, body.is_null() ? QByteArray() : QByteArray::fromStdString(body.dump()), headers));
    }

    StandinServer server;
    // This and the two user tokens are stored with their "Bearer " prefix and go into the
    // authorization header as they are.
    QByteArray device;
    QByteArray kari;
    QByteArray emma;
};

} // namespace standin_error_languages_tests

using namespace standin_error_languages_tests;

TEST_F(StandinErrorLanguages, RefusalsComeInTheRequestsLanguageWithTheirCodes)
{
    const QString cases = QStringLiteral("/tenants/tenant-demo/stores/store-demo-1/serviceorders");
    // One kind of refusal and the way to provoke it. A null code means that status and code are
    // not fixed here but taken from a sign-in sent without a language.
    struct Refused {
        const char* name;
        std::function<Answer(StandinErrorLanguages&, const QByteArray&)> call;
        int status;
        const char* code;
    };
    const Refused refusals[] = {
        {"no service permission",
         [&](StandinErrorLanguages& t, const QByteArray& l) {
             return t.ask("GET", cases + "/types/service-type-bike/intakeform", t.emma, l);
         },
         403, "ErrForbidden"},
        {"no such case",
         [&](StandinErrorLanguages& t, const QByteArray& l) {
             return t.ask("GET", cases + "/no-such-case", t.kari, l);
         },
         404, "ErrNotFound"},
        {"terms not accepted",
         [&](StandinErrorLanguages& t, const QByteArray& l) {
             // The language is part of the event's uid, as in "ev-lang-da", so that no request
             // repeats the uid of an earlier one and gets refused as a duplicate instead of for
             // the terms.
             return t.ask("POST", cases + "/service-case-demo-2/events", t.kari, l,
                          Json{{"serviceEventUid", "ev-lang-" + l.toStdString()},
                               {"eventType", "STATUS_CHANGED"},
                               {"serviceStatusUid", "service-status-bench"}});
         },
         409, "ErrTermsNotAccepted"},
        {"wrong PIN",
         [&](StandinErrorLanguages& t, const QByteArray& l) {
             // No seeded user has the code 7777, so this sign-in fails for every language.
             return t.ask("POST", "/account", t.device, l, Json{{"userCode", "7777"}, {"password", "0000"}});
         },
         0, nullptr},
    };
    struct Language {
        // Sent whole as the header. The rows cover a region ("de-DE" must give German) and a
        // weighted list ("nb-NO, en;q=0.5" must give Norwegian, the first choice, not English).
        const char* header;
        const char* forbidden;
        const char* notFound;
        const char* terms;
        const char* wrongPin;
    } const languages[] = {
        {"da", "Brugeren må ikke arbejde med serviceordrer", "Serviceordren findes ikke",
         "Kunden har ikke accepteret servicevilkårene", "Forkert brugerkode eller pinkode"},
        {"de-DE", "Der Benutzer darf nicht mit Serviceaufträgen arbeiten", "Der Serviceauftrag existiert nicht",
         "Der Kunde hat die Servicebedingungen nicht akzeptiert", "Falscher Benutzercode oder falsche PIN"},
        {"en", "The user may not work with service orders", "No such service order",
         "The customer has not accepted the service terms", "Wrong user code or PIN"},
        {"fi", "Käyttäjä ei saa käsitellä huoltotilauksia", "Huoltotilausta ei löydy",
         "Asiakas ei ole hyväksynyt huoltoehtoja", "Väärä käyttäjätunnus tai PIN-koodi"},
        {"nb-NO, en;q=0.5", "Brukeren har ikke tilgang til serviceordrer", "Serviceordren finnes ikke",
         "Kunden har ikke godtatt servicevilkårene", "Feil brukerkode eller PIN"},
        {"nn", "Brukaren har ikkje tilgang til serviceordrar", "Serviceordren finst ikkje",
         "Kunden har ikkje godteke servicevilkåra", "Feil brukarkode eller PIN"},
        {"sv", "Användaren får inte arbeta med serviceordrar", "Serviceordern finns inte",
         "Kunden har inte godkänt servicevillkoren", "Fel användarkod eller PIN-kod"},
        // A language the client does not speak, or none asked for: the stand-in's own words.
        {"pl, fr;q=0.8", "The user may not work with service orders", "No such service order",
         "The customer has not accepted the service terms", "Wrong user code or PIN"},
    };
    // The sign-in's answer without a language: as the code writes it.
    const Answer plain = ask("POST", "/account", device, {}, Json{{"userCode", "7777"}, {"password", "0000"}});
    ASSERT_GE(plain.status, 400);
    const std::string wrongPinCode = errorJson(plain).value("code", "");
    // Without a header the sign-in answers in the Norwegian of the code, whereas the "pl,
    // fr;q=0.8" row expects English. No language and an unsupported one are therefore not the same
    // case.
    EXPECT_EQ(errorJson(plain)["message"], "Feil brukerkode eller PIN");
    for (const Language& language : languages) {
        SCOPED_TRACE(language.header);
        // In the order of refusals[]: no permission, no such case, terms, wrong PIN. A new refusal
        // needs an entry here, a field in Language and a higher loop bound.
        const char* texts[] = {language.forbidden, language.notFound, language.terms, language.wrongPin};
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(refusals[i].name);
            const Answer a = refusals[i].call(*this, language.header);
            const Json body = errorJson(a);
            if (refusals[i].code) {
                EXPECT_EQ(a.status, refusals[i].status) << a.body.constData();
                EXPECT_EQ(body["code"], refusals[i].code);
            } else {
                // The wrong PIN has no values of its own in the table, so it is held against the
                // plain answer.
                EXPECT_EQ(a.status, plain.status);
                EXPECT_EQ(body["code"], wrongPinCode);
            }
            EXPECT_EQ(body["message"], texts[i]);
        }
    }
    // A value in a message stays as it is.
    EXPECT_EQ(refusalText("No order %1 in the store", QStringLiteral("70001")).in(QStringLiteral("sv")),
              QStringLiteral("Order 70001 finns inte i butiken"));
}
