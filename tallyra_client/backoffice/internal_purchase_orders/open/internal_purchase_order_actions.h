#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

class QWidget;

namespace tallyra {

class GlobalListTileWidget;
struct InternalPurchaseOrderOpenFormState;

enum class InternalPurchaseOrderOpenActionENUM {
    saveAndClose,
    readyForConfirmation,
    confirmFromStore,
    readyToSend,
    confirmArrivalAtStore,
    receiveItemsToWarehouse,
    addNote,
    editNote,
    downloadPdf,
    printPdf,
    printLabels,
    cancel,
    delete_,
};

// "InternalPurchaseOrderOpenActionENUM." and the member's name.
QString toString(InternalPurchaseOrderOpenActionENUM action);
QString label(InternalPurchaseOrderOpenActionENUM action);
char32_t icon(InternalPurchaseOrderOpenActionENUM action);
// Red for cancel and delete, else the ordinary icon colour.
QColor iconColor(InternalPurchaseOrderOpenActionENUM action);

// One row of the action chooser.
struct InternalPurchaseOrderActionRow {
    InternalPurchaseOrderOpenActionENUM action;
    bool disabled = false;
    std::optional<QString> disabledReason{};
    bool operator==(const InternalPurchaseOrderActionRow&) const = default;
};

// The chooser's rows for the order as the state has it, in their order.
QList<InternalPurchaseOrderActionRow> internalPurchaseOrderActionRows(const InternalPurchaseOrderOpenFormState& state,
                                                                      bool hasLabelPrinter);

// The list entry of one action.
GlobalListTileWidget*
internalPurchaseOrderActionButtonWidget(bool autofocus, bool disabled, std::optional<QString> disabledReason,
                                        InternalPurchaseOrderOpenActionENUM action,
                                        std::function<void(InternalPurchaseOrderOpenActionENUM)> onPressed);

// The chooser titled "Select": the chosen action, or none when closed.
class InternalPurchaseOrderOpenExitDialog {
public:
    static QCoro::Task<std::optional<InternalPurchaseOrderOpenActionENUM>>
    open(QWidget* context, QList<InternalPurchaseOrderActionRow> rows);
};

// Opens the chooser over the order dialog around context and carries out the chosen action.
QCoro::Task<void> openInternalPurchaseOrderOpenExitDialog(QWidget* context);

} // namespace tallyra
