#pragma once

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <exception>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "backoffice/purchase_orders/open/add_product_form_data.h"
#include "backoffice/purchase_orders/open/purchase_order_open_state.h"
#include "core/state/cubit.h"
#include "core/time/clock.h"
#include "data/models/tallyra_user.h"
#include "data/repository/purchase_repository.h"
#include "data/repository/receivement_repository.h"
#include "data/repository/store_repository.h"
#include "data/repository/supplier_repository.h"
#include "data/repository/write_ways.h"

namespace tallyra {

struct PurchaseOrderInvoiceAddress;
struct PurchaseOrderUpdate;

// A change of the order's general data: only what is given changes.
struct PurchaseOrderGeneralFormData {
    std::optional<QString> deliveryAddress{};
    std::optional<QString> deliveryCity{};
    std::optional<QString> deliveryCountryCode{};
    std::optional<QString> deliveryName{};
    std::optional<QString> deliveryPostalCode{};
    std::optional<PurchaseOrderInvoiceAddress> invoiceAddress{};
    std::optional<QString> note{};
    std::optional<qint64> freight{};
    // Hundredths of a percent.
    std::optional<qint64> discountRate{};
    // Sent as the last second of its local day.
    std::optional<api::DateTime> reserveAfter{};
};

struct PurchaseOrderOpenRepositories {
    SupplierRepository suppliers;
    StoreRepository stores;
    PurchaseRepository purchases;
    ReceivementRepository receivements;
};

// The one state controller of an open purchase order: reads the order with its store, supplier and
// confirmed deliveries, and turns every change of its lines, data and status into backend calls
// whose answered order replaces the shown one. Calls go to the signed-in user's tenant.
class PurchaseOrderOpenCubit : public Cubit<PurchaseOrderOpenState> {
    Q_OBJECT
public:
    // The user is the signed-in one; starts the first read at once.
    static std::shared_ptr<PurchaseOrderOpenCubit> create(PurchaseOrderOpenRepositories repositories,
                                                          QString purchaseOrderUid, QString storeUid);
    PurchaseOrderOpenCubit(PurchaseOrderOpenRepositories repositories, TallyraUser user);

    // The signed-in user the calls are made for.
    const TallyraUser& user() const { return m_user; }

    QCoro::Task<void> onInit(QString purchaseOrderUid, QString storeUid);
    QCoro::Task<void> onRefreshPurchaseOrder(std::optional<PurchaseOrder> purchaseOrder = std::nullopt);
    QCoro::Task<void> onRefreshConfirmedReceivements();

    QCoro::Task<void> onNewAddItem(AddProductFormData form);
    QCoro::Task<void> onNewUpdateItem(AddProductFormData form, QString purchaseOrderItemUid);
    QCoro::Task<void> onDeleteItem(QString purchaseOrderItemUid);
    QCoro::Task<void> onUpdateItemSortOrder(PurchaseOrderItem line, qint64 sortOrder);
    QCoro::Task<void> onNewUpdateItemExpectedDeliveryDate(api::DateTime date, QString purchaseOrderItemUid);
    QCoro::Task<void> onUpdateExpectedDeliveryDateOnAllItems(api::DateTime date);
    QCoro::Task<void> onNewAddPastedTableItems(QList<ParsedPurchaseOrderItemTableData> rows);
    void onSetShowDetailedAmounts(bool value);
    void onToggleShowDetailedAmounts();
    void onItemSortingSettingChanged(PurchaseOrderItemSortingSetting setting);

    QCoro::Task<void> onGeneralDataUpdated(PurchaseOrderGeneralFormData form);
    QCoro::Task<void> onRecalculateFreightCost();
    QCoro::Task<void> onNewSetAsSentToSupplier(std::optional<QString> email, bool sendEmail);
    QCoro::Task<void> onSetToInTransit();
    QCoro::Task<void> onSetToPartiallyReceived();
    QCoro::Task<void> onSetAsReceived(bool closeDialog);
    QCoro::Task<void> onArchive();
    QCoro::Task<void> onDelete();
    QCoro::Task<void> onDownloadOrderAsPdf();
    QCoro::Task<void> onPrintOrderAsPdf();

