#include "features/products/label_print/product_label_print_cubit.h"

#include <algorithm>

#include "core/diagnostics/exception_message.h"
#include "core/enums/product_enums_x.h"
#include "core/state/spawn.h"
#include "data/device/device_manager.h"
#include "data/models/device/printer.h"
#include "data/models/product/product.h"
#include "data/models/product/product_barcode_print.h"
#include "data/models/product/store_product.h"
#include "data/repository/exceptions.h"

namespace tallyra {

namespace {

QString labelDeviceTenantUid()
{
    const DeviceManager& device = DeviceManager::instance();
    return device.hasDeviceInfo() ? device.deviceInfo().tenantInfo.tenantUid : QString();
}

QString labelDeviceStoreUid()
{
    const DeviceManager& device = DeviceManager::instance();
    return device.hasDeviceInfo() ? device.deviceInfo().storeInfo.storeUid : QString();
}

} // namespace

qint64 ProductLabelPrintState::totalLabelsToPrint() const
{
    qint64 total = 0;
    for (const ProductPrintActionItem& i : selectedItems())
        total += i.copies();
    return total;
}

QList<QString> ProductLabelPrintState::productUids() const
{
    QList<QString> out;
    for (const ProductPrintActionItem& i : allItems)
        if (!out.contains(i.item.productUid))
            out.append(i.item.productUid);
    return out;
}

QList<LabelSizeENUM> selectableLabelSizesOf(const QList<LabelMetadata>& labels)
{
    QList<LabelSizeENUM> out;
    for (const LabelMetadata& l : labels)
        if (l.size != LabelSizeENUM::swaggerGeneratedUnknown && !out.contains(l.size))
            out.append(l.size);
    std::sort(out.begin(), out.end(), [](LabelSizeENUM a, LabelSizeENUM b) { return int(a) < int(b); });
    return out;
}

QList<LabelMetadata> selectableLabelsOf(const QList<LabelMetadata>& labels, LabelSizeENUM size)
{
    QList<LabelMetadata> out;
    for (const LabelMetadata& l : labels)
        if (l.size == size)
            out.append(l);
    std::stable_sort(out.begin(), out.end(),
                     [](const LabelMetadata& a, const LabelMetadata& b) { return label(a.key) < label(b.key); });
    return out;
}

std::optional<LabelSizeENUM> labelSizeFromPrinterSetting(const QString& value)
{
    if (value == u"40x50")
        return LabelSizeENUM::value_40x50;
    if (value == u"40x27")
        return LabelSizeENUM::value_40x27;
    if (value == u"36x20")
        return LabelSizeENUM::value_36x20;
    if (value == u"51x25")
        return LabelSizeENUM::value_51x25;
    return std::nullopt;
}

LabelTypeENUM labelContentOf(LabelENUM key)
{
    switch (key) {
    case LabelENUM::value_40x50BarcodeNameSku:
    case LabelENUM::value_40x27BarcodeNameSku:
    case LabelENUM::value_36x20BarcodeNameSku:
    case LabelENUM::value_51x25BarcodeNameSku:
        return LabelTypeENUM::barcodeNameSku;
    case LabelENUM::value_40x50BarcodeNameSkuPrice:
    case LabelENUM::value_40x27BarcodeNameSkuPrice:
    case LabelENUM::value_36x20BarcodeNameSkuPrice:
    case LabelENUM::value_51x25BarcodeNameSkuPrice:
        return LabelTypeENUM::barcodeNameSkuPrice;
    case LabelENUM::swaggerGeneratedUnknown:
        break;
    }
    return LabelTypeENUM::unknown;
}

ProductLabelPrintCubit::ProductLabelPrintCubit(Repositories repositories,
                                               std::optional<QList<LabelPrintProduct>> labelPrintProducts,
                                               std::optional<QList<QString>> productUids)
    : GlobalItemsActionDialogCubit(ProductLabelPrintState{}), m_repositories(std::move(repositories)),
      m_labelPrintProducts(std::move(labelPrintProducts)), m_productUids(std::move(productUids))
{}

std::shared_ptr<ProductLabelPrintCubit>
ProductLabelPrintCubit::create(Repositories repositories, std::optional<QList<LabelPrintProduct>> labelPrintProducts,
                               std::optional<QList<QString>> productUids)
{
    auto cubit = std::shared_ptr<ProductLabelPrintCubit>(
        new ProductLabelPrintCubit(std::move(repositories), std::move(labelPrintProducts), std::move(productUids)));
    spawn(cubit->onInit(), QStringLiteral("ProductLabelPrintCubit"));
    return cubit;
}

void ProductLabelPrintCubit::publishState(ProductLabelPrintState next)
{
    next.printLabelsState = AsyncState<>::idle();
    publish(std::move(next));
}

QCoro::Task<void> ProductLabelPrintCubit::onInit()
{
    auto self = selfPtr(this);
    ProductLabelPrintState next = state();
    next.initStatus = AsyncState<>::inProgress();
    publishState(next);
    try {
        auto listing = m_repositories.config.listLabels();
        const LabelMetadataListResponse labels = co_await std::move(listing);
        next = state();
        next.availableLabels = labels.items;
        next.selectableLabelSizes = selectableLabelSizesOf(labels.items);
        next.selectableLabels.clear();
        next.selectedDevicePrinter.reset();
        next.selectedLabel.reset();
        next.selectedLabelSize.reset();
        publishState(next);
        auto loading = initialLabelPrintProducts();
        const QList<LabelPrintProduct> lines = co_await std::move(loading);
        next = state();
        next.allItems.clear();
        for (const LabelPrintProduct& line : lines)
            next.allItems.append(ProductPrintActionItem::of(line));
        next.initStatus = AsyncState<>::complete();
        publishState(next);
    } catch (...) {
        next = state();
        next.initStatus = AsyncState<>::failed(exceptionMessage(std::current_exception()));
        publishState(next);
    }
}

QCoro::Task<QList<LabelPrintProduct>> ProductLabelPrintCubit::initialLabelPrintProducts()
{
    if (m_labelPrintProducts)
        co_return mergedLabelPrintProducts(*m_labelPrintProducts);
    if (!m_productUids || m_productUids->isEmpty())
        co_return QList<LabelPrintProduct>{};
    ProductSearchOptions options;
    options.hideVariants = false;
    options.sortBy = QStringLiteral("name");
    auto search = m_repositories.products.searchProduct(false, 1, m_productUids->size(), *m_productUids,
                                                        labelDeviceTenantUid(), options);
    const ProductListResponse answer = co_await std::move(search);
    QList<LabelPrintProduct> out;
    for (const Product& p : answer.items)
        out.append(LabelPrintProduct::fromProduct(p));
    co_return out;
}

QCoro::Task<std::optional<ProductPrintActionItem>> ProductLabelPrintCubit::updateItem(ProductPrintActionItem line,
                                                                                      LabelPrintUpdate update)
{
    co_return line.copyWith(line.input.copyWith(wholeLabels(update.quantity)));
}

void ProductLabelPrintCubit::onItemChanged(const QString& productUid, LabelPrintUpdate update)
{
    const std::optional<ProductPrintActionItem> line = state().getItem(productUid);
    if (!line)
        return;
    ProductLabelPrintState next = state();
    next.allItems = getUpdatedItems(productUid, line->copyWith(line->input.copyWith(wholeLabels(update.quantity))));
    publishState(next);
}

void ProductLabelPrintCubit::onProductsAdded(const QList<StoreProduct>& products)
{
    ProductLabelPrintState next = state();
    next.initStatus = AsyncState<>::inProgress();
    publishState(next);
    next = state();
    for (const StoreProduct& p : products)
        next.allItems.append(ProductPrintActionItem::of(LabelPrintProduct::fromStoreProduct(p)));
    next.initStatus = AsyncState<>::complete();
    publishState(next);
}

std::optional<LabelMetadata> ProductLabelPrintCubit::matchSavedLabel(const QList<LabelMetadata>& labels) const
{
    if (labels.isEmpty())
        return std::nullopt;
    if (const auto saved = DeviceManager::instance().lastUsedProductLabelType()) {
        for (const LabelMetadata& l : labels)
            if (labelContentOf(l.key) == *saved)
                return l;
    }
    return labels.first();
}

QCoro::Task<void> ProductLabelPrintCubit::onDevicePrinterChanged(std::optional<BasicPrinter> printer)
{
    auto self = selfPtr(this);
    if (!printer) {
        ProductLabelPrintState next = state();
        next.selectedDevicePrinter.reset();
        next.selectedLabelSize.reset();
        next.selectedLabel.reset();
        next.selectableLabels.clear();
        publishState(next);
        co_return;
    }
    const QList<LabelSizeENUM> sizes = selectableLabelSizesOf(state().availableLabels);
    std::optional<LabelSizeENUM> size;
    QList<LabelMetadata> labels;
    std::optional<LabelMetadata> label;
    if (!sizes.isEmpty()) {
        // Only the label size is read of the settings; the others stay untouched.
        QString setting;
        try {
            auto reading = m_repositories.printers.getPrinter(printer->printerUid, labelDeviceTenantUid());
            const Printer read = co_await std::move(reading);
            for (const GeneralParameterResponse& p : read.settings) {
                if (p.key == u"DEFAULT_LABEL_SIZE") {
                    setting = p.value.value_or(QString());
                    break;
                }
            }
        } catch (...) {
            // Without the printer's setting the first size is used.
        }
        size = labelSizeFromPrinterSetting(setting).value_or(sizes.first());
        labels = selectableLabelsOf(state().availableLabels, *size);
        label = matchSavedLabel(labels);
    }
    ProductLabelPrintState next = state();
    next.selectedDevicePrinter = printer;
    if (size)
        next.selectedLabelSize = size;
    next.selectableLabels = labels;
    if (label)
        next.selectedLabel = label;
    publishState(next);
}

void ProductLabelPrintCubit::onSizeChanged(LabelSizeENUM size)
{
    ProductLabelPrintState next = state();
    next.selectedLabelSize = size;
    next.selectableLabels = selectableLabelsOf(next.availableLabels, size);
    next.selectedLabel = matchSavedLabel(next.selectableLabels);
    publishState(next);
}

QCoro::Task<void> ProductLabelPrintCubit::onLabelChanged(std::optional<LabelMetadata> label)
{
    auto self = selfPtr(this);
    ProductLabelPrintState next = state();
    next.selectedLabel = label;
    publishState(next);
    if (!label)
        co_return;
    const LabelTypeENUM content = labelContentOf(label->key);
    if (content == LabelTypeENUM::unknown)
        co_return;
    auto saving = DeviceManager::instance().setLastUsedProductLabelType(content);
    co_await std::move(saving);
}

QCoro::Task<void> ProductLabelPrintCubit::onSubmitted()
{
    auto self = selfPtr(this);
    const QList<ProductPrintActionItem> items = state().selectedItems();
    if (items.isEmpty())
        co_return;
    auto printing = printLabels(items);
    co_await std::move(printing);
}

QCoro::Task<void> ProductLabelPrintCubit::onPrintLabelsForProduct(ProductPrintActionItem item)
{
    auto self = selfPtr(this);
    auto printing = printLabels({item});
    co_await std::move(printing);
}

QCoro::Task<void> ProductLabelPrintCubit::printLabels(QList<ProductPrintActionItem> items)
{
    auto self = selfPtr(this);
    const ProductLabelPrintState start = state();
    if (!start.selectedDevicePrinter || !start.selectedLabel || !start.selectedLabelSize) {
        ProductLabelPrintState failed = start;
        failed.printLabelsState = AsyncState<>::failed(QString());
        publish(failed);
        co_return;
    }
    // A row without a whole label has nothing to print.
    items.removeIf([](const ProductPrintActionItem& i) { return i.copies() == 0; });
    if (items.isEmpty())
        co_return;
    ProductLabelPrintState next = start;
    next.printLabelsState = AsyncState<>::inProgress();
    publish(next);
    try {
        for (const ProductPrintActionItem& item : items) {
            ProductBarcodePrint print;
            print.storeUid = labelDeviceStoreUid();
            print.type = ProductBarcodeTypeENUM::barcode;
            print.template_ = start.selectedLabel->key;
            print.printerUid = start.selectedDevicePrinter->printerUid;
            print.copies = item.copies();
            auto sending =
                m_repositories.products.printLabelForProduct(print, item.item.productUid, labelDeviceTenantUid());
            co_await std::move(sending);
        }
        next = state();
        next.printLabelsState = AsyncState<>::complete();
        next.earlierPrintMayHaveGone = false;
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        next = state();
        next.printLabelsState = AsyncState<>::failed(exceptionMessage(failure));
        next.earlierPrintMayHaveGone = next.earlierPrintMayHaveGone || isWriteOutcomeUnknown(failure);
    }
    publish(next);
}

} // namespace tallyra
