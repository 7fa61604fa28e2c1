#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "data/models/device_info.h"
#include "data/models/order/order_product_line_property.h"
#include "data/models/product/store_product.h"
#include "data/models/stock/stock.h"
#include "features/openers/feature_dialog_openers.h"
#include "features/serialnumber/serialnumber_input/serialnumber_input_dialog.h"
#include "features/warehouse/select_warehouse_with_access_dialog.h"
#include "widgets/confirm_dialog.h"

class QWidget;

namespace tallyra {

class SaleCubit;

// The questions of the chain and the reads it makes: the real dialogs by default, fakes in tests.
// Every dialog answers none when it is closed without an answer.
struct AddProductChainSteps {
    std::function<QCoro::Task<bool>(QWidget* context, bool isCredit)> confirmPassword;
    // Shown without waiting.
    std::function<void(QWidget* context, StoreProduct product)> allowSaleNotice;
    std::function<QCoro::Task<std::optional<bool>>(QWidget* context, StoreProduct product)> ageRestrictionNotice;
    std::function<QCoro::Task<std::optional<bool>>(QWidget* context, StoreProduct product)> internalInfoNotice;
    std::function<QCoro::Task<void>(QWidget* context, StoreProduct product)> noVariantsNotice;
    // The entered reference, trimmed.
    std::function<QCoro::Task<std::optional<QString>>(QWidget* context, QString format, QString productName)>
        orderItemReference;
    std::function<QCoro::Task<std::optional<bool>>(QWidget* context, GlobalConfirmDialogType type,
                                                   GlobalConfirmDialogOptions options)>
        confirm;
    std::function<QCoro::Task<std::optional<GiftcardProductInput>>(QWidget* context, bool isReturn,
                                                                   StoreProduct product)>
        giftcardInput;
    std::function<QCoro::Task<bool>(QWidget* context, StoreProduct product)> packageSlots;
    std::function<QCoro::Task<std::optional<StoreProductSearchChoice>>(QWidget* context,
                                                                       StoreProductSearchDialogArgs args)>
        searchProducts;
    std::function<QCoro::Task<std::optional<SelectWarehouseResult>>(QWidget* context,
                                                                    SelectWarehouseWithAccessDialogOptions options)>
        selectWarehouse;
    std::function<QCoro::Task<std::optional<SerialnumberInputDialogResult>>(QWidget* context,
                                                                            SerialnumberInputDialogOptions options)>
        serialnumberInput;
    std::function<QCoro::Task<Stock>(QString productUid, QString storeUid, QString tenantUid, QString warehouseUid)>
        stockInWarehouse;
    std::function<DeviceInfo()> deviceInfo;
    std::function<void(QString text)> showErrorBanner;

    // The product dialogs, the registered openers and the repositories (which outlive the steps).
    static AddProductChainSteps standard(WarehousePickerRepositories repositories);
};

// Every product that reaches the open sale goes through here: a fixed chain of checks and
// questions, at whose end one line per piece to create is handed to the sale. Refusals and closed
// dialogs end it without a word; it stops as soon as the view that started it is gone.
class AddProductToOrder {
public:
    AddProductToOrder(std::shared_ptr<SaleCubit> sale, AddProductChainSteps steps);

    // Completes when the chain has ended; the additions it starts are not awaited.
    QCoro::Task<void> onAddProductToOrder(QWidget* context, std::shared_ptr<const StoreProductSearchFilter> filter,
                                          StoreProduct product, qint64 quantity = 1);
    // True when a product was found for a barcode typed into the wrong field and its adding started.
    QCoro::Task<bool> onMistypedEanNumberEntered(QWidget* context, QString fieldLabel, QString text);
    QCoro::Task<bool> onOpenMistypedEanNumberEnteredConfirmSearchForProductInsteadDialog(QWidget* context, QString text,
                                                                                         QString fieldLabel);
    QCoro::Task<std::optional<StoreProductSearchChoice>> onOpenProductSearchDialog(QWidget* context,
                                                                                   QString initialSearchText);
    QCoro::Task<std::optional<SerialnumberInputDialogResult>>
    onOpenProductSerialnumberInputDialog(QWidget* context, bool validate, QString productName, QString productUid,
                                         qint64 quantity, QStringList unavailableSerialnumbers = {},
                                         std::optional<QString> warehouseUid = std::nullopt);

private:
    struct StockChoice {
        bool reserve = false;
        std::optional<QString> warehouseUid;
    };
    QCoro::Task<std::optional<StockChoice>> resolveStockAndWarehouse(QWidget* context, StoreProduct product,
                                                                     qint64 quantity);
    QCoro::Task<bool> confirmStockOfProduct(StoreProduct product, qint64 quantity);
    QCoro::Task<void> addGiftcardToOrder(QWidget* context, StoreProduct product, bool isReturn,
                                         std::optional<QString> reference);
    QCoro::Task<std::optional<StoreProduct>>
    openSelectVariantProduct(QWidget* context, std::shared_ptr<const StoreProductSearchFilter> filter,
                             StoreProduct product);
    QCoro::Task<bool> takeMistypedBarcode(QWidget* context, QString text,
                                          std::shared_ptr<std::optional<QString>> barcode);
    // Starts the chain for a product found instead, in a chain object of its own.
    void startDetached(QWidget* context, std::shared_ptr<const StoreProductSearchFilter> filter, StoreProduct product);
    void startAdd(StoreProduct product, QList<OrderProductLineProperty> properties, qint64 quantity,
                  std::optional<qint64> itemPrice, bool requestPurchaseOrder, bool reserveStock,
                  std::optional<QString> serialnumber, std::optional<QString> warehouseUid);

    std::shared_ptr<SaleCubit> m_sale;
    AddProductChainSteps m_steps;
};

// The text of the subtitle of the warehouse question: why delivery is barred, or that the
// default warehouse has none; none when in stock.
std::optional<QString> addProductWarehouseSubtitle(const StoreProduct& product, bool inStock, bool deliveryBarred);

} // namespace tallyra
