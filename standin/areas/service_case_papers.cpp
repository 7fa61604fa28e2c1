/*
 * Answers the calls that create, fill, change, remove and download assets, and those that print,
 * render and mail a case's papers. An asset lives in two tables under one uid: the record from
 * createAsset and the base64 bytes from uploadAsset, so the upload needs the record first and the
 * download needs both. Cases hold copies of asset records, and a handler that changes an asset
 * passes it through casesFollowAsset to bring those copies in line. The paper handlers check the
 * request by throwing Refusal, and write their rows of prints, reports, mails and log entries once
 * the checks have passed.
 */
#include <QBuffer>
#include <QFont>
#include <QImage>
#include <QMimeDatabase>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QUuid>

#include <nlohmann/json.hpp>

#include "standin/areas/areas.h"
#include "standin/areas/service_cases.h"
#include "standin/call.h"
#include "standin/json_text.h"
#include "standin/server.h"
#include "standin/store.h"
#include "tallyra_api/wire/date_time.h"

// The files of the cases (assets: a record made first, its bytes uploaded after, both under the
// uid the client made) and the cases' papers: the store papers printed on a store printer, the
// documents as PDF with the chosen photos, and a document e-mailed to the customer.
namespace tallyra::standin {

namespace {

using service_case_figures::caseToRead;
using service_case_figures::caseToWrite;
using service_case_figures::kCases;
using service_case_figures::touchCase;

// Asset uid -> the record made by createAsset. Its serviceOrderUids is the link to the cases, and
// casesFollowAsset finds them from there.
const QString kAssets = QStringLiteral("assets");
// Asset uid -> {"base64": the uploaded bytes}.
const QString kAssetContents = QStringLiteral("assetContents");
// Asset uid -> {"count": downloads answered}.
const QString kAssetDownloads = QStringLiteral("assetDownloads");
// Print uid -> the case, the type of paper, the printer and the time, one row per accepted print.
const QString kCasePrints = QStringLiteral("serviceOrderPrints");
const QString kCaseReports = QStringLiteral("serviceOrderReports");
// Notification uid -> the document mailed. The key is the same as in the notifications table, so
// the two rows of one mail can be matched.
const QString kCaseDocumentEmails = QStringLiteral("serviceOrderDocumentEmails");
// Notification uid -> {"storeUid", "notification"}. The message sits one level down, so a reader
// of the table has to look under "notification" for its fields.
const QString kNotifications = QStringLiteral("notifications");
// The type of template that must have a text in the tenant's language before a document can be
// mailed.
const QString kDocumentTemplate = QStringLiteral("EMAIL_SERVICE_DOCUMENT_SENT");

// Two calls may give different texts, so a handler that writes several fields meant to agree takes
// the time once and reuses it, as createAsset does for createdAt and lastModifiedAt.
std::string nowText(Call& call) { return api::DateTime::fromQDateTime(call.now()).toIsoString(); }

// The reference is to the stored row itself: uploadAsset and updateAsset assign to its fields and
// put nothing back. It must not be used once the row is removed, which is why deleteAsset takes a
// copy.
Json& assetOfPath(Call& call)
{
    Json* asset = call.store.table(kAssets).find(call.path(QStringLiteral("assetUid")));
    if (!asset)
        throw Refusal::notFound(refusalText("No such asset"));
    return *asset;
}

// The asset as a case lists it.
Json caseAssetEntry(const Json& asset)
{
    // The size is text, so its default is "0" and not 0: value() with a text default throws when
    // the stored field is a number. The entry keeps the two tenantUser fields that assetAnswerOf
    // drops, and leaves out the category, the linked cases and the last change.
    return Json{{"assetUid", asset.value("assetUid", "")},
                {"name", asset.value("name", "")},
                {"description", asset.value("description", "")},
                {"isPublic", asset.value("isPublic", false)},
                {"customerVisible", asset.value("customerVisible", false)},
                {"publicUrl", asset.value("publicUrl", "")},
                {"mimeType", asset.value("mimeType", "")},
                {"size", asset.value("size", "0")},
                {"createdAt", asset.value("createdAt", "")},
                {"createdBy", asset.value("createdBy", "")},
                {"tenantUserUid", asset.value("tenantUserUid", "")},
                {"tenantUserDisplayName", asset.value("tenantUserDisplayName", "")}};
}

// Every case the asset is linked to lists it as it is now (or no more, when removed).
void casesFollowAsset(Call& call, const Json& asset, bool removed)
{
    const std::string uid = jsonText(asset, "assetUid");
    // The links are read from the asset and not searched for in the cases, so serviceOrderUids has
    // to be complete before this runs. An entry that is not text, or whose case no longer exists,
    // is passed over without a refusal.
    for (const Json& caseUid : asset.value("serviceOrderUids", Json::array())) {
        if (!caseUid.is_string())
            continue;
        Json* serviceOrder = call.store.table(kCases).find(QString::fromStdString(caseUid.get<std::string>()));
        if (!serviceOrder)
            continue;
        // For a case without the field, operator[] adds it as null, and the check below turns it
        // into an array that the loop and push_back can work on.
        Json& assets = (*serviceOrder)["assets"];
        if (!assets.is_array())
            assets = Json::array();
        bool found = false;
        for (auto it = assets.begin(); it != assets.end(); ++it) {
            if (jsonText(*it, "assetUid") != uid)
                continue;
            found = true;
            // Erasing invalidates the iterator, so the break below has to follow before the loop
            // can advance it. One match is enough because an asset is listed at most once per
            // case.
            if (removed)
                assets.erase(it);
            else
                *it = caseAssetEntry(asset);
            break;
        }
        // This is the path of a newly created asset. It also puts back an entry that a linked case
        // has lost, while a removed asset that was not listed is left alone.
        if (!found && !removed)
            assets.push_back(caseAssetEntry(asset));
        touchCase(call, *serviceOrder);
    }
}

// The asset's record as the backend answers it.
Json assetAnswerOf(const Json& asset)
{
    // The fields are erased from a copy, because the stored record still needs them when
    // caseAssetEntry builds the entry for a case.
    Json out = asset;
    out.erase("tenantUserUid");
    out.erase("tenantUserDisplayName");
    return out;
}

// The checks and the list of links come before insertNew, so a refused request leaves neither a
// record nor an entry on a case. The new asset has no bytes yet: its type is "" and its size "0"
// until uploadAsset fills them in, and downloadAsset answers not found in the meantime.
Answer createAsset(Call& call)
{
    // Trimmed before the duplicate check and before it becomes the key, so " a1 " and "a1" are the
    // same asset.
    const QString assetUid = jsonQText(call.body, "assetUid").trimmed();
    const std::string name = QString::fromStdString(jsonText(call.body, "name")).trimmed().toStdString();
    if (assetUid.isEmpty())
        throw Refusal::badRequest(refusalText("assetUid is required"));
    if (name.empty())
        throw Refusal::unprocessable(QStringLiteral("ErrInvalidName"), refusalText("The name cannot be empty"));
    if (call.store.table(kAssets).contains(assetUid))
        throw Refusal::duplicateUid(assetUid);
    Json caseUids = Json::array();
    // An entry that is not text is dropped, but an unknown case refuses the whole request: ["c1",
    // 7] links c1 alone. A uid sent twice stays twice in the links and still gives one entry on
    // the case, since casesFollowAsset replaces on the second pass what it added on the first.
    for (const Json& uid : call.body.value("serviceOrderUids", Json::array())) {
        if (!uid.is_string())
            continue;
        if (!call.store.table(kCases).contains(QString::fromStdString(uid.get<std::string>())))
            throw Refusal::notFound(refusalText("No such service order"));
        caseUids.push_back(uid);
    }
    // A call without a user gives empty author fields, not missing ones.
    const std::string who = call.user ? call.user->displayName().toStdString() : std::string();
    const std::string now = nowText(call);
    Json asset{{"assetUid", assetUid.toStdString()},
               {"name", name},
               {"description", ""},
               {"category", call.body.value("category", "SERVICE")},
               {"isPublic", false},
               {"customerVisible", false},
               {"publicUrl", ""},
               {"mimeType", ""},
               {"size", "0"},
               {"serviceOrderUids", caseUids},
               {"createdBy", who},
               {"createdAt", now},
               {"lastModifiedBy", who},
               {"lastModifiedAt", now},
               {"tenantUserUid", call.user ? call.user->tenantUserUid.toStdString() : std::string()},
               {"tenantUserDisplayName", who}};
    call.store.table(kAssets).insertNew(assetUid, asset);
    casesFollowAsset(call, asset, false);
    return jsonAnswer(assetAnswerOf(asset));
}

// The body is the raw file and not JSON. A second upload to the same uid replaces the earlier
// bytes, and the linked cases get the new type and size through casesFollowAsset.
Answer uploadAsset(Call& call)
{
    Json& asset = assetOfPath(call);
    const QByteArray& bytes = call.request.body;
    if (bytes.isEmpty())
        throw Refusal::unprocessable(QStringLiteral("ErrEmptyFile"), refusalText("The file is empty"));
    // Told from the content alone, so neither the asset's name nor a header sent along decides the
    // type.
    asset["mimeType"] = QMimeDatabase().mimeTypeForData(bytes).name().toStdString();
    // The length of the file itself and not of its stored form: 3 bytes give "3", though their
    // base64 text has 4 characters.
    asset["size"] = QString::number(bytes.size()).toStdString();
    asset["lastModifiedAt"] = nowText(call);
    if (call.user)
        asset["lastModifiedBy"] = call.user->displayName().toStdString();
    // Base64, because a JSON text has to be valid UTF-8 and the bytes of a file need not be.
    call.store.table(kAssetContents)
        .put(jsonQText(asset, "assetUid"), Json{{"base64", bytes.toBase64().toStdString()}});
    casesFollowAsset(call, asset, false);
    return jsonAnswer(assetAnswerOf(asset));
}

Answer updateAsset(Call& call)
{
    Json& asset = assetOfPath(call);
    // A name that is absent leaves the old one. A blank one is refused here, before the record has
    // been changed.
    if (call.body.contains("name")) {
        const std::string name = QString::fromStdString(jsonText(call.body, "name")).trimmed().toStdString();
        if (name.empty())
            throw Refusal::unprocessable(QStringLiteral("ErrInvalidName"), refusalText("The name cannot be empty"));
        asset["name"] = name;
    }
    // A value that is not a boolean is ignored and not refused. The contains check comes first so
    // that operator[] reads a key that exists.
    if (call.body.contains("customerVisible") && call.body["customerVisible"].is_boolean())
        asset["customerVisible"] = call.body["customerVisible"];
    asset["lastModifiedAt"] = nowText(call);
    if (call.user)
        asset["lastModifiedBy"] = call.user->displayName().toStdString();
    casesFollowAsset(call, asset, false);
    return jsonAnswer(assetAnswerOf(asset));
}

Answer deleteAsset(Call& call)
{
    // A copy and not a reference, since the uid and the links are still read while the case
    // entries and the rows are being removed.
    const Json asset = assetOfPath(call);
    casesFollowAsset(call, asset, true);
    const QString uid = jsonQText(asset, "assetUid");
    call.store.table(kAssets).remove(uid);
    call.store.table(kAssetContents).remove(uid);
    return emptyAnswer(200);
}

Answer downloadAsset(Call& call)
{
    const Json& asset = assetOfPath(call);
    const QString uid = jsonQText(asset, "assetUid");
    const Json* content = call.store.table(kAssetContents).find(uid);
    // This is the state between createAsset and uploadAsset. It is refused before the counter, so
    // a failed download is not counted.
    if (!content)
        throw Refusal::notFound(refusalText("The asset has no file"));
    // The new count is worked out from the old row before put replaces that row. With no row yet
    // the count is 1, and a row holding 2 becomes 3.
    Json& counted = call.store.table(kAssetDownloads)
                        .put(uid,
                             Json{{"count",
                                   call.store.table(kAssetDownloads).find(uid)
                                       ? call.store.table(kAssetDownloads).find(uid)->value("count", 0) + 1
                                       : 1}});
    Q_UNUSED(counted);
    Answer a;
    a.body = QByteArray::fromBase64(QByteArray::fromStdString(jsonText(*content, "base64")));
    a.contentType = QByteArray::fromStdString(jsonText(asset, "mimeType"));
    if (a.contentType.isEmpty())
        a.contentType = "application/octet-stream";
    return a;
}

// The log's line for a paper printed, in the tenant's language (English for another).
QString printedText(const QString& language, bool label, const QString& printer)
{
    // Each text holds one %1 for the printer's name. The texts are UTF-8, so they have to be read
    // with fromUtf8 for letters such as å and ä to survive.
    struct Texts {
        const char* language;
        const char* slip;
        const char* label;
    } static const texts[] = {
        {"da", "Indleveringsseddel udskrevet på %1", "Serviceetiket udskrevet på %1"},
        {"de", "Annahmeschein gedruckt auf %1", "Serviceetikett gedruckt auf %1"},
        {"fi", "Vastaanottokuitti tulostettu: %1", "Huoltotarra tulostettu: %1"},
        {"nb", "Inntaksseddel skrevet ut på %1", "Serviceetikett skrevet ut på %1"},
        {"nn", "Inntakssetel skriven ut på %1", "Serviceetikett skriven ut på %1"},
        {"sv", "Inlämningskvitto utskrivet på %1", "Serviceetikett utskriven på %1"},
    };
    // The code has to match exactly, case included: "da" gives the Danish text, while "DA" or
    // "da-DK" falls through to English.
    for (const Texts& t : texts)
        if (language == QLatin1String(t.language))
            return QString::fromUtf8(label ? t.label : t.slip).arg(printer);
    return QString::fromUtf8(label ? "Service label printed on %1" : "Intake slip printed on %1").arg(printer);
}

// A print amounts to two rows: one in the table of prints and one NOTE in the case's log. Both are
// written after the type, the printer, its store and its abilities have been checked, so a refused
// print leaves no trace in either.
Answer printServiceOrder(Call& call)
{
    Json& serviceOrder = caseToWrite(call);
    const QString printerUid = jsonQText(call.body, "printerUid");
    const std::string type = jsonText(call.body, "type");
    if (type != "INTAKE_SLIP" && type != "LABEL")
        throw Refusal::badRequest(refusalText("type must be INTAKE_SLIP or LABEL"));
    const Json* printer = call.store.table(QStringLiteral("printers")).find(printerUid);
    if (!printer)
        throw Refusal::notFound(refusalText("No printer %1", printerUid));
    // The request and the printer name the same paper differently: LABEL needs the action
    // SERVICE_LABEL, and INTAKE_SLIP needs SERVICE_INTAKE_SLIP. The type check above leaves just
    // these two values.
    const std::string action = type == "LABEL" ? "SERVICE_LABEL" : "SERVICE_INTAKE_SLIP";
    // A printer of another store prints nothing here.
    const bool atStore = jsonQText(*printer, "storeUid") == call.path(QStringLiteral("storeUid"));
    // A printer without a list of actions offers nothing and is refused below. The is_string test
    // has to come before get, which throws on an entry of another type.
    bool offers = false;
    for (const Json& a : printer->value("availablePrintActions", Json::array()))
        offers = offers || (a.is_string() && a.get<std::string>() == action);
    if (!atStore || !offers)
        throw Refusal::unprocessable(QStringLiteral("ErrPrinterCannotPrint"),
                                     refusalText("The printer cannot print this paper at this store"));
    const QString uid = QUuid::createUuid().toString(QUuid::WithoutBraces);
    call.store.table(kCasePrints)
        .insertNew(uid,
                   Json{{"serviceOrderUid", jsonText(serviceOrder, "serviceOrderUid")},
                        {"type", type},
                        {"printerUid", printerUid.toStdString()},
                        {"printedAt", nowText(call)}});
    // The log entry has a uid of its own and not that of the print. Its text is fixed now, in the
    // tenant's present language and with the printer's present name, so later changes to either do
    // not reach it.
    const QString eventUid = QUuid::createUuid().toString(QUuid::WithoutBraces);
    Json event = service_case_figures::newCaseEvent(call, eventUid, serviceOrder, "NOTE");
    event["note"] =
        printedText(call.store.tenant.languageCode, type == "LABEL", jsonQText(*printer, "name")).toStdString();
    call.store.table(service_case_figures::kCaseEvents).insertNew(eventUid, std::move(event));
    return emptyAnswer(200);
}

// The last title is for INTAKE_CONFIRMATION. An unknown type would get it too, so both handlers
// check the type before it comes here. The titles are plain ASCII, which lets reportPdf read them
// as Latin-1.
const char* documentTitle(const std::string& type)
{
    if (type == "SERVICE_SUMMARY")
        return "Serviceoppsummering";
    if (type == "DAMAGE_REPORT")
        return "Skaderapport";
    return "Servicebekreftelse";
}

// The photos the request names that the case lists as pictures the customer may see.
QList<QImage> reportPhotos(Call& call, const Json& serviceOrder, const QStringList& assetUids)
{
    // One uid that the case does not list refuses the whole request, while a listed asset without
    // bytes, or whose bytes Qt cannot read as an image, is left out quietly. Three uids of which
    // one is a text file therefore give two photos. The order is that of the request, and a uid
    // sent twice gives its photo twice.
    QList<QImage> out;
    for (const QString& uid : assetUids) {
        bool listed = false;
        for (const Json& a : serviceOrder.value("assets", Json::array()))
            listed = listed || jsonQText(a, "assetUid") == uid;
        if (!listed)
            throw Refusal::unprocessable(QStringLiteral("ErrAssetNotOnServiceOrder"),
                                         refusalText("The photo is not on this service order"));
        const Json* content = call.store.table(kAssetContents).find(uid);
        QImage image;
        if (content)
            image.loadFromData(QByteArray::fromBase64(QByteArray::fromStdString(jsonText(*content, "base64"))));
        if (!image.isNull())
            out.append(image);
    }
    return out;
}

QByteArray reportPdf(const Json& serviceOrder, const std::string& type, const QList<QImage>& photos)
{
    // The painter draws on the writer, the writer writes to the buffer and the buffer fills pdf.
    // Each must outlive the one that uses it, hence the order of the declarations.
    QByteArray pdf;
    QBuffer buffer(&pdf);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setPageSize(QPageSize(QPageSize::A4));
    // At 72 dots per inch one unit is one point, and an A4 page is about 595 by 842 of them. The
    // fixed distances below are counted in these units and would shrink on paper at a higher
    // resolution.
    writer.setResolution(72);
    writer.setTitle(QString::fromLatin1(documentTitle(type)));
    QPainter p(&writer);
    QFont font(QStringLiteral("Helvetica"));
    font.setPixelSize(14);
    p.setFont(font);
    int y = 56;
    QStringList lines{QString::fromLatin1(documentTitle(type)),
                      QStringLiteral("Serviceordre %1").arg(jsonQText(serviceOrder, "serviceNumber")),
                      jsonQText(serviceOrder, "customerName")};
    // The intake confirmation names the unit and what was reported.
    if (type == "INTAKE_CONFIRMATION")
        lines << jsonQText(serviceOrder, "serviceTypeName") << jsonQText(serviceOrder, "productName")
              << jsonQText(serviceOrder, "serialNumber") << jsonQText(serviceOrder, "description");
    lines << jsonQText(serviceOrder, "title") << QStringLiteral("Bilder: %1").arg(photos.size());
    // A null QString equals an empty one, so this drops the blank lines as well. A case without a
    // title or a serial number leaves no gap in the text.
    lines.removeAll(QString());
    for (const QString& line : lines) {
        p.drawText(56, y, line);
        y += 20;
    }
    int x = 56;
    y += 8;
    for (const QImage& photo : photos) {
        // Fitted into a square of 150 with its proportions kept: 600 by 300 becomes 150 by 75. A
        // smaller picture is enlarged the same way.
        const QImage thumb = photo.scaled(150, 150, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        // Thumbnails 150 wide start at 56, 216 and 376, the last ending at 526. The next would
        // start at 536 and end at 686, past 540, so three go in a row.
        if (x + thumb.width() > 540) {
            x = 56;
            y += 160;
        }
        // Nine lines of text put the first row at 56 + 9 * 20 + 8 = 244. Rows 150 high then fit at
        // 244, 404 and 564, while one at 724 would end at 874, past 800, and goes to the top of a
        // new page.
        if (y + thumb.height() > 800) {
            writer.newPage();
            y = 56;
        }
        p.drawImage(x, y, thumb);
        x += 160;
    }
    // Ending the painter writes the closing part of the PDF into the buffer, so it has to happen
    // before the bytes are returned.
    p.end();
    return pdf;
}

Answer getServiceOrderReportAsPdf(Call& call)
{
    const Json& serviceOrder = caseToRead(call);
    // Without a type: the intake confirmation.
    const std::string type =
        call.query().value(QStringLiteral("type")).value_or(QStringLiteral("INTAKE_CONFIRMATION")).toStdString();
    if (type != "INTAKE_CONFIRMATION" && type != "SERVICE_SUMMARY" && type != "DAMAGE_REPORT")
        throw Refusal::badRequest(refusalText("Unknown document type"));
    const QStringList assetUids = call.query().list(QStringLiteral("assetUids"));
    // Fetched before the report row is written, so a photo that is not on the case leaves no
    // report behind.
    const QList<QImage> photos = reportPhotos(call, serviceOrder, assetUids);
    const QByteArray pdf = reportPdf(serviceOrder, type, photos);
    Json uids = Json::array();
    for (const QString& uid : assetUids)
        uids.push_back(uid.toStdString());
    // The row keeps both the uids asked for and the number of photos that could be drawn. The
    // number is the lower one when an asset had no readable picture.
    call.store.table(kCaseReports)
        .insertNew(QUuid::createUuid().toString(QUuid::WithoutBraces),
                   Json{{"serviceOrderUid", jsonText(serviceOrder, "serviceOrderUid")},
                        {"type", type},
                        {"assetUids", uids},
                        {"photos", photos.size()},
                        {"readAt", nowText(call)}});
    const std::string number = jsonText(serviceOrder, "serviceNumber");
    return jsonAnswer(Json{{"content", pdf.toBase64().toStdString()},
                           {"contentType", "application/pdf"},
                           {"filename", "service-" + number + ".pdf"}});
}

// The checks run in a fixed order and the first that fails decides the answer: type, address,
// paused messages, the store's address, the text, the photos. Unlike the PDF call, this one has no
// default type. The mail is recorded at once as COMPLETE.
Answer emailServiceOrderReport(Call& call)
{
    Json& serviceOrder = caseToRead(call);
    const std::string type = jsonText(call.body, "type");
    const std::string email = QString::fromStdString(jsonText(call.body, "email")).trimmed().toStdString();
    if (type != "INTAKE_CONFIRMATION" && type != "SERVICE_SUMMARY" && type != "DAMAGE_REPORT")
        throw Refusal::badRequest(refusalText("Unknown document type"));
    if (email.empty() || email.find('@') == std::string::npos)
        throw Refusal::unprocessable(QStringLiteral("ErrInvalidEmail"), refusalText("Ugyldig e-postadresse"));
    // A missing settings row, or one without the flag, counts as not paused.
    const Json* settings = call.store.table(QStringLiteral("serviceSettings")).find(call.store.tenantUid());
    if (settings && settings->value("serviceMessagesPaused", false))
        throw Refusal::conflict(QStringLiteral("ErrMessagesPaused"), refusalText("Meldinger er satt på pause"));
    // The sender is the store the case belongs to, whichever store the path names. A case whose
    // store is not in the list is refused like one whose store has no address.
    const QString caseStoreUid = jsonQText(serviceOrder, "storeUid");
    bool storeHasEmail = false;
    for (const StandinShop& shop : call.store.stores)
        if (shop.store.storeUid == caseStoreUid)
            storeHasEmail = !shop.store.email.trimmed().isEmpty();
    if (!storeHasEmail)
        throw Refusal::unprocessable(QStringLiteral("ErrStoreHasNoEmail"),
                                     refusalText("Butikken har ingen e-postadresse å sende fra"));
    const QString language = call.store.tenant.languageCode;
    // The language has to match exactly and the text must not be blank. There is no fallback to
    // another language here, unlike the English one in printedText.
    bool hasText = false;
    for (const auto& [uid, row] : call.store.table(QStringLiteral("transactionTemplates")).rows())
        if (jsonQText(row, "type") == kDocumentTemplate && jsonQText(row, "language") == language
            && !jsonQText(row, "template").trimmed().isEmpty())
            hasText = true;
    if (!hasText)
        throw Refusal::unprocessable(QStringLiteral("ErrTemplateNotFound"),
                                     refusalText("Det finnes ingen tekst for dokumenter på e-post"));
    QStringList assetUids;
    for (const Json& uid : call.body.value("assetUids", Json::array()))
        if (uid.is_string())
            assetUids.append(QString::fromStdString(uid.get<std::string>()));
    // Called for its refusal alone: a photo that is not on the case stops the mail, and the
    // pictures returned are not used.
    reportPhotos(call, serviceOrder, assetUids);
    const std::string notificationUid = QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
    const std::string now = nowText(call);
    const std::string who = call.user ? call.user->tenantUserUid.toStdString() : std::string();
    // Links that do not apply to a case's document are present as empty text. The createdBy here
    // is the user's uid, where that of an asset is the display name.
    const Json notification{
        {"messageType", "EMAIL"},
        {"recipient", email},
        {"message", std::string(documentTitle(type))},
        {"subject", std::string(documentTitle(type)) + " " + jsonText(serviceOrder, "serviceNumber")},
        {"state", "COMPLETE"},
        {"errorText", ""},
        {"notificationUid", notificationUid},
        {"customerUid", jsonText(serviceOrder, "customerUid")},
        {"orderUid", ""},
        {"serviceOrderUid", jsonText(serviceOrder, "serviceOrderUid")},
        {"serviceEventUid", ""},
        {"tenantUserUid", who},
        {"supplierUid", ""},
        {"receivementUid", ""},
        {"purchaseOrderUid", ""},
        {"createdBy", who},
        {"createdAt", now},
        {"lastModifiedBy", who},
        {"lastModifiedAt", now},
        {"source", "SERVICE"}};
    // The row is filed under the store of the path, while the address check above looked at the
    // case's own store.
    call.store.table(kNotifications)
        .put(QString::fromStdString(notificationUid),
             Json{{"storeUid", call.path(QStringLiteral("storeUid")).toStdString()}, {"notification", notification}});
    Json uids = Json::array();
    for (const QString& uid : assetUids)
        uids.push_back(uid.toStdString());
    call.store.table(kCaseDocumentEmails)
        .insertNew(QString::fromStdString(notificationUid),
                   Json{{"serviceOrderUid", jsonText(serviceOrder, "serviceOrderUid")},
                        {"type", type},
                        {"email", email},
                        {"assetUids", uids},
                        {"sentAt", now}});
    return jsonAnswer(notification);
}

} // namespace

// The handlers have internal linkage, so a new one can be called from outside only after it has
// been added here.
void registerServiceCasePapersArea(Operations& operations)
{
    operations.add(QStringLiteral("createAsset"), createAsset);
    operations.add(QStringLiteral("uploadAsset"), uploadAsset);
    operations.add(QStringLiteral("updateAsset"), updateAsset);
    operations.add(QStringLiteral("deleteAsset"), deleteAsset);
    operations.add(QStringLiteral("downloadAsset"), downloadAsset);
    operations.add(QStringLiteral("printServiceOrder"), printServiceOrder);
    operations.add(QStringLiteral("getServiceOrderReportAsPdf"), getServiceOrderReportAsPdf);
    operations.add(QStringLiteral("emailServiceOrderReport"), emailServiceOrderReport);
}

} // namespace tallyra::standin
