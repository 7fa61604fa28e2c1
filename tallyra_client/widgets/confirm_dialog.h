#pragma once

#include <QCheckBox>
#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/keyboard/shortcuts.h"

class QWidget;

namespace tallyra {

class GlobalButton;

enum class GlobalConfirmDialogType {
    confirm,
    delete_,
    cancel,
    force,
    add,
    addOrIgnore,
    parkOrder,
    confirmOrder,
    remove,
    reset,
    yesNo,
    close,
    saveAndClose,
    continueWarning,
    returnOrSell,
    edit,
    archive,
    complete,
    update,
    updateDestructive,
    reserve,
    requestPurchase,
    requestPurchaseAll,
    none,
};
QString toString(GlobalConfirmDialogType type);
// Every member, in declaration order.
QList<GlobalConfirmDialogType> allConfirmDialogTypes();

enum class GlobalConfirmDialogExtraOption { delete_, closeWithoutSaving, closeAsOngoingOrNew, returnOrSell, add };
QString toString(GlobalConfirmDialogExtraOption option);

// The labels and styles a type gives the dialog's buttons (the cancel label only with a cancel button).
QString confirmButtonLabel(GlobalConfirmDialogType type);
bool isPrimaryOptionDestructive(GlobalConfirmDialogType type);
QString cancelButtonLabel(GlobalConfirmDialogType type);
QString extraOptionButtonLabel(std::optional<GlobalConfirmDialogExtraOption> option);
bool isExtraOptionDestructive(std::optional<GlobalConfirmDialogExtraOption> option);
// The bare key of the extra button; X when there is none.
ShortcutConfig extraOptionShortcutActivator(std::optional<GlobalConfirmDialogExtraOption> option);

struct GlobalConfirmDialogOptions {
    QString title{};
    std::optional<QString> bodyText{};
    QWidget* bodyContent = nullptr;
    std::optional<QString> confirmCheckBox{};
    std::optional<QString> confirmLabel{};
    std::optional<QString> cancelLabel{};
    bool includeCancelButton = true;
    std::optional<GlobalConfirmDialogExtraOption> extraOption{};
    std::function<void()> onExtraOptionPressed{};
    bool popOnExtraOptionPressed = false;
    bool autofocusPrimaryButton = true;
    bool autofocusCancelButton = false;
    bool escapeDismisses = false;
    bool barrierDismissible = true;
    bool canClose = true;
    std::optional<int> width{};
    // Runs on confirming in place of closing with true; the dialog closes only when it answers
    // true (a form that checks its fields and waits for the save).
    std::function<bool()> onConfirm{};
};

// The one confirmation dialog: true when confirmed (the confirm button or Ctrl+Enter), false when
// cancelled (the cancel button, or Escape unless escapeDismisses), none when closed otherwise.
class GlobalConfirmDialog {
public:
    static QCoro::Task<std::optional<bool>> open(const QWidget* context, GlobalConfirmDialogType type,
                                                 GlobalConfirmDialogOptions options = {});
};

} // namespace tallyra
