#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include "core/diagnostics/exception_message.h"
#include "core/extensions/date_time_extensions.h"
#include "core/keyboard/key_router.h"
#include "core/money/price.h"
#include "core/state/spawn.h"
#include "core/ui/accessible.h"
#include "core/ui/keyboard_traversal.h"
#include "data/device/device_manager.h"
#include "features/products/product_info_dialog/product_info_cubit/product_info_cubit.h"
#include "features/products/product_info_dialog/tabs/product_info_tabs.h"
#include "features/products/product_package/product_package_slots_dialog.h"
#include "features/products/widgets/product_media_gallery.h"
#include "features/purchase_orders/items_for_product/purchase_order_items_for_product_cubit.h"
#include "features/purchase_orders/items_for_product/purchase_order_items_for_product_view.h"
#include "features/purchase_orders/purchase_order_create_openers.h"
#include "l10n/app_localizations.h"
#include "l10n/l10n.h"
#include "tallyra_api/wire/date_time.h"
#include "widgets/banner.h"
#include "widgets/buttons.h"
#include "widgets/key_values.h"
#include "widgets/list_tiles.h"
#include "widgets/scrolling.h"
#include "widgets/styled_text.h"
#include "widgets/table/table.h"
#include "widgets/tabs.h"

namespace tallyra {

namespace {

QWidget* contentTabCentredText(const QString& text, const QString& objectName, int height = 0)
{
    auto* box = new QWidget;
    box->setObjectName(objectName);
    if (height > 0)
        box->setMinimumHeight(height);
    auto* layout = new QVBoxLayout(box);
    auto* label = plainLabel(text, true);
    label->setAlignment(Qt::AlignCenter);
    layout->addStretch(1);
    layout->addWidget(label);
    layout->addStretch(1);
    return box;
}

QString contentTabNoAddonsText(ProductLinkTypeENUM type)
{
    const AppLocalizations& l = AppLocalizations::current();
    switch (type) {
    case ProductLinkTypeENUM::insurance:
        return l.noInsurancesFoundOnThisProductText();
    case ProductLinkTypeENUM::accessory:
        return l.noAccessoriesFoundOnThisProductText();
    case ProductLinkTypeENUM::sparePart:
        return l.noSparePartsFoundOnThisProductText();
    case ProductLinkTypeENUM::service:
        return l.noServicesFoundOnThisProductText();
    default:
        return l.noAlternativesFoundOnThisProductText();
    }
}

const AsyncData<ProductAddonListResponse>& contentTabAddons(const ProductInfoState& s, ProductLinkTypeENUM type)
{
    switch (type) {
    case ProductLinkTypeENUM::insurance:
        return s.insuranceList;
    case ProductLinkTypeENUM::accessory:
        return s.accessoryList;
    case ProductLinkTypeENUM::sparePart:
        return s.sparePartsList;
    case ProductLinkTypeENUM::service:
        return s.serviceList;
    default:
        return s.alternativesList;
    }
}

QWidget* contentTabCell(const QString& text, Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter)
{
    auto* label = plainLabel(text);
    label->setAlignment(align);
    label->setContentsMargins(8, 0, 8, 0);
    return label;
}

QCoro::Task<void> contentTabAddAddon(ProductInfoAddonHandler handler, QPointer<QWidget> context,
                                     ProductLinkTypeENUM type, std::optional<OrderItem> parent, QString productUid)
{
    try {
        auto adding = handler(context.data(), type, std::move(parent), std::move(productUid));
        co_await std::move(adding);
    } catch (...) {
        if (context)
            GlobalBanner::showErrorBanner(exceptionMessage(std::current_exception()));
    }
}

QWidget* contentTabScrolled(QWidget* content)
{
    return new GlobalSingleChildScrollViewWidget(content, Qt::Vertical, true);
}

// The page's own keys: arrow left goes back to the tab bar.
QWidget* contentTabWithReturn(QWidget* page, std::function<void()> back)
{
    KeyboardHandlerOptions keys;
    keys.onArrowLeft = [back] {
        if (back)
            back();
        return KeyResult::handled;
    };
    return new GlobalKeyboardHandlerWidget(keys, page);
}

// A chosen line opens its purchase order; a change made there reads the lines again.
QCoro::Task<void> productInfoOpenPurchaseOrder(QPointer<PurchaseOrderItemsForProductView> view, QWidget* context,
                                               PurchaseOrderItemsForProductResult result)
{
    const auto line = result.selectedItem();
    if (!line)
        co_return;
    auto opening = onOpenPurchaseOrderEditDialog(context, line->purchaseOrderUid, line->storeUid);
    const std::optional<PurchaseOrderDialogResult> closed = co_await std::move(opening);
    if (closed && view) {
        auto refreshing = view->cubit()->onRefresh();
        co_await std::move(refreshing);
    }
}

} // namespace

QString productInfoPlainNumber(qint64 hundredths)
{
    // Grouped as amounts are, the decimals after a point.
    return displayableQuantity(hundredths).replace(u',', u'.');
}

QWidget* makeProductInfoAccessoryTab(ProductLinkTypeENUM linkType, int linkCount, ProductInfoPageArgs args)
{
    if (linkCount == 0)
        return contentTabCentredText(contentTabNoAddonsText(linkType), QStringLiteral("productInfoNoAddons"),
                                     args.pageHeight);
    const AppLocalizations& l = AppLocalizations::current();
    const bool withAdd = args.inSaleContext && bool(args.onAddAddon);
    auto* list = new QWidget;
    list->setObjectName(QStringLiteral("productInfoAddons"));
    auto* column = new QVBoxLayout(list);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(0);
    QList<GlobalTableCell> header{
        GlobalTableCell::ofFlex(
            20, new GlobalTableHeaderCellWidget(Qt::AlignLeft | Qt::AlignVCenter, false, plainLabel(l.sku()))),
        GlobalTableCell::ofFlex(
            50, new GlobalTableHeaderCellWidget(Qt::AlignLeft | Qt::AlignVCenter, false, plainLabel(l.name()))),
        GlobalTableCell::ofFlex(
            20, new GlobalTableHeaderCellWidget(Qt::AlignRight | Qt::AlignVCenter, false, plainLabel(l.price())))
            .ofAmounts()};
    if (withAdd)
        header.append(GlobalTableCell::ofFlex(23, GlobalTableHeaderCellWidget::empty()));
    auto* headerWidget = new GlobalTableHeaderWidget(header);
    headerWidget->setObjectName(QStringLiteral("productInfoAddonHeader"));
    column->addWidget(headerWidget);
    const auto& addons = contentTabAddons(args.cubit->state(), linkType);
    for (const ProductAddon& addon : addons.data ? addons.data->items : QList<ProductAddon>{}) {
        auto* sku = contentTabCell(addon.sku);
        sku->setProperty("selectable", true);
        static_cast<QLabel*>(sku)->setTextInteractionFlags(Qt::TextSelectableByMouse);
        QList<GlobalTableCell> cells{
            GlobalTableCell::ofFlex(20, sku), GlobalTableCell::ofFlex(50, contentTabCell(addon.name)),
            GlobalTableCell::ofFlex(20,
                                    contentTabCell(formatAmount(list, double(addon.recommendedRetailPrice) / 100.0),
                                                   Qt::AlignRight | Qt::AlignVCenter))
                .ofAmounts()};
        if (withAdd) {
            auto* holder = new QWidget;
            auto* holderLayout = new QHBoxLayout(holder);
            holderLayout->setContentsMargins(8, 4, 0, 4);
            auto* add = new GlobalButton(
                GlobalButtonKind::secondary, l.add(),
                [handler = args.onAddAddon, ctx = QPointer<QWidget>(holder), linkType, parent = args.parentOrderItem,
                 uid = addon.productUid] {
                    spawn(contentTabAddAddon(handler, ctx, linkType, parent, uid), QStringLiteral("ProductInfoAddon"));
                },
                ButtonOptions{.icon = QStringLiteral("+"), .compact = true});
            add->setObjectName(QStringLiteral("productInfoAddonAdd"));
            nameRowButton(add, &AppLocalizations::add, [row = addon.name] { return row; });
            holderLayout->addWidget(add);
            cells.append(GlobalTableCell::ofFlex(23, holder));
        }
        GlobalTableRowOptions row;
        row.canRequestFocus = false;
        row.cells = cells;
        auto* rowWidget = new GlobalTableRowWidget(row);
        rowWidget->setObjectName(QStringLiteral("productInfoAddonRow"));
        column->addWidget(rowWidget);
    }
    column->addStretch(1);
    return contentTabScrolled(list);
}

QWidget* makeProductInfoDetailsTab(const ProductInfoState& state)
{
    const AppLocalizations& l = AppLocalizations::current();
    const StoreProduct product = state.product.data.value_or(StoreProduct{});
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("productInfoDetails"));
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(20, 20, 20, 0);
    column->setSpacing(0);
    auto heading = [](const QString& text) {
        return styledLabel(text, [](const TextTheme& t, const ColorTheme&) { return t.bodyMedium.withWeight(500); });
    };
    auto body = [](const QString& text, const QString& name) {
        auto* label = plainLabel(text, true);
        label->setObjectName(name);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        return label;
    };
    column->addWidget(heading(l.shortDescription()));
    column->addSpacing(8);
    column->addWidget(body(product.shortDescription, QStringLiteral("productInfoShortDescription")));
    column->addSpacing(20);
    column->addWidget(new GlobalHDividerWidget);
    column->addSpacing(20);
    column->addWidget(heading(l.description()));
    column->addSpacing(8);
    column->addWidget(body(product.description, QStringLiteral("productInfoDescription")));
    column->addSpacing(20);
    column->addStretch(1);
    return contentTabScrolled(page);
}

