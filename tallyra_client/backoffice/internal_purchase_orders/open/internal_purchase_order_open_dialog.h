#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "backoffice/internal_purchase_orders/open/internal_purchase_order_open_form_cubit.h"
#include "data/repository/product_repository.h"
#include "features/products/label_print/product_label_print_cubit.h"

class QScrollArea;
class QVBoxLayout;

namespace tallyra {

class FocusNode;
class InternalPurchaseOrderOpenAddProductFormCubit;

struct InternalPurchaseOrderDialogRepositories {
    InternalPurchaseOrderOpenFormRepositories form;
    // The add-product row's product search.
    ProductRepository products;
    ProductLabelPrintCubit::Repositories labels;
};

// Tells the opener to read its list again; always set.
struct InternalPurchaseOrderOpenDialogResult {
    bool refresh = true;
};

// One transfer between two stores: header, progress, the two stores with who made and changed it
// and the note, the add-product row while new, and the lines. It is never closed directly: every
// way out opens the action chooser.
class InternalPurchaseOrderOpenDialog : public QWidget {
    Q_OBJECT
public:
    static QCoro::Task<std::optional<InternalPurchaseOrderOpenDialogResult>>
    open(QWidget* context, InternalPurchaseOrderDialogRepositories repositories, Store fromStore,
         InternalPurchaseOrder order, Store toStore);
    // Over a controller made by the caller (tests); starts its onInit.
    static QCoro::Task<std::optional<InternalPurchaseOrderOpenDialogResult>>
    open(QWidget* context, InternalPurchaseOrderDialogRepositories repositories,
         std::shared_ptr<InternalPurchaseOrderOpenFormCubit> cubit, Store fromStore, QString orderUid, Store toStore);
    // The dialog around context, also from a dialog opened over it.
    static InternalPurchaseOrderOpenDialog* of(const QWidget* context);

    InternalPurchaseOrderOpenDialog(InternalPurchaseOrderDialogRepositories repositories,
                                    std::shared_ptr<InternalPurchaseOrderOpenFormCubit> cubit,
                                    std::function<void()> close, QWidget* parent = nullptr);
    ~InternalPurchaseOrderOpenDialog() override;

    const std::shared_ptr<InternalPurchaseOrderOpenFormCubit>& cubit() const { return m_cubit; }
    const InternalPurchaseOrderDialogRepositories& repositories() const { return m_repositories; }
    // Opens the action chooser (Escape, the close button, "Continue", Enter in the empty search).
    void openActions();
    // Closes with the result.
    void closeWithResult();
    FocusNode* searchFocusNode() const { return m_searchFocus.get(); }
    // The lines take the focus (a new table, its first line's first cell).
    void focusLines();

private:
    void render();
    void build();
    InternalPurchaseOrderDialogRepositories m_repositories;
    std::shared_ptr<InternalPurchaseOrderOpenFormCubit> m_cubit;
    std::function<void()> m_close;
    std::unique_ptr<FocusNode> m_searchFocus;
    // What the add-product row holds (product and quantity): kept while the order's body is built
    // again, so a line that lands late leaves what was typed in the row.
    std::shared_ptr<InternalPurchaseOrderOpenAddProductFormCubit> m_addForm;
    QPointer<QWidget> m_addRow;
    QVBoxLayout* m_column = nullptr;
    QPointer<QWidget> m_body;
    QPointer<QScrollArea> m_scroll;
    QPointer<QWidget> m_rowsScope;
    // What the body was built from: the status, the lines, the note.
    std::optional<InternalPurchaseOrderOpenFormState> m_shown;
    int m_tableKey = 0;
    bool m_choosing = false;
    // What a retry of the first read reads.
    struct Retry {
        Store from;
        QString orderUid;
        Store to;
    } m_retry;
};

} // namespace tallyra
