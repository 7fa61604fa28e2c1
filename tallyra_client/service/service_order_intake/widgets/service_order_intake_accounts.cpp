/*
 * Renders the accounts of one question from the cubit's state and sends edits, additions and
 * removals back to the cubit. The handlers do not touch the rows themselves: they call the cubit,
 * and render runs on its changed signal. m_rows finds a row by its key and m_order holds the keys
 * as displayed; render keeps the two in line, so a row keeps its widget for as long as its key is
 * in the list. Focus moves are put off to a timer, so that they work on the rows as they are by
 * then.
 */
#include "service/service_order_intake/widgets/service_order_intake_accounts.h"

#include <QTimer>
#include <QVBoxLayout>

#include "core/extensions/focus_extensions.h"
#include "core/theme/color_theme.h"
#include "core/theme/symbol_icon.h"
#include "data/device/device_context_helpers.h"
#include "l10n/app_localizations.h"
#include "service/service_order_intake/rules/service_intake_checks.h"
#include "service/service_order_intake/state/service_order_intake_cubit.h"
#include "service/service_order_intake/widgets/service_order_intake_account_row.h"
#include "service/service_order_intake/widgets/service_order_intake_caution_line.h"
#include "widgets/amount_fields.h"
#include "widgets/buttons.h"
#include "widgets/text_field.h"

namespace tallyra {

namespace {

// The symbols font's "add".
constexpr char32_t kAccountsAddGlyph = 0xE145;

// Runs after the next frame, unless the view is gone by then.
void accountsAfterFrame(QWidget* view, std::function<void()> run) { QTimer::singleShot(0, view, std::move(run)); }

} // namespace

ServiceOrderIntakeAccountsWidget::ServiceOrderIntakeAccountsWidget(std::shared_ptr<ServiceOrderIntakeCubit> cubit,
                                                                   ServiceFormPlacement placement, QWidget* parent)
    : QWidget(parent), m_cubit(std::move(cubit)), m_placement(std::move(placement)), m_rowsColumn(new QVBoxLayout),
      m_column(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("ServiceIntakeAccounts-") + m_placement.serviceFormFieldUid);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    m_rowsColumn->setContentsMargins(0, 0, 0, 0);
    m_rowsColumn->setSpacing(12);
    m_column->addLayout(m_rowsColumn);
    ButtonOptions options;
    options.leftAligned = true;
    options.symbol = kAccountsAddGlyph;
    m_add = new GlobalButton(
        GlobalButtonKind::text, AppLocalizations::current().serviceOrderAccountAdd(), [this] { onAddPressed(); },
        options);
    m_add->setObjectName(QStringLiteral("ServiceIntakeAccountAdd-") + m_placement.serviceFormFieldUid);
    if (isTouchModeActive())
        m_add->setMinimumHeight(44);
    m_column->addSpacing(12);
    m_column->addWidget(m_add, 0, Qt::AlignLeft);
    // The cubit is shared and may outlive this widget; with the widget as receiver, the connection
    // ends with it. The signal tells of later changes only, hence the first render by hand.
    connect(m_cubit.get(), &CubitBase::changed, this, &ServiceOrderIntakeAccountsWidget::render);
    render();
}

QString ServiceOrderIntakeAccountsWidget::accountKeyOf(const QWidget* widget)
{
    for (const QWidget* w = widget; w; w = w->parentWidget())
        if (auto* row = qobject_cast<const ServiceOrderIntakeAccountRowWidget*>(w))
            return row->account().key;
    return {};
}

QList<ServiceOrderIntakeAccountRowWidget*> ServiceOrderIntakeAccountsWidget::rows() const
{
    QList<ServiceOrderIntakeAccountRowWidget*> out;
    // m_rows is sorted by key, so the display order has to come from m_order.
    for (const QString& key : m_order)
        out.append(m_rows.value(key));
    return out;
}

std::optional<QString> ServiceOrderIntakeAccountsWidget::problemText() const
{
    const auto found = m_cubit->state().answerProblems.constFind(m_placement.serviceFormFieldUid);
    if (found == m_cubit->state().answerProblems.cend())
        return std::nullopt;
    return serviceIntakeProblemText(*found, m_placement);
}

