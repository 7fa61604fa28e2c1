// The writes of the registry of writes, each through the real controller and the stand-in's fault
// switch: refused (nothing booked), its answer lost, or applied only after the client gave up (and
// for the first kinds also never answered, or answered with a body damaged on the way). Each is
// booked once (none when refused), and what the controller holds after the recovery the screen
// offers is what the stand-in's store holds. The table is driven by the registry: every row has its
// drivers here or stands in the list of rows not driven yet.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QBuffer>
#include <QCryptographicHash>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMap>
#include <QScopeGuard>
#include <QSet>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>
#include <QWidget>
#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/log_out/log_out_cubit.h"
#include "app/login/cubit/login_cubit.h"
#include "app/onboarding/onboarding_cubit.h"
#include "app/settings/app_settings_cubit.h"
#include "backoffice/campaigns/create/campaign_create_cubit.h"
#include "backoffice/campaigns/open/campaign_open_cubit.h"
#include "backoffice/campaigns/open/campaign_open_state.h"
#include "backoffice/internal_purchase_orders/create/internal_purchase_order_create_cubit.h"
#include "backoffice/internal_purchase_orders/open/internal_purchase_order_open_form_cubit.h"
#include "backoffice/pricelists/create/pricelist_create_cubit.h"
#include "backoffice/pricelists/open/pricelist_open_cubit.h"
#include "backoffice/purchase_orders/create/create_purchase_order_cubit.h"
#include "backoffice/purchase_orders/open/purchase_order_open_cubit.h"
#include "backoffice/purchase_orders/open/send_receivement_to_email/send_receivement_to_email_dialog.h"
#include "backoffice/purchase_orders/receivement/purchase_order_receivement_cubit.h"
#include "backoffice/rma_orders/create_rma_order/cubit/create_rma_order_cubit.h"
#include "backoffice/rma_orders/rma_order_open/add_product/add_product_form/cubit/rma_order_add_product_form_cubit.h"
#include "backoffice/rma_orders/rma_order_open/cubit/rma_order_open_cubit.h"
#include "backoffice/rma_orders/rma_order_open/send_to_email/send_rma_to_email_dialog.h"
#include "backoffice/suppliers/supplier_form_cubit.h"
#include "core/keyboard/key_router.h"
#include "core/root/app_root.h"
#include "core/state/spawn.h"
#include "core/state/token_refresh_notifier.h"
#include "core/time/clock.h"
#include "data/models/asset/asset_create_request.h"
#include "data/models/asset/asset_response.h"
#include "data/models/auth/device_user.h"
#include "data/models/auth/login_response.h"
#include "data/models/customer/customer_contact_requests.h"
#include "data/models/device_info.h"
#include "data/models/order/order.h"
#include "data/models/order/order_requests.h"
#include "data/models/payment/settlement_requests.h"
#include "data/models/price/pricelist.h"
#include "data/models/product/store_product.h"
#include "data/models/product/store_product_search.h"
#include "data/models/receipt/order_receipt_task.h"
#include "data/models/tallyra_user.h"
#include "data/models/tenant_user.h"
#include "data/repository/accounting_repository.h"
#include "data/repository/asset_repository.h"
#include "data/repository/auth_repository.h"
#include "data/repository/customer_contact_repository.h"
#include "data/repository/customer_group_repository.h"
#include "data/repository/customer_repository.h"
#include "data/repository/delivery_repository.h"
#include "data/repository/device_repository.h"
#include "data/repository/exceptions.h"
#include "data/repository/giftcard_repository.h"
#include "data/repository/handling_repository.h"
#include "data/repository/order_repository.h"
#include "data/repository/price_repository.h"
#include "data/repository/product_group_repository.h"
#include "data/repository/product_repository.h"
#include "data/repository/reasons_repository.h"
#include "data/repository/receipt_repository.h"
#include "data/repository/repository_holder.h"
#include "data/repository/rma_order_repository.h"
#include "data/repository/stock_repository.h"
#include "data/repository/template_repository.h"
#include "data/repository/till_repository.h"
#include "data/repository/warehouse_repository.h"
#include "data/repository/write_registry.h"
#include "data/repository/write_ways.h"
#include "data/user/user_manager.h"
#include "features/address_form/address_form_data.h"
#include "features/customers/address_form/customer_address_form_dialog.h"
#include "features/customers/contacts/customer_contact_form_cubit.h"
#include "features/customers/contacts/two_invoice_activation.h"
#include "features/customers/customer_form_data.h"
#include "features/customers/edit/customer_edit_cubit.h"
#include "features/customers/groups/customer_group_cubits.h"
#include "features/customers/info/customer_info_cubit.h"
#include "features/deliveries/delivery_open_cubit.h"
#include "features/openers/service_hand_out_openers.h"
#include "features/orders/exchange_note/exchange_note_print_cubit.h"
#include "features/orders/invoice_payments/invoice_payments_cubits.h"
#include "features/orders/order_credit/order_credit_cubit.h"
#include "features/orders/order_deliver/order_deliver_cubit.h"
#include "features/orders/order_handling_open/order_handling_open_cubit.h"
#include "features/orders/order_pickup_label/order_pickup_label_cubit.h"
#include "features/orders/receipt_copy/order_receipt_copy_cubit.h"
#include "features/orders/receipt_details/receipt_details_cubit.h"
#include "features/orders/receipts/order_receipts_cubits.h"
#include "features/payment/giftcard_details_cubit.h"
#include "features/payment/order_payment_cubit.h"
#include "features/payment/payment_dialog.h"
#include "features/payment/payment_flow_cubit.h"
#include "features/payment/processing/payment_processing_view.h"
#include "features/payment/processing/payment_step_deps.h"
#include "features/payment/use_steps/payment_use_authorized_payment.h"
#include "features/products/label_print/product_label_print_cubit.h"
#include "features/products/stock_adjustment/product_stock_adjustment_cubit.h"
#include "features/sale/change_delivery/order_item_change_delivery_cubit.h"
#include "features/sale/consent/customer_consent_cubit.h"
#include "features/sale/sale_cubit/sale_cubit.h"
#include "features/sale/sale_cubit/sale_state.h"
#include "features/sale/ui_functions/add_product_to_order.h"
#include "features/serialnumber/serialnumber_input_service.h"
#include "features/till/cash_withdrawal/till_cash_withdrawal_cubit.h"
#include "features/till/cubit/till_cubit.h"
#include "l10n/app_localizations.h"
#include "l10n/localization_scope.h"
#include "service/service_inbox/service_inbox_cubit.h"
#include "service/service_order_case/checklist/service_order_checklist_card_cubit.h"
#include "service/service_order_case/images/service_order_case_images_cubit.h"
#include "service/service_order_case/move/service_order_case_move_cubit.h"
#include "service/service_order_case/papers/service_order_case_papers_cubit.h"
#include "service/service_order_case/papers/service_order_paper_email_dialog.h"
#include "service/service_order_case/parts/service_order_case_parts_cubit.h"
#include "service/service_order_case/parts/service_order_case_parts_holder.h"
#include "service/service_order_case/portal_link/service_order_case_portal_link_cubit.h"
#include "service/service_order_case/quote/service_order_quote_decision_cubit.h"
#include "service/service_order_case/quote/service_order_quote_offer_cubit.h"
#include "service/service_order_case/secrets/service_order_case_secrets_cubit.h"
#include "service/service_order_case/send_text/service_order_case_send_text_cubit.h"
#include "service/service_order_case/state/service_order_case_cubit.h"
#include "service/service_order_case/status_change/service_order_status_change_cubit.h"
#include "service/service_order_case/status_change/service_order_status_change_keys.h"
#include "service/service_order_case/terms/service_order_terms_cubit.h"
#include "service/service_order_case/terms/service_order_terms_signing_cubit.h"
#include "service/service_order_intake/rules/service_intake_idempotency_keys.h"
#include "service/service_order_intake/state/service_order_intake_cubit.h"
#include "service/service_orders/saved_lists/service_orders_saved_lists_cubit.h"
#include "service/shipments/cubit/service_shipment_act_cubit.h"
#include "service/shipments/cubit/service_shipment_create_cubit.h"
#include "service/shipments/cubit/service_shipment_cubit.h"
#include "service/shipments/cubit/service_shipment_ticks_cubit.h"
#include "standin/areas/orders.h"
#include "standin/areas/receipt_copies.h"
#include "standin/areas/settlements.h"
#include "standin/error_texts.h"
#include "standin/route_faults.h"
#include "standin/server.h"
#include "standin/store.h"
#include "support/client_harness.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/run_task.h"
#include "support/wire_fixtures.h"
#include "tallyra_api/core_device_api.h"
#include "tallyra_api/gen/CampaignResponseSchema.h"
#include "tallyra_api/gen/DeviceInfoResponseSchema.h"
#include "tallyra_api/gen/HandlingResponseSchema.h"
#include "tallyra_api/gen/OrderResponseSchema.h"
#include "tallyra_api/gen/ReceiptResponseSchema.h"
#include "tallyra_api/gen/ReceiptStateENUM.h"
#include "tallyra_api/gen/ServiceOrderResponseSchema.h"
#include "tallyra_api/gen/ServiceShipmentResponseSchema.h"
#include "tallyra_api/gen/TillCashReportResponseSchema.h"
#include "widgets/banner.h"
#include "widgets/buttons.h"
#include "widgets/dialog_host.h"
#include "widgets/error_view.h"

using namespace tallyra;
using tallyra::test::ClientHarness;
using tallyra::test::runTask;

namespace {

const QString kTenant = QStringLiteral("tenant-demo");
const QString kStore = QStringLiteral("store-demo-1");
// The clients give up after a second; a late call lands 2,5 seconds after it was sent.
constexpr int kTimeoutMs = 1000;
constexpr int kLateMs = 2500;
// Long enough for a late call to land and the next look to find it.
constexpr int kRecoveryMs = 15000;

// repeatRefused: what a repeat gets when an earlier try under its uid landed and its answer was
// lost: the record is there, and the send is refused with 409 "ErrDuplicatePrimaryKey".
enum class Fault { refuse, lost, silent, late, damaged, repeatRefused };
enum class Kind {
    cashPayment,
    terminalPayment,
    gatewayPayment,
    saleLine,
    purchaseOrderLine,
    tillOpen,
    tillClose,
    receiving,
    rmaLine,
    transferLine,
    serviceIntake,
    casePart,
    customer,
    customerAddress,
    pricelistPrice,
    transferSend,
    transferStatus,
    deliveryStatus,
    customerGroup,
    pricelist,
    campaign,
    contact,
    contactOnCustomer,
    saleLineQuantity,
    saleLineDelete,
    saleNote,
    salePriceReduction,
    saleDiscountChange,
    saleDiscountRemoval,
    campaignRename,
    pricelistRename,
    saleParked,
    saleDeleted,
    transferLineQuantity,
    transferLineDelete,
    purchaseLineQuantity,
    purchaseLineDelete,
    customerGroupRename,
    customerGroupDelete,
    pricelistDelete,
    campaignDelete,
    casePartPrice,
    casePartDelete,
    purchaseOrderNote,
    purchaseOrderDelete,
    returnLineQuantity,
    returnLineDelete,
    tillWithdrawal,
    logOutParked,
    logOutDeleted,
    customerJoinsGroup,
    customerAddressDelete,
    contactAddedToCustomer,
    contactRemovedFromCustomer,
    paymentRemoved,
    receiptOfChosenLines,
    receiptTasksRetried,
    receiptListTasksRetried,
    paymentTasksRetried,
    customerAddressUpdate,
    transferCreate,
    handOutDelivery,
    handOutWarehouseMove,
    receiptCopyPrint,
    receiptCopyEmail,
    orderLineCredit,
    pickupLabel,
    receivementReceived,
    receiptPayment,
    prePayment,
    prePaymentRefund,
    receiptDueDate,
    receiptPaymentRemoved,
    giftcardValidTo,
    receiptDeleted,
    ehfInvoiceSent,
    stockWithdrawal,
    stockMove,
    customerUpdate,
    receivementLineAdded,
    receivementLineChanged,
    receivementLineRemoved,
    receivementDeleted,
    receivementEmail,
    purchaseOrderEmail,
    returnEmail,
    supplierCreate,
    supplierUpdate,
    supplierDelete,
    returnCreate,
    returnNote,
    returnDelete,
    returnFinalize,
    transferDelete,
    transferReceive,
    purchaseOrderCreate,
    shipmentCreate,
    shipmentNote,
    shipmentDelete,
    shipmentCaseAdded,
    shipmentCaseRemoved,
    shipmentCaseTakenBack,
    shipmentSent,
    shipmentReceived,
    caseTitle,
    caseAssigned,
    caseNote,
    caseEntryEdited,
    caseMessage,
    quoteSent,
    quoteDecision,
    quoteWithdrawn,
    savedListCreate,
    savedListRename,
    savedListDelete,
    inboxLineRead,
    inboxTickedUnread,
    inboxAllRead,
    secretAdded,
    secretDeleted,
    caseSalesOrder,
    casePaperPrint,
    customerDeleted,
    membershipCardPrint,
    productLabelPrint,
    supplierPrice,
    purchaseLineSourced,
    contactChanged,
    contactDeleted,
    customerExtensionAdded,
    contactExtensionAsked,
    consentChanged,
    ledgerNumberSet,
    welcomeEmail,
    cashReportComment,
    cashdrawerOpened,
    pricesSaved,
    campaignSelectionAdded,
    accountLanguage,
    invoicePaidAtCounter,
    invoicePaymentRegistered,
    webPaymentCaptured,
    giftcardCopyEmail,
    handOutLine,
    handlingStatus,
    shippingBooked,
    shippingLabelPrint,
    handlingCompleted,
    assetAdded,
    assetFileSent,
    assetRenamed,
    assetRemoved,
    checklistAnswered,
    caseMoved,
    termsAccepted,
    termsVoided,
    portalLinkReplaced,
    deviceLinked,
    deviceTokenRenewed,
    signedIn,
    saleHandlingAdded,
    saleHandlingRemoved,
    deliveryDeleted,
    consentAsked,
    lineReservedFromAnotherStore,
    checklistSubmitted,
    signingSessionOpened,
    secretRevealed,
    paperEmailed
};

const char* nameOf(Fault f)
{
    switch (f) {
    case Fault::refuse:
        return "refuse";
    case Fault::lost:
        return "lost";
    case Fault::silent:
        return "silent";
    case Fault::late:
        return "late";
    case Fault::damaged:
        return "damaged";
    case Fault::repeatRefused:
        return "repeatRefused";
    }
    return "";
}

const char* nameOf(Kind k)
{
    switch (k) {
    case Kind::cashPayment:
        return "cashPayment";
    case Kind::terminalPayment:
        return "terminalPaymentWithTilbake";
    case Kind::gatewayPayment:
        return "gatewayPaymentWithTilbake";
    case Kind::saleLine:
        return "saleLine";
    case Kind::purchaseOrderLine:
        return "purchaseOrderLine";
    case Kind::tillOpen:
        return "tillOpen";
    case Kind::tillClose:
        return "tillClose";
    case Kind::receiving:
        return "receiving";
    case Kind::rmaLine:
        return "returnToSupplierLine";
    case Kind::transferLine:
        return "transferLine";
    case Kind::serviceIntake:
        return "serviceIntake";
    case Kind::casePart:
        return "partOnACase";
    case Kind::customer:
        return "customer";
    case Kind::customerAddress:
        return "customerAddress";
    case Kind::pricelistPrice:
        return "pricelistPrice";
    case Kind::transferSend:
        return "transferSendQuantity";
    case Kind::transferStatus:
        return "transferInTransit";
    case Kind::deliveryStatus:
        return "deliveryStatus";
    case Kind::customerGroup:
        return "customerGroup";
    case Kind::pricelist:
        return "pricelist";
    case Kind::campaign:
        return "campaign";
    case Kind::contact:
        return "contact";
    case Kind::contactOnCustomer:
        return "contactOnCustomer";
    case Kind::saleLineQuantity:
        return "saleLineQuantity";
    case Kind::saleLineDelete:
        return "saleLineDelete";
    case Kind::saleNote:
        return "saleNote";
    case Kind::salePriceReduction:
        return "salePriceReduction";
    case Kind::saleDiscountChange:
        return "saleDiscountChange";
    case Kind::saleDiscountRemoval:
        return "saleDiscountRemoval";
    case Kind::campaignRename:
        return "campaignRename";
    case Kind::pricelistRename:
        return "pricelistRename";
    case Kind::saleParked:
        return "saleParked";
    case Kind::saleDeleted:
        return "saleDeleted";
    case Kind::transferLineQuantity:
        return "transferLineQuantity";
    case Kind::transferLineDelete:
        return "transferLineDelete";
    case Kind::purchaseLineQuantity:
        return "purchaseLineQuantity";
    case Kind::purchaseLineDelete:
        return "purchaseLineDelete";
    case Kind::customerGroupRename:
        return "customerGroupRename";
    case Kind::customerGroupDelete:
        return "customerGroupDelete";
    case Kind::pricelistDelete:
        return "pricelistDelete";
    case Kind::campaignDelete:
        return "campaignDelete";
    case Kind::casePartPrice:
        return "casePartPrice";
    case Kind::casePartDelete:
        return "casePartDelete";
    case Kind::purchaseOrderNote:
        return "purchaseOrderNote";
    case Kind::purchaseOrderDelete:
        return "purchaseOrderDelete";
    case Kind::returnLineQuantity:
        return "returnToSupplierLineQuantity";
    case Kind::returnLineDelete:
        return "returnToSupplierLineDelete";
    case Kind::tillWithdrawal:
        return "tillWithdrawal";
    case Kind::logOutParked:
        return "logOutParked";
    case Kind::logOutDeleted:
        return "logOutDeleted";
    case Kind::customerJoinsGroup:
        return "customerJoinsGroup";
    case Kind::customerAddressDelete:
        return "customerAddressDelete";
    case Kind::contactAddedToCustomer:
        return "contactAddedToCustomer";
    case Kind::contactRemovedFromCustomer:
        return "contactRemovedFromCustomer";
    case Kind::paymentRemoved:
        return "paymentRemoved";
    case Kind::receiptOfChosenLines:
        return "receiptOfChosenLines";
    case Kind::receiptTasksRetried:
        return "receiptTasksRetried";
    case Kind::receiptListTasksRetried:
        return "receiptListTasksRetried";
    case Kind::paymentTasksRetried:
        return "paymentTasksRetried";
    case Kind::customerAddressUpdate:
        return "customerAddressUpdate";
    case Kind::transferCreate:
        return "transferCreate";
    case Kind::handOutDelivery:
        return "handOutDelivery";
    case Kind::handOutWarehouseMove:
        return "handOutWarehouseMove";
    case Kind::receiptCopyPrint:
        return "receiptCopyPrint";
    case Kind::receiptCopyEmail:
        return "receiptCopyEmail";
    case Kind::orderLineCredit:
        return "orderLineCredit";
    case Kind::pickupLabel:
        return "pickupLabel";
    case Kind::receivementReceived:
        return "receivementReceived";
    case Kind::receiptPayment:
        return "receiptPayment";
    case Kind::prePayment:
        return "prePayment";
    case Kind::prePaymentRefund:
        return "prePaymentRefund";
    case Kind::receiptDueDate:
        return "receiptDueDate";
    case Kind::receiptPaymentRemoved:
        return "receiptPaymentRemoved";
    case Kind::giftcardValidTo:
        return "giftcardValidTo";
    case Kind::receiptDeleted:
        return "receiptDeleted";
    case Kind::ehfInvoiceSent:
        return "ehfInvoiceSent";
    case Kind::stockWithdrawal:
        return "stockWithdrawal";
    case Kind::stockMove:
        return "stockMove";
    case Kind::customerUpdate:
        return "customerUpdate";
    case Kind::receivementLineAdded:
        return "receivementLineAdded";
    case Kind::receivementLineChanged:
        return "receivementLineChanged";
    case Kind::receivementLineRemoved:
        return "receivementLineRemoved";
    case Kind::receivementDeleted:
        return "receivementDeleted";
    case Kind::receivementEmail:
        return "receivementEmail";
    case Kind::purchaseOrderEmail:
        return "purchaseOrderEmail";
    case Kind::returnEmail:
        return "returnToSupplierEmail";
    case Kind::supplierCreate:
        return "supplierCreate";
    case Kind::supplierUpdate:
        return "supplierUpdate";
    case Kind::supplierDelete:
        return "supplierDelete";
    case Kind::returnCreate:
        return "returnToSupplierCreate";
    case Kind::returnNote:
        return "returnToSupplierNote";
    case Kind::returnDelete:
        return "returnToSupplierDelete";
    case Kind::returnFinalize:
        return "returnToSupplierOutOfStock";
    case Kind::transferDelete:
        return "transferDelete";
    case Kind::transferReceive:
        return "transferReceived";
    case Kind::purchaseOrderCreate:
        return "purchaseOrderCreate";
    case Kind::shipmentCreate:
        return "shipmentCreate";
    case Kind::shipmentNote:
        return "shipmentNote";
    case Kind::shipmentDelete:
        return "shipmentDelete";
    case Kind::shipmentCaseAdded:
        return "shipmentCaseAdded";
    case Kind::shipmentCaseRemoved:
        return "shipmentCaseRemoved";
    case Kind::shipmentCaseTakenBack:
        return "shipmentCaseTakenBack";
    case Kind::shipmentSent:
        return "shipmentSent";
    case Kind::shipmentReceived:
        return "shipmentReceived";
    case Kind::caseTitle:
        return "caseTitle";
    case Kind::caseAssigned:
        return "caseAssigned";
    case Kind::caseNote:
        return "caseNote";
    case Kind::caseEntryEdited:
        return "caseEntryEdited";
    case Kind::caseMessage:
        return "caseMessage";
    case Kind::quoteSent:
        return "quoteSent";
    case Kind::quoteDecision:
        return "quoteDecision";
    case Kind::quoteWithdrawn:
        return "quoteWithdrawn";
    case Kind::savedListCreate:
        return "savedListCreate";
    case Kind::savedListRename:
        return "savedListRename";
    case Kind::savedListDelete:
        return "savedListDelete";
    case Kind::inboxLineRead:
        return "inboxLineRead";
    case Kind::inboxTickedUnread:
        return "inboxTickedUnread";
    case Kind::inboxAllRead:
        return "inboxAllRead";
    case Kind::secretAdded:
        return "secretAdded";
    case Kind::secretDeleted:
        return "secretDeleted";
    case Kind::caseSalesOrder:
        return "caseSalesOrder";
    case Kind::casePaperPrint:
        return "casePaperPrint";
    case Kind::customerDeleted:
        return "customerDeleted";
    case Kind::membershipCardPrint:
        return "membershipCardPrint";
    case Kind::productLabelPrint:
        return "productLabelPrint";
    case Kind::supplierPrice:
        return "supplierPurchasePrice";
    case Kind::purchaseLineSourced:
        return "purchaseLineSourcedFromAnotherStore";
    case Kind::contactChanged:
        return "contactChanged";
    case Kind::contactDeleted:
        return "contactDeleted";
    case Kind::customerExtensionAdded:
        return "customerExtensionAdded";
    case Kind::contactExtensionAsked:
        return "contactExtensionAsked";
    case Kind::consentChanged:
        return "consentChanged";
    case Kind::ledgerNumberSet:
        return "ledgerNumberSet";
    case Kind::welcomeEmail:
        return "welcomeEmail";
    case Kind::cashReportComment:
        return "cashReportComment";
    case Kind::cashdrawerOpened:
        return "cashdrawerOpened";
    case Kind::pricesSaved:
        return "pricesSaved";
    case Kind::campaignSelectionAdded:
        return "campaignSelectionAdded";
    case Kind::accountLanguage:
        return "accountLanguage";
    case Kind::invoicePaidAtCounter:
        return "invoicePaidAtCounter";
    case Kind::invoicePaymentRegistered:
        return "invoicePaymentRegistered";
    case Kind::webPaymentCaptured:
        return "webPaymentCaptured";
    case Kind::giftcardCopyEmail:
        return "giftcardCopyEmail";
    case Kind::handOutLine:
        return "handOutLine";
    case Kind::handlingStatus:
        return "handlingStatus";
    case Kind::shippingBooked:
        return "shippingBooked";
    case Kind::shippingLabelPrint:
        return "shippingLabelPrint";
    case Kind::handlingCompleted:
        return "handlingCompleted";
    case Kind::assetAdded:
        return "assetAdded";
    case Kind::assetFileSent:
        return "assetFileSent";
    case Kind::assetRenamed:
        return "assetRenamed";
    case Kind::assetRemoved:
        return "assetRemoved";
    case Kind::checklistAnswered:
        return "checklistAnswered";
    case Kind::caseMoved:
        return "caseMoved";
    case Kind::termsAccepted:
        return "termsAccepted";
    case Kind::termsVoided:
        return "termsVoided";
    case Kind::portalLinkReplaced:
        return "portalLinkReplaced";
    case Kind::deviceLinked:
        return "deviceLinked";
    case Kind::deviceTokenRenewed:
        return "deviceTokenRenewed";
    case Kind::signedIn:
        return "signedIn";
    case Kind::saleHandlingAdded:
        return "saleHandlingAdded";
    case Kind::saleHandlingRemoved:
        return "saleHandlingRemoved";
    case Kind::deliveryDeleted:
        return "deliveryDeleted";
    case Kind::consentAsked:
        return "consentAsked";
    case Kind::lineReservedFromAnotherStore:
        return "lineReservedFromAnotherStore";
    case Kind::checklistSubmitted:
        return "checklistSubmitted";
    case Kind::signingSessionOpened:
        return "signingSessionOpened";
    case Kind::secretRevealed:
        return "secretRevealed";
    case Kind::paperEmailed:
        return "paperEmailed";
    }
    return "";
}

// The operation of the registry each kind drives.
const char* operationOf(Kind k)
{
    switch (k) {
    case Kind::cashPayment:
    case Kind::terminalPayment:
    case Kind::gatewayPayment:
        return "createOrderSettlement";
    case Kind::saleLine:
        return "createOrderItem";
    case Kind::purchaseOrderLine:
        return "addPurchaseOrderItem";
    case Kind::tillOpen:
    case Kind::tillClose:
        return "setTillStatusByDeviceInToken";
    case Kind::receiving:
        return "createReceivement";
    case Kind::rmaLine:
        return "createRMAOrderItem";
    case Kind::transferLine:
        return "createInternalPurchaseOrderItem";
    case Kind::serviceIntake:
        return "createServiceOrder";
    case Kind::casePart:
        return "addServiceOrderItem";
    case Kind::customer:
        return "createCustomer";
    case Kind::customerAddress:
        return "createCustomerAddress";
    case Kind::pricelistPrice:
        return "createPrice";
    case Kind::transferSend:
        return "updateInternalPurchaseOrderItemDetailsWithSendQuantity";
    case Kind::transferStatus:
        return "updateInternalPurchaseOrderDetails";
    case Kind::deliveryStatus:
        return "updateOrderDelivery";
    case Kind::customerGroup:
        return "createCustomerGroup";
    case Kind::pricelist:
        return "createPricelist";
    case Kind::campaign:
        return "createCampaign";
    case Kind::contact:
        return "createCustomerContact";
    case Kind::contactOnCustomer:
        return "createCustomerContactAndAddItToACustomer";
    case Kind::saleLineQuantity:
        return "updateOrderItem";
    case Kind::saleLineDelete:
        return "deleteOrderItem";
    case Kind::saleNote:
        return "updateOrder";
    case Kind::salePriceReduction:
        return "addDiscountToOrder";
    case Kind::saleDiscountChange:
        return "updateOrderDiscount";
    case Kind::saleDiscountRemoval:
        return "deleteOrderDiscount";
    case Kind::campaignRename:
        return "updateCampaign";
    case Kind::pricelistRename:
        return "updatePricelist";
    case Kind::saleParked:
    case Kind::logOutParked:
        return "changeOrderStatus";
    case Kind::saleDeleted:
    case Kind::logOutDeleted:
        return "deleteOrder";
    case Kind::transferLineQuantity:
        return "updateInternalPurchaseOrderItemDetails";
    case Kind::transferLineDelete:
        return "deleteInternalPurchaseOrderItem";
    case Kind::purchaseLineQuantity:
        return "updatePurchaseOrderItem";
    case Kind::purchaseLineDelete:
        return "removePurchaseOrderItem";
    case Kind::customerGroupRename:
        return "updateCustomerGroup";
    case Kind::customerGroupDelete:
        return "deleteCustomerGroup";
    case Kind::pricelistDelete:
        return "deletePricelist";
    case Kind::campaignDelete:
        return "deleteCampaign";
    case Kind::casePartPrice:
        return "updateServiceOrderItem";
    case Kind::casePartDelete:
        return "deleteServiceOrderItem";
    case Kind::purchaseOrderNote:
        return "updatePurchaseOrder";
    case Kind::purchaseOrderDelete:
        return "deletePurchaseOrder";
    case Kind::returnLineQuantity:
        return "updateRMAOrderItem";
    case Kind::returnLineDelete:
        return "deleteRMAOrderItem";
    case Kind::tillWithdrawal:
        return "createTillCashWithdrawal";
    case Kind::customerJoinsGroup:
        return "updateCustomerGroupCustomers";
    case Kind::customerAddressDelete:
        return "deleteCustomerAddress";
    case Kind::contactAddedToCustomer:
        return "addCustomersToContactCustomer";
    case Kind::contactRemovedFromCustomer:
        return "removeCustomerContactFromACustomer";
    case Kind::paymentRemoved:
        return "deleteOrderSettlement";
    case Kind::receiptOfChosenLines:
        return "createReceiptOnOrder";
    case Kind::receiptTasksRetried:
    case Kind::receiptListTasksRetried:
    case Kind::paymentTasksRetried:
        return "retryFailedReceiptTasks";
    case Kind::customerAddressUpdate:
        return "updateCustomerAddress";
    case Kind::transferCreate:
        return "createInternalPurchaseOrder";
    case Kind::handOutDelivery:
        return "createOrderDelivery";
    case Kind::handOutWarehouseMove:
        return "updateSalesOrderReservations";
    case Kind::receiptCopyPrint:
        return "printOrderReceipt";
    case Kind::receiptCopyEmail:
        return "sendOrderReceiptByEmail";
    case Kind::orderLineCredit:
        return "createOrder";
    case Kind::pickupLabel:
        return "printOrder";
    case Kind::receivementReceived:
        return "updateReceivement";
    case Kind::receiptPayment:
        return "createSettlementOnReceipt";
    case Kind::prePayment:
        return "createOrderPrePaymentSettlement";
    case Kind::prePaymentRefund:
        return "refundOrderPrePaymentSettlement";
    case Kind::receiptDueDate:
        return "updateOrderSettlement";
    case Kind::receiptPaymentRemoved:
        return "deleteSettlementOnReceipt";
    case Kind::giftcardValidTo:
        return "updateGiftcardDetails";
    case Kind::receiptDeleted:
        return "deleteReceipt";
    case Kind::ehfInvoiceSent:
        return "sendEhfInvoice";
    case Kind::stockWithdrawal:
        return "setProductWarehouseStock";
    case Kind::stockMove:
        return "moveProductWarehouseStock";
    case Kind::customerUpdate:
        return "updateCustomer";
    case Kind::receivementLineAdded:
        return "createReceivementItem";
    case Kind::receivementLineChanged:
        return "updateReceivementItem";
    case Kind::receivementLineRemoved:
        return "deleteReceivementItem";
    case Kind::receivementDeleted:
        return "deleteReceivement";
    case Kind::receivementEmail:
        return "sendEmailOfReceivement";
    case Kind::purchaseOrderEmail:
        return "sendPurchaseOrderEmail";
    case Kind::returnEmail:
        return "sendRMAOrderToSupplierByEmail";
    case Kind::supplierCreate:
        return "createSupplier";
    case Kind::supplierUpdate:
        return "updateSupplier";
    case Kind::supplierDelete:
        return "deleteSupplier";
    case Kind::returnCreate:
        return "createRMAOrder";
    case Kind::returnNote:
        return "updateRMAOrder";
    case Kind::returnDelete:
        return "deleteRMAOrder";
    case Kind::returnFinalize:
        return "finalizeRMAOrder";
    case Kind::transferDelete:
        return "deleteInternalPurchaseOrder";
    case Kind::transferReceive:
        return "updateInternalPurchaseOrderItemDetailsWithReceiveQuantity";
    case Kind::purchaseOrderCreate:
        return "createPurchaseOrder";
    case Kind::shipmentCreate:
        return "createServiceShipment";
    case Kind::shipmentNote:
        return "updateServiceShipment";
    case Kind::shipmentDelete:
        return "deleteServiceShipment";
    case Kind::shipmentCaseAdded:
        return "addServiceShipmentItems";
    case Kind::shipmentCaseRemoved:
        return "removeServiceShipmentItem";
    case Kind::shipmentCaseTakenBack:
        return "takeBackServiceShipmentItem";
    case Kind::shipmentSent:
        return "sendServiceShipment";
    case Kind::shipmentReceived:
        return "receiveServiceShipment";
    case Kind::caseTitle:
        return "updateServiceOrder";
    case Kind::caseAssigned:
        return "assignServiceOrder";
    case Kind::caseNote:
        return "createServiceOrderEvent";
    case Kind::caseEntryEdited:
        return "updateServiceOrderEvent";
    case Kind::caseMessage:
        return "sendServiceOrderMessage";
    case Kind::quoteSent:
        return "sendServiceOrderQuote";
    case Kind::quoteDecision:
        return "recordServiceOrderQuoteDecision";
    case Kind::quoteWithdrawn:
        return "withdrawServiceOrderQuote";
    case Kind::savedListCreate:
        return "createServiceSavedList";
    case Kind::savedListRename:
        return "updateServiceSavedList";
    case Kind::savedListDelete:
        return "deleteServiceSavedList";
    case Kind::inboxLineRead:
        return "markServiceUserNotificationRead";
    case Kind::inboxTickedUnread:
        return "markServiceUserNotificationUnread";
    case Kind::inboxAllRead:
        return "markAllServiceUserNotificationsRead";
    case Kind::secretAdded:
        return "createServiceOrderSecret";
    case Kind::secretDeleted:
        return "deleteServiceOrderSecret";
    case Kind::caseSalesOrder:
        return "createSalesOrderForServiceOrder";
    case Kind::casePaperPrint:
        return "printServiceOrder";
    case Kind::customerDeleted:
        return "deleteCustomer";
    case Kind::membershipCardPrint:
        return "printCustomerMembershipCard";
    case Kind::productLabelPrint:
        return "printProducts";
    case Kind::supplierPrice:
        return "updateSupplierProduct";
    case Kind::purchaseLineSourced:
        return "sourcePurchaseOrderItemFromAnotherStoresPurchaseOrder";
    case Kind::contactChanged:
        return "updateCustomerContact";
    case Kind::contactDeleted:
        return "deleteCustomerContact";
    case Kind::customerExtensionAdded:
        return "createCustomerExtension";
    case Kind::contactExtensionAsked:
        return "createCustomerContactExtension";
    case Kind::consentChanged:
        return "addConsentChangeForCustomer";
    case Kind::ledgerNumberSet:
        return "updateAccountingConfigCustomer";
    case Kind::welcomeEmail:
        return "sendNotification";
    case Kind::cashReportComment:
        return "updateTillCashreport";
    case Kind::cashdrawerOpened:
        return "openCashdrawer";
    case Kind::pricesSaved:
        return "batchCreatePrices";
    case Kind::campaignSelectionAdded:
        return "setSelectionsOnCampaign";
    case Kind::accountLanguage:
        return "updateTenantAccountInfo";
    case Kind::invoicePaidAtCounter:
        return "createPaymentForSettlement";
    case Kind::invoicePaymentRegistered:
        return "addPaymentForSettlement";
    case Kind::webPaymentCaptured:
        return "createCaptureOnReceipt";
    case Kind::giftcardCopyEmail:
        return "sendOrderByEmail";
    case Kind::handOutLine:
        return "deliverOrderItem";
    case Kind::handlingStatus:
        return "updateOrderHandling";
    case Kind::shippingBooked:
        return "createProfraktDeliveryForOrder";
    case Kind::shippingLabelPrint:
        return "printProfraktLabelForOrder";
    case Kind::handlingCompleted:
        return "updateOrderHandling";
    case Kind::assetAdded:
        return "createAsset";
    case Kind::assetFileSent:
        return "uploadAsset";
    case Kind::assetRenamed:
        return "updateAsset";
    case Kind::assetRemoved:
        return "deleteAsset";
    case Kind::checklistAnswered:
        return "updateServiceOrderChecklistAnswer";
    case Kind::caseMoved:
        return "moveServiceOrder";
    case Kind::termsAccepted:
        return "createServiceOrderTermsAcceptance";
    case Kind::termsVoided:
        return "voidServiceOrderTermsAcceptance";
    case Kind::portalLinkReplaced:
        return "regenerateServiceOrderPortalToken";
    case Kind::deviceLinked:
        return "linkPhysicalDevice";
    case Kind::deviceTokenRenewed:
        return "requestDeviceToken";
    case Kind::signedIn:
        return "accountLogin";
    case Kind::saleHandlingAdded:
        return "createOrderHandling";
    case Kind::saleHandlingRemoved:
        return "deleteOrderHandling";
    case Kind::deliveryDeleted:
        return "deleteOrderDelivery";
    case Kind::consentAsked:
        return "askCustomerForConsentOnOrder";
    case Kind::lineReservedFromAnotherStore:
        return "reserveOrderItemFromAnotherStoresPurchaseOrder";
    case Kind::checklistSubmitted:
        return "submitServiceOrderChecklist";
    case Kind::signingSessionOpened:
        return "createServiceOrderSigningSession";
    case Kind::secretRevealed:
        return "revealServiceOrderSecret";
    case Kind::paperEmailed:
        return "emailServiceOrderReport";
    }
    return "";
}

constexpr Kind kAllKinds[] = {Kind::cashPayment,
                              Kind::terminalPayment,
                              Kind::gatewayPayment,
                              Kind::saleLine,
                              Kind::purchaseOrderLine,
                              Kind::tillOpen,
                              Kind::tillClose,
                              Kind::receiving,
                              Kind::rmaLine,
                              Kind::transferLine,
                              Kind::serviceIntake,
                              Kind::casePart,
                              Kind::customer,
                              Kind::customerAddress,
                              Kind::pricelistPrice,
                              Kind::transferSend,
                              Kind::transferStatus,
                              Kind::deliveryStatus,
                              Kind::customerGroup,
                              Kind::pricelist,
                              Kind::campaign,
                              Kind::contact,
                              Kind::contactOnCustomer,
                              Kind::saleLineQuantity,
                              Kind::saleLineDelete,
                              Kind::saleNote,
                              Kind::salePriceReduction,
                              Kind::saleDiscountChange,
                              Kind::saleDiscountRemoval,
                              Kind::campaignRename,
                              Kind::pricelistRename,
                              Kind::saleParked,
                              Kind::saleDeleted,
                              Kind::transferLineQuantity,
                              Kind::transferLineDelete,
                              Kind::purchaseLineQuantity,
                              Kind::purchaseLineDelete,
                              Kind::customerGroupRename,
                              Kind::customerGroupDelete,
                              Kind::pricelistDelete,
                              Kind::campaignDelete,
                              Kind::casePartPrice,
                              Kind::casePartDelete,
                              Kind::purchaseOrderNote,
                              Kind::purchaseOrderDelete,
                              Kind::returnLineQuantity,
                              Kind::returnLineDelete,
                              Kind::tillWithdrawal,
                              Kind::logOutParked,
                              Kind::logOutDeleted,
                              Kind::customerJoinsGroup,
                              Kind::customerAddressDelete,
                              Kind::contactAddedToCustomer,
                              Kind::contactRemovedFromCustomer,
                              Kind::paymentRemoved,
                              Kind::receiptOfChosenLines,
                              Kind::receiptTasksRetried,
                              Kind::receiptListTasksRetried,
                              Kind::paymentTasksRetried,
                              Kind::customerAddressUpdate,
                              Kind::transferCreate,
                              Kind::handOutDelivery,
                              Kind::handOutWarehouseMove,
                              Kind::receiptCopyPrint,
                              Kind::receiptCopyEmail,
                              Kind::orderLineCredit,
                              Kind::pickupLabel,
                              Kind::receivementReceived,
                              Kind::receiptPayment,
                              Kind::prePayment,
                              Kind::prePaymentRefund,
                              Kind::receiptDueDate,
                              Kind::receiptPaymentRemoved,
                              Kind::giftcardValidTo,
                              Kind::receiptDeleted,
                              Kind::ehfInvoiceSent,
                              Kind::stockWithdrawal,
                              Kind::stockMove,
                              Kind::customerUpdate,
                              Kind::receivementLineAdded,
                              Kind::receivementLineChanged,
                              Kind::receivementLineRemoved,
                              Kind::receivementDeleted,
                              Kind::receivementEmail,
                              Kind::purchaseOrderEmail,
                              Kind::returnEmail,
                              Kind::supplierCreate,
                              Kind::supplierUpdate,
                              Kind::supplierDelete,
                              Kind::returnCreate,
                              Kind::returnNote,
                              Kind::returnDelete,
                              Kind::returnFinalize,
                              Kind::transferDelete,
                              Kind::transferReceive,
                              Kind::purchaseOrderCreate,
                              Kind::shipmentCreate,
                              Kind::shipmentNote,
                              Kind::shipmentDelete,
                              Kind::shipmentCaseAdded,
                              Kind::shipmentCaseRemoved,
                              Kind::shipmentCaseTakenBack,
                              Kind::shipmentSent,
                              Kind::shipmentReceived,
                              Kind::caseTitle,
                              Kind::caseAssigned,
                              Kind::caseNote,
                              Kind::caseEntryEdited,
                              Kind::caseMessage,
                              Kind::quoteSent,
                              Kind::quoteDecision,
                              Kind::quoteWithdrawn,
                              Kind::savedListCreate,
                              Kind::savedListRename,
                              Kind::savedListDelete,
                              Kind::inboxLineRead,
                              Kind::inboxTickedUnread,
                              Kind::inboxAllRead,
                              Kind::secretAdded,
                              Kind::secretDeleted,
                              Kind::caseSalesOrder,
                              Kind::casePaperPrint,
                              Kind::customerDeleted,
                              Kind::membershipCardPrint,
                              Kind::productLabelPrint,
                              Kind::supplierPrice,
                              Kind::purchaseLineSourced,
                              Kind::contactChanged,
                              Kind::contactDeleted,
                              Kind::customerExtensionAdded,
                              Kind::contactExtensionAsked,
                              Kind::consentChanged,
                              Kind::ledgerNumberSet,
                              Kind::welcomeEmail,
                              Kind::cashReportComment,
                              Kind::cashdrawerOpened,
                              Kind::pricesSaved,
                              Kind::campaignSelectionAdded,
                              Kind::accountLanguage,
                              Kind::invoicePaidAtCounter,
                              Kind::invoicePaymentRegistered,
                              Kind::webPaymentCaptured,
                              Kind::giftcardCopyEmail,
                              Kind::handOutLine,
                              Kind::handlingStatus,
                              Kind::shippingBooked,
                              Kind::shippingLabelPrint,
                              Kind::handlingCompleted,
                              Kind::assetAdded,
                              Kind::assetFileSent,
                              Kind::assetRenamed,
                              Kind::assetRemoved,
                              Kind::checklistAnswered,
                              Kind::caseMoved,
                              Kind::termsAccepted,
                              Kind::termsVoided,
                              Kind::portalLinkReplaced,
                              Kind::deviceLinked,
                              Kind::deviceTokenRenewed,
                              Kind::signedIn,
                              Kind::saleHandlingAdded,
                              Kind::saleHandlingRemoved,
                              Kind::deliveryDeleted,
                              Kind::consentAsked,
                              Kind::lineReservedFromAnotherStore,
                              Kind::checklistSubmitted,
                              Kind::signingSessionOpened,
                              Kind::secretRevealed,
                              Kind::paperEmailed};

// The first kinds also go through the faults that leave no answer at all or a damaged one.
bool takesEveryFault(Kind k) { return int(k) <= int(Kind::casePart); }

// The stand-in's own words for a repeated uid.
standin::RefusalText duplicateRefusal(const QString& uid)
{
    return standin::refusalText("A record with the uid %1 exists already", uid);
}

// The texts on screen that show a duplicate refusal: its code, or its words in any of the
// languages, whatever the uid.
QStringList shownDuplicateRefusals()
{
    const QString mark = QStringLiteral("\u00a7");
    QStringList words{QStringLiteral("ErrDuplicatePrimaryKey")};
    for (const char* language : {"da", "de", "en", "fi", "nb", "nn", "sv"}) {
        const QString text = duplicateRefusal(mark).in(QString::fromLatin1(language));
        for (const QString& part : text.split(mark, Qt::SkipEmptyParts))
            words << part.trimmed();
    }
    QStringList out;
    for (QWidget* w : QApplication::allWidgets()) {
        if (!w->isVisible())
            continue;
        QString text;
        if (auto* label = qobject_cast<QLabel*>(w))
            text = label->text();
        else if (auto* button = qobject_cast<QAbstractButton*>(w))
            text = button->text();
        else if (auto* banner = dynamic_cast<BannerView*>(w))
            text = banner->text();
        else
            text = w->toolTip();
        for (const QString& word : words)
            if (!word.isEmpty() && text.contains(word, Qt::CaseInsensitive))
                out << text;
    }
    return out;
}

standin::RouteFault routeFault(Fault f)
{
    using K = standin::RouteFault::Kind;
    standin::RouteFault r;
    switch (f) {
    case Fault::refuse:
        r.kind = K::Refuse;
        r.status = 500;
        break;
    case Fault::lost:
        r.kind = K::Lost;
        break;
    case Fault::silent:
        r.kind = K::Silent;
        break;
    case Fault::late:
        r.kind = K::Late;
        r.delayMs = kLateMs;
        break;
    case Fault::damaged:
        r.kind = K::Damaged;
        break;
    case Fault::repeatRefused:
        r.kind = K::Status;
        r.status = 409;
        r.code = QStringLiteral("ErrDuplicatePrimaryKey");
        r.message =
            duplicateRefusal(QStringLiteral("faults-repeated-uid")).in(LocalizationScope::instance().appLanguageCode());
        break;
    }
    return r;
}

struct WriteCase {
    Kind kind;
    Fault fault;
};

class WriteFaultsEndToEnd : public ::testing::TestWithParam<WriteCase> {
protected:
    static ClientHarness::Options shortTimeout()
    {
        ClientHarness::Options o;
        o.requestTimeoutMs = kTimeoutMs;
        return o;
    }

