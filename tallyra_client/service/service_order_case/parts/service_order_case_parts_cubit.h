#pragma once

// The controller of one open case's part and work lines: it writes new lines (with a uid made
// here and kept until the write lands, read back when the outcome is unknown), priced lines,
// changes, deletions and replacements, creates the sales order that bills the case, reads the
// products behind suggestions, and works out the warehouse a new stock line starts from. The
// lines themselves come from the case, which the case controller reads again after every write.

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/state/async_data.h"
#include "core/state/cubit.h"
#include "core/state/single_flight.h"
#include "data/models/order/order.h"
#include "data/models/product/product.h"
#include "data/models/product/store_product.h"
#include "data/models/service/service_order_item.h"
#include "data/models/service/service_order_requests.h"
#include "data/models/tallyra_user.h"
#include "data/models/warehouse/warehouse.h"
#include "data/models/warehouse/warehouse_access.h"
#include "data/repository/product_repository.h"
#include "data/repository/service_repository.h"
#include "data/repository/stock_repository.h"
#include "data/repository/warehouse_repository.h"
#include "data/repository/write_ways.h"
#include "service/service_order_case/parts/service_order_part_draft.h"
#include "service/service_order_intake/rules/service_intake_idempotency_keys.h"
#include "service/shared/service_order_case_records.h"

namespace tallyra {

struct ServiceOrderCasePartsState {
    // The running add, priced add or replacement.
    AsyncState<> addWrite{};
    AsyncState<> salesOrderWrite{};
    // A product read; a suggestion's has the product uid as subject.
    AsyncState<> productRead{};
    // Suggestion reads: a uid mapped to none was read and is not in the catalogue.
    QHash<QString, std::optional<Product>> suggestedProducts{};
    QHash<QString, QString> suggestedProductErrors{};

    bool isReadingProduct() const { return productRead.isInProgress(); }
    bool isCreatingSalesOrder() const { return salesOrderWrite.isInProgress(); }
    bool isBusy() const { return addWrite.isInProgress() || productRead.isInProgress(); }

    bool operator==(const ServiceOrderCasePartsState&) const = default;
};

// priceRequired: the new line needs a price; nothing was written and the old line stays.
enum class ServiceOrderPartReplaceENUM { replaced, oldLineKept, notAdded, priceRequired };

struct ServiceOrderPartReplaceOutcome {
    ServiceOrderPartReplaceENUM kind = ServiceOrderPartReplaceENUM::notAdded;
    // "" when nothing was added; for priceRequired the uid to send the priced line under.
    QString serviceOrderItemUid{};
    std::optional<QString> message{};

    bool operator==(const ServiceOrderPartReplaceOutcome&) const = default;
};

class ServiceOrderCasePartsCubit : public Cubit<ServiceOrderCasePartsState> {
    Q_OBJECT
public:
    // onCaseWritten: marks the case changed and completes once it has been read again.
    ServiceOrderCasePartsCubit(std::function<QCoro::Task<void>()> onCaseWritten, ProductRepository products,
                               ServiceRepository service, WarehouseRepository warehouses, QString storeUid,
                               QString serviceOrderUid, TallyraUser user);
    ~ServiceOrderCasePartsCubit() override;

    QCoro::Task<ServiceOrderPartAddOutcome> onPartAdded(ServiceOrderPartDraft draft);
    // Sends the draft with the price under the uid the price question was asked for.
    QCoro::Task<ServiceOrderPartAddOutcome> onPartPriced(ServiceOrderPartDraft draft, qint64 price,
                                                         QString serviceOrderItemUid);
    QCoro::Task<AsyncState<>> onPartChanged(ServiceOrderItem line, ServiceOrderItemUpdate update);
    QCoro::Task<AsyncState<>> onPartDeleted(ServiceOrderItem line);
    // The new line first, then the old one goes.
    QCoro::Task<ServiceOrderPartReplaceOutcome> onPartReplaced(ServiceOrderItem line, ServiceOrderPartDraft draft);
    // The replacement again with the price asked for, under the uid the question was asked for.
    QCoro::Task<ServiceOrderPartReplaceOutcome> onPartReplacedPriced(ServiceOrderItem line, ServiceOrderPartDraft draft,
                                                                     qint64 price, QString serviceOrderItemUid);
    QCoro::Task<AsyncData<StoreProduct>> onPartProductRead(ServiceOrderItem line);
    // The store's default parts warehouse: a uid, "" when not set, none while its settings are
    // unknown. Never fails: a failure is a choice that carries its text.
    QCoro::Task<ServiceOrderPartWarehouseChoice> onPartWarehousePreselected(std::optional<QString> setting);
    QCoro::Task<void> onSuggestedProductsNeeded(QList<QString> productUids);
    QCoro::Task<AsyncData<StoreProduct>> onSuggestedProductRead(QString productUid);
    QCoro::Task<AsyncData<Order>> onSalesOrderCreated();

    // Where the device store's default warehouse comes from; the device's by default.
    void setDeviceWarehouseSource(std::function<QString()> source) { m_deviceWarehouse = std::move(source); }
    // Run in place of onCaseWritten after a sales order create whose answer was lost: the case is
    // read back and followed while the order may still land.
    void setOnCaseAnswerLost(std::function<QCoro::Task<void>()> hook) { m_onCaseAnswerLost = std::move(hook); }
    const TallyraUser& user() const { return m_user; }
    const QString& storeUid() const { return m_storeUid; }
    const ProductRepository& productRepository() const { return m_products; }
    const WarehouseRepository& warehouseRepository() const { return m_warehouses; }
    StockRepository stockRepository() const { return StockRepository(m_service.api()); }

private:
    QCoro::Task<ServiceOrderPartAddOutcome> partSent(ServiceOrderPartDraft draft, QString serviceOrderItemUid);
    QCoro::Task<ServiceOrderPartAddOutcome> addPart(ServiceOrderPartDraft draft, QString serviceOrderItemUid);
    QCoro::Task<bool> isPartOnCase(QString serviceOrderItemUid);
    QCoro::Task<ServiceOrderPartReplaceOutcome> replaceWith(ServiceOrderItem line, ServiceOrderPartDraft draft,
                                                            QString serviceOrderItemUid);
    QCoro::Task<void> readWarehouseLists();
    QCoro::Task<void> caseWritten();
    // A change or removal of a line whose answer was lost: the case is read every look until its
    // line differs from before (or is gone), then the owner reads the case again; until the write's
    // time to land has passed.
    void lookForLineWrite(ServiceOrderItem before);
    static QCoro::Task<LandingSeen> lookOnceForLineWrite(std::weak_ptr<ServiceOrderCasePartsCubit> weak,
                                                         ServiceOrderItem before);
    void publish(std::function<void(ServiceOrderCasePartsState&)> change);

    std::function<QCoro::Task<void>()> m_onCaseWritten;
    std::function<QCoro::Task<void>()> m_onCaseAnswerLost;
    ProductRepository m_products;
    ServiceRepository m_service;
    WarehouseRepository m_warehouses;
    QString m_storeUid;
    QString m_serviceOrderUid;
    TallyraUser m_user;
    ServiceIntakeIdempotencyKeys m_keys;
    QSet<QString> m_suggestionsAsked;
    // Read once and kept until a stock line is refused.
    std::optional<QList<WarehouseAccess>> m_accesses;
    std::optional<QList<Warehouse>> m_storeWarehouses;
    std::shared_ptr<SingleFlight> m_listsRead = std::make_shared<SingleFlight>();
    std::function<QString()> m_deviceWarehouse;
    LandingLook m_lineWriteLook;
};

} // namespace tallyra
