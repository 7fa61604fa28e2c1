/*
 * Answers requests about a store's printers and label layouts, and takes print requests for
 * product labels, orders and receipts. The handlers keep no state of their own: they read and
 * write rows of the tables in call.store, while the label layouts are a constant array. A print
 * request passes its checks first and is then kept as a row with the whole request body; a product
 * label may also be drawn as a PDF named after that row. devicePrinters gives other areas the
 * printers of a device's till.
 */
#include "standin/areas/printers.h"
#include "standin/areas/areas.h"
#include "standin/areas/orders.h"

#include <QDir>
#include <algorithm>

#include <nlohmann/json.hpp>

#include "standin/body_check.h"
#include "standin/call.h"
#include "standin/demo_catalogue.h"
#include "standin/label_pdf.h"
#include "standin/paging.h"
#include "standin/server.h"
#include "standin/store.h"
#include "tallyra_api/gen/LabelListResponse.h"
#include "tallyra_api/gen/PrinterListResponse.h"
#include "tallyra_api/gen/ReceiptResponseSchema.h"

// The store printers: the printers of a store, one printer with its settings, the label layouts,
// and the printing of product labels, which is recorded and, with a print folder, written as PDF.
namespace tallyra::standin {

namespace {

// Rows: printer uid -> PrinterResponseSchema.
const QString kPrinters = QStringLiteral("printers");
// Rows: till uid -> {"printerUids": [uid]}: the printers linked to the PCs of that till.
const QString kTillPrinters = QStringLiteral("tillPrinters");
// Rows, one per print request: {"productUid", "request": ProductBarcodePrintSchema}.
const QString kProductPrints = QStringLiteral("productPrints");
// Rows, one per print request of an order or a receipt:
// {"orderUid" or "receiptUid", "storeUid", "request": OrderPrintSchema}.
const QString kOrderPrints = QStringLiteral("orderPrints");

// Reads a text without throwing: an absent key, or a value of another type such as null or a
// number, gives an empty text. Callers compare the result directly, so a row without storeUid
// counts as one whose storeUid is empty.
QString printerJsonText(const Json& j, const char* key)
{
    const auto it = j.find(key);
    return it != j.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
}

// Walks the printer rows in table order and takes those whose storeUid equals the one in the body,
// up to the 100 that the paging reports as page size. A store without printers gets an empty list,
// not a refusal.
Answer searchPrinters(Call& call)
{
    const QString storeUid = textMember(call.body, "storeUid");
    api::PrinterListResponse answer;
    for (const auto& [uid, row] : call.store.table(kPrinters).rows())
        if (printerJsonText(row, "storeUid") == storeUid && answer.items.size() < 100)
            answer.items.append(api::PrinterResponseSchema::fromJson(row));
    answer.paging.pageNumber = 1;
    answer.paging.pageSize = 100;
    answer.paging.totalCount = answer.items.size();
    return recordAnswer(answer);
}

// The tenant's printers, of one store when asked, offering one print action when asked.
Answer listPrinters(Call& call)
{
    const std::optional<QString> storeUid = call.query().value(QStringLiteral("storeUid"));
    const std::optional<QString> action = call.query().value(QStringLiteral("printAction"));
    QList<Json> rows;
    for (const auto& [uid, row] : call.store.table(kPrinters).rows()) {
        if (storeUid && printerJsonText(row, "storeUid") != *storeUid)
            continue;
        // The action is compared with case against the entries of availablePrintActions. Once an
        // action is asked, a row without such a list is left out; entries that are not text are
        // passed over.
        if (action) {
            const auto actions = row.find("availablePrintActions");
            const bool offers = actions != row.end() && actions->is_array()
                && std::any_of(actions->begin(), actions->end(), [&](const Json& a) {
                                    return a.is_string() && a.get<std::string>() == action->toStdString();
                                });
            if (!offers)
                continue;
        }
        rows.append(row);
    }
    const PageRequest request = PageRequest::read(call.query(), {});
    auto [items, paging] = pageOf(rows, request, SortKeys<Json>{});
    // The rows go out as they are stored, whereas getPrinter reads its row into
    // PrinterResponseSchema first.
    Json answer{{"items", Json::array()}, {"paging", paging.toJson()}};
    for (const Json& item : items)
        answer["items"].push_back(item);
    return jsonAnswer(answer);
}

// Looks the printer up by uid alone, with no store to match; an unknown uid is refused as not
// found.
Answer getPrinter(Call& call)
{
    const QString uid = call.path(QStringLiteral("printerUid"));
    const auto printer = call.store.table(kPrinters).get<api::PrinterResponseSchema>(uid);
    if (!printer)
        throw Refusal::notFound(refusalText("No printer %1", uid));
    return recordAnswer(*printer);
}

struct LabelLayout {
    // Matched exactly, with case, against the template of a print request. The ending _PRICE is
    // what makes printProducts fill in a price, so a new layout that shows one needs that ending.
    const char* key;
    const char* name;
    // Width, then height, in millimetres with a small x between them. printProducts splits at that
    // letter; with another separator neither part would read as a number and both sides would
    // become 0.
    const char* size;
};

constexpr LabelLayout kLabelLayouts[] = {
    {"40X50_BARCODE_NAME_SKU", "40 x 50 barcode, name, SKU", "40x50"},
    {"40X50_BARCODE_NAME_SKU_PRICE", "40 x 50 barcode, name, SKU, price", "40x50"},
    {"40X27_BARCODE_NAME_SKU", "40 x 27 barcode, name, SKU", "40x27"},
    {"40X27_BARCODE_NAME_SKU_PRICE", "40 x 27 barcode, name, SKU, price", "40x27"},
    {"51X25_BARCODE_NAME_SKU", "51 x 25 barcode, name, SKU", "51x25"},
    {"51X25_BARCODE_NAME_SKU_PRICE", "51 x 25 barcode, name, SKU, price", "51x25"},
    {"36X20_BARCODE_NAME_SKU", "36 x 20 barcode, name, SKU", "36x20"},
    {"36X20_BARCODE_NAME_SKU_PRICE", "36 x 20 barcode, name, SKU, price", "36x20"},
};

// The result points into the constant array, so it stays valid for the whole run and must not be
// deleted. An unknown key gives null, which the caller has to turn into a refusal.
const LabelLayout* labelLayout(const QString& key)
{
    for (const LabelLayout& l : kLabelLayouts)
        if (key == QLatin1String(l.key))
            return &l;
    return nullptr;
}

Answer listLabels(Call&)
{
    Json items = Json::array();
    for (const LabelLayout& l : kLabelLayouts)
        items.push_back(Json{{"key", l.key}, {"name", l.name}, {"size", l.size}});
    return recordAnswer(api::LabelListResponse::fromJson(Json{{"items", items}}));
}

// The product as the catalogue or the demo files have it; null when neither does.
const Json* printedProduct(StandinStore& store, const QString& productUid)
{
    // The demo catalogue is searched first, so its record wins over a row of the products table
    // with the same uid. The pointer leads into one of these two and is not the caller's to free.
    for (const auto& [uid, product] : demoCatalogue().products)
        if (uid == productUid)
            return &product;
    return store.table(QStringLiteral("products")).find(productUid);
}

// Formats the store's own price for a label, from minor units to a decimal comma: 12905 gives 129
// and 5, the latter padded to two digits, so "129,05". Without a whole-number price for this store
// the text is empty; the recommended retail price is not used instead.
QString printedPrice(const QString& storeUid, const QString& productUid)
{
    const auto& prices = demoCatalogue().storePrices;
    const auto it = prices.constFind(storeUid + u'/' + productUid);
    if (it == prices.constEnd() || !it->contains("price") || !it->at("price").is_number_integer())
        return {};
    const qint64 minor = it->at("price").get<qint64>();
    return QStringLiteral("%1,%2").arg(minor / 100).arg(minor % 100, 2, 10, QLatin1Char('0'));
}

// Checks the printer, the template, the product and the copies in that order, so a request with
// several mistakes is refused for the first of them. After that the request is recorded, and a PDF
// is written if there is a print folder and at least one copy is asked.
Answer printProducts(Call& call)
{
    const QString productUid = call.path(QStringLiteral("productUid"));
    const QString printerUid = textMember(call.body, "printerUid");
    const QString storeUid = textMember(call.body, "storeUid");
    const QString templateKey = textMember(call.body, "template");
    const Json* printer = call.store.table(kPrinters).find(printerUid);
    // A printer of another store gets the same answer as one that does not exist.
    if (!printer || printerJsonText(*printer, "storeUid") != storeUid)
        throw Refusal::notFound(refusalText("No printer %1 in the store", printerUid));
    const LabelLayout* layout = labelLayout(templateKey);
    if (!layout)
        throw Refusal::badRequest(refusalText("template: no label layout %1", templateKey));
    const Json* product = printedProduct(call.store, productUid);
    if (!product)
        throw Refusal::notFound(refusalText("No product %1", productUid));
    const auto copies = call.body.find("copies");
    // Zero copies is a valid request: it is recorded below but writes no PDF. A fraction or a
    // number given as text is refused.
    if (copies == call.body.end() || !copies->is_number_integer() || copies->get<qint64>() < 0)
        throw Refusal::badRequest(refusalText("copies: expected a whole number of at least 0"));

    Table& prints = call.store.table(kProductPrints);
    // The number follows from the row count: with four rows in the table the next is print-5. Uids
    // stay distinct only while no row is taken out of the table. The same uid names the PDF
    // further down.
    const QString printUid = QStringLiteral("print-%1").arg(prints.size() + 1);
    prints.put(printUid, Json{{"productUid", productUid.toStdString()}, {"request", call.body}});

    const QString dir = call.server.options().printDir;
    if (!dir.isEmpty() && copies->get<qint64>() > 0) {
        LabelPdfContent content;
        content.name = printerJsonText(*product, "name");
        content.sku = printerJsonText(*product, "sku");
        // A product may have several GTINs; the label carries the first. Without one content.gtin
        // is left as it was constructed.
        if (const auto gtins = product->find("gtins"); gtins != product->end() && gtins->is_array() && !gtins->empty())
            content.gtin = printerJsonText(gtins->front(), "gtin");
        if (templateKey.endsWith(QLatin1String("_PRICE")))
            content.price = printedPrice(storeUid, productUid);
        // For the layout size "51x25" the parts are "51" and "25", which give a width of 51 and a
        // height of 25. value() returns an empty text for a part that is not there, where an index
        // would be out of range.
        const QStringList size = QString::fromLatin1(layout->size).split(u'x');
        content.widthMm = size.value(0).toDouble();
        content.heightMm = size.value(1).toDouble();
        content.copies = int(copies->get<qint64>());
        QDir().mkpath(dir);
        if (!writeLabelPdf(QDir(dir).filePath(printUid + QStringLiteral(".pdf")), content))
            throw Refusal(500, QStringLiteral("ErrPrinterUnavailable"), refusalText("The label could not be written"));
    }
    return emptyAnswer(200);
}

// A named printer must be one of the store's; without one the backend picks the store's own.
void requireStorePrinter(Call& call, const QString& storeUid)
{
    // A printerUid that is absent, empty or not a text counts as no printer named, and the request
    // goes on.
    const QString printerUid = printerJsonText(call.body, "printerUid");
    if (printerUid.isEmpty())
        return;
    const Json* printer = call.store.table(kPrinters).find(printerUid);
    if (!printer || printerJsonText(*printer, "storeUid") != storeUid)
        throw Refusal::notFound(refusalText("No printer %1 in the store", printerUid));
}

// The common end of printOrder and printOrderReceipt. It refuses an unknown type or a printer of
// another store before it puts the row; key is the member name under which uid is stored, so one
// table holds both kinds of request.
void recordOrderPrint(Call& call, const char* key, const QString& uid, const QString& storeUid)
{
    static const QStringList types = {QStringLiteral("RECEIPT"),      QStringLiteral("EXCHANGENOTE"),
                                      QStringLiteral("GIFTCARD"),     QStringLiteral("PICKUP"),
                                      QStringLiteral("SHORTAGENOTE"), QStringLiteral("PICKNOTE")};
    const QString type = textMember(call.body, "type");
    if (!types.contains(type))
        throw Refusal::badRequest(refusalText("type: no print type %1", type));
    requireStorePrinter(call, storeUid);
    Table& prints = call.store.table(kOrderPrints);
    // Numbered from the row count, like the product prints, and shared by orders and receipts: an
    // order print and then a receipt print in an empty table become order-print-1 and
    // order-print-2.
    prints.put(QStringLiteral("order-print-%1").arg(prints.size() + 1),
               Json{{key, uid.toStdString()}, {"storeUid", storeUid.toStdString()}, {"request", call.body}});
}

Answer printOrder(Call& call)
{
    const QString storeUid = call.path(QStringLiteral("storeUid"));
    const QString orderUid = call.path(QStringLiteral("orderUid"));
    // Has to come before the recording, so that an order refused here leaves no print row behind.
    order_figures::requireOrder(call.store, storeUid, orderUid, call.now());
    recordOrderPrint(call, "orderUid", orderUid, storeUid);
    return emptyAnswer(200);
}

Answer printOrderReceipt(Call& call)
{
    const QString storeUid = call.path(QStringLiteral("storeUid"));
    const QString receiptUid = call.path(QStringLiteral("receiptUid"));
    // The receipt is looked up by its uid alone. The store from the path is the one a named
    // printer must belong to, and it is stored in the row.
    if (!order_figures::anyReceipt(call.store, receiptUid, call.now()))
        throw Refusal::notFound(refusalText("No receipt %1", receiptUid));
    recordOrderPrint(call, "receiptUid", receiptUid, storeUid);
    return emptyAnswer(200);
}

} // namespace

// Goes from the device to its till, from the till to the linked uids, and from each uid to the
// printer row. A till without links gives an empty list. Entries that are not text, and uids with
// no printer row, are skipped without an error; a uid listed twice gives the printer twice.
QList<api::BasicPrinterResponseSchema> printer_figures::devicePrinters(StandinStore& store, const StandinDevice& device)
{
    QList<api::BasicPrinterResponseSchema> out;
    const Json* linked = store.table(kTillPrinters).find(device.tillUid);
    if (!linked || !linked->contains("printerUids"))
        return out;
    for (const Json& uid : linked->at("printerUids")) {
        if (!uid.is_string())
            continue;
        const auto printer = store.table(kPrinters).get<api::PrinterResponseSchema>(QString::fromStdString(uid));
        if (!printer)
            continue;
        api::BasicPrinterResponseSchema basic;
        basic.printerUid = printer->printerUid;
        basic.name = printer->name;
        basic.type = printer->type;
        basic.availablePrintActions = printer->availablePrintActions;
        out.append(basic);
    }
    return out;
}

void registerPrintersArea(Operations& operations)
{
    operations.addReading(QStringLiteral("searchPrinters"), searchPrinters);
    operations.add(QStringLiteral("listPrinters"), listPrinters);
    operations.add(QStringLiteral("getPrinter"), getPrinter);
    operations.add(QStringLiteral("listLabels"), listLabels);
    operations.add(QStringLiteral("printProducts"), printProducts);
    operations.add(QStringLiteral("printOrder"), printOrder);
    operations.add(QStringLiteral("printOrderReceipt"), printOrderReceipt);
}

} // namespace tallyra::standin
