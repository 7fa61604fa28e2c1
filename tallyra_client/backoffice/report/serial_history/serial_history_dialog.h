#pragma once

#include <QPointer>
#include <QSet>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "backoffice/report/serial_history/serial_history_cubit.h"
#include "core/state/wrapped.h"
#include "data/models/tallyra_user.h"
#include "features/list_search_page/list_search_page_layout.h"

class QLabel;
class QVBoxLayout;

namespace tallyra {

class FocusNode;
class GlobalButton;
class GlobalDropdownButtonWithoutItems;
class GlobalTextFieldWidget;

// What the serial history reads through and who reads.
struct SerialHistoryDialogContext {
    SerialHistoryBackend backend;
    TallyraUser user;
};

// The search row and the events of one serial number, page by page.
class SerialHistoryView : public QWidget {
    Q_OBJECT
public:
    SerialHistoryView(std::shared_ptr<SerialHistoryCubit> cubit, QString storeUid, QWidget* parent = nullptr);
    ~SerialHistoryView() override;

    const std::shared_ptr<SerialHistoryCubit>& cubit() const { return m_cubit; }
    GlobalTextFieldWidget* serialField() const { return m_serialField; }
    GlobalDropdownButtonWithoutItems* productPicker() const { return m_productPicker; }
    GlobalButton* searchButton() const { return m_searchButton; }
    // The table while a serial is searched, else null.
    ListSearchPageLayoutFrame* table() const { return m_table; }
    // The prompt while no serial is searched, else null.
    QWidget* prompt() const { return m_prompt; }
    const std::optional<SerialTimelineProduct>& pickedProduct() const { return m_product; }
    // An opened document reported a change.
    bool changed() const { return m_changed; }
    bool isOpening() const { return m_opening; }

    // Told when an opened document reports a change.
    std::function<void()> onChanged;

    void submit();
    // Opens the entry's document, one at a time.
    void openEntry(const SerialTimelineEntry& entry);

private:
    void onCubitChanged();
    void rebuildResult();
    void onReadEnded();
    void onOpenedRowGone();
    void focusBelowSearchRow();
    void renderProduct();
    QCoro::Task<void> onProductPressed();
    void onProductCleared();
    bool isTopmost() const;

    std::shared_ptr<SerialHistoryCubit> m_cubit;
    QString m_storeUid;
    SerialHistoryState m_shown;
    FocusNode* m_serialNode;
    FocusNode* m_productNode;
    FocusNode* m_searchNode;
    FocusNode* m_firstRowNode;
    GlobalTextFieldWidget* m_serialField = nullptr;
    GlobalDropdownButtonWithoutItems* m_productPicker = nullptr;
    GlobalButton* m_searchButton = nullptr;
    QVBoxLayout* m_resultSlot = nullptr;
    QPointer<ListSearchPageLayoutFrame> m_table;
    QPointer<QWidget> m_prompt;
    std::optional<SerialTimelineProduct> m_product;
    bool m_changed = false;
    bool m_opening = false;
    quint64 m_openCount = 0;
};

// Opens the document of an entry and waits for it; recordClosed gets whether it changed
// something. Focus goes back to the row afterwards unless isStale says a later opening started,
// or to rowGone when the row is no longer shown.
QCoro::Task<void> onOpenSerialHistoryEntry(QWidget* context, std::shared_ptr<SerialHistoryCubit> cubit,
                                           SerialTimelineEntry entry, std::function<bool()> isStale,
                                           std::function<void()> rowGone, std::function<void(bool)> recordClosed);

// The store product search for the picker; none: no change, a box with none: no product.
QCoro::Task<std::optional<Wrapped<SerialTimelineProduct>>>
onPickSerialHistoryProduct(QWidget* context, std::optional<SerialTimelineProduct> current, FocusNode* pickerNode,
                           QString storeUid);

struct SerialHistoryDialog {
    // Shows the serial history, searching at once when a serial is given; completes with true
    // when a document opened from it changed something. Reads through the registered context.
    static QCoro::Task<bool> open(QWidget* context, std::optional<SerialTimelineProduct> product = std::nullopt,
                                  QString serial = QString());
    // The same through the given reads (tests).
    static QCoro::Task<bool> open(QWidget* context, SerialHistoryDialogContext dialog,
                                  std::optional<SerialTimelineProduct> product, QString serial);
};

} // namespace tallyra