QWidget* makeProductInfoPropertiesTab(const ProductInfoState& state, int pageHeight)
{
    const QList<ProductProperty> properties = state.allProductProperties();
    if (properties.isEmpty())
        return contentTabCentredText(AppLocalizations::current().noPropertiesOnProduct(),
                                     QStringLiteral("productInfoNoProperties"), pageHeight);
    QList<KeyValueEntry> rows;
    for (const ProductProperty& p : properties) {
        auto* value = plainLabel(p.propertyText.isEmpty() ? p.propertyOptionName : p.propertyText, true);
        value->setObjectName(QStringLiteral("productInfoPropertyValue"));
        followTextStyle(value, [](const TextTheme& t, const ColorTheme&) { return t.bodyMedium.withWeight(500); });
        rows.append(KeyValueEntry{
            styledLabel(p.propertyName,
                        [](const TextTheme& t, const ColorTheme& c) { return t.bodyMedium.withColor(c.textMedium); }),
            value});
    }
    GlobalIntrinsicKeyValuesOptions options;
    options.dividers = true;
    options.rowSpacing = 16;
    auto* list = new GlobalIntrinsicKeyValuesWidget(options, rows);
    list->setObjectName(QStringLiteral("productInfoProperties"));
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(20, 20, 20, 20);
    column->addWidget(list);
    column->addStretch(1);
    return contentTabScrolled(page);
}

