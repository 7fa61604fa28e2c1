#include "widgets/dialog_load_frames.h"

#include <QVBoxLayout>

#include "core/ui/keyboard_traversal.h"
#include "l10n/app_localizations.h"
#include "widgets/buttons.h"
#include "widgets/dialog_host.h"
#include "widgets/error_view.h"
#include "widgets/global_dialog.h"
#include "widgets/working_indicator.h"

namespace tallyra {

DialogLoadFrame dialogLoadingFrame(DialogLayer* layer, const QString& objectName, int indicatorSize)
{
    auto* box = new QWidget;
    box->setObjectName(objectName);
    box->setFixedSize(120, 120);
    KeyboardHandlerOptions keys;
    keys.focusable = true;
    keys.autofocus = true;
    keys.onEscape = [layer] {
        layer->finish();
        return KeyResult::handled;
    };
    auto* handler = new GlobalKeyboardHandlerWidget(keys, new GlobalWorkingIndicatorWidget(indicatorSize));
    auto* layout = new QVBoxLayout(box);
    layout->addWidget(handler, 0, Qt::AlignCenter);
    return {box, handler};
}

DialogLoadFrame dialogLoadFailedFrame(std::function<void()> retry, const std::optional<QString>& error,
                                      const QString& objectName)
{
    auto* view = GlobalErrorWidget::retry(std::move(retry), AppLocalizations::current().somethingWentWrong(), true,
                                          error.value_or(QString()));
    view->setObjectName(objectName);
    GlobalDialog* dialog = view->asDialog();
    dialog->setObjectName(objectName + QStringLiteral("Dialog"));
    return {dialog, view->buttons().isEmpty() ? nullptr : view->buttons().first()};
}

} // namespace tallyra
