#pragma once

#include <QColor>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

#include "core/keyboard/shortcuts.h"

class QLabel;

namespace tallyra {

// A key box with an optional description in front of it: "Mark" followed by the box "space".
class GlobalShortcutHintTextWidget : public QWidget {
    Q_OBJECT
public:
    GlobalShortcutHintTextWidget(QString keyLabel, std::optional<QString> description = std::nullopt,
                                 std::optional<QColor> foregroundColor = std::nullopt, QWidget* parent = nullptr);

    static GlobalShortcutHintTextWidget* custom(ShortcutConfig shortcut,
                                                std::optional<QString> description = std::nullopt,
                                                std::optional<QColor> foregroundColor = std::nullopt);
    static GlobalShortcutHintTextWidget* destructive(const QString& description);
    static GlobalShortcutHintTextWidget* showMore();
    static GlobalShortcutHintTextWidget* add();
    static GlobalShortcutHintTextWidget* markAll();
    static GlobalShortcutHintTextWidget* mark();
    static GlobalShortcutHintTextWidget* goBack();
    static GlobalShortcutHintTextWidget* close();

    QString keyLabel() const;
    // The description followed by one space, or empty.
    QString descriptionText() const;

private:
    QLabel* m_description;
    QLabel* m_key;
};

// The hint line of a hold shortcut. Holding the pointer on it reveals the hidden figure just as
// holding the keys does; with a revealed view, hint and view share one place and the view shows
// while revealed.
class GlobalHoldShortcutHint : public QWidget {
    Q_OBJECT
public:
    GlobalHoldShortcutHint(ShortcutConfig shortcut, const QString& description, std::function<void(bool)> onHoldChanged,
                           QWidget* revealedView = nullptr, bool isRevealed = false, QWidget* parent = nullptr);

    // The owner passes back the flag it keeps.
    void setRevealed(bool revealed);
    bool isRevealed() const { return m_revealed; }
    GlobalShortcutHintTextWidget* hint() const { return m_hint; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;

private:
    void release();
    std::function<void(bool)> m_onHoldChanged;
    GlobalShortcutHintTextWidget* m_hint;
    QPointer<QWidget> m_revealedView;
    bool m_revealed = false;
    bool m_pressed = false;
};

} // namespace tallyra
