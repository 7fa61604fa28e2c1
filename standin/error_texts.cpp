#include "standin/error_texts.h"

#include <QList>
#include <QRegularExpression>
#include <QStringList>

// The stand-in's error messages in the seven languages of the client. A message is written in the
// code once (in English, or in Norwegian for the sign-in's own); "%1" stands for a value such as a
// number, which the translation takes over.
namespace tallyra::standin {

namespace {

struct ErrorText {
    // As the code writes it.
    const char* source;
    const char* en;
    const char* da;
    const char* de;
    const char* fi;
    const char* nb;
    const char* nn;
    const char* sv;
};

const ErrorText kErrorTexts[] = {
    {"The search names a store that does not exist", "The search names a store that does not exist",
     "Søgningen nævner en butik, der ikke findes", "Die Suche nennt eine Filiale, die es nicht gibt",
     "Haku mainitsee myymälän, jota ei ole", "Søket nevner en butikk som ikke finnes",
     "Søket nemner ein butikk som ikkje finst", "Sökningen nämner en butik som inte finns"},
    {"The search names a service status that no longer exists",
     "The search names a service status that no longer exists",
     "Søgningen nævner en servicestatus, der ikke findes længere",
     "Die Suche nennt einen Servicestatus, den es nicht mehr gibt", "Haku mainitsee huollon tilan, jota ei enää ole",
     "Søket nevner en servicestatus som ikke finnes lenger", "Søket nemner ein servicestatus som ikkje finst lenger",
     "Sökningen nämner en servicestatus som inte längre finns"},
    {"The search names a service type that no longer exists", "The search names a service type that no longer exists",
     "Søgningen nævner en servicetype, der ikke findes længere",
     "Die Suche nennt einen Servicetyp, den es nicht mehr gibt", "Haku mainitsee huoltotyypin, jota ei enää ole",
     "Søket nevner en servicetype som ikke finnes lenger", "Søket nemner ein servicetype som ikkje finst lenger",
     "Sökningen nämner en servicetyp som inte längre finns"},
    {"The till is not open", "The till is not open", "Kassen er ikke åben", "Die Kasse ist nicht geöffnet",
     "Kassa ei ole auki", "Kassen er ikke åpen", "Kassa er ikkje open", "Kassan är inte öppen"},
    {"The user may not work with service orders", "The user may not work with service orders",
     "Brugeren må ikke arbejde med serviceordrer", "Der Benutzer darf nicht mit Serviceaufträgen arbeiten",
     "Käyttäjä ei saa käsitellä huoltotilauksia", "Brukeren har ikke tilgang til serviceordrer",
     "Brukaren har ikkje tilgang til serviceordrar", "Användaren får inte arbeta med serviceordrar"},
    {"The customer has not accepted the service terms", "The customer has not accepted the service terms",
     "Kunden har ikke accepteret servicevilkårene", "Der Kunde hat die Servicebedingungen nicht akzeptiert",
     "Asiakas ei ole hyväksynyt huoltoehtoja", "Kunden har ikke godtatt servicevilkårene",
     "Kunden har ikkje godteke servicevilkåra", "Kunden har inte godkänt servicevillkoren"},
    {"No such service order", "No such service order", "Serviceordren findes ikke",
     "Der Serviceauftrag existiert nicht", "Huoltotilausta ei löydy", "Serviceordren finnes ikke",
     "Serviceordren finst ikkje", "Serviceordern finns inte"},
    {"The service order belongs to another store", "The service order belongs to another store",
     "Serviceordren tilhører en anden butik", "Der Serviceauftrag gehört zu einer anderen Filiale",
     "Huoltotilaus kuuluu toiselle myymälälle", "Serviceordren tilhører en annen butikk",
     "Serviceordren høyrer til ein annan butikk", "Serviceordern tillhör en annan butik"},
    {"No order %1 in the store", "No order %1 in the store", "Ordre %1 findes ikke i butikken",
     "Auftrag %1 gibt es in dieser Filiale nicht", "Tilausta %1 ei ole myymälässä", "Ordre %1 finnes ikke i butikken",
     "Ordre %1 finst ikkje i butikken", "Order %1 finns inte i butiken"},
    {"No order %1", "No order %1", "Ordre %1 findes ikke", "Auftrag %1 existiert nicht", "Tilausta %1 ei löydy",
     "Ordre %1 finnes ikke", "Ordre %1 finst ikkje", "Order %1 finns inte"},
    {"You have no role in the store %1", "You have no role in the store %1", "Du har ingen rolle i butikken %1",
     "Sie haben keine Rolle in der Filiale %1", "Sinulla ei ole roolia myymälässä %1",
     "Du har ingen rolle i butikken %1", "Du har inga rolle i butikken %1", "Du har ingen roll i butiken %1"},
    {"The user has no access to this store", "The user has no access to this store",
     "Brugeren har ikke adgang til denne butik", "Der Benutzer hat keinen Zugang zu dieser Filiale",
     "Käyttäjällä ei ole pääsyä tähän myymälään", "Brukeren har ikke tilgang til denne butikken",
     "Brukaren har ikkje tilgang til denne butikken", "Användaren har inte åtkomst till den här butiken"},
    {"The shipment has been sent", "The shipment has been sent", "Forsendelsen er allerede sendt",
     "Die Sendung wurde bereits verschickt", "Lähetys on jo lähetetty", "Forsendelsen er allerede sendt",
     "Sendinga er alt send", "Försändelsen är redan skickad"},
    {"The service order has no priced lines without a sales order",
     "The service order has no priced lines without a sales order",
     "Serviceordren har ingen prissatte linjer uden salgsordre",
     "Der Serviceauftrag hat keine bepreisten Zeilen ohne Verkaufsauftrag",
     "Huoltotilauksella ei ole hinnoiteltuja rivejä ilman myyntitilausta",
     "Serviceordren har ingen prisede linjer uten salgsordre", "Serviceordren har ingen prisa linjer utan salsordre",
     "Serviceordern har inga prissatta rader utan försäljningsorder"},
    {"Feil PIN-kode", "Wrong PIN", "Forkert pinkode", "Falsche PIN", "Väärä PIN-koodi", "Feil PIN-kode",
     "Feil PIN-kode", "Fel PIN-kod"},
    {"Feil brukerkode eller PIN", "Wrong user code or PIN", "Forkert brugerkode eller pinkode",
     "Falscher Benutzercode oder falsche PIN", "Väärä käyttäjätunnus tai PIN-koodi", "Feil brukerkode eller PIN",
     "Feil brukarkode eller PIN", "Fel användarkod eller PIN-kod"},
    {"PIN-koden er sperret", "The PIN is locked", "Pinkoden er spærret", "Die PIN ist gesperrt", "PIN-koodi on lukittu",
     "PIN-koden er sperret", "PIN-koden er sperra", "PIN-koden är spärrad"},
};

const char* textIn(const ErrorText& t, const QString& language)
{
    if (language == u"da")
        return t.da;
    if (language == u"de")
        return t.de;
    if (language == u"fi")
        return t.fi;
    if (language == u"nb")
        return t.nb;
    if (language == u"nn")
        return t.nn;
    if (language == u"sv")
        return t.sv;
    return t.en;
}

// The source as a whole-message pattern whose "%1" takes one word (a number, a uid).
QRegularExpression patternOf(const char* source)
{
    const QStringList parts = QString::fromUtf8(source).split(QStringLiteral("%1"));
    QStringList escaped;
    for (const QString& part : parts)
        escaped << QRegularExpression::escape(part);
    return QRegularExpression(u'^' + escaped.join(QStringLiteral("(\\S+)")) + u'$');
}

} // namespace

QString requestLanguage(const QByteArray& acceptLanguage)
{
    static const QStringList spoken{QStringLiteral("da"), QStringLiteral("de"), QStringLiteral("en"),
                                    QStringLiteral("fi"), QStringLiteral("nb"), QStringLiteral("nn"),
                                    QStringLiteral("sv")};
    for (const QByteArray& entry : acceptLanguage.split(',')) {
        QString tag = QString::fromLatin1(entry.split(';').first()).trimmed().toLower();
        tag = tag.section(u'-', 0, 0).section(u'_', 0, 0);
        if (tag == u"no")
            tag = QStringLiteral("nb");
        if (spoken.contains(tag))
            return tag;
    }
    return QStringLiteral("en");
}

QString localizedErrorMessage(const QString& message, const QString& language)
{
    for (const ErrorText& t : kErrorTexts) {
        const QRegularExpressionMatch m = patternOf(t.source).match(message);
        if (!m.hasMatch())
            continue;
        QString text = QString::fromUtf8(textIn(t, language));
        return m.lastCapturedIndex() >= 1 ? text.arg(m.captured(1)) : text;
    }
    return message;
}

} // namespace tallyra::standin
