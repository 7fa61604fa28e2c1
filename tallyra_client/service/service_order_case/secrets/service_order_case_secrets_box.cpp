/*
 * Draws the secrets of a service order with their add, reveal, hide, copy and delete controls, and
 * keeps them in step with ServiceOrderCaseSecretsCubit. User actions go to the cubit directly or
 * through spawned coroutines; the cubit's changed signal then calls render(), which hands each
 * listed row its secret and at most one row the revealed value. Rows are kept by secretUid and
 * reused between renders, while m_order holds the shown order. The controls are also registered as
 * stops with a ServiceOrderCaseFocus, so a control has to be unregistered there before it goes
 * away.
 */
#include "service/service_order_case/secrets/service_order_case_secrets_box.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

#include "core/diagnostics/failure_text.h"
#include "core/extensions/focus_extensions.h"
#include "core/state/spawn.h"
#include "core/theme/app_theme.h"
#include "core/theme/color_theme.h"
#include "core/theme/control_styles.h"
#include "core/theme/symbol_icon.h"
#include "core/theme/view_styles.h"
#include "core/ui/accessible.h"
#include "core/ui/layout_swap.h"
#include "l10n/app_localizations.h"
#include "service/service_order_case/secrets/service_order_case_secret_dialogs.h"
#include "service/service_order_case/secrets/service_order_case_secrets_cubit.h"
#include "service/service_order_case/service_order_case_focus.h"
#include "service/service_order_case/state/service_order_case_cubit.h"
#include "service/service_order_intake/widgets/service_order_intake_caution_line.h"
#include "widgets/buttons.h"
#include "widgets/copy_views.h"
#include "widgets/fitted_text_label.h"
#include "widgets/list_tiles.h"
#include "widgets/popover.h"
#include "widgets/symbol_icon_view.h"
#include "widgets/text_lines.h"
#include "widgets/working_indicator.h"

namespace tallyra {

namespace {

const QString kSecretsBoxLog = QStringLiteral("ServiceOrderCaseSecretsBox");
// Eight dots for each secret, whatever its length, so the mask does not give away how long the
// value is.
const QString kSecretMask = QStringLiteral("••••••••");
constexpr char32_t kSecretKeyGlyph = 0xE73C;
constexpr char32_t kSecretAddGlyph = 0xE145;
constexpr char32_t kSecretAccountGlyph = 0xF02E;
constexpr char32_t kSecretRefreshGlyph = 0xE5D5;
constexpr char32_t kSecretRowEyeGlyph = 0xE8F4;
constexpr char32_t kSecretRowEyeOffGlyph = 0xE8F5;

// An icon action drawn with a glyph of the symbols font.
GlobalButtonIcon* secretIconButton(char32_t glyph, std::function<void()> onPressed)
{
    auto* button = new GlobalButtonIcon(QString(), std::move(onPressed));
    setButtonGlyph(button, glyph, 20);
    return button;
}

// QLabel guesses the format by default and would draw a value such as "<b>x</b>" as a bold x.
// Plain text shows each character as stored, which matters for a secret that the user reads off or
// selects.
QLabel* secretPlainLabel(const QString& text)
{
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    return label;
}

// A row's label or username: at most two lines.
class SecretRowTwoLineLabel : public WrappedLinesLabel {
public:
    SecretRowTwoLineLabel() : WrappedLinesLabel(2, Qt::AlignLeft | Qt::AlignTop) {}
};

} // namespace

// Row

ServiceOrderCaseSecretRowWidget::ServiceOrderCaseSecretRowWidget(ServiceOrderSecret secret,
                                                                 std::function<void()> onReveal,
                                                                 std::function<void()> onHide,
                                                                 std::function<void()> onDelete, QWidget* parent)
    : QWidget(parent), m_secret(std::move(secret)), m_onReveal(std::move(onReveal)), m_onHide(std::move(onHide))
{
    const AppLocalizations& l = AppLocalizations::current();
    const auto& palette = ThemeManager::instance().palette();
    const QString& uid = m_secret.secretUid;
    setObjectName(QStringLiteral("ServiceOrderCaseSecretRow-") + uid);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 4, 0, 4);
    column->setSpacing(2);

