#pragma once

// The records and enumerations that the operations of customers, users, stores, the tenant, tills,
// printers and reports name, declared only; a caller includes the generated header of what it uses.

namespace tallyra::api {

struct CustomerSearchSchema;
struct CustomerListResponse;
struct CustomerExternalListResponse;
struct CustomerResponseSchema;
struct CustomerCreateSchema;
struct CustomerUpdateSchema;
struct CustomerLoyaltyPointResponseSchema;
struct CustomerAddressCreateRequestSchema;
struct CustomerAddressUpdateRequestSchema;
struct CustomerAddressResponseSchema;
struct CustomerExtensionRequestSchema;
struct CustomerConsentChangeSchema;
struct CustomerConsentStatusSchema;
struct CompanyRegistryLookupSchema;
struct CustomerContactListResponse;
struct CustomerContactResponseSchema;
struct CustomerContactCreateRequestSchema;
struct CustomerContactSearchRequestSchema;
struct CustomerContactsListResponse;
struct CustomerContactsCreateRequestSchema;
struct CustomerContactUpdateRequestSchema;
struct CustomerContactsWithCustomersResponseSchema;
struct CustomerContactAddCustomerRequestSchema;
struct CustomerContactsListSchema;
struct CustomerGroupListResponse;
struct CustomerGroupResponseSchema;
struct CustomerGroupCreateRequest;
struct CustomerGroupUpdateRequest;
struct CustomerGroupCustomersUpdateRequest;
struct AccountingConfigsCustomerSchema;
struct AccountingConfigsFullCustomerResponseSchema;
struct NotificationSearchSchema;
struct NotificationListResponse;
struct GeneralNotificationRequestSchema;
struct NotificationResponseSchema;
struct TenantUserListResponse;
struct TenantUserResponseSchema;
struct TenantUserUpdateRequestSchema;
struct StoreListResponse;
struct StoreResponseSchema;
struct StoreAddressListResponse;
struct TenantExtensionResponseSchema;
struct CountryListResponse;
struct CurrencyListResponse;
struct TransactionTemplatesResponse;
struct TransactionTemplateResponseSchema;

struct TillListResponse;
struct TillResponseSchema;
struct TillCashReportResponseSchema;
struct TillStatusRequestSchema;
struct CashReportUpdateRequestSchema;
struct CashReportWithdrawalRequestSchema;
struct PrinterListResponse;
struct PrinterRequestSearchSchema;
struct PrinterResponseSchema;
struct StoreTurnoverResponse;
struct TenantUserReportTurnoverResponse;
struct TurnoverResponseProductGroup;
struct TurnoverResponse;

enum class TemplateOriginENUM;
enum class AvailablePrintActionENUM;
enum class TurnoverReportBasisENUM;

} // namespace tallyra::api
