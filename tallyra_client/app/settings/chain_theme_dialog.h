#pragma once

#include <QWidget>
#include <functional>

#include <qcoro/qcorotask.h>

class QPushButton;

namespace tallyra {

class SymbolIconView;

// One choice of the chain-theme dialog: a text button framed by two arrows while it has the focus.
class ChainThemeChoiceRow : public QWidget {
    Q_OBJECT
public:
    ChainThemeChoiceRow(const QString& text, std::function<void()> onPressed, QWidget* parent = nullptr);
    QPushButton* button() const { return m_button; }
    bool isHighlighted() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();
    QPushButton* m_button;
    SymbolIconView* m_before;
    SymbolIconView* m_after;
};

class ChangeToVikmoThemeDialog {
public:
    // Completes when the dialog has closed.
    static QCoro::Task<void> open(const QWidget* context);
    // The content (tests): "Yes, please!" switches the theme and closes, the other choice only closes.
    static QWidget* makeContent(std::function<void()> onYes, std::function<void()> onCancel);
};

} // namespace tallyra