    auto* top = new QHBoxLayout;
    top->setSpacing(6);
    auto* label = new SecretRowTwoLineLabel;
    label->setObjectName(QStringLiteral("ServiceOrderCaseSecretLabel-") + uid);
    label->setShownText(m_secret.label);
    m_label = label;
    ControlStyles::label(m_label, ControlText::body, palette.onSurface);
    QFont medium = m_label->font();
    medium.setWeight(QFont::Medium);
    m_label->setFont(medium);
    top->addWidget(m_label, 1);
    m_working = new GlobalWorkingIndicatorWidget(16);
    m_working->hide();
    top->addWidget(m_working);
    m_actions = new QHBoxLayout;
    m_actions->setSpacing(4);
    m_delete = secretIconButton(ViewGlyph::deleteOutline, std::move(onDelete));
    m_delete->setObjectName(QStringLiteral("ServiceOrderCaseSecretDelete-") + uid);
    m_delete->setToolTip(l.delete_());
    nameByCatalogue(m_delete, &AppLocalizations::delete_);
    // The choice is made at the click, from m_revealed as the last update() left it, so the button
    // needs no new handler when the value is shown or masked.
    m_reveal = secretIconButton(kSecretRowEyeGlyph, [this] {
        if (m_revealed) {
            if (m_onHide)
                m_onHide();
        } else if (m_onReveal) {
            m_onReveal();
        }
    });
    m_reveal->setObjectName(QStringLiteral("ServiceOrderCaseSecretReveal-") + uid);
    m_actions->addWidget(m_delete);
    m_actions->addWidget(m_reveal);
    top->addLayout(m_actions);
    column->addLayout(top);

    m_username = new SecretRowTwoLineLabel;
    m_username->setObjectName(QStringLiteral("ServiceOrderCaseSecretUsername-") + uid);
    ControlStyles::label(m_username, ControlText::small, palette.textHint);
    column->addWidget(m_username);

    m_value = secretPlainLabel(kSecretMask);
    m_value->setObjectName(QStringLiteral("ServiceOrderCaseSecretValue-") + uid);
    m_value->setTextInteractionFlags(Qt::NoTextInteraction);
    column->addWidget(m_value);
    // Must come last, since update() touches the widgets created above. This first call gives the
    // value label its masked look and the reveal button its glyph and name.
    update(m_secret, std::nullopt, false);
}

// Called for each listed row on every render. Label, username and working indicator are refreshed
// each time; the value, its font and the buttons only when the revealed value differs from the
// last one, so a render for another reason leaves a text selection in the value alone.
void ServiceOrderCaseSecretRowWidget::update(const ServiceOrderSecret& secret, std::optional<QString> revealedValue,
                                             bool working)
{
    const AppLocalizations& l = AppLocalizations::current();
    const auto& palette = ThemeManager::instance().palette();
    m_secret = secret;
    // The casts hold because the constructor creates both labels as SecretRowTwoLineLabel.
    static_cast<SecretRowTwoLineLabel*>(m_label)->setShownText(secret.label);
    static_cast<SecretRowTwoLineLabel*>(m_username)->setShownText(secret.username);
    m_username->setVisible(!secret.username.isEmpty());
    m_working->setVisible(working);
    // Compared before m_revealed is overwritten. On the very first call both sides are empty and
    // nothing has changed, so the "styled" property is what lets that call through to set up the
    // masked look.
    const bool changed = revealedValue != m_revealed;
    m_revealed = std::move(revealedValue);
    if (!changed && m_value->property("styled").toBool())
        return;
    m_value->setProperty("styled", true);
    if (m_revealed) {
        m_value->setText(*m_revealed);
        QFont mono(QStringLiteral("IBMPlexMono"));
        mono.setStyleHint(QFont::Monospace);
        mono.setPointSizeF(m_label->font().pointSizeF());
        m_value->setFont(mono);
        ControlStyles::label(m_value, ControlText::body, palette.onSurface, true);
        // Set a second time so that the fixed-width font is the one in force after
        // ControlStyles::label has styled the label.
        m_value->setFont(mono);
        m_value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    } else {
        m_value->setText(kSecretMask);
        QFont masked = m_label->font();
        masked.setLetterSpacing(QFont::AbsoluteSpacing, 2);
        ControlStyles::label(m_value, ControlText::body, palette.textHint, true);
        m_value->setFont(masked);
        // Takes back the selection allowed for a revealed value; the dots are not worth copying.
        m_value->setTextInteractionFlags(Qt::NoTextInteraction);
    }
    // The copy button exists only while a value is revealed. It goes in at index 0, before delete
    // and reveal, and is dropped when the value is masked. It is built with its text, so a changed
    // value, say "abc" to "abd", gets a new button put in the old one's place under the same
    // object name.
    if (m_revealed && !m_copy) {
        m_copy = new GlobalCopyToClipboardButton(*m_revealed, true);
        m_copy->setObjectName(QStringLiteral("ServiceOrderCaseSecretCopy-") + m_secret.secretUid);
        m_actions->insertWidget(0, m_copy);
    } else if (!m_revealed && m_copy) {
        m_copy->hide();
        m_copy->deleteLater();
        m_copy = nullptr;
    } else if (m_revealed && m_copy && m_copy->copyText() != *m_revealed) {
        auto* old = m_copy;
        m_copy = new GlobalCopyToClipboardButton(*m_revealed, true);
        m_copy->setObjectName(old->objectName());
        swapLayoutWidget(m_actions, old, m_copy);
    }
    setButtonGlyph(m_reveal, m_revealed ? kSecretRowEyeOffGlyph : kSecretRowEyeGlyph, 20);
    const QString tip = m_revealed ? l.hide() : l.serviceOrderCaseSecretReveal();
    m_reveal->setToolTip(tip);
    // The accessible name changes together with the tooltip, because the same button reveals at
    // one time and hides at another.
    m_reveal->setAccessibleName(tip);
}