    void SetUp() override
    {
        // No workshop offer after a payment: an app run before this test may have left its opener.
        openerSet<ServiceHandOutOpeners>().makeSettlementBlock = {};
        AppRoot::self().replace<TokenRefreshNotifier>(&notifier);
        AppRoot::self().replace<UserManager>(&users);
        h.linkDemoDevice();
        TallyraUser kari;
        kari.username = "1001";
        kari.password = "demo1001";
        kari.tenantUid = kTenant;
        kari.storeUid = kStore;
        TenantUser tenantUser;
        tenantUser.tenantUserUid = "user-demo-1";
        tenantUser.tenantRole = TenantRoleENUM::admin;
        kari.tenantUser = tenantUser;
        users.setUser(kari);
        runTask(h.device().setDeviceInfo(DeviceInfo::fromTallyraCore(runTask(h.api().deviceApi->getDeviceInfo()))));
        KeyRouter::instance().install();
        window.resize(1280, 720);
        test::showActive(&window);
        GlobalBanner::init(&window);
    }
    void TearDown() override
    {
        DialogHost::of(&window)->closeAll();
        test::pumpEvents(20);
        GlobalBanner::reset();
        if (sale)
            sale->close();
        if (purchase)
            purchase->close();
        if (till)
            till->close();
        if (receiving)
            receiving->close();

        if (rma)
            rma->close();
        if (transfer)
            transfer->close();
        if (intake)
            intake->close();
        if (parts)
            parts->close();
        for (const std::shared_ptr<CubitBase>& c : std::initializer_list<std::shared_ptr<CubitBase>>{
                 customer, address, pricelist, delivery, createdForm, campaignOpen, withdrawal, logOut, info,
                 orderPayment, paymentFlow, handOut, copy, pickup, credit})
            if (c)
                c->close();
        test::settle();
        AppRoot::self().replace<SerialnumberInputService>(nullptr);
        AppRoot::self().replace<UserManager>(nullptr);
        AppRoot::self().replace<TokenRefreshNotifier>(nullptr);
    }

    // How many requests of the operation reached the stand-in.
    int sent(const QString& operationId)
    {
        const auto& all = h.standin().received();
        return int(std::count_if(all.begin(), all.end(), [&](const auto& r) { return r.operationId == operationId; }));
    }
    template <class T = QWidget>
    T* find(const QString& name) const
    {
        for (T* w : window.findChildren<T*>(name))
            if (w->isVisibleTo(&window))
                return w;
        return nullptr;
    }
    bool shows(const QString& name) const { return find(name) != nullptr; }

    // ---- Payments, through the payment dialog

    Order seedOrder()
    {
        OrderCreate create;
        create.deviceIdentifier = h.standin().store().devices.first().deviceIdentifier;
        create.type = OrderTypeENUM::order;
        const Order made = runTask(repositories.orderRepository().createOrder(create, kStore, kTenant));
        standin::StandinStore& st = h.standin().store();
        auto wire = *st.table(standin::order_figures::kOrders).get<api::OrderResponseSchema>(made.orderUid);
        api::OrderItemResponseSchema line;
        line.orderItemUid = QStringLiteral("faults-line-1");
        line.productUid = QStringLiteral("product-sale-visor");
        line.name = QStringLiteral("Bell Z20 visir");
        line.productType = api::ProductTypeENUM::stock;
        line.quantityOrdered = 100;
        line.totalPrice = 24900;
        line.sortOrder = 1;
        wire.items.append(line);
        wire.orderTotals.grandTotal = 24900;
        wire.settlementTotals.remaining = 24900;
        wire.settlementTotals.remainingRounded = 24900;
        st.table(standin::order_figures::kOrders).put(wire.orderUid, wire.toJson());
        return runTask(repositories.orderRepository().getOrder(made.orderUid, kStore, kTenant));
    }
    void openPayment(const Order& order, PaymentDialogOptions options = {})
    {
        PaymentDialogDeps deps;
        deps.backend =
            PaymentSessionBackend::of(repositories.orderRepository(), repositories.receiptRepository(),
                                      repositories.customerRepository(), repositories.customerContactRepository());
        auto steps = std::make_shared<PaymentStepDeps>();
        steps->processing =
            PaymentProcessingBackend::of(repositories.orderRepository(), repositories.receiptRepository());
        steps->exchangeNotes =
            ExchangeNotePrintBackend::of(repositories.orderRepository(), repositories.receiptRepository());
        deps.steps = steps;
        deps.reads = OrderAdditionalDataReads::of(repositories.orderRepository(), repositories.deliveryRepository(),
                                                  repositories.stockRepository());
        auto run = [](QWidget* context, QString orderUid, PaymentDialogDeps d, PaymentDialogOptions options,
                      std::optional<std::optional<OrderPaymentModalResult>>* out) -> QCoro::Task<void> {
            auto dialog = PaymentDialog::open(context, options, orderUid, kStore, std::move(d));
            const std::optional<OrderPaymentModalResult> r = co_await std::move(dialog);
            *out = r;
        };
        spawn(run(&window, order.orderUid, std::move(deps), std::move(options), &result));
    }
    PaymentDialogView* paymentView() const { return window.findChild<PaymentDialogView*>(); }
    void pay(PaymentMethodCodeENUM code, QList<QPair<PaymentMethodParameter, QString>> params = {})
    {
        ASSERT_TRUE(test::pumpUntil([&] { return paymentView() && paymentView()->flow(); }, 10000));
        const PaymentData& data = paymentView()->session()->paymentData();
        ASSERT_TRUE(data.paymentMethods);
        std::optional<OrderPaymentMethod> method;
        for (const OrderPaymentMethod& m : data.paymentMethods->items)
            if (m.paymentMethodCode == code)
                method = m;
        ASSERT_TRUE(method);
        PaymentFlowProcessPaymentState step;
        step.paymentMethod = method;
        step.inputArgs = PaymentInputArgs{std::move(params), std::nullopt, std::nullopt};
        paymentView()->flow()->pushState(step);
    }
    QList<api::SettlementResponseSchema> settlementsOf(const QString& orderUid, const char* code)
    {
        QList<api::SettlementResponseSchema> out;
        const auto o =
            h.standin().store().table(standin::order_figures::kOrders).get<api::OrderResponseSchema>(orderUid);
        for (const auto& s : o->settlements)
            if (s.settlementCode == QLatin1String(code))
                out.append(s);
        return out;
    }
    // Tilbake when the start error offers it.
    bool pressGoBack()
    {
        auto* failed = find<GlobalErrorWidget>(QStringLiteral("paymentProcessingStartError"));
        if (!failed)
            return false;
        for (GlobalButton* b : failed->buttons())
            if (b->isVisible() && b->text() == AppLocalizations::current().goBack()) {
                QTest::mouseClick(b, Qt::LeftButton);
                return true;
            }
        return false;
    }

    // A refused payment shows its error, and the seller may leave it.
    void leavesRefusedPayment()
    {
        ASSERT_TRUE(test::pumpUntil([&] { return shows(QStringLiteral("paymentProcessingStartError")); }, 10000));
        ASSERT_TRUE(pressGoBack()) << "a refused payment may be left";
        ASSERT_TRUE(test::pumpUntil([&] { return !shows(QStringLiteral("paymentProcessingView")); }, 10000));
    }
    // A payment whose outcome is not known yet runs until ended() while the seller tries to go back,
    // with the button when offered and with Esc: no way back meanwhile.
    void paymentRunsToItsEnd(const std::function<bool()>& ended)
    {
        bool wentBack = false;
        ASSERT_TRUE(test::pumpUntil(
            [&] {
                if (pressGoBack())
                    wentBack = true;
                return wentBack || ended();
            },
            kRecoveryMs));
        EXPECT_FALSE(wentBack) << "no way back while the payment may still run";
    }

    void payOnce(Fault fault, PaymentMethodCodeENUM code, const char* settlementCode,
                 QList<QPair<PaymentMethodParameter, QString>> params = {})
    {
        const Order order = seedOrder();
        openPayment(order);
        h.standin().faultRoute(QStringLiteral("createOrderSettlement"), routeFault(fault));
        pay(code, std::move(params));
        if (fault == Fault::refuse) {
            ASSERT_NO_FATAL_FAILURE(leavesRefusedPayment());
            EXPECT_FALSE(paymentView()->session()->paymentData().isSettlementInProgress);
            EXPECT_TRUE(settlementsOf(order.orderUid, settlementCode).isEmpty());
            return;
        }
        ASSERT_NO_FATAL_FAILURE(
            paymentRunsToItsEnd([&] { return shows(QStringLiteral("paymentSettlementCompletedView")); }));
        const auto stored = settlementsOf(order.orderUid, settlementCode);
        ASSERT_EQ(stored.size(), 1) << "booked once";
        EXPECT_EQ(stored.first().state, api::SettlementStateENUM::complete);
        EXPECT_EQ(stored.first().amount, 24900);
        EXPECT_EQ(sent(QStringLiteral("createOrderSettlement")), 1);
        const std::optional<Order>& shown = paymentView()->session()->paymentData().order;
        ASSERT_TRUE(shown);
        EXPECT_EQ(shown->settleState, OrderSettleStateENUM::complete) << "the screen holds what the store holds";
        EXPECT_FALSE(paymentView()->session()->paymentData().isSettlementInProgress);
    }

    // ---- The payment dialog's own writes on the order: a payment removed, a receipt of chosen lines

    // The payment panel's controller on the order, for the whole order or for the chosen lines.
    void openOrderPayment(const QString& orderUid, std::optional<QList<OrderItem>> chosen)
    {
        PaymentDialogOptions options;
        options.orderItems = std::move(chosen);
        auto session = std::make_shared<PaymentSessionRepository>(
            PaymentSessionBackend::of(repositories.orderRepository(), repositories.receiptRepository(),
                                      repositories.customerRepository(), repositories.customerContactRepository()),
            std::move(options), orderUid, kStore);
        orderPayment = OrderPaymentCubit::create(session,
                                                 OrderAdditionalDataReads::of(repositories.orderRepository(),
                                                                              repositories.deliveryRepository(),
                                                                              repositories.stockRepository()));
    }

    void orderPaymentWriteOnce(Kind kind, Fault fault)
    {
        const Order order = seedOrder();
        const QString orderUid = order.orderUid;
        if (kind == Kind::paymentRemoved) {
            standin::Table& orders = h.standin().store().table(standin::order_figures::kOrders);
            // A cash payment of 100,00 taken on the order of 249,00.
            api::Json row = *orders.find(orderUid);
            row["settlements"] = api::Json::array({loadWireFixture("payments", "cash_payment_on_open_order.json")});
            row["settlementTotals"]["totals"] = 10000;
            row["settlementTotals"]["remaining"] = 14900;
            row["settlementTotals"]["remainingRounded"] = 14900;
            orders.put(orderUid, row);
            openOrderPayment(orderUid, std::nullopt);
            ASSERT_TRUE(test::pumpUntil([&] { return orderPayment->state().initState.isComplete(); }, 10000));
            auto stored = [this, orderUid] {
                const api::Json* row = h.standin().store().table(standin::order_figures::kOrders).find(orderUid);
                for (const auto& s : row->value("settlements", api::Json::array()))
                    if (s.value("settlementUid", std::string()) == "faults-cash-1")
                        return QString::fromStdString(s.value("state", std::string()));
                return QStringLiteral("(none)");
            };
            auto shown = [this] {
                for (const Settlement& s : orderPayment->state().paymentData->order->settlements)
                    if (s.settlementUid == QStringLiteral("faults-cash-1"))
                        return s.isTerminated() ? QStringLiteral("TERMINATED") : QStringLiteral("COMPLETE");
                return QStringLiteral("(none)");
            };
            const Settlement cash = orderPayment->state().paymentData->order->settlements.value(0);
            writeOnce(
                kind, fault, stored, shown, [this, cash] { runTask(orderPayment->onDeleteSettlement(cash)); },
                QStringLiteral("TERMINATED"));
            return;
        }
        // The receipts of the order, in the store and as the panel holds them once it has loaded.
        auto stored = [this, orderUid] {
            int n = 0;
            for (const auto& [uid, row] : h.standin().store().table(standin::order_figures::kOrderReceipts).rows())
                n += row.value("orderUid", std::string()) == orderUid.toStdString() ? 1 : 0;
            return QString::number(n);
        };
        auto shown = [this] {
            const bool held = orderPayment && orderPayment->state().initState.isComplete()
                && orderPayment->state().paymentData && orderPayment->state().paymentData->orderReceipt;
            return QString::number(held ? 1 : 0);
        };
        writeOnce(
            kind, fault, stored, shown, [this, order] { openOrderPayment(order.orderUid, order.items); },
            QStringLiteral("1"));
    }

    // A receipt whose print failed, its failed tasks run again from the receipt's details, from
    // the order's list of receipts (which shows the tasks the receipt holds) or from the payment's
    // end screen (which lists the tasks its session read).
    void receiptTasksRetryOnce(Kind kind, Fault fault)
    {
        const Order order = seedOrder();
        const QString uid = receiptOfLine(order);
        const api::Json tasks = loadWireFixture("payments", "receipt_tasks_print_failed.json");
        standin::StandinStore& st = h.standin().store();
        st.table(standin::receipt_copies::kReceiptTasks).put(uid, tasks);
        api::Json row = *st.table(standin::order_figures::kOrderReceipts).find(uid);
        row["tasks"] = api::Json::array();
        for (const auto& task : tasks["items"])
            row["tasks"].push_back({{"taskType", task["taskType"]}, {"status", task["status"]}});
        st.table(standin::order_figures::kOrderReceipts).put(uid, row);
        const ReceiptResponse receipt = runTask(repositories.receiptRepository().getReceipt(uid, kStore, kTenant));
        std::function<QList<OrderReceiptTaskStatusENUM>()> shownStatuses;
        std::function<void()> write;
        if (kind == Kind::receiptTasksRetried) {
            receiptDetails = ReceiptDetailsCubit::create(
                std::nullopt, order, receipt,
                {repositories.receiptRepository(), repositories.orderRepository(), repositories.ehfRepository()});
            receiptDetails->onInit();
            ASSERT_TRUE(test::pumpUntil([&] { return receiptDetails->state().tasks.isComplete(); }, 10000));
            shownStatuses = [this] {
                QList<OrderReceiptTaskStatusENUM> out;
                for (const OrderReceiptTask& t : receiptDetails->state().tasks.data.value_or(QList<OrderReceiptTask>{}))
                    out << t.status;
                return out;
            };
            write = [this] { runTask(receiptDetails->onRetryTasks()); };
        } else if (kind == Kind::paymentTasksRetried) {
            PaymentDialogOptions options;
            options.orderReceipt = receipt;
            paymentSession = std::make_shared<PaymentSessionRepository>(
                PaymentSessionBackend::of(repositories.orderRepository(), repositories.receiptRepository(),
                                          repositories.customerRepository(), repositories.customerContactRepository()),
                std::move(options), order.orderUid, kStore);
            runTask(paymentSession->loadData());
            const QList<BasicOrderReceiptTask> listed = runTask(paymentSession->getOrderReceiptTasks(uid));
            paymentFlow = PaymentFlowCubit::create(paymentSession);
            paymentFlow->pushState(PaymentFlowOrderReceiptTasksState{order, std::nullopt, listed});
            shownStatuses = [this] {
                QList<OrderReceiptTaskStatusENUM> out;
                for (const BasicOrderReceiptTask& t : paymentSession->paymentData().orderReceiptTasks)
                    out << t.status;
                return out;
            };
            // The end screen tells the seller of a failure it throws.
            write = [this] {
                try {
                    runTask(paymentFlow->onRetryFailedTasks());
                } catch (...) {}
            };
        } else {
            receiptTasks = OrderReceiptTasksCubit::create(receipt, repositories.receiptRepository());
            shownStatuses = [this] {
                QList<OrderReceiptTaskStatusENUM> out;
                for (const BasicOrderReceiptTask& t : receiptTasks->state().receipt.tasks)
                    out << t.status;
                return out;
            };
            write = [this] { runTask(receiptTasks->onRetryTasks()); };
        }
        // Whether a task failed, in the store and as the screen lists them.
        auto stored = [this, uid] {
            const api::Json* row = h.standin().store().table(standin::receipt_copies::kReceiptTasks).find(uid);
            for (const auto& task : row->value("items", api::Json::array()))
                if (task.value("status", std::string()) == "FAILED")
                    return QStringLiteral("failed");
            return QStringLiteral("run again");
        };
        auto shown = [shownStatuses] {
            return shownStatuses().contains(OrderReceiptTaskStatusENUM::failed) ? QStringLiteral("failed")
                                                                                : QStringLiteral("run again");
        };
        writeOnce(kind, fault, stored, shown, write, QStringLiteral("run again"));
    }

    // ---- The sale line, through the sale's add chain

    // An open sale, and the lamp the seller scans into it.
    void startSale(StoreProduct* lamp)
    {
        sale = SaleCubit::create(SaleBackend::of(
            repositories.orderRepository(), repositories.customerRepository(), repositories.customerContactRepository(),
            repositories.deliveryRepository(), repositories.receiptRepository(), repositories.productRepository(),
            repositories.handlingRepository(), repositories.orderHandlingRepository()));
        runTask(sale->onInit());
        ASSERT_TRUE(test::pumpUntil([&] { return !sale->state().initState.isInProgress(); }));
        runTask(sale->onCreateNewOrder(false, false));
        ASSERT_TRUE(sale->state().hasOpenOrder());
        StoreProductSearch search;
        search.query = QStringLiteral("7090020000886");
        search.exactMatch = true;
        const auto found = runTask(repositories.productRepository().searchProductsForStore(search, 1, kStore, kTenant));
        ASSERT_EQ(found.items.size(), 1);
        *lamp = found.items.first();
    }
    void addToSale(const StoreProduct& product)
    {
        AddProductToOrder chain(
            sale,
            AddProductChainSteps::standard({repositories.productRepository(), repositories.stockRepository(),
                                            repositories.warehouseRepository()}));
        runTask(chain.onAddProductToOrder(&window, nullptr, product, 1));
        ASSERT_TRUE(test::pumpUntil([&] { return !sale->state().productAddState.isInProgress(); }, 10000));
    }

    void saleLineOnce(Fault fault)
    {
        StoreProduct lamp;
        ASSERT_NO_FATAL_FAILURE(startSale(&lamp));
        const QString op = QStringLiteral("createOrderItem");
        const int sentBefore = sentUnderFault(op, fault, [&] { ASSERT_NO_FATAL_FAILURE(addToSale(lamp)); });
        ASSERT_FALSE(HasFatalFailure());
        const QString orderUid = sale->state().order.data->orderUid;
        auto storedLines = [&] {
            const auto o =
                h.standin().store().table(standin::order_figures::kOrders).get<api::OrderResponseSchema>(orderUid);
            return int(std::count_if(o->items.begin(), o->items.end(), [](const auto& i) {
                return i.productUid == QStringLiteral("product-sale-light");
            }));
        };
        auto shownLines = [&] {
            const auto& items = sale->state().order.data->items;
            return int(std::count_if(items.begin(), items.end(), [](const OrderItem& i) {
                return i.productUid == QStringLiteral("product-sale-light");
            }));
        };
        // Read back until it lands or its time is up; the test does not scan again.
        EXPECT_TRUE(settlesOnce(op, sentBefore, storedLines, shownLines, fault == Fault::refuse ? 0 : 1));
    }

    // ---- The sale's writes on its open order: one driver over a table of writes

    // A write of the sale on the line of the lamp or on the order: what it changes, as a text of an
    // order (the one shown or the one stored), what that text is once it landed, what readies the
    // order for it (before the fault is on) and the seller's change itself.
    struct SaleWrite {
        std::function<QString(const Order&)> figure;
        QString landed;
        std::function<void()> prepare;
        std::function<void()> write;
    };
    static QString lampFigure(const Order& o, const std::function<QString(const OrderItem&)>& of)
    {
        QStringList out;
        for (const OrderItem& i : o.items)
            if (i.productUid == QStringLiteral("product-sale-light"))
                out << of(i);
        return out.join(QLatin1Char(','));
    }
    static QString priceReductions(const Order& o)
    {
        QStringList out;
        for (const OrderDiscount& d : o.discounts)
            if (d.origin == DiscountOriginENUM::priceReduction)
                out << QString::number(d.amount);
        return out.join(QLatin1Char(','));
    }
    OrderItem lampLine() const
    {
        for (const OrderItem& i : sale->state().order.data->items)
            if (i.productUid == QStringLiteral("product-sale-light"))
                return i;
        return {};
    }
    // The lamp's price set `by` below its original price, with the device's first discount reason.
    void lowerLampPrice(qint64 by)
    {
        const QString reason = h.device().deviceInfo().availableReasons.discount.value(0).code;
        const OrderItem line = lampLine();
        runTask(sale->onOrderItemPriceChanged(line, line.originalItemPrice - by, {.discountReasonCode = reason}));
    }
    SaleWrite saleWriteOf(Kind kind)
    {
        const auto quantity = [](const Order& o) {
            return lampFigure(o, [](const OrderItem& i) { return QString::number(i.quantityOrdered); });
        };
        switch (kind) {
        case Kind::saleLineQuantity:
            return {quantity, QStringLiteral("200"), [] {},
                    [this] { runTask(sale->onOrderItemQuantityChanged(lampLine(), 200, std::nullopt)); }};
        case Kind::saleLineDelete:
            return {quantity, QString(), [] {}, [this] { runTask(sale->onOrderItemDeleted(lampLine())); }};
        case Kind::saleNote:
            return {[](const Order& o) { return o.note; }, QStringLiteral("Hentes fredag"), [] {},
                    [this] { runTask(sale->onOrderNoteUpdated(std::nullopt, QStringLiteral("Hentes fredag"))); }};
        case Kind::salePriceReduction:
            return {priceReductions, QStringLiteral("1000"), [] {}, [this] { lowerLampPrice(1000); }};
        case Kind::saleDiscountChange:
            return {priceReductions, QStringLiteral("1500"), [this] { lowerLampPrice(1000); },
                    [this] { lowerLampPrice(1500); }};
        case Kind::saleDiscountRemoval:
            // A price above the original one drops the reduction.
            return {priceReductions, QString(), [this] { lowerLampPrice(1000); }, [this] { lowerLampPrice(-1000); }};
        default:
            break;
        }
        ADD_FAILURE() << "no sale write for " << nameOf(kind);
        return {};
    }

    void saleWriteOnce(Kind kind, Fault fault)
    {
        StoreProduct lamp;
        ASSERT_NO_FATAL_FAILURE(startSale(&lamp));
        ASSERT_NO_FATAL_FAILURE(addToSale(lamp));
        ASSERT_FALSE(lampLine().orderItemUid.isEmpty());
        const SaleWrite w = saleWriteOf(kind);
        ASSERT_TRUE(w.write);
        w.prepare();
        const QString orderUid = sale->state().order.data->orderUid;
        writeOnce(
            kind, fault,
            [&] {
                const auto wire =
                    h.standin().store().table(standin::order_figures::kOrders).get<api::OrderResponseSchema>(orderUid);
                return w.figure(Order::fromTallyraCore(*wire));
            },
            [&] { return w.figure(*sale->state().order.data); }, w.write, w.landed);
    }

    // One write of a record the screen shows: stored and shown give what the write changes as a text,
    // of the store's record and of the screen's; landed is that text once the write went through.
    // Whatever the fault, the store holds it once (or not at all when refused), the screen comes to
    // hold what the store holds without the user doing anything, and the write went out once.
    void writeOnce(Kind kind, Fault fault, const std::function<QString()>& stored,
                   const std::function<QString()>& shown, const std::function<void()>& write, const QString& landed)
    {
        const QString before = stored();
        ASSERT_EQ(shown(), before);
        ASSERT_NE(before, landed) << "the write changes what the figure shows";
        const QString op = QString::fromLatin1(operationOf(kind));
        const int sentBefore = sentUnderFault(op, fault, write);
        settlesOnce(op, sentBefore, stored, shown, fault == Fault::refuse ? before : landed);
    }

    // Sends write with the fault on the operation; how many calls of it went out before.
    int sentUnderFault(const QString& op, Fault fault, const std::function<void()>& write)
    {
        const int before = sent(op);
        h.standin().faultRoute(op, routeFault(fault));
        write();
        return before;
    }

    // After a write under a fault: waits until the store and the screen hold what is expected (or
    // the recovery's time is up) and a late call has had its time. Then the store holds it once, the
    // screen what the store holds, and the operation went out once since sentBefore. False when the
    // wait ran out.
    template <class Stored, class Shown, class Figure>
    bool settlesOnce(const QString& op, int sentBefore, const Stored& stored, const Shown& shown,
                     const Figure& expected)
    {
        const bool settled = test::pumpUntil([&] { return stored() == expected && shown() == expected; }, kRecoveryMs);
        test::pumpEvents(kLateMs + 500);
        EXPECT_EQ(stored(), expected) << "booked once";
        EXPECT_EQ(shown(), stored()) << "the screen holds what the store holds";
        EXPECT_EQ(sent(op) - sentBefore, 1) << "nothing sent again without the user";
        return settled;
    }
    // The same for a write that only the store shows (a print, an e-mail, a stock figure).
    template <class Stored, class Figure>
    bool settlesOnce(const QString& op, int sentBefore, const Stored& stored, const Figure& expected)
    {
        return settlesOnce(op, sentBefore, stored, stored, expected);
    }

    // ---- The customer information dialog's writes on the customer: its groups, addresses and contacts

    // What the write changes of a customer, as a text of the store's record or of the shown one.
    static QString customerFigure(Kind kind, const api::Json& row)
    {
        QStringList out;
        const auto each = [&](const char* list, const char* key) {
            for (const auto& e : row.value(list, api::Json::array()))
                out << (e.is_string() ? QString::fromStdString(e.get<std::string>())
                                      : QString::fromStdString(e.value(key, std::string())));
        };
        if (kind == Kind::customerJoinsGroup)
            each("customerGroupUids", "");
        else if (kind == Kind::customerAddressDelete)
            each("addresses", "city");
        else
            each("contacts", "customerContactUid");
        out.sort();
        return out.join(QLatin1Char(','));
    }
    static QString customerFigure(Kind kind, const Customer& c)
    {
        QStringList out;
        if (kind == Kind::customerJoinsGroup)
            out = c.customerGroupUids;
        else if (kind == Kind::customerAddressDelete)
            for (const CustomerAddress& a : c.addresses)
                out << a.city;
        else
            for (const CustomerContact& contact : c.contacts)
                out << contact.customerContactUid;
        out.sort();
        return out.join(QLatin1Char(','));
    }

    // The customer information dialog's controller on the customer, once it has read the customer.
    void openCustomerInfo(const QString& uid)
    {
        info = CustomerInfoCubit::create(
            CustomerInfoBackend::of(repositories.customerRepository(), repositories.customerContactRepository(),
                                    repositories.customerGroupRepository(), repositories.accountingRepository()),
            uid, false, false);
        ASSERT_TRUE(test::pumpUntil([&] { return info->state().customer.isComplete(); }, 10000));
    }
    // The customer form's controller on the form, loaded.
    void openCustomerEdit(const CustomerFormData& form)
    {
        customer = CustomerEditCubit::create(
            CustomerEditBackend::of(repositories.accountingRepository(), repositories.consentRepository(),
                                    repositories.customerRepository(), repositories.notificationRepository(),
                                    repositories.templateRepository()),
            form);
        runTask(customer->initialLoading());
    }

    void customerInfoWriteOnce(Kind kind, Fault fault)
    {
        // Nordmarka Sykkelklubb holds the contact Per; Ingrid holds no group, address or contact.
        const QString uid =
            kind == Kind::contactRemovedFromCustomer ? QStringLiteral("cust-demo-3") : QStringLiteral("cust-demo-1");
        if (kind == Kind::customerAddressDelete) {
            address = std::make_shared<CustomerAddressFormCubit>(
                CustomerContactsBackend::of(repositories.customerRepository(),
                                            repositories.customerContactRepository()),
                uid, CustomerAddressTypeENUM::deliveryAddress);
            runTask(address->onFormSubmitted(ingridsAddressInMoelv()));
            ASSERT_TRUE(address->state().address.isComplete());
        }
        ASSERT_NO_FATAL_FAILURE(openCustomerInfo(uid));
        auto stored = [this, kind, uid] {
            const api::Json* row = h.standin().store().table(QStringLiteral("customers")).find(uid);
            return row ? customerFigure(kind, *row) : QStringLiteral("(gone)");
        };
        // The groups as the tab lists them, the rest as the customer holds them.
        auto shown = [this, kind] {
            if (kind != Kind::customerJoinsGroup)
                return customerFigure(kind, *info->state().customer.data);
            QStringList listed;
            for (const CustomerGroup& g : info->state().customerGroups)
                listed << g.customerGroupUid;
            listed.sort();
            return listed.join(QLatin1Char(','));
        };
        QString landed;
        std::function<void()> write;
        switch (kind) {
        case Kind::customerJoinsGroup: {
            CustomerGroup staff;
            staff.customerGroupUid = QStringLiteral("customer-group-demo-2");
            staff.name = QStringLiteral("Ansatte");
            landed = staff.customerGroupUid;
            write = [this, staff] { runTask(info->onAddCustomerToCustomerGroup(staff)); };
            break;
        }
        case Kind::customerAddressDelete: {
            const CustomerAddress moelv = info->state().customer.data->addresses.value(0);
            ASSERT_EQ(moelv.city, QStringLiteral("Moelv"));
            write = [this, moelv] { runTask(info->onDeleteAddress(moelv)); };
            break;
        }
        case Kind::contactAddedToCustomer: {
            CustomerContact per;
            per.customerContactUid = QStringLiteral("contact-demo-1");
            landed = per.customerContactUid;
            write = [this, per] { runTask(info->onAddContactToCustomer(per)); };
            break;
        }
        default: {
            const CustomerContact per = info->state().customer.data->contacts.value(0);
            ASSERT_EQ(per.customerContactUid, QStringLiteral("contact-demo-1"));
            write = [this, per] { runTask(info->onRemoveContact(per)); };
            break;
        }
        }
        writeOnce(kind, fault, stored, shown, write, landed);
    }

    // ---- The sale's order parked or deleted: the sale ends with it, and only then

