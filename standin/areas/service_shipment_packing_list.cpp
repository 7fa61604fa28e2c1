/*
 * Answers a request for a shipment's packing list with a Base64-encoded PDF.
 * getServiceShipmentPackingListAsPdf checks the user and the store and turns the box into a list
 * of text lines; packingListPdf then draws them in order, one per row, without knowing what they
 * mean. The box and the store names are looked up at each request, and nothing is written back to
 * the store.
 */
#include <QBuffer>
#include <QFont>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include "standin/areas/areas.h"
#include "standin/call.h"
#include "standin/server.h"
#include "standin/store.h"
#include "tallyra_api/gen/Base64EncodedFileContentSchema.h"
#include "tallyra_api/gen/ServiceShipmentResponseSchema.h"

// The packing list of a shipment box as a PDF: the box's number, its route, its cases and its
// note; read by the sending and the receiving store.
namespace tallyra::standin {

namespace service_shipment_packing_list {

// Falls back to the uid, so that the route line still shows something for a store that is not in
// the list.
QString packingStoreName(const StandinStore& store, const QString& storeUid)
{
    for (const StandinShop& shop : store.stores)
        if (shop.store.storeUid == storeUid)
            return shop.store.name;
    return storeUid;
}

QByteArray packingListPdf(const QString& title, const QStringList& lines)
{
    QByteArray pdf;
    QBuffer buffer(&pdf);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setPageSize(QPageSize(QPageSize::A4));
    // At 72 dots per inch one unit is one point, so the coordinates below are points on a page
    // about 842 high.
    writer.setResolution(72);
    writer.setTitle(title);
    QPainter p(&writer);
    QFont heading(QStringLiteral("Helvetica"));
    heading.setPixelSize(18);
    heading.setBold(true);
    QFont body(QStringLiteral("Helvetica"));
    body.setPixelSize(12);
    p.setFont(heading);
    p.drawText(56, 64, title);
    p.setFont(body);
    int y = 96;
    for (const QString& line : lines) {
        // Rows are 18 apart: the first page takes 40 lines, at 96 to 798, since 816 would pass
        // 800. A later page starts at 56 and takes 42.
        if (y > 800) {
            writer.newPage();
            y = 56;
        }
        p.drawText(56, y, line);
        y += 18;
    }
    // Ending the painter completes the document in the buffer; without it the bytes returned would
    // lack the PDF's end.
    p.end();
    return pdf;
}

Answer getServiceShipmentPackingListAsPdf(Call& call)
{
    const QString storeUid = call.path(QStringLiteral("storeUid"));
    if (!call.user || !call.user->holdsPermission(QStringLiteral("SERVICE_ORDER"), storeUid))
        throw Refusal::forbidden(refusalText("The user may not work with service orders"));
    const QString uid = call.path(QStringLiteral("serviceShipmentUid"));
    const auto box = call.store.table(QStringLiteral("serviceShipments")).get<api::ServiceShipmentResponseSchema>(uid);
    // A box between two other stores gets the same answer as an unknown uid.
    if (!box || (box->senderStoreUid != storeUid && box->receiverStoreUid != storeUid))
        throw Refusal::notFound(refusalText("No shipment %1", uid));
    const QString receiver = box->receiverExternalWorkshopName.isEmpty()
        ? packingStoreName(call.store, box->receiverStoreUid)
        : box->receiverExternalWorkshopName;
    QStringList lines{QStringLiteral("%1 -> %2").arg(packingStoreName(call.store, box->senderStoreUid), receiver),
                      QString()};
    int count = 0;
    for (const auto& item : box->items) {
        // Cases taken back are neither listed nor counted; received ones still are.
        if (item.takenBackAt)
            continue;
        ++count;
        lines << QStringLiteral("%1   %2").arg(item.serviceNumber, item.title);
    }
    lines << QString() << QStringLiteral("%1").arg(count);
    if (!box->note.trimmed().isEmpty())
        lines << QString() << box->note;
    api::Base64EncodedFileContentSchema file;
    file.content = QString::fromLatin1(packingListPdf(box->shipmentNumber, lines).toBase64());
    file.contentType = QStringLiteral("application/pdf");
    file.filename = QStringLiteral("%1.pdf").arg(box->shipmentNumber);
    return recordAnswer(file);
}

} // namespace service_shipment_packing_list

void registerServiceShipmentPackingListArea(Operations& operations)
{
    operations.addReading(QStringLiteral("getServiceShipmentPackingListAsPdf"),
                          service_shipment_packing_list::getServiceShipmentPackingListAsPdf);
}

} // namespace tallyra::standin
