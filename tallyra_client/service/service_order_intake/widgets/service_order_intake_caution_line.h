#pragma once

#include <QColor>
#include <QWidget>

class QLabel;

namespace tallyra {

class SymbolIconView;

// One caution: an icon of 16 in the colour, set 2 lower so that it sits on the first text line, a
// gap of 4 and the text in the body style in the same colour, over as many lines as it needs.
// Red (destructiveRed) with a warning icon for refusals, amber (cautionAmber) with a pause or
// info icon for why an action is closed.
class ServiceOrderIntakeCautionLineWidget : public QWidget {
    Q_OBJECT
public:
    ServiceOrderIntakeCautionLineWidget(const QString& text, const QColor& color, char32_t icon,
                                        QWidget* parent = nullptr);

    QLabel* textLabel() const { return m_text; }
    SymbolIconView* icon() const { return m_icon; }

private:
    SymbolIconView* m_icon;
    QLabel* m_text;
};

} // namespace tallyra