    void saleEndingOnce(Kind kind, Fault fault)
    {
        StoreProduct lamp;
        ASSERT_NO_FATAL_FAILURE(startSale(&lamp));
        ASSERT_NO_FATAL_FAILURE(addToSale(lamp));
        const QString orderUid = sale->state().order.data->orderUid;
        const bool parking = kind == Kind::saleParked || kind == Kind::logOutParked;
        const bool byLogOut = kind == Kind::logOutParked || kind == Kind::logOutDeleted;
        if (byLogOut)
            logOut = LogOutCubit::create(LogOutBackend::of(
                repositories.orderRepository(), [weak = std::weak_ptr<SaleCubit>(sale)] { return weak.lock(); }));
        const auto stateText = [](OrderOrderStateENUM s) {
            switch (s) {
            case OrderOrderStateENUM::open:
                return QStringLiteral("open");
            case OrderOrderStateENUM::parked:
                return QStringLiteral("parked");
            default:
                return QStringLiteral("other");
            }
        };
        auto stored = [&] {
            const auto wire =
                h.standin().store().table(standin::order_figures::kOrders).get<api::OrderResponseSchema>(orderUid);
            return wire ? stateText(Order::fromTallyraCore(*wire).orderState) : QStringLiteral("gone");
        };
        auto shown = [&] {
            const SaleState& s = sale->state();
            if (s.openOrder() && s.openOrder()->orderUid == orderUid)
                return stateText(s.openOrder()->orderState);
            if (parking && s.orderParkState.isComplete())
                return stateText(s.orderParkState.result->orderState);
            if (!parking && s.orderDeleteState.isComplete())
                return QStringLiteral("gone");
            return QStringLiteral("(none)");
        };
        writeOnce(
            kind, fault, stored, shown,
            [&] {
                if (byLogOut && parking)
                    runTask(logOut->onParkOrConfirmOrder(LogOutTarget(), orderUid, false));
                else if (byLogOut)
                    runTask(logOut->onDeleteOrder(orderUid, LogOutTarget()));
                else if (parking)
                    runTask(sale->onOrderParked(std::nullopt));
                else
                    runTask(sale->onOrderDeleted());
            },
            parking ? QStringLiteral("parked") : QStringLiteral("gone"));
        if (byLogOut && fault == Fault::refuse)
            EXPECT_TRUE(logOut->state().isError()) << "a refused park or delete keeps the user signed in";
        if (byLogOut && fault == Fault::lost)
            EXPECT_TRUE(logOut->state().isComplete()) << "read back as done: the sign-out goes on";
    }

    // The text under the key of the stand-in's record, "(gone)" once there is none.
    std::function<QString()> storedText(const char* table, const QString& uid, const char* key)
    {
        return [this, table, uid, key] {
            const api::Json* row = h.standin().store().table(QString::fromLatin1(table)).find(uid);
            return row ? QString::fromStdString(row->value(key, std::string())) : QStringLiteral("(gone)");
        };
    }

    // ---- The open campaign's changes

    void campaignChangeOnce(Kind kind, Fault fault)
    {
        const auto api = h.api().coreApi;
        // A campaign not started yet: its name may change.
        const QString uid = QStringLiteral("campaign-demo-spring");
        campaignOpen =
            CampaignOpenCubit::create(uid, CampaignRepository(api), ProductGroupRepository(api), StoreRepository(api));
        ASSERT_TRUE(test::pumpUntil([&] { return campaignOpen->state().campaignData.isComplete(); }, 10000));
        auto stored = storedText("campaigns", uid, "name");
        auto shown = [&] { return campaignOpen->state().campaign().name; };
        ASSERT_EQ(kind, Kind::campaignRename);
        writeOnce(
            kind, fault, stored, shown,
            [&] {
                runTask(campaignOpen->onCampaignNameUpdated(QStringLiteral("Vårkampanje sti"),
                                                            QStringLiteral("Vårkampanje")));
            },
            QStringLiteral("Vårkampanje sti"));
    }

    // ---- The open pricelist's name

    void pricelistRenameOnce(Kind kind, Fault fault)
    {
        pricelist = PricelistOpenCubit::create(repositories.priceRepository(), QStringLiteral("pricelist-summer"));
        ASSERT_TRUE(test::pumpUntil([&] { return pricelist->state().data.isComplete(); }, 10000));
        auto stored = storedText("pricelists", QStringLiteral("pricelist-summer"), "name");
        auto shown = [&] { return pricelist->state().data.data->pricelist.name; };
        writeOnce(
            kind, fault, stored, shown,
            [&] { runTask(pricelist->onPricelistNameSaved(QStringLiteral("Sommerpriser 2027"))); },
            QStringLiteral("Sommerpriser 2027"));
    }

    // ---- The purchase order line, through the open purchase order's controller

    void purchaseLineOnce(Fault fault)
    {
        ASSERT_NO_FATAL_FAILURE(openPurchaseOrder());
        auto countOf = [](const auto& items) {
            return int(std::count_if(items.begin(), items.end(),
                                     [](const auto& l) { return l.productUid == QStringLiteral("product-gps-1"); }));
        };
        auto stored = [&] {
            int n = 0;
            const api::Json& row =
                *h.standin().store().table(QStringLiteral("purchaseOrders")).find(QStringLiteral("po-demo-14"));
            for (const auto& line : row.at("items"))
                if (line.value("productUid", "") == "product-gps-1")
                    ++n;
            return n;
        };
        const int before = stored();
        AddProductFormData form = purchaseLineForm(QStringLiteral("product-gps-1"), 2, 15000);
        const QString op = QStringLiteral("addPurchaseOrderItem");
        const int sentBefore = sentUnderFault(op, fault, [&] { runTask(purchase->onNewAddItem(form)); });
        auto shown = [&] { return countOf(purchase->state().purchaseOrder.data->items); };
        EXPECT_TRUE(settlesOnce(op, sentBefore, stored, shown, before + (fault == Fault::refuse ? 0 : 1)));
    }

    // ---- A line of the open purchase order, its quantity changed or the line removed

    void openPurchaseOrder()
    {
        const auto api = h.api().coreApi;
        purchase = PurchaseOrderOpenCubit::create(
            {SupplierRepository(api), StoreRepository(api), PurchaseRepository(api), ReceivementRepository(api)},
            QStringLiteral("po-demo-14"), kStore);
        ASSERT_TRUE(test::pumpUntil([&] { return purchase->state().purchaseOrder.isComplete(); }, 10000));
    }

    // The add form's data of a purchase line: a stock product, its quantity, unit price and note.
    static AddProductFormData purchaseLineForm(const QString& productUid, double quantity, qint64 unitPrice,
                                               std::optional<QString> note = std::nullopt)
    {
        StoreProduct product;
        product.productUid = productUid;
        product.productType = ProductTypeENUM::stock;
        AddProductFormData form;
        form.storeProduct = Wrapped<StoreProduct>{product};
        form.quantity = quantity;
        form.unitPrice = unitPrice;
        form.note = std::move(note);
        return form;
    }

    // The open purchase order's note, through its general data.
    void purchaseOrderNoteOnce(Kind kind, Fault fault)
    {
        ASSERT_NO_FATAL_FAILURE(openPurchaseOrder());
        auto stored = storedText("purchaseOrders", QStringLiteral("po-demo-14"), "note");
        auto shown = [&] { return purchase->state().purchaseOrder.data->note; };
        writeOnce(
            kind, fault, stored, shown,
            [&] {
                PurchaseOrderGeneralFormData form;
                form.note = QStringLiteral("Ring før levering");
                runTask(purchase->onGeneralDataUpdated(form));
            },
            QStringLiteral("Ring før levering"));
    }

    void purchaseLineChangeOnce(Kind kind, Fault fault)
    {
        ASSERT_NO_FATAL_FAILURE(openPurchaseOrder());
        const QString lineUid = QStringLiteral("po-demo-14-line-3");
        auto stored = [&] {
            const api::Json& row =
                *h.standin().store().table(QStringLiteral("purchaseOrders")).find(QStringLiteral("po-demo-14"));
            QStringList out;
            for (const auto& line : row.at("items"))
                if (line.value("purchaseOrderItemUid", "") == lineUid.toStdString())
                    out << QString::number(line.value("quantityOrdered", qint64(0)));
            return out.join(QLatin1Char(','));
        };
        auto shown = [&] {
            QStringList out;
            for (const PurchaseOrderItem& line : purchase->state().purchaseOrder.data->items)
                if (line.purchaseOrderItemUid == lineUid)
                    out << QString::number(line.quantityOrdered);
            return out.join(QLatin1Char(','));
        };
        const bool removing = kind == Kind::purchaseLineDelete;
        writeOnce(
            kind, fault, stored, shown,
            [&] {
                if (removing) {
                    runTask(purchase->onDeleteItem(lineUid));
                    return;
                }
                AddProductFormData form = purchaseLineForm(QStringLiteral("product-demo-1"), 3, 2604, QString());
                runTask(purchase->onNewUpdateItem(form, lineUid));
            },
            removing ? QString() : QStringLiteral("300"));
    }

    // ---- The helmet line of the open purchase order sourced from Bryggen's line on 50002; the
    // user's second try after the fault books it once

    void sourcingOnce(Fault fault)
    {
        ASSERT_NO_FATAL_FAILURE(openPurchaseOrder());
        const QString lineUid = QStringLiteral("po-demo-14-line-3");
        const QString sellerLine = QStringLiteral("poi-demo-bryggen-3");
        auto available = [&] {
            const api::Json* row =
                h.standin().store().table(QStringLiteral("interStorePurchaseOrderItems")).find(sellerLine);
            return row ? row->value("quantityAvailable", qint64(0)) : qint64(-1);
        };
        auto sourcings = [&] {
            QStringList out;
            for (const auto& [uid, row] :
                 h.standin().store().table(QStringLiteral("interStorePurchaseReservations")).rows())
                if (row.value("purchaseOrderItemUid", std::string()) == lineUid.toStdString())
                    out << QString::fromStdString(row.value("sellerPurchaseOrderItemUid", std::string())) + u'/'
                            + QString::number(row.value("quantity", qint64(0)));
            return out.join(QLatin1Char(','));
        };
        const qint64 before = available();
        ASSERT_EQ(before, 150);
        PurchaseOrderItemWithOrderInfo from;
        from.storeUid = QStringLiteral("store-demo-2");
        from.storeName = QStringLiteral("Bryggen");
        from.purchaseOrderUid = QStringLiteral("po-demo-bryggen-2");
        from.purchaseNumber = QStringLiteral("50002");
        from.purchaseOrderItemUid = sellerLine;
        AddProductFormData form = purchaseLineForm(QStringLiteral("product-demo-1"), 1, 2604, QString());
        form.selectedInterStorePurchase = Wrapped<PurchaseOrderItemWithOrderInfo>{from};
        const QString op = QString::fromLatin1(operationOf(Kind::purchaseLineSourced));
        QString told;
        const int sentBefore = sentUnderFault(op, fault, [&] {
            runTask(purchase->onNewUpdateItem(form, lineUid));
            told = purchase->state().updateItemState.error.value_or(QString());
        });
        settlesOnce(op, sentBefore, available, qint64(fault == Fault::refuse ? before : before - 100));
        if (fault != Fault::refuse)
            EXPECT_EQ(told, lostAnswerText(writeWayOf("sourcePurchaseOrderItemFromAnotherStoresPurchaseOrder")));
        // The user sends it again: the same sourcing made twice books once.
        runTask(purchase->onNewUpdateItem(form, lineUid));
        EXPECT_TRUE(purchase->state().updateItemState.isComplete())
            << purchase->state().updateItemState.error.value_or(QString()).toStdString();
        EXPECT_EQ(available(), before - 100) << "the same sourcing made twice books once";
        EXPECT_EQ(sourcings(), sellerLine + QStringLiteral("/100"));
    }

    // ---- The till, through its controller

    api::TillStatusENUM storedTillStatus()
    {
        const auto* row =
            h.standin().store().table(QStringLiteral("tillCurrentCashReports")).find(QStringLiteral("till-demo-1"));
        if (!row)
            return api::TillStatusENUM::swaggerGeneratedUnknown;
        const QString uid = QString::fromStdString(row->value("cashreportUid", ""));
        const auto* report = h.standin().store().table(QStringLiteral("tillCashReports")).find(uid);
        return report ? api::TillCashReportResponseSchema::fromJson(report->at("report")).status
                      : api::TillStatusENUM::swaggerGeneratedUnknown;
    }
    int storedReports() { return int(h.standin().store().table(QStringLiteral("tillCashReports")).size()); }
    // The current report of the demo till as the stand-in holds it; none when the till has none.
    std::optional<api::TillCashReportResponseSchema> storedCurrentReport()
    {
        const auto* row =
            h.standin().store().table(QStringLiteral("tillCurrentCashReports")).find(QStringLiteral("till-demo-1"));
        if (!row)
            return std::nullopt;
        const QString uid = QString::fromStdString(row->value("cashreportUid", ""));
        const auto* report = h.standin().store().table(QStringLiteral("tillCashReports")).find(uid);
        if (!report)
            return std::nullopt;
        return api::TillCashReportResponseSchema::fromJson(report->at("report"));
    }

    // The till's controller, the till read, and opened with 100,00 when asked.
    void openTill(bool withCash)
    {
        till = TillCubit::create(TillBackend::of(repositories.tillRepository()));
        runTask(till->onFetchTill());
        ASSERT_TRUE(till->state().tillData.isComplete());
        if (!withCash)
            return;
        runTask(till->onOpenTill({10000, {}}));
        ASSERT_TRUE(till->state().openTillState.isComplete());
    }

    // Cash taken out of the open till's drawer: booked once on its report, and the dialog's
    // controller done once the store holds it.
    void tillWithdrawalOnce(Kind kind, Fault fault)
    {
        ASSERT_NO_FATAL_FAILURE(openTill(true));
        const auto report = storedCurrentReport();
        ASSERT_TRUE(report);
        const QString reportUid = report->cashreportUid;
        withdrawal = TillCashWithdrawalCubit::create(TillBackend::of(repositories.tillRepository()), reportUid);
        withdrawal->onAmountChanged(5000);
        withdrawal->onCommentChanged(QStringLiteral("Til banken"));
        auto stored = [&] {
            const auto now = storedCurrentReport();
            if (!now || now->cashreportUid != reportUid)
                return QStringLiteral("(no report)");
            QStringList out;
            for (const auto& w : now->withdrawals)
                out << QString::number(w.amount) + u' ' + w.comment;
            return out.join(QLatin1Char(','));
        };
        auto shown = [&] {
            return withdrawal->state().witdrawalState.isComplete() ? QStringLiteral("5000 Til banken") : QString();
        };
        writeOnce(
            kind, fault, stored, shown, [&] { runTask(withdrawal->onSubmitted()); }, QStringLiteral("5000 Til banken"));
    }

    void tillOnce(Fault fault, bool opening)
    {
        ASSERT_NO_FATAL_FAILURE(openTill(!opening));
        const int reportsBefore = storedReports();
        const QString tillWrite = QStringLiteral("setTillStatusByDeviceInToken");
        const int sentBefore = sent(tillWrite);
        h.standin().faultRoute(tillWrite, routeFault(fault));
        auto write = [&] {
            if (opening)
                runTask(till->onOpenTill({10000, {}}));
            else
                runTask(till->onCloseTill({0, 10000, QString(), std::nullopt}));
        };
        auto op = [&]() -> const TillOperationState& {
            return opening ? till->state().openTillState : till->state().closeTillState;
        };
        write();
        // Open afterwards: an open that went through, or a close that did not.
        const bool open = opening != (fault == Fault::refuse);
        if (fault == Fault::late) {
            // Not there yet when read: the till is looked at while the write may land, and the
            // screen follows it without the seller sending it again.
            EXPECT_TRUE(op().isError());
            ASSERT_TRUE(test::pumpUntil(
                [&] {
                    return (storedTillStatus() == api::TillStatusENUM::open) == open
                        && isTillOpen(till->state()) == open;
                },
                kRecoveryMs));
            test::pumpEvents(kLateMs + 500);
        }
        EXPECT_EQ(sent(tillWrite) - sentBefore, 1) << "nothing sent again without the seller";
        EXPECT_EQ(storedTillStatus() == api::TillStatusENUM::open, open);
        EXPECT_EQ(op().isComplete(), fault != Fault::refuse);
        EXPECT_EQ(isTillOpen(till->state()), open) << "the till shown is the store's";
        EXPECT_EQ(storedReports(), reportsBefore + (opening && fault != Fault::refuse ? 1 : 0)) << "booked once";
    }

    // ---- Receiving goods, through the receiving controller; the seller submits again after a failure

    // The purchase order that goes into receiving, its serial numbers typed by the test's service.
    void seedReceivingOrder()
    {
        AppRoot::self().replace<SerialnumberInputService>(&serials);
        h.standin()
            .store()
            .table(QStringLiteral("purchaseOrders"))
            .put(QStringLiteral("po-receiving-1"), test::loadWireFixture("receiving", "standin_purchase_order.json"));
    }
    // The helmets the store holds in Storgata Lager.
    qint64 helmetsInStorgataLager()
    {
        const api::Json* row =
            h.standin().store().table(QStringLiteral("stock")).find(QStringLiteral("product-demo-1/warehouse-demo-1"));
        return row ? row->value("quantityStock", qint64(0)) : qint64(0);
    }

    void receivingOnce(Fault fault)
    {
        seedReceivingOrder();
        const auto api = h.api().coreApi;
        receiving = PurchaseOrderReceivementCubit::create(
            {PurchaseRepository(api), ReceivementRepository(api), WarehouseRepository(api), OrderRepository(api)},
            QStringLiteral("po-receiving-1"), kStore, ReceivementModeENUM::receive, std::nullopt);
        ASSERT_TRUE(test::pumpUntil([&] { return receiving->state().initStatus.isComplete(); }, 10000));
        auto stock = [this] { return helmetsInStorgataLager(); };
        auto stored = [&] {
            int n = 0;
            for (const auto& [uid, r] : h.standin().store().table(QStringLiteral("receivements")).rows())
                if (r.value("purchaseOrderUid", "") == "po-receiving-1")
                    ++n;
            return n;
        };
        const qint64 before = stock();
        runTask(receiving->onItemChanged(QStringLiteral("rcv-line-helmet"),
                                         {100, QStringLiteral("Top box"), std::nullopt}));
        // After a failure the seller submits again: the same receivement, refused as a repeat when it landed.
        if (!submitsUntilDone(
                fault, QStringLiteral("createReceivement"), [this] { return receiving->onSubmitted(); },
                [this] { return receiving->state().createReceivementState.isComplete(); },
                [this] { return receiving->state().createReceivementState.error.value_or(QString()); })) {
            EXPECT_EQ(stored(), 0);
            EXPECT_EQ(stock(), before);
            return;
        }
        EXPECT_EQ(stored(), 1) << "booked once";
        EXPECT_EQ(stock(), before + 100);
        QString storedUid;
        for (const auto& [uid, r] : h.standin().store().table(QStringLiteral("receivements")).rows())
            if (r.value("purchaseOrderUid", "") == "po-receiving-1")
                storedUid = QString::fromStdString(r.value("receivementUid", ""));
        EXPECT_EQ(storedUid, receiving->state().createReceivementState.result->receivementUid)
            << "the screen holds the store's receivement";
    }

    // ---- The return-to-supplier line, through the open return's controller with the add form's
    // data; the seller adds the same form again after a failure

    int storedRmaLines(const char* productUid)
    {
        const api::Json* row =
            h.standin().store().table(QStringLiteral("rmaOrders")).find(QStringLiteral("rma-demo-empty"));
        int n = 0;
        if (row)
            for (const auto& line : row->value("items", api::Json::array()))
                if (line.value("productUid", "") == productUid)
                    ++n;
        return n;
    }

    // The empty return opened in its controller, and the add form's data of the helmet for it.
    void openEmptyReturn(RMAOrderItemFormData* helmetForm)
    {
        const auto api = h.api().coreApi;
        rma = RMAOrderOpenCubit::create(
            {RMAOrderRepository(api), StoreRepository(api), SupplierRepository(api), ReasonsRepository(api)},
            QStringLiteral("rma-demo-empty"));
        ASSERT_TRUE(test::pumpUntil([&] { return rma->state().data.isComplete(); }, 10000));
        StoreProduct helmet;
        helmet.productUid = QStringLiteral("product-demo-1");
        auto form = std::make_shared<RMAOrderAddProductFormCubit>(helmet, std::nullopt, SupplierRepository(api),
                                                                  QStringLiteral("supplier-demo-1"));
        runTask(form->onInit());
        *helmetForm = form->state().rmaOrderItemFormData;
        form->close();
    }

    void rmaLineOnce(Fault fault)
    {
        const QString helmet = QStringLiteral("product-demo-1");
        RMAOrderItemFormData data;
        ASSERT_NO_FATAL_FAILURE(openEmptyReturn(&data));
        h.standin().faultRoute(QStringLiteral("createRMAOrderItem"), routeFault(fault));
        runTask(rma->onAddRMAOrderItem(data, helmet));
        if (fault == Fault::refuse) {
            EXPECT_TRUE(rma->state().addRMAOrderItemState.isError());
        } else if (!rma->state().addRMAOrderItemState.isComplete()) {
            runTask(rma->onAddRMAOrderItem(data, helmet));
        }
        test::pumpEvents(kLateMs + 500);
        const int expected = fault == Fault::refuse ? 0 : 1;
        EXPECT_EQ(storedRmaLines("product-demo-1"), expected) << "booked once";
        const auto& items = rma->state().data.data->rmaOrder.items;
        EXPECT_EQ(int(std::count_if(items.begin(), items.end(),
                                    [](const RMAOrderItem& i) { return i.productUid == u"product-demo-1"; })),
                  expected)
            << "the screen holds what the store holds";
    }

    // A line of the open return, added first: its quantity changed or the line removed.
    void rmaLineChangeOnce(Kind kind, Fault fault)
    {
        const QString helmet = QStringLiteral("product-demo-1");
        RMAOrderItemFormData data;
        ASSERT_NO_FATAL_FAILURE(openEmptyReturn(&data));
        runTask(rma->onAddRMAOrderItem(data, helmet));
        ASSERT_EQ(rma->state().data.data->rmaOrder.items.size(), 1);
        const RMAOrderItem line = rma->state().data.data->rmaOrder.items.first();
        auto stored = [&] {
            const api::Json* row =
                h.standin().store().table(QStringLiteral("rmaOrders")).find(QStringLiteral("rma-demo-empty"));
            QStringList out;
            if (row)
                for (const auto& l : row->value("items", api::Json::array()))
                    out << QString::number(l.value("requestedQuantity", qint64(0)));
            return out.join(QLatin1Char(','));
        };
        auto shown = [&] {
            QStringList out;
            for (const RMAOrderItem& l : rma->state().data.data->rmaOrder.items)
                out << QString::number(l.requestedQuantity);
            return out.join(QLatin1Char(','));
        };
        const bool removing = kind == Kind::returnLineDelete;
        const qint64 quantity = line.requestedQuantity + 100;
        writeOnce(
            kind, fault, stored, shown,
            [&] {
                if (removing)
                    runTask(rma->onDeleteRMAOrderItem(line.rmaOrderItemUid));
                else
                    runTask(rma->onUpdateRMAOrderItemRequestedQuantity(quantity, line.rmaOrderItemUid));
            },
            removing ? QString() : QString::number(quantity));
    }

    // ---- The transfer line, through the open transfer's controller; the test does not add again

    // A new transfer from this store to the second one under the uid, readied by prepare (given the
    // transfers' repository and the organization) and opened in the transfer's controller.
    QString openTransfer(const QString& uid,
                         const std::function<void(InternalPurchaseRepository&, const QString&)>& prepare = {})
    {
        const auto api = h.api().coreApi;
        const QString organization = QStringLiteral("organization-demo");
        InternalPurchaseRepository transfers(api);
        InternalPurchaseOrderCreate create;
        create.sendingStoreUid = kStore;
        create.receivingStoreUid = QStringLiteral("store-demo-2");
        create.creatingStoreUid = kStore;
        create.internalPurchaseOrderUid = uid;
        const InternalPurchaseOrder made =
            runTask(transfers.createInternalPurchaseOrder(create, organization, kTenant));
        if (prepare)
            prepare(transfers, organization);
        const Store from = runTask(StoreRepository(api).getStoreDetails(kStore, kTenant));
        const Store to = runTask(StoreRepository(api).getStoreDetails(QStringLiteral("store-demo-2"), kTenant));
        transfer = std::make_shared<InternalPurchaseOrderOpenFormCubit>(
            InternalPurchaseOrderOpenFormRepositories{transfers, WarehouseRepository(api), StockRepository(api)},
            organization, kTenant);
        runTask(transfer->onInit(from, made.internalPurchaseOrderUid, to));
        return made.internalPurchaseOrderUid;
    }

    void transferLineOnce(Fault fault)
    {
        const QString uid = openTransfer(QStringLiteral("faults-transfer-1"));
        ASSERT_TRUE(transfer->state().order.isComplete());
        auto stored = [&] {
            const api::Json* row = h.standin().store().table(QStringLiteral("internalPurchaseOrders")).find(uid);
            return row ? int(row->value("items", api::Json::array()).size()) : -1;
        };
        auto shown = [&] { return int(transfer->state().order.data->items.size()); };
        internal_purchase_orders::AddProductFormData form;
        StoreProduct helmet;
        helmet.productUid = QStringLiteral("product-demo-1");
        form.storeProduct = helmet;
        form.quantity = 2;
        const QString op = QStringLiteral("createInternalPurchaseOrderItem");
        const int sentBefore = sentUnderFault(op, fault, [&] { runTask(transfer->onAddItem(form)); });
        EXPECT_TRUE(settlesOnce(op, sentBefore, stored, shown, fault == Fault::refuse ? 0 : 1));
        EXPECT_TRUE(transfer->state().addItemMayStillLandProductUid.isEmpty());
    }

    // ---- The service intake of one phone, through the intake's controller; the seller registers
    // again after an unknown outcome

    QList<api::Json> phoneCases()
    {
        QList<api::Json> out;
        for (const auto& [uid, row] : h.standin().store().table(QStringLiteral("serviceOrders")).rows())
            if (row.value("customerUid", std::string()) == "cust-demo-1"
                && row.value("serviceTypeUid", std::string()) == "service-type-phone")
                out.append(row);
        return out;
    }

    void serviceIntakeOnce(Fault fault)
    {
        intake = std::make_shared<ServiceOrderIntakeCubit>(
            ServiceOrderIntakeInputs{users.user(), repositories.serviceRepository(), repositories.customerRepository(),
                                     repositories.productRepository(), repositories.printerRepository(),
                                     repositories.storeRepository(), nullptr, QTimeZone("Europe/Oslo")});
        std::optional<ServiceType> phone;
        for (const ServiceType& type : runTask(repositories.serviceRepository().listAllServiceTypes(kTenant)))
            if (type.serviceTypeUid == u"service-type-phone")
                phone = type;
        ASSERT_TRUE(phone);
        runTask(intake->onServiceTypePicked(*phone));
        ASSERT_TRUE(intake->state().intakeForm.isComplete());
        runTask(
            intake->onCustomerChanged(runTask(repositories.customerRepository().getCustomer("cust-demo-1", kTenant))));
        intake->onTitleChanged(QStringLiteral("Knust skjerm"));
        intake->onCoverageChanged(ServiceOrderCoverageENUM::payable);
        intake->onAnswerChanged("service-field-ticket", {"1234567890", {}});
        intake->onAnswerChanged("service-field-phone-imei", {"356938035643809", {}});
        const QString accounts = QStringLiteral("service-field-phone-accounts");
        const ServiceIntakeAccount opening = intake->state().accountsOf(accounts).first();
        intake->onAccountChanged(accounts,
                                 opening.copyWith({.label = QStringLiteral("Apple ID"),
                                                   .username = QStringLiteral("ingrid@icloud.example"),
                                                   .password = QStringLiteral("Kari-Icloud-2026!")}));
        for (ServiceOrderPrintTypeENUM paper :
             {ServiceOrderPrintTypeENUM::intakeSlip, ServiceOrderPrintTypeENUM::label}) {
            const QList<Printer> offered =
                intake->state().printChoiceOf(paper).printers.data.value_or(QList<Printer>{});
            ASSERT_FALSE(offered.isEmpty());
            intake->onPrinterChanged(paper, offered.first());
        }
        ASSERT_TRUE(intake->checks(true).isEmpty());
        h.standin().faultRoute(QStringLiteral("createServiceOrder"), routeFault(fault));
        runTask(intake->onRegisterPressed(true, {}));
        if (fault == Fault::refuse) {
            EXPECT_FALSE(intake->state().registration.isComplete());
            EXPECT_TRUE(phoneCases().isEmpty()) << "nothing booked";
            return;
        }
        if (!intake->state().registration.isComplete()) {
            // The same intake again, under the uid it was sent with.
            ASSERT_TRUE(intake->state().unknownOutcome) << "the intake shows the outcome as unknown";
            runTask(intake->onRegisterPressed(true, {}));
        }
        ASSERT_TRUE(intake->state().registration.isComplete());
        test::pumpEvents(kLateMs + 500);
        const QList<api::Json> cases = phoneCases();
        ASSERT_EQ(cases.size(), 1) << "booked once";
        EXPECT_EQ(QString::fromStdString(cases.first().value("serviceOrderUid", std::string())),
                  intake->state().registration.result->serviceOrderUid)
            << "the screen holds the store's case";
    }

    // ---- A part on a case, through the case's parts controller; the seller adds the same part
    // again after an unknown outcome

    // Reads the case into what the reads share: a read the parts controller started may answer
    // after the test, when the fixture is gone.
    static QCoro::Task<void> readCaseInto(ServiceRepository service, std::shared_ptr<std::optional<ServiceOrder>> into)
    {
        auto reading = service.getServiceOrder(QStringLiteral("service-case-detail-1"), kStore, kTenant);
        *into = co_await std::move(reading);
    }
    std::function<QCoro::Task<void>()> caseReader()
    {
        return [service = repositories.serviceRepository(), into = shownCase] { return readCaseInto(service, into); };
    }
    QCoro::Task<void> readCase() { return readCaseInto(repositories.serviceRepository(), shownCase); }
    int partsOf(const QList<api::Json>& items)
    {
        return int(std::count_if(items.begin(), items.end(), [](const api::Json& i) {
            return i.value("productUid", std::string()) == "product-service-work";
        }));
    }
    int storedParts()
    {
        const api::Json* row =
            h.standin().store().table(QStringLiteral("serviceOrders")).find(QStringLiteral("service-case-detail-1"));
        QList<api::Json> items;
        if (row)
            for (const api::Json& i : row->value("items", api::Json::array()))
                items.append(i);
        return partsOf(items);
    }
    int shownParts()
    {
        return int(std::count_if((*shownCase)->items.begin(), (*shownCase)->items.end(),
                                 [](const ServiceOrderItem& i) { return i.productUid == u"product-service-work"; }));
    }

    void casePartOnce(Fault fault)
    {
        parts = std::make_shared<ServiceOrderCasePartsCubit>(
            caseReader(), repositories.productRepository(), repositories.serviceRepository(),
            WarehouseRepository(h.api().coreApi), kStore, QStringLiteral("service-case-detail-1"), users.user());
        runTask(readCase());
        const int before = storedParts();
        ServiceOrderPartDraft work;
        work.productUid = QStringLiteral("product-service-work");
        h.standin().faultRoute(QStringLiteral("addServiceOrderItem"), routeFault(fault));
        ServiceOrderPartAddOutcome outcome = runTask(parts->onPartAdded(work));
        if (fault == Fault::refuse) {
            EXPECT_NE(outcome.kind, ServiceOrderPartAddENUM::added);
        } else if (outcome.kind != ServiceOrderPartAddENUM::added) {
            EXPECT_TRUE(outcome.isOutcomeUnknown);
            outcome = runTask(parts->onPartAdded(work));
        }
        EXPECT_EQ(outcome.kind == ServiceOrderPartAddENUM::added, fault != Fault::refuse);
        test::pumpEvents(kLateMs + 500);
        const int expected = before + (fault == Fault::refuse ? 0 : 1);
        EXPECT_EQ(storedParts(), expected) << "booked once";
        EXPECT_EQ(shownParts(), storedParts()) << "the screen holds what the store holds";
    }

    // A line of the case, its price changed or the line removed; the case shown is the one read after
    // each write.
    void casePartChangeOnce(Kind kind, Fault fault)
    {
        parts = std::make_shared<ServiceOrderCasePartsCubit>(
            caseReader(), repositories.productRepository(), repositories.serviceRepository(),
            WarehouseRepository(h.api().coreApi), kStore, QStringLiteral("service-case-detail-1"), users.user());
        runTask(readCase());
        const QString lineUid = QStringLiteral("service-case-detail-1-item-1");
        std::optional<ServiceOrderItem> line;
        for (const ServiceOrderItem& i : (*shownCase)->items)
            if (i.serviceOrderItemUid == lineUid)
                line = i;
        ASSERT_TRUE(line);
        auto stored = [&] {
            const api::Json* row = h.standin()
                                       .store()
                                       .table(QStringLiteral("serviceOrders"))
                                       .find(QStringLiteral("service-case-detail-1"));
            QStringList out;
            if (row)
                for (const api::Json& i : row->value("items", api::Json::array()))
                    if (i.value("serviceOrderItemUid", std::string()) == lineUid.toStdString())
                        out << QString::number(i.value("price", qint64(0)));
            return out.join(QLatin1Char(','));
        };
        auto shown = [&] {
            QStringList out;
            for (const ServiceOrderItem& i : (*shownCase)->items)
                if (i.serviceOrderItemUid == lineUid)
                    out << QString::number(i.price);
            return out.join(QLatin1Char(','));
        };
        const bool removing = kind == Kind::casePartDelete;
        writeOnce(
            kind, fault, stored, shown,
            [&] {
                if (removing) {
                    runTask(parts->onPartDeleted(*line));
                    return;
                }
                ServiceOrderItemUpdate update;
                update.price = 79000;
                runTask(parts->onPartChanged(*line, update));
            },
            removing ? QString() : QStringLiteral("79000"));
    }

    // ---- A new customer, through the customer form's controller; the user saves the form again
    // while it stays after a failure

    int storedCustomers(const QString& name) { return storedNamed("customers", "displayName", name); }

    void customerOnce(Fault fault)
    {
        const QString name = QStringLiteral("Ingrid Haugen");
        openCustomerEdit(CustomerFormData::fromPrefill({name}));
        customer->onCountryChanged(QStringLiteral("NO"));
        if (!createFormOnce(
                fault, "createCustomer", [this] { return customer->onFormSubmitted(); },
                [this] { return customer->state().newCustomer.isComplete(); },
                [this] { return customer->state().newCustomer.error.value_or(QString()); },
                [this, name] { return storedCustomers(name); }))
            return;
        EXPECT_TRUE(h.standin()
                        .store()
                        .table(QStringLiteral("customers"))
                        .contains(customer->state().newCustomer.data->customerUid))
            << "the screen holds the store's customer";
    }

    // ---- A delivery address of Ingrid, through the address form's controller

    int storedAddresses(const QString& city)
    {
        const api::Json* row =
            h.standin().store().table(QStringLiteral("customers")).find(QStringLiteral("cust-demo-1"));
        int n = 0;
        if (row)
            for (const auto& a : row->value("addresses", api::Json::array()))
                if (a.value("city", std::string()) == city.toStdString())
                    ++n;
        return n;
    }

    // The address typed into the customer's address form in the cases that make one.
    static AddressFormData ingridsAddressInMoelv()
    {
        AddressFormData typed;
        typed.type = AddressType::customerAddress;
        typed.countryCode = QStringLiteral("NO");
        typed.firstname = QStringLiteral("Ingrid");
        typed.lastname = QStringLiteral("Solberg");
        typed.address = QStringLiteral("Hytteveien 3");
        typed.postalCode = QStringLiteral("2390");
        typed.city = QStringLiteral("Moelv");
        return typed;
    }

    void customerAddressOnce(Fault fault)
    {
        const AddressFormData typed = ingridsAddressInMoelv();
        address = std::make_shared<CustomerAddressFormCubit>(
            CustomerContactsBackend::of(repositories.customerRepository(), repositories.customerContactRepository()),
            QStringLiteral("cust-demo-1"), CustomerAddressTypeENUM::deliveryAddress);
        createFormOnce(
            fault, "createCustomerAddress", [this, typed] { return address->onFormSubmitted(typed); },
            [this] { return address->state().address.isComplete(); },
            [this] { return address->state().address.error.value_or(QString()); },
            [this] { return storedAddresses(QStringLiteral("Moelv")); });
    }

    // Ingrid's stored address in Moelv moved to Brumunddal through the address form's edit.
    void customerAddressUpdateOnce(Kind kind, Fault fault)
    {
        const CustomerContactsBackend backend =
            CustomerContactsBackend::of(repositories.customerRepository(), repositories.customerContactRepository());
        auto made = std::make_shared<CustomerAddressFormCubit>(backend, QStringLiteral("cust-demo-1"),
                                                               CustomerAddressTypeENUM::deliveryAddress);
        runTask(made->onFormSubmitted(ingridsAddressInMoelv()));
        ASSERT_TRUE(made->state().address.isComplete());
        const QString uid = made->state().address.data->customerAddressUid;
        address = std::make_shared<CustomerAddressFormCubit>(backend, QStringLiteral("cust-demo-1"),
                                                             CustomerAddressTypeENUM::deliveryAddress, uid);
        AddressFormData moved = ingridsAddressInMoelv();
        moved.address = QStringLiteral("Storgata 12");
        moved.postalCode = QStringLiteral("2380");
        moved.city = QStringLiteral("Brumunddal");
        auto stored = [this, uid] {
            const api::Json* row =
                h.standin().store().table(QStringLiteral("customers")).find(QStringLiteral("cust-demo-1"));
            for (const auto& a : row->value("addresses", api::Json::array()))
                if (a.value("customerAddressUid", std::string()) == uid.toStdString())
                    return QString::fromStdString(a.value("city", std::string()));
            return QStringLiteral("(gone)");
        };
        // The form's address once saved; until then the one it was opened with.
        auto shown = [this] {
            return address->state().address.isComplete() ? address->state().address.data->city
                                                         : QStringLiteral("Moelv");
        };
        writeOnce(
            kind, fault, stored, shown, [this, moved] { runTask(address->onFormSubmitted(moved)); },
            QStringLiteral("Brumunddal"));
    }

    // ---- A contact person, of the register alone or made on Ingrid, through the contact form's controller

    int storedContacts(const QString& lastname) { return storedNamed("customerContacts", "lastname", lastname); }
    int contactsOnIngrid(const QString& lastname)
    {
        const api::Json* row =
            h.standin().store().table(QStringLiteral("customers")).find(QStringLiteral("cust-demo-1"));
        int n = 0;
        if (row)
            for (const auto& c : row->value("contacts", api::Json::array()))
                if (c.value("lastname", std::string()) == lastname.toStdString())
                    ++n;
        return n;
    }

