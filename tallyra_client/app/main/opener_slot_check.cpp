#include "app/main/opener_slot_check.h"

#include <iterator>
#include <stdexcept>

#include "app/root/tallyra_sales_app.h"
#include "backoffice/campaigns/campaign_openers.h"
#include "backoffice/campaigns/open/campaign_open_dialog.h"
#include "backoffice/purchase_orders/open/add_product/purchase_order_add_products.h"
#include "backoffice/purchase_orders/open/purchase_order_dialog.h"
#include "backoffice/report/history_report_openers.h"
#include "backoffice/rma_orders/rma_order_open/rma_order_open_dialog.h"
#include "core/diagnostics/named_log.h"
#include "core/root/app_root.h"
#include "core/root/opener_slot.h"
#include "data/repository/root_repositories.h"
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
#include "service/service_inbox/service_inbox_dialog.h"
#include "service/service_order_case/sales/service_order_case_sale_hooks.h"
#include "service/service_order_case/stores/service_order_case_trips_dialog.h"
#include "service/service_order_intake/service_order_intake_dialog.h"
#include "service/service_orders/ui_functions/on_open_service_order.h"
#include "service/service_orders/ui_functions/on_open_service_orders_page.h"
#include "service/service_overview/service_overview_page.h"
#include "service/shipments/dialogs/service_shipment_act_openers.h"
#include "service/shipments/service_shipments_page.h"

