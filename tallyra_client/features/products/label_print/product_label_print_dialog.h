#pragma once

#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "features/items_action/items_action_dialog.h"
#include "features/products/label_print/product_label_print_cubit.h"
#include "widgets/dropdown_button.h"

class QVBoxLayout;

namespace tallyra {

class FuturePrinterDropdownWidget;
class GlobalButton;
class GlobalCheckboxWidget;
class GlobalListItemNumberFieldWidget;

class ProductLabelPrintFocusManager : public GlobalItemsActionDialogFocusManager<ProductLabelPrintCubit> {
    Q_OBJECT
public:
    using GlobalItemsActionDialogFocusManager::GlobalItemsActionDialogFocusManager;
};

// The printer, size and content of the labels: the printer field over a row of the size and the
// content (twice as wide), in the left half.
class ProductLabelPrintFormWidget : public QWidget {
    Q_OBJECT
public:
    ProductLabelPrintFormWidget(std::shared_ptr<ProductLabelPrintCubit> cubit, PrinterRepository printers,
                                QWidget* parent = nullptr);
    FuturePrinterDropdownWidget* printerField() const { return m_printer; }
    GlobalDropDownButtonWidget<LabelSizeENUM>* sizeField() const { return m_size; }
    GlobalDropDownButtonWidget<LabelMetadata>* typeField() const { return m_type; }

private:
    void render();
    std::shared_ptr<ProductLabelPrintCubit> m_cubit;
    FuturePrinterDropdownWidget* m_printer = nullptr;
    QPointer<GlobalDropDownButtonWidget<LabelSizeENUM>> m_size;
    QPointer<GlobalDropDownButtonWidget<LabelMetadata>> m_type;
    QVBoxLayout* m_sizeSlot = nullptr;
    QVBoxLayout* m_typeSlot = nullptr;
    std::optional<QString> m_sizePrinterUid;
    QList<LabelSizeENUM> m_sizesShown;
    bool m_sizeBuilt = false;
};

class ProductLabelPrintTableHeaderWidget : public QWidget {
    Q_OBJECT
public:
    explicit ProductLabelPrintTableHeaderWidget(std::shared_ptr<ProductLabelPrintCubit> cubit,
                                                QWidget* parent = nullptr);
    GlobalCheckboxWidget* markAll() const { return m_markAll; }
    void render(const ProductLabelPrintState& state);

private:
    std::shared_ptr<ProductLabelPrintCubit> m_cubit;
    GlobalCheckboxWidget* m_markAll = nullptr;
};

class ProductLabelPrintItemTableRowWidget;

// One row per visible line; a row is made again only when its mark changes, otherwise its
// number and print button follow the state in place.
class ProductLabelPrintTableRowsWidget : public QWidget {
    Q_OBJECT
public:
    ProductLabelPrintTableRowsWidget(std::shared_ptr<ProductLabelPrintCubit> cubit,
                                     ProductLabelPrintFocusManager* focus, QWidget* parent = nullptr);
    ProductLabelPrintItemTableRowWidget* row(const QString& productUid) const { return m_rows.value(productUid); }
    void render(const ProductLabelPrintState& state);

private:
    ProductLabelPrintItemTableRowWidget* makeRow(const ProductPrintActionItem& item);
    std::shared_ptr<ProductLabelPrintCubit> m_cubit;
    QPointer<ProductLabelPrintFocusManager> m_focus;
    QVBoxLayout* m_column = nullptr;
    QStringList m_uids;
    QHash<QString, ProductLabelPrintItemTableRowWidget*> m_rows;
};

class ProductLabelPrintItemTableRowWidget : public QWidget {
    Q_OBJECT
public:
    ProductLabelPrintItemTableRowWidget(const ProductPrintActionItem& item, QWidget* row, QWidget* parent = nullptr);
    const ProductPrintActionItem& item() const { return m_item; }
    GlobalListItemNumberFieldWidget* quantityField() const { return m_quantity; }
    GlobalButton* printButton() const { return m_print; }
    QWidget* actionRow() const { return m_row; }
    void update(const ProductPrintActionItem& item);

private:
    friend class ProductLabelPrintTableRowsWidget;
    ProductPrintActionItem m_item;
    QWidget* m_row = nullptr;
    GlobalListItemNumberFieldWidget* m_quantity = nullptr;
    GlobalButton* m_print = nullptr;
};

// The form, the table header, the rows in a scrolling area and the shortcut hints of the focused
// row.
class ProductLabelPrintBodyWidget : public QWidget {
    Q_OBJECT
public:
    ProductLabelPrintBodyWidget(std::shared_ptr<ProductLabelPrintCubit> cubit, ProductLabelPrintFocusManager* focus,
                                PrinterRepository printers, QWidget* parent = nullptr);
    ProductLabelPrintFormWidget* form() const { return m_form; }
    ProductLabelPrintTableHeaderWidget* header() const { return m_header; }
    ProductLabelPrintTableRowsWidget* rows() const { return m_rows; }

private:
    void rebuildHints();
    std::shared_ptr<ProductLabelPrintCubit> m_cubit;
    QPointer<ProductLabelPrintFocusManager> m_focus;
    ProductLabelPrintFormWidget* m_form = nullptr;
    ProductLabelPrintTableHeaderWidget* m_header = nullptr;
    ProductLabelPrintTableRowsWidget* m_rows = nullptr;
    QVBoxLayout* m_hintsSlot = nullptr;
    QPointer<QWidget> m_hints;
};

struct ProductLabelPrintDialogArgs {
    ProductLabelPrintCubit::Repositories repositories;
    std::optional<QList<LabelPrintProduct>> labelPrintProducts;
    std::optional<QList<QString>> productUids;
};

// Prints product labels on a store printer, one request per product; closes by itself after a
// print that went through.
class ProductLabelPrintDialog {
public:
    static QCoro::Task<void> open(QWidget* context, ProductLabelPrintDialogArgs args);
    // The total on the print-all button: "Print labels (5)".
    static QString printAllLabel(const ProductLabelPrintState& state);
};

} // namespace tallyra
