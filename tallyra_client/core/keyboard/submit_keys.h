#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>

#include "core/keyboard/callback_shortcuts.h"

namespace tallyra {

// Enter and the numpad's Enter (with the activator) anywhere in host run submit.
inline void attachSubmitKeys(QWidget* host, const std::function<void()>& submit)
{
    const CommonShortcuts keys;
    GlobalCallbackShortcuts::attach(host, ShortcutBindings{keys.submit.bind(submit), keys.submitNumpad.bind(submit)});
}

// The same for a form's content: they run its submit() while it lives.
template <class Content>
void attachSubmitKeys(Content* content)
{
    QPointer<Content> ref(content);
    attachSubmitKeys(content, [ref] {
        if (ref)
            ref->submit();
    });
}

} // namespace tallyra
