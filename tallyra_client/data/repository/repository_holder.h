#pragma once

#include <memory>

namespace tallyra::api {
class CoreApi;
class CorePublicApi;
class DeviceApi;
} // namespace tallyra::api

namespace tallyra {

class AccountingRepository;
class AssetRepository;
class AuthRepository;
class CampaignRepository;
class ConfigRepository;
class ConsentRepository;
class CountryRepository;
class CurrencyRepository;
class CustomerContactRepository;
class CustomerGroupRepository;
class CustomerRepository;
class DeliveryRepository;
class DeviceRepository;
class EhfRepository;
class ExtensionRepository;
class HandlingRepository;
class InternalPurchaseRepository;
class NotificationRepository;
class OnboardingRepository;
class OrderHandlingRepository;
class PriceRepository;
class PrinterRepository;
class PurchaseRepository;
class RMAOrderRepository;
class ServiceRepository;
class ReasonsRepository;
class ReceivementRepository;
class StoreRepository;
class SupplierRepository;
class TemplateRepository;
class TenantRepository;
class TillRepository;
class TimeslotRepository;
// Catalogue, stock, warehouses, reports and gift cards.
class BrandRepository;
class CategoryRepository;
class GiftcardRepository;
class ProductGroupRepository;
class ProductPackageRepository;
class ProductRepository;
class ReportsRepository;
class StockRepository;
class WarehouseRepository;
// Orders and receipts.
class OrderRepository;
class ReceiptRepository;

// Owns the repositories of the root context for the whole run, one of each, each made on first
// use with the one API object it holds. To add a repository: forward-declare it here, give it an
// accessor and a slot below, and make it in the .cpp through made() with its API object.
class RepositoryHolder {
public:
    RepositoryHolder(std::shared_ptr<const api::CorePublicApi> publicApi,
                     std::shared_ptr<const api::DeviceApi> deviceApi, std::shared_ptr<const api::CoreApi> coreApi);
    ~RepositoryHolder();
    RepositoryHolder(const RepositoryHolder&) = delete;
    RepositoryHolder& operator=(const RepositoryHolder&) = delete;

    // With the public API object.
    OnboardingRepository& onboardingRepository();
    // With the device API object.
    AuthRepository& authRepository();
    DeviceRepository& deviceRepository();
    // With the user API object.
    AccountingRepository& accountingRepository();
    AssetRepository& assetRepository();
    CampaignRepository& campaignRepository();
    ConfigRepository& configRepository();
    ConsentRepository& consentRepository();
    CountryRepository& countryRepository();
    CurrencyRepository& currencyRepository();
    CustomerContactRepository& customerContactRepository();
    CustomerGroupRepository& customerGroupRepository();
    CustomerRepository& customerRepository();
    DeliveryRepository& deliveryRepository();
    EhfRepository& ehfRepository();
    ExtensionRepository& extensionRepository();
    HandlingRepository& handlingRepository();
    NotificationRepository& notificationRepository();
    OrderHandlingRepository& orderHandlingRepository();
    PriceRepository& priceRepository();
    PrinterRepository& printerRepository();
    ReasonsRepository& reasonsRepository();
    StoreRepository& storeRepository();
    TemplateRepository& templateRepository();
    TenantRepository& tenantRepository();
    TillRepository& tillRepository();
    TimeslotRepository& timeslotRepository();
    SupplierRepository& supplierRepository();
    PurchaseRepository& purchaseRepository();
    ReceivementRepository& receivementRepository();
    RMAOrderRepository& rmaOrderRepository();
    InternalPurchaseRepository& internalPurchaseRepository();
    ServiceRepository& serviceRepository();
    // Catalogue, stock, warehouses, reports and gift cards (with the user API object).
    BrandRepository& brandRepository();
    CategoryRepository& categoryRepository();
    GiftcardRepository& giftcardRepository();
    ProductGroupRepository& productGroupRepository();
    ProductPackageRepository& productPackageRepository();
    ProductRepository& productRepository();
    ReportsRepository& reportsRepository();
    StockRepository& stockRepository();
    WarehouseRepository& warehouseRepository();
    // Orders and receipts, with the user API object.
    OrderRepository& orderRepository();
    ReceiptRepository& receiptRepository();

    // The user API object, for a feature that builds its own set of repositories over it.
    const std::shared_ptr<const api::CoreApi>& coreApi() const { return m_coreApi; }

private:
    std::shared_ptr<const api::CorePublicApi> m_publicApi;
    std::shared_ptr<const api::DeviceApi> m_deviceApi;
    std::shared_ptr<const api::CoreApi> m_coreApi;

    std::unique_ptr<OnboardingRepository> m_onboarding;
    std::unique_ptr<AuthRepository> m_auth;
    std::unique_ptr<DeviceRepository> m_device;
    std::unique_ptr<AccountingRepository> m_accounting;
    std::unique_ptr<AssetRepository> m_asset;
    std::unique_ptr<CampaignRepository> m_campaign;
    std::unique_ptr<ConfigRepository> m_config;
    std::unique_ptr<ConsentRepository> m_consent;
    std::unique_ptr<CountryRepository> m_country;
    std::unique_ptr<CurrencyRepository> m_currency;
    std::unique_ptr<CustomerContactRepository> m_customerContact;
    std::unique_ptr<CustomerGroupRepository> m_customerGroup;
    std::unique_ptr<CustomerRepository> m_customer;
    std::unique_ptr<DeliveryRepository> m_delivery;
    std::unique_ptr<EhfRepository> m_ehf;
    std::unique_ptr<ExtensionRepository> m_extension;
    std::unique_ptr<HandlingRepository> m_handling;
    std::unique_ptr<NotificationRepository> m_notification;
    std::unique_ptr<OrderHandlingRepository> m_orderHandling;
    std::unique_ptr<PriceRepository> m_price;
    std::unique_ptr<PrinterRepository> m_printer;
    std::unique_ptr<ReasonsRepository> m_reasons;
    std::unique_ptr<StoreRepository> m_store;
    std::unique_ptr<TemplateRepository> m_template;
    std::unique_ptr<TenantRepository> m_tenant;
    std::unique_ptr<TillRepository> m_till;
    std::unique_ptr<TimeslotRepository> m_timeslot;
    std::unique_ptr<SupplierRepository> m_supplier;
    std::unique_ptr<PurchaseRepository> m_purchase;
    std::unique_ptr<ReceivementRepository> m_receivement;
    std::unique_ptr<RMAOrderRepository> m_rmaOrder;
    std::unique_ptr<InternalPurchaseRepository> m_internalPurchase;
    std::unique_ptr<ServiceRepository> m_service;
    // Catalogue, stock, warehouses, reports and gift cards.
    std::unique_ptr<BrandRepository> m_brand;
    std::unique_ptr<CategoryRepository> m_category;
    std::unique_ptr<GiftcardRepository> m_giftcard;
    std::unique_ptr<ProductGroupRepository> m_productGroup;
    std::unique_ptr<ProductPackageRepository> m_productPackage;
    std::unique_ptr<ProductRepository> m_product;
    std::unique_ptr<ReportsRepository> m_reports;
    std::unique_ptr<StockRepository> m_stock;
    std::unique_ptr<WarehouseRepository> m_warehouse;
    // Orders and receipts.
    std::unique_ptr<OrderRepository> m_order;
    std::unique_ptr<ReceiptRepository> m_receipt;
};

} // namespace tallyra