// Box

ServiceOrderCaseSecretsBoxWidget::ServiceOrderCaseSecretsBoxWidget(TallyraUser user,
                                                                   ServiceRepository serviceRepository,
                                                                   TenantRepository tenantRepository, Args args,
                                                                   QWidget* parent)
    : QFrame(parent), m_args(std::move(args))
{
    const AppLocalizations& l = AppLocalizations::current();
    const auto& palette = ThemeManager::instance().palette();
    setObjectName(QStringLiteral("ServiceOrderCaseSecretsBox"));
    setFrameShape(QFrame::StyledPanel);
    ViewStyles::box(this, QStringLiteral("#ServiceOrderCaseSecretsBox"),
                    ViewStyles::BoxLook().bordered(ViewStyles::translucent(palette.divider)).rounded(6));
    // The cubit gets its own copies of the callbacks, so they must not rely on the box being
    // alive.
    m_cubit = std::make_shared<ServiceOrderCaseSecretsCubit>(
        std::move(user), std::move(serviceRepository), std::move(tenantRepository), m_args.serviceOrderUid,
        m_args.storeUid, m_args.isPinRequired, m_args.isPinLearned, m_args.onCaseReread, m_args.onPinLearned,
        m_args.onCaseAnswerLost);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 10, 12, 10);
    column->setSpacing(6);
    auto* heading = new QHBoxLayout;
    m_heading = heading;
    heading->setSpacing(8);
    auto* key = new SymbolIconView(kSecretKeyGlyph, 20, palette.onSurface);
    key->setObjectName(QStringLiteral("ServiceOrderCaseSecretsIcon"));
    heading->addWidget(key);
    auto* title = secretPlainLabel(l.serviceOrderCaseSecrets());
    ControlStyles::label(title, ControlText::body, palette.onSurface);
    QFont bold = title->font();
    bold.setWeight(QFont::DemiBold);
    title->setFont(bold);
    heading->addWidget(title, 1);
    buildAddControl();
    column->addLayout(heading);

    m_loading = new GlobalWorkingIndicatorWidget(20);
    column->addWidget(m_loading, 0, Qt::AlignHCenter);
    m_readError = new ServiceOrderIntakeCautionLineWidget(QString(), destructiveRed(), ViewGlyph::warning);
    m_readError->setObjectName(QStringLiteral("ServiceOrderCaseSecretsReadError"));
    column->addWidget(m_readError);
    m_retry = new GlobalButton(
        GlobalButtonKind::text, l.retry(),
        [this] {
            // The focus moves before the read starts: render() hides this button as soon as the
            // state is no longer an error, and a hidden widget cannot keep the focus.
            FocusNodeX::requestFocus(m_add);
            spawn(m_cubit->onInit(), kSecretsBoxLog);
        },
        ButtonOptions{.symbol = kSecretRefreshGlyph});
    m_retry->setObjectName(QStringLiteral("ServiceOrderCaseSecretsRetry"));
    column->addWidget(m_retry, 0, Qt::AlignLeft);
    m_empty = secretPlainLabel(l.serviceOrderCaseSecretsEmpty());
    m_empty->setObjectName(QStringLiteral("ServiceOrderCaseSecretsEmpty"));
    // Wrapped, so that the box keeps to the rail's width.
    m_empty->setWordWrap(true);
    ControlStyles::label(m_empty, ControlText::body, palette.textHint);
    column->addWidget(m_empty);
    m_list = new QVBoxLayout;
    m_list->setSpacing(0);
    column->addLayout(m_list);
    m_writeError = new ServiceOrderIntakeCautionLineWidget(QString(), destructiveRed(), ViewGlyph::warning);
    m_writeError->setObjectName(QStringLiteral("ServiceOrderCaseSecretsWriteError"));
    column->addWidget(m_writeError);

    // The order matters: connect first, so that no change made by onInit() is missed; then
    // render() once, so that the error, empty and retry widgets do not stand visible before the
    // first change; then start the read.
    connect(m_cubit.get(), &CubitBase::changed, this, &ServiceOrderCaseSecretsBoxWidget::render);
    render();
    spawn(m_cubit->onInit(), kSecretsBoxLog);
}

