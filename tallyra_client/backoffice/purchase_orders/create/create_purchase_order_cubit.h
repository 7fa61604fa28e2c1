#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "backoffice/purchase_orders/create/purchase_order_delivery_info.h"
#include "core/state/async_data.h"
#include "core/state/cubit.h"
#include "data/models/currency/currency_details.h"
#include "data/models/purchasing/purchase_order.h"
#include "data/models/purchasing/purchase_order_requests.h"
#include "data/models/purchasing/purchase_request.h"
#include "data/models/store.h"
#include "data/models/store/store_address.h"
#include "data/models/supplier/supplier.h"
#include "data/repository/currency_repository.h"
#include "data/repository/order_repository.h"
#include "data/repository/purchase_repository.h"
#include "data/repository/store_repository.h"
#include "data/repository/supplier_repository.h"

namespace tallyra {

struct Warehouse;

struct CreatePurchaseOrderState {
    AsyncState<> initState;
    QList<CurrencyDetails> currencies;
    QList<Supplier> availableSuppliers;
    std::optional<Store> selectedStore;
    std::optional<Supplier> selectedSupplier;
    std::optional<CurrencyDetails> selectedCurrency;
    // Hundredths: 1150 is a rate of 11,5. None while the typed rate reads as no number.
    std::optional<qint64> currencyExchangeRate;
    PurchaseOrderDeliveryInfo deliveryInfo;
    AsyncData<QList<StoreAddress>> storeAddresses;
    // None: the delivery address is typed in.
    std::optional<StoreAddress> selectedStoreAddress;
    // None: the invoice goes to the delivery address.
    std::optional<StoreAddress> selectedInvoiceAddress;
    std::optional<PurchaseOrderCreateAutoOrderProposal> autoOrderProposal;
    bool isManualDeliveryEntry = false;
    AsyncState<PurchaseOrder> purchaseOrderCreateState;

    // Empty while the addresses are not loaded.
    QList<StoreAddress> deliveryAddresses() const;
    QList<StoreAddress> invoiceAddresses() const;
    bool hasInvoiceAddresses() const { return !invoiceAddresses().isEmpty(); }
    bool hasAutoOrderProposal() const { return autoOrderProposal.has_value(); }
    // The chosen currency is another than the device's.
    bool showCurrencyExchangeRateInput() const;

    bool operator==(const CreatePurchaseOrderState&) const = default;
};

struct CreatePurchaseOrderInputs {
    std::optional<QList<PurchaseRequestProduct>> purchaseRequestProducts;
    std::optional<QList<PurchaseOrderItemCreate>> purchaseOrderItems;
    std::optional<QList<PurchaseRequestSupplier>> purchaseRequestSuppliers;
};

struct CreatePurchaseOrderRepositories {
    StoreRepository stores;
    CurrencyRepository currencies;
    SupplierRepository suppliers;
    PurchaseRepository purchases;
    OrderRepository orders;
};

// The lines at the supplier's purchase price and product code, as a line added by search, where
// the supplier offers the product and the line has no price of its own. A failed read leaves the
// line to the backend's price.
QCoro::Task<QList<PurchaseOrderItemCreate>> purchaseOrderLinesAtSupplierPrices(SupplierRepository suppliers,
                                                                               QList<PurchaseOrderItemCreate> lines,
                                                                               QString supplierUid, QString tenantUid);

// The create purchase order dialog's state: the device's store, the suppliers offered, the
// currencies, the store's addresses, the form's choices and the create itself.
class CreatePurchaseOrderCubit : public Cubit<CreatePurchaseOrderState> {
    Q_OBJECT
public:
    // Starts loading at once.
    static std::shared_ptr<CreatePurchaseOrderCubit> create(CreatePurchaseOrderInputs inputs,
                                                            CreatePurchaseOrderRepositories repositories);
    CreatePurchaseOrderCubit(CreatePurchaseOrderInputs inputs, CreatePurchaseOrderRepositories repositories);

    // Also the retry of a failed load.
    QCoro::Task<void> onInit();
    QCoro::Task<void> onStoreChanged(Store store);
    void onSupplierChanged(const Supplier& supplier);
    void onCurrencyChanged(const std::optional<CurrencyDetails>& currency);
    void onCurrencyExchangeRateChanged(const QString& text);
    void onDeliveryInfoChanged(const PurchaseOrderDeliveryInfo& info);
    void onStoreAddressChanged(const std::optional<StoreAddress>& address);
    void onInvoiceAddressChanged(const std::optional<StoreAddress>& address);
    void onToggleAutoOrderProposalChanged();
    void onToggleCountReservedItemsChanged();
    void onWarehouseChanged(const Warehouse& warehouse);
    // The create is sent with a uid of its own, made once and sent again until it succeeds, so a
    // retry after a lost answer makes no second order; once made, a retry only reserves.
    QCoro::Task<void> onSubmitted();

    // The suppliers whose uid is wanted, in list order; all when none is.
    static QList<Supplier> suppliersForRequest(const QList<Supplier>& suppliers, const QSet<QString>& wanted);
    // The lines the new order is created with.
    QList<PurchaseOrderItemCreate> createPurchaseOrderItems() const;
    QCoro::Task<QList<PurchaseOrderItemCreate>> withSupplierPrices(QList<PurchaseOrderItemCreate> lines,
                                                                   QString supplierUid, QString tenantUid) const;

private:
    struct SupplierCurrency {
        std::optional<CurrencyDetails> currency;
        std::optional<qint64> exchangeRate;
    };
    QCoro::Task<void> fetchAndSetCurrencies();
    QCoro::Task<void> fetchAndSetSuppliers();
    QCoro::Task<void> fetchAndSetAddresses(Store store);
    SupplierCurrency currencyForSupplier(const Supplier& supplier, const QList<CurrencyDetails>& currencies) const;
    CreatePurchaseOrderState next() const;

    CreatePurchaseOrderInputs m_inputs;
    CreatePurchaseOrderRepositories m_repositories;
    // The uid of the order being created, and the order once the backend has it.
    QString m_purchaseOrderUid;
    std::optional<PurchaseOrder> m_created;
};

} // namespace tallyra