    void contactOnce(Fault fault, bool onCustomer)
    {
        const QString lastname = QStringLiteral("Fjellstad");
        std::optional<QString> customerUid;
        if (onCustomer)
            customerUid = QStringLiteral("cust-demo-1");
        contact = std::make_shared<CustomerContactFormCubit>(
            CustomerContactsBackend::of(repositories.customerRepository(), repositories.customerContactRepository()),
            CustomerContactFormData{}, customerUid);
        contact->onFirstnameChanged(QStringLiteral("Tone"));
        contact->onLastnameChanged(lastname);
        if (!createFormOnce(
                fault, onCustomer ? "createCustomerContactAndAddItToACustomer" : "createCustomerContact",
                [this] { return contact->onFormSubmitted(); },
                [this] { return contact->state().busyState.isComplete(); },
                [this] { return contact->state().busyState.error.value_or(QString()); },
                [this, lastname] { return storedContacts(lastname); }))
            return;
        EXPECT_EQ(contactsOnIngrid(lastname), onCustomer ? 1 : 0) << "linked once";
        const CustomerContactAction& done = *contact->state().busyState.data;
        const QString shownUid =
            onCustomer ? done.createdAndAdded->customerContactUid : done.created->customerContactUid;
        EXPECT_TRUE(h.standin().store().table(QStringLiteral("customerContacts")).contains(shownUid))
            << "the screen holds the store's contact";
    }

    // ---- A product's price on a pricelist, through the open pricelist's controller

    int storedPrices(const char* productUid)
    {
        int n = 0;
        for (const auto& [uid, row] : h.standin().store().table(QStringLiteral("prices")).rows())
            if (row.value("pricelistUid", std::string()) == "pricelist-summer"
                && row.value("productUid", std::string()) == productUid)
                ++n;
        return n;
    }
    int shownPrices(const char* productUid)
    {
        const auto& data = pricelist->state().data.data;
        if (!data)
            return -1;
        return int(std::count_if(data->prices.begin(), data->prices.end(),
                                 [&](const PricelistPrice& p) { return p.productUid == QLatin1String(productUid); }));
    }

    void pricelistPriceOnce(Fault fault)
    {
        pricelist = PricelistOpenCubit::create(repositories.priceRepository(), QStringLiteral("pricelist-summer"));
        ASSERT_TRUE(test::pumpUntil([&] { return pricelist->state().data.isComplete(); }, 10000));
        const int before = storedPrices("product-sale-visor");
        PricelistPriceCreate create;
        create.productUid = QStringLiteral("product-sale-visor");
        create.price = 19900;
        create.fromDate = api::DateTime::fromQDateTime(QDateTime(QDate(2026, 3, 1), QTime(0, 0)));
        h.standin().faultRoute(QStringLiteral("createPrice"), routeFault(fault));
        runTask(pricelist->onProductAdded(create));
        const int expected = before + (fault == Fault::refuse ? 0 : 1);
        if (fault != Fault::refuse && !pricelist->state().productAddState.isComplete()) {
            EXPECT_EQ(pricelist->state().productAddState.error.value_or(QString()), lostAnswerText(WriteWay::uid));
            EXPECT_EQ(shownPrices("product-sale-visor"), storedPrices("product-sale-visor"))
                << "the list behind is read back";
            runTask(pricelist->onProductAdded(create));
            ASSERT_TRUE(pricelist->state().productAddState.isComplete());
        }
        test::pumpEvents(kLateMs + 500);
        EXPECT_EQ(storedPrices("product-sale-visor"), expected) << "booked once";
        if (fault != Fault::refuse) {
            EXPECT_EQ(shownPrices("product-sale-visor"), expected) << "the screen holds what the store holds";
        }
    }

    // ---- The transfer's send steps, through the open transfer's controller: the quantity of a
    // line sent, and the order moved in transit

    QString preparedTransfer(bool forShipping = true)
    {
        const QString uid = QStringLiteral("faults-transfer-send");
        return openTransfer(uid, [&](InternalPurchaseRepository& transfers, const QString& organization) {
            InternalPurchaseOrderItemCreate line;
            line.productUid = QStringLiteral("product-demo-1");
            line.quantityOrdered = 200;
            runTask(transfers.createInternalPurchaseOrderItem(line, uid, organization, kTenant));
            for (auto status : {InternalPurchaseOrderStatusENUM::readyForConfirmation,
                                InternalPurchaseOrderStatusENUM::preparingForShipment}) {
                if (!forShipping)
                    break;
                InternalPurchaseOrderUpdate update;
                update.status = status;
                runTask(transfers.updateInternalPurchaseOrderDetails(update, uid, organization, kTenant));
            }
        });
    }
    api::Json storedTransfer(const QString& uid)
    {
        const api::Json* row = h.standin().store().table(QStringLiteral("internalPurchaseOrders")).find(uid);
        return row ? *row : api::Json::object();
    }
    qint64 storedSent(const QString& uid)
    {
        const api::Json order = storedTransfer(uid);
        const api::Json items = order.value("items", api::Json::array());
        return items.empty() ? -1 : items.at(0).value("quantitySent", qint64(0));
    }
    qint64 shownSent()
    {
        const auto& order = transfer->state().order.data;
        return order && !order->items.isEmpty() ? order->items.first().quantitySent : -1;
    }

    void transferSendOnce(Fault fault)
    {
        const QString uid = preparedTransfer();
        ASSERT_TRUE(transfer->state().order.isComplete());
        const QString itemUid = transfer->state().order.data->items.first().internalPurchaseOrderItemUid;
        const QString op = QStringLiteral("updateInternalPurchaseOrderItemDetailsWithSendQuantity");
        const int sentBefore =
            sentUnderFault(op, fault, [&] { runTask(transfer->onUpdateItemSendQuantity(itemUid, 200)); });
        EXPECT_TRUE(settlesOnce(
            op, sentBefore, [&] { return storedSent(uid); }, [&] { return shownSent(); },
            qint64(fault == Fault::refuse ? 0 : 200)));
    }

    qint64 storedStock(const QString& productUid, const QString& warehouseUid)
    {
        const api::Json* row =
            h.standin().store().table(QStringLiteral("stock")).find(productUid + u'/' + warehouseUid);
        return row ? row->value("quantityStock", qint64(0)) : -1;
    }

    // A line of a new transfer, its quantity changed or the line removed.
    void transferLineChangeOnce(Kind kind, Fault fault)
    {
        const QString uid = preparedTransfer(false);
        ASSERT_TRUE(transfer->state().order.isComplete());
        const QString itemUid = transfer->state().order.data->items.first().internalPurchaseOrderItemUid;
        auto stored = [&] {
            QStringList out;
            for (const api::Json& line : storedTransfer(uid).value("items", api::Json::array()))
                out << QString::number(line.value("quantityOrdered", qint64(0)));
            return out.join(QLatin1Char(','));
        };
        auto shown = [&] {
            QStringList out;
            for (const InternalPurchaseOrderItem& line : transfer->state().order.data->items)
                out << QString::number(line.quantityOrdered);
            return out.join(QLatin1Char(','));
        };
        const bool deleting = kind == Kind::transferLineDelete;
        writeOnce(
            kind, fault, stored, shown,
            [&] { runTask(deleting ? transfer->onDeleteItem(itemUid) : transfer->updateItem(itemUid, 300)); },
            deleting ? QString() : QStringLiteral("300"));
    }

    void transferStatusOnce(Fault fault)
    {
        const QString uid = preparedTransfer();
        ASSERT_TRUE(transfer->state().order.isComplete());
        const QString itemUid = transfer->state().order.data->items.first().internalPurchaseOrderItemUid;
        runTask(transfer->onUpdateItemSendQuantity(itemUid, 200));
        ASSERT_EQ(storedSent(uid), 200);
        const QString warehouse = transfer->state().order.data->items.first().shipFromWarehouseUid;
        const qint64 stockBefore = storedStock(QStringLiteral("product-demo-1"), warehouse);
        const QString op = QStringLiteral("updateInternalPurchaseOrderDetails");
        const int sentBefore =
            sentUnderFault(op, fault, [&] { runTask(transfer->onSetStatusToInTransit(QStringLiteral("TRACK-1"))); });
        const std::string expected = fault == Fault::refuse ? "PREPARING_FOR_SHIPMENT" : "IN_TRANSIT";
        auto stored = [&] { return storedTransfer(uid).value("status", std::string()); };
        auto shown = [&] {
            const auto& order = transfer->state().order.data;
            if (!order)
                return std::string();
            switch (order->status) {
            case InternalPurchaseOrderStatusENUM::preparingForShipment:
                return std::string("PREPARING_FOR_SHIPMENT");
            case InternalPurchaseOrderStatusENUM::inTransit:
                return std::string("IN_TRANSIT");
            default:
                return std::string("other");
            }
        };
        ASSERT_TRUE(settlesOnce(op, sentBefore, stored, shown, expected));
        EXPECT_EQ(storedStock(QStringLiteral("product-demo-1"), warehouse),
                  stockBefore - (fault == Fault::refuse ? 0 : 200))
            << "the stock goes out once";
    }

    // ---- A delivery's state, through the delivery dialog's controller

    std::string storedDeliveryState()
    {
        const api::Json* row =
            h.standin().store().table(QStringLiteral("orderDeliveries")).find(QStringLiteral("delivery-demo-4"));
        return row ? row->at("delivery").value("deliveryState", std::string()) : std::string();
    }

    void deliveryStatusOnce(Fault fault)
    {
        delivery = DeliveryOpenCubit::create(
            {repositories.deliveryRepository(), repositories.orderRepository(), repositories.storeRepository()},
            QStringLiteral("delivery-demo-4"), QStringLiteral("delivery-order-200004"), kStore);
        ASSERT_TRUE(test::pumpUntil([&] { return delivery->state().data.isComplete(); }, 10000));
        ASSERT_EQ(delivery->state().delivery().deliveryState, DeliveryStateENUM::started);
        h.standin().faultRoute(QStringLiteral("updateOrderDelivery"), routeFault(fault));
        runTask(delivery->onChangeDeliveryState(DeliveryStateENUM::inTransit));
        const std::string expected = fault == Fault::refuse ? "STARTED" : "IN_TRANSIT";
        const DeliveryStateENUM expectedShown =
            fault == Fault::refuse ? DeliveryStateENUM::started : DeliveryStateENUM::inTransit;
        if (fault == Fault::late) {
            // Meanwhile another state is not sent: the late change would take its place.
            EXPECT_TRUE(delivery->state().changeMayStillLand);
            EXPECT_EQ(writeWayOf("updateOrderDelivery"), WriteWay::guard) << "the registry says what the screen does";
            EXPECT_EQ(delivery->state().updateDeliveryStateState.error.value_or(QString()),
                      lostAnswerText(WriteWay::guard))
                << "told that the change may still land, not that it is safe to try again";
            runTask(delivery->onChangeDeliveryState(DeliveryStateENUM::delivered));
            EXPECT_TRUE(delivery->state().updateDeliveryStateState.isError());
        }
        ASSERT_TRUE(test::pumpUntil(
            [&] {
                return storedDeliveryState() == expected && delivery->state().delivery().deliveryState == expectedShown;
            },
            kRecoveryMs))
            << "stored " << storedDeliveryState();
        test::pumpEvents(kLateMs + 500);
        EXPECT_EQ(storedDeliveryState(), expected);
        EXPECT_EQ(delivery->state().delivery().deliveryState, expectedShown) << "the screen holds what the store holds";
        EXPECT_FALSE(delivery->state().changeMayStillLand);
        EXPECT_EQ(sent(QStringLiteral("updateOrderDelivery")), 1) << "nothing sent meanwhile";
    }

    // ---- A new customer group, pricelist and campaign, each through its create form's controller;
    // the user saves the form again while it stays after a failure

    int storedNamed(const char* table, const char* key, const QString& name)
    {
        int n = 0;
        for (const auto& [uid, row] : h.standin().store().table(QString::fromLatin1(table)).rows())
            if (row.value(key, std::string()) == name.toStdString())
                ++n;
        return n;
    }

    // Submits, and when the outcome was lost submits once more as the user does; made, error and
    // stored read the create's state and the store. True when it was made (and not refused).
    bool createFormOnce(Fault fault, const char* operationId, std::function<QCoro::Task<void>()> submit,
                        std::function<bool()> made, std::function<QString()> error, std::function<int()> stored)
    {
        const bool done = submitsUntilDone(fault, QString::fromLatin1(operationId), submit, made, error);
        if (done || fault == Fault::refuse) {
            EXPECT_EQ(stored(), done ? 1 : 0) << (done ? "booked once" : "nothing booked");
        }
        return done;
    }

    // A form's submit with the fault on the operation: a refusal is told as one; an outcome that
    // was lost is told so (never as a plain failure) and the user submits once more. True when the
    // form is done, and not refused.
    bool submitsUntilDone(Fault fault, const QString& op, const std::function<QCoro::Task<void>()>& submit,
                          const std::function<bool()>& done, const std::function<QString()>& error)
    {
        h.standin().faultRoute(op, routeFault(fault));
        runTask(submit());
        if (fault == Fault::refuse) {
            EXPECT_FALSE(done());
            EXPECT_FALSE(error().isEmpty()) << "a refusal is told";
            return false;
        }
        if (!done()) {
            EXPECT_EQ(error(), lostAnswerText(writeWayOf(op.toLatin1().constData())))
                << "told as a lost answer, never as a plain failure";
            runTask(submit());
        }
        if (!done()) {
            ADD_FAILURE() << "not done: " << error().toStdString();
            return false;
        }
        test::pumpEvents(kLateMs + 500);
        return true;
    }

    void customerGroupOnce(Fault fault)
    {
        auto group = CustomerGroupCreateCubit::create(CustomerGroupBackend::of(repositories.customerGroupRepository()));
        createdForm = group;
        runTask(group->onInit());
        const QString name = QStringLiteral("Terrengklubben");
        group->onNameChanged(name);
        createFormOnce(
            fault, "createCustomerGroup", [group] { return group->onCreateCustomerGroup(); },
            [group] { return group->state().createCustomerGroupState.isComplete(); },
            [group] { return group->state().createCustomerGroupState.error.value_or(QString()); },
            [this, name] { return storedNamed("customerGroups", "name", name); });
    }

    // The open customer group renamed.
    void customerGroupRenameOnce(Kind kind, Fault fault)
    {
        const QString uid = QStringLiteral("customer-group-demo-1");
        auto group =
            CustomerGroupOpenCubit::create(CustomerGroupBackend::of(repositories.customerGroupRepository()), uid);
        createdForm = group;
        ASSERT_TRUE(test::pumpUntil([&] { return group->state().data.isComplete(); }, 10000));
        auto stored = storedText("customerGroups", uid, "name");
        auto shown = [group] { return group->state().data.data->customerGroup.name; };
        writeOnce(
            kind, fault, stored, shown,
            [group] { runTask(group->onCustomerGroupNameChanged(QStringLiteral("Sykkelklubber Innlandet"))); },
            QStringLiteral("Sykkelklubber Innlandet"));
    }

    // A customer group, an empty pricelist or a new campaign deleted from its open dialog: the
    // record is gone from the store once, and the dialog says it was deleted only then.
    void deleteOnce(Kind kind, Fault fault)
    {
        const auto api = h.api().coreApi;
        QString table;
        QString uid;
        std::function<bool()> deleted;
        std::function<void()> write;
        switch (kind) {
        case Kind::customerGroupDelete: {
            table = QStringLiteral("customerGroups");
            uid = QStringLiteral("customer-group-demo-2");
            auto group =
                CustomerGroupOpenCubit::create(CustomerGroupBackend::of(repositories.customerGroupRepository()), uid);
            createdForm = group;
            ASSERT_TRUE(test::pumpUntil([&] { return group->state().data.isComplete(); }, 10000));
            deleted = [group] { return group->state().deleteCustomerGroupState.isComplete(); };
            write = [group] { runTask(group->onCustomerGroupDeleted()); };
            break;
        }
        case Kind::pricelistDelete: {
            table = QStringLiteral("pricelists");
            PricelistCreate create;
            create.name = QStringLiteral("Tom prisliste");
            uid = runTask(repositories.priceRepository().createPricelist(create, kTenant)).pricelistUid;
            pricelist = PricelistOpenCubit::create(repositories.priceRepository(), uid);
            ASSERT_TRUE(test::pumpUntil([&] { return pricelist->state().data.isComplete(); }, 10000));
            deleted = [this] { return pricelist->state().deletePricelistState.isComplete(); };
            write = [this] { runTask(pricelist->onDeletePricelist()); };
            break;
        }
        case Kind::purchaseOrderDelete:
            table = QStringLiteral("purchaseOrders");
            uid = QStringLiteral("po-demo-14");
            ASSERT_NO_FATAL_FAILURE(openPurchaseOrder());
            deleted = [this] { return purchase->state().deleteOrderState.isComplete(); };
            write = [this] { runTask(purchase->onDelete()); };
            break;
        case Kind::campaignDelete:
            table = QStringLiteral("campaigns");
            uid = QStringLiteral("campaign-demo-spring");
            campaignOpen = CampaignOpenCubit::create(uid, CampaignRepository(api), ProductGroupRepository(api),
                                                     StoreRepository(api));
            ASSERT_TRUE(test::pumpUntil([&] { return campaignOpen->state().campaignData.isComplete(); }, 10000));
            deleted = [this] { return campaignOpen->state().campaignDeleteState.isComplete(); };
            write = [this] { runTask(campaignOpen->onCampaignDeleted()); };
            break;
        default:
            FAIL() << "no delete for " << nameOf(kind);
        }
        auto stored = [&] {
            return h.standin().store().table(table).find(uid) ? QStringLiteral("there") : QStringLiteral("gone");
        };
        auto shown = [&] { return deleted() ? QStringLiteral("gone") : QStringLiteral("there"); };
        writeOnce(kind, fault, stored, shown, write, QStringLiteral("gone"));
    }

    void pricelistOnce(Fault fault)
    {
        auto pricelists = PricelistCreateCubit::create(repositories.priceRepository());
        createdForm = pricelists;
        runTask(pricelists->onInit());
        const QString name = QStringLiteral("Klubbpriser vinter");
        pricelists->onNameChanged(name);
        createFormOnce(
            fault, "createPricelist", [pricelists] { return pricelists->onCreatePricelist(); },
            [pricelists] { return pricelists->state().createPricelistState.isComplete(); },
            [pricelists] { return pricelists->state().createPricelistState.error.value_or(QString()); },
            [this, name] { return storedNamed("pricelists", "name", name); });
    }

    // A transfer from this store to the second one; its uid is made once by the create's controller.
    void transferCreateOnce(Fault fault)
    {
        const auto api = h.api().coreApi;
        auto transfers = std::make_shared<InternalPurchaseOrderCreateCubit>(
            InternalPurchaseOrderCreateRepositories{StoreRepository(api), InternalPurchaseRepository(api)}, kTenant,
            QStringLiteral("organization-demo"), kStore);
        transfers->newOrderUid = [] { return QStringLiteral("faults-transfer-made"); };
        createdForm = transfers;
        transfers->onFromStoreChanged(runTask(StoreRepository(api).getStoreDetails(kStore, kTenant)));
        transfers->onToStoreChanged(
            runTask(StoreRepository(api).getStoreDetails(QStringLiteral("store-demo-2"), kTenant)));
        auto made = [this] {
            int n = 0;
            for (const auto& [uid, row] : h.standin().store().table(QStringLiteral("internalPurchaseOrders")).rows())
                n += row.value("sendingStoreUid", std::string()) == kStore.toStdString()
                    && row.value("receivingStoreUid", std::string()) == "store-demo-2";
            return n;
        };
        const int before = made();
        createFormOnce(
            fault, "createInternalPurchaseOrder", [transfers] { return transfers->onSubmitted(); },
            [transfers] { return transfers->state().createInternalPurchaseOrder.isComplete(); },
            [transfers] { return transfers->state().createInternalPurchaseOrder.error.value_or(QString()); },
            [made, before] { return made() - before; });
    }

    void campaignOnce(Fault fault)
    {
        const auto api = h.api().coreApi;
        auto campaigns =
            CampaignCreateCubit::create(CampaignRepository(api), StoreRepository(api), CustomerGroupRepository(api));
        createdForm = campaigns;
        ASSERT_TRUE(test::pumpUntil([&] { return campaigns->state().storesData.isComplete(); }, 10000));
        const QString name = QStringLiteral("Vinterkampanje hjelmer");
        campaigns->onNameChanged(name);
        campaigns->onDisplayNameChanged(QStringLiteral("Vinterkampanje"));
        campaigns->onCampaignTypeChanged(CampaignTypeENUM::campaign);
        campaigns->onDiscountTypeChanged(CampaignDiscountTypeENUM::qualifiedProduct);
        campaigns->onValidFromDateChanged(api::DateTime::local(2027, 2, 1));
        campaigns->onValidToDateChanged(api::DateTime::local(2027, 2, 28));
        createFormOnce(
            fault, "createCampaign", [campaigns] { return campaigns->onSubmitted(); },
            [campaigns] { return campaigns->state().createCampaignState.isComplete(); },
            [campaigns] { return campaigns->state().createCampaignState.error.value_or(QString()); },
            [this, name] { return storedNamed("campaigns", "name", name); });
    }

    // ---- The hand-out of a paid order: the delivery its lines go into, and a line's warehouse

    // The order of seedOrder paid, its line of 1 reserved in Storgata Lager and in no delivery yet.
    Order seedPaidOrder()
    {
        const Order made = seedOrder();
        standin::StandinStore& st = h.standin().store();
        const QString receipt = standin::order_figures::addReceipt(st, made.orderUid, api::ReceiptStateENUM::complete,
                                                                   QDateTime::currentDateTimeUtc());
        auto wire = *st.table(standin::order_figures::kOrders).get<api::OrderResponseSchema>(made.orderUid);
        for (auto& line : wire.items) {
            line.orderReceiptUid = receipt;
            line.quantityReserved = line.quantityOrdered;
            line.warehouseUid = QStringLiteral("warehouse-demo-1");
            line.warehouseName = QStringLiteral("Storgata Lager");
            line.reservationType = api::SalesReservationTypeENUM::warehouse;
            line.allowedActions = {api::AllowedActionENUM::deliver, api::AllowedActionENUM::credit};
        }
        st.table(standin::order_figures::kOrders).put(wire.orderUid, wire.toJson());
        return runTask(repositories.orderRepository().getOrder(made.orderUid, kStore, kTenant));
    }

    void handOutOnce(Kind kind, Fault fault)
    {
        const Order order = seedPaidOrder();
        const QString orderUid = order.orderUid;
        const QString lineUid = order.items.value(0).orderItemUid;
        handOut = OrderDeliverCubit::create(
            {repositories.orderRepository(), repositories.stockRepository(), repositories.warehouseRepository()},
            orderUid, kStore);
        ASSERT_TRUE(test::pumpUntil([&] { return handOut->state().initStatus.isComplete(); }, 10000));
        const auto storedLine = [this, orderUid] {
            return h.standin()
                .store()
                .table(standin::order_figures::kOrders)
                .get<api::OrderResponseSchema>(orderUid)
                ->items.value(0);
        };
        if (kind == Kind::handOutWarehouseMove) {
            // The line moved to Lager 2 and saved: the line's warehouse in the store and on screen.
            auto stored = [storedLine] { return storedLine().warehouseUid; };
            auto shown = [this, lineUid] {
                const std::optional<OrderDeliverActionItem> line = handOut->state().getItem(lineUid);
                return line ? line->item.warehouseUid.value_or(QString()) : QStringLiteral("(none)");
            };
            const WarehouseInfo second{QStringLiteral("Lager 2"), QStringLiteral("warehouse-demo-3")};
            writeOnce(
                kind, fault, stored, shown,
                [this, lineUid, second] {
                    runTask(handOut->onOrderItemWarehouseChanged(lineUid, second));
                    runTask(handOut->onSaveWarehouseChanges());
                },
                second.uid);
            EXPECT_EQ(handOut->state().saveWarehouseChangesState.isComplete(), fault != Fault::refuse)
                << "a move that landed ends as saved";
            return;
        }
        if (kind == Kind::handOutLine) {
            // The line handed out: how much of it the store and the screen hold as delivered.
            runTask(handOut->onItemSelectionToggledAll());
            writeOnce(
                kind, fault, [storedLine] { return QString::number(storedLine().quantityDelivered); },
                [this] { return QString::number(handOut->state().order.data->items.value(0).quantityDelivered); },
                [this] { runTask(handOut->onSubmitted()); }, QStringLiteral("100"));
            return;
        }
        // The deliveries of the order in the store, and how much of the line is handed out.
        const auto deliveries = [this, orderUid] {
            QStringList uids;
            for (const auto& [uid, row] : h.standin().store().table(QStringLiteral("orderDeliveries")).rows())
                if (row.value("orderUid", std::string()) == orderUid.toStdString())
                    uids << uid;
            return uids;
        };
        runTask(handOut->onItemSelectionToggledAll());
        // After a lost answer the seller sends again, as the dialog offers.
        if (!submitsUntilDone(
                fault, QStringLiteral("createOrderDelivery"), [this] { return handOut->onSubmitted(); },
                [this] { return handOut->state().deliverySubmissionState.isComplete(); },
                [this] { return handOut->state().deliverySubmissionState.error.value_or(QString()); })) {
            test::pumpEvents(kLateMs + 500);
            EXPECT_TRUE(deliveries().isEmpty()) << "nothing booked";
            EXPECT_EQ(storedLine().quantityDelivered, 0);
            EXPECT_EQ(handOut->state().getItem(lineUid)->input.quantity, 100) << "the line is offered as before";
            return;
        }
        EXPECT_EQ(sent(QStringLiteral("createOrderDelivery")), fault == Fault::late ? 2 : 1)
            << "sent again only by the seller";
        ASSERT_EQ(deliveries().size(), 1) << "one delivery: " << deliveries().join(u',').toStdString();
        EXPECT_EQ(storedLine().quantityDelivered, 100) << "handed out once";
        EXPECT_EQ(storedLine().deliveryUid, deliveries().value(0)) << "into the delivery made";
        EXPECT_EQ(handOut->state().order.data->items.value(0).quantityDelivered, 100)
            << "the screen holds what the store holds";
    }

    // ---- Copies of a paid order: its receipt printed or e-mailed, a pickup label; nothing tells
    // whether one went out, so a lost answer is told as one that may have gone, and nothing is
    // sent again without the seller

    void copyOnce(Kind kind, Fault fault)
    {
        const Order order = seedPaidOrder();
        const QString receiptUid = order.items.value(0).orderReceiptUid;
        ASSERT_FALSE(receiptUid.isEmpty());
        const QString op = QString::fromLatin1(operationOf(kind));
        // The prints or e-mails of the order in the stand-in's log.
        auto stored = [this, kind, receiptUid, order] {
            const bool email = kind == Kind::receiptCopyEmail;
            const bool orderEmail = kind == Kind::giftcardCopyEmail;
            int n = 0;
            const char* key = email                       ? "receiptUid"
                : kind == Kind::pickupLabel || orderEmail ? "orderUid"
                                                          : "receiptUid";
            const QString uid = kind == Kind::pickupLabel || orderEmail ? order.orderUid : receiptUid;
            const QString table = email ? standin::receipt_copies::kReceiptEmails
                : orderEmail            ? QStringLiteral("orderEmails")
                                        : QStringLiteral("orderPrints");
            for (const auto& [id, row] : h.standin().store().table(table).rows())
                n += row.value(key, std::string()) == uid.toStdString() ? 1 : 0;
            return n;
        };
        std::function<void()> write;
        std::function<QString()> told;
        if (kind == Kind::pickupLabel) {
            pickup = OrderPickupLabelCubit::create(order, repositories.orderRepository(),
                                                   QStringLiteral("printer-demo-label-2"));
            ASSERT_TRUE(test::pumpUntil([&] { return pickup->state().initStatus.isComplete(); }, 10000));
            runTask(pickup->onItemSelectionToggled(order.items.value(0).orderItemUid));
            write = [this] { runTask(pickup->onSubmitted()); };
            told = [this] { return pickup->state().printState.error.value_or(QString()); };
        } else {
            copy = OrderReceiptCopyCubit::create(
                order, receiptUid, std::nullopt,
                {repositories.orderRepository(), repositories.receiptRepository(), repositories.customerRepository()});
            if (kind == Kind::receiptCopyPrint) {
                write = [this] {
                    runTask(copy->onPrintOrder(OrderPrintTypeENUM::receipt, QStringLiteral("printer-demo-receipt-1")));
                };
                told = [this] { return copy->state().printState.error.value_or(QString()); };
            } else {
                copy->onEmailChanged(QStringLiteral("ingrid@example.no"));
                const ReceiptCopyEmailKind mail =
                    kind == Kind::giftcardCopyEmail ? ReceiptCopyEmailKind::giftcard : ReceiptCopyEmailKind::receipt;
                write = [this, mail] { runTask(copy->onSendReceipt(mail, false)); };
                told = [this] { return copy->state().sendState.error.value_or(QString()); };
            }
        }
        const int sentBefore = sentUnderFault(op, fault, write);
        settlesOnce(op, sentBefore, stored, fault == Fault::refuse ? 0 : 1);
        EXPECT_EQ(writeWayOf(operationOf(kind)), WriteWay::guard);
        if (fault == Fault::refuse) {
            EXPECT_FALSE(told().isEmpty());
            EXPECT_NE(told(), lostAnswerText(WriteWay::guard)) << "a refusal is told as one";
        } else {
            EXPECT_EQ(told(), lostAnswerText(WriteWay::guard)) << "told that it may have gone out";
        }
        if (kind == Kind::receiptCopyEmail || kind == Kind::giftcardCopyEmail)
            EXPECT_EQ(copy->state().earlierSendMayHaveGone, fault != Fault::refuse) << "the next send asks first";
        if (kind == Kind::pickupLabel)
            EXPECT_EQ(pickup->state().earlierPrintMayHaveGone, fault != Fault::refuse) << "the next print asks first";
    }

    // One line of the paid order credited: the credit order the controller makes, and its line.
    void creditOnce(Fault fault)
    {
        const Order order = seedPaidOrder();
        const QString lineUid = order.items.value(0).orderItemUid;
        credit = OrderCreditCubit::create(
            {repositories.orderRepository(), repositories.reasonsRepository(), repositories.warehouseRepository()},
            order.orderUid, kStore);
        ASSERT_TRUE(test::pumpUntil([&] { return credit->state().initStatus.isComplete(); }, 10000));
        ASSERT_FALSE(credit->state().warehouses.isEmpty());
        if (!credit->state().selectedWarehouse.value)
            credit->onWarehouseChanged(credit->state().warehouses.first());
        runTask(credit->onItemChanged(lineUid, {qint64(100)}));
        // The lines of every order in the store that credit the sold line.
        auto stored = [this, lineUid] {
            int n = 0;
            for (const auto& [uid, row] : h.standin().store().table(standin::order_figures::kOrders).rows())
                for (const auto& line : api::OrderResponseSchema::fromJson(row).items)
                    for (const auto& link : line.orderLinks)
                        n += link.orderItemUid == lineUid && line.quantityOrdered < 0 ? 1 : 0;
            return n;
        };
        createFormOnce(
            fault, "createOrder", [this] { return credit->onSubmitted(); },
            [this] { return credit->state().createCreditOrderState.isComplete(); },
            [this] { return credit->state().createCreditOrderState.error.value_or(QString()); }, stored);
        if (fault != Fault::refuse)
            EXPECT_EQ(storedLine(order.orderUid).quantityCredited, 100) << "credited once";
    }
    api::OrderItemResponseSchema storedLine(const QString& orderUid)
    {
        return h.standin()
            .store()
            .table(standin::order_figures::kOrders)
            .get<api::OrderResponseSchema>(orderUid)
            ->items.value(0);
    }

    // ---- Receiving: a confirmation of the helmet line (and the lock's) made first, then edited in
    // the receiving dialog's controller (a line added, changed or removed, the receivement deleted)
    // or received into the warehouse, where the stock grows once

    static QString receivementFigure(const QString& status, QList<std::pair<QString, qint64>> lines)
    {
        QMap<QString, qint64> byLine;
        for (const auto& [line, quantity] : lines)
            byLine[line] += quantity;
        QStringList out{status};
        for (auto it = byLine.cbegin(); it != byLine.cend(); ++it)
            out << it.key() + u':' + QString::number(it.value());
        return out.join(QLatin1Char(' '));
    }
    static QString receivementFigure(const Receivement& r)
    {
        QList<std::pair<QString, qint64>> lines;
        for (const ReceivementItem& i : r.items)
            lines.append({i.purchaseOrderItemUid, i.quantity});
        const QString status = r.status == ReceivementStatusENUM::received ? QStringLiteral("RECEIVED")
            : r.status == ReceivementStatusENUM::confirmed                 ? QStringLiteral("CONFIRMED")
                                                                           : QStringLiteral("(other)");
        return receivementFigure(status, lines);
    }

    void receivementWriteOnce(Kind kind, Fault fault)
    {
        seedReceivingOrder();
        const auto api = h.api().coreApi;
        const PurchaseOrderReceivementRepositories repos{PurchaseRepository(api), ReceivementRepository(api),
                                                         WarehouseRepository(api), OrderRepository(api)};
        const QString helmet = QStringLiteral("rcv-line-helmet");
        const QString lock = QStringLiteral("rcv-line-lock");
        QString uid;
        {
            auto confirming = PurchaseOrderReceivementCubit::create(repos, QStringLiteral("po-receiving-1"), kStore,
                                                                    ReceivementModeENUM::confirm, std::nullopt);
            ASSERT_TRUE(test::pumpUntil([&] { return confirming->state().initStatus.isComplete(); }, 10000));
            runTask(confirming->onItemChanged(helmet, {100, QStringLiteral("Top box"), std::nullopt}));
            if (kind == Kind::receivementLineRemoved)
                runTask(confirming->onItemChanged(lock, {100, QString(), std::nullopt}));
            runTask(confirming->onSubmitted());
            ASSERT_TRUE(confirming->state().createReceivementState.isComplete())
                << confirming->state().createReceivementState.error.value_or(QString()).toStdString();
            uid = confirming->state().createReceivementState.result->receivementUid;
            confirming->close();
        }
        auto stock = [this] { return helmetsInStorgataLager(); };
        auto stored = [&] {
            const api::Json* row = h.standin().store().table(QStringLiteral("receivements")).find(uid);
            if (!row)
                return QStringLiteral("(gone)");
            QList<std::pair<QString, qint64>> lines;
            for (const auto& l : row->value("items", api::Json::array()))
                lines.append({QString::fromStdString(l.value("purchaseOrderItemUid", std::string())),
                              l.value("quantity", qint64(0))});
            return receivementFigure(QString::fromStdString(row->value("status", std::string())), lines);
        };
        const bool intoStock = kind == Kind::receivementReceived;
        receiving = PurchaseOrderReceivementCubit::create(
            repos, QStringLiteral("po-receiving-1"), kStore,
            intoStock ? ReceivementModeENUM::receive : ReceivementModeENUM::confirm, uid);
        const std::shared_ptr<PurchaseOrderReceivementCubit> c = receiving;
        ASSERT_TRUE(test::pumpUntil([&] { return c->state().initStatus.isComplete(); }, 10000));
        // What the dialog holds: the receivement it saved or deleted, else the one it opened.
        auto shown = [c] {
            const PurchaseOrderReceivementState& s = c->state();
            if (s.deleteReceivementState.isComplete())
                return QStringLiteral("(gone)");
            if (s.updateReceivementState.isComplete())
                return receivementFigure(*s.updateReceivementState.result);
            return receivementFigure(*s.existingReceivement.data);
        };
        std::function<void()> write = [c] { runTask(c->onSubmitted()); };
        QString landed;
        switch (kind) {
        case Kind::receivementReceived:
            runTask(c->onItemChanged(helmet, {100, QStringLiteral("Top box"), std::nullopt}));
            landed = QStringLiteral("RECEIVED rcv-line-helmet:100");
            break;
        case Kind::receivementLineAdded:
            runTask(c->onItemChanged(lock, {100, QString(), std::nullopt}));
            landed = QStringLiteral("CONFIRMED rcv-line-helmet:100 rcv-line-lock:100");
            break;
        case Kind::receivementLineChanged:
            runTask(c->onItemChanged(helmet, {300, QStringLiteral("Top box"), std::nullopt}));
            landed = QStringLiteral("CONFIRMED rcv-line-helmet:300");
            break;
        case Kind::receivementLineRemoved:
            runTask(c->onItemChanged(lock, {0, QString(), QList<OrderItemReservation>{}}));
            landed = QStringLiteral("CONFIRMED rcv-line-helmet:100");
            break;
        default:
            write = [c] { runTask(c->onDeleteReceivement()); };
            landed = QStringLiteral("(gone)");
            break;
        }
        const qint64 stockBefore = stock();
        writeOnce(kind, fault, stored, shown, write, landed);
        EXPECT_EQ(stock(), stockBefore + (intoStock && fault != Fault::refuse ? 100 : 0)) << "stock moved once";
        if (fault != Fault::refuse)
            EXPECT_FALSE(c->state().updateReceivementState.isError() || c->state().deleteReceivementState.isError())
                << "ends as saved once the store holds it";
    }

    // ---- E-mails of a receivement, a purchase order and a return: nothing tells whether one went
    // out, so a lost answer is told as one that may have gone, and it goes again only on a yes

