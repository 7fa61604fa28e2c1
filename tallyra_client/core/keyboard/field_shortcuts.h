#pragma once

#include <QKeyEvent>
#include <QWidget>
#include <functional>

#include "core/keyboard/key_router.h"
#include "core/keyboard/shortcuts.h"

namespace tallyra {

// Shortcuts heard before the focused control claims its keys, for the few that must win over a
// text field's own (Ctrl+X, which a line edit takes for cut). A callback answers whether it took
// the key; one that declines leaves the key to the field.
class FieldShortcutAttachment : public KeyChainAttachment {
public:
    using Callback = std::function<bool()>;
    struct Entry {
        ShortcutConfig shortcut;
        Callback callback;
    };

    FieldShortcutAttachment(QWidget* host, QList<Entry> entries)
        : KeyChainAttachment(host), m_entries(std::move(entries))
    {}

    Stage keyStage() const override { return Stage::handler; }
    KeyResult onChainKey(const QKeyEvent& event) override
    {
        for (const Entry& e : m_entries)
            if (e.shortcut.matches(event) && e.callback && e.callback())
                return KeyResult::handled;
        return KeyResult::ignored;
    }

private:
    QList<Entry> m_entries;
};

} // namespace tallyra