    // The product's entry for the order's supplier; none without the order or an entry.
    QCoro::Task<std::optional<SupplierProduct>> getSupplierProductForCurrentSupplier(QString productUid);
    QCoro::Task<void> onUpdateSupplierProductPurchasePrice(qint64 unitPrice, QString supplierProductUid,
                                                           std::optional<QString> supplierSku);

private:
    // A row of the lines table changes one field of its line at a time.
    friend class PurchaseOrderActiveItemTableRowWidget;
    struct ItemChange {
        std::optional<qint64> quantityOrdered;
        std::optional<QString> supplierSku;
        std::optional<qint64> unitPrice;
        std::optional<api::DateTime> expectedDeliveryDate;
        std::optional<QString> note;
        std::optional<PurchaseOrderItemWithOrderInfo> interStorePurchaseItem;
    };

    QCoro::Task<void> updateItem(QString purchaseOrderItemUid, ItemChange change);
    QCoro::Task<void> promptUpdateSupplierProductPurchasePrice(qint64 unitPrice, QString productUid,
                                                               std::optional<QString> supplierSku);
    QCoro::Task<PurchaseOrder> updatePurchaseOrder(PurchaseOrderUpdate update);
    // The loaded order with its status changed; throws when none is loaded.
    QCoro::Task<PurchaseOrder> updateLoadedStatus(PurchaseOrderStatusENUM status);
    // Writes the loaded order's status, its progress shown in `progress`.
    QCoro::Task<void> writeStatus(PurchaseOrderStatusENUM status,
                                  std::optional<AsyncState<>> PurchaseOrderOpenStateChange::*progress);
    QCoro::Task<PurchaseOrder> sourceFromAnotherStore(const PurchaseOrderItemWithOrderInfo& selection,
                                                      QString purchaseOrderItemUid);
    QCoro::Task<QList<Receivement>> listConfirmedReceivements(QString purchaseOrderUid, QString storeUid);
    QCoro::Task<std::optional<std::pair<QByteArray, QString>>> orderPdf();
    void publish(PurchaseOrderOpenStateChange change);
    const PurchaseOrder* loadedOrder() const;
    QString tenantUid() const { return m_user.tenantUid; }

    PurchaseOrderOpenRepositories m_repositories;
    TallyraUser m_user;
    // The guard against a second delete of a line while one runs.
    bool m_deletingItem = false;
    // An added line whose answer was lost and that the order did not hold yet: the order is read
    // again until the line shows or its time to land has passed.
    struct LandingLine {
        QString purchaseOrderUid;
        QString productUid;
        // The uid the add sent.
        QString lineUid;
        QDateTime sentAt;
    };
    // The uid of a new line, kept while the same add may be sent again.
    KeptUids m_lineUids;
    std::optional<LandingLine> m_landingLine;
    LandingLook m_landingLook;
    void startLookingForLandingLine(LandingLine line);
    QCoro::Task<LandingSeen> lookForLandingLine();
    void endLookingForLandingLine();
    // A change of the order or of a line, or a removal of a line, whose answer was lost: the order
    // as the backend holds it (none when the outcome is known or the read failed). While it shows no
    // change from before, it is read again every look and shown once it changed, until the write's
    // time to land has passed. The same look waits for a delete of the order whose answer was lost.
    QCoro::Task<std::optional<PurchaseOrder>> orderAfterLostWrite(std::exception_ptr failure, PurchaseOrder before);
    LandingLook m_writeLook;
    // The product of each supplier's entry whose price change was offered, to read it back by.
    QHash<QString, QString> m_promptedProducts;
    LandingLook m_priceLook;

public:
    // How often the order is read again while a line whose answer was lost may still land.
    static constexpr int kLandingLookMs = LandingLook::kLookMs;
};

// Pieces as hundredths, rounded to the nearest: 2.5 is 250.
qint64 purchaseOrderQuantityOf(double pieces);

// The calendar day of a moment on the store's clock (a local value is read as it stands).
QDate purchaseOrderStoreDayOf(const api::DateTime& moment);

} // namespace tallyra