    void emailOnce(Kind kind, Fault fault)
    {
        const auto api = h.api().coreApi;
        QString table;
        QString key;
        QString uid;
        std::function<void()> write;
        std::function<QString()> told;
        std::function<bool()> asksFirst;
        std::shared_ptr<SendEmailCubit> mail;
        if (kind == Kind::purchaseOrderEmail) {
            // Sent to the supplier with the order's status change.
            table = QStringLiteral("purchaseOrderEmails");
            key = QStringLiteral("purchaseOrderUid");
            uid = QStringLiteral("po-demo-14");
            ASSERT_NO_FATAL_FAILURE(openPurchaseOrder());
            write = [this] {
                runTask(purchase->onNewSetAsSentToSupplier(QStringLiteral("ordre@bikeimport.example"), true));
            };
            told = [this] { return purchase->state().sendOrderToEmailState.error.value_or(QString()); };
        } else if (kind == Kind::receivementEmail) {
            table = QStringLiteral("receivementEmails");
            key = QStringLiteral("receivementUid");
            h.standin()
                .store()
                .table(QStringLiteral("purchaseOrders"))
                .put(QStringLiteral("po-receiving-1"),
                     test::loadWireFixture("receiving", "standin_purchase_order.json"));
            ReceivementCreate create;
            create.receivementUid = QStringLiteral("faults-receivement-1");
            create.purchaseOrderUid = QStringLiteral("po-receiving-1");
            create.status = ReceivementStatusENUM::confirmed;
            create.warehouseUid = QStringLiteral("warehouse-demo-1");
            create.items = {{QStringLiteral("rcv-line-helmet"), 100, std::nullopt, std::nullopt, std::nullopt}};
            const Receivement made = runTask(ReceivementRepository(api).createReceivement(create, kStore, kTenant));
            uid = made.receivementUid;
            mail = std::make_shared<SendReceivementToEmailCubit>(made, ReceivementRepository(api), kStore,
                                                                 QStringLiteral("lager@bergans.example"));
        } else {
            table = QStringLiteral("rmaOrderEmails");
            key = QStringLiteral("rmaOrderUid");
            uid = QStringLiteral("rma-demo-empty");
            const RMAOrder order = runTask(RMAOrderRepository(api).getRMAOrder(uid, kTenant));
            mail = std::make_shared<SendRMAToEmailCubit>(order, RMAOrderRepository(api), QList<QString>{},
                                                         QStringLiteral("retur@bergans.example"));
        }
        if (mail) {
            createdForm = mail;
            write = [mail] { runTask(mail->onSendEmail()); };
            told = [mail] { return mail->state().sendEmailState.error.value_or(QString()); };
            asksFirst = [mail] { return mail->state().earlierTryMayHaveGone; };
        }
        auto stored = [this, table, key, uid] {
            int n = 0;
            for (const auto& [id, row] : h.standin().store().table(table).rows())
                n += row.value(key.toStdString(), std::string()) == uid.toStdString() ? 1 : 0;
            return n;
        };
        const QString op = QString::fromLatin1(operationOf(kind));
        const int sentBefore = sentUnderFault(op, fault, write);
        settlesOnce(op, sentBefore, stored, fault == Fault::refuse ? 0 : 1);
        EXPECT_EQ(writeWayOf(operationOf(kind)), WriteWay::guard);
        const QString lostText =
            mail ? AppLocalizations::current().sendEmailAnswerLostMayHaveGone() : lostAnswerText(WriteWay::guard);
        if (fault == Fault::refuse) {
            EXPECT_FALSE(told().isEmpty());
            EXPECT_NE(told(), lostText) << "a refusal is told as one";
        } else {
            EXPECT_EQ(told(), lostText) << "told that it may have gone out";
        }
        if (asksFirst)
            EXPECT_EQ(asksFirst(), fault != Fault::refuse) << "the next send asks first";
    }

    // ---- A supplier made, changed or deleted through the supplier form's controller

    void supplierOnce(Kind kind, Fault fault)
    {
        const auto api = h.api().coreApi;
        if (kind == Kind::supplierCreate) {
            auto form = std::make_shared<SupplierFormCubit>(SupplierFormData{}, SupplierRepository(api), kTenant);
            createdForm = form;
            const QString name = QStringLiteral("Hagen Sykkelimport");
            form->onNameChanged(name);
            form->onCountryCodeChanged(QStringLiteral("NO"));
            createFormOnce(
                fault, "createSupplier", [form] { return form->onFormSubmitted(); },
                [form] { return form->state().newSupplier.isComplete(); },
                [form] { return form->state().newSupplier.error.value_or(QString()); },
                [this, name] { return storedNamed("suppliers", "name", name); });
            return;
        }
        SupplierCreate create;
        create.supplierUid = QStringLiteral("faults-supplier-1");
        create.name = QStringLiteral("Fjellsport Engros");
        create.countryCode = QStringLiteral("NO");
        const Supplier made = runTask(SupplierRepository(api).createSupplier(create, kTenant));
        auto form =
            std::make_shared<SupplierFormCubit>(SupplierFormData::fromSupplier(made), SupplierRepository(api), kTenant);
        createdForm = form;
        auto stored = storedText("suppliers", made.supplierUid, "name");
        // What the form holds as saved: the supplier it saved or deleted, else the one it opened.
        auto shown = [form, opened = made.name] {
            if (form->state().deleteSupplierState.isComplete())
                return QStringLiteral("(gone)");
            return form->state().updatedSupplier.isComplete() ? form->state().updatedSupplier.data->name : opened;
        };
        if (kind == Kind::supplierDelete) {
            writeOnce(
                kind, fault, stored, shown, [form] { runTask(form->onSupplierDeleted()); }, QStringLiteral("(gone)"));
            return;
        }
        form->onNameChanged(QStringLiteral("Fjellsport Engros AS"));
        writeOnce(
            kind, fault, stored, shown, [form] { runTask(form->onFormSubmitted()); },
            QStringLiteral("Fjellsport Engros AS"));
        if (fault != Fault::refuse)
            EXPECT_TRUE(form->state().updatedSupplier.isComplete()) << "ends as saved once the store holds it";
    }

    // ---- A return to a supplier made through the create dialog's controller, or the open one's
    // note changed, the return deleted or taken out of stock

    void returnOnce(Kind kind, Fault fault)
    {
        const auto api = h.api().coreApi;
        if (kind == Kind::returnCreate) {
            auto creating = std::make_shared<CreateRmaOrderCubit>(
                CreateRmaOrderLinkToServiceOrder{}, std::nullopt, std::nullopt,
                CreateRmaOrderRepositories{PurchaseRepository(api), ReceivementRepository(api), RMAOrderRepository(api),
                                           ServiceRepository(api), SupplierRepository(api)},
                std::nullopt);
            createdForm = creating;
            runTask(creating->onInit());
            creating->onStoreChanged(kStore);
            creating->onSupplierChanged(QStringLiteral("supplier-demo-1"));
            creating->onOurReferenceChanged(QStringLiteral("RET-207"));
            createFormOnce(
                fault, "createRMAOrder", [creating] { return creating->onSubmit(); },
                [creating] { return creating->state().createRmaOrderState.isComplete(); },
                [creating] { return creating->state().createRmaOrderState.error.value_or(QString()); },
                [this] { return storedNamed("rmaOrders", "ourReference", QStringLiteral("RET-207")); });
            return;
        }
        const QString uid = kind == Kind::returnNote ? QStringLiteral("rma-demo-new")
            : kind == Kind::returnDelete             ? QStringLiteral("rma-demo-empty")
                                                     : QStringLiteral("rma-demo-sent");
        rma = RMAOrderOpenCubit::create(
            {RMAOrderRepository(api), StoreRepository(api), SupplierRepository(api), ReasonsRepository(api)}, uid);
        ASSERT_TRUE(test::pumpUntil([&] { return rma->state().data.isComplete(); }, 10000));
        auto stock = [this] { return helmetsInStorgataLager(); };
        const qint64 stockBefore = stock();
        auto stored = [this, uid, kind] {
            const api::Json* row = h.standin().store().table(QStringLiteral("rmaOrders")).find(uid);
            if (!row)
                return QStringLiteral("(gone)");
            return QString::fromStdString(row->value(kind == Kind::returnNote ? "note" : "status", std::string()));
        };
        auto shown = [this, kind] {
            if (rma->state().deleteRMAOrderState.isComplete())
                return QStringLiteral("(gone)");
            const RMAOrder& order = rma->state().data.data->rmaOrder;
            if (kind == Kind::returnNote)
                return order.note;
            return order.status == RMAOrderStatusResponseENUM::complete      ? QStringLiteral("COMPLETE")
                : order.status == RMAOrderStatusResponseENUM::sentToSupplier ? QStringLiteral("SENT_TO_SUPPLIER")
                : order.status == RMAOrderStatusResponseENUM::new_           ? QStringLiteral("NEW")
                                                                             : QStringLiteral("(other)");
        };
        switch (kind) {
        case Kind::returnNote:
            writeOnce(
                kind, fault, stored, shown, [this] { runTask(rma->onNoteChanged(QStringLiteral("Hentes fredag"))); },
                QStringLiteral("Hentes fredag"));
            break;
        case Kind::returnDelete:
            writeOnce(
                kind, fault, stored, shown, [this] { runTask(rma->onDeleteRMAOrder()); }, QStringLiteral("(gone)"));
            break;
        default: {
            // What the take-out told once it returned, before any later state.
            QString told;
            writeOnce(
                kind, fault, stored, shown,
                [this, &told] {
                    runTask(rma->onFinalizeRMAOrder());
                    told = rma->state().finalizeRMAOrderState.error.value_or(QString());
                },
                QStringLiteral("COMPLETE"));
            EXPECT_EQ(stock(), stockBefore - (fault == Fault::refuse ? 0 : 200)) << "taken out of stock once";
            if (fault == Fault::lost) {
                EXPECT_TRUE(rma->state().finalizeRMAOrderState.isComplete()) << "read back as taken out of stock";
            }
            if (fault != Fault::refuse) {
                EXPECT_TRUE(told.isEmpty() || told == lostAnswerText(writeWayOf("finalizeRMAOrder")))
                    << told.toStdString();
                EXPECT_FALSE(told.contains(AppLocalizations::current().writeAnswerLostRepeatIsSafe()))
                    << "never safe to try again before it is read back";
            }
            break;
        }
        }
    }

    // ---- A transfer deleted while new, or its line received at the receiving store once it arrived

    void transferEndOnce(Kind kind, Fault fault)
    {
        const bool receiving = kind == Kind::transferReceive;
        const QString uid = preparedTransfer(receiving);
        ASSERT_TRUE(transfer->state().order.isComplete());
        const QString lineUid = transfer->state().order.data->items.first().internalPurchaseOrderItemUid;
        const QString into = QStringLiteral("warehouse-demo-2");
        if (receiving) {
            runTask(transfer->onUpdateItemSendQuantity(lineUid, 200));
            runTask(transfer->onSetStatusToInTransit(QStringLiteral("TRACK-2")));
            runTask(transfer->onSetStatusToArrived());
            ASSERT_EQ(storedTransfer(uid).value("status", std::string()), "ARRIVED");
        }
        const qint64 stockBefore = storedStock(QStringLiteral("product-demo-1"), into);
        auto received = [lineUid](const api::Json& order) {
            for (const auto& line : order.value("items", api::Json::array()))
                if (line.value("internalPurchaseOrderItemUid", std::string()) == lineUid.toStdString())
                    return QString::number(line.value("quantityReceived", qint64(0)));
            return QStringLiteral("(none)");
        };
        auto stored = [this, uid, receiving, received] {
            const api::Json order = storedTransfer(uid);
            if (order.empty())
                return QStringLiteral("(gone)");
            return receiving ? received(order) : QStringLiteral("there");
        };
        auto shown = [this, receiving, lineUid] {
            if (transfer->state().deleteOrderState.isComplete())
                return QStringLiteral("(gone)");
            if (!receiving)
                return QStringLiteral("there");
            for (const InternalPurchaseOrderItem& line : transfer->state().order.data->items)
                if (line.internalPurchaseOrderItemUid == lineUid)
                    return QString::number(line.quantityReceived);
            return QStringLiteral("(none)");
        };
        if (!receiving) {
            writeOnce(
                kind, fault, stored, shown, [this] { runTask(transfer->onDelete()); }, QStringLiteral("(gone)"));
            return;
        }
        writeOnce(
            kind, fault, stored, shown, [this, into] { runTask(transfer->onSetStatusToReceived(into)); },
            QStringLiteral("200"));
        EXPECT_EQ(storedStock(QStringLiteral("product-demo-1"), into), stockBefore + (fault == Fault::refuse ? 0 : 200))
            << "received into stock once";
    }

    // ---- A new purchase order from the create dialog's controller; saved again after a failure

    void purchaseOrderCreateOnce(Fault fault)
    {
        const auto api = h.api().coreApi;
        auto creating =
            CreatePurchaseOrderCubit::create({},
                                             {StoreRepository(api), CurrencyRepository(api), SupplierRepository(api),
                                              PurchaseRepository(api), OrderRepository(api)});
        createdForm = creating;
        ASSERT_TRUE(test::pumpUntil([&] { return !creating->state().initState.isInProgress(); }, 10000));
        ASSERT_TRUE(creating->state().selectedStore);
        const QString supplier = QStringLiteral("supplier-demo-2");
        for (const Supplier& each : creating->state().availableSuppliers)
            if (each.supplierUid == supplier)
                creating->onSupplierChanged(each);
        ASSERT_TRUE(creating->state().selectedSupplier);
        auto stored = [this, supplier] {
            int n = 0;
            for (const auto& [uid, row] : h.standin().store().table(QStringLiteral("purchaseOrders")).rows())
                n += row.value("supplierUid", std::string()) == supplier.toStdString()
                        && row.value("status", std::string()) == "NEW"
                    ? 1
                    : 0;
            return n;
        };
        const int before = stored();
        createFormOnce(
            fault, "createPurchaseOrder", [creating] { return creating->onSubmitted(); },
            [creating] { return creating->state().purchaseOrderCreateState.isComplete(); },
            [creating] { return creating->state().purchaseOrderCreateState.error.value_or(QString()); },
            [stored, before] { return stored() - before; });
    }

    // ---- A cash payment on a receipt, a pre-payment and a pre-payment paid back, through the
    // payment dialog: the settlement of the dialog's uid is booked once (none when refused), and
    // the session holds it as the store does.

    void settlementKindOnce(Kind kind, Fault fault)
    {
        // The store takes pre-payments in cash.
        for (standin::StandinShop& shop : h.standin().store().stores)
            for (auto& method : shop.paymentMethods)
                if (method.settlementCode == QLatin1String("CASH"))
                    method.allowPrepayment = true;
        const Order order = seedOrder();
        const QString orderUid = order.orderUid;
        PaymentDialogOptions options;
        QString receiptUid;
        QString prePaidUid;
        if (kind == Kind::receiptPayment) {
            ReceiptCreateRequest create;
            create.orderItemUids = {order.items.value(0).orderItemUid};
            options.orderReceipt =
                runTask(repositories.receiptRepository().createReceiptOnOrder(create, kStore, kTenant));
            receiptUid = options.orderReceipt->orderReceiptUid;
        } else if (kind == Kind::prePayment) {
            options.type = PaymentTypeENUM::prePayment;
        } else {
            // 249,00 paid in advance in cash, paid back in cash.
            SettlementCreate paid;
            paid.amount = 24900;
            paid.settlementCode = QStringLiteral("CASH");
            paid.settlementUid = newClientUid();
            const Settlement made = runTask(
                repositories.orderRepository().createOrderPrePaymentSettlement(paid, orderUid, kStore, kTenant));
            prePaidUid = made.settlementUid;
            options.type = PaymentTypeENUM::prePaymentRefund;
            options.prePaymentSettlement = made;
        }
        // The cash settlements the write may book: on the receipt, or on the order beside the one paid in advance.
        auto stored = [this, orderUid, receiptUid, prePaidUid] {
            QStringList out;
            if (!receiptUid.isEmpty()) {
                const auto r = h.standin()
                                   .store()
                                   .table(standin::order_figures::kOrderReceipts)
                                   .get<api::ReceiptResponseSchema>(receiptUid);
                for (const auto& s : r->settlements)
                    if (s.settlementCode == QLatin1String("CASH"))
                        out << QStringLiteral("%1 %2").arg(s.amount).arg(
                            s.state == api::SettlementStateENUM::complete ? "COMPLETE" : "OTHER");
                return out;
            }
            for (const auto& s : settlementsOf(orderUid, "CASH"))
                if (s.settlementUid != prePaidUid)
                    out << QStringLiteral("%1 %2").arg(s.amount).arg(
                        s.state == api::SettlementStateENUM::complete ? "COMPLETE" : "OTHER");
            return out;
        };
        auto shown = [this, receiptUid, prePaidUid] {
            QStringList out;
            const PaymentData& data = paymentView()->session()->paymentData();
            const QList<Settlement> held = receiptUid.isEmpty()
                ? (data.order ? data.order->settlements : QList<Settlement>{})
                : (data.orderReceipt ? data.orderReceipt->settlements : QList<Settlement>{});
            for (const Settlement& s : held)
                if (s.settlementCode == SettlementCodeENUM::cash && s.settlementUid != prePaidUid)
                    out << QStringLiteral("%1 %2").arg(s.amount).arg(
                        s.state == SettlementStateENUM::complete ? "COMPLETE" : "OTHER");
            return out;
        };
        openPayment(order, options);
        const QString op = QString::fromLatin1(operationOf(kind));
        h.standin().faultRoute(op, routeFault(fault));
        pay(PaymentMethodCodeENUM::cash);
        if (HasFatalFailure())
            return;
        if (fault == Fault::refuse) {
            ASSERT_NO_FATAL_FAILURE(leavesRefusedPayment());
            EXPECT_TRUE(stored().isEmpty()) << "nothing booked";
            EXPECT_EQ(sent(op), 1);
            return;
        }
        ASSERT_NO_FATAL_FAILURE(paymentRunsToItsEnd([&] { return flowEndsWithACompletedPayment(); }));
        test::pumpUntil([&] { return shown() == stored(); }, 5000);
        ASSERT_EQ(stored().size(), 1) << "booked once";
        EXPECT_TRUE(stored().first().endsWith(QStringLiteral(" COMPLETE"))) << stored().first().toStdString();
        EXPECT_EQ(shown(), stored()) << "the screen holds what the store holds";
        EXPECT_EQ(sent(op), 1) << "nothing sent again without the user";
    }

    // A receipt of the order's first line: its uid.
    QString receiptOfLine(const Order& order)
    {
        ReceiptCreateRequest create;
        create.orderItemUids = {order.items.value(0).orderItemUid};
        return runTask(repositories.receiptRepository().createReceiptOnOrder(create, kStore, kTenant)).orderReceiptUid;
    }
    // A receipt of the order's line with a cash payment of the amount on it: the receipt's uid and the payment.
    std::pair<QString, Settlement> receiptPaidInCash(const Order& order, qint64 amount)
    {
        const QString receiptUid = receiptOfLine(order);
        SettlementCreate cash;
        cash.amount = amount;
        cash.settlementCode = QStringLiteral("CASH");
        cash.settlementUid = newClientUid();
        return {receiptUid,
                runTask(repositories.receiptRepository().createSettlementOnReceipt(cash, receiptUid, kStore, kTenant))};
    }

    // A receipt paid in cash, its payment given a due date from the receipt's details: the due
    // date the store's receipt holds, and the one the details show.
    void receiptDueDateOnce(Kind kind, Fault fault)
    {
        const Order order = seedOrder();
        const auto [receiptUid, paid] = receiptPaidInCash(order, 24900);
        const QString settlementUid = paid.settlementUid;
        const ReceiptResponse receipt =
            runTask(repositories.receiptRepository().getReceipt(receiptUid, kStore, kTenant));
        receiptDetails = ReceiptDetailsCubit::create(
            std::nullopt, order, receipt,
            {repositories.receiptRepository(), repositories.orderRepository(), repositories.ehfRepository()});
        const auto dueDateOf = [settlementUid](const QList<Settlement>& settlements) {
            for (const Settlement& s : settlements)
                if (s.settlementUid == settlementUid)
                    for (const SettlementParameterResponse& p : s.parameters)
                        if (p.key == QLatin1String("DUE_DATE"))
                            return p.value;
            return QStringLiteral("(none)");
        };
        auto stored = [this, receiptUid, settlementUid] {
            const auto r = h.standin()
                               .store()
                               .table(standin::order_figures::kOrderReceipts)
                               .get<api::ReceiptResponseSchema>(receiptUid);
            for (const auto& s : r->settlements)
                if (s.settlementUid == settlementUid)
                    for (const auto& p : s.parameters)
                        if (p.key == QLatin1String("DUE_DATE"))
                            return p.value;
            return QStringLiteral("(none)");
        };
        auto shown = [this, dueDateOf] { return dueDateOf(receiptDetails->state().receipt.settlements); };
        writeOnce(
            kind, fault, stored, shown,
            [this, settlementUid] {
                runTask(receiptDetails->onSettlementDueDateUpdated(QDate(2027, 2, 1), settlementUid));
            },
            QString::fromStdString(api::DateTime::utc(2027, 2, 1).toIsoString()));
    }

    // A cash payment of 100,00 on a receipt of the order's line, removed in the payment panel:
    // the payment's state on the store's receipt and on the receipt the panel holds.
    void receiptPaymentRemovedOnce(Kind kind, Fault fault)
    {
        const Order order = seedOrder();
        const auto [receiptUid, paid] = receiptPaidInCash(order, 10000);
        const Order reread = runTask(repositories.orderRepository().getOrder(order.orderUid, kStore, kTenant));
        openOrderPayment(order.orderUid, reread.items);
        ASSERT_TRUE(test::pumpUntil(
            [&] {
                return orderPayment->state().initState.isComplete() && orderPayment->state().paymentData
                    && orderPayment->state().paymentData->orderReceipt;
            },
            10000));
        ASSERT_EQ(orderPayment->state().paymentData->orderReceipt->orderReceiptUid, receiptUid);
        const QString uid = paid.settlementUid;
        auto stored = [this, receiptUid, uid] {
            const auto r = h.standin()
                               .store()
                               .table(standin::order_figures::kOrderReceipts)
                               .get<api::ReceiptResponseSchema>(receiptUid);
            for (const auto& s : r->settlements)
                if (s.settlementUid == uid)
                    return s.state == api::SettlementStateENUM::terminated ? QStringLiteral("TERMINATED")
                                                                           : QStringLiteral("COMPLETE");
            return QStringLiteral("(none)");
        };
        auto shown = [this, uid] {
            const std::optional<PaymentData>& data = orderPayment->state().paymentData;
            if (data && data->orderReceipt)
                for (const Settlement& s : data->orderReceipt->settlements)
                    if (s.settlementUid == uid)
                        return s.isTerminated() ? QStringLiteral("TERMINATED") : QStringLiteral("COMPLETE");
            return QStringLiteral("(none)");
        };
        writeOnce(
            kind, fault, stored, shown, [this, paid] { runTask(orderPayment->onDeleteSettlement(paid)); },
            QStringLiteral("TERMINATED"));
    }

    // A gift card's valid-until date moved a year on in the gift card dialog: the date the store
    // holds, and the one the dialog shows.
    void giftcardValidToOnce(Kind kind, Fault fault)
    {
        const QString number = QStringLiteral("7000123400000001");
        giftcards = GiftcardDetailsCubit::create(GiftcardDetailsBackend::of(repositories.giftcardRepository()),
                                                 {{number, std::nullopt, std::nullopt}});
        runTask(giftcards->onInit(GiftcardTypeSelectedENUM::tallyra));
        ASSERT_TRUE(test::pumpUntil([&] { return giftcards->state().giftcardDetails.isComplete(); }, 10000));
        const auto textOf = [](const std::optional<api::DateTime>& d) {
            return d ? QString::fromStdString(d->toIsoString()) : QStringLiteral("(none)");
        };
        // The store holds the demo's cards until the first change.
        const QString demoValidTo = textOf(api::DateTime::parse("2027-12-31T22:59:59.000Z"));
        auto stored = [this, number, textOf, demoValidTo] {
            const api::Json* row = h.standin().store().table(QStringLiteral("giftcards")).find(number);
            return row ? textOf(api::DateTime::parse(row->at("card").value("validTo", std::string()))) : demoValidTo;
        };
        auto shown = [this, textOf] {
            const auto& cards = giftcards->state().giftcardDetails;
            return cards.isComplete() && !cards.data->isEmpty() ? textOf(cards.data->first().validTo)
                                                                : QStringLiteral("(not shown)");
        };
        const GiftcardDetails card = giftcards->state().giftcardDetails.data->first();
        GiftCardFormData form = GiftCardFormData::fromGiftCardDetails(card);
        form.validTo = QDateTime(QDate(2028, 12, 31), QTime(22, 59, 59), Qt::UTC);
        writeOnce(
            kind, fault, stored, shown, [this, form] { runTask(giftcards->onEditValidTo(form)); },
            QString::fromStdString(api::DateTime::utc(2028, 12, 31, 22, 59, 59).toIsoString()));
    }

    template <class Step>
    bool flowShows() const
    {
        const PaymentDialogView* view = paymentView();
        return view && view->flow() && !view->flow()->stack().isEmpty()
            && std::holds_alternative<Step>(view->flow()->stack().last());
    }
    bool flowEndsWithACompletedPayment() const
    {
        return flowShows<PaymentFlowSettlementCompletedState>()
            || flowShows<PaymentFlowPrePaymentSettlementCompletedState>();
    }

    // The payment of the chosen line left before anything was paid: the receipt made for it is
    // deleted as the dialog closes, once, and the dialog closes (refused: it stays, the receipt too).
    void receiptDeletedOnce(Fault fault)
    {
        const Order order = seedOrder();
        const QString orderUid = order.orderUid;
        PaymentDialogOptions options;
        options.orderItems = order.items;
        openPayment(order, options);
        ASSERT_TRUE(test::pumpUntil(
            [&] { return paymentView() && paymentView()->flow() && paymentView()->session()->orderReceipt(); }, 10000));
        auto receipts = [this, orderUid] {
            int n = 0;
            for (const auto& [uid, row] : h.standin().store().table(standin::order_figures::kOrderReceipts).rows())
                n += row.value("orderUid", std::string()) == orderUid.toStdString() ? 1 : 0;
            return n;
        };
        ASSERT_EQ(receipts(), 1);
        const QString op = QStringLiteral("deleteReceipt");
        h.standin().faultRoute(op, routeFault(fault));
        const std::shared_ptr<PaymentFlowCubit> flow = paymentView()->flow();
        spawn(flow->onClosePaymentFlow());
        const auto failed = [&] {
            return !flow->stack().isEmpty() && std::holds_alternative<PaymentFlowErrorState>(flow->stack().last());
        };
        ASSERT_TRUE(test::pumpUntil([&] { return result.has_value() || failed(); }, kRecoveryMs));
        if (fault == Fault::refuse) {
            EXPECT_TRUE(failed());
            EXPECT_EQ(receipts(), 1) << "nothing deleted";
            EXPECT_EQ(sent(op), 1);
            return;
        }
        // Told that it failed, the seller tries again once the late delete may have landed.
        if (failed()) {
            EXPECT_EQ(fault, Fault::late) << "a delete read back as done closes the dialog";
            test::pumpEvents(kLateMs);
            std::get<PaymentFlowErrorState>(flow->stack().last()).retry();
        }
        ASSERT_TRUE(test::pumpUntil([&] { return result.has_value(); }, kRecoveryMs)) << "the dialog closes";
        EXPECT_EQ(receipts(), 0) << "the receipt is gone";
        EXPECT_LE(sent(op), fault == Fault::lost ? 1 : 2) << "sent again only by the seller";
    }

    // A receipt paid by invoice, its EHF invoice sent from the receipt's details: whether the
    // store holds the invoice as sent, and whether the details show it; after a lost answer not
    // read back as sent, the next send asks first.
    void ehfInvoiceSentOnce(Kind kind, Fault fault)
    {
        const Order order = seedOrder();
        const QString receiptUid = receiptOfLine(order);
        standin::Table& receipts = h.standin().store().table(standin::order_figures::kOrderReceipts);
        api::Json row = *receipts.find(receiptUid);
        api::Json invoice = loadWireFixture("payments", "cash_payment_on_open_order.json");
        invoice["settlementUid"] = "faults-invoice-1";
        invoice["settlementCode"] = "INVOICE";
        invoice["settlementName"] = "Faktura";
        invoice["amount"] = 24900;
        invoice["orderReceiptUid"] = receiptUid.toStdString();
        row["settlements"] = api::Json::array({invoice});
        receipts.put(receiptUid, row);
        const ReceiptResponse receipt =
            runTask(repositories.receiptRepository().getReceipt(receiptUid, kStore, kTenant));
        receiptDetails = ReceiptDetailsCubit::create(
            std::nullopt, order, receipt,
            {repositories.receiptRepository(), repositories.orderRepository(), repositories.ehfRepository()});
        ASSERT_TRUE(receiptDetails->state().invoiceSettlement());
        auto stored = [this, receiptUid] {
            return QString::fromLatin1(
                h.standin().store().table(standin::receipt_copies::kEhfInvoices).find(receiptUid) ? "sent" : "none");
        };
        auto shown = [this] {
            const auto& ehf = receiptDetails->state().ehfInvoice;
            return QString::fromLatin1(ehf.isComplete() && ehf.data->statusOk ? "sent" : "none");
        };
        writeOnce(
            kind, fault, stored, shown, [this] { runTask(receiptDetails->onSendEhfInvoice()); },
            QStringLiteral("sent"));
        EXPECT_FALSE(receiptDetails->state().ehfSendMayHaveGone) << "shown as sent once read back";
    }

    // One helmet taken out of Storgata Lager's stock, withdrawn or moved to Storgata Bakrom: the
    // stock the store holds there and the one the adjustment shows. Told that the answer was lost,
    // the seller saves again at once: nothing more goes while the first may land.
    void stockAdjustmentOnce(Kind kind, Fault fault)
    {
        Product helmet;
        helmet.productUid = QStringLiteral("product-demo-1");
        helmet.name = QStringLiteral("Sykkelhjelm Pro");
        stockAdjustment = ProductStockAdjustmentCubit::create(helmet, repositories.stockRepository(), users.user());
        const auto warehouse = [](const char* uid, const char* name) {
            WarehouseAccess w;
            w.storeUid = kStore;
            w.warehouseUid = QString::fromLatin1(uid);
            w.warehouseName = QString::fromUtf8(name);
            return w;
        };
        runTask(stockAdjustment->onWarehouseChanged(warehouse("warehouse-demo-1", "Storgata Lager")));
        ASSERT_TRUE(stockAdjustment->state().productStock.isComplete());
        const bool move = kind == Kind::stockMove;
        stockAdjustment->onAdjustmentTypeChanged(move ? StockAdjustmentType::moveBetweenWarehouses
                                                      : StockAdjustmentType::adjustQuantity);
        if (move)
            stockAdjustment->onTargetWarehouseChanged(warehouse("warehouse-demo-3", "Storgata Bakrom"));
        stockAdjustment->onQuantityChanged(100);
        stockAdjustment->onReasonChanged(QStringLiteral("Skadet"));
        auto stockIn = [this](const char* warehouseUid) {
            const api::Json* row = h.standin()
                                       .store()
                                       .table(QStringLiteral("stock"))
                                       .find(QStringLiteral("product-demo-1/") + QString::fromLatin1(warehouseUid));
            return row ? row->value("quantityStock", qint64(0)) : qint64(-1);
        };
        auto stored = [stockIn] { return QString::number(stockIn("warehouse-demo-1")); };
        auto shown = [this] {
            const auto& stock = stockAdjustment->state().productStock;
            return stock.isComplete() ? QString::number(stock.data->quantityStock) : QStringLiteral("(not read)");
        };
        const qint64 targetBefore = stockIn("warehouse-demo-3");
        writeOnce(
            kind, fault, stored, shown,
            [this, fault] {
                runTask(stockAdjustment->onSubmitted());
                if (fault != Fault::refuse && stockAdjustment->state().stockAdjustingState.isError())
                    runTask(stockAdjustment->onSubmitted());
            },
            QStringLiteral("200"));
        if (move)
            EXPECT_EQ(stockIn("warehouse-demo-3"), targetBefore + (fault == Fault::refuse ? 0 : 100)) << "moved once";
        if (fault != Fault::refuse)
            EXPECT_TRUE(stockAdjustment->state().stockAdjustingState.isComplete()) << "done once the stock shows it";
    }

    // Ingrid's e-mail changed in the customer form: the store's customer holds the new one, and
    // the form ends with the customer as the store holds it. Told that the answer was lost, the
    // seller saves again: the change is the same made twice.
    void customerUpdateOnce(Fault fault)
    {
        const QString uid = QStringLiteral("cust-demo-1");
        const Customer ingrid = runTask(repositories.customerRepository().getCustomer(uid, kTenant));
        CustomerFormData form = CustomerFormData::fromCustomer(ingrid);
        form.email = QStringLiteral("ingrid.haugen@example.no");
        openCustomerEdit(form);
        auto stored = [this, uid] {
            const api::Json* row = h.standin().store().table(QStringLiteral("customers")).find(uid);
            return row ? QString::fromStdString(row->value("email", std::string())) : QStringLiteral("(demo)");
        };
        const QString before = stored();
        const QString op = QStringLiteral("updateCustomer");
        if (!submitsUntilDone(
                fault, op, [this] { return customer->onFormSubmitted(true); },
                [this] { return customer->state().newCustomer.isComplete(); },
                [this] { return customer->state().newCustomer.error.value_or(QString()); })) {
            EXPECT_EQ(stored(), before) << "nothing stored";
            return;
        }
        EXPECT_EQ(stored(), QStringLiteral("ingrid.haugen@example.no"));
        EXPECT_EQ(customer->state().newCustomer.data->email, stored()) << "the form holds what the store holds";
        EXPECT_LE(sent(op), 2) << "sent again only by the seller";
    }

    // Ingrid deleted from the customer information dialog: whether the store still holds her, and
    // whether the dialog holds the delete as done.
    void customerDeletedOnce(Kind kind, Fault fault)
    {
        const QString uid = QStringLiteral("cust-demo-1");
        ASSERT_NO_FATAL_FAILURE(openCustomerInfo(uid));
        auto stored = [this, uid] {
            return QString::fromLatin1(h.standin().store().table(QStringLiteral("customers")).find(uid) ? "held"
                                                                                                        : "gone");
        };
        auto shown = [this] {
            return QString::fromLatin1(info->state().customerDeleteState.isComplete() ? "gone" : "held");
        };
        writeOnce(
            kind, fault, stored, shown, [this] { runTask(info->onDeleteCustomer()); }, QStringLiteral("gone"));
        if (fault == Fault::refuse)
            EXPECT_TRUE(info->state().customerDeleteState.isError());
    }

    // Ingrid's membership card printed from the customer information dialog: the prints in the
    // stand-in's log, once (none when refused); after a lost answer the next print asks first.
    void membershipCardPrintOnce(Fault fault)
    {
        const QString uid = QStringLiteral("cust-demo-1");
        ASSERT_NO_FATAL_FAILURE(openCustomerInfo(uid));
        auto prints = [this] { return int(h.standin().store().table(QStringLiteral("membershipCardPrints")).size()); };
        const QString op = QStringLiteral("printCustomerMembershipCard");
        const int sentBefore = sentUnderFault(
            op, fault, [&] { runTask(info->onPrintMembershipLabel(QStringLiteral("printer-demo-receipt-1"))); });
        settlesOnce(op, sentBefore, prints, fault == Fault::refuse ? 0 : 1);
        EXPECT_EQ(info->state().membershipCardMayHaveGone, fault != Fault::refuse) << "the next print asks first";
    }

    // Two labels of the bicycle helmet printed from the label print dialog's controller on the
    // device's label printer: the prints in the stand-in's log, once (none when refused); after a
    // lost answer the next print asks first.
    void productLabelPrintOnce(Fault fault)
    {
        labels = ProductLabelPrintCubit::create(
            {repositories.configRepository(), repositories.printerRepository(), repositories.productRepository()},
            QList<LabelPrintProduct>{{"product-demo-1", "Sykkelhjelm Pro", "HELM-100", 200}}, std::nullopt);
        ASSERT_TRUE(test::pumpUntil([&] { return labels->state().initStatus.isComplete(); }, 10000));
        // The device's label printer, as the dialog's printer field picks it.
        std::optional<BasicPrinter> printer;
        for (const BasicPrinter& p : DeviceManager::instance().deviceInfo().printers)
            if (p.printerUid == u"printer-demo-label-1")
                printer = p;
        ASSERT_TRUE(printer);
        runTask(labels->onDevicePrinterChanged(printer));
        const ProductLabelPrintState& ready = labels->state();
        ASSERT_TRUE(ready.selectedDevicePrinter && ready.selectedLabel && ready.selectedLabelSize);
        auto prints = [this] { return int(h.standin().store().table(QStringLiteral("productPrints")).size()); };
        const QString op = QStringLiteral("printProducts");
        const int sentBefore = sentUnderFault(op, fault, [&] { runTask(labels->onSubmitted()); });
        settlesOnce(op, sentBefore, prints, fault == Fault::refuse ? 0 : 1);
        EXPECT_EQ(writeWayOf(operationOf(Kind::productLabelPrint)), WriteWay::guard);
        EXPECT_EQ(labels->state().earlierPrintMayHaveGone, fault != Fault::refuse) << "the next print asks first";
    }

    // ---- The supplier's purchase price, changed when the order's line is added at another price

    void supplierPriceOnce(Kind kind, Fault fault)
    {
        const auto api = h.api().coreApi;
        SupplierProductUpdate start;
        start.purchasePrice = 15000;
        const SupplierProduct entry = runTask(SupplierRepository(api).updateSupplierProduct(
            QStringLiteral("product-gps-1"), start, QStringLiteral("supplier-demo-3"), kTenant));
        ASSERT_NO_FATAL_FAILURE(openPurchaseOrder());
        AddProductFormData form = purchaseLineForm(QStringLiteral("product-gps-1"), 1, 16000);
        // The offer to change the supplier's price shows in one state only.
        std::optional<SupplierProductPurchasePriceUpdatePrompt> offered;
        const auto watching = QObject::connect(purchase.get(), &CubitBase::changed, purchase.get(), [&] {
            if (purchase->state().promptUpdateSupplierProductPurchasePriceState.isComplete())
                offered = purchase->state().promptUpdateSupplierProductPurchasePriceState.result;
        });
        runTask(purchase->onNewAddItem(form));
        QObject::disconnect(watching);
        ASSERT_TRUE(offered);
        const SupplierProductPurchasePriceUpdatePrompt prompt = *offered;
        auto stored = [this, uid = entry.supplierProductUid] {
            const api::Json* row = h.standin().store().table(QStringLiteral("supplierProducts")).find(uid);
            return row ? QString::number(row->value("purchasePrice", qint64(0))) : QStringLiteral("(none)");
        };
        auto shown = [this] {
            return purchase->state().updateSupplierProductPurchasePriceState.isComplete() ? QStringLiteral("16000")
                                                                                          : QStringLiteral("15000");
        };
        writeOnce(
            kind, fault, stored, shown,
            [this, prompt] {
                runTask(purchase->onUpdateSupplierProductPurchasePrice(prompt.unitPrice, prompt.supplierProductUid,
                                                                       prompt.supplierSku));
            },
            QStringLiteral("16000"));
    }

