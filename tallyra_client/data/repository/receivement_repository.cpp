/*
 * Maps receivement operations onto calls of api::CoreApi and picks a helper by kind: reads go
 * through callApi, writes that carry a body through sendWrite, and deletes, which have none,
 * through writeApi. The calls take the tenant first, then the store, then the receivement and item
 * uids, which is close to the reverse of the public parameter lists. Creating an item takes a
 * longer path: it hands createUnderKeptUid one callable that writes under a given uid and one that
 * looks for that uid through getReceivement.
 */
#include "data/repository/receivement_repository.h"

#include <nlohmann/json.hpp>

#include "data/models/enum_list_to_tallyra_core.h"
#include "data/models/notification/email_notification_request.h"
#include "data/models/purchasing/receivement.h"
#include "data/repository/repository_frame.h"
#include "data/repository/write_ways.h"
#include "tallyra_api/core_api.h"
#include "tallyra_api/gen/EmailNotificationRequestSchema.h"
#include "tallyra_api/gen/ReceivementCreateRequestSchema.h"
#include "tallyra_api/gen/ReceivementItemCreateRequestSchema.h"
#include "tallyra_api/gen/ReceivementItemUpdateRequestSchema.h"
#include "tallyra_api/gen/ReceivementListResponse.h"
#include "tallyra_api/gen/ReceivementUpdateRequestSchema.h"
#include "tallyra_api/gen/SortDirectionENUM.h"

namespace tallyra {

// Reads one page of receivements of a purchase order. The product filter and the page settings
// come from the options and are passed on as they stand, while the statuses and the sort direction
// are first converted to the api's enums.
QCoro::Task<ReceivementListResponse> ReceivementRepository::listReceivements(QString purchaseOrderUid,
                                                                             QList<ReceivementStatusENUM> statuses,
                                                                             QString storeUid, QString tenantUid,
                                                                             ReceivementListOptions options) const
{
    // Stays empty when the caller gave no sort direction, so the call can tell "not given" from a
    // real direction. The conversion takes a plain value, hence the test before dereferencing.
    std::optional<api::SortDirectionENUM> direction;
    if (options.sortDirection)
        direction = toTallyraCoreEnum(*options.sortDirection);
    return callApi<ReceivementListResponse>(&api::CoreApi::listReceivements, tenantUid, storeUid, purchaseOrderUid,
                                            options.productUid, enumListToTallyraCore(statuses), options.pageNumber,
                                            options.pageSize, options.sortBy, direction);
}

// Also serves as the lookup of createReceivementItem, which searches the items of the receivement
// read here.
QCoro::Task<Receivement> ReceivementRepository::getReceivement(QString receivementUid, QString storeUid,
                                                               QString tenantUid) const
{
    return callApi<Receivement>(&api::CoreApi::getReceivement, tenantUid, storeUid, receivementUid);
}

QCoro::Task<Receivement> ReceivementRepository::createReceivement(ReceivementCreate create, QString storeUid,
                                                                  QString tenantUid) const
{
    // The text names the operation to sendWrite, and the member pointer says which call is made.
    // The two are separate arguments, so change them together.
    return sendWrite<Receivement>("createReceivement", &api::CoreApi::createReceivement, create, tenantUid, storeUid);
}

QCoro::Task<Receivement> ReceivementRepository::updateReceivement(QString receivementUid, ReceivementUpdate update,
                                                                  QString storeUid, QString tenantUid) const
{
    // The receivement to change is chosen by the uid argument, which follows the store, and not
    // taken from the update body.
    return sendWrite<Receivement>("updateReceivement", &api::CoreApi::updateReceivement, update, tenantUid, storeUid,
                                  receivementUid);
}

QCoro::Task<void> ReceivementRepository::deleteReceivement(QString receivementUid, QString storeUid,
                                                           QString tenantUid) const
{
    return writeApi<void>("deleteReceivement", &api::CoreApi::deleteReceivement, tenantUid, storeUid, receivementUid);
}

// Adds one item to a receivement under a uid supplied by createUnderKeptUid. The caller's item is
// never changed; the uid goes into a copy made for the call.
QCoro::Task<ReceivementItem> ReceivementRepository::createReceivementItem(ReceivementItemCreate item,
                                                                          QString receivementUid, QString storeUid,
                                                                          QString tenantUid) const
{
    // Puts the receivement's uid before the item's own text, so the same item meant for
    // receivements r1 and r2 gives two different inputs, one starting with "r1|" and the other
    // with "r2|". It is built before the supplied uid is set, so that uid does not influence it.
    const QString input = receivementUid + u'|' + inputOf(item);
    // Both callables capture a copy of the repository and of the arguments instead of this, so
    // they do not depend on the calling object or its parameters still existing when they run.
    return createUnderKeptUid<ReceivementItem>(
        "createReceivementItem", input,
        [self = *this, item, receivementUid, storeUid, tenantUid](QString uid) {
            // The captured item is const inside the lambda, so the uid needs a copy to go into.
            // The captured one stays as given, and a further run would start from the same item.
            ReceivementItemCreate sent = item;
            // Replaces any uid the caller had put into the item.
            sent.receivementItemUid = std::move(uid);
            return self.sendWrite<ReceivementItem>("createReceivementItem", &api::CoreApi::createReceivementItem, sent,
                                                   tenantUid, storeUid, receivementUid);
        },
        [self = *this, receivementUid, storeUid, tenantUid](QString uid) {
            // Reads the whole receivement and picks the item out of its list, matching on
            // receivementItemUid with the uid that was handed in.
            return pickFromRead<ReceivementItem>(
                self.getReceivement(receivementUid, storeUid, tenantUid), [uid](const Receivement& r) {
                    return elementOfUid(r.items, uid, [](const ReceivementItem& i) { return i.receivementItemUid; });
                });
        });
}

QCoro::Task<ReceivementItem> ReceivementRepository::updateReceivementItem(ReceivementItemUpdate update,
                                                                          QString receivementItemUid,
                                                                          QString receivementUid, QString storeUid,
                                                                          QString tenantUid) const
{
    // The receivement's uid goes before the item's, the opposite of the parameter list. All four
    // are QString, so a swapped pair would still compile.
    return sendWrite<ReceivementItem>("updateReceivementItem", &api::CoreApi::updateReceivementItem, update, tenantUid,
                                      storeUid, receivementUid, receivementItemUid);
}

QCoro::Task<void> ReceivementRepository::deleteReceivementItem(QString receivementItemUid, QString receivementUid,
                                                               QString storeUid, QString tenantUid) const
{
    // Needs both uids, like the item update, and yields no value.
    return writeApi<void>("deleteReceivementItem", &api::CoreApi::deleteReceivementItem, tenantUid, storeUid,
                          receivementUid, receivementItemUid);
}

QCoro::Task<void> ReceivementRepository::sendReceivementToEmail(EmailNotificationRequest request,
                                                                QString receivementUid, QString storeUid,
                                                                QString tenantUid) const
{
    // The operation name given here is that of the api call, sendEmailOfReceivement, and not the
    // name of this method.
    return sendWrite<void>("sendEmailOfReceivement", &api::CoreApi::sendEmailOfReceivement, request, tenantUid,
                           storeUid, receivementUid);
}

} // namespace tallyra
