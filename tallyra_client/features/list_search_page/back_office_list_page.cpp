/*
 * Runs a page's create and open dialogs as coroutines, one sequence at a time, beside a list view
 * that is handed in later. Both entry points drop a request while m_busy is set. Each sequence
 * sets that flag, awaits the caller's step, and checks its QPointer before touching the page
 * again, since the page may be destroyed in between. A create that yields a uid flows into the
 * open sequence, which ends in the refresh given to setListView.
 */
#include "features/list_search_page/back_office_list_page.h"

#include <QVBoxLayout>

#include "core/state/spawn.h"
#include "core/ui/application_focus.h"
#include "features/navigation/app_page_widget.h"
#include "l10n/app_localizations.h"

namespace tallyra {

BackOfficeListPage::BackOfficeListPage(Options options, QWidget* parent)
    : QWidget(parent), m_options(std::move(options)), m_focusPending(std::make_shared<bool>(true))
{
    setObjectName(m_options.objectName);
    // The list builds its actions anew with every state; they take the focus until one has had it.
    auto pending = m_focusPending;
    // Nothing sets the flag back to true, so once a create button has had the focus, a later one
    // takes it only from a button that has it at that moment.
    onApplicationFocusChange(this, [this, pending](QWidget*, QWidget* now) {
        if (now && now == m_create.data())
            *pending = false;
    });
}

std::function<QList<QWidget*>(QWidget*)> BackOfficeListPage::createNewActions()
{
    return [this](QWidget*) {
        // A rebuilt button is shown only later; it takes the focus itself when the old one had it.
        const bool focus = *m_focusPending || (m_create && m_create->hasFocus());
        m_create = GlobalButtonPrimary::createNew(AppLocalizations::current().createNew(), [this] { onCreateNew(); },
                                                  {.autofocus = focus, .symbol = m_options.createButtonSymbol});
        m_create->setObjectName(m_options.createButtonName);
        return QList<QWidget*>{m_create.data()};
    };
}

std::function<ShortcutBindings(QWidget*)> BackOfficeListPage::createNewShortcuts()
{
    return [this](QWidget*) { return ShortcutBindings{CommonShortcuts{}.createNew.bind([this] { onCreateNew(); })}; };
}

// Installs a layout on the page itself, so call it once: Qt does not accept a second layout on the
// same widget.
void BackOfficeListPage::setListView(QWidget* view, std::function<void()> refresh)
{
    m_refresh = std::move(refresh);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->addWidget(new AppPageWidget(view));
}

void BackOfficeListPage::onCreateNew()
{
    if (m_busy || !m_options.create)
        return;
    spawn(createSequence(this), m_options.objectName);
}

void BackOfficeListPage::onOpen(const QString& uid)
{
    if (m_busy || !m_options.open)
        return;
    spawn(openSequence(this, uid), m_options.objectName);
}

QCoro::Task<void> BackOfficeListPage::createSequence(QPointer<BackOfficeListPage> self)
{
    self->m_busy = true;
    auto creating = self->m_options.create(self);
    const std::optional<QString> created = co_await std::move(creating);
    if (!self)
        co_return;
    // Cleared before the opening, because openSequence sets the flag again and clears it itself
    // when its dialog has closed.
    self->m_busy = false;
    if (created) {
        auto opening = openSequence(self, *created);
        co_await std::move(opening);
        co_return;
    }
    // Reached only when nothing was created; after a creation the refresh is left to openSequence,
    // so the list is not searched twice.
    if (self->m_options.refreshWhenNothingCreated && self->m_refresh)
        self->m_refresh();
}

QCoro::Task<void> BackOfficeListPage::openSequence(QPointer<BackOfficeListPage> self, QString uid)
{
    self->m_busy = true;
    auto opening = self->m_options.open(self, uid);
    co_await std::move(opening);
    if (!self)
        co_return;
    self->m_busy = false;
    if (self->m_refresh)
        self->m_refresh();
}

} // namespace tallyra