QWidget* makeProductInfoSOATab(const ProductInfoState& state)
{
    const AppLocalizations& l = AppLocalizations::current();
    const QList<StoreProductSOADetailsSchema> amounts =
        state.product.data ? state.product.data->storeProductDetails.soaAmounts : QList<StoreProductSOADetailsSchema>{};
    if (amounts.isEmpty())
        return contentTabCentredText(l.noSubsidiesForProductText(), QStringLiteral("productInfoNoSubsidies"));
    auto* list = new QWidget;
    list->setObjectName(QStringLiteral("productInfoSubsidies"));
    auto* column = new QVBoxLayout(list);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(0);
    column->addWidget(new SOATableHeaderWidget);
    const UserFacedTimeOptions dateAndTime{.includeDate = true};
    for (const StoreProductSOADetailsSchema& a : amounts) {
        GlobalTableRowOptions row;
        row.canRequestFocus = false;
        row.cells = {
            GlobalTableCell::ofFlex(3, contentTabCell(a.soaName)),
            GlobalTableCell::ofFlex(1, contentTabCell(productInfoPlainNumber(a.amount), Qt::AlignCenter)).ofAmounts(),
            GlobalTableCell::ofFlex(
                1,
                contentTabCell(DateTimeX::toUserFacedTime(a.fromDateTime.toQDateTime(), dateAndTime), Qt::AlignCenter)),
            GlobalTableCell::ofFlex(
                1,
                contentTabCell(DateTimeX::toUserFacedTime(a.toDateTime.toQDateTime(), dateAndTime), Qt::AlignCenter))};
        auto* rowWidget = new GlobalTableRowWidget(row);
        rowWidget->setObjectName(QStringLiteral("productInfoSubsidyRow"));
        column->addWidget(rowWidget);
    }
    column->addStretch(1);
    return contentTabScrolled(list);
}

QWidget* makeProductInfoMediaTab(const QList<ProductMedia>& media, ProductInfoPageArgs args)
{
    if (media.isEmpty())
        return contentTabCentredText(AppLocalizations::current().noProductMediaFound(),
                                     QStringLiteral("productInfoNoMedia"), args.pageHeight);
    auto* framed = new GlobalFocusableTabWidget(
        args.hasFocus, new ProductMediaGalleryWidget(media, args.hasFocus, args.returnToTabBar));
    framed->setObjectName(QStringLiteral("productInfoMedia"));
    return framed;
}

QWidget* makeProductInfoPackageComponentsTab(const ProductInfoState& state, ProductInfoPageArgs args)
{
    const QList<ProductPackageSlot> slots =
        state.packageSlots.data ? state.packageSlots.data->items : QList<ProductPackageSlot>{};
    auto* view = new ProductPackageSlotsView(args.hasFocus, slots, {});
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("productInfoComponents"));
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(20, 20, 20, 20);
    column->addWidget(view);
    return contentTabWithReturn(page, args.returnToTabBar);
}

QWidget* makeProductInfoPurchasesTab(ProductInfoPageArgs args)
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("productInfoPurchases"));
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(20, 20, 20, 20);
    const auto& product = args.cubit->state().product.data;
    const PurchaseRepository* purchases = args.cubit->repositories().purchases;
    if (!product || !purchases)
        return contentTabWithReturn(page, args.returnToTabBar);
    PurchaseOrderItemsForProductViewArgs view;
    view.storeUid = DeviceManager::instance().deviceInfo().storeUid();
    view.products = {PurchaseOrderProductEntry{product->name, product->productUid, std::nullopt}};
    view.defaultOnlyShowAvailable = false;
    auto* shown = new PurchaseOrderItemsForProductView(*purchases, std::move(view));
    QPointer<PurchaseOrderItemsForProductView> guard(shown);
    shown->setResultHandler([guard](QWidget* context, const PurchaseOrderItemsForProductResult& result) {
        spawn(productInfoOpenPurchaseOrder(guard, context, result), QStringLiteral("ProductInfoPurchases.open"));
    });
    column->addWidget(shown);
    return contentTabWithReturn(page, args.returnToTabBar);
}

} // namespace tallyra
