/*
 * Reads and changes internal purchase orders and their lines, all within an organization of a
 * tenant. Reads pass a CoreApi member to callApi, writes with a model go through sendWrite, and
 * deletes go through writeApi with only uids. Creating a line with a uid set is the exception: it
 * runs through createUnderUid, which also gets a way to find the line by reading the order's
 * details and searching them with lineOf.
 */
#include "data/repository/internal_purchase_repository.h"

#include "core/files/base64_encoded_file.h"
#include "data/models/enum_list_to_tallyra_core.h"
#include "data/models/purchasing/internal_purchase_order.h"
#include "data/repository/repository_frame.h"
#include "tallyra_api/core_api.h"
#include "tallyra_api/gen/Base64EncodedFileContentSchema.h"
#include "tallyra_api/gen/InternalPurchaseOrderCreateSchema.h"
#include "tallyra_api/gen/InternalPurchaseOrderItemCreateSchema.h"
#include "tallyra_api/gen/InternalPurchaseOrderItemReceiveSchema.h"
#include "tallyra_api/gen/InternalPurchaseOrderItemSendSchema.h"
#include "tallyra_api/gen/InternalPurchaseOrderItemUpdateSchema.h"
#include "tallyra_api/gen/InternalPurchaseOrderListResponse.h"
#include "tallyra_api/gen/InternalPurchaseOrderUpdateSchema.h"
#include "tallyra_api/gen/SortDirectionENUM.h"