    TokenRefreshNotifier notifier;
    UserManager users;
    SerialnumberInputService serials;
    std::shared_ptr<PurchaseOrderReceivementCubit> receiving;
    ClientHarness h{shortTimeout()};
    RepositoryHolder repositories{h.api().corePublicApi, h.api().deviceApi, h.api().coreApi};
    // ---- The workshop's boxes: made, edited, filled, emptied, deleted, sent and received through the
    // box's controller and the act's; after a failed act the box is read as the act's opener reads it

    // A box from this store to the other, not sent yet (or to an external workshop, which this store
    // receives back); with the case in it when one is given.
    ServiceShipment packingBox(const QString& caseUid = {}, bool toWorkshop = false)
    {
        ServiceRepository service = repositories.serviceRepository();
        const std::optional<QString> store =
            toWorkshop ? std::nullopt : std::optional<QString>(QStringLiteral("store-demo-2"));
        const std::optional<QString> workshop =
            toWorkshop ? std::optional<QString>(QStringLiteral("service-workshop-fiks")) : std::nullopt;
        ServiceShipment box = runTask(service.createServiceShipment(newClientUid(), store, workshop, std::nullopt,
                                                                    std::nullopt, kStore, kTenant));
        if (!caseUid.isEmpty())
            box = runTask(service.addServiceShipmentItems({caseUid}, box.serviceShipmentUid, kStore, kTenant));
        return box;
    }
    std::optional<ServiceShipment> storedShipment(const QString& uid)
    {
        const auto wire =
            h.standin().store().table(QStringLiteral("serviceShipments")).get<api::ServiceShipmentResponseSchema>(uid);
        if (!wire)
            return std::nullopt;
        return ServiceShipment::fromTallyraCore(*wire);
    }
    // What the write changes of a box, as a text.
    static QString shipmentFigure(Kind kind, const std::optional<ServiceShipment>& box)
    {
        if (!box)
            return QStringLiteral("gone");
        QStringList out;
        switch (kind) {
        case Kind::shipmentNote:
            return box->note;
        case Kind::shipmentDelete:
            return QStringLiteral("there");
        case Kind::shipmentCaseAdded:
        case Kind::shipmentCaseRemoved:
            for (const ServiceShipmentItem& i : box->items)
                out << i.serviceOrderUid;
            return out.join(QLatin1Char(','));
        default:
            out << QString::number(int(box->status));
            for (const ServiceShipmentItem& i : box->items)
                out << i.serviceOrderUid + QLatin1Char(':')
                        + (i.takenBackAt      ? QStringLiteral("back")
                               : i.receivedAt ? QStringLiteral("in")
                                              : QStringLiteral("out"));
            return out.join(QLatin1Char(','));
        }
    }
    int storedBoxesTracked(const QString& tracking)
    {
        return storedNamed("serviceShipments", "trackingNumber", tracking);
    }

    // A new box through the create dialog's controller; the user sends it again while the dialog
    // says its answer was lost, under the uid the page keeps for the same input.
    void shipmentCreateOnce(Fault fault)
    {
        const QString tracking = QStringLiteral("70700000777");
        auto keys = std::make_shared<ServiceIntakeIdempotencyKeys>();
        auto create = ServiceShipmentCreateCubit::create(repositories.serviceRepository(), users.user(), keys);
        const auto closing = qScopeGuard([&] { create->close(); });
        h.standin().faultRoute(QStringLiteral("createServiceShipment"), routeFault(fault));
        runTask(create->onSubmitted(QString(), std::nullopt, QStringLiteral("store-demo-2"), tracking));
        if (fault == Fault::refuse) {
            EXPECT_FALSE(create->state().write.isComplete());
            EXPECT_EQ(storedBoxesTracked(tracking), 0) << "nothing booked";
            return;
        }
        if (fault == Fault::lost || fault == Fault::repeatRefused) {
            // Landed: read back by its uid at once.
            ASSERT_TRUE(create->state().write.isComplete());
        } else {
            ASSERT_FALSE(create->state().write.isComplete());
            ASSERT_TRUE(create->state().isAnswerLost) << "the dialog says the answer was lost";
            runTask(create->onSubmitted(QString(), std::nullopt, QStringLiteral("store-demo-2"), tracking));
            ASSERT_TRUE(create->state().write.isComplete());
        }
        test::pumpEvents(kLateMs + 500);
        EXPECT_EQ(storedBoxesTracked(tracking), 1) << "booked once";
        EXPECT_TRUE(storedShipment(create->state().write.data->serviceShipmentUid))
            << "the dialog holds the store's box";
    }

    void shipmentWriteOnce(Kind kind, Fault fault)
    {
        ServiceRepository service = repositories.serviceRepository();
        const TallyraUser user = users.user();
        const bool onItsWay = kind == Kind::shipmentCaseTakenBack;
        const QString caseUid = onItsWay ? QStringLiteral("so-demo-5") : QStringLiteral("so-demo-2");
        QString uid = QStringLiteral("ship-demo-1");
        if (kind == Kind::shipmentReceived) {
            // A box at the external workshop, which comes back to this store.
            uid = packingBox(caseUid, true).serviceShipmentUid;
            runTask(service.sendServiceShipment(ServiceShipmentCustomerMessage{}, uid, kStore, kTenant));
        } else if (!onItsWay) {
            uid = packingBox(kind == Kind::shipmentCaseAdded ? QString() : caseUid).serviceShipmentUid;
        }
        auto box = ServiceShipmentCubit::create(uid, user, service, ServiceShipmentTicksCubit::create());
        std::shared_ptr<ServiceShipmentActCubit> act;
        const auto closing = qScopeGuard([&] {
            box->close();
            if (act)
                act->close();
        });
        runTask(box->onInit());
        ASSERT_TRUE(box->state().shipment.data);
        ServiceShipment after = *box->state().shipment.data;
        std::function<void()> write;
        switch (kind) {
        case Kind::shipmentNote:
            after.note = QStringLiteral("Skjør skjerm");
            write = [&] { runTask(box->onNoteChanged(QStringLiteral("Skjør skjerm"))); };
            break;
        case Kind::shipmentDelete:
            write = [&] { runTask(box->onDeleted()); };
            break;
        case Kind::shipmentCaseAdded: {
            ServiceShipmentItem item;
            item.serviceOrderUid = caseUid;
            after.items.append(item);
            write = [&] {
                box->onCaseNumberScanned(QStringLiteral("SO-2002"));
                EXPECT_TRUE(test::pumpUntil([&] { return box->state().pendingScans == 0; }, 10000));
            };
            break;
        }
        case Kind::shipmentCaseRemoved:
            after.items.clear();
            write = [&] { runTask(box->onCaseRemoved(box->state().shipment.data->items.first())); };
            break;
        case Kind::shipmentCaseTakenBack:
            // The last case taken back ends the box.
            after.status = ServiceShipmentStatusENUM::received;
            after.items.first().takenBackAt = after.createdAt;
            write = [&] { runTask(box->onCaseTakenBack(box->state().shipment.data->items.first())); };
            break;
        case Kind::shipmentSent:
        case Kind::shipmentReceived: {
            const bool sending = kind == Kind::shipmentSent;
            after.status = sending ? ServiceShipmentStatusENUM::inTransit : ServiceShipmentStatusENUM::received;
            if (!sending)
                after.items.first().receivedAt = after.createdAt;
            write = [&, sending] {
                ServiceShipmentActSetup setup;
                setup.act = sending ? ServiceShipmentActENUM::send : ServiceShipmentActENUM::receive;
                setup.boxes = {ServiceShipmentActBox{*box->state().shipment.data,
                                                     sending ? QList<QString>{} : QList<QString>{caseUid}}};
                setup.userLanguage = QStringLiteral("nb");
                setup.tenantLanguage = QStringLiteral("nb");
                act = ServiceShipmentActCubit::create(user, service, TemplateRepository(h.api().coreApi), setup);
                runTask(act->onInit());
                ASSERT_TRUE(act->state().reads.isComplete());
                runTask(act->onSubmitted());
                // What the act's opener does with the box when the dialog closes.
                if (const auto& done = act->state().write.result; act->state().write.isComplete() && done)
                    runTask(box->onReceived(done->shipment));
                else
                    runTask(box->onActFailed(act->state().refusal.value && act->state().refusal.value->outcomeUnknown));
            };
            break;
        }
        default:
            FAIL() << "no box write for " << nameOf(kind);
        }
        auto stored = [&] { return shipmentFigure(kind, storedShipment(uid)); };
        auto shown = [&] {
            if (kind == Kind::shipmentDelete)
                return box->state().deletion.isComplete() ? QStringLiteral("gone") : QStringLiteral("there");
            return shipmentFigure(kind, box->state().shipment.data);
        };
        writeOnce(kind, fault, stored, shown, write,
                  kind == Kind::shipmentDelete ? QStringLiteral("gone") : shipmentFigure(kind, after));
    }

    // ---- A case's own writes and its quote, through the case's controller and the quote's and the
    // text's dialogs' controllers; after an unknown outcome the case is read as those dialogs read it

    std::optional<ServiceOrder> storedCase(const QString& uid)
    {
        const auto wire =
            h.standin().store().table(QStringLiteral("serviceOrders")).get<api::ServiceOrderResponseSchema>(uid);
        if (!wire)
            return std::nullopt;
        return ServiceOrder::fromTallyraCore(*wire);
    }
    QList<api::Json> storedCaseRows(const char* table, const QString& uid)
    {
        QList<api::Json> rows;
        for (const auto& [key, row] : h.standin().store().table(QLatin1String(table)).rows()) {
            const api::Json& held = row.contains("notification") ? row.at("notification") : row;
            if (held.value("serviceOrderUid", std::string()) == uid.toStdString())
                rows.append(held);
        }
        return rows;
    }
    static QString caseFigure(Kind kind, const std::optional<ServiceOrder>& c)
    {
        if (!c)
            return QStringLiteral("none");
        switch (kind) {
        case Kind::caseTitle:
            return c->title;
        case Kind::caseAssigned:
            return c->assignedUserUid;
        default:
            return QString::number(int(c->quoteState)) + u'/' + QString::number(c->quotedPrice.value_or(-1));
        }
    }

    void caseWriteOnce(Kind kind, Fault fault)
    {
        ServiceRepository service = repositories.serviceRepository();
        const TallyraUser user = users.user();
        const QString uid = kind == Kind::caseMessage ? QStringLiteral("service-case-demo-2")
            : kind == Kind::caseSalesOrder            ? QStringLiteral("service-case-detail-1")
                                                      : QStringLiteral("service-case-detail-2");
        const QString noteText = QStringLiteral("Ringt kunden, hun henter fredag");
        QString entryUid;
        if (kind == Kind::caseEntryEdited) {
            ServiceEventCreate create;
            create.serviceEventUid = newClientUid();
            create.eventType = ServiceEventTypeENUM::note;
            create.note = QStringLiteral("Ringt kunden");
            create.visibility = VisibilityENUM::internal;
            runTask(service.createServiceOrderEvent(create, uid, kStore, kTenant));
            entryUid = create.serviceEventUid;
        }
        if (kind == Kind::quoteDecision || kind == Kind::quoteWithdrawn) {
            ServiceOrderQuoteRequest offer;
            offer.quotedPrice = 89000;
            runTask(service.sendServiceOrderQuote(offer, uid, kStore, kTenant));
        }
        auto caseCubit = std::make_shared<ServiceOrderCaseCubit>(
            service, repositories.customerRepository(), repositories.orderRepository(),
            repositories.productRepository(), false, uid, kStore, user);
        std::shared_ptr<CubitBase> dialogCubit;
        const auto closing = qScopeGuard([&] {
            caseCubit->close();
            if (dialogCubit)
                dialogCubit->close();
        });
        runTask(caseCubit->onInit());
        ASSERT_TRUE(caseCubit->state().serviceOrder.data);
        const ServiceOrderQuoteTarget target{user, service, uid, kStore};
        std::function<QString()> stored = [&] { return caseFigure(kind, storedCase(uid)); };
        std::function<QString()> shown = [&] { return caseFigure(kind, caseCubit->state().serviceOrder.data); };
        std::function<void()> write;
        QString landed;
        switch (kind) {
        case Kind::caseTitle:
            landed = QStringLiteral("Hjelmen sprakk i låsen");
            write = [&] {
                ServiceOrderUpdate update;
                update.title = landed;
                runTask(caseCubit->onFieldsUpdated(update));
            };
            break;
        case Kind::caseAssigned:
            landed = QStringLiteral("user-demo-2");
            write = [&] { runTask(caseCubit->onAssigned(landed)); };
            break;
        case Kind::caseSalesOrder: {
            // The case's two priced lines billed on one sales order, through the case dialog's parts.
            auto billed = [](const QList<ServiceOrderItem>& items) {
                QStringList out;
                for (const ServiceOrderItem& i : items)
                    out << (i.salesOrderUid.isEmpty() ? QStringLiteral("-") : QStringLiteral("billed"));
                return out.join(u',');
            };
            stored = [&, billed] {
                const std::optional<ServiceOrder> c = storedCase(uid);
                return c ? billed(c->items) : QString();
            };
            shown = [&, billed] {
                const auto& c = caseCubit->state().serviceOrder.data;
                return c ? billed(c->items) : QString();
            };
            landed = QStringLiteral("billed,billed");
            std::shared_ptr<ServiceOrderCasePartsCubit> casePartsCubit =
                ServiceOrderCasePartsHolder::of(&window, caseCubit, user)->cubit();
            write = [&, casePartsCubit] { runTask(casePartsCubit->onSalesOrderCreated()); };
            break;
        }
        case Kind::caseNote:
        case Kind::caseEntryEdited: {
            const bool editing = kind == Kind::caseEntryEdited;
            stored = [&, editing] {
                QStringList out;
                for (const api::Json& e : storedCaseRows("serviceEvents", uid))
                    if (editing ? e.value("serviceEventUid", std::string()) == entryUid.toStdString()
                                : e.value("note", std::string()) == noteText.toStdString())
                        out << QString::fromStdString(e.value("note", std::string()));
                return out.join(u'|');
            };
            shown = [&, editing] {
                QStringList out;
                for (const ServiceEvent& e : caseCubit->state().events.data.value_or(QList<ServiceEvent>{}))
                    if (editing ? e.serviceEventUid == entryUid : e.note == noteText)
                        out << e.note;
                return out.join(u'|');
            };
            landed = noteText;
            write = [&, editing] {
                if (!editing) {
                    runTask(caseCubit->onNoteSubmitted(noteText, false, VisibilityENUM::internal));
                    return;
                }
                for (const ServiceEvent& e : caseCubit->state().events.data.value_or(QList<ServiceEvent>{}))
                    if (e.serviceEventUid == entryUid)
                        runTask(caseCubit->onEventEdited(e, noteText, VisibilityENUM::internal));
            };
            break;
        }
        case Kind::caseMessage: {
            stored = [&] { return QString::number(storedCaseRows("notifications", uid).size()); };
            shown = [&] {
                return QString::number(caseCubit->state().notifications.data.value_or(QList<Notification>{}).size());
            };
            landed = QString::number(storedCaseRows("notifications", uid).size() + 1);
            auto text = std::make_shared<ServiceOrderCaseSendTextCubit>(MessageTypeENUM::sms, kStore, uid, service,
                                                                        TemplateRepository(h.api().coreApi), user);
            dialogCubit = text;
            runTask(text->onInit());
            text->onTextPicked(QStringLiteral("SMS_SERVICE_ORDER_CREATED"));
            write = [&, text] {
                runTask(text->onSubmitted());
                // What the dialog does with an unknown outcome; it sends nothing again.
                if (text->state().isOutcomeUnknown()) {
                    runTask(caseCubit->onWriteAnswerLost(caseCubit->seen()));
                    runTask(text->onSubmitted());
                }
            };
            break;
        }
        case Kind::quoteSent: {
            landed = QString::number(int(ServiceOrderQuoteStateENUM::sent)) + QStringLiteral("/99000");
            auto offer = std::make_shared<ServiceOrderQuoteOfferCubit>(
                user, service, TemplateRepository(h.api().coreApi), uid, kStore, QStringLiteral("nb"));
            dialogCubit = offer;
            runTask(offer->onInit());
            write = [&, offer] {
                runTask(offer->onSavedWithoutSending(99000));
                if (offer->state().refusal.value
                    && offer->state().refusal.value->kind == ServiceOrderQuoteRefusalENUM::unknown)
                    runTask(caseCubit->onWriteAnswerLost(caseCubit->seen()));
            };
            break;
        }
        case Kind::quoteDecision: {
            landed = QString::number(int(ServiceOrderQuoteStateENUM::approved)) + QStringLiteral("/89000");
            auto decision = std::make_shared<ServiceOrderQuoteDecisionCubit>(target);
            dialogCubit = decision;
            decision->onDecisionChanged(ServiceQuoteDecisionENUM::approved);
            decision->onViaChanged(ServiceQuoteDecisionViaENUM::inPerson);
            write = [&, decision] {
                runTask(decision->onSubmitted());
                if (decision->state().isStale()) {
                    runTask(caseCubit->onWriteAnswerLost(caseCubit->seen()));
                    // A stale dialog records nothing again.
                    runTask(decision->onSubmitted());
                }
            };
            break;
        }
        case Kind::quoteWithdrawn: {
            landed = QString::number(int(ServiceOrderQuoteStateENUM::none)) + QStringLiteral("/-1");
            auto withdraw = std::make_shared<ServiceOrderQuoteWithdrawCubit>(target);
            dialogCubit = withdraw;
            write = [&, withdraw] {
                runTask(withdraw->onWithdrawn());
                if (withdraw->state().isStale()) {
                    runTask(caseCubit->onWriteAnswerLost(caseCubit->seen()));
                    runTask(withdraw->onWithdrawn());
                }
            };
            break;
        }
        default:
            FAIL() << "no case write for " << nameOf(kind);
        }
        writeOnce(kind, fault, stored, shown, write, landed);
    }

    // ---- The workshop's saved case lists, through the lists' controller

    void savedListWriteOnce(Kind kind, Fault fault)
    {
        ServiceRepository service = repositories.serviceRepository();
        const QString uid = newClientUid();
        if (kind != Kind::savedListCreate) {
            ServiceSavedListCreate create;
            create.savedListUid = uid;
            create.name = QStringLiteral("Venter på deler");
            create.sortBy = QStringLiteral("createdAt");
            create.sortDirection = SortDirectionENUM::desc;
            runTask(service.createServiceSavedList(create, kTenant));
        }
        auto lists = ServiceOrdersSavedListsCubit::create(service, users.user());
        const auto closing = qScopeGuard([&] { lists->close(); });
        ASSERT_TRUE(test::pumpUntil([&] { return lists->state().savedLists.isComplete(); }, 10000));
        auto stored = [&] {
            const api::Json* row = h.standin().store().table(QStringLiteral("serviceSavedLists")).find(uid);
            return row ? QString::fromStdString(row->value("name", std::string())) : QStringLiteral("gone");
        };
        auto shown = [&] {
            const std::optional<ServiceSavedList> list = lists->state().savedListFor(uid);
            return list ? list->name : QStringLiteral("gone");
        };
        std::function<void()> write;
        QString landed;
        switch (kind) {
        case Kind::savedListCreate:
            landed = QStringLiteral("Mine saker");
            write = [&] {
                runTask(lists->onSavedListCreated(ServiceOrderSearch{}, landed, uid, ServiceOrderSortByENUM::title,
                                                  SortDirectionENUM::asc));
            };
            break;
        case Kind::savedListRename:
            landed = QStringLiteral("Venter på deler fra Shimano");
            write = [&] { runTask(lists->onSavedListRenamed(*lists->state().savedListFor(uid), landed)); };
            break;
        case Kind::savedListDelete:
            landed = QStringLiteral("gone");
            write = [&] { runTask(lists->onSavedListDeleted(*lists->state().savedListFor(uid))); };
            break;
        default:
            FAIL() << "no saved list write for " << nameOf(kind);
        }
        writeOnce(kind, fault, stored, shown, write, landed);
    }

    // ---- The marks of the workshop's inbox, through the inbox's controller

    void inboxMarkOnce(Kind kind, Fault fault)
    {
        ServiceRepository service = repositories.serviceRepository();
        auto inbox = ServiceInboxCubit::create(nullptr, ServiceInboxBackend::of(service), users.user());
        const auto closing = qScopeGuard([&] { inbox->close(); });
        ASSERT_TRUE(test::pumpUntil([&] { return inbox->state().lines.isComplete(); }, 10000));
        ASSERT_FALSE(inbox->state().lines.data->isEmpty());
        // The newest line.
        const QString uid = inbox->state().lines.data->first().serviceUserNotificationUid;
        if (kind == Kind::inboxTickedUnread) {
            runTask(service.markServiceUserNotificationRead(uid, kTenant));
            runTask(inbox->onRetried());
            ASSERT_TRUE(inbox->state().lines.isComplete());
        }
        const QList<ServiceUserNotification> listed = *inbox->state().lines.data;
        auto marks = [&](const std::function<bool(const QString&)>& isRead) {
            QStringList out;
            for (const ServiceUserNotification& line : listed)
                if (kind == Kind::inboxAllRead || line.serviceUserNotificationUid == uid)
                    out << (isRead(line.serviceUserNotificationUid) ? QStringLiteral("read")
                                                                    : QStringLiteral("unread"));
            return out.join(u',');
        };
        auto stored = [&] {
            return marks([&](const QString& each) {
                const api::Json* row = h.standin().store().table(QStringLiteral("serviceUserNotifications")).find(each);
                return row && row->contains("readAt") && !row->at("readAt").is_null();
            });
        };
        auto shown = [&] {
            return marks([&](const QString& each) {
                for (const ServiceUserNotification& line : inbox->state().lines.data.value_or(listed))
                    if (line.serviceUserNotificationUid == each)
                        return line.readAt.has_value();
                return false;
            });
        };
        std::optional<ServiceUserNotification> line;
        for (const ServiceUserNotification& each : listed)
            if (each.serviceUserNotificationUid == uid)
                line = each;
        ASSERT_TRUE(line);
        std::function<void()> write;
        QString landed;
        switch (kind) {
        case Kind::inboxLineRead:
            landed = QStringLiteral("read");
            write = [&] { runTask(inbox->onLineRead(*line)); };
            break;
        case Kind::inboxTickedUnread:
            landed = QStringLiteral("unread");
            write = [&] {
                inbox->onLineTickToggled(*line);
                runTask(inbox->onTickedMarkedUnread());
            };
            break;
        case Kind::inboxAllRead: {
            QStringList all;
            for (qsizetype i = 0; i < listed.size(); ++i)
                all << QStringLiteral("read");
            landed = all.join(u',');
            write = [&] { runTask(inbox->onAllMarkedRead()); };
            break;
        }
        default:
            FAIL() << "no inbox mark for " << nameOf(kind);
        }
        writeOnce(kind, fault, stored, shown, write, landed);
    }

    // ---- A case's secrets, through the secrets' controller

    void secretWriteOnce(Kind kind, Fault fault)
    {
        const QString uid = QStringLiteral("service-case-detail-2");
        ServiceRepository service = repositories.serviceRepository();
        if (kind == Kind::secretDeleted) {
            ServiceOrderSecretCreate create;
            create.secretUid = newClientUid();
            create.label = QStringLiteral("Skjermlås");
            create.value = QStringLiteral("2468");
            runTask(service.createServiceOrderSecret(create, uid, kStore, kTenant));
        }
        auto secrets = std::make_shared<ServiceOrderCaseSecretsCubit>(
            users.user(), service, repositories.tenantRepository(), uid, kStore, false, false, std::function<void()>{},
            std::function<void()>{});
        const auto closing = qScopeGuard([&] { secrets->close(); });
        runTask(secrets->onInit());
        ASSERT_TRUE(secrets->state().secrets.isComplete());
        auto stored = [&] {
            QStringList out;
            if (const api::Json* row = h.standin().store().table(QStringLiteral("serviceOrders")).find(uid))
                for (const api::Json& secret : row->value("secrets", api::Json::array()))
                    out << QString::fromStdString(secret.value("label", std::string()));
            return out.join(u',');
        };
        auto shown = [&] {
            QStringList out;
            for (const ServiceOrderSecret& secret : secrets->state().secrets.data.value_or(QList<ServiceOrderSecret>{}))
                out << secret.label;
            return out.join(u',');
        };
        std::function<void()> write;
        QString landed;
        if (kind == Kind::secretAdded) {
            landed = QStringLiteral("PIN-kode");
            write = [&] { runTask(secrets->onSecretAdded(landed, QStringLiteral("1357"))); };
        } else {
            write = [&] { runTask(secrets->onSecretDeleted(secrets->state().secrets.data->first())); };
        }
        writeOnce(kind, fault, stored, shown, write, landed);
    }

    // The case's intake slip through the papers' controller: printed once, or told as one that may
    // have gone out; nothing is printed again by itself.
    void casePaperPrintOnce(Fault fault)
    {
        const QString uid = QStringLiteral("service-case-detail-1");
        auto papers = std::make_shared<ServiceOrderCasePapersCubit>(
            repositories.serviceRepository(), repositories.printerRepository(), uid, users.user(),
            [](AvailablePrintActionENUM) { return QList<BasicPrinter>{}; });
        const auto closing = qScopeGuard([&] { papers->close(); });
        auto printed = [&] {
            int n = 0;
            for (const auto& [key, row] : h.standin().store().table(QStringLiteral("serviceOrderPrints")).rows())
                n += row.value("serviceOrderUid", std::string()) == uid.toStdString() ? 1 : 0;
            return n;
        };
        const int before = printed();
        const QString op = QStringLiteral("printServiceOrder");
        const int sentBefore = sent(op);
        h.standin().faultRoute(op, routeFault(fault));
        const ServiceIntakePrint outcome =
            runTask(papers->onPrinted(ServiceOrderPrintTypeENUM::intakeSlip, QStringLiteral("printer-demo-receipt-1")));
        EXPECT_NE(outcome.state, ServiceIntakePrintStateENUM::printed);
        if (fault != Fault::refuse)
            EXPECT_EQ(outcome.state, ServiceIntakePrintStateENUM::unknown) << "told as one that may have gone out";
        EXPECT_FALSE(papers->state().printOf(ServiceOrderPrintTypeENUM::intakeSlip).isPrinting);
        const int expected = before + (fault == Fault::refuse ? 0 : 1);
        test::pumpUntil([&] { return printed() == expected; }, kRecoveryMs);
        test::pumpEvents(kLateMs + 500);
        EXPECT_EQ(printed(), expected) << "printed once";
        EXPECT_EQ(sent(op) - sentBefore, 1) << "nothing sent again without the user";
    }

    // ---- The customer's last writes: a contact of the register changed or deleted, TWO invoice
    // asked for the customer or a contact, through their controllers

    void customerRestOnce(Kind kind, Fault fault)
    {
        const CustomerContactsBackend contacts =
            CustomerContactsBackend::of(repositories.customerRepository(), repositories.customerContactRepository());
        const QString nordmarka = QStringLiteral("cust-demo-3");
        std::function<QString()> stored;
        std::function<QString()> shown;
        std::function<void()> write;
        QString landed;
        std::shared_ptr<CubitBase> opened;
        const auto closing = qScopeGuard([&] {
            if (opened)
                opened->close();
        });
        switch (kind) {
        case Kind::contactChanged:
        case Kind::contactDeleted: {
            // A contact of the register alone: one linked to a customer is not deleted.
            CustomerContactCreate create;
            create.firstname = QStringLiteral("Tone");
            create.lastname = QStringLiteral("Fjellstad");
            create.email = QStringLiteral("tone.fjellstad@example.no");
            const QString uid = runTask(repositories.customerContactRepository().createCustomerContact(create, kTenant))
                                    .customerContactUid;
            const api::Json* row = h.standin().store().table(QStringLiteral("customerContacts")).find(uid);
            ASSERT_TRUE(row);
            CustomerContactFormData form;
            form.customerContactUid = uid;
            form.firstname = QString::fromStdString(row->value("firstname", std::string()));
            form.lastname = QString::fromStdString(row->value("lastname", std::string()));
            form.email = QString::fromStdString(row->value("email", std::string()));
            form.mobile = QString::fromStdString(row->value("mobile", std::string()));
            contact = std::make_shared<CustomerContactFormCubit>(contacts, form, std::nullopt);
            opened = contact;
            const QString was = *form.lastname;
            stored = [this, uid] {
                const api::Json* now = h.standin().store().table(QStringLiteral("customerContacts")).find(uid);
                return now ? QString::fromStdString(now->value("lastname", std::string())) : QStringLiteral("(gone)");
            };
            // The form's contact once saved; until then the one it was opened with.
            shown = [this, was] {
                const auto& busy = contact->state().busyState;
                if (!busy.isComplete())
                    return was;
                return busy.data->deleted ? QStringLiteral("(gone)") : busy.data->updated->lastname;
            };
            if (kind == Kind::contactChanged) {
                landed = QStringLiteral("Fjellstad-Berg");
                contact->onLastnameChanged(landed);
                write = [this] { runTask(contact->onFormSubmitted()); };
            } else {
                landed = QStringLiteral("(gone)");
                write = [this] { runTask(contact->onDeleteCustomerContact()); };
            }
            break;
        }
        case Kind::customerExtensionAdded: {
            ASSERT_NO_FATAL_FAILURE(openCustomerInfo(nordmarka));
            stored = [this, nordmarka] {
                const api::Json* row = h.standin().store().table(QStringLiteral("customers")).find(nordmarka);
                return QString::number(row ? row->value("extensions", api::Json::array()).size() : 0);
            };
            shown = [this] { return QString::number(info->state().customer.data->extensions.size()); };
            landed = QStringLiteral("1");
            write = [this] { runTask(info->onActivateExtension(CustomerExtensionCodeENUM::twoInvoice)); };
            break;
        }
        default: {
            ASSERT_EQ(kind, Kind::contactExtensionAsked);
            // Nordmarka invoices by TWO; its contact Per gets it asked for.
            CustomerExtensionCreate extension;
            extension.storeUid = kStore;
            const Customer customer =
                runTask(repositories.customerRepository().createCustomerExtension(extension, nordmarka, kTenant));
            const CustomerContact per = customer.contacts.value(0);
            ASSERT_EQ(per.customerContactUid, QStringLiteral("contact-demo-1"));
            auto asking = std::make_shared<TwoInvoiceExtensionActivationCubit>(contacts, per, nordmarka);
            opened = asking;
            stored = [this, nordmarka] {
                return QString::fromLatin1(h.standin()
                                                   .store()
                                                   .table(QStringLiteral("twoInvoiceRequests"))
                                                   .contains(nordmarka + QStringLiteral("/contact-demo-1"))
                                               ? "asked"
                                               : "none");
            };
            // Asked while it waits for the contact to carry TWO invoice, or once it does.
            shown = [asking] {
                const auto& a = asking->state().activationState;
                return QString::fromLatin1(a.isInProgress() || a.isComplete() ? "asked" : "none");
            };
            landed = QStringLiteral("asked");
            write = [asking] { runTask(asking->onInit()); };
            break;
        }
        }
        writeOnce(kind, fault, stored, shown, write, landed);
    }

    // ---- The customer form's own writes beside the customer: a consent, the ledger number, the
    // welcome e-mail. The seller sends the form again when it says the answer was lost.

    void customerEditRestOnce(Kind kind, Fault fault)
    {
        const QString op = QString::fromLatin1(operationOf(kind));
        const QString ingrid = QStringLiteral("cust-demo-1");
        CustomerFormData form;
        if (kind == Kind::welcomeEmail) {
            form.customerType = CustomerTypeENUM::person;
            form.firstname = QStringLiteral("Solveig");
            form.lastname = QStringLiteral("Brekke");
            form.email = QStringLiteral("solveig.brekke@example.no");
            form.mobile = QStringLiteral("+4791234567");
            form.sendWelcomeEmail = true;
        } else {
            form =
                CustomerFormData::fromCustomer(runTask(repositories.customerRepository().getCustomer(ingrid, kTenant)));
        }
        openCustomerEdit(form);
        std::function<QString()> stored;
        std::function<QString()> shown;
        QString landed;
        switch (kind) {
        case Kind::consentChanged:
            customer->onConsentStatusChanged(QStringLiteral("consent-sms"), QStringLiteral("STORE"), true);
            stored = [this, ingrid] {
                QStringList out;
                const api::Json* row = h.standin().store().table(QStringLiteral("customers")).find(ingrid);
                for (const auto& c : row ? row->value("consents", api::Json::array()) : api::Json::array())
                    if (c.value("consentUid", std::string()) == "consent-sms")
                        out << (c.value("status", false) ? QStringLiteral("yes") : QStringLiteral("no"));
                return out.join(u',');
            };
            shown = [this] {
                return customer->state().newCustomer.isComplete() && customer->state().pendingConsentChanges.isEmpty()
                    ? QStringLiteral("yes")
                    : QString();
            };
            landed = QStringLiteral("yes");
            break;
        case Kind::ledgerNumberSet:
            customer->onLedgerNumberChanged(QStringLiteral("30017"));
            stored = [this, ingrid] {
                const api::Json* row =
                    h.standin().store().table(QStringLiteral("accountingConfigs")).find(kStore + u'/' + ingrid);
                return row ? QString::fromStdString(row->value("ledgerNumber", std::string())) : QString();
            };
            shown = [this] {
                return customer->state().ledgerNumberUpdateState.isComplete() ? QStringLiteral("30017") : QString();
            };
            landed = QStringLiteral("30017");
            break;
        default:
            ASSERT_EQ(kind, Kind::welcomeEmail);
            stored = [this] {
                int n = 0;
                for (const auto& [uid, row] : h.standin().store().table(QStringLiteral("notifications")).rows())
                    n += row.value("notification", api::Json::object()).value("recipient", std::string())
                            == "solveig.brekke@example.no"
                        ? 1
                        : 0;
                return QString::number(n);
            };
            shown = [this] { return QString::number(customer->state().sendNotificationsState.isComplete() ? 1 : 0); };
            landed = QStringLiteral("1");
            break;
        }
        const QString before = stored();
        ASSERT_NE(before, landed);
        const int sentBefore = sent(op);
        h.standin().faultRoute(op, routeFault(fault));
        runTask(customer->onFormSubmitted(true));
        const QString expected = fault == Fault::refuse ? before : landed;
        // A failed consent leaves the form open and the seller sends it again; the others are done
        // with the customer.
        if (kind == Kind::consentChanged && fault != Fault::refuse) {
            if (!customer->state().newCustomer.isComplete()) {
                EXPECT_EQ(customer->state().newCustomer.error.value_or(QString()),
                          lostAnswerText(writeWayOf("addConsentChangeForCustomer")));
                runTask(customer->onFormSubmitted(true));
            }
        }
        // A welcome e-mail that lands after its uid was read back is looked for while it may land.
        test::pumpUntil([&] { return stored() == expected && shown() == expected; }, kRecoveryMs);
        test::pumpEvents(kLateMs + 500);
        EXPECT_EQ(stored(), expected) << "booked once";
        EXPECT_EQ(shown(), stored()) << "the screen holds what the store holds";
        EXPECT_LE(sent(op) - sentBefore, kind == Kind::consentChanged ? 2 : 1) << "sent again only by the seller";
        if (kind == Kind::welcomeEmail && fault != Fault::refuse)
            EXPECT_EQ(sent(op) - sentBefore, 1);
    }

    // ---- The till's last writes: the cash report's comment, the cash drawer opened

    void tillRestOnce(Kind kind, Fault fault)
    {
        ASSERT_NO_FATAL_FAILURE(openTill(true));
        if (kind == Kind::cashReportComment) {
            auto stored = [&] {
                const auto report = storedCurrentReport();
                return report ? report->comment : QStringLiteral("(no report)");
            };
            auto shown = [&] { return till->state().tillData.data->cashReport.comment; };
            writeOnce(
                kind, fault, stored, shown, [&] { runTask(till->onUpdateCashReport(QStringLiteral("Veksel talt"))); },
                QStringLiteral("Veksel talt"));
            return;
        }
        // Nothing reads back whether a drawer opened: opened once, or told as one that may have.
        ASSERT_EQ(kind, Kind::cashdrawerOpened);
        auto opened = [&] { return int(h.standin().store().table(QStringLiteral("cashdrawerOpenings")).size()); };
        const QString op = QStringLiteral("openCashdrawer");
        const int sentBefore = sentUnderFault(op, fault, [&] { runTask(till->onOpenCashdrawer()); });
        settlesOnce(op, sentBefore, opened, fault == Fault::refuse ? 0 : 1);
        const TillOperationState& state = till->state().openCashdrawerState;
        if (fault == Fault::refuse)
            EXPECT_TRUE(state.isError());
        else if (!state.isComplete())
            EXPECT_EQ(state.error.value_or(QString()), lostAnswerText(writeWayOf("openCashdrawer")))
                << "told as one that may have opened";
    }

    // ---- A pricelist's prices saved, and a campaign's products chosen, through their controllers

    void pricesSavedOnce(Kind kind, Fault fault)
    {
        pricelist = PricelistOpenCubit::create(repositories.priceRepository(), QStringLiteral("pricelist-summer"));
        ASSERT_TRUE(test::pumpUntil([&] { return pricelist->state().data.isComplete(); }, 10000));
        const PricelistPrice row = pricelist->state().data.data->prices.value(0);
        ASSERT_FALSE(row.priceUid.isEmpty());
        const qint64 next = row.price + 1000;
        auto stored = [this, uid = row.priceUid] {
            const api::Json* now = h.standin().store().table(QStringLiteral("prices")).find(uid);
            return now ? QString::number(now->value("price", qint64(0))) : QStringLiteral("(gone)");
        };
        // The list's price once saved; until then the one it was opened with.
        auto shown = [this, uid = row.priceUid] {
            for (const PricelistPrice& p : pricelist->state().data.data->prices)
                if (p.priceUid == uid)
                    return pricelist->state().savePricesState.isComplete() && pricelist->state().priceHasChanges(uid)
                        ? QString::number(pricelist->state().pricesFormData.find(uid)->newPrice)
                        : QString::number(p.price);
            return QStringLiteral("(gone)");
        };
        pricelist->onPriceNewPriceChanged(next, row);
        writeOnce(
            kind, fault, stored, shown, [this] { runTask(pricelist->onSavePricesSubmitted()); }, QString::number(next));
    }