// Takes what the box needs from the case cubit and hands it to the main constructor. The callbacks
// hold the case cubit weakly: the box does not keep it alive, and a callback that comes after its
// end does nothing. The customer data are a snapshot of this moment; later changes have to come
// through setCaseInputs().
ServiceOrderCaseSecretsBoxWidget::ServiceOrderCaseSecretsBoxWidget(
    std::shared_ptr<ServiceOrderCaseCubit> caseCubit, TenantRepository tenantRepository, bool isPinRequired,
    QList<ServiceOrderCaseAccountsField> accountsFields, std::function<void(bool)> onHoldsSecret, QWidget* parent)
    : ServiceOrderCaseSecretsBoxWidget(
        caseCubit->user(), caseCubit->serviceRepository(), std::move(tenantRepository),
        [&] {
            std::weak_ptr<ServiceOrderCaseCubit> weak = caseCubit;
            Args a;
            a.serviceOrderUid = caseCubit->serviceOrderUid();
            a.storeUid = caseCubit->state().storeUid;
            a.isPinRequired = isPinRequired;
            a.isPinLearned = caseCubit->isPinLearned();
            a.onCaseReread = [weak] {
                if (auto c = weak.lock())
                    spawn(c->onReread(), kSecretsBoxLog);
            };
            a.onPinLearned = [weak] {
                if (auto c = weak.lock())
                    c->onSecretPinLearned();
            };
            a.onCaseAnswerLost = [weak] {
                if (auto c = weak.lock())
                    spawn(c->onWriteAnswerLost(c->seen()), kSecretsBoxLog);
            };
            a.onHoldsSecret = std::move(onHoldsSecret);
            a.accountsFields = std::move(accountsFields);
            a.customerEmail = caseCubit->state().caseCustomerEmail();
            a.hasCustomer = caseCubit->state().hasCaseCustomer();
            return a;
        }(),
        parent)
{}

// The stops are unregistered here because the buttons still exist in this body; Qt deletes the
// child widgets only afterwards, in the base destructor. A spawned dialog coroutine may still hold
// the cubit through its own shared_ptr, so it is closed explicitly and not merely released.
ServiceOrderCaseSecretsBoxWidget::~ServiceOrderCaseSecretsBoxWidget()
{
    serviceOrderCaseControlLeaving(this, m_caseFocus);
    unregisterStops(m_add);
    unregisterStops(m_retry);
    for (ServiceOrderCaseSecretRowWidget* row : std::as_const(m_rows))
        unregisterRow(row);
    m_cubit->close();
}

