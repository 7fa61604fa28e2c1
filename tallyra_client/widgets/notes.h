#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

#include "core/time/clock.h"
#include "data/models/auth/pin_hold.h"

class QLabel;
class QPlainTextEdit;

namespace tallyra {

class GlobalButton;
class GlobalTextFieldWidget;

struct GlobalEditableNoteOptions {
    QString note{};
    // An internal note (yellow) rather than one the customer sees (beige).
    bool internal = false;
    std::function<void()> onEdit{};
    std::optional<QString> title{};
};

// A note on a tinted card with a 4 pixel line on its left edge: the title, the note icon and the
// note's text (one to five lines at a time, selectable and copyable) and, with onEdit, the edit
// button. An empty note shows only the edit button, or nothing without onEdit.
class GlobalEditableNoteWidget : public QWidget {
    Q_OBJECT
public:
    explicit GlobalEditableNoteWidget(GlobalEditableNoteOptions options, QWidget* parent = nullptr);

    static QColor borderColor(bool internal);
    static QColor backgroundColor(bool internal);
    // "Edit" for a note, else "Internal note" or "Visible note".
    static QString noteButtonLabel(const QString& note, bool internal);

    bool isEmptyNote() const { return m_options.note.isEmpty(); }
    GlobalButton* editButton() const { return m_edit; }
    QPlainTextEdit* noteText() const { return m_text; }
    QLabel* titleLabel() const { return m_title; }
    // How many lines of the note show at a time.
    int shownLineCount() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fitText();
    GlobalEditableNoteOptions m_options;
    GlobalButton* m_edit = nullptr;
    QPlainTextEdit* m_text = nullptr;
    QLabel* m_title = nullptr;
};

// A read-only one-line cell for a note inside a list row: line breaks show as spaces; a tap or
// Enter opens the note dialog on the full note, and a changed text is reported to onChanged.
class GlobalListItemTextDialogFieldWidget : public QWidget {
    Q_OBJECT
public:
    GlobalListItemTextDialogFieldWidget(QString note, std::function<void(const QString&)> onChanged,
                                        QWidget* parent = nullptr);

    static QString textInOneLine(const QString& note);
    QString shownText() const;
    const QString& note() const { return m_note; }
    GlobalTextFieldWidget* field() const { return m_field; }

private:
    void openNoteDialog();
    QString m_note;
    std::function<void(const QString&)> m_onChanged;
    GlobalTextFieldWidget* m_field = nullptr;
    bool m_dialogOpen = false;
};

// Builds its child from the PIN hold of a user's lock and builds it again each time the shown
// number of seconds changes; onWaitEnded is called once, on the next turn of the event loop, when
// a hold ends.
class GlobalPinHoldBuilder : public QWidget {
    Q_OBJECT
public:
    using Builder = std::function<QWidget*(const PinHold& hold)>;
    GlobalPinHoldBuilder(std::optional<TenantUserPinLock> lock, Builder builder, std::function<void()> onWaitEnded = {},
                         QWidget* parent = nullptr);

    // A lock other than the current one recomputes the hold and the next tick.
    void setLock(std::optional<TenantUserPinLock> lock);
    const PinHold& hold() const { return m_hold; }
    QWidget* child() const { return m_child; }
    bool hasPendingTick() const { return m_timer.isActive(); }

private:
    void rebuild();
    void scheduleTick();
    void onTicked();
    std::optional<TenantUserPinLock> m_lock;
    Builder m_builder;
    std::function<void()> m_onWaitEnded;
    PinHold m_hold;
    QPointer<QWidget> m_child;
    TimerHandle m_timer;
};

} // namespace tallyra
