/*
 * Hands out the repositories of the run, building each one when it is first asked for. Every
 * accessor passes its own slot and one of the three stored API objects to made(), which fills an
 * empty slot and returns a reference to what the slot holds. The accessors therefore differ only
 * in type, slot and API object. The includes bring in the full repository types, which the header
 * only forward-declares but which building and destroying them needs. Nothing here takes a lock,
 * so calls that may fill the same slot must not run at the same time.
 */
#include "data/repository/repository_holder.h"

#include "data/repository/accounting_repository.h"
#include "data/repository/asset_repository.h"
#include "data/repository/auth_repository.h"
#include "data/repository/campaign_repository.h"
#include "data/repository/config_repository.h"
#include "data/repository/consent_repository.h"
#include "data/repository/country_repository.h"
#include "data/repository/currency_repository.h"
#include "data/repository/customer_contact_repository.h"
#include "data/repository/customer_group_repository.h"
#include "data/repository/customer_repository.h"
#include "data/repository/delivery_repository.h"
#include "data/repository/device_repository.h"
#include "data/repository/ehf_repository.h"
#include "data/repository/extension_repository.h"
#include "data/repository/handling_repository.h"
#include "data/repository/internal_purchase_repository.h"
#include "data/repository/notification_repository.h"
#include "data/repository/onboarding_repository.h"
#include "data/repository/price_repository.h"
#include "data/repository/printer_repository.h"
#include "data/repository/purchase_repository.h"
#include "data/repository/reasons_repository.h"
#include "data/repository/receivement_repository.h"
#include "data/repository/rma_order_repository.h"
#include "data/repository/service_repository.h"
#include "data/repository/store_repository.h"
#include "data/repository/supplier_repository.h"
#include "data/repository/template_repository.h"
#include "data/repository/tenant_repository.h"
#include "data/repository/till_repository.h"
#include "data/repository/timeslot_repository.h"
// Catalogue, stock, warehouses, reports and gift cards.
#include "data/repository/brand_repository.h"
#include "data/repository/category_repository.h"
#include "data/repository/giftcard_repository.h"
#include "data/repository/product_group_repository.h"
#include "data/repository/product_package_repository.h"
#include "data/repository/product_repository.h"
#include "data/repository/reports_repository.h"
#include "data/repository/stock_repository.h"
#include "data/repository/warehouse_repository.h"
// Orders and receipts.
#include "data/repository/order_repository.h"
#include "data/repository/receipt_repository.h"