// A member of a set the root holds (or one still reached through its own instance()).
#define TALLYRA_OPENER_SLOT(Set, member)                                                                               \
    OpenerSlotState { QStringLiteral(#Set "::" #member), static_cast<bool>(slotSet<Set>().member) }
// A field of the menu targets.
#define TALLYRA_MENU_TARGET(targets, member)                                                                           \
    OpenerSlotState { QStringLiteral("AppMenuTargets::" #member), static_cast<bool>((targets).member) }

namespace tallyra {

namespace {
template <class Set>
Set& slotSet()
{
    if constexpr (requires { Set::instance(); })
        return Set::instance();
    else
        return openerSet<Set>();
}
} // namespace

QList<OpenerSlotState> openerSlots(TallyraSalesApp& root)
{
    QList<OpenerSlotState> all{
        TALLYRA_OPENER_SLOT(EmptySlotNotice, show),
        TALLYRA_OPENER_SLOT(CampaignDialogOpeners, openCampaignDialog),
        TALLYRA_OPENER_SLOT(CampaignOpenDialogParts, selectProductsButton),
        TALLYRA_OPENER_SLOT(CampaignOpenDialogParts, selectionList),
        TALLYRA_OPENER_SLOT(CampaignOpenDialogParts, openDiscountAndRules),
        TALLYRA_OPENER_SLOT(CampaignOpenDialogParts, openStoreSelection),
        TALLYRA_OPENER_SLOT(PurchaseOrderAddProductsDialogs, internalInfoNotice),
        TALLYRA_OPENER_SLOT(PurchaseOrderAddProductsDialogs, noVariantsNotice),
        TALLYRA_OPENER_SLOT(PurchaseOrderAddProductsDialogs, askEditExisting),
        TALLYRA_OPENER_SLOT(PurchaseOrderAddProductsDialogs, addProductForm),
        TALLYRA_OPENER_SLOT(PurchaseOrderAddProductsDialogs, selectVariant),
        TALLYRA_OPENER_SLOT(PurchaseOrderAddProductsDialogs, magicPaste),
        TALLYRA_OPENER_SLOT(PurchaseOrderAddProductsDialogs, scan),
        TALLYRA_OPENER_SLOT(PurchaseOrderDialogParts, openReceivementList),
        TALLYRA_OPENER_SLOT(PurchaseOrderDialogParts, openReceivement),
        TALLYRA_OPENER_SLOT(PurchaseOrderDialogParts, openReservations),
        TALLYRA_OPENER_SLOT(PurchaseOrderDialogParts, openCreatedOptions),
        TALLYRA_OPENER_SLOT(PurchaseOrderDialogParts, createRma),
        TALLYRA_OPENER_SLOT(HistoryReportOpeners, serialHistoryContext),
        TALLYRA_OPENER_SLOT(HistoryReportOpeners, warehouseHistoryContext),
        TALLYRA_OPENER_SLOT(HistoryReportOpeners, openServiceOrder),
        TALLYRA_OPENER_SLOT(HistoryReportOpeners, openServiceOrderUids),
        TALLYRA_OPENER_SLOT(HistoryReportOpeners, openRmaOrder),
        TALLYRA_OPENER_SLOT(HistoryReportOpeners, openInternalPurchaseOrder),
        TALLYRA_OPENER_SLOT(RMAOrderDialogParts, addProductButton),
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
        TALLYRA_OPENER_SLOT(RootRepositories, held),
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
        TALLYRA_OPENER_SLOT(ServiceInboxOpeners, context),
        TALLYRA_OPENER_SLOT(ServiceInboxOpeners, count),
        TALLYRA_OPENER_SLOT(ServiceInboxOpeners, onOpenServiceShipments),
        TALLYRA_OPENER_SLOT(ServiceOrderCaseSaleHooks, isOrderOpenInSale),
        TALLYRA_OPENER_SLOT(ServiceOrderCaseSaleHooks, confirm),
        TALLYRA_OPENER_SLOT(ServiceOrderCaseSaleHooks, confirmTakeOver),
        TALLYRA_OPENER_SLOT(ServiceOrderCaseSaleHooks, saleLookup),
        TALLYRA_OPENER_SLOT(ServiceShipmentsPageOpeners, openShipment),
        TALLYRA_OPENER_SLOT(ServiceOrderIntakeOpeners, environment),
        TALLYRA_OPENER_SLOT(ServiceOrderIntakeOpeners, lookupBuilder),
        TALLYRA_OPENER_SLOT(ServiceOrderIntakeOpeners, customerCases),
        TALLYRA_OPENER_SLOT(ServiceOrderIntakeOpeners, newCustomerEditor),
        TALLYRA_OPENER_SLOT(ServiceOrderCaseOpeners, openCaseDialog),
        TALLYRA_OPENER_SLOT(ServiceOrderCaseOpeners, serialHistory),
        TALLYRA_OPENER_SLOT(ServiceOrdersPageOpeners, buildPage),
        TALLYRA_OPENER_SLOT(ServiceOverviewOpeners, openIntake),
        TALLYRA_OPENER_SLOT(ServiceShipmentActRepositories, service),
        TALLYRA_OPENER_SLOT(ServiceShipmentActRepositories, templates),
        TALLYRA_OPENER_SLOT(ServiceShipmentsPageRegistration, services),
    };
    const AppMenuTargets& targets = root.lookup<AppMenuTargets>();
    all.append(TALLYRA_MENU_TARGET(targets, openOrderSearchWithHandling));
    all.append(TALLYRA_MENU_TARGET(targets, serviceFolderTrailing));
    all.append(TALLYRA_MENU_TARGET(targets, changeThemeToDefault));
    // Every page and every button of the menu (the last of each enum is named here).
    for (int p = 0; p <= int(AppPageENUM::serviceShipments); ++p) {
        const auto page = AppPageENUM(p);
        all.append({QStringLiteral("AppMenuTargets::pages[%1]").arg(toString(page)),
                    static_cast<bool>(targets.pages.value(page))});
    }
    static const char* const buttonNames[] = {
        "customerOrders",         "messages",         "customerContacts", "quickTotalsSales",
        "quickTotalsOrderIntake", "warehouseHistory", "serialHistory",    "zReport",
        "cashControlReport",      "myPage",           "settings",         "logOut"};
    static_assert(std::size(buttonNames) == int(AppMenuAction::logOut) + 1);
    for (int b = 0; b <= int(AppMenuAction::logOut); ++b)
        all.append({QStringLiteral("AppMenuTargets::buttons[%1]").arg(QLatin1String(buttonNames[b])),
                    static_cast<bool>(targets.buttons.value(AppMenuAction(b)))});
    return all;
}

QStringList emptyOpenerSlots(TallyraSalesApp& root)
{
    QStringList empty;
    for (const OpenerSlotState& slot : openerSlots(root))
        if (!slot.filled)
            empty.append(slot.name);
    return empty;
}

void checkOpenerSlots(TallyraSalesApp& root, bool strict)
{
    const QStringList empty = emptyOpenerSlots(root);
    if (empty.isEmpty())
        return;
    if (strict)
        throw std::logic_error(
            QStringLiteral("opener slots nobody filled: %1").arg(empty.join(QStringLiteral(", "))).toStdString());
    for (const QString& name : empty)
        namedLog(lcApp(), QStringLiteral("openerSlots"), QStringLiteral("nobody filled %1").arg(name));
}

bool openerSlotCheckIsStrict()
{
#ifdef NDEBUG
    return false;
#else
    return true;
#endif
}

} // namespace tallyra
