#include "features/items_action/items_action_dialog.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>

#include "core/keyboard/shortcuts.h"

#include "features/gtin_check/gtin_check_handler.h"
#include "features/serialnumber/serialnumber_input_handler.h"
#include "l10n/app_localizations.h"
#include "widgets/error_view.h"
#include "widgets/form_scope.h"
#include "widgets/global_dialog.h"
#include "widgets/list_tiles.h"
#include "widgets/working_indicator.h"

namespace tallyra {

namespace {

QWidget* itemsActionSlot(const QString& name)
{
    auto* slot = new QWidget;
    slot->setObjectName(name);
    auto* l = new QVBoxLayout(slot);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    return slot;
}

// Ctrl+A from anywhere in the dialog, also from a text field that would select its text.
class ItemsActionSelectAllKey : public KeyChainAttachment {
public:
    ItemsActionSelectAllKey(QWidget* host, std::function<void()> onSelectAll)
        : KeyChainAttachment(host), m_bindings{{ShortcutConfig(Qt::Key_A, true), std::move(onSelectAll)}}
    {}
    Stage keyStage() const override { return Stage::handler; }
    KeyResult onChainKey(const QKeyEvent& event) override
    {
        if (!isKeyDown(event))
            return KeyResult::ignored;
        return GlobalCallbackShortcuts::dispatch(m_bindings, host(), event) ? KeyResult::handled : KeyResult::ignored;
    }

private:
    ShortcutBindings m_bindings;
};

} // namespace

ItemsActionDialogShell::ItemsActionDialogShell(Settings settings, QWidget* parent)
    : QWidget(parent), m_settings(std::move(settings))
{
    setObjectName(QStringLiteral("itemsActionShell"));
    m_content = itemsActionSlot(QStringLiteral("itemsActionContent"));
    FormShortcutCallbacks keys;
    keys.onSubmit = m_settings.onSubmit;
    auto* shortcuts = new GlobalFormShortcuts(keys, m_content);
    new ItemsActionSelectAllKey(shortcuts, m_settings.onSelectAll);
    m_form = new GlobalFormScope(shortcuts);
    auto* serials = new SerialnumberInputHandler(m_form, m_settings.warehouses);
    auto* gtins = new GtinCheckHandler(serials);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(gtins);

    GlobalDialogOptions frame;
    frame.dialogTitle = m_settings.title;
    frame.type = GlobalDialogType::regular;
    frame.contentPadding = QMargins(0, 0, 0, 0);
    frame.fullHeight = true;
    frame.fullWidth = true;
    frame.canClose = true;
    frame.onClose = m_settings.onClose;
    m_dialog = new GlobalDialog(frame, this);
    m_dialog->setObjectName(QStringLiteral("itemsActionDialog"));
    showLoading();
}

ItemsActionDialogShell::~ItemsActionDialogShell() = default;

bool ItemsActionDialogShell::validateForm() { return m_form->validate(); }

namespace {

// The caret and selection of a focused text control, to put back into its rebuilt copy.
struct ItemsActionCaret {
    enum class Kind { none, line, plain } kind = Kind::none;
    QString text;
    int anchor = 0;
    int position = 0;

    static ItemsActionCaret of(QWidget* focus)
    {
        ItemsActionCaret c;
        if (auto* line = qobject_cast<QLineEdit*>(focus)) {
            c.kind = Kind::line;
            c.text = line->text();
            c.position = line->cursorPosition();
            c.anchor = line->hasSelectedText()
                ? (line->selectionStart() == c.position ? line->selectionEnd() : line->selectionStart())
                : c.position;
        } else if (auto* plain = qobject_cast<QPlainTextEdit*>(focus)) {
            c.kind = Kind::plain;
            c.text = plain->toPlainText();
            c.anchor = plain->textCursor().anchor();
            c.position = plain->textCursor().position();
        }
        return c;
    }

