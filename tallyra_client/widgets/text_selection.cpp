#include "widgets/text_selection.h"

#include <QKeyEvent>
#include <QMenu>

#include "l10n/app_localizations.h"

namespace tallyra {

bool acceptTextSelectionShortcut(QEvent* event)
{
    if (event->type() != QEvent::ShortcutOverride)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (!key->matches(QKeySequence::Copy) && !key->matches(QKeySequence::SelectAll))
        return false;
    event->accept();
    return true;
}

bool handleTextSelectionKey(QKeyEvent* event, const TextSelectionActions& actions)
{
    if (event->matches(QKeySequence::Copy)) {
        actions.copy();
        return true;
    }
    if (event->matches(QKeySequence::SelectAll)) {
        actions.selectAll();
        return true;
    }
    return false;
}

void popUpTextSelectionMenu(QWidget* owner, const QPoint& globalPos, bool hasSelection,
                            const TextSelectionActions& actions)
{
    const auto& l = AppLocalizations::current();
    auto* menu = new QMenu(owner);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction* copy = menu->addAction(l.copySelectedText(), owner, actions.copy);
    copy->setEnabled(hasSelection);
    menu->addAction(l.selectAllText(), owner, actions.selectAll);
    menu->popup(globalPos);
}

} // namespace tallyra