// Creates the add control that fits the case: an icon that adds a plain secret at once when there
// are no accounts fields, otherwise a button that opens a menu. It also replaces an existing
// control, and the new one is placed and focused before the old one is hidden, so the focus does
// not jump to some other widget in between.
void ServiceOrderCaseSecretsBoxWidget::buildAddControl()
{
    const AppLocalizations& l = AppLocalizations::current();
    GlobalButton* old = m_add;
    const bool hadFocus = old && old->hasFocus();
    if (m_args.accountsFields.isEmpty()) {
        m_add = secretIconButton(kSecretAddGlyph, [this] { add(std::nullopt); });
        m_add->setObjectName(QStringLiteral("ServiceOrderCaseSecretsAdd"));
        m_add->setToolTip(l.serviceOrderCaseSecretAdd());
        nameByCatalogue(m_add, &AppLocalizations::serviceOrderCaseSecretAdd);
    } else {
        m_add = new GlobalButton(
            GlobalButtonKind::text, l.add(), [this] { openAddMenu(); }, ButtonOptions{.symbol = kSecretAddGlyph});
        m_add->setObjectName(QStringLiteral("ServiceOrderCaseSecretsAddMenu"));
    }
    m_heading->addWidget(m_add);
    if (hadFocus) {
        // Straight from the old control to the new one; a control added to a shown box shows only
        // later, and the focus needs it shown.
        m_add->show();
        FocusNodeX::requestFocus(m_add);
    }
    if (old) {
        unregisterStops(old);
        old->hide();
        // Taking away the parent also takes the old control out of the heading's layout at once,
        // while deleteLater() leaves the object alive until control returns to the event loop.
        old->setParent(nullptr);
        old->deleteLater();
    }
    if (m_caseFocus)
        m_caseFocus->registerRailStop(m_add);
}

// Brings later changes of the case into the box. The PIN rule and the customer data are taken over
// before the comparison of fields, so they arrive even when the accounts fields are the same.
void ServiceOrderCaseSecretsBoxWidget::setCaseInputs(bool isPinRequired,
                                                     QList<ServiceOrderCaseAccountsField> accountsFields,
                                                     bool hasCustomer, std::optional<QString> customerEmail)
{
    setPinRequired(isPinRequired);
    m_args.hasCustomer = hasCustomer;
    m_args.customerEmail = std::move(customerEmail);
    if (accountsFields == m_args.accountsFields)
        return;
    // The icon and the menu button are two controls; a change of fields alone keeps the menu button.
    const bool kindChanges = accountsFields.isEmpty() != m_args.accountsFields.isEmpty();
    m_args.accountsFields = std::move(accountsFields);
    if (kindChanges)
        buildAddControl();
}

// The focus helper is looked up from the widget's place, so it is checked again whenever the box
// gets a new parent or is shown. A box built without a parent gets its stops registered this way.
bool ServiceOrderCaseSecretsBoxWidget::event(QEvent* event)
{
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::Show)
        syncCaseFocus();
    return QFrame::event(event);
}

void ServiceOrderCaseSecretsBoxWidget::syncCaseFocus()
{
    ServiceOrderCaseFocus* now = ServiceOrderCaseFocus::of(this);
    if (now == m_caseFocus)
        return;
    // Runs while m_caseFocus still points to the former helper; after the assignment below, its
    // registrations could no longer be undone from here.
    unregisterStops(m_add);
    unregisterStops(m_retry);
    for (ServiceOrderCaseSecretRowWidget* row : std::as_const(m_rows))
        unregisterRow(row);
    m_caseFocus = now;
    registerStops();
}

// Hands over the add and retry controls and the buttons of each row. It runs at the end of every
// render, so buttons registered before are passed in again. Delete and copy are rail stops and
// row-only stops as well, while reveal is a rail stop alone.
void ServiceOrderCaseSecretsBoxWidget::registerStops()
{
    if (!m_caseFocus)
        return;
    m_caseFocus->registerRailStop(m_add);
    m_caseFocus->registerRailStop(m_retry);
    for (ServiceOrderCaseSecretRowWidget* row : std::as_const(m_rows)) {
        m_caseFocus->registerRailStop(row->revealButton());
        QList<QWidget*> rowOnly{row->deleteButton()};
        if (row->copyButton())
            rowOnly.append(row->copyButton());
        for (QWidget* node : rowOnly) {
            m_caseFocus->registerRailStop(node);
            m_caseFocus->registerRowOnlyStop(node);
        }
        if (row->copyButton())
            m_copyStops.insert(row->secret().secretUid, row->copyButton());
    }
}