namespace tallyra {

namespace {
// The repository in the slot, made with the API object the first time it is asked for.
template <class Repository, class Api>
Repository& made(std::unique_ptr<Repository>& slot, const std::shared_ptr<const Api>& api)
{
    // Only an empty slot is filled, so the first tillRepository() call builds the object and a
    // second one returns that same object. If the constructor throws, the assignment is not
    // reached, the slot stays empty and the next call tries again.
    if (!slot)
        slot = std::make_unique<Repository>(api);
    // The slot keeps ownership and the caller gets a plain reference. No code here resets or
    // replaces a filled slot, so the reference stays good until the holder is destroyed and must
    // not be used after that.
    return *slot;
}
} // namespace

// Stores the three API objects and builds no repository. The holder keeps its own share of each,
// so they live at least as long as the holder does. The pointers are not checked for null here.
RepositoryHolder::RepositoryHolder(std::shared_ptr<const api::CorePublicApi> publicApi,
                                   std::shared_ptr<const api::DeviceApi> deviceApi,
                                   std::shared_ptr<const api::CoreApi> coreApi)
    : m_publicApi(std::move(publicApi)), m_deviceApi(std::move(deviceApi)), m_coreApi(std::move(coreApi))
{}

// Defaulted here and not in the header, because destroying the unique_ptr slots needs the complete
// repository types. Members go in reverse order of declaration, so the repositories are destroyed
// before the holder lets go of its API objects.
RepositoryHolder::~RepositoryHolder() = default;

// The one repository made with the public API object.
OnboardingRepository& RepositoryHolder::onboardingRepository() { return made(m_onboarding, m_publicApi); }

// This repository and the device repository below are given the same device API object.
AuthRepository& RepositoryHolder::authRepository() { return made(m_auth, m_deviceApi); }

DeviceRepository& RepositoryHolder::deviceRepository() { return made(m_device, m_deviceApi); }

// From here on every accessor passes the user API object, so these repositories all work over one
// shared instance. The repository type is deduced from the slot, so naming another repository's
// slot by mistake does not compile unless the two types are related.
AccountingRepository& RepositoryHolder::accountingRepository() { return made(m_accounting, m_coreApi); }

AssetRepository& RepositoryHolder::assetRepository() { return made(m_asset, m_coreApi); }

ConfigRepository& RepositoryHolder::configRepository() { return made(m_config, m_coreApi); }

ConsentRepository& RepositoryHolder::consentRepository() { return made(m_consent, m_coreApi); }

CountryRepository& RepositoryHolder::countryRepository() { return made(m_country, m_coreApi); }

CurrencyRepository& RepositoryHolder::currencyRepository() { return made(m_currency, m_coreApi); }

CustomerContactRepository& RepositoryHolder::customerContactRepository() { return made(m_customerContact, m_coreApi); }

CustomerGroupRepository& RepositoryHolder::customerGroupRepository() { return made(m_customerGroup, m_coreApi); }

CustomerRepository& RepositoryHolder::customerRepository() { return made(m_customer, m_coreApi); }

EhfRepository& RepositoryHolder::ehfRepository() { return made(m_ehf, m_coreApi); }

ExtensionRepository& RepositoryHolder::extensionRepository() { return made(m_extension, m_coreApi); }

NotificationRepository& RepositoryHolder::notificationRepository() { return made(m_notification, m_coreApi); }

PrinterRepository& RepositoryHolder::printerRepository() { return made(m_printer, m_coreApi); }

ReasonsRepository& RepositoryHolder::reasonsRepository() { return made(m_reasons, m_coreApi); }

StoreRepository& RepositoryHolder::storeRepository() { return made(m_store, m_coreApi); }

TemplateRepository& RepositoryHolder::templateRepository() { return made(m_template, m_coreApi); }

TenantRepository& RepositoryHolder::tenantRepository() { return made(m_tenant, m_coreApi); }

TillRepository& RepositoryHolder::tillRepository() { return made(m_till, m_coreApi); }
DeliveryRepository& RepositoryHolder::deliveryRepository() { return made(m_delivery, m_coreApi); }
HandlingRepository& RepositoryHolder::handlingRepository() { return made(m_handling, m_coreApi); }
// No include above is named after this type, yet make_unique needs it complete, so its definition
// has to arrive through one of the included headers. Removing an include that looks unused can
// break this line.
OrderHandlingRepository& RepositoryHolder::orderHandlingRepository() { return made(m_orderHandling, m_coreApi); }
TimeslotRepository& RepositoryHolder::timeslotRepository() { return made(m_timeslot, m_coreApi); }
SupplierRepository& RepositoryHolder::supplierRepository() { return made(m_supplier, m_coreApi); }
PurchaseRepository& RepositoryHolder::purchaseRepository() { return made(m_purchase, m_coreApi); }
ReceivementRepository& RepositoryHolder::receivementRepository() { return made(m_receivement, m_coreApi); }
RMAOrderRepository& RepositoryHolder::rmaOrderRepository() { return made(m_rmaOrder, m_coreApi); }
InternalPurchaseRepository& RepositoryHolder::internalPurchaseRepository()
{
    return made(m_internalPurchase, m_coreApi);
}
ServiceRepository& RepositoryHolder::serviceRepository() { return made(m_service, m_coreApi); }
// Each slot is filled on its own: asking for campaigns builds neither the services nor the prices
// next to it.
CampaignRepository& RepositoryHolder::campaignRepository() { return made(m_campaign, m_coreApi); }
PriceRepository& RepositoryHolder::priceRepository() { return made(m_price, m_coreApi); }

// Catalogue, stock, warehouses, reports and gift cards.
BrandRepository& RepositoryHolder::brandRepository() { return made(m_brand, m_coreApi); }

CategoryRepository& RepositoryHolder::categoryRepository() { return made(m_category, m_coreApi); }

GiftcardRepository& RepositoryHolder::giftcardRepository() { return made(m_giftcard, m_coreApi); }

ProductGroupRepository& RepositoryHolder::productGroupRepository() { return made(m_productGroup, m_coreApi); }

ProductPackageRepository& RepositoryHolder::productPackageRepository() { return made(m_productPackage, m_coreApi); }

ProductRepository& RepositoryHolder::productRepository() { return made(m_product, m_coreApi); }

ReportsRepository& RepositoryHolder::reportsRepository() { return made(m_reports, m_coreApi); }

StockRepository& RepositoryHolder::stockRepository() { return made(m_stock, m_coreApi); }

WarehouseRepository& RepositoryHolder::warehouseRepository() { return made(m_warehouse, m_coreApi); }

// Orders and receipts.
OrderRepository& RepositoryHolder::orderRepository() { return made(m_order, m_coreApi); }

ReceiptRepository& RepositoryHolder::receiptRepository() { return made(m_receipt, m_coreApi); }

} // namespace tallyra
