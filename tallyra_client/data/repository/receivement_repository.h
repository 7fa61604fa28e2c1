/*
 * Declares the repository for receivements and their items, along with the options for listing
 * them. Its methods return QCoro tasks and take their arguments by value, so a task need not refer
 * to the caller's variables. The uid parameters run from the most specific to the tenant, and as
 * they are all QString the compiler does not notice a mix-up.
 */
#pragma once

#include <QList>
#include <QString>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "data/repository/core_api_repository.h"
#include "data/repository/list_page_options.h"

namespace tallyra {

// Declared without an underlying type, which makes it int; the full definition has to agree with
// that.
enum class ReceivementStatusENUM;
// Forward declarations are enough for the signatures below. Code that calls a method and uses its
// result needs the full types.
struct EmailNotificationRequest;
struct Receivement;
struct ReceivementCreate;
struct ReceivementItem;
struct ReceivementItemCreate;
struct ReceivementItemUpdate;
struct ReceivementListResponse;
struct ReceivementUpdate;

// Adds a product filter to the shared page options, so both travel in one argument.
struct ReceivementListOptions : ListPageOptions {
    // When empty, it is passed to the list call as an empty optional.
    std::optional<QString> productUid;
};

// The store's receivements. A create whose uid the backend already knows fails with a refusal
// that isDuplicateUidError recognises; nothing here retries.
class ReceivementRepository : public CoreApiRepository {
public:
    using CoreApiRepository::CoreApiRepository;

    // An empty status list is no status filter.
    QCoro::Task<ReceivementListResponse> listReceivements(QString purchaseOrderUid,
                                                          QList<ReceivementStatusENUM> statuses, QString storeUid,
                                                          QString tenantUid, ReceivementListOptions options = {}) const;
    QCoro::Task<Receivement> getReceivement(QString receivementUid, QString storeUid, QString tenantUid) const;
    QCoro::Task<Receivement> createReceivement(ReceivementCreate create, QString storeUid, QString tenantUid) const;
    // Here the receivement's uid comes before the body, while the item update takes the body
    // first.
    QCoro::Task<Receivement> updateReceivement(QString receivementUid, ReceivementUpdate update, QString storeUid,
                                               QString tenantUid) const;
    QCoro::Task<void> deleteReceivement(QString receivementUid, QString storeUid, QString tenantUid) const;
    // The line operations answer with the one line written.
    QCoro::Task<ReceivementItem> createReceivementItem(ReceivementItemCreate item, QString receivementUid,
                                                       QString storeUid, QString tenantUid) const;
    // The item's uid precedes that of the receivement it belongs to.
    QCoro::Task<ReceivementItem> updateReceivementItem(ReceivementItemUpdate update, QString receivementItemUid,
                                                       QString receivementUid, QString storeUid,
                                                       QString tenantUid) const;
    QCoro::Task<void> deleteReceivementItem(QString receivementItemUid, QString receivementUid, QString storeUid,
                                            QString tenantUid) const;
    // The task carries no value, so a caller learns just that it completed or failed.
    QCoro::Task<void> sendReceivementToEmail(EmailNotificationRequest request, QString receivementUid, QString storeUid,
                                             QString tenantUid) const;
};

} // namespace tallyra
