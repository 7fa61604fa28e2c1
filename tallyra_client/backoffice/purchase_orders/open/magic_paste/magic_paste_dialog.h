#pragma once

#include <QList>
#include <QString>
#include <QWidget>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "backoffice/purchase_orders/open/magic_paste/magic_paste_cubit.h"

namespace tallyra {

class GlobalTextFieldWidget;

// The guide, the example table and the input into which spreadsheet rows are pasted; Enter reads
// the clipboard. onDone gets the taken rows.
class MagicPasteView : public QWidget {
    Q_OBJECT
public:
    MagicPasteView(std::shared_ptr<MagicPasteCubit> cubit, std::shared_ptr<MagicPasteClipboard> clipboard,
                   std::function<void(QList<ParsedPurchaseOrderItemTableData>)> onDone, QWidget* parent = nullptr);
    ~MagicPasteView() override;

    GlobalTextFieldWidget* input() const { return m_input; }
    const std::shared_ptr<MagicPasteCubit>& cubit() const { return m_cubit; }

private:
    void submit();
    void render();

    std::shared_ptr<MagicPasteCubit> m_cubit;
    std::shared_ptr<MagicPasteClipboard> m_clipboard;
    std::function<void(QList<ParsedPurchaseOrderItemTableData>)> m_onDone;
    GlobalTextFieldWidget* m_input = nullptr;
    int m_skippedShown = 0;
    std::optional<AsyncStatus> m_shownStatus;
    struct Overlay;
    std::unique_ptr<Overlay> m_overlay;
};

// "From spreadsheet": completes with the taken rows (the last row first), none when closed.
class MagicPasteDialog {
public:
    static QCoro::Task<std::optional<QList<ParsedPurchaseOrderItemTableData>>>
    open(QWidget* context, ProductRepository products, SupplierRepository suppliers, QString storeUid,
         QString supplierUid, std::shared_ptr<MagicPasteClipboard> clipboard = MagicPasteClipboard::system());
};

} // namespace tallyra
