#include "features/exclude_focus/exclude_focus.h"

#include <QApplication>

#include "core/callback_shortcuts.h"
#include "core/named_log.h"
#include "core/ui/single_child.h"

namespace tallyra {

void ExcludeFocusCubit::onExcludeFocus()
{
    namedLog(QStringLiteral("ExcludeFocusCubit"), QStringLiteral("onExcludeFocus -> true"));
    emit(state().copyWith(true));
}

void ExcludeFocusCubit::onIncludeFocus()
{
    namedLog(QStringLiteral("ExcludeFocusCubit"), QStringLiteral("onExcludeFocus -> false"));
    emit(state().copyWith(false, true, Wrapped<RefocusCallback>{}));
}

ExcludeFocusWidget::ExcludeFocusWidget(QWidget* child, QWidget* parent)
    : QWidget(parent), m_cubit(ExcludeFocusCubit::create())
{
    setSingleChild(this, child);
    connect(m_cubit.get(), &CubitBase::changed, this, &ExcludeFocusWidget::render);
}

ExcludeFocusWidget::~ExcludeFocusWidget()
{
    m_cubit->close();
}

void ExcludeFocusWidget::render()
{
    if (!isExcludingFocus())
        return;
    QWidget* focused = QApplication::focusWidget();
    if (focused && isAncestorOf(focused))
        focused->clearFocus();
}

ExcludeFocusCubit* ExcludeFocusWidget::cubitOf(const QWidget* widget)
{
    for (const QWidget* w = widget; w; w = w->parentWidget())
        if (auto* scope = qobject_cast<const ExcludeFocusWidget*>(w))
            return scope->cubit().get();
    return nullptr;
}

void excludeFocus(const QWidget* context)
{
    if (auto* cubit = ExcludeFocusWidget::cubitOf(context))
        cubit->onExcludeFocus();
}

void includeFocus(const QWidget* context)
{
    if (auto* cubit = ExcludeFocusWidget::cubitOf(context))
        cubit->onIncludeFocus();
}

ExcludeFocusListener::ExcludeFocusListener(std::function<void(const ExcludeFocusState&)> onStateChanged,
                                           QWidget* child, QWidget* parent)
    : QWidget(parent), m_onStateChanged(std::move(onStateChanged))
{
    setSingleChild(this, new GlobalCallbackShortcuts({}, child));
    connectToCubit();
}

bool ExcludeFocusListener::event(QEvent* event)
{
    if (event->type() == QEvent::ParentChange)
        connectToCubit();
    return QWidget::event(event);
}

void ExcludeFocusListener::connectToCubit()
{
    ExcludeFocusCubit* cubit = ExcludeFocusWidget::cubitOf(parentWidget());
    if (cubit == m_cubit)
        return;
    if (m_cubit)
        disconnect(m_cubit, nullptr, this, nullptr);
    m_cubit = cubit;
    if (m_cubit)
        connect(m_cubit, &CubitBase::changed, this, [this] {
            if (m_cubit && m_onStateChanged)
                m_onStateChanged(m_cubit->state());
        });
}

} // namespace tallyra
