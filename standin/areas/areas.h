#pragma once

namespace tallyra::standin {

class Operations;

// Each backend area teaches the stand-in its operations.
void registerDeviceArea(Operations& operations);
void registerOrdersArea(Operations& operations);
void registerSettlementsArea(Operations& operations);
void registerReceiptsArea(Operations& operations);
void registerCustomersArea(Operations& operations);
void registerCatalogueArea(Operations& operations);
void registerPricesArea(Operations& operations);
void registerTillsArea(Operations& operations);
void registerDeliveriesArea(Operations& operations);
void registerPurchasingArea(Operations& operations);
// One purchase order: its lines, status, PDF and e-mail, the supplier's entries, its receivements.
void registerPurchaseOrdersArea(Operations& operations);
// Receivements: goods received or confirmed line by line, the stock they book, serial timelines.
void registerReceivingArea(Operations& operations);
// Returns to suppliers: the header, status moves, lines, the stock take-out with its report, the
// PDF and the e-mail.
void registerRMAOrdersArea(Operations& operations);
// Returns to suppliers: creating one and the store's list.
void registerRMAOrderListArea(Operations& operations);
void registerServiceArea(Operations& operations);
void registerSerialsArea(Operations& operations);
void registerCustomerServicesArea(Operations& operations);
void registerTenantListsArea(Operations& operations);
// Turnover, X/Z and cash control reports.
void registerReportsArea(Operations& operations);
// Product search: store and catalogue searches, brands, product groups.
void registerProductSearchArea(Operations& operations);
// The signed-in user's own account.
void registerAccountArea(Operations& operations);
// Store printers, label layouts and product label printing.
void registerPrintersArea(Operations& operations);
// Order details: receipts of an order, line notes, agreed dates, history, the till of an order.
void registerOrderDetailsArea(Operations& operations);
// One product's stock in one warehouse: reading, changing and moving it.
void registerWarehouseStockArea(Operations& operations);
// The stock log of the warehouses and its searches.
void registerStockLogsArea(Operations& operations);
// The tenant-wide order search.
void registerOrderSearchArea(Operations& operations);

// ---- Order lines: lines, line discounts, add-ons, deliveries of an order, one store product
void registerOrderLinesArea(Operations& operations);
// ----
// One product in depth: the store product, add-ons, media, package slots, supplier entries,
// stock per warehouse and the count of orders reserving it.
void registerProductInfoArea(Operations& operations);
// Customer information: the external register, the B2B invoice extension and membership cards.
void registerCustomerInfoArea(Operations& operations);
// ---- Customer groups: the groups and their members
void registerCustomerGroupsArea(Operations& operations);
// ---- Customer contacts: a customer's saved addresses, the contact register and TWO invoice
void registerCustomerContactsArea(Operations& operations);
// Gift cards and store credits: the look-up and its changes.
void registerGiftcardsArea(Operations& operations);

// ---- Order handling: a handling's state on an order, hand-out deliveries, carrier labels,
// reservation moves and transaction templates
void registerOrderHandlingArea(Operations& operations);
// ----

// ---- The message log: searching the e-mails and SMS sent
void registerNotificationsArea(Operations& operations);
// ----

// ---- Paying orders: the status before payment, receipts for chosen lines, removing a payment,
// the loyalty balance
void registerPaymentArea(Operations& operations);
// ---- Receipt copies: receipt PDFs and e-mails, receipt tasks, EHF invoices, due dates and the
// payments registered on an invoice
void registerReceiptCopiesArea(Operations& operations);
// ---- Sale customer: consents to a recurring payment on an order, a customer's ledger account
void registerSaleCustomerArea(Operations& operations);
// ---- Purchase order search and purchase requests
void registerPurchaseOrderSearchArea(Operations& operations);
// ---- Campaigns: one campaign, its status and its selection
void registerCampaignsArea(Operations& operations);
// ---- Campaigns: the search and the creation
void registerCampaignListsArea(Operations& operations);
// ---- The workshop's calendar: the tenant's service holidays
void registerServiceCalendarArea(Operations& operations);
// ---- The workshop's counts: how many service orders match each search of a count request
void registerServiceCountsArea(Operations& operations);
// ---- The workshop's case search: service orders by open state and serial
void registerServiceCaseSearchArea(Operations& operations);
// ---- The workshop's saved lists of a user and the spreadsheet of a search
void registerServiceSavedListsArea(Operations& operations);
// The signed-in user's service inbox: its lines, unread count and marks.
void registerServiceInboxArea(Operations& operations);
// ---- The workshop's cases: reading one, its log and sales orders, status events and checklists
void registerServiceCasesArea(Operations& operations);
// ---- One open case: its messages and journeys, field changes, entry edits and the assignment
void registerServiceCaseRoutesArea(Operations& operations);
// ---- The service terms of a case: acceptances, their voiding and the signing sessions
void registerServiceTermsArea(Operations& operations);
void registerServiceCaseSecretsArea(Operations& operations);
// The files of the cases and their papers: prints, PDFs and document e-mails.
void registerServiceCasePapersArea(Operations& operations);
// The part and work lines of a case.
void registerServiceCaseItemsArea(Operations& operations);
// The quote of a case: the offer, the customer's answer and the withdrawal.
void registerServiceQuotesArea(Operations& operations);
void registerServicePortalArea(Operations& operations);
// One checklist answer of a case, given while it is in work.
void registerServiceChecklistAnswersArea(Operations& operations);
// ---- The workshop's intake: a type's intake form and turnaround in a store, and the insurers
void registerServiceIntakeArea(Operations& operations);
// ---- Service shipments: boxes of cases between stores and workshops, the case by its number
void registerServiceShipmentsArea(Operations& operations);
// Sending a box and receiving its cases.
void registerServiceShipmentActsArea(Operations& operations);
// ---- The tenant's external order system: its orders by text, store and customer
void registerExternalOrdersArea(Operations& operations);
// ---- The tenant's suppliers: create, change and delete
void registerSuppliersArea(Operations& operations);
// ---- The packing list of a shipment box as a PDF
void registerServiceShipmentPackingListArea(Operations& operations);
// ----
// Transfers between the stores of an organisation: the orders, their lines, sending and receiving
void registerInternalPurchaseOrdersArea(Operations& operations);

// Every area above.
void registerAllAreas(Operations& operations);

} // namespace tallyra::standin
