#include "features/till/till_data_view.h"

#include <QVBoxLayout>
#include <algorithm>

#include "core/extensions/focus_extensions.h"
#include "core/keyboard/focus_moves.h"
#include "core/state/spawn.h"
#include "core/ui/keyboard_traversal.h"
#include "features/till/cubit/till_cubit.h"
#include "l10n/app_localizations.h"
#include "widgets/buttons.h"

namespace tallyra {

TillDataSwitchView::TillDataSwitchView(std::shared_ptr<TillCubit> cubit, Builder builder, QWidget* parent)
    : QWidget(parent), m_cubit(std::move(cubit)), m_builder(std::move(builder))
{
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    connect(m_cubit.get(), &CubitBase::changed, this, [this] { refresh(false); });
    refresh(true);
}

TillDataSwitchView::Kind TillDataSwitchView::kindOf(const TillState& state)
{
    const auto& data = state.tillData;
    if (data.isComplete() && data.data)
        return Kind::read;
    if (data.isError())
        return data.error == tillNotFoundKey() ? Kind::notFound : Kind::failed;
    return Kind::loading;
}

void TillDataSwitchView::refresh(bool force)
{
    const Kind next = kindOf(m_cubit->state());
    if (!force && next == m_kind)
        return;
    m_kind = next;
    if (m_current) {
        m_current->hide();
        m_current->deleteLater();
    }
    m_current = m_builder(next, m_cubit->state());
    if (m_current)
        m_column->addWidget(m_current);
    updateGeometry();
    Q_EMIT switched(m_current);
}

namespace {

// The control before `at` in reading order of its focus area: rows from top to bottom (controls
// whose middles lie within one another's height share a row), each from left to right.
QWidget* controlBefore(QWidget* at)
{
    QList<QWidget*> controls = focusableControls(enclosingFocusArea(at));
    if (!controls.contains(at))
        controls.append(at);
    auto box = [](const QWidget* w) { return QRect(w->mapToGlobal(QPoint(0, 0)), w->size()); };
    std::stable_sort(controls.begin(), controls.end(),
                     [&](const QWidget* a, const QWidget* b) { return box(a).center().y() < box(b).center().y(); });
    QList<QWidget*> ordered;
    for (qsizetype start = 0; start < controls.size();) {
        const QRect first = box(controls.at(start));
        qsizetype end = start + 1;
        while (end < controls.size() && box(controls.at(end)).center().y() <= first.bottom())
            ++end;
        QList<QWidget*> row = controls.mid(start, end - start);
        std::stable_sort(row.begin(), row.end(),
                         [&](const QWidget* a, const QWidget* b) { return box(a).left() < box(b).left(); });
        ordered.append(row);
        start = end;
    }
    const qsizetype i = ordered.indexOf(at);
    return i > 0 ? ordered.at(i - 1) : nullptr;
}

} // namespace

QWidget* makeOpenDrawerTextButton(std::shared_ptr<TillCubit> cubit, const QString& objectName, const QString& logName)
{
    auto* drawer = new GlobalButton(GlobalButtonKind::text, AppLocalizations::current().openCashdrawer(),
                                    [cubit, logName] { spawn(cubit->onOpenCashdrawer(), logName); });
    drawer->setObjectName(objectName);
    KeyboardHandlerOptions keys;
    // Nearer than the form's own arrow traversal.
    keys.onArrowDown = [drawer] {
        if (QWidget* previous = controlBefore(drawer))
            FocusNodeX::requestFocus(previous, Qt::BacktabFocusReason);
        return KeyResult::handled;
    };
    return new GlobalKeyboardHandlerWidget(std::move(keys), drawer);
}

} // namespace tallyra
