#include "features/till/till_data_view.h"

#include <QVBoxLayout>

#include "features/till/cubit/till_cubit.h"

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

} // namespace tallyra