    void campaignSelectionOnce(Kind kind, Fault fault)
    {
        const QString uid = QStringLiteral("campaign-demo-spring");
        campaignOpen = CampaignOpenCubit::create(uid, repositories.campaignRepository(),
                                                 repositories.productGroupRepository(), repositories.storeRepository());
        ASSERT_TRUE(test::pumpUntil([&] { return campaignOpen->state().campaignData.isComplete(); }, 10000));
        const auto included = [](const api::Json& row) {
            CampaignOpenState s;
            s.campaignData =
                AsyncData<Campaign>::complete(Campaign::fromTallyraCore(api::CampaignResponseSchema::fromJson(row)));
            QStringList uids = s.includedProductUids();
            uids.sort();
            return uids.join(u',');
        };
        auto stored = [this, uid, included] {
            const api::Json* row = h.standin().store().table(QStringLiteral("campaigns")).find(uid);
            return row ? included(*row) : QStringLiteral("(gone)");
        };
        auto shown = [this] {
            QStringList uids = campaignOpen->state().includedProductUids();
            uids.sort();
            return uids.join(u',');
        };
        const QString product = QStringLiteral("product-demo-1");
        QStringList after = stored().split(u',', Qt::SkipEmptyParts);
        ASSERT_FALSE(after.contains(product));
        after << product;
        after.sort();
        writeOnce(
            kind, fault, stored, shown,
            [this, product] {
                runTask(campaignOpen->onAddItemsToCampaignSelection(CampaignSelectionItemInclusionENUM::include,
                                                                    CampaignSelectionItemTypeENUM::product, {product}));
            },
            after.join(u','));
    }

    // ---- The seller's language saved from the settings: a lost answer says so, and the seller's
    // next save, the same language, ends as saved

    void accountLanguageOnce(Fault fault)
    {
        auto settings =
            AppSettingsFormCubit::create(AppSettingsFormBackend::of(repositories.tenantRepository()), users.user());
        const auto closing = qScopeGuard([&] { settings->close(); });
        auto stored = [this] {
            const standin::StandinUser* kari = h.standin().store().userByCode(QStringLiteral("1001"));
            return kari ? kari->languageCode : QString();
        };
        const QString before = stored();
        ASSERT_NE(before, QStringLiteral("sv"));
        const QString op = QStringLiteral("updateTenantAccountInfo");
        const int sentBefore = sent(op);
        settings->onLanguageCodeChanged(QStringLiteral("sv"));
        if (!submitsUntilDone(
                fault, op, [settings] { return settings->onSubmitted(); },
                [settings] { return settings->state().saveSettingsState.isComplete(); },
                [settings] { return settings->state().saveSettingsState.error.value_or(QString()); })) {
            EXPECT_EQ(stored(), before) << "nothing stored";
            return;
        }
        EXPECT_EQ(stored(), QStringLiteral("sv"));
        EXPECT_EQ(settings->state().saveSettingsState.result->languageCode, stored())
            << "the form holds what the store holds";
        EXPECT_LE(sent(op) - sentBefore, 2) << "sent again only by the seller";
    }

    // ---- The picking of order 70001 in its handling dialog's controller: the handling's status,
    // the carrier shipment of its delivery booked (the label prints with it), the label printed again

    std::shared_ptr<OrderHandlingOpenCubit> openPicking(bool withShipment)
    {
        standin::StandinStore& st = h.standin().store();
        // Bring's home delivery booked through the carrier service, and a delivery of the order by it.
        standin::Table& methods = st.table(QStringLiteral("deliveryProviderMethods"));
        api::Json method = *methods.find(QStringLiteral("method-demo-bring-home"));
        method["method"]["externalSystemMappings"] =
            api::Json::array({{{"deliveryProviderMethodMappingUid", "mapping-faults-1"},
                               {"systemCode", "PROFRAKT"},
                               {"externalId", "7"}}});
        methods.put(QStringLiteral("method-demo-bring-home"), method);
        api::Json delivery = test::loadWireFixture("order_items_action", "parcel_delivery_shipped.json");
        delivery["deliveryUid"] = "faults-delivery-1";
        delivery["deliveryProviderUid"] = delivery["shipping"]["deliveryProviderUid"] = "provider-demo-bring";
        delivery["deliveryProviderMethodUid"] = delivery["shipping"]["deliveryProviderMethodUid"] =
            "method-demo-bring-home";
        if (!withShipment)
            delivery["shipping"].erase("shippingId");
        st.table(QStringLiteral("orderDeliveries"))
            .put(QStringLiteral("faults-delivery-1"),
                 api::Json{{"orderUid", "search-order-70001"}, {"delivery", delivery}});
        const auto handling = st.table(QStringLiteral("handlings"))
                                  .get<api::HandlingResponseSchema>(QStringLiteral("handling-demo-picking"));
        auto cubit =
            OrderHandlingOpenCubit::create({repositories.orderRepository(), repositories.orderHandlingRepository(),
                                            repositories.stockRepository(), repositories.templateRepository(),
                                            repositories.notificationRepository(), repositories.deliveryRepository()},
                                           Handling::fromTallyraCore(*handling), QStringLiteral("search-order-70001"),
                                           kStore, QStringLiteral("oh-demo-70001-picking"));
        createdForm = cubit;
        [&] {
            ASSERT_TRUE(test::pumpUntil([&] { return !cubit->state().initStatus.isInProgress(); }, 10000));
            ASSERT_TRUE(cubit->state().initStatus.isComplete())
                << cubit->state().initStatus.error.value_or(QString()).toStdString();
        }();
        return cubit;
    }

    void orderHandlingOnce(Kind kind, Fault fault)
    {
        const std::shared_ptr<OrderHandlingOpenCubit> picking = openPicking(kind == Kind::shippingLabelPrint);
        if (HasFatalFailure())
            return;
        if (kind == Kind::handlingStatus || kind == Kind::handlingCompleted) {
            // Picking started or completed: the handling's state in the store and as the dialog holds the order.
            const bool completing = kind == Kind::handlingCompleted;
            const auto figure = [](bool started, bool complete) {
                return started ? QStringLiteral("IN_PROGRESS")
                    : complete ? QStringLiteral("COMPLETE")
                               : QStringLiteral("OTHER");
            };
            auto stored = [this, figure] {
                const auto o = standin::order_figures::anyOrder(
                    h.standin().store(), QStringLiteral("search-order-70001"), QDateTime::currentDateTimeUtc());
                if (o)
                    for (const auto& e : o->orderhandlings)
                        if (e.orderHandlingUid == QStringLiteral("oh-demo-70001-picking"))
                            return figure(e.state == api::HandlingStateENUM::inProgress,
                                          e.state == api::HandlingStateENUM::complete);
                return QStringLiteral("(none)");
            };
            auto shown = [picking, figure] {
                const std::optional<OrderHandling> e = picking->state().orderHandling();
                if (!e)
                    return QStringLiteral("(none)");
                return figure(e->state == HandlingStateENUM::inProgress, e->state == HandlingStateENUM::complete);
            };
            if (completing) {
                // Every line marked, no message sent with it: the completion alone.
                runTask(picking->onItemSelectionToggledAll());
                if (picking->state().submissionOptions.sendSMS)
                    picking->onSendSMSToggled();
                if (picking->state().submissionOptions.sendEmail)
                    picking->onSendEmailToggled();
                if (picking->state().submissionOptions.printPickupNote)
                    picking->onPrintPickupLabelsToggled();
                ASSERT_TRUE(picking->state().isAllSelected());
            }
            writeOnce(
                kind, fault, stored, shown,
                [picking, completing] {
                    if (completing)
                        runTask(picking->onSubmitted());
                    else
                        runTask(picking->onUpdateOrderHandlingStatus(HandlingStateENUM::inProgress));
                },
                completing ? QStringLiteral("COMPLETE") : QStringLiteral("IN_PROGRESS"));
            if (completing) {
                EXPECT_EQ(picking->state().isAnySelected(), fault == Fault::refuse) << "the lines are done once it is";
                // Landed after the client gave up, the completion shows but is not told as done.
                EXPECT_EQ(picking->state().handlingSubmissionState.isComplete(), fault == Fault::lost);
            } else {
                EXPECT_EQ(picking->state().updateOrderHandlingStatusState.isComplete(), fault != Fault::refuse);
            }
            return;
        }
        // The delivery's shipment and the carrier's labels in the store; the shipment as the dialog holds it.
        auto labels = [this] { return int(h.standin().store().table(QStringLiteral("profraktLabels")).size()); };
        auto shipment = [this] {
            const api::Json* row =
                h.standin().store().table(QStringLiteral("orderDeliveries")).find(QStringLiteral("faults-delivery-1"));
            const api::Json& shipping = row->at("delivery").at("shipping");
            return shipping.contains("shippingId") && !shipping.at("shippingId").is_null() ? 1 : 0;
        };
        auto stored = [&] { return QStringLiteral("%1 shipment, %2 labels").arg(shipment()).arg(labels()); };
        auto shown = [&] {
            const int held = int(picking->state().alreadyCreatedProfraktDeliveries().size());
            // The dialog holds no count of labels: it holds the shipment, whose label printed with it.
            return QStringLiteral("%1 shipment, %2 labels")
                .arg(held)
                .arg(kind == Kind::shippingBooked ? held : labels());
        };
        if (kind == Kind::shippingBooked) {
            writeOnce(
                kind, fault, stored, shown,
                [picking] { runTask(picking->onPrintProfraktShippingLabels(QStringLiteral("faults-delivery-1"))); },
                QStringLiteral("1 shipment, 1 labels"));
            EXPECT_EQ(picking->state().printProfraktShippingLabelState.isComplete(), fault != Fault::refuse)
                << "a shipment booked counts as booked";
            return;
        }
        const QString op = QString::fromLatin1(operationOf(kind));
        const int sentBefore = sentUnderFault(
            op, fault, [&] { runTask(picking->onPrintProfraktShippingLabels(QStringLiteral("faults-delivery-1"))); });
        settlesOnce(op, sentBefore, labels, fault == Fault::refuse ? 0 : 1);
        EXPECT_EQ(picking->state().printMayHaveGone.contains(QStringLiteral("faults-delivery-1")),
                  fault != Fault::refuse)
            << "the next print asks first";
    }

    // ---- An invoice paid in, and a web order's reservation captured

    // The order of 249,00 put on an invoice of its whole amount, nothing of it paid in yet.
    Order seedInvoicedOrder()
    {
        const Order order = seedOrder();
        standin::Table& orders = h.standin().store().table(standin::order_figures::kOrders);
        auto wire = *orders.get<api::OrderResponseSchema>(order.orderUid);
        api::SettlementResponseSchema invoice;
        invoice.settlementUid = QStringLiteral("faults-invoice-1");
        invoice.settlementCode = QStringLiteral("INVOICE");
        invoice.settlementName = QStringLiteral("Faktura");
        invoice.state = api::SettlementStateENUM::complete;
        invoice.status = api::SettlementStatusENUM::captured;
        invoice.amount = 24900;
        invoice.storeUid = kStore;
        invoice.createdAt = *api::DateTime::parse("2026-12-02T09:00:00Z");
        invoice.lastModifiedAt = invoice.createdAt;
        wire.settlements = {invoice};
        wire.settleState = api::OrderSettleStateENUM::complete;
        wire.settlementTotals.remaining = 0;
        wire.settlementTotals.remainingRounded = 0;
        orders.put(wire.orderUid, wire.toJson());
        return runTask(repositories.orderRepository().getOrder(order.orderUid, kStore, kTenant));
    }
    // What the invoice of the order holds as paid in.
    QString invoicePaidIn(const QString& orderUid)
    {
        const auto wire =
            h.standin().store().table(standin::order_figures::kOrders).get<api::OrderResponseSchema>(orderUid);
        for (const auto& s : wire->settlements)
            if (s.settlementUid == QStringLiteral("faults-invoice-1"))
                return QStringLiteral("%1 in %2").arg(s.paymentAmount).arg(s.paymentCount);
        return QStringLiteral("(none)");
    }
    static QString paidIn(const std::optional<Order>& order)
    {
        if (order)
            for (const Settlement& s : order->settlements)
                if (s.settlementUid == QStringLiteral("faults-invoice-1"))
                    return QStringLiteral("%1 in %2").arg(s.paymentAmount).arg(s.paymentCount);
        return QStringLiteral("(none)");
    }

    // The invoice paid in at the counter through the payment dialog (a payment order of its own,
    // its settlement under a kept uid), a payment registered on the invoice by hand (no uid: read
    // back, looked for while it may land, sent again only on the user's yes), a web order's
    // reservation captured on its receipt (a kept capture uid). The recovery is the screen's: a
    // payment or capture told as unknown is sent again on the seller's Ctrl+Enter or Prøv igjen,
    // under the same uid; nothing goes again before that.
    void invoiceOrCaptureOnce(Kind kind, Fault fault)
    {
        const QString op = QString::fromLatin1(operationOf(kind));
        if (kind == Kind::invoicePaymentRegistered) {
            const Order order = seedInvoicedOrder();
            const Settlement invoice = order.settlements.value(0);
            auto registering = RegisterPaymentCubit::create(order, repositories.orderRepository(), invoice);
            const auto closing = qScopeGuard([&] { registering->close(); });
            registering->onAmountChanged(10000);
            auto shown = [&] {
                const auto& r = registering->state().registerPaymentState;
                return r.isComplete() ? QStringLiteral("%1 in 1").arg(r.result->amount) : QStringLiteral("0 in 0");
            };
            writeOnce(
                kind, fault, [&] { return invoicePaidIn(order.orderUid); }, shown,
                [&] { runTask(registering->onSubmitted()); }, QStringLiteral("10000 in 1"));
            if (fault != Fault::refuse)
                EXPECT_FALSE(registering->state().earlierTryMayLand) << "nothing left to ask about";
            return;
        }
        Order order;
        std::function<QString()> stored;
        std::function<QString()> shown;
        if (kind == Kind::invoicePaidAtCounter) {
            order = seedInvoicedOrder();
            stored = [this, orderUid = order.orderUid] { return invoicePaidIn(orderUid); };
            shown = [this] { return paidIn(paymentView()->session()->paymentData().order); };
            PaymentDialogOptions options;
            options.type = PaymentTypeENUM::invoicePayment;
            options.order = order;
            options.invoiceSettlement = order.settlements.value(0);
            openPayment(order, options);
            h.standin().faultRoute(op, routeFault(fault));
            pay(PaymentMethodCodeENUM::cash);
            if (HasFatalFailure())
                return;
        } else {
            const QString web = standin::settlement_figures::seedWebOrder(
                h.standin().store(), kStore, 24900, {{"faults-res-1", 24900, "2026-12-01T10:00:00Z"}});
            order = runTask(repositories.orderRepository().getOrder(web, kStore, kTenant));
            // The reservation's captured amount in the store and as the session holds the order.
            const auto captured = [](const QList<Settlement>& held) {
                for (const Settlement& s : held)
                    if (s.settlementUid == QStringLiteral("faults-res-1"))
                        return QString::number(s.capturedAmount);
                return QStringLiteral("(none)");
            };
            stored = [this, web, captured] {
                const auto wire =
                    h.standin().store().table(standin::order_figures::kOrders).get<api::OrderResponseSchema>(web);
                return captured(Order::fromTallyraCore(*wire).settlements) + QStringLiteral(" in ")
                    + QString::number(h.standin().store().table(standin::settlement_figures::kCaptures).size());
            };
            shown = [this, captured] {
                const PaymentData& data = paymentView()->session()->paymentData();
                return captured(data.order ? data.order->settlements : QList<Settlement>{}) + QStringLiteral(" in ")
                    + QString::number(data.orderReceipt
                                      && data.orderReceipt->settleState == ReceiptStateENUM::complete);
            };
            openPayment(order);
            ASSERT_TRUE(
                test::pumpUntil([&] { return shows(QStringLiteral("paymentUseAuthorizedPaymentView")); }, 10000));
            auto* step = find(QStringLiteral("paymentUseAuthorizedPaymentView"));
            ASSERT_TRUE(test::pumpUntil([&] { return step->isAncestorOf(QApplication::focusWidget()); }, 5000));
            h.standin().faultRoute(op, routeFault(fault));
            test::tap(Qt::Key_Return, Qt::ControlModifier);
        }
        const QString landed = QStringLiteral("24900 in 1");
        // The failure the screen shows, and the way it offers to go on.
        auto failed = [&] {
            if (kind == Kind::invoicePaidAtCounter)
                return shows(QStringLiteral("paymentProcessingStartError"));
            auto* step = paymentView()->findChild<PaymentUseAuthorizedPaymentView*>();
            return step && step->isVisible() && step->cubit()->state().submitState.isError();
        };
        ASSERT_TRUE(test::pumpUntil([&] { return failed() || flowEndsWithACompletedPayment(); }, kRecoveryMs));
        if (fault == Fault::refuse) {
            test::pumpEvents(kLateMs + 500);
            EXPECT_NE(stored(), landed) << "nothing booked";
            EXPECT_FALSE(stored().startsWith(QStringLiteral("24900"))) << stored().toStdString();
            EXPECT_EQ(sent(op), 1);
            return;
        }
        if (!flowEndsWithACompletedPayment()) {
            // Told as unknown: the same payment goes again only when the seller asks for it.
            test::pumpEvents(kLateMs + 500);
            EXPECT_EQ(sent(op), 1) << "nothing sent again without the user";
            if (kind == Kind::invoicePaidAtCounter) {
                auto* error = find<GlobalErrorWidget>(QStringLiteral("paymentProcessingStartError"));
                ASSERT_TRUE(error && !error->buttons().isEmpty());
                QTest::mouseClick(error->buttons().first(), Qt::LeftButton);
            } else {
                auto* step = find(QStringLiteral("paymentUseAuthorizedPaymentView"));
                ASSERT_TRUE(test::pumpUntil([&] { return step->isAncestorOf(QApplication::focusWidget()); }, 5000));
                test::tap(Qt::Key_Return, Qt::ControlModifier);
            }
            ASSERT_TRUE(test::pumpUntil([&] { return flowEndsWithACompletedPayment(); }, kRecoveryMs))
                << stored().toStdString();
        }
        test::pumpUntil([&] { return shown() == stored(); }, 5000);
        EXPECT_EQ(stored(), landed) << "booked once";
        EXPECT_EQ(shown(), kind == Kind::invoicePaidAtCounter ? stored() : QStringLiteral("24900 in 1"))
            << "the screen holds what the store holds";
        EXPECT_LE(sent(op), 2) << "sent again once, on the seller's ask";
    }

    // ---- A case's pictures through the images' controller, and a checklist answer through the
    // checklist card's controller beside the case's

    void assetWriteOnce(Kind kind, Fault fault)
    {
        const QString uid = QStringLiteral("service-case-detail-2");
        ServiceRepository service = repositories.serviceRepository();
        AssetRepository assets = repositories.assetRepository();
        const auto png = [](const QColor& color) {
            QImage image(40, 30, QImage::Format_RGB32);
            image.fill(color);
            QByteArray bytes;
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            image.save(&buffer, "PNG");
            return bytes;
        };
        if (kind == Kind::assetRenamed || kind == Kind::assetRemoved) {
            const QString seeded = newClientUid();
            runTask(assets.createAsset(
                AssetCreateRequest::forServiceOrder(QStringLiteral("framgaffel.png"), seeded, uid), kTenant));
            runTask(assets.uploadAsset(seeded, png(Qt::red), kTenant));
        }
        ServiceOrderCaseImagesCubit::Reread reread = [service,
                                                      uid]() -> QCoro::Task<std::optional<QList<ServiceOrderAsset>>> {
            auto reading = service.getServiceOrder(uid, kStore, kTenant);
            const ServiceOrder read = co_await std::move(reading);
            co_return read.assets;
        };
        const std::optional<ServiceOrder> held = storedCase(uid);
        ASSERT_TRUE(held);
        auto images =
            std::make_shared<ServiceOrderCaseImagesCubit>(assets, held->assets, false, reread, uid, users.user());
        const auto closing = qScopeGuard([&] { images->close(); });
        images->onInit();
        // Each picture of the case as its name and its file's size.
        const auto figure = [](const QList<ServiceOrderAsset>& list) {
            QStringList out;
            for (const ServiceOrderAsset& a : list)
                out << a.name + u':' + a.size;
            out.sort();
            return out.join(u',');
        };
        auto stored = [&] {
            const std::optional<ServiceOrder> c = storedCase(uid);
            return c ? figure(c->assets) : QStringLiteral("none");
        };
        auto shown = [&] { return figure(images->state().assets); };
        std::function<void()> write;
        QString landed;
        switch (kind) {
        case Kind::assetAdded:
        case Kind::assetFileSent: {
            const QByteArray bytes = png(Qt::green);
            const QString path = pictures.filePath(QStringLiteral("bremseskive.png"));
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(bytes);
            file.close();
            landed = QStringLiteral("bremseskive.png:") + QString::number(bytes.size());
            write = [&, path] { runTask(images->onFilesAdded({PickedFile{path, QStringLiteral("image/png")}})); };
            break;
        }
        case Kind::assetRenamed:
            landed = QStringLiteral("framgaffel foran.png:") + images->state().assets.first().size;
            write = [&] {
                runTask(images->onRenamed(images->state().assets.first(), QStringLiteral("framgaffel foran.png")));
            };
            break;
        case Kind::assetRemoved:
            write = [&] { runTask(images->onRemoved(images->state().assets.first())); };
            break;
        default:
            FAIL() << "no picture write for " << nameOf(kind);
        }
        writeOnce(kind, fault, stored, shown, write, landed);
    }

    void checklistAnswerOnce(Fault fault)
    {
        const QString uid = QStringLiteral("service-case-detail-1");
        const QString jobType = QStringLiteral("service-job-battery");
        const QString item = QStringLiteral("Batteriet ladet og testet");
        auto caseCubit = std::make_shared<ServiceOrderCaseCubit>(
            repositories.serviceRepository(), repositories.customerRepository(), repositories.orderRepository(),
            repositories.productRepository(), false, uid, kStore, users.user());
        const auto closing = qScopeGuard([&] { caseCubit->close(); });
        runTask(caseCubit->onInit());
        ASSERT_TRUE(caseCubit->state().serviceOrder.data);
        std::shared_ptr<ServiceOrderChecklistCardCubit> card =
            makeServiceOrderCaseChecklistCubit(caseCubit, users.user());
        const auto closingCard = qScopeGuard([&] { card->close(); });
        card->onCaseRead(*caseCubit->state().serviceOrder.data);
        const auto figure = [&](const std::optional<ServiceOrder>& c) {
            if (!c)
                return QStringLiteral("none");
            for (const ServiceOrderChecklistAnswer& a : c->checklistAnswers)
                if (a.serviceJobTypeUid == jobType && a.item == item)
                    return a.checked ? QStringLiteral("checked") : QStringLiteral("unchecked");
            return QStringLiteral("unanswered");
        };
        writeOnce(
            Kind::checklistAnswered, fault, [&] { return figure(storedCase(uid)); },
            [&] { return figure(caseCubit->state().serviceOrder.data); },
            [&] { runTask(card->onAnswered(std::nullopt, true, item, std::nullopt, jobType)); },
            QStringLiteral("checked"));
    }

    // A case given a workshop through the move dialog's controller.
    void caseMoveOnce(Fault fault)
    {
        const QString uid = QStringLiteral("service-case-detail-2");
        auto move = std::make_shared<ServiceOrderCaseMoveCubit>(ServiceOrderCaseMoveFacts{}, kStore, uid,
                                                                repositories.serviceRepository(),
                                                                repositories.tenantRepository(), users.user());
        const auto closing = qScopeGuard([&] { move->close(); });
        runTask(move->onInit());
        ASSERT_TRUE(move->state().hasFacts());
        move->onWorkshopPicked(QStringLiteral("store-demo-2"));
        move->onLocationPicked(kStore);
        const auto workshop = [](const std::optional<ServiceOrder>& c) {
            return c ? QStringLiteral("workshop ") + c->workshopStoreUid : QStringLiteral("none");
        };
        writeOnce(
            Kind::caseMoved, fault, [&] { return workshop(storedCase(uid)); },
            [&] {
                const ServiceOrderCaseMoveState& s = move->state();
                return workshop(s.moveWrite.isComplete() ? s.moveWrite.result : s.serviceOrder.data);
            },
            [&] { runTask(move->onSaved()); }, QStringLiteral("workshop store-demo-2"));
    }

    // The customer's acceptance of a case's terms, recorded at the counter through the signing
    // dialog's controller, and voided through the terms' controller.
    void termsWriteOnce(Kind kind, Fault fault)
    {
        const QString uid = QStringLiteral("service-case-detail-2");
        ServiceRepository service = repositories.serviceRepository();
        const QString acceptanceUid = newClientUid();
        if (kind == Kind::termsVoided) {
            ServiceTermsAcceptanceCreate create;
            create.acceptanceUid = acceptanceUid;
            create.method = ServiceTermsAcceptanceMethodENUM::inStore;
            runTask(service.createServiceOrderTermsAcceptance(create, uid, kStore, kTenant));
        }
        const auto terms = [](bool accepted) { return accepted ? QStringLiteral("accepted") : QStringLiteral("open"); };
        auto stored = [&] {
            const std::optional<ServiceOrder> c = storedCase(uid);
            return c ? terms(c->termsAccepted) : QStringLiteral("none");
        };
        if (kind == Kind::termsAccepted) {
            auto signing = std::make_shared<ServiceOrderTermsSigningCubit>(nullptr, kStore, uid, service, users.user());
            const auto closing = qScopeGuard([&] { signing->close(); });
            writeOnce(
                kind, fault, stored, [&] { return terms(signing->state().isFinal()); },
                [&] { runTask(signing->onAcceptedWithoutSignature()); }, terms(true));
            return;
        }
        const std::optional<ServiceOrder> held = storedCase(uid);
        ASSERT_TRUE(held && held->termsAccepted);
        auto termsCubit = std::make_shared<ServiceOrderTermsCubit>(*held, kStore, service, users.user());
        const auto closing = qScopeGuard([&] { termsCubit->close(); });
        runTask(termsCubit->onInit());
        writeOnce(
            kind, fault, stored, [&] { return terms(termsCubit->state().serviceOrder.termsAccepted); },
            [&] { runTask(termsCubit->onAcceptanceVoided(acceptanceUid, QStringLiteral("Feil kunde på saken"))); },
            terms(false));
    }

    // The case's portal link replaced and sent by SMS through the portal-link dialog's controller;
    // the case is read as that dialog has it read. Any failure ends the dialog's use.
    void portalLinkOnce(Fault fault)
    {
        const QString uid = QStringLiteral("service-case-demo-2");
        ServiceRepository service = repositories.serviceRepository();
        auto caseCubit = std::make_shared<ServiceOrderCaseCubit>(
            service, repositories.customerRepository(), repositories.orderRepository(),
            repositories.productRepository(), false, uid, kStore, users.user());
        const auto closing = qScopeGuard([&] { caseCubit->close(); });
        runTask(caseCubit->onInit());
        ASSERT_TRUE(caseCubit->state().notifications.data);
        auto link = std::make_shared<ServiceOrderCasePortalLinkCubit>(ServiceOrderPortalLinkModeENUM::replace,
                                                                      QList<MessageTypeENUM>{MessageTypeENUM::sms},
                                                                      users.user(), service, uid, kStore);
        const auto closingLink = qScopeGuard([&] { link->close(); });
        const QString landed = QString::number(storedCaseRows("notifications", uid).size() + 1);
        writeOnce(
            Kind::portalLinkReplaced, fault,
            [&] { return QString::number(storedCaseRows("notifications", uid).size()); },
            [&] {
                return QString::number(caseCubit->state().notifications.data.value_or(QList<Notification>{}).size());
            },
            [&] {
                runTask(link->onSubmitted({MessageTypeENUM::sms}));
                const auto& refusal = link->state().refusal.value;
                if (refusal && refusal->kind == ServiceOrderPortalLinkRefusalENUM::unknown)
                    runTask(caseCubit->onWriteAnswerLost(caseCubit->seen()));
                else if (link->state().write.isComplete())
                    runTask(caseCubit->onReread());
                // A dialog whose write failed sends nothing again.
                runTask(link->onSubmitted({MessageTypeENUM::sms}));
            },
            landed);
    }

    // ---- The PC linked through the link page's controller, and a sign-in through the sign-in
    // page's, with the device token renewed on the way. None books anything in the shop: what
    // counts is one device for the PC, a PC that stays linked, and a lost answer told as lost.

    static QCoro::Task<void> noReset(std::shared_ptr<int> resets)
    {
        ++*resets;
        co_return;
    }

    void deviceLinkOnce(Fault fault)
    {
        const QString op = QStringLiteral("linkPhysicalDevice");
        const standin::StandinStore& st = h.standin().store();
        const qsizetype before = st.devices.size();
        const int sentBefore = sent(op);
        auto onboarding = OnboardingCubit::create(
            OnboardingBackend::of(repositories.onboardingRepository(), repositories.deviceRepository()));
        const auto closing = qScopeGuard([&] { onboarding->close(); });
        onboarding->onDeviceCodeChanged(QStringLiteral("DEMO1234"));
        onboarding->onUserCodeChanged(QStringLiteral("1001"));
        onboarding->onUserPasswordChanged(QStringLiteral("1234"));
        h.standin().faultRoute(op, routeFault(fault));
        runTask(onboarding->onLinkDevice(h.backendUrl()));
        const auto& first = onboarding->state().linkDeviceState;
        ASSERT_TRUE(first.isError());
        if (fault == Fault::refuse) {
            EXPECT_NE(first.error.value_or(QString()), OnboardingCubit::lostLinkMayLandText())
                << "a refusal is no lost answer";
            EXPECT_FALSE(onboarding->state().earlierLinkMayLand);
        } else {
            EXPECT_EQ(first.error.value_or(QString()), OnboardingCubit::lostLinkMayLandText()) << "told as lost";
            // Connecting again at once, before the lost link can have landed: a link that landed
            // after it would make a second device, so none goes.
            ASSERT_TRUE(onboarding->state().earlierLinkMayLand);
            runTask(onboarding->onLinkDevice(h.backendUrl()));
            EXPECT_EQ(sent(op) - sentBefore, 1) << "no link again while the lost one may land";
            // Nor from a page opened anew meanwhile.
            auto again = OnboardingCubit::create(
                OnboardingBackend::of(repositories.onboardingRepository(), repositories.deviceRepository()));
            EXPECT_TRUE(again->state().earlierLinkMayLand);
            again->onDeviceCodeChanged(QStringLiteral("DEMO1234"));
            again->onUserCodeChanged(QStringLiteral("1001"));
            again->onUserPasswordChanged(QStringLiteral("1234"));
            runTask(again->onLinkDevice(h.backendUrl()));
            again->close();
            EXPECT_EQ(sent(op) - sentBefore, 1) << "no link from a new page while the lost one may land";
        }
        const qsizetype landed = before + (fault == Fault::refuse ? 0 : 1);
        test::pumpUntil([&] { return st.devices.size() == landed; }, kRecoveryMs);
        test::pumpEvents(kLateMs + 500);
        EXPECT_EQ(st.devices.size(), landed) << "one device, none when refused";
        EXPECT_EQ(sent(op) - sentBefore, 1) << "nothing sent again without the user";
        if (fault != Fault::refuse) {
            // Its time to land passes: the page offers the link again.
            ScopedVirtualClock later(QDateTime::currentDateTimeUtc().addMSecs(kWriteMayLandWithinMs + 1000));
            ASSERT_TRUE(test::pumpUntil([&] { return !onboarding->state().earlierLinkMayLand; }, kRecoveryMs));
            EXPECT_EQ(onboarding->state().linkDeviceState.error.value_or(QString()), OnboardingCubit::lostLinkText());
        }
        // The user connects again and signs in on the PC.
        runTask(onboarding->onLinkDevice(h.backendUrl()));
        ASSERT_TRUE(onboarding->state().linkDeviceState.isComplete())
            << onboarding->state().linkDeviceState.error.value_or(QString()).toStdString();
        EXPECT_EQ(st.devices.size(), before + 1) << "one device for this PC";
        EXPECT_EQ(h.device().deviceInfo().deviceIdentifier, st.devices.last().deviceIdentifier)
            << "the PC holds that device";
        const LoginResponse in =
            runTask(repositories.authRepository().login(QStringLiteral("1234"), QStringLiteral("1001")));
        EXPECT_FALSE(in.accessToken.isEmpty());
    }

    // A sign-in through the sign-in page's controller; for the renewal, the device's token is void
    // first, so the sign-in renews it on the way.
    void signInOnce(Kind kind, Fault fault)
    {
        const QString op = QString::fromLatin1(operationOf(kind));
        standin::StandinStore& st = h.standin().store();
        const qsizetype devices = st.devices.size();
        const QString refreshToken = h.device().getDeviceRefreshToken();
        auto resets = std::make_shared<int>(0);
        LoginBackend backend;
        backend.getDeviceInformation = [this] { return repositories.deviceRepository().getDeviceInformation(); };
        backend.listDeviceUsers = [this](QList<TenantAccountTypeENUM> types) -> QCoro::Task<QList<DeviceUser>> {
            auto listing = repositories.deviceRepository().listDeviceUsers(std::move(types));
            const DeviceUserListResponse page = co_await std::move(listing);
            co_return page.items;
        };
        backend.login = [this](QString password, QString userCode) {
            return repositories.authRepository().login(std::move(password), std::move(userCode));
        };
        backend.reinitialiseAuthentication = [] {};
        backend.resetDevice = [resets] { return noReset(resets); };
        auto login = LoginCubit::create(std::move(backend));
        const auto closing = qScopeGuard([&] { login->close(); });
        ASSERT_TRUE(test::pumpUntil([&] { return login->state().status == LoginStatus::ready; }, 10000));
        if (kind == Kind::deviceTokenRenewed)
            h.standin().invalidateDeviceTokens();
        const int sentBefore = sent(op);
        h.standin().faultRoute(op, routeFault(fault));
        runTask(login->onLoginSubmitted(QStringLiteral("1234"), QStringLiteral("1001")));
        ASSERT_EQ(login->state().status, LoginStatus::error);
        test::pumpEvents(kLateMs + 500);
        EXPECT_EQ(sent(op) - sentBefore, 1) << "nothing sent again without the user";
        EXPECT_EQ(st.devices.size(), devices) << "no device made";
        const QString told = login->state().error.value_or(QString());
        if (kind == Kind::deviceTokenRenewed && fault == Fault::refuse) {
            // The backend's refusal to renew: the PC is to be linked again.
            EXPECT_TRUE(notifier.deviceTokenRefreshFailed().value());
            return;
        }
        EXPECT_FALSE(notifier.deviceTokenRefreshFailed().value())
            << "a lost renewal is no refusal: the PC stays linked";
        EXPECT_EQ(*resets, 0) << "the PC's registrations are kept";
        EXPECT_EQ(h.device().getDeviceRefreshToken(), refreshToken);
        // A sign-in whose answer was lost is told by its cause, never as the user's refusal.
        EXPECT_FALSE(told.isEmpty());
        if (fault != Fault::refuse)
            EXPECT_EQ(st.userByCode(QStringLiteral("1001"))->wrongPins, 0) << "no wrong PIN counted";
        // The user signs in again.
        runTask(login->onLoginSubmitted(QStringLiteral("1234"), QStringLiteral("1001")));
        ASSERT_EQ(login->state().status, LoginStatus::success)
            << login->state().error.value_or(QString()).toStdString();
        EXPECT_EQ(sent(op) - sentBefore, 2);
        EXPECT_EQ(st.devices.size(), devices);
        const standin::StandinUser* kari = st.userByCode(QStringLiteral("1001"));
        ASSERT_TRUE(kari);
        EXPECT_EQ(kari->wrongPins, 0);
        EXPECT_FALSE(kari->pinLocked);
    }

    // ---- The sale's handling set and taken off in its handling dialog's controller, and a delivery
    // without lines deleted in the delivery dialog's

    // The handlings of the sale's order, in the store and as the sale holds the order.
    static QString handlingsOf(const QList<QString>& uids)
    {
        QStringList out(uids.begin(), uids.end());
        out.sort();
        return out.join(QLatin1Char(','));
    }
    void saleHandlingOnce(Kind kind, Fault fault)
    {
        StoreProduct lamp;
        ASSERT_NO_FATAL_FAILURE(startSale(&lamp));
        ASSERT_NO_FATAL_FAILURE(addToSale(lamp));
        const auto wire = h.standin()
                              .store()
                              .table(QStringLiteral("handlings"))
                              .get<api::HandlingResponseSchema>(QStringLiteral("handling-demo-picking"));
        ASSERT_TRUE(wire);
        const Handling picking = Handling::fromTallyraCore(*wire);
        const bool removing = kind == Kind::saleHandlingRemoved;
        if (removing)
            runTask(sale->onUpdateHandlingOnOrder(picking));
        const QString orderUid = sale->state().order.data->orderUid;
        auto stored = [this, orderUid] {
            QList<QString> uids;
            const auto o =
                h.standin().store().table(standin::order_figures::kOrders).get<api::OrderResponseSchema>(orderUid);
            for (const auto& e : o->orderhandlings)
                uids << e.handlingUid;
            return handlingsOf(uids);
        };
        auto shown = [this] {
            QList<QString> uids;
            for (const OrderHandling& e : sale->state().order.data->orderhandlings)
                uids << e.handlingUid;
            return handlingsOf(uids);
        };
        writeOnce(
            kind, fault, stored, shown,
            [this, picking, removing] {
                runTask(sale->onUpdateHandlingOnOrder(removing ? std::nullopt : std::optional<Handling>(picking)));
            },
            removing ? QString() : picking.handlingUid);
    }

    void deliveryDeletedOnce(Fault fault)
    {
        const Order order = seedOrder();
        api::Json made = test::loadWireFixture("order_items_action", "parcel_delivery_shipped.json");
        made["deliveryUid"] = "faults-delivery-2";
        made["deliveryState"] = "NEW";
        h.standin()
            .store()
            .table(QStringLiteral("orderDeliveries"))
            .put(QStringLiteral("faults-delivery-2"),
                 api::Json{{"orderUid", order.orderUid.toStdString()}, {"delivery", made}});
        delivery = DeliveryOpenCubit::create(
            {repositories.deliveryRepository(), repositories.orderRepository(), repositories.storeRepository()},
            QStringLiteral("faults-delivery-2"), order.orderUid, kStore);
        ASSERT_TRUE(test::pumpUntil([&] { return !delivery->state().data.isInProgress(); }, 10000));
        ASSERT_TRUE(delivery->state().data.isComplete())
            << delivery->state().data.error.value_or(QString()).toStdString();
        auto stored = [this] {
            return h.standin()
                       .store()
                       .table(QStringLiteral("orderDeliveries"))
                       .contains(QStringLiteral("faults-delivery-2"))
                ? QStringLiteral("there")
                : QStringLiteral("gone");
        };
        auto shown = [this] {
            return delivery->state().deleteDeliveryState.isComplete() ? QStringLiteral("gone")
                                                                      : QStringLiteral("there");
        };
        writeOnce(
            Kind::deliveryDeleted, fault, stored, shown, [this] { runTask(delivery->onDeliveryDeleted()); },
            QStringLiteral("gone"));
    }