// Does nothing for a null node, so callers can pass a copy button that may not exist. Removing a
// node from both kinds of stop spares them from knowing which kind it was.
void ServiceOrderCaseSecretsBoxWidget::unregisterStops(QWidget* node)
{
    if (!m_caseFocus || !node)
        return;
    m_caseFocus->unregisterRailStop(node);
    m_caseFocus->unregisterRowOnlyStop(node);
}

void ServiceOrderCaseSecretsBoxWidget::unregisterRow(ServiceOrderCaseSecretRowWidget* row)
{
    if (!row)
        return;
    unregisterStops(row->revealButton());
    unregisterStops(row->deleteButton());
    unregisterStops(row->copyButton());
    // The remembered button can differ from the row's present one if the row has replaced it
    // since, so both are unregistered. take() also drops the entry, so none is left for a row that
    // goes away.
    unregisterStops(m_copyStops.take(row->secret().secretUid));
}

// Follows m_order, which has the order of the list as last read; m_rows serves only for lookup by
// secretUid.
QList<ServiceOrderCaseSecretRowWidget*> ServiceOrderCaseSecretsBoxWidget::rows() const
{
    QList<ServiceOrderCaseSecretRowWidget*> out;
    for (const QString& uid : m_order)
        out.append(m_rows.value(uid));
    return out;
}

// The cubit hears of a real change only, so passing the same value again has no effect.
void ServiceOrderCaseSecretsBoxWidget::setPinRequired(bool isPinRequired)
{
    if (isPinRequired == m_args.isPinRequired)
        return;
    m_args.isPinRequired = isPinRequired;
    m_cubit->onPinRequirementChanged(isPinRequired);
}

// Brings the whole box in line with the cubit's state and may run any number of times. The steps
// depend on their order: note the focus before a copy button can vanish, settle the rows, update
// them, clear out old copy stops, register the present ones, and move the focus last.
void ServiceOrderCaseSecretsBoxWidget::render()
{
    const ServiceOrderCaseSecretsState& s = m_cubit->state();

    // The copy button of a value that goes away takes the focus with it: the row's reveal keeps it.
    const std::optional<QString> revealedUid = s.revealed ? std::optional(s.revealed->secretUid) : std::nullopt;
    ServiceOrderCaseSecretRowWidget* refocus = nullptr;
    if (m_lastRevealed && m_lastRevealed != revealedUid) {
        ServiceOrderCaseSecretRowWidget* previous = m_rows.value(*m_lastRevealed);
        if (previous && previous->copyButton() && QApplication::focusWidget() == previous->copyButton())
            refocus = previous;
    }
    m_lastRevealed = revealedUid;

    // Idle counts as loading too, so the box does not stand blank between its creation and the
    // start of the read.
    m_loading->setVisible(s.secrets.isIdle() || s.secrets.isInProgress());
    m_readError->setVisible(s.secrets.isError());
    m_retry->setVisible(s.secrets.isError());
    if (s.secrets.isError())
        m_readError->textLabel()->setText(failureText(s.secrets.error));
    const QList<ServiceOrderSecret> listed = s.secrets.data.value_or(QList<ServiceOrderSecret>{});
    // Needs a completed read: while loading or after an error the list is also empty here, but
    // that does not mean there are no secrets.
    m_empty->setVisible(s.secrets.isComplete() && listed.isEmpty());

    // With no list at hand, the rows, m_order and the reported answer stay as they are. A list
    // that is present but empty removes all rows.
    if (s.secrets.data) {
        QList<QString> order;
        for (const ServiceOrderSecret& secret : listed) {
            order.append(secret.secretUid);
            if (!m_rows.contains(secret.secretUid)) {
                const ServiceOrderSecret copy = secret;
                auto* row = new ServiceOrderCaseSecretRowWidget(
                    secret, [this, copy] { reveal(copy); }, [this] { m_cubit->onHidden(); },
                    [this, copy] { removeSecret(copy); });
                m_rows.insert(secret.secretUid, row);
            }
        }
        // Rows of vanished secrets go after this frame.
        for (auto it = m_rows.begin(); it != m_rows.end();) {
            if (!order.contains(it.key())) {
                unregisterRow(it.value());
                it.value()->hide();
                it.value()->deleteLater();
                it = m_rows.erase(it);
            } else {
                ++it;
            }
        }
        // insertWidget() first takes a row that is already laid out from its former place, so
        // going through the order moves old rows and adds new ones alike. With a, b shown and b, a
        // read, b goes to index 0 and a to index 1.
        for (int i = 0; i < order.size(); ++i)
            m_list->insertWidget(i, m_rows.value(order[i]));
        m_order = order;
        const bool holds = !listed.isEmpty();
        // The owner is told only when the answer changes: going from one secret to two stays
        // silent, deleting the last one reports false.
        if (m_reportedHolds != holds) {
            m_reportedHolds = holds;
            if (m_args.onHoldsSecret)
                m_args.onHoldsSecret(holds);
        }
    }
    for (const ServiceOrderSecret& secret : listed) {
        // The state holds one revealed value at most, so revealing a second secret masks the first
        // in the same pass.
        const bool shown = s.revealed && s.revealed->secretUid == secret.secretUid;
        m_rows.value(secret.secretUid)
            ->update(secret, shown ? std::optional(s.revealed->value) : std::nullopt,
                     s.secretWrite.isInProgressWithSubject(secret.secretUid));
    }
    // A copy button that went with its value is no stop any more.
    for (auto it = m_copyStops.begin(); it != m_copyStops.end();) {
        ServiceOrderCaseSecretRowWidget* row = m_rows.value(it.key());
        if (!row || row->copyButton() != it.value().data()) {
            unregisterStops(it.value());
            it = m_copyStops.erase(it);
        } else {
            ++it;
        }
    }
    registerStops();
    m_writeError->setVisible(s.secretWrite.isError());
    if (s.secretWrite.isError())
        m_writeError->textLabel()->setText(failureText(s.secretWrite.error));
    // The row may have been removed in this same pass, so it takes the focus only if m_rows still
    // holds it for its secret.
    if (refocus && m_rows.value(refocus->secret().secretUid) == refocus)
        FocusNodeX::requestFocus(refocus->revealButton());
}