    void applyTo(QWidget* target) const
    {
        if (kind == Kind::line) {
            auto* line = qobject_cast<QLineEdit*>(target);
            if (!line || line->text() != text)
                return;
            if (anchor == position)
                line->setCursorPosition(position);
            else
                line->setSelection(anchor, position - anchor);
        } else if (kind == Kind::plain) {
            auto* plain = qobject_cast<QPlainTextEdit*>(target);
            if (!plain || plain->toPlainText() != text)
                return;
            QTextCursor cursor = plain->textCursor();
            cursor.setPosition(anchor);
            cursor.setPosition(position, QTextCursor::KeepAnchor);
            plain->setTextCursor(cursor);
        }
    }
};

} // namespace

void ItemsActionDialogShell::replaceIn(QWidget* slot, QWidget* view)
{
    // A rebuilt view keeps the focus on the control at the same place, and a text field there
    // keeps its caret and selection when its text is the same. The new view is shown and focused
    // before the old one is hidden: hiding the focused control first would pass the focus along
    // the chain (to a line row, say), and the next typed key would go there.
    int focusIndex = -1;
    QWidget* focus = QApplication::focusWidget();
    if (focus && slot->isAncestorOf(focus))
        focusIndex = int(focusableControls(slot).indexOf(focus));
    const ItemsActionCaret caret = ItemsActionCaret::of(focus);
    auto* layout = slot->layout();
    QList<QWidget*> old;
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* w = item->widget())
            old.append(w);
        delete item;
    }
    if (view) {
        layout->addWidget(view);
        if (slot->isVisible())
            view->show();
    }
    if (focusIndex >= 0 && view) {
        const QList<QWidget*> controls = focusableControls(view);
        if (!controls.isEmpty()) {
            QWidget* target = controls.at(std::min<qsizetype>(focusIndex, controls.size() - 1));
            target->setFocus(Qt::OtherFocusReason);
            caret.applyTo(target);
        }
    }
    for (QWidget* w : old) {
        w->hide();
        w->deleteLater();
    }
}

void ItemsActionDialogShell::showLoading()
{
    m_loaded = m_top = m_body = m_actions = m_right = nullptr;
    auto* holder = new QWidget;
    auto* l = new QVBoxLayout(holder);
    l->addStretch(1);
    l->addWidget(new GlobalWorkingIndicatorWidget(50), 0, Qt::AlignCenter);
    l->addStretch(1);
    holder->setObjectName(QStringLiteral("itemsActionLoading"));
    replaceIn(m_content, holder);
}

void ItemsActionDialogShell::showError(const QString& text)
{
    m_loaded = m_top = m_body = m_actions = m_right = nullptr;
    auto* error =
        GlobalErrorWidget::retry(m_settings.onRetry, AppLocalizations::current().somethingWentWrong(), true, text);
    error->setObjectName(QStringLiteral("itemsActionError"));
    replaceIn(m_content, error);
}

void ItemsActionDialogShell::showLoaded()
{
    auto* loaded = new QWidget;
    loaded->setObjectName(QStringLiteral("itemsActionLoaded"));
    auto* row = new QHBoxLayout(loaded);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto* main = new QWidget;
    auto* column = new QVBoxLayout(main);
    column->setContentsMargins(20, 20, 20, 0);
    column->setSpacing(0);
    m_top = itemsActionSlot(QStringLiteral("itemsActionTopSlot"));
    m_body = itemsActionSlot(QStringLiteral("itemsActionBodySlot"));
    column->addWidget(m_top);
    column->addSpacing(16);
    column->addWidget(m_body, 1);
    if (m_settings.hasSelectedActions) {
        m_actions = itemsActionSlot(QStringLiteral("itemsActionActionsSlot"));
        column->addWidget(m_actions);
        column->addSpacing(20);
    }
    row->addWidget(main, 5);
    if (m_settings.hasRightSideSection) {
        // 1 wide over the full height.
        auto* divider = new GlobalVDividerWidget;
        divider->setObjectName(QStringLiteral("itemsActionDivider"));
        divider->setMinimumHeight(0);
        divider->setMaximumHeight(QWIDGETSIZE_MAX);
        divider->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
        row->addWidget(divider);
        m_right = itemsActionSlot(QStringLiteral("itemsActionRightSlot"));
        // The same 20 of space as the main column.
        m_right->layout()->setContentsMargins(20, 20, 20, 20);
        row->addWidget(m_right, 2);
    }
    m_loaded = loaded;
    replaceIn(m_content, loaded);
}

void ItemsActionDialogShell::setTop(QWidget* top)
{
    if (m_top)
        replaceIn(m_top, top);
}

void ItemsActionDialogShell::setBody(QWidget* body)
{
    if (m_body)
        replaceIn(m_body, body);
}

void ItemsActionDialogShell::setSelectedActions(QWidget* bar)
{
    if (!m_actions)
        return;
    if (bar) {
        // 20 below the main column.
        auto* spaced = new QWidget;
        auto* l = new QVBoxLayout(spaced);
        l->setContentsMargins(0, 20, 0, 0);
        l->addWidget(bar);
        bar = spaced;
    }
    replaceIn(m_actions, bar);
}

void ItemsActionDialogShell::setRightSide(QWidget* panel)
{
    if (m_right)
        replaceIn(m_right, panel);
}

} // namespace tallyra
