/*
 * Derives what the product information dialog shows from values that are already loaded; nothing
 * here starts a read or changes a state. The free functions work on a product or on stock lines
 * and return the types that visibleTabs and stockList hold. The members of ProductInfoState read
 * one state: getTabByIndex() turns a tab bar index into a tab, and getTabContentQuantity() picks
 * the count for it from the counting members. Data that is not loaded gives 0, an empty list or no
 * value, so the members can be called while reads are still running.
 */
#include "features/products/product_info_dialog/product_info_cubit/product_info_state.h"

#include <algorithm>

#include "l10n/app_localizations.h"

namespace tallyra {

// The text is taken from the current localizations at the time of the call, so a label made
// earlier does not follow a later change of language.
QString productInfoTabLabel(ProductInfoTabENUM tab)
{
    const AppLocalizations& l = AppLocalizations::current();
    switch (tab) {
    case ProductInfoTabENUM::overview:
        return l.overview();
    case ProductInfoTabENUM::media:
        return l.media();
    case ProductInfoTabENUM::properties:
        return l.properties();
    case ProductInfoTabENUM::description:
        return l.description();
    case ProductInfoTabENUM::packageComponents:
        return l.components();
    case ProductInfoTabENUM::warehouse:
        return l.productInfoStockTabLabel();
    case ProductInfoTabENUM::insurance:
        return l.productInfoInsuranceTabLabel();
    case ProductInfoTabENUM::accessories:
        return l.accessories();
    case ProductInfoTabENUM::spareParts:
        return l.spareParts();
    case ProductInfoTabENUM::service:
        return l.productInfoServicesTabLabel();
    case ProductInfoTabENUM::alternatives:
        return l.alternatives();
    case ProductInfoTabENUM::reservations:
        return l.reservations();
    case ProductInfoTabENUM::purchases:
        return l.purchases();
    case ProductInfoTabENUM::serialNumbers:
        return l.productInfoSerialNumberTabLabel();
    case ProductInfoTabENUM::soa:
        return l.subsidies();
    }
    // The switch has no default, so a compiler with switch warnings on can point out a newly added
    // tab. This line serves values outside the enumeration.
    return QString();
}

// The order built here is the index order of the tab bar. A product for which isStock() holds,
// that is no package and needs no serial number on receipt, has warehouse at 4, reservations at 5
// and purchases at 6; as a package product it has each of them one place later.
QList<ProductInfoTabENUM> productInfoVisibleTabs(const StoreProduct& product)
{
    using T = ProductInfoTabENUM;
    QList<T> tabs{T::overview, T::description, T::media, T::properties};
    if (product.isPackageProduct())
        tabs.append(T::packageComponents);
    if (product.isStock())
        tabs.append(T::warehouse);
    if (product.serialNoRequired == SerialNoRequiredENUM::onReceive)
        tabs.append(T::serialNumbers);
    tabs.append(T::reservations);
    // Wider than the condition for the warehouse tab: a product for which just isNoStock() holds
    // gets purchases without a warehouse tab.
    if (product.isStock() || product.isNoStock())
        tabs.append(T::purchases);
    tabs.append({T::insurance, T::accessories, T::spareParts, T::service, T::alternatives, T::soa});
    return tabs;
}

// Collects the groups in order of first appearance, then sorts them; the lines inside a group keep
// their incoming order. Lines B1, A1, B2 with B as the own store give B with B1 and B2, then A
// with A1.
QList<StoreStockInfo> groupStockByStore(const QList<Stock>& lines, const QString& ownStoreUid)
{
    QList<StoreStockInfo> groups;
    for (const Stock& line : lines) {
        // Searched again for each line, because an append can move the groups and leave an older
        // iterator dangling.
        auto it = std::find_if(groups.begin(), groups.end(),
                               [&](const StoreStockInfo& g) { return g.storeUid == line.storeUid; });
        if (it == groups.end())
            groups.append(StoreStockInfo{line.storeUid, line.storeName, {line}});
        else
            it->stockLines.append(line);
    }
    // The own store is decided before any name is compared. The stable sort leaves stores of equal
    // name in order of first appearance.
    std::stable_sort(groups.begin(), groups.end(), [&](const StoreStockInfo& a, const StoreStockInfo& b) {
        const bool aOwn = a.storeUid == ownStoreUid;
        const bool bOwn = b.storeUid == ownStoreUid;
        if (aOwn != bOwn)
            return aOwn;
        return a.storeName < b.storeName;
    });
    return groups;
}

// An index outside the list gives no tab instead of reaching at(), which requires a valid one. The
// dialog relies on this for -1, its value for no page yet.
std::optional<ProductInfoTabENUM> ProductInfoState::getTabByIndex(int index) const
{
    if (index < 0 || index >= visibleTabs.size())
        return std::nullopt;
    return visibleTabs.at(index);
}

int ProductInfoState::productMediaCount() const { return media.data ? int(media.data->itemCount()) : 0; }

int ProductInfoState::productPackageSlotsCount() const
{
    return packageSlots.data ? int(packageSlots.data->itemCount()) : 0;
}

int ProductInfoState::productStockCount() const
{
    if (!stockList.data)
        return 0;
    // Added up over all stores in 64 bits and divided once at the end, so parts of different lines
    // count together: 150 and 50 give 2, where dividing each line would give 1. The rest is cut
    // off, so 250 also gives 2.
    qint64 sum = 0;
    for (const StoreStockInfo& store : *stockList.data)
        for (const Stock& line : store.stockLines)
            sum += line.quantityStock;
    return int(sum / 100);
}

// Takes the total from the response, not the number of rows it holds, since a single row is read.
int ProductInfoState::productReservationsCount() const
{
    return reservations.data ? int(reservations.data->itemCount()) : 0;
}

int ProductInfoState::productSOACount() const
{
    return product.data ? int(product.data->storeProductDetails.soaAmounts.size()) : 0;
}

// Counts the links inside the product itself, so the number is there with the product and does not
// wait for the addon lists.
int ProductInfoState::getProductLinkTypeCount(ProductLinkTypeENUM type) const
{
    if (!product.data)
        return 0;
    return int(std::count_if(product.data->links.begin(), product.data->links.end(),
                             [type](const ProductLink& link) { return link.productLinkType == type; }));
}

// No value means a tab without a number, while 0 is a number to show. The dialog dereferences the
// result for the five link type tabs, so those cases must keep returning a value.
std::optional<int> ProductInfoState::getTabContentQuantity(ProductInfoTabENUM tab) const
{
    using T = ProductInfoTabENUM;
    switch (tab) {
    case T::overview:
    case T::description:
    case T::purchases:
    case T::serialNumbers:
        return std::nullopt;
    case T::media:
        return productMediaCount();
    case T::properties:
        return product.data ? int(product.data->optionProperties.size() + product.data->textProperties.size()) : 0;
    case T::packageComponents:
        return productPackageSlotsCount();
    case T::warehouse:
        return productStockCount();
    case T::insurance:
        return getProductLinkTypeCount(ProductLinkTypeENUM::insurance);
    case T::accessories:
        return getProductLinkTypeCount(ProductLinkTypeENUM::accessory);
    case T::spareParts:
        return getProductLinkTypeCount(ProductLinkTypeENUM::sparePart);
    case T::service:
        return getProductLinkTypeCount(ProductLinkTypeENUM::service);
    case T::alternatives:
        return getProductLinkTypeCount(ProductLinkTypeENUM::alternative);
    case T::reservations:
        return productReservationsCount();
    case T::soa:
        return productSOACount();
    }
    return std::nullopt;
}

// Falls back from the supplier's name to its SKU and then to its uid. A matching supplier with an
// empty name is passed over, and a later match can still give the name.
QString ProductInfoState::supplierDisplayName(const SupplierProduct& supplierProduct) const
{
    if (product.data)
        for (const ProductSupplier& s : product.data->suppliers)
            if (s.supplierUid == supplierProduct.supplierUid && !s.name.isEmpty())
                return s.name;
    if (!supplierProduct.supplierSku.isEmpty())
        return supplierProduct.supplierSku;
    return supplierProduct.supplierUid;
}

QList<SupplierProduct> ProductInfoState::sortedSupplierProducts() const
{
    QList<SupplierProduct> list = supplierProducts.data ? supplierProducts.data->items : QList<SupplierProduct>{};
    // Lower-casing puts "alpha" before "Beta", which a plain comparison would reverse. Equal names
    // keep their loaded order, and the sort works on a copy, so the state stays as it is.
    std::stable_sort(list.begin(), list.end(), [this](const SupplierProduct& a, const SupplierProduct& b) {
        return supplierDisplayName(a).toLower() < supplierDisplayName(b).toLower();
    });
    return list;
}

std::optional<SupplyForecastItem>
ProductInfoState::supplyForecastItemForWarehouse(const QString& warehouseUid,
                                                 const std::optional<QString>& centralUid) const
{
    // No value can mean that there is no central warehouse, that another warehouse was asked for,
    // or that the forecast is not loaded; callers cannot tell these apart.
    if (!centralUid || *centralUid != warehouseUid)
        return std::nullopt;
    return supplyForecastItem.data;
}

QList<ProductProperty> ProductInfoState::allProductProperties() const
{
    if (!product.data)
        return {};
    return product.data->optionProperties + product.data->textProperties;
}

} // namespace tallyra