void ServiceOrderCaseSecretsBoxWidget::add(std::optional<ServiceOrderCaseAccountsField> field)
{
    ServiceOrderCaseSecretAddArgs args;
    args.accountsField = std::move(field);
    // With a single accounts field there is nothing to tell apart, so its name is left out; the
    // menu uses the same limit of two for its subtitles.
    args.namesField = m_args.accountsFields.size() >= 2;
    args.showsCustomerEmailTick = m_args.hasCustomer;
    args.customerEmail = m_args.customerEmail;
    spawn(onAddServiceOrderCaseSecret(QPointer<QWidget>(this), m_cubit, std::move(args)), kSecretsBoxLog);
}

void ServiceOrderCaseSecretsBoxWidget::openAddMenu() { spawn(addMenuRun(this), kSecretsBoxLog); }

// Shows the menu and acts on how it was closed: no value means dismissed, an empty string the
// plain secret, and any other string the uid of the chosen accounts field.
QCoro::Task<void> ServiceOrderCaseSecretsBoxWidget::addMenuRun(QPointer<ServiceOrderCaseSecretsBoxWidget> self)
{
    const AppLocalizations& l = AppLocalizations::current();
    // A copy, so that the entries shown and the search after the choice use the same fields even
    // if setCaseInputs() replaces them while the menu is open.
    const QList<ServiceOrderCaseAccountsField> fields = self->m_args.accountsFields;
    auto shown = GlobalPopover::show(self->m_add, [fields, &l](GlobalPopover* popover) -> QWidget* {
        auto* menu = new QWidget;
        menu->setObjectName(QStringLiteral("ServiceOrderCaseSecretsAddMenuList"));
        menu->setMaximumWidth(340);
        auto* column = new QVBoxLayout(menu);
        column->setContentsMargins(4, 4, 4, 4);
        column->setSpacing(2);
        GlobalListTileOptions plain;
        plain.autofocus = true;
        plain.icon = kSecretKeyGlyph;
        plain.title = l.serviceOrderCaseSecretAdd();
        plain.onTap = [popover] { popover->close(QVariant(QString())); };
        auto* plainTile = new GlobalListTileWidget(std::move(plain));
        plainTile->setObjectName(QStringLiteral("ServiceOrderCaseSecretsAddSecret"));
        column->addWidget(plainTile);
        for (const ServiceOrderCaseAccountsField& field : fields) {
            GlobalListTileOptions tile;
            tile.icon = kSecretAccountGlyph;
            tile.title = l.serviceOrderAccountAdd();
            if (fields.size() >= 2) {
                auto* name = secretPlainLabel(field.label);
                ControlStyles::label(name, ControlText::small, ThemeManager::instance().palette().textHint);
                tile.subtitle = name;
            }
            const QString uid = field.serviceFormFieldUid;
            tile.onTap = [popover, uid] { popover->close(QVariant(uid)); };
            auto* accountTile = new GlobalListTileWidget(std::move(tile));
            accountTile->setObjectName(QStringLiteral("ServiceOrderCaseSecretsAddAccount-") + uid);
            column->addWidget(accountTile);
        }
        return menu;
    });
    const std::optional<QVariant> choice = co_await std::move(shown);
    // The box may have been destroyed while the menu was open, so self is checked before its first
    // use after the wait.
    if (!self)
        co_return;
    if (!choice) {
        // A dismissed menu gives the focus back to the control that opened it, so keyboard users
        // stay where they were.
        FocusNodeX::requestFocus(self->m_add);
        co_return;
    }
    const QString uid = choice->toString();
    if (uid.isEmpty()) {
        self->add(std::nullopt);
        co_return;
    }
    for (const ServiceOrderCaseAccountsField& field : fields)
        if (field.serviceFormFieldUid == uid)
            self->add(field);
}