namespace tallyra {

namespace {

// The order's line of the uid, none when it holds no such line.
QCoro::Task<std::optional<InternalPurchaseOrderItem>> lineOf(QCoro::Task<InternalPurchaseOrder> reading, QString uid)
{
    // Both parameters are taken by value, so they live in the coroutine's frame across this
    // suspension; a reference to the caller's uid could dangle by the time the order arrives. A
    // failed read throws here and is not turned into "no such line".
    const InternalPurchaseOrder order = co_await std::move(reading);
    // The first line with the uid ends the search, and co_return copies it out because order dies
    // with the frame.
    for (const InternalPurchaseOrderItem& l : order.items)
        if (l.internalPurchaseOrderItemUid == uid)
            co_return l;
    co_return std::nullopt;
}

} // namespace

// Takes over the shared API pointer for the base class, which is the only state this class sets
// up.
InternalPurchaseRepository::InternalPurchaseRepository(std::shared_ptr<const api::CoreApi> api)
    : CoreApiRepository(std::move(api))
{}

QCoro::Task<InternalPurchaseOrderListResponse> InternalPurchaseRepository::listInternalPurchaseOrders(
    std::optional<api::DateTime> createdFrom, std::optional<QList<InternalPurchaseOrderStatusENUM>> statuses,
    std::optional<api::DateTime> createdTo, QString organizationUid, qint64 pageNumber,
    std::optional<QString> receivingStoreUid, std::optional<QString> sendingStoreUid, QString tenantUid) const
{
    // An empty list sends no status key, the same as none.
    const auto wireStatuses = enumListToTallyraCore(statuses).value_or(QList<api::InternalPurchaseOrderStatusENUM>{});
    // The argument order differs from this method's: the page number and statuses come first, then
    // both times, then the receiving store before the sending one. The two times share a type, as
    // do the two stores, so a swap compiles and silently filters wrongly. The direction is fixed
    // to descending, and callers cannot change it.
    return callApi<InternalPurchaseOrderListResponse>(&api::CoreApi::listInternalPurchaseOrders, tenantUid,
                                                      organizationUid, pageNumber, wireStatuses, createdFrom, createdTo,
                                                      receivingStoreUid, sendingStoreUid, api::SortDirectionENUM::desc);
}

QCoro::Task<InternalPurchaseOrder>
InternalPurchaseRepository::getInternalPurchaseOrderDetails(QString internalPurchaseOrderUid, QString organizationUid,
                                                            QString tenantUid) const
{
    // The answer holds the order with its lines, which is why createInternalPurchaseOrderItem can
    // use this same read to look for a line.
    return callApi<InternalPurchaseOrder>(&api::CoreApi::getInternalPurchaseOrderDetails, tenantUid, organizationUid,
                                          internalPurchaseOrderUid);
}

QCoro::Task<InternalPurchaseOrder>
InternalPurchaseRepository::createInternalPurchaseOrder(InternalPurchaseOrderCreate create, QString organizationUid,
                                                        QString tenantUid) const
{
    // The create is passed on with whatever uid it carries; unlike the line create below, no
    // read-back is set up here.
    return sendWrite<InternalPurchaseOrder>("createInternalPurchaseOrder", &api::CoreApi::createInternalPurchaseOrder,
                                            create, tenantUid, organizationUid);
}

QCoro::Task<InternalPurchaseOrder>
InternalPurchaseRepository::updateInternalPurchaseOrderDetails(InternalPurchaseOrderUpdate update,
                                                               QString internalPurchaseOrderUid,
                                                               QString organizationUid, QString tenantUid) const
{
    // The order's uid comes last in the call, after tenant and organization, though it is the
    // first uid in the parameter list.
    return sendWrite<InternalPurchaseOrder>("updateInternalPurchaseOrderDetails",
                                            &api::CoreApi::updateInternalPurchaseOrderDetails, update, tenantUid,
                                            organizationUid, internalPurchaseOrderUid);
}

QCoro::Task<void> InternalPurchaseRepository::deleteInternalPurchaseOrder(QString internalPurchaseOrderUid,
                                                                          QString organizationUid,
                                                                          QString tenantUid) const
{
    // A delete has neither a body nor a result, so writeApi is given void and only the uids.
    return writeApi<void>("deleteInternalPurchaseOrder", &api::CoreApi::deleteInternalPurchaseOrder, tenantUid,
                          organizationUid, internalPurchaseOrderUid);
}

QCoro::Task<Base64EncodedFile>
InternalPurchaseRepository::downloadInternalPurchaseOrderPDF(QString internalPurchaseOrderUid, QString organizationUid,
                                                             QString tenantUid) const
{
    // The CoreApi member behind this PDF is named for a receipt; the uid passed is still that of
    // the purchase order.
    return callApi<Base64EncodedFile>(&api::CoreApi::downloadInternalPurchaseOrderReceipt, tenantUid, organizationUid,
                                      internalPurchaseOrderUid);
}

QCoro::Task<InternalPurchaseOrderItem>
InternalPurchaseRepository::createInternalPurchaseOrderItem(InternalPurchaseOrderItemCreate item,
                                                            QString internalPurchaseOrderUid, QString organizationUid,
                                                            QString tenantUid) const
{
    // The uid is taken from the item because it decides below how the line is created, and the
    // read-back has to search for the same value the item sends.
    const std::optional<QString> uid = item.internalPurchaseOrderItemUid;
    // The send is kept as a callable so that it can be run directly or handed to createUnderUid.
    // It owns the item, the uids and a copy of this repository, so it can run after this method
    // has returned, and each run sends the same item with the same uid.
    auto sending = [self = *this, item, tenantUid, organizationUid, internalPurchaseOrderUid] {
        return self.sendWrite<InternalPurchaseOrderItem>("createInternalPurchaseOrderItem",
                                                         &api::CoreApi::createInternalPurchaseOrderItem, item,
                                                         tenantUid, organizationUid, internalPurchaseOrderUid);
    };
    // Without a uid there is nothing to search for in the order, so the line is sent plainly and a
    // failure goes to the caller. Only presence is tested: a uid that is set but empty still takes
    // the path below.
    if (!uid)
        return sending();
    // A try that landed under the uid is read back from the order's lines.
    return createUnderUid<InternalPurchaseOrderItem>(
        sending, [self = *this, uid = *uid, tenantUid, organizationUid, internalPurchaseOrderUid] {
            // Reads the whole order afresh on each run and yields nullopt when the line is not in
            // it. The uid is copied into lineOf, so the search does not rely on this lambda
            // staying alive.
            return lineOf(self.getInternalPurchaseOrderDetails(internalPurchaseOrderUid, organizationUid, tenantUid),
                          uid);
        });
}

QCoro::Task<InternalPurchaseOrderItem> InternalPurchaseRepository::updateInternalPurchaseOrderItemDetails(
    InternalPurchaseOrderItemUpdate update, QString internalPurchaseOrderItemUid, QString internalPurchaseOrderUid,
    QString organizationUid, QString tenantUid) const
{
    // Lines are addressed through their order: tenant, organization, order, then line. The
    // parameters list the line before the order, so the last two are turned round here.
    return sendWrite<InternalPurchaseOrderItem>(
        "updateInternalPurchaseOrderItemDetails", &api::CoreApi::updateInternalPurchaseOrderItemDetails, update,
        tenantUid, organizationUid, internalPurchaseOrderUid, internalPurchaseOrderItemUid);
}

QCoro::Task<InternalPurchaseOrderItem> InternalPurchaseRepository::sendInternalPurchaseOrderItem(
    InternalPurchaseOrderItemSend send, QString internalPurchaseOrderItemUid, QString internalPurchaseOrderUid,
    QString organizationUid, QString tenantUid) const
{
    // Sending shares the pattern of the plain line update but goes to its own CoreApi member with
    // its own model. The name string follows that member and not this method, so look for the
    // longer name when tracing a call.
    return sendWrite<InternalPurchaseOrderItem>("updateInternalPurchaseOrderItemDetailsWithSendQuantity",
                                                &api::CoreApi::updateInternalPurchaseOrderItemDetailsWithSendQuantity,
                                                send, tenantUid, organizationUid, internalPurchaseOrderUid,
                                                internalPurchaseOrderItemUid);
}

QCoro::Task<InternalPurchaseOrderItem> InternalPurchaseRepository::receiveInternalPurchaseOrderItem(
    InternalPurchaseOrderItemReceive receive, QString internalPurchaseOrderItemUid, QString internalPurchaseOrderUid,
    QString organizationUid, QString tenantUid) const
{
    // Receiving is the counterpart of sending, on the same line uid but with a separate model, so
    // the two quantities are reported in separate writes. Here too the name string is the CoreApi
    // member's.
    return sendWrite<InternalPurchaseOrderItem>(
        "updateInternalPurchaseOrderItemDetailsWithReceiveQuantity",
        &api::CoreApi::updateInternalPurchaseOrderItemDetailsWithReceiveQuantity, receive, tenantUid, organizationUid,
        internalPurchaseOrderUid, internalPurchaseOrderItemUid);
}

QCoro::Task<void> InternalPurchaseRepository::deleteInternalPurchaseOrderItem(QString internalPurchaseOrderItemUid,
                                                                              QString internalPurchaseOrderUid,
                                                                              QString organizationUid,
                                                                              QString tenantUid) const
{
    // Both the order and the line uid are needed. They are the same type, and with the line left
    // out the call would match the shape of the order delete above, so keep the member and its
    // uids together when editing.
    return writeApi<void>("deleteInternalPurchaseOrderItem", &api::CoreApi::deleteInternalPurchaseOrderItem, tenantUid,
                          organizationUid, internalPurchaseOrderUid, internalPurchaseOrderItemUid);
}

} // namespace tallyra