void ServiceOrderIntakeAccountsWidget::render()
{
    const ServiceOrderIntakeState& s = m_cubit->state();
    const QString& fieldUid = m_placement.serviceFormFieldUid;
    const QList<ServiceIntakeAccount> accounts = s.accountsOf(fieldUid);
    const std::optional<QString> problem = problemText();
    // Stays empty until the chosen customer's details are complete and hold data, so the rows show
    // no tick while the address is still unknown.
    std::optional<QString> email;
    if (s.customer && s.customerDetails.isComplete() && s.customerDetails.data)
        email = s.customerDetails.data->email;

    QList<QString> order;
    for (const ServiceIntakeAccount& a : accounts)
        order.append(a.key);
    for (auto it = m_rows.begin(); it != m_rows.end();) {
        if (order.contains(it.key())) {
            ++it;
            continue;
        }
        // The click on this row's remove button may still be running, with the key held by its
        // callback in use: deleteLater lets it finish, and hide makes the row vanish at once.
        it.value()->deleteLater();
        it.value()->hide();
        it = m_rows.erase(it);
    }
    for (int i = 0; i < accounts.size(); ++i) {
        const ServiceIntakeAccount& a = accounts.at(i);
        ServiceOrderIntakeAccountRowWidget::Args args{
            fieldUid, a,
            s.accountProblems.contains(a.key) ? std::optional(s.accountProblems.value(a.key)) : std::nullopt,
            i == 0 ? problem : std::nullopt, email};
        // An edit reported by a row can come back here for that same row; updating it in place
        // keeps its focus and caret. Keys have to be distinct, as two accounts with one key would
        // share a row.
        if (ServiceOrderIntakeAccountRowWidget* row = m_rows.value(a.key)) {
            row->update(std::move(args));
            continue;
        }
        // A copy, because the reference points into a list that ends with render while the
        // callback lives on. The callback looks up the index at the click, since rows may have
        // shifted by then.
        const QString key = a.key;
        auto* row = new ServiceOrderIntakeAccountRowWidget(
            std::move(args),
            [this](const ServiceIntakeAccount& changed) {
                m_cubit->onAccountChanged(m_placement.serviceFormFieldUid, changed);
            },
            [this, key] { onRemovePressed(int(m_order.indexOf(key)), key); });
        m_rows.insert(key, row);
    }
    // A new row brings a new key, so the order differs and the row enters the layout here; edits
    // alone leave the layout untouched.
    if (order != m_order) {
        m_order = order;
        for (const QString& key : m_order)
            m_rowsColumn->removeWidget(m_rows.value(key));
        for (const QString& key : m_order)
            m_rowsColumn->addWidget(m_rows.value(key));
    }

    // With rows present the first one shows the problem instead: adding an account to an empty
    // list moves the text from this line to the new row.
    const QString shown = accounts.isEmpty() ? problem.value_or(QString()) : QString();
    if (shown != m_problemShown) {
        m_problemShown = shown;
        delete m_problem;
        if (!shown.isEmpty()) {
            m_problem = new ServiceOrderIntakeCautionLineWidget(shown, destructiveRed(), ViewGlyph::error);
            m_problem->setObjectName(QStringLiteral("ServiceIntakeAccountsProblem-") + fieldUid);
            m_column->addWidget(m_problem);
        }
    }
}

void ServiceOrderIntakeAccountsWidget::onAddPressed()
{
    const QString& fieldUid = m_placement.serviceFormFieldUid;
    m_cubit->onAccountAdded(fieldUid);
    const QList<ServiceIntakeAccount> accounts = m_cubit->state().accountsOf(fieldUid);
    if (accounts.isEmpty())
        return;
    const QString key = accounts.last().key;
    // Looks the row up again by key, as it can be gone when this runs; value then gives null.
    accountsAfterFrame(this, [this, key] {
        if (ServiceOrderIntakeAccountRowWidget* row = m_rows.value(key))
            if (row->isVisible())
                FocusNodeX::requestFocus(row->nameField()->editor());
    });
}

void ServiceOrderIntakeAccountsWidget::onRemovePressed(int index, const QString& key)
{
    m_cubit->onAccountRemoved(m_placement.serviceFormFieldUid, key);
    accountsAfterFrame(this, [this, index] {
        if (m_order.isEmpty()) {
            if (m_add->isVisible())
                FocusNodeX::requestFocus(m_add);
            return;
        }
        // With three rows and the last removed, index 2 is cut to 1, the new last row. With the
        // first removed, index 0 stays and now means the row that moved up. clamp needs an upper
        // bound of at least 0, so the empty list has to return before this.
        const int at = std::clamp(index, 0, int(m_order.size()) - 1);
        if (ServiceOrderIntakeAccountRowWidget* row = m_rows.value(m_order.at(at)))
            if (row->isVisible())
                FocusNodeX::requestFocus(row->removeButton());
    });
}

} // namespace tallyra
