#include "service/service_orders/widgets/service_orders_toolbar.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QSpacerItem>
#include <QVBoxLayout>

#include "core/state/spawn.h"
#include "core/theme/app_theme.h"
#include "l10n/app_localizations.h"
#include "widgets/buttons.h"
#include "widgets/elided_label.h"

namespace tallyra {

ServiceOrdersToolbarWidget::ServiceOrdersToolbarWidget(std::shared_ptr<ServiceOrdersSavedListsCubit> cubit,
                                                       ServiceOrdersSavedListsHost host,
                                                       ServiceOrdersToolbarOptions options, QWidget* parent)
    : QWidget(parent), m_cubit(std::move(cubit)), m_host(std::move(host)), m_options(std::move(options))
{
    setObjectName(QStringLiteral("serviceOrdersToolbar"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(20);
    m_slot = new QHBoxLayout;
    m_slot->setContentsMargins(0, 0, 0, 0);
    row->addLayout(m_slot, 1);

    QPointer<ServiceOrdersToolbarWidget> self(this);
    m_manage = new GlobalButton(
        GlobalButtonKind::secondary, AppLocalizations::current().serviceOrdersManageLists(),
        [self] {
            if (self)
                spawn(ServiceOrdersManageSavedListsDialog::open(self, self->m_cubit, self->m_host),
                      QStringLiteral("ServiceOrdersToolbar.manage"));
        },
        {}, this);
    m_manage->setObjectName(QStringLiteral("serviceOrdersManageLists"));
    m_manage->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    row->addWidget(m_manage);
    m_download = new ServiceOrdersDownloadExcelButtonWidget(
        [self] {
            if (self)
                spawn(onDownloadServiceOrdersExcel(self.data(), self->m_options.service, self->m_options.user.tenantUid,
                                                   self->m_host.currentSearch()),
                      QStringLiteral("ServiceOrdersToolbar.download"));
        },
        this);
    m_download->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    row->addWidget(m_download);
    column->addLayout(row);

    m_column = column;
    connect(m_cubit.get(), &CubitBase::changed, this, [this] { render(); });
    render();
}

void ServiceOrdersToolbarWidget::setShowsTable(bool showsTable)
{
    m_options.showsTable = showsTable;
    render();
}

void ServiceOrdersToolbarWidget::onSelectedSavedListChanged()
{
    if (m_switch)
        m_switch->syncSelection();
}

void ServiceOrdersToolbarWidget::render()
{
    const ServiceOrdersSavedListsState& s = m_cubit->state();
    const bool hasLists = s.hasSavedLists();
    if (hasLists && !m_switch) {
        if (m_slotSpacer) {
            m_slot->removeItem(m_slotSpacer);
            delete m_slotSpacer;
            m_slotSpacer = nullptr;
        }
        m_switch = new ServiceOrdersSavedListsSwitch(m_cubit, m_host, this);
        m_slot->addWidget(m_switch);
    } else if (!hasLists && m_switch) {
        delete m_switch;
        m_switch = nullptr;
    }
    if (!m_switch && !m_slotSpacer) {
        m_slotSpacer = new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum);
        m_slot->addItem(m_slotSpacer);
    }
    m_manage->setVisible(hasLists);
    m_download->setVisible(m_options.showsTable);
    const std::optional<QString> failure = hasLists ? s.countsFailureMessage() : std::nullopt;
    if (m_failure && (!failure || m_failure->fullText() != *failure)) {
        delete m_failure;
        m_failure = nullptr;
    }
    if (failure && !m_failure) {
        m_failure = new GlobalElidedLabel(
            *failure, [](const TextTheme& t, const ColorTheme& c) { return t.bodySmall.withColor(c.textMedium); },
            this);
        m_failure->setObjectName(QStringLiteral("serviceOrdersCountsFailure"));
        m_column->addWidget(m_failure);
    }
}

} // namespace tallyra
