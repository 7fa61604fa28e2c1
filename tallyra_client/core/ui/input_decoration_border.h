#pragma once

#include <QColor>
#include <QWidget>

namespace tallyra {

// With disable on, the input fields inside show no border at rest (enabled and unfocused); the
// focused, error and disabled borders stay. Filter panels wrap their rows and dropdowns in it so
// that they sit flush in the form. With disable off it changes nothing.
class DisableInputDecorationBorder : public QWidget {
    Q_OBJECT
public:
    DisableInputDecorationBorder(bool disable, QWidget* child, QWidget* parent = nullptr);
    bool disables() const { return m_disable; }

    // Whether an input at widget shows no resting border: a scope around it has disable on.
    static bool isRestingBorderHidden(const QWidget* widget);
    // The colour of the resting border of an input at widget: the theme's, or transparent inside
    // a scope that hides it.
    static QColor restingBorderColor(const QWidget* widget);

private:
    bool m_disable;
};

} // namespace tallyra
