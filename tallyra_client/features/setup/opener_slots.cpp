/*
 * Collects the state of the hooks that the counter features rely on, as pairs of a name and
 * whether a handler is there. The list is put together from three sources: slots of the opener
 * sets named by hand, three single callbacks of the menu targets, and the menu's pages and buttons
 * walked by enum value. No handler is called. The answer is a snapshot, so the register functions
 * have to run before it is taken.
 */
#include <iterator>

#include "core/root/opener_slot_check.h"
#include "features/deliveries/delivery_open_dialog.h"
#include "features/navigation/app_menu_items.h"
#include "features/openers/customer_service_orders_openers.h"
#include "features/openers/feature_dialog_openers.h"
#include "features/openers/service_hand_out_openers.h"
#include "features/openers/service_intake_for_sale_openers.h"
#include "features/openers/service_sale_cases_openers.h"
#include "features/orders/search/order_search_entry_points.h"
#include "features/payment/payment_entry.h"
#include "features/products/product_info_dialog/tabs/product_info_tabs.h"
#include "features/purchase_orders/purchase_order_create_openers.h"
#include "features/rma_orders/rma_order_openers.h"
#include "features/sale/ui_functions/sale_action_dialogs.h"
#include "features/setup/counter_screens.h"

// The slots of the counter features' sets that the start-up check requires filled: a slot added to a set
// of this layer is named here.
namespace tallyra {

// Filled and empty slots both get an entry; judging them is left to the caller. The menu's flags
// are plain values read during the call, so a handler registered later still counts as empty in a
// list already returned.
QList<OpenerSlotState> featuresOpenerSlots(const AppMenuTargets& targets)
{
    // Lines of one set need not stand together: the reservations slot of ProductInfoPageBuilders
    // sits among those of FeatureDialogOpeners. PaymentEntryContext is covered by sale and till
    // alone; the dialogs that registerPaymentEntry fills one by one have no line here, so their
    // state does not show in the result.
    QList<OpenerSlotState> all{
        TALLYRA_OPENER_SLOT(DeliveryChangeDialogOpeners, onChangeDeliveryDate),
        TALLYRA_OPENER_SLOT(DeliveryChangeDialogOpeners, onChangeDeliveryProviderMethod),
        TALLYRA_OPENER_SLOT(DeliveryChangeDialogOpeners, onChangeDeliveryState),
        TALLYRA_OPENER_SLOT(CustomerServiceOrdersOpeners, makeTable),
        TALLYRA_OPENER_SLOT(FeatureDialogOpeners, onOpenSelectCustomerDialog),
        TALLYRA_OPENER_SLOT(FeatureDialogOpeners, openCustomerInfoDialog),
        TALLYRA_OPENER_SLOT(FeatureDialogOpeners, openCustomerInfoDialogForOutcome),
        TALLYRA_OPENER_SLOT(FeatureDialogOpeners, openProductInfoDialog),
        TALLYRA_OPENER_SLOT(ProductInfoPageBuilders, reservations),
        TALLYRA_OPENER_SLOT(FeatureDialogOpeners, openStoreProductSearchFilterDialog),
        TALLYRA_OPENER_SLOT(FeatureDialogOpeners, openStoreProductSearchDialog),
        TALLYRA_OPENER_SLOT(FeatureDialogOpeners, onSelectProductFilter),
        TALLYRA_OPENER_SLOT(FeatureDialogOpeners, openGiftcardProductInputDialog),
        TALLYRA_OPENER_SLOT(FeatureDialogOpeners, onConfirmPassword),
        TALLYRA_OPENER_SLOT(FeatureDialogOpeners, openProductPackageSlotsDialog),
        TALLYRA_OPENER_SLOT(FeatureDialogOpeners, onHandleCustomerScan),
        TALLYRA_OPENER_SLOT(FeatureDialogOpeners, openStoreProductSearchSelectDialog),
        TALLYRA_OPENER_SLOT(FeatureDialogOpeners, openOrderCreditDialog),
        TALLYRA_OPENER_SLOT(FeatureDialogOpeners, openOrderSearchSettled),
        TALLYRA_OPENER_SLOT(FeatureDialogOpeners, onCreateOrder),
        TALLYRA_OPENER_SLOT(FeatureDialogOpeners, onOpenOrder),
        TALLYRA_OPENER_SLOT(FeatureDialogOpeners, onPrepareSaleForNewOrder),
        TALLYRA_OPENER_SLOT(FeatureDialogOpeners, onOpenOrderItemEditSerialNumberDialog),
        TALLYRA_OPENER_SLOT(FeatureDialogOpeners, onCheckCustomerRequiredForCentralWarehouse),
        TALLYRA_OPENER_SLOT(FeatureDialogOpeners, onOpenOrderDetailsDialog),
        TALLYRA_OPENER_SLOT(FeatureDialogOpeners, openDeliveryDialog),
        TALLYRA_OPENER_SLOT(FeatureDialogOpeners, openInvoicePayment),
        TALLYRA_OPENER_SLOT(FeatureDialogOpeners, openProductImageGalleryDialog),
        TALLYRA_OPENER_SLOT(FeatureDialogOpeners, openOrderItemChangeQuantityTouchDialog),
        TALLYRA_OPENER_SLOT(ServiceHandOutOpeners, makeSettlementBlock),
        TALLYRA_OPENER_SLOT(ServiceHandOutOpeners, offerHandOut),
        TALLYRA_OPENER_SLOT(ServiceIntakeForSaleOpeners, offersServiceOrder),
        TALLYRA_OPENER_SLOT(ServiceIntakeForSaleOpeners, openIntake),
        TALLYRA_OPENER_SLOT(ServiceIntakeForSaleOpeners, openServiceOrder),
        TALLYRA_OPENER_SLOT(ServiceSaleCasesOpeners, makeHolder),
        TALLYRA_OPENER_SLOT(ServiceSaleCasesOpeners, makeList),
        TALLYRA_OPENER_SLOT(ServiceSaleCasesOpeners, knownCaseUids),
        TALLYRA_OPENER_SLOT(ServiceSaleCasesOpeners, reread),
        TALLYRA_OPENER_SLOT(OrderSearchEnvironment, isOpenInSale),
        TALLYRA_OPENER_SLOT(PaymentEntryContext, sale),
        TALLYRA_OPENER_SLOT(PaymentEntryContext, till),
        TALLYRA_OPENER_SLOT(PurchaseOrderCreateOpeners, openCreatePurchaseOrderDialog),
        TALLYRA_OPENER_SLOT(PurchaseOrderCreateOpeners, openPurchaseOrderEditDialog),
        TALLYRA_OPENER_SLOT(RMAOrderOpeners, openRMAOrderDialog),
        TALLYRA_OPENER_SLOT(RMAOrderOpeners, chooseServicePhotos),
        TALLYRA_OPENER_SLOT(RMAOrderOpeners, openCreateRMAOrderDialog),
        TALLYRA_OPENER_SLOT(SaleActionDialogs, confirm),
        TALLYRA_OPENER_SLOT(SaleActionDialogs, showErrorBanner),
        TALLYRA_OPENER_SLOT(SaleActionDialogs, showSuccessBanner),
        TALLYRA_OPENER_SLOT(SaleActionDialogs, openPayment),
        TALLYRA_OPENER_SLOT(SaleActionDialogs, parkOrderValidUntil),
        TALLYRA_OPENER_SLOT(SaleActionDialogs, createOffer),
        TALLYRA_OPENER_SLOT(SaleActionDialogs, customerSearch),
        TALLYRA_OPENER_SLOT(SaleActionDialogs, selectCompanyContact),
        TALLYRA_OPENER_SLOT(SaleActionDialogs, setCustomerAddressAsDeliveryAddress),
        TALLYRA_OPENER_SLOT(SaleActionDialogs, addressForm),
        TALLYRA_OPENER_SLOT(SaleActionDialogs, guestCustomerOptions),
        TALLYRA_OPENER_SLOT(SaleActionDialogs, createCustomerFromAddress),
        TALLYRA_OPENER_SLOT(SaleActionDialogs, orderCustomer),
        TALLYRA_OPENER_SLOT(SaleActionDialogs, selectCustomer),
        TALLYRA_OPENER_SLOT(SaleActionDialogs, customerConsent),
        TALLYRA_OPENER_SLOT(SaleActionDialogs, addons),
        TALLYRA_OPENER_SLOT(SaleActionDialogs, orderItemReference),
        TALLYRA_OPENER_SLOT(SaleActionDialogs, serialnumberInput),
        TALLYRA_OPENER_SLOT(SaleActionDialogs, textarea),
        TALLYRA_OPENER_SLOT(SaleActionDialogs, textareaMultiple),
        TALLYRA_OPENER_SLOT(SaleActionDialogs, changePrice),
        TALLYRA_OPENER_SLOT(SaleActionDialogs, changeDeliveryForSelectedItems),
        TALLYRA_OPENER_SLOT(SaleActionDialogs, activationCode),
        TALLYRA_OPENER_SLOT(SaleActionDialogs, addProductToOrder),
        TALLYRA_OPENER_SLOT(SaleActionDialogs, purchaseOrderItemsForProduct),
        TALLYRA_OPENER_SLOT(SaleActionDialogs, discount),
        TALLYRA_OPENER_SLOT(SaleActionDialogs, orderHistory),
        TALLYRA_OPENER_SLOT(SaleActionDialogs, canUsePurchaseOrders),
    };
    // These three callbacks belong to the menu targets, not to an opener set, so their names are
    // spelled out and the flag is the handler's own conversion to bool, false when none was
    // assigned. The text has to be changed by hand if a member is renamed.
    all.append({QStringLiteral("AppMenuTargets::openOrderSearchWithHandling"),
                static_cast<bool>(targets.openOrderSearchWithHandling)});
    all.append(
        {QStringLiteral("AppMenuTargets::serviceFolderTrailing"), static_cast<bool>(targets.serviceFolderTrailing)});
    all.append(
        {QStringLiteral("AppMenuTargets::changeThemeToDefault"), static_cast<bool>(targets.changeThemeToDefault)});
    // Every page and every button of the menu (the last of each enum is named here).
    for (int p = 0; p <= int(AppPageENUM::serviceShipments); ++p) {
        // The cast relies on the page values running from 0 to serviceShipments without gaps. A
        // page declared after serviceShipments is not reached until the loop's bound is moved.
        const auto page = AppPageENUM(p);
        // value() gives a default-made, empty handler for a page that was never inserted, and that
        // converts to false. A forgotten page thus appears as an empty slot instead of dropping
        // out of the list, and the lookup adds nothing to the targets.
        all.append({QStringLiteral("AppMenuTargets::pages[%1]").arg(toString(page)),
                    static_cast<bool>(targets.pages.value(page))});
    }
    // The position of a name must equal the value of its action, because the loop below uses that
    // value as the index: 0 gives customerOrders, 1 messages, 11 logOut. Two swapped names would
    // leave the flags right but put them under the wrong labels.
    static const char* const buttonNames[] = {
        "customerOrders",         "messages",         "customerContacts", "quickTotalsSales",
        "quickTotalsOrderIntake", "warehouseHistory", "serialHistory",    "zReport",
        "cashControlReport",      "myPage",           "settings",         "logOut"};
    // With twelve names this holds only while logOut is 11. An action added before it makes logOut
    // 12, and 12 does not equal 13, so the build stops until a name is added. Only the count is
    // compared; the order has to be kept by hand.
    static_assert(std::size(buttonNames) == int(AppMenuAction::logOut) + 1);
    // The bound matches the assert, so the index ends at 11, the last name. For b = 1 the entry is
    // called AppMenuTargets::buttons[messages], and its flag becomes true once
    // registerMessageMenuTargets has filled that action. A button without a handler gives false,
    // as with the pages.
    for (int b = 0; b <= int(AppMenuAction::logOut); ++b)
        all.append({QStringLiteral("AppMenuTargets::buttons[%1]").arg(QLatin1String(buttonNames[b])),
                    static_cast<bool>(targets.buttons.value(AppMenuAction(b)))});
    return all;
}

} // namespace tallyra
