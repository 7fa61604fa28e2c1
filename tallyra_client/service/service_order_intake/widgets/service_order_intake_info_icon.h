#pragma once

#include <QList>
#include <QString>
#include <QWidget>
#include <optional>

#include "widgets/rich_text.h"

namespace tallyra {

class GlobalTooltip;
class SymbolIconView;

// An info icon of the size in a muted colour of the theme; the pointer over it shows the rich
// message when one is given, else the message, in the kit's tooltip card.
class ServiceOrderIntakeInfoIconWidget : public QWidget {
    Q_OBJECT
public:
    ServiceOrderIntakeInfoIconWidget(std::optional<QString> message,
                                     std::optional<QList<SimpleTextSpanItem>> richMessage = std::nullopt, int size = 16,
                                     QWidget* parent = nullptr);

    GlobalTooltip* tooltip() const { return m_tooltip; }
    SymbolIconView* icon() const { return m_icon; }

private:
    SymbolIconView* m_icon;
    GlobalTooltip* m_tooltip;
};

} // namespace tallyra
