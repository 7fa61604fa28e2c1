#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/keyboard/shortcuts.h"
#include "widgets/buttons.h"

namespace tallyra {

// The frame of a back-office page built on a paged list: the list in the app page frame, one
// "Create new" button at the right of the list's top row (Ctrl+N does the same), and one dialog
// sequence at a time: creating, then opening what was created, or opening a row; the list is
// refreshed when an opened dialog closes.
class BackOfficeListPage : public QWidget {
    Q_OBJECT
public:
    // Creates; completes with the uid of what was created, or none when nothing was.
    using CreateStep = std::function<QCoro::Task<std::optional<QString>>(QWidget* page)>;
    // Opens one row; completes when its dialog has closed.
    using OpenStep = std::function<QCoro::Task<void>(QWidget* page, QString uid)>;

    struct Options {
        QString objectName;
        // The object name and icon of the create button.
        QString createButtonName;
        char32_t createButtonSymbol = 0xE145;
        CreateStep create;
        OpenStep open;
        // Also refresh when the create dialog closed without creating.
        bool refreshWhenNothingCreated = false;
    };

    explicit BackOfficeListPage(Options options, QWidget* parent = nullptr);

    GlobalButton* createNewButton() const { return m_create; }
    void onCreateNew();
    void onOpen(const QString& uid);

protected:
    // What the page hands its list: the action area (the create button) and the shortcuts.
    std::function<QList<QWidget*>(QWidget* context)> createNewActions();
    std::function<ShortcutBindings(QWidget* context)> createNewShortcuts();
    // The list view, placed in the page frame; refresh runs its current search again.
    void setListView(QWidget* view, std::function<void()> refresh);

private:
    static QCoro::Task<void> createSequence(QPointer<BackOfficeListPage> self);
    static QCoro::Task<void> openSequence(QPointer<BackOfficeListPage> self, QString uid);

    Options m_options;
    std::function<void()> m_refresh;
    QPointer<GlobalButton> m_create;
    std::shared_ptr<bool> m_focusPending;
    bool m_busy = false;
};

} // namespace tallyra
