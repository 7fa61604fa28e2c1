/*
 * Lays out the toolbar row of the service orders page: an optional view switch, a slot for the
 * saved lists, and the manage, download and inbox buttons. The constructor builds the fixed parts
 * once; whatever depends on state goes through render(), which runs at the end of construction, on
 * a change of the saved lists cubit and after the setters that alter the layout. render() compares
 * the widgets that exist with the ones the state calls for and creates or deletes the difference,
 * so it can be called again at no cost. An overview list bar put in from outside takes over the
 * room of the saved lists.
 */
#include "service/service_orders/widgets/service_orders_toolbar.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QSpacerItem>
#include <QVBoxLayout>

#include "core/state/spawn.h"
#include "core/theme/app_theme.h"
#include "l10n/app_localizations.h"
#include "service/service_inbox/service_inbox_buttons.h"
#include "service/service_orders/widgets/service_orders_overview_list_bar.h"
#include "widgets/buttons.h"
#include "widgets/choice_controls.h"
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
    m_row = row;
    // The switch is built only when a callback is given at construction. Without one, setView()
    // later just stores the value.
    if (m_options.onViewChanged) {
        const AppLocalizations& l = AppLocalizations::current();
        GlobalSegmentedRadioButtonsOptions<ServiceOrdersViewENUM> o;
        o.options = {{ServiceOrdersViewENUM::list, l.serviceOrdersViewList()}, {ServiceOrdersViewENUM::week, l.week()}};
        o.value = m_options.view;
        o.onChanged = [self = QPointer<ServiceOrdersToolbarWidget>(this)](const ServiceOrdersViewENUM& view) {
            if (self && self->m_options.onViewChanged) {
                // The callback is copied before the call, because changing the view may destroy
                // this toolbar and with it the stored function while it is still running.
                auto changed = self->m_options.onViewChanged;
                changed(view);
            }
        };
        m_viewSwitch = new GlobalSegmentedRadioButtonsWidget<ServiceOrdersViewENUM>(std::move(o), this);
        m_viewSwitch->setObjectName(QStringLiteral("serviceOrdersViewSwitch"));
        m_viewSwitch->setFixedWidth(240);
        row->addWidget(m_viewSwitch);
    }
    // The slot holds the saved lists switch, the failure text or an empty spacer. Its stretch of 1
    // takes the free width and so pushes the buttons after it to the right end.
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
    // The search is asked of the host at the press, not when the button is built, so the download
    // follows what the page shows at that moment.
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
    m_inbox = new ServiceInboxButtonWidget(m_options.afterInboxChange, this);
    m_inbox->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    row->addWidget(m_inbox);
    column->addLayout(row);

    // Set before the first render(), which adds the counts failure under the row through this
    // pointer.
    m_column = column;
    connect(m_cubit.get(), &CubitBase::changed, this, [this] { render(); });
    render();
}

void ServiceOrdersToolbarWidget::setShowsTable(bool showsTable)
{
    m_options.showsTable = showsTable;
    render();
}

void ServiceOrdersToolbarWidget::setOverviewListBar(QWidget* bar)
{
    // Passing the bar that is already there must end here, or the delete below would destroy the
    // widget about to be inserted.
    if (m_overviewBar == bar)
        return;
    // The toolbar owns the bar it is given: a new bar or null deletes the former one.
    delete m_overviewBar;
    m_overviewBar = bar;
    if (bar) {
        bar->setParent(this);
        m_row->insertWidget(0, bar, 1);
        bar->show();
    }
    m_row->setSpacing(bar ? 12 : 20);
    render();
}

void ServiceOrdersToolbarWidget::setView(ServiceOrdersViewENUM view)
{
    m_options.view = view;
    if (m_viewSwitch)
        m_viewSwitch->setValue(view);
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
    // The spacer leaves before the switch comes, or the two would share the width. removeItem()
    // only detaches the item, so it is deleted by hand.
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
    if (!m_switch && !m_slotSpacer && !m_savedListsFailure) {
        m_slotSpacer = new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum);
        m_slot->addItem(m_slotSpacer);
    }
    // With an overview bar in the row the saved lists give up their room: the switch hides, the
    // spacer becomes fixed at zero width and the slot's stretch falls from 1 to 0, while the bar
    // has a stretch of 1.
    const bool inOverviewList = m_overviewBar != nullptr;
    if (m_switch)
        m_switch->setVisible(!inOverviewList);
    if (m_slotSpacer)
        m_slotSpacer->changeSize(0, 0, inOverviewList ? QSizePolicy::Fixed : QSizePolicy::Expanding,
                                 QSizePolicy::Minimum);
    m_row->setStretchFactor(m_slot, inOverviewList ? 0 : 1);
    // Lists that could not be read, while none can be shown.
    std::optional<QString> unread;
    if (!hasLists && !inOverviewList && s.savedLists.isError())
        unread = s.savedLists.error.value_or(QString()).isEmpty() ? AppLocalizations::current().somethingWentWrong()
                                                                  : *s.savedLists.error;
    // A failure with the same text keeps its widget; another text or no failure removes it, and a
    // changed text gets a new one below.
    if (m_savedListsFailure && (!unread || *unread != m_savedListsFailureText)) {
        delete m_savedListsFailure;
        m_savedListsFailure = nullptr;
    }
    if (unread && !m_savedListsFailure) {
        m_savedListsFailureText = *unread;
        m_savedListsFailure = new ServiceOrdersSavedListsFailureWidget(*unread, m_cubit, this);
        if (m_slotSpacer) {
            m_slot->removeItem(m_slotSpacer);
            delete m_slotSpacer;
            m_slotSpacer = nullptr;
        }
        m_slot->addWidget(m_savedListsFailure, 1);
    } else if (!m_savedListsFailure && !m_switch && !m_slotSpacer) {
        // Reached when the failure was just removed, as when a retry begins: the spacer check
        // further up still saw the failure and added nothing, so the slot would be left empty.
        m_slotSpacer = new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum);
        m_slot->addItem(m_slotSpacer);
    }
    m_manage->setVisible(hasLists && !inOverviewList);
    m_download->setVisible(m_options.showsTable);
    // Failed counts are told under the row only while the lists they belong to can be seen. The
    // label stays as long as its full text is the same.
    const std::optional<QString> failure = hasLists && !inOverviewList ? s.countsFailureMessage() : std::nullopt;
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
