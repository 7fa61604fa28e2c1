#include "standin/areas/service_portal.h"

#include <QCryptographicHash>
#include <QRandomGenerator>
#include <array>

#include <nlohmann/json.hpp>

#include "standin/areas/areas.h"
#include "standin/areas/service_cases.h"
#include "standin/call.h"
#include "standin/paging.h"
#include "standin/server.h"
#include "standin/store.h"
#include "tallyra_api/gen/ServiceTemplateVariableListResponse.h"

// The customer portal link of a case and the workshop's pre-written messages: renewing the link
// (told to the customer only through the portal-link text), sending one text of a type in the
// customer's language, else the tenant's, and the variables the texts may use.
namespace tallyra::standin {

namespace {

const QString kPortalTokens = QStringLiteral("servicePortalTokens");
const QString kPortalTemplates = QStringLiteral("transactionTemplates");
const QString kPortalVariables = QStringLiteral("serviceTemplateVariables");
const QString kPortalMessages = QStringLiteral("notifications");
const QString kPortalAssets = QStringLiteral("assets");
const QString kPortalAssetContents = QStringLiteral("assetContents");

std::string portalText(const Json& row, const char* key)
{
    const auto it = row.find(key);
    return it != row.end() && it->is_string() ? it->get<std::string>() : std::string();
}

QString portalQText(const Json& row, const char* key) { return QString::fromStdString(portalText(row, key)); }

QString portalDigest(const QString& token)
{
    return QString::fromLatin1(QCryptographicHash::hash(token.toUtf8(), QCryptographicHash::Sha256).toHex());
}

// 256 random bits from the system's generator.
QString newPortalToken()
{
    std::array<quint32, 8> words{};
    QRandomGenerator::system()->fillRange(words.data(), words.size());
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(words.data()), int(sizeof(words)))
                                   .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

// The token is kept, since later messages carry the link; the digest finds the case of a page.
QString renewPortalToken(StandinStore& store, const QString& serviceOrderUid)
{
    const QString token = newPortalToken();
    store.table(kPortalTokens)
        .put(serviceOrderUid, Json{{"token", token.toStdString()}, {"digest", portalDigest(token).toStdString()}});
    return token;
}

QString portalTokenOf(StandinStore& store, const QString& serviceOrderUid)
{
    if (const Json* row = store.table(kPortalTokens).find(serviceOrderUid))
        if (const QString token = portalQText(*row, "token"); !token.isEmpty())
            return token;
    return renewPortalToken(store, serviceOrderUid);
}

// The key texts are kept under: before the first "-" or "_", lower case.
QString portalLanguageKey(const QString& language)
{
    QString key = language.trimmed();
    for (const QChar mark : {QChar(u'-'), QChar(u'_')})
        if (const qsizetype at = key.indexOf(mark); at >= 0)
            key = key.left(at);
    return key.trimmed().toLower();
}

const Json* portalTemplateIn(StandinStore& store, const std::string& type, const QString& language)
{
    if (language.isEmpty())
        return nullptr;
    for (const auto& [uid, row] : store.table(kPortalTemplates).rows())
        if (portalText(row, "type") == type && portalQText(row, "language") == language
            && !portalQText(row, "template").trimmed().isEmpty())
            return &row;
    return nullptr;
}

// The type's text in the customer's language, else in the tenant's; none without either.
const Json* portalTemplateFor(StandinStore& store, const std::string& type, const Json* customer)
{
    const QString customerLanguage =
        customer ? portalLanguageKey(portalQText(*customer, "preferredLanguage")) : QString();
    if (const Json* found = portalTemplateIn(store, type, customerLanguage))
        return found;
    return portalTemplateIn(store, type, portalLanguageKey(store.tenant.languageCode));
}

QString portalFilled(Call& call, const Json& serviceOrder, QString text)
{
    const QString caseUid = portalQText(serviceOrder, "serviceOrderUid");
    QString storeName;
    for (const StandinShop& shop : call.store.stores)
        if (shop.store.storeUid == portalQText(serviceOrder, "storeUid"))
            storeName = shop.store.name;
    const QList<std::pair<QString, QString>> values{
        {QStringLiteral("serviceNumber"), portalQText(serviceOrder, "serviceNumber")},
        {QStringLiteral("serviceStatus"), portalQText(serviceOrder, "serviceStatusName")},
        {QStringLiteral("customerName"), portalQText(serviceOrder, "customerName")},
        {QStringLiteral("storeName"), storeName},
        {QStringLiteral("servicePortalLink"), service_portal::linkOf(call.store, caseUid, call.server.port())},
    };
    for (const auto& [name, value] : values)
        text.replace(QStringLiteral("{{.") + name + QStringLiteral("}}"), value);
    return text;
}

const Json* portalCustomer(Call& call, const Json& serviceOrder)
{
    return call.store.table(QStringLiteral("customers")).find(portalQText(serviceOrder, "customerUid"));
}

std::string portalChannel(const Json& value) { return value.is_string() ? value.get<std::string>() : std::string(); }

Answer regenerateServiceOrderPortalToken(Call& call)
{
    Json& serviceOrder = service_case_figures::caseToWrite(call);
    if (portalText(serviceOrder, "customerUid").empty())
        throw Refusal::conflict(QStringLiteral("ErrServiceOrderHasNoCustomer"),
                                refusalText("The service order has no customer to give a link"));
    const QString caseUid = portalQText(serviceOrder, "serviceOrderUid");
    renewPortalToken(call.store, caseUid);
    QList<std::string> channels;
    for (const Json& channel : call.body.value("notifications", Json::array()))
        if (const std::string c = portalChannel(channel); (c == "SMS" || c == "EMAIL") && !channels.contains(c))
            channels.append(c);
    const Json* customer = portalCustomer(call, serviceOrder);
    for (const std::string& channel : channels) {
        // Only to an address the customer has, and only through the portal-link text.
        if (!customer || portalText(*customer, channel == "SMS" ? "mobile" : "email").empty())
            continue;
        const Json* text = portalTemplateFor(
            call.store, channel == "SMS" ? "SMS_SERVICE_PORTAL_LINK_CHANGED" : "EMAIL_SERVICE_PORTAL_LINK_CHANGED",
            customer);
        if (!text)
            continue;
        service_case_figures::caseCustomerMessage(
            call, serviceOrder, "", channel,
            portalFilled(call, serviceOrder, portalQText(*text, "template")).toStdString(),
            portalFilled(call, serviceOrder, portalQText(*text, "subject")).toStdString());
    }
    service_case_figures::touchCase(call, serviceOrder);
    return jsonAnswer(serviceOrder);
}

Answer sendServiceOrderMessage(Call& call)
{
    Json& serviceOrder = service_case_figures::caseToWrite(call);
    const std::string channel = portalText(call.body, "messageType");
    const std::string type = portalText(call.body, "templateType");
    if (channel != "SMS" && channel != "EMAIL")
        throw Refusal::badRequest(refusalText("messageType: SMS or EMAIL"));
    const Json* customer = portalCustomer(call, serviceOrder);
    const Json* text = portalTemplateFor(call.store, type, customer);
    if (!text || !QString::fromStdString(type).startsWith(channel == "SMS" ? u"SMS_" : u"EMAIL_"))
        throw Refusal(400, QStringLiteral("ErrTemplateNotFound"),
                      refusalText("The tenant has no text of that type for the channel"));
    if (!customer || portalText(*customer, channel == "SMS" ? "mobile" : "email").empty())
        throw Refusal(400, QStringLiteral("ErrNoCustomerAddress"),
                      channel == "SMS" ? refusalText("The customer has no mobile number")
                                       : refusalText("The customer has no e-mail address"));
    const Json sent = service_case_figures::caseCustomerMessage(
        call, serviceOrder, "", channel, portalFilled(call, serviceOrder, portalQText(*text, "template")).toStdString(),
        portalFilled(call, serviceOrder, portalQText(*text, "subject")).toStdString());
    service_case_figures::touchCase(call, serviceOrder);
    const Json* row = call.store.table(kPortalMessages).find(portalQText(sent, "notificationUid"));
    return jsonAnswer(row ? row->value("notification", Json::object()) : Json::object());
}

Answer listServiceTemplateVariables(Call& call)
{
    QList<api::ServiceTemplateVariableSchema> found;
    for (const auto& [uid, row] : call.store.table(kPortalVariables).rows())
        found.append(api::ServiceTemplateVariableSchema::fromJson(row));
    const PageRequest request = PageRequest::read(call.query(), {});
    auto [items, paging] = pageOf(found, request, SortKeys<api::ServiceTemplateVariableSchema>{});
    api::ServiceTemplateVariableListResponse answer;
    answer.items = items;
    answer.paging = paging;
    return recordAnswer(answer);
}

bool portalAssetOnCase(const Json& asset, const std::string& caseUid)
{
    for (const Json& uid : asset.value("serviceOrderUids", Json::array()))
        if (uid.is_string() && uid.get<std::string>() == caseUid)
            return true;
    return false;
}

} // namespace

QString service_portal::linkOf(StandinStore& store, const QString& serviceOrderUid, quint16 port)
{
    return QStringLiteral("http://127.0.0.1:%1/portal/%2").arg(port).arg(portalTokenOf(store, serviceOrderUid));
}

Answer service_portal::answerPage(StandinStore& store, const QByteArray& method, const QStringList& segments)
{
    const Refusal unknown = Refusal::notFound(refusalText("No such portal page"));
    if (method != "GET" || segments.size() < 2)
        throw unknown;
    const std::string digest = portalDigest(segments.at(1)).toStdString();
    QString caseUid;
    for (const auto& [uid, row] : store.table(kPortalTokens).rows())
        if (portalText(row, "digest") == digest)
            caseUid = uid;
    const Json* serviceOrder = caseUid.isEmpty() ? nullptr : store.table(service_case_figures::kCases).find(caseUid);
    if (!serviceOrder || portalQText(*serviceOrder, "tenantUid") != store.tenantUid())
        throw unknown;
    const std::string caseKey = caseUid.toStdString();
    if (segments.size() == 4 && segments.at(2) == u"documents") {
        const Json* asset = store.table(kPortalAssets).find(segments.at(3));
        const Json* content = store.table(kPortalAssetContents).find(segments.at(3));
        if (!asset || !content || !asset->value("customerVisible", false) || !portalAssetOnCase(*asset, caseKey))
            throw unknown;
        Answer a;
        a.body = QByteArray::fromBase64(QByteArray::fromStdString(portalText(*content, "base64")));
        a.contentType = QByteArray::fromStdString(portalText(*asset, "mimeType"));
        if (a.contentType.isEmpty())
            a.contentType = "application/octet-stream";
        return a;
    }
    if (segments.size() != 2)
        throw unknown;
    // Only what the customer may see: the number, the status and the public entries.
    Json entries = Json::array();
    for (const auto& [uid, row] : store.table(service_case_figures::kCaseEvents).rows())
        if (portalText(row, "serviceOrderUid") == caseKey && portalText(row, "visibility") == "PUBLIC")
            entries.push_back(Json{{"createdAt", portalText(row, "createdAt")},
                                   {"eventType", portalText(row, "eventType")},
                                   {"note", portalText(row, "note")}});
    Json documents = Json::array();
    for (const auto& [uid, asset] : store.table(kPortalAssets).rows())
        if (asset.value("customerVisible", false) && portalAssetOnCase(asset, caseKey))
            documents.push_back(
                Json{{"name", portalText(asset, "name")},
                     {"path", "/portal/" + segments.at(1).toStdString() + "/documents/" + uid.toStdString()}});
    return jsonAnswer(Json{{"serviceNumber", portalText(*serviceOrder, "serviceNumber")},
                           {"status", portalText(*serviceOrder, "serviceStatusName")},
                           {"entries", entries},
                           {"documents", documents}});
}

void registerServicePortalArea(Operations& operations)
{
    operations.add(QStringLiteral("regenerateServiceOrderPortalToken"), regenerateServiceOrderPortalToken);
    operations.add(QStringLiteral("sendServiceOrderMessage"), sendServiceOrderMessage);
    operations.add(QStringLiteral("listServiceTemplateVariables"), listServiceTemplateVariables);
}

} // namespace tallyra::standin
