#pragma once

#include <QList>
#include <QString>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/enums/product_enums.h"
#include "data/device/device_data.h"
#include "data/models/device_info.h"
#include "data/models/product/label_metadata.h"
#include "data/repository/config_repository.h"
#include "data/repository/printer_repository.h"
#include "data/repository/product_repository.h"
#include "features/products/label_print/label_print_product.h"

namespace tallyra {

struct StoreProduct;

struct ProductLabelPrintState
    : GlobalItemsActionDialogState<LabelPrintProduct, LabelPrintActionInputDetails, ProductPrintActionItem> {
    QList<LabelMetadata> availableLabels;
    QList<LabelSizeENUM> selectableLabelSizes;
    QList<LabelMetadata> selectableLabels;
    std::optional<LabelMetadata> selectedLabel;
    std::optional<LabelSizeENUM> selectedLabelSize;
    std::optional<BasicPrinter> selectedDevicePrinter;
    // The last print; idle again in every later state.
    AsyncState<> printLabelsState;
    // An earlier print's answer was lost: it may have printed, so the next print asks first.
    bool earlierPrintMayHaveGone = false;

    // The whole labels of the picked rows.
    qint64 totalLabelsToPrint() const;
    QList<QString> productUids() const;

    bool operator==(const ProductLabelPrintState&) const = default;
};

// The distinct sizes of the layouts, in the order of the size members.
QList<LabelSizeENUM> selectableLabelSizesOf(const QList<LabelMetadata>& labels);
// The layouts of the size, sorted by their label text (without price first).
QList<LabelMetadata> selectableLabelsOf(const QList<LabelMetadata>& labels, LabelSizeENUM size);
// A printer's "DEFAULT_LABEL_SIZE" text as a size, compared exactly; none for any other text.
std::optional<LabelSizeENUM> labelSizeFromPrinterSetting(const QString& value);
// What a layout prints.
LabelTypeENUM labelContentOf(LabelENUM key);

// The label print dialog's rows, printer and label choice, and the print: one request per row.
class ProductLabelPrintCubit
    : public GlobalItemsActionDialogCubit<LabelPrintProduct, LabelPrintActionInputDetails, ProductPrintActionItem,
                                          LabelPrintUpdate, ProductLabelPrintState> {
public:
    struct Repositories {
        ConfigRepository config;
        PrinterRepository printers;
        ProductRepository products;
    };
    // Starts loading at once.
    static std::shared_ptr<ProductLabelPrintCubit> create(Repositories repositories,
                                                          std::optional<QList<LabelPrintProduct>> labelPrintProducts,
                                                          std::optional<QList<QString>> productUids);

    QCoro::Task<void> onInit() override;
    QCoro::Task<void> onSubmitted() override;
    LabelPrintUpdate getToggleOnUpdate(const ProductPrintActionItem& line) const override
    {
        return {line.item.quantity};
    }
    LabelPrintUpdate toggleOffUpdate() const override { return {0}; }
    QCoro::Task<std::optional<ProductPrintActionItem>> updateItem(ProductPrintActionItem line,
                                                                  LabelPrintUpdate update) override;

    void onItemChanged(const QString& productUid, LabelPrintUpdate update);
    void onProductsAdded(const QList<StoreProduct>& products);
    QCoro::Task<void> onDevicePrinterChanged(std::optional<BasicPrinter> printer);
    void onSizeChanged(LabelSizeENUM size);
    QCoro::Task<void> onLabelChanged(std::optional<LabelMetadata> label);
    QCoro::Task<void> onPrintLabelsForProduct(ProductPrintActionItem item);

private:
    ProductLabelPrintCubit(Repositories repositories, std::optional<QList<LabelPrintProduct>> labelPrintProducts,
                           std::optional<QList<QString>> productUids);
    // Every state but a print's outcome leaves with an idle print state.
    void publishState(ProductLabelPrintState next);
    QCoro::Task<QList<LabelPrintProduct>> initialLabelPrintProducts();
    std::optional<LabelMetadata> matchSavedLabel(const QList<LabelMetadata>& labels) const;
    QCoro::Task<void> printLabels(QList<ProductPrintActionItem> items);

    Repositories m_repositories;
    std::optional<QList<LabelPrintProduct>> m_labelPrintProducts;
    std::optional<QList<QString>> m_productUids;
};

} // namespace tallyra