void ServiceOrderCaseSecretsBoxWidget::reveal(const ServiceOrderSecret& secret)
{
    spawn(onRevealServiceOrderCaseSecret(QPointer<QWidget>(this), m_cubit, secret), kSecretsBoxLog);
}

void ServiceOrderCaseSecretsBoxWidget::removeSecret(const ServiceOrderSecret& secret)
{
    spawn(deleteRun(this, secret), kSecretsBoxLog);
}

// Runs the delete action and then finds a new place for the focus, since the button that had it
// may have gone with its row.
QCoro::Task<void> ServiceOrderCaseSecretsBoxWidget::deleteRun(QPointer<ServiceOrderCaseSecretsBoxWidget> self,
                                                              ServiceOrderSecret secret)
{
    // Read before the wait, because the render after a successful delete takes the secret out of
    // m_order and its position would be lost.
    const int position = int(self->m_order.indexOf(secret.secretUid));
    auto cubit = self->m_cubit;
    auto remove = onDeleteServiceOrderCaseSecret(QPointer<QWidget>(self.data()), cubit, secret);
    co_await std::move(remove);
    // A secret still in the list was not deleted, for instance because the user declined, so its
    // row remains and the focus is left alone.
    if (!self || self->m_order.contains(secret.secretUid))
        co_return;
    if (self->m_order.isEmpty()) {
        self->focusAfterFrame([self]() -> QWidget* { return self ? self->m_add : nullptr; });
        co_return;
    }
    // The row that moved up into the gap, or the last row if the end was deleted. From a, b, c
    // without b the position is 1 and min(1, 1) gives c; without c it is 2 and min(2, 1) gives b.
    const QString next = self->m_order.value(std::min<int>(position, int(self->m_order.size()) - 1));
    // The row is looked up only when the focus is set, since another render may have removed it by
    // then; the add control takes its place in that case.
    self->focusAfterFrame([self, next]() -> QWidget* {
        if (!self)
            return nullptr;
        auto* row = self->m_rows.value(next);
        return row ? static_cast<QWidget*>(row->revealButton()) : self->m_add;
    });
}

// Asks for the target in the next turn of the event loop, not now, so that it is chosen from the
// rows that exist then. A target of null means there is nothing to focus.
void ServiceOrderCaseSecretsBoxWidget::focusAfterFrame(std::function<QWidget*()> target)
{
    FocusNodeX::requestFocusNextTurn(this, [target]() -> QWidget* {
        if (QWidget* w = target())
            return w;
        return nullptr;
    });
}

} // namespace tallyra
