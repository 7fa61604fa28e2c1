#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <memory>
#include <optional>

#include "pages/sale/keyboard/keyboard_sale_context.h"

namespace tallyra {

class FocusNode;
class GlobalEditableTableCellWidget;
class GlobalTypeAheadSearchFieldStoreProductWidget;
class OrderViewFocus;
struct SaleState;

// The product search field of the input row: Shift+Enter in the empty field of an open order
// opens the exit choices; the shared product field searches, takes scans and quantity prefixes.
class ProductSearchAddFieldWidget : public QWidget {
    Q_OBJECT
public:
    // onProduct adds the product and completes when it has been added (false when that failed).
    ProductSearchAddFieldWidget(
        KeyboardSaleContext context, FocusNode* focusNode, std::function<void(int)> onQuantity,
        std::function<QCoro::Task<bool>(StoreProduct, std::shared_ptr<const StoreProductSearchFilter>)> onProduct,
        QWidget* parent = nullptr);
    GlobalTypeAheadSearchFieldStoreProductWidget* field() const { return m_field; }
    // A scan made on the sale, added after what is being added now; held: it waited for a dialog.
    void takeScan(const QString& code, bool held);
    QString text() const;
    void clear();
    void setCompletionHintShown(bool shown);
    bool isCompletionHintShown() const { return m_hintShown; }

Q_SIGNALS:
    void textEmptinessChanged(bool empty);

private:
    KeyboardSaleContext m_context;
    GlobalTypeAheadSearchFieldStoreProductWidget* m_field;
    QWidget* m_hint;
    bool m_hintShown = false;
    bool m_empty = true;
};

// The first row of the keyboard order table: a quantity for the next product, and the product
// search. After every completed addition it is back at quantity 1 with an empty search.
class OrderTableInputRowWidget : public QWidget {
    Q_OBJECT
public:
    OrderTableInputRowWidget(KeyboardSaleContext context, OrderViewFocus* focus, QWidget* parent = nullptr);

    int quantity() const { return m_quantity; }
    GlobalEditableTableCellWidget* quantityCell() const { return m_quantityCell; }
    ProductSearchAddFieldWidget* searchField() const { return m_search; }
    std::optional<QString> mistypedEan() const { return m_mistypedEan; }

private:
    void onSaleChanged(const SaleState& state);
    void setQuantity(int quantity);
    void updateHint();
    QCoro::Task<void> quantityEditingComplete();
    static QCoro::Task<bool> addProduct(QPointer<OrderTableInputRowWidget> self, StoreProduct product,
                                        std::shared_ptr<const StoreProductSearchFilter> filter);

    KeyboardSaleContext m_context;
    QPointer<OrderViewFocus> m_focus;
    GlobalEditableTableCellWidget* m_quantityCell;
    ProductSearchAddFieldWidget* m_search;
    QWidget* m_shaded = nullptr;
    QStringList m_widestAmounts;
    int m_quantity = 1;
    std::optional<QString> m_mistypedEan;
    bool m_hasLines = false;
    bool m_lastAddComplete = false;
};

} // namespace tallyra