    // The customer asked for a recurring payment's consent through the consent dialog's controller:
    // each ask texts the customer, so one whose answer was lost is not sent again; the consents
    // are read back and watched, and the customer's yes ends it as after an answer.
    void consentOnce(Fault fault)
    {
        const Order order = seedOrder();
        OrderItemCreate plan;
        plan.productUid = QStringLiteral("product-sale-subscription");
        plan.quantityOrdered = 100;
        runTask(repositories.orderRepository().createOrderItem(plan, order.orderUid, kStore, kTenant));
        const std::string orderUid = order.orderUid.toStdString();
        auto asked = [this, orderUid] {
            int n = 0;
            for (const auto& [key, row] : h.standin().store().table(QStringLiteral("orderConsents")).rows())
                if (row.value("orderUid", std::string()) == orderUid)
                    n += row.value("asked", 0);
            return n;
        };
        auto accepted = [this, order] {
            const auto wire = h.standin()
                                  .store()
                                  .table(standin::order_figures::kOrders)
                                  .get<api::OrderResponseSchema>(order.orderUid);
            return !Order::fromTallyraCore(*wire).hasMissingCustomerConsentForRecurringPayment();
        };
        const QString op = QString::fromLatin1(operationOf(Kind::consentAsked));
        h.standin().faultRoute(op, routeFault(fault));
        const std::shared_ptr<CustomerConsentCubit> consent = CustomerConsentCubit::create(
            CustomerConsentBackend::of(repositories.orderRepository()), order.orderUid, kStore, kTenant);
        const auto closing = qScopeGuard([&] { consent->close(); });
        if (fault == Fault::refuse) {
            ASSERT_TRUE(test::pumpUntil([&] { return consent->state().consents.isError(); }, 10000));
            test::pumpEvents(kLateMs + 500);
            EXPECT_EQ(asked(), 0) << "nobody asked";
            EXPECT_FALSE(consent->state().askMayHaveGone) << "a refused ask may be sent again at once";
            EXPECT_EQ(sent(op), 1);
            return;
        }
        // The customer says yes on the stand-in's third read after the ask.
        ASSERT_TRUE(test::pumpUntil([&] { return consent->state().accepted(); }, kRecoveryMs))
            << consent->state().consents.error.value_or(QString()).toStdString();
        test::pumpEvents(kLateMs + 500);
        EXPECT_EQ(asked(), 1) << "the customer was asked once";
        EXPECT_TRUE(accepted()) << "the screen holds what the store holds";
        EXPECT_TRUE(consent->state().askMayHaveGone) << "told that the ask may have gone";
        EXPECT_EQ(sent(op), 1) << "nothing sent again without the user";
    }

    // The sale's helmet line reserved on Bryggen's purchase order 50002 through the change-delivery
    // controller: 100 of its 150 free helmets taken once. A save whose answer was lost reads the
    // order back; one the read does not show yet is saved again by the seller, and the same
    // reservation made twice takes its quantity once.
    void reserveFromAnotherStoreOnce(Fault fault)
    {
        const QString sellerLine = QStringLiteral("poi-demo-bryggen-3");
        Order order = seedOrder();
        standin::Table& orders = h.standin().store().table(standin::order_figures::kOrders);
        auto wire = *orders.get<api::OrderResponseSchema>(order.orderUid);
        api::OrderItemResponseSchema& helmet = wire.items.first();
        helmet.productUid = QStringLiteral("product-demo-1");
        helmet.name = QStringLiteral("Sykkelhjelm Pro");
        helmet.sku = QStringLiteral("HELM-100");
        helmet.warehouseUid = QStringLiteral("warehouse-demo-1");
        helmet.warehouseName = QStringLiteral("Storgata Lager");
        helmet.reservationType = api::SalesReservationTypeENUM::warehouse;
        orders.put(wire.orderUid, wire.toJson());
        order = runTask(repositories.orderRepository().getOrder(order.orderUid, kStore, kTenant));
        auto available = [&] {
            const api::Json* row =
                h.standin().store().table(QStringLiteral("interStorePurchaseOrderItems")).find(sellerLine);
            return row ? row->value("quantityAvailable", qint64(0)) : qint64(-1);
        };
        auto reservedOn = [&](const Order& o) {
            const auto& other = o.items.value(0).reservationDetails.interStorePurchaseOrder;
            return other ? other->purchaseOrderItemUid.value_or(QString()) : QString();
        };
        auto stored = [&] {
            const auto now = h.standin()
                                 .store()
                                 .table(standin::order_figures::kOrders)
                                 .get<api::OrderResponseSchema>(order.orderUid);
            return QStringLiteral("%1 free, on %2").arg(available()).arg(reservedOn(Order::fromTallyraCore(*now)));
        };
        ASSERT_EQ(available(), 150);
        const auto change = OrderItemChangeDeliveryCubit::create(
            OrderItemChangeDeliveryCubit::Repositories::over(h.api().coreApi), {}, {}, order.items, order, false);
        const auto closing = qScopeGuard([&] { change->close(); });
        ASSERT_TRUE(test::pumpUntil([&] { return change->state().sharedData.isComplete(); }, 10000));
        change->onItemSourceChanged(ItemSource::purchase);
        OrderItemPurchaseSelection from;
        from.kind = OrderItemPurchaseSelectionKind::purchaseOrder;
        from.purchaseOrderUid = QStringLiteral("po-demo-bryggen-2");
        from.purchaseOrderItemUid = sellerLine;
        from.purchaseOrderNumber = QStringLiteral("50002");
        from.storeUid = QStringLiteral("store-demo-2");
        from.storeName = QStringLiteral("Bryggen");
        change->onPurchaseSelected(from, {});
        ASSERT_TRUE(change->state().hasChanges());
        const QString op = QString::fromLatin1(operationOf(Kind::lineReservedFromAnotherStore));
        h.standin().faultRoute(op, routeFault(fault));
        runTask(change->onSubmitted(std::nullopt));
        const QString landed = QStringLiteral("50 free, on ") + sellerLine;
        if (fault == Fault::refuse) {
            test::pumpEvents(kLateMs + 500);
            EXPECT_TRUE(change->state().submission.isError());
            EXPECT_EQ(stored(), QStringLiteral("150 free, on "));
            EXPECT_EQ(sent(op), 1);
            return;
        }
        if (fault == Fault::lost)
            EXPECT_TRUE(change->state().submission.isComplete()) << "read back, the reservation that landed is saved";
        if (!change->state().submission.isComplete()) {
            // Not shown as saved yet: the seller saves again once the late one landed.
            EXPECT_EQ(sent(op), 1) << "nothing sent again without the user";
            test::pumpUntil([&] { return stored() == landed; }, kRecoveryMs);
            runTask(change->onSubmitted(std::nullopt));
        }
        test::pumpEvents(kLateMs + 500);
        ASSERT_TRUE(change->state().submission.isComplete());
        EXPECT_EQ(stored(), landed) << "booked once";
        const std::optional<Order>& shown = change->state().submission.result->order;
        ASSERT_TRUE(shown);
        EXPECT_EQ(reservedOn(*shown), sellerLine) << "the screen holds what the store holds";
        EXPECT_LE(sent(op), 2) << "sent again only by the seller";
    }

    // ---- A case's checklist submitted, a signing session, a secret revealed and a paper e-mailed,
    // each through its real controller or dialog

    // A checklist submitted with a status change, through the status change's controller: the
    // case's log holds it once, and the controller counts it as submitted.
    void checklistSubmitOnce(Fault fault)
    {
        const QString uid = QStringLiteral("service-case-detail-1");
        const QString jobType = QStringLiteral("service-job-battery");
        auto change = std::make_shared<ServiceOrderStatusChangeCubit>(ServiceOrderStatusChangeKeys::create(), uid,
                                                                      repositories.serviceRepository(), users.user());
        const auto closing = qScopeGuard([&] { change->close(); });
        ServiceOrderChecklistSubmission submission;
        submission.serviceJobTypeUid = jobType;
        ServiceEventChecklistResult result;
        result.item = QStringLiteral("Batteriet ladet og testet");
        result.checked = true;
        submission.results = {result};
        // The checklists of the job type the store holds beyond those of the demo.
        const auto completed = [&] {
            int n = 0;
            for (const api::Json& e : storedCaseRows("serviceEvents", uid))
                n += e.value("eventType", std::string()) == "CHECKLIST_COMPLETED"
                    && e.value("serviceJobTypeUid", std::string()) == jobType.toStdString();
            return n;
        };
        const int seeded = completed();
        writeOnce(
            Kind::checklistSubmitted, fault, [&] { return QString::number(completed() - seeded); },
            [&] { return QString::number(change->state().landedChecklists.count(jobType)); },
            [&] { runTask(change->onChecklistsSubmitted({submission})); }, QStringLiteral("1"));
        if (fault != Fault::refuse)
            EXPECT_FALSE(change->state().checklistErrors.contains(jobType)) << "no failure shown for it";
    }

    // A signing session through the signing dialog's controller. Its link comes only in the answer
    // and no read gives it back: after a lost answer the screen tells it and makes a new code only
    // on the seller's ask; the new one ends the one before.
    void signingSessionOnce(Fault fault)
    {
        const QString uid = QStringLiteral("service-case-detail-2");
        const QString op = QStringLiteral("createServiceOrderSigningSession");
        auto signing = std::make_shared<ServiceOrderTermsSigningCubit>(nullptr, kStore, uid,
                                                                       repositories.serviceRepository(), users.user());
        const auto closing = qScopeGuard([&] { signing->close(); });
        // The live session of the case as the store keeps it (the digest of its token), and as the
        // screen shows it.
        auto stored = [&] {
            for (const auto& [key, row] : h.standin().store().table(QStringLiteral("serviceSigningSessions")).rows())
                if (row.value("serviceOrderUid", std::string()) == uid.toStdString())
                    return key;
            return QStringLiteral("none");
        };
        auto shown = [&] {
            const std::optional<ServiceOrderSigningSession>& session = signing->state().session;
            if (!session)
                return QStringLiteral("none");
            const QString token = session->signingUrl.section(u'/', -1);
            return QString::fromLatin1(QCryptographicHash::hash(token.toUtf8(), QCryptographicHash::Sha256).toHex());
        };
        ASSERT_EQ(stored(), QStringLiteral("none"));
        h.standin().faultRoute(op, routeFault(fault));
        runTask(signing->onStarted());
        EXPECT_TRUE(signing->state().sessionOpen.isError());
        EXPECT_EQ(shown(), QStringLiteral("none"));
        if (fault == Fault::refuse) {
            test::pumpEvents(kLateMs + 500);
            EXPECT_EQ(stored(), QStringLiteral("none")) << "nothing made";
            EXPECT_EQ(sent(op), 1);
            return;
        }
        EXPECT_EQ(signing->state().sessionOpen.error.value_or(QString()), lostAnswerText(WriteWay::readBack));
        // A new code asked at once, before the lost one can have been made: the lost one, made
        // after it, would end it, so none is made.
        ASSERT_TRUE(signing->state().earlierCodeMayLand);
        runTask(signing->onNewCode());
        EXPECT_EQ(sent(op), 1) << "no new code while the lost one may land";
        // Nor from the dialog opened again meanwhile.
        {
            auto again = std::make_shared<ServiceOrderTermsSigningCubit>(
                nullptr, kStore, uid, repositories.serviceRepository(), users.user());
            runTask(again->onStarted());
            EXPECT_TRUE(again->state().earlierCodeMayLand);
            EXPECT_EQ(again->state().sessionOpen.error.value_or(QString()), lostAnswerText(WriteWay::readBack));
            runTask(again->onNewCode());
            again->close();
            EXPECT_EQ(sent(op), 1) << "no code from a dialog opened again while the lost one may land";
        }
        // The session made by the lost try is there, with no link to show.
        EXPECT_TRUE(test::pumpUntil([&] { return stored() != QStringLiteral("none"); }, kRecoveryMs));
        test::pumpEvents(500);
        EXPECT_EQ(sent(op), 1) << "nothing sent again without the user";
        EXPECT_EQ(shown(), QStringLiteral("none"));
        {
            // Its time to land passes: a new code is offered again.
            ScopedVirtualClock later(QDateTime::currentDateTimeUtc().addMSecs(kWriteMayLandWithinMs + 1000));
            ASSERT_TRUE(test::pumpUntil([&] { return !signing->state().earlierCodeMayLand; }, kRecoveryMs));
        }
        // The seller's new code replaces it.
        runTask(signing->onNewCode());
        EXPECT_TRUE(signing->state().sessionOpen.isComplete());
        EXPECT_EQ(sent(op), 2);
        EXPECT_NE(shown(), QStringLiteral("none"));
        EXPECT_EQ(shown(), stored()) << "the code shown is the one the store holds";
        EXPECT_EQ(h.standin().store().table(QStringLiteral("serviceSigningSessions")).rows().size(), 1u);
    }

    // A secret revealed through the secrets' controller beside the case's: the store logs each
    // reveal, and the case's log shows what the store logged. A reveal whose answer was lost shows
    // no value; only the user's next reveal shows it, and it is logged again.
    void secretRevealOnce(Fault fault)
    {
        const QString uid = QStringLiteral("service-case-detail-1");
        ServiceRepository service = repositories.serviceRepository();
        auto caseCubit = std::make_shared<ServiceOrderCaseCubit>(
            service, repositories.customerRepository(), repositories.orderRepository(),
            repositories.productRepository(), false, uid, kStore, users.user());
        const auto closingCase = qScopeGuard([&] { caseCubit->close(); });
        runTask(caseCubit->onInit());
        ASSERT_TRUE(caseCubit->state().events.data);
        const std::weak_ptr<ServiceOrderCaseCubit> weak = caseCubit;
        auto secrets = std::make_shared<ServiceOrderCaseSecretsCubit>(
            users.user(), service, repositories.tenantRepository(), uid, kStore, false, false,
            [weak] {
                if (auto c = weak.lock())
                    spawn(c->onReread());
            },
            std::function<void()>{},
            [weak] {
                if (auto c = weak.lock())
                    spawn(c->onWriteAnswerLost(c->seen()));
            });
        const auto closing = qScopeGuard([&] { secrets->close(); });
        runTask(secrets->onInit());
        ASSERT_TRUE(secrets->state().secrets.data);
        const std::optional<ServiceOrderSecret> held =
            elementOfUid(*secrets->state().secrets.data, QStringLiteral("service-case-detail-1-secret-1"),
                         [](const ServiceOrderSecret& s) { return s.secretUid; });
        ASSERT_TRUE(held);
        const ServiceOrderSecret secret = *held;
        auto stored = [&] {
            int n = 0;
            for (const api::Json& e : storedCaseRows("serviceEvents", uid))
                n += e.value("eventType", std::string()) == "SECRET_VIEWED";
            return QString::number(n);
        };
        auto shown = [&] {
            int n = 0;
            for (const ServiceEvent& e : caseCubit->state().events.data.value_or(QList<ServiceEvent>{}))
                n += e.eventType == ServiceEventTypeENUM::secretViewed;
            return QString::number(n);
        };
        const int before = stored().toInt();
        writeOnce(
            Kind::secretRevealed, fault, stored, shown, [&] { runTask(secrets->onRevealed(secret, std::nullopt)); },
            QString::number(before + 1));
        if (fault == Fault::refuse)
            return;
        EXPECT_FALSE(secrets->state().revealed) << "no value came";
        // The user's yes: revealed again, and logged again.
        runTask(secrets->onRevealed(secret, std::nullopt));
        ASSERT_TRUE(secrets->state().revealed);
        EXPECT_EQ(secrets->state().revealed->value, QStringLiteral("Sykkel-2026!"));
        EXPECT_TRUE(test::pumpUntil([&] { return shown() == stored(); }, kRecoveryMs));
        EXPECT_EQ(stored(), QString::number(before + 2));
    }

    // A case's paper e-mailed to the customer through the paper's e-mail dialog, by its keys: the
    // store records it once, the case's message log comes to show it, and after a lost answer the
    // dialog sends nothing more.
    void paperEmailOnce(Fault fault)
    {
        const QString uid = QStringLiteral("service-case-detail-1");
        const QString address = QStringLiteral("kunde.verksted@example.no");
        auto caseCubit = std::make_shared<ServiceOrderCaseCubit>(
            repositories.serviceRepository(), repositories.customerRepository(), repositories.orderRepository(),
            repositories.productRepository(), false, uid, kStore, users.user());
        const auto closingCase = qScopeGuard([&] { caseCubit->close(); });
        runTask(caseCubit->onInit());
        ASSERT_TRUE(caseCubit->state().notifications.data);
        auto unknown = std::make_shared<std::optional<QString>>();
        spawn(ServiceOrderPaperEmailDialog::open(
            &window, {}, caseCubit, [unknown](const QString& to) { *unknown = to; },
            ServiceOrderDocumentTypeENUM::serviceSummary, std::nullopt));
        ServiceOrderPaperEmailFormWidget* form = nullptr;
        ASSERT_TRUE(test::pumpUntil(
            [&] {
                form = window.findChild<ServiceOrderPaperEmailFormWidget*>();
                return form && form->isVisible() && form->field()->editor()->hasFocus();
            },
            10000));
        auto* line = form->field()->lineEdit();
        line->selectAll();
        test::typeText(address);
        auto stored = [&] {
            int n = 0;
            for (const auto& [key, row] :
                 h.standin().store().table(QStringLiteral("serviceOrderDocumentEmails")).rows())
                n += row.value("email", std::string()) == address.toStdString()
                    && row.value("serviceOrderUid", std::string()) == uid.toStdString();
            return QString::number(n);
        };
        auto shown = [&] {
            int n = 0;
            for (const Notification& m : caseCubit->state().notifications.data.value_or(QList<Notification>{}))
                n += m.recipient == address;
            return QString::number(n);
        };
        writeOnce(
            Kind::paperEmailed, fault, stored, shown, [&] { test::tap(Qt::Key_Return, Qt::ControlModifier); },
            QStringLiteral("1"));
        if (fault == Fault::refuse)
            return;
        // The dialog stays open and locked on the address; its send sends nothing more.
        form = window.findChild<ServiceOrderPaperEmailFormWidget*>();
        ASSERT_TRUE(form && form->isVisible());
        EXPECT_EQ(unknown->value_or(QString()), address);
        EXPECT_FALSE(form->sendButton()->isEnabled());
        QTest::mouseClick(form->sendButton(), Qt::LeftButton);
        test::tap(Qt::Key_Return, Qt::ControlModifier);
        test::pumpEvents(300);
        EXPECT_EQ(sent(QStringLiteral("emailServiceOrderReport")), 1) << "nothing sent again from the dialog";
        QTest::mouseClick(form->closeButton(), Qt::LeftButton);
        const QString formName = QStringLiteral("ServiceOrderPaperEmailForm");
        ASSERT_TRUE(test::pumpUntil([&] { return !find<ServiceOrderPaperEmailFormWidget>(formName); }));
        // The paper opened again: its next send asks first, and goes only on the yes.
        spawn(ServiceOrderPaperEmailDialog::open(
            &window, {}, caseCubit, [](const QString&) {}, ServiceOrderDocumentTypeENUM::serviceSummary, std::nullopt));
        ASSERT_TRUE(test::pumpUntil(
            [&] {
                form = find<ServiceOrderPaperEmailFormWidget>(formName);
                return form && form->field()->editor()->hasFocus();
            },
            10000));
        form->field()->lineEdit()->selectAll();
        test::typeText(address);
        const auto question = [&] { return find<QLabel>(QStringLiteral("confirmDialogBody")); };
        for (const bool yes : {false, true}) {
            test::tap(Qt::Key_Return, Qt::ControlModifier);
            ASSERT_TRUE(test::pumpUntil([&] { return question() != nullptr; })) << "the send asks first";
            EXPECT_EQ(question()->text(), AppLocalizations::current().sendEmailAgainAfterLostAnswer());
            test::pumpEvents(300);
            EXPECT_EQ(sent(QStringLiteral("emailServiceOrderReport")), 1) << "nothing sent before the answer";
            test::tap(yes ? Qt::Key_Return : Qt::Key_Escape, yes ? Qt::ControlModifier : Qt::NoModifier);
            ASSERT_TRUE(test::pumpUntil([&] { return question() == nullptr; }));
        }
        EXPECT_TRUE(test::pumpUntil([&] { return stored() == QStringLiteral("2") && shown() == stored(); }, 5000))
            << "sent once more on the yes: " << stored().toStdString();
        EXPECT_EQ(sent(QStringLiteral("emailServiceOrderReport")), 2);
    }

    QTemporaryDir pictures;
    QWidget window;
    std::optional<std::optional<OrderPaymentModalResult>> result;
    std::shared_ptr<SaleCubit> sale;
    std::shared_ptr<PurchaseOrderOpenCubit> purchase;
    std::shared_ptr<TillCubit> till;
    std::shared_ptr<RMAOrderOpenCubit> rma;
    std::shared_ptr<InternalPurchaseOrderOpenFormCubit> transfer;
    std::shared_ptr<ServiceOrderIntakeCubit> intake;
    std::shared_ptr<ServiceOrderCasePartsCubit> parts;
    std::shared_ptr<CustomerEditCubit> customer;
    std::shared_ptr<CustomerAddressFormCubit> address;
    std::shared_ptr<CustomerContactFormCubit> contact;
    std::shared_ptr<PricelistOpenCubit> pricelist;
    std::shared_ptr<DeliveryOpenCubit> delivery;
    std::shared_ptr<CubitBase> createdForm;
    std::shared_ptr<CampaignOpenCubit> campaignOpen;
    std::shared_ptr<TillCashWithdrawalCubit> withdrawal;
    std::shared_ptr<LogOutCubit> logOut;
    std::shared_ptr<CustomerInfoCubit> info;
    std::shared_ptr<ProductLabelPrintCubit> labels;
    std::shared_ptr<OrderPaymentCubit> orderPayment;
    std::shared_ptr<ReceiptDetailsCubit> receiptDetails;
    std::shared_ptr<OrderReceiptTasksCubit> receiptTasks;
    std::shared_ptr<PaymentSessionRepository> paymentSession;
    std::shared_ptr<PaymentFlowCubit> paymentFlow;
    std::shared_ptr<OrderDeliverCubit> handOut;
    std::shared_ptr<OrderReceiptCopyCubit> copy;
    std::shared_ptr<OrderPickupLabelCubit> pickup;
    std::shared_ptr<OrderCreditCubit> credit;
    std::shared_ptr<GiftcardDetailsCubit> giftcards;
    std::shared_ptr<ProductStockAdjustmentCubit> stockAdjustment;
    // The case as last read, shared with the reads under way.
    std::shared_ptr<std::optional<ServiceOrder>> shownCase = std::make_shared<std::optional<ServiceOrder>>();
};

PaymentMethodParameter mobileNumber()
{
    PaymentMethodParameter p;
    p.key = QStringLiteral("MOBILE_NUMBER");
    return p;
}

} // namespace

TEST_P(WriteFaultsEndToEnd, IsBookedOnceAndShownAsTheStoreHoldsIt)
{
    const WriteCase c = GetParam();
    const auto refusalNotShown = qScopeGuard([&] {
        if (c.fault == Fault::repeatRefused)
            EXPECT_EQ(shownDuplicateRefusals(), QStringList()) << "the refused repeat is never shown";
    });
    switch (c.kind) {
    case Kind::cashPayment:
        payOnce(c.fault, PaymentMethodCodeENUM::cash, "CASH");
        break;
    case Kind::terminalPayment:
        h.standin().parties().script("paymentTerminal", {{"outcome", "approve"}, {"reads", "1"}});
        payOnce(c.fault, PaymentMethodCodeENUM::netsCard, "NETS_CARD");
        break;
    case Kind::gatewayPayment:
        h.standin().parties().script("paymentGateway", {{"outcome", "approve"}, {"reads", "1"}});
        payOnce(c.fault, PaymentMethodCodeENUM::vipps, "VIPPS", {{mobileNumber(), QStringLiteral("41234567")}});
        break;
    case Kind::saleLine:
        saleLineOnce(c.fault);
        break;
    case Kind::purchaseOrderLine:
        purchaseLineOnce(c.fault);
        break;
    case Kind::tillOpen:
        tillOnce(c.fault, true);
        break;
    case Kind::tillClose:
        tillOnce(c.fault, false);
        break;
    case Kind::receiving:
        receivingOnce(c.fault);
        break;
    case Kind::rmaLine:
        rmaLineOnce(c.fault);
        break;
    case Kind::transferLine:
        transferLineOnce(c.fault);
        break;
    case Kind::serviceIntake:
        serviceIntakeOnce(c.fault);
        break;
    case Kind::casePart:
        casePartOnce(c.fault);
        break;
    case Kind::customer:
        customerOnce(c.fault);
        break;
    case Kind::customerAddress:
        customerAddressOnce(c.fault);
        break;
    case Kind::pricelistPrice:
        pricelistPriceOnce(c.fault);
        break;
    case Kind::transferSend:
        transferSendOnce(c.fault);
        break;
    case Kind::transferStatus:
        transferStatusOnce(c.fault);
        break;
    case Kind::deliveryStatus:
        deliveryStatusOnce(c.fault);
        break;
    case Kind::customerGroup:
        customerGroupOnce(c.fault);
        break;
    case Kind::pricelist:
        pricelistOnce(c.fault);
        break;
    case Kind::campaign:
        campaignOnce(c.fault);
        break;
    case Kind::contact:
        contactOnce(c.fault, false);
        break;
    case Kind::contactOnCustomer:
        contactOnce(c.fault, true);
        break;
    case Kind::saleLineQuantity:
    case Kind::saleLineDelete:
    case Kind::saleNote:
    case Kind::salePriceReduction:
    case Kind::saleDiscountChange:
    case Kind::saleDiscountRemoval:
        saleWriteOnce(c.kind, c.fault);
        break;
    case Kind::campaignRename:
        campaignChangeOnce(c.kind, c.fault);
        break;
    case Kind::pricelistRename:
        pricelistRenameOnce(c.kind, c.fault);
        break;
    case Kind::saleParked:
    case Kind::saleDeleted:
    case Kind::logOutParked:
    case Kind::logOutDeleted:
        saleEndingOnce(c.kind, c.fault);
        break;
    case Kind::transferLineQuantity:
    case Kind::transferLineDelete:
        transferLineChangeOnce(c.kind, c.fault);
        break;
    case Kind::purchaseLineQuantity:
    case Kind::purchaseLineDelete:
        purchaseLineChangeOnce(c.kind, c.fault);
        break;
    case Kind::customerGroupRename:
        customerGroupRenameOnce(c.kind, c.fault);
        break;
    case Kind::customerGroupDelete:
    case Kind::pricelistDelete:
    case Kind::campaignDelete:
        deleteOnce(c.kind, c.fault);
        break;
    case Kind::casePartPrice:
    case Kind::casePartDelete:
        casePartChangeOnce(c.kind, c.fault);
        break;
    case Kind::purchaseOrderNote:
        purchaseOrderNoteOnce(c.kind, c.fault);
        break;
    case Kind::purchaseOrderDelete:
        deleteOnce(c.kind, c.fault);
        break;
    case Kind::tillWithdrawal:
        tillWithdrawalOnce(c.kind, c.fault);
        break;
    case Kind::customerJoinsGroup:
    case Kind::customerAddressDelete:
    case Kind::contactAddedToCustomer:
    case Kind::contactRemovedFromCustomer:
        customerInfoWriteOnce(c.kind, c.fault);
        break;
    case Kind::returnLineQuantity:
    case Kind::returnLineDelete:
        rmaLineChangeOnce(c.kind, c.fault);
        break;
    case Kind::paymentRemoved:
    case Kind::receiptOfChosenLines:
        orderPaymentWriteOnce(c.kind, c.fault);
        break;
    case Kind::receiptTasksRetried:
    case Kind::receiptListTasksRetried:
    case Kind::paymentTasksRetried:
        receiptTasksRetryOnce(c.kind, c.fault);
        break;
    case Kind::customerAddressUpdate:
        customerAddressUpdateOnce(c.kind, c.fault);
        break;
    case Kind::transferCreate:
        transferCreateOnce(c.fault);
        break;
    case Kind::handOutDelivery:
    case Kind::handOutWarehouseMove:
        handOutOnce(c.kind, c.fault);
        break;
    case Kind::receiptCopyPrint:
    case Kind::receiptCopyEmail:
    case Kind::pickupLabel:
        copyOnce(c.kind, c.fault);
        break;
    case Kind::orderLineCredit:
        creditOnce(c.fault);
        break;
    case Kind::receivementReceived:
    case Kind::receivementLineAdded:
    case Kind::receivementLineChanged:
    case Kind::receivementLineRemoved:
    case Kind::receivementDeleted:
        receivementWriteOnce(c.kind, c.fault);
        break;
    case Kind::receivementEmail:
    case Kind::purchaseOrderEmail:
    case Kind::returnEmail:
        emailOnce(c.kind, c.fault);
        break;
    case Kind::supplierCreate:
    case Kind::supplierUpdate:
    case Kind::supplierDelete:
        supplierOnce(c.kind, c.fault);
        break;
    case Kind::returnCreate:
    case Kind::returnNote:
    case Kind::returnDelete:
    case Kind::returnFinalize:
        returnOnce(c.kind, c.fault);
        break;
    case Kind::transferDelete:
    case Kind::transferReceive:
        transferEndOnce(c.kind, c.fault);
        break;
    case Kind::purchaseOrderCreate:
        purchaseOrderCreateOnce(c.fault);
        break;
    case Kind::receiptPayment:
    case Kind::prePayment:
    case Kind::prePaymentRefund:
        settlementKindOnce(c.kind, c.fault);
        break;
    case Kind::receiptDueDate:
        receiptDueDateOnce(c.kind, c.fault);
        break;
    case Kind::receiptPaymentRemoved:
        receiptPaymentRemovedOnce(c.kind, c.fault);
        break;
    case Kind::giftcardValidTo:
        giftcardValidToOnce(c.kind, c.fault);
        break;
    case Kind::receiptDeleted:
        receiptDeletedOnce(c.fault);
        break;
    case Kind::ehfInvoiceSent:
        ehfInvoiceSentOnce(c.kind, c.fault);
        break;
    case Kind::stockWithdrawal:
    case Kind::stockMove:
        stockAdjustmentOnce(c.kind, c.fault);
        break;
    case Kind::customerUpdate:
        customerUpdateOnce(c.fault);
        break;
    case Kind::shipmentCreate:
        shipmentCreateOnce(c.fault);
        break;
    case Kind::shipmentNote:
    case Kind::shipmentDelete:
    case Kind::shipmentCaseAdded:
    case Kind::shipmentCaseRemoved:
    case Kind::shipmentCaseTakenBack:
    case Kind::shipmentSent:
    case Kind::shipmentReceived:
        shipmentWriteOnce(c.kind, c.fault);
        break;
    case Kind::caseTitle:
    case Kind::caseAssigned:
    case Kind::caseNote:
    case Kind::caseEntryEdited:
    case Kind::caseMessage:
    case Kind::quoteSent:
    case Kind::quoteDecision:
    case Kind::quoteWithdrawn:
        caseWriteOnce(c.kind, c.fault);
        break;
    case Kind::savedListCreate:
    case Kind::savedListRename:
    case Kind::savedListDelete:
        savedListWriteOnce(c.kind, c.fault);
        break;
    case Kind::inboxLineRead:
    case Kind::inboxTickedUnread:
    case Kind::inboxAllRead:
        inboxMarkOnce(c.kind, c.fault);
        break;
    case Kind::secretAdded:
    case Kind::secretDeleted:
        secretWriteOnce(c.kind, c.fault);
        break;
    case Kind::caseSalesOrder:
        caseWriteOnce(c.kind, c.fault);
        break;
    case Kind::casePaperPrint:
        casePaperPrintOnce(c.fault);
        break;
    case Kind::customerDeleted:
        customerDeletedOnce(c.kind, c.fault);
        break;
    case Kind::membershipCardPrint:
        membershipCardPrintOnce(c.fault);
        break;
    case Kind::productLabelPrint:
        productLabelPrintOnce(c.fault);
        break;
    case Kind::supplierPrice:
        supplierPriceOnce(c.kind, c.fault);
        break;
    case Kind::purchaseLineSourced:
        sourcingOnce(c.fault);
        break;
    case Kind::contactChanged:
    case Kind::contactDeleted:
    case Kind::customerExtensionAdded:
    case Kind::contactExtensionAsked:
        customerRestOnce(c.kind, c.fault);
        break;
    case Kind::consentChanged:
    case Kind::ledgerNumberSet:
    case Kind::welcomeEmail:
        customerEditRestOnce(c.kind, c.fault);
        break;
    case Kind::cashReportComment:
    case Kind::cashdrawerOpened:
        tillRestOnce(c.kind, c.fault);
        break;
    case Kind::pricesSaved:
        pricesSavedOnce(c.kind, c.fault);
        break;
    case Kind::campaignSelectionAdded:
        campaignSelectionOnce(c.kind, c.fault);
        break;
    case Kind::accountLanguage:
        accountLanguageOnce(c.fault);
        break;
    case Kind::invoicePaidAtCounter:
    case Kind::invoicePaymentRegistered:
    case Kind::webPaymentCaptured:
        invoiceOrCaptureOnce(c.kind, c.fault);
        break;
    case Kind::giftcardCopyEmail:
        copyOnce(c.kind, c.fault);
        break;
    case Kind::handOutLine:
        handOutOnce(c.kind, c.fault);
        break;
    case Kind::handlingStatus:
    case Kind::shippingBooked:
    case Kind::shippingLabelPrint:
    case Kind::handlingCompleted:
        orderHandlingOnce(c.kind, c.fault);
        break;
    case Kind::assetAdded:
        assetWriteOnce(c.kind, c.fault);
        break;
    case Kind::assetFileSent:
        assetWriteOnce(c.kind, c.fault);
        break;
    case Kind::assetRenamed:
        assetWriteOnce(c.kind, c.fault);
        break;
    case Kind::assetRemoved:
        assetWriteOnce(c.kind, c.fault);
        break;
    case Kind::checklistAnswered:
        checklistAnswerOnce(c.fault);
        break;
    case Kind::caseMoved:
        caseMoveOnce(c.fault);
        break;
    case Kind::termsAccepted:
        termsWriteOnce(c.kind, c.fault);
        break;
    case Kind::termsVoided:
        termsWriteOnce(c.kind, c.fault);
        break;
    case Kind::portalLinkReplaced:
        portalLinkOnce(c.fault);
        break;
    case Kind::deviceLinked:
        deviceLinkOnce(c.fault);
        break;
    case Kind::deviceTokenRenewed:
        signInOnce(c.kind, c.fault);
        break;
    case Kind::signedIn:
        signInOnce(c.kind, c.fault);
        break;
    case Kind::saleHandlingAdded:
        saleHandlingOnce(c.kind, c.fault);
        break;
    case Kind::saleHandlingRemoved:
        saleHandlingOnce(c.kind, c.fault);
        break;
    case Kind::deliveryDeleted:
        deliveryDeletedOnce(c.fault);
        break;
    case Kind::consentAsked:
        consentOnce(c.fault);
        break;
    case Kind::lineReservedFromAnotherStore:
        reserveFromAnotherStoreOnce(c.fault);
        break;
    case Kind::checklistSubmitted:
        checklistSubmitOnce(c.fault);
        break;
    case Kind::signingSessionOpened:
        signingSessionOnce(c.fault);
        break;
    case Kind::secretRevealed:
        secretRevealOnce(c.fault);
        break;
    case Kind::paperEmailed:
        paperEmailOnce(c.fault);
        break;
    }
}

// The rows of the registry in its order, each with its kinds; every kind through refuse, lost and
// late, the first kinds through every fault.
INSTANTIATE_TEST_SUITE_P(
    EveryWriteKindAndFault, WriteFaultsEndToEnd, ::testing::ValuesIn([] {
        std::vector<WriteCase> all;
        for (const WriteRow& row : writeRows())
            for (Kind k : kAllKinds) {
                if (QLatin1StringView(operationOf(k)) != QLatin1StringView(row.operationId))
                    continue;
                if (takesEveryFault(k)) {
                    for (Fault f : {Fault::refuse, Fault::lost, Fault::silent, Fault::late, Fault::damaged})
                        all.push_back({k, f});
                } else {
                    for (Fault f : {Fault::refuse, Fault::lost, Fault::late})
                        all.push_back({k, f});
                }
            }
        return all;
    }()),
    [](const ::testing::TestParamInfo<WriteCase>& info) {
        return std::string(nameOf(info.param.kind)) + "_" + nameOf(info.param.fault);
    });

// Every write of the registry that keeps a uid, its repeat refused as a duplicate after an earlier
// try landed: read back as made, never shown as the refusal. A new uid row joins by itself.
INSTANTIATE_TEST_SUITE_P(EveryUidWriteRepeated, WriteFaultsEndToEnd, ::testing::ValuesIn([] {
                             std::vector<WriteCase> all;
                             for (const WriteRow& row : writeRows())
                                 for (Kind k : kAllKinds)
                                     if (row.way == WriteWay::uid
                                         && QLatin1StringView(operationOf(k)) == QLatin1StringView(row.operationId))
                                         all.push_back({k, Fault::repeatRefused});
                             return all;
                         }()),
                         [](const ::testing::TestParamInfo<WriteCase>& info) {
                             return std::string(nameOf(info.param.kind)) + "_" + nameOf(info.param.fault);
                         });

// The rows of the registry the table does not drive yet. A row is driven above or listed here, so a
// new write of the registry is never left out unseen.
const std::vector<const char*> kNotDrivenYet = {};

TEST(WriteFaultsTable, DrivesEveryRowOfTheRegistryOrListsItAsNotDrivenYet)
{
    QSet<QString> driven;
    for (Kind k : kAllKinds)
        driven.insert(QString::fromLatin1(operationOf(k)));
    QStringList undriven;
    for (const WriteRow& row : writeRows())
        if (!driven.contains(QString::fromLatin1(row.operationId)))
            undriven << QString::fromLatin1(row.operationId);
    QStringList listed;
    for (const char* id : kNotDrivenYet)
        listed << QString::fromLatin1(id);
    for (const QString& id : driven)
        EXPECT_TRUE(writeRowOf(id)) << id.toStdString() << " is driven but no row of the registry";
    undriven.sort();
    listed.sort();
    EXPECT_EQ(undriven, listed);
}
