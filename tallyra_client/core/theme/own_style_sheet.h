#pragma once

class QString;
class QWidget;

namespace tallyra {

// Gives the widget a style sheet of its own. A widget not polished yet gets it when it is polished
// (just before, when its parent is polished first): a subtree built apart and then placed is
// otherwise styled again whole at every move. The last sheet given wins, also over one set
// directly in the meantime.
void setOwnStyleSheet(QWidget* widget, const QString& sheet);
// The widget's own style sheet, also one still waiting for the polish.
QString ownStyleSheet(const QWidget* widget);

} // namespace tallyra
