/*
 * Shows the registrations of this PC and lets a person search, inspect, switch, add and remove
 * them. The content widget draws its rows from OnboardingSearchCubit: a button starts a coroutine
 * through run, the coroutine works on the device data or the sign-in, and the cubit's changed
 * signal rebuilds the list. With a user signed in, switching, adding and deleting all lead through
 * a log-out. Widgets can be destroyed during a wait, so a coroutine that uses members after one
 * tests a QPointer first.
 */
#include "app/select_onboarding/select_onboarding_dialog.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

#include "app/auth/auth_cubit.h"
#include "app/log_out/log_out_user.h"
#include "app/onboarding/onboarding_page.h"
#include "app/root/app_routes.h"
#include "app/root/tallyra_sales_app.h"
#include "app/select_onboarding/environment_display_widget.h"
#include "app/select_onboarding/onboarding_search_cubit.h"
#include "app/select_onboarding/registration_check.h"
#include "core/extensions/focus_extensions.h"
#include "core/keyboard/callback_shortcuts.h"
#include "core/keyboard/scan_detector.h"
#include "core/state/spawn.h"
#include "core/theme/app_theme.h"
#include "core/theme/control_styles.h"
#include "core/theme/painted_box.h"
#include "core/time/date_utils.h"
#include "core/ui/accessible.h"
#include "data/device/device_manager.h"
#include "data/user/user_manager.h"
#include "l10n/app_localizations.h"
#include "l10n/l10n.h"
#include "widgets/buttons.h"
#include "widgets/confirm_dialog.h"
#include "widgets/copy_views.h"
#include "widgets/global_dialog.h"
#include "widgets/key_values.h"
#include "widgets/small_views.h"
#include "widgets/text_field.h"

namespace tallyra {

namespace {

const QString kSelectLogName = QStringLiteral("SelectOnboardingDialog");
const QString kPlusGlyph = QStringLiteral("+");
const QString kInfoGlyph = QStringLiteral("ℹ");
const QString kLogOnGlyph = QStringLiteral("⇥");
const QString kRemoveGlyph = QStringLiteral("✕");

QLabel* registrationText(const QString& text, ControlText role, std::optional<QColor> color = std::nullopt)
{
    auto* label = new QLabel(text);
    // QLabel would otherwise detect markup by itself; as plain text, a name that contains markup
    // characters shows them unchanged.
    label->setTextFormat(Qt::PlainText);
    ControlStyles::label(label, role, color);
    return label;
}

// A label that cuts its text with an ellipsis to the width it gets.
class ElidedRegistrationName final : public QLabel {
public:
    explicit ElidedRegistrationName(QString text) : m_full(std::move(text))
    {
        setTextFormat(Qt::PlainText);
        setMinimumWidth(40);
        // The width hint is ignored, so a long name cannot widen the row and the label takes what
        // the layout leaves, down to the minimum of 40. With the hint in use, each cut text would
        // change the width the label asks for.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        // The accessible name keeps the full text, because text() may hold the shortened one.
        setAccessibleName(m_full);
        setText(m_full);
    }
    QString fullText() const { return m_full; }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QLabel::resizeEvent(event);
        // Cut from the full name, not from the text shown, so the letters come back when the label
        // grows.
        setText(fontMetrics().elidedText(m_full, Qt::ElideRight, width()));
    }

private:
    QString m_full;
};

} // namespace

RegistrationTillText registrationTillText(const QString& tillName, const QString& tillNumber)
{
    RegistrationTillText t;
    t.name = tillName.trimmed();
    const QString number = tillNumber.trimmed();
    // No till: no number ("0" or empty). A name that already ends in its number ("Kasse 4") does
    // not get it twice.
    const bool noTill = number.isEmpty() || number == u"0";
    // The blank in front of the number matters: "Kasse 14" with number "4" does not end in " 4",
    // so the 4 is still shown. "Kasse 4" with "4" gives the name alone, and so does "4" with "4".
    // The name is trimmed by now, so a trailing blank cannot hide a match.
    const bool named = t.name == number || t.name.endsWith(u' ' + number);
    if (!noTill && !named)
        t.number = number;
    return t;
}

namespace {

// One registration: names, creation time and till on the left; for the current one the
// "Logged in" chip while a user is signed in and "View", for the others "Log on", remove and view.
QWidget* registrationRow(const DeviceOnboardingData& r, bool isCurrent, const std::function<void()>& onLogOn,
                         const std::function<void()>& onRemove, const std::function<void()>& onView)
{
    // onLogOn and onRemove serve only the rows that are not current; the current row offers
    // nothing but its details.
    const AppLocalizations& l = AppLocalizations::current();
    const ColorTheme& c = ThemeManager::instance().palette();
    auto* row = new PaintedBox([](const ColorTheme& palette) { return BoxLook{.border = palette.outlineLight}; });
    row->setObjectName(QStringLiteral("registrationRow"));
    row->setProperty("onboardingUid", r.onboardingUid);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->setSpacing(12);

    auto* info = new QVBoxLayout;
    info->setSpacing(4);
    auto* name = new ElidedRegistrationName(r.displayName());
    name->setObjectName(QStringLiteral("registrationName"));
    ControlStyles::label(name, ControlText::body);
    // Bold goes on after the styling, on a copy of the label's font, so size and family stay as
    // the style left them.
    QFont bold = name->font();
    bold.setBold(true);
    name->setFont(bold);
    info->addWidget(name);
    // The time is converted to the local zone before it is formatted: 23:30 UTC shows as 00:30 of
    // the next day in a zone one hour ahead.
    auto* created = registrationText(l.created() + QStringLiteral(": ")
                                         + formatDatePattern(r.createdAt.value.toTimeZone(localTimeZone()),
                                                             QStringLiteral("dd.MM.yyyy HH:mm:ss"), intlLocale()),
                                     ControlText::small, c.textMedium);
    created->setObjectName(QStringLiteral("registrationCreated"));
    info->addWidget(created);
    auto* tillLine = new QHBoxLayout;
    tillLine->setSpacing(6);
    auto* badge = new EnvironmentDisplayWidget(
        r.environment, {EnvironmentENUM::production, EnvironmentENUM::stage, EnvironmentENUM::developer});
    // An environment outside the three listed gives an empty badge. Hidden, it drops out of the
    // layout; a visible box of zero size would still cost the spacing of 6 beside it.
    if (!badge->isShown())
        badge->hide();
    tillLine->addWidget(badge);
    // A registration without a till (a back-office PC) names none.
    const RegistrationTillText tillText = registrationTillText(r.tillName, r.tillNumber);
    // One of the two parts is enough: with number "3" and no name the line is the till label
    // followed by the 3, which gets its own view below.
    if (!tillText.name.isEmpty() || !tillText.number.isEmpty()) {
        auto* till = registrationText(l.till() + QStringLiteral(": ") + tillText.name, ControlText::small);
        till->setObjectName(QStringLiteral("registrationTill"));
        tillLine->addWidget(till);
    }
    if (!tillText.number.isEmpty()) {
        auto* number = registrationText(tillText.number, ControlText::small);
        number->setObjectName(QStringLiteral("registrationTillNumber"));
        QFont semi = number->font();
        semi.setWeight(QFont::DemiBold);
        number->setFont(semi);
        tillLine->addWidget(number);
    }
    tillLine->addStretch();
    info->addLayout(tillLine);
    layout->addLayout(info, 1);

    // The registration a row's button acts on: the texts it shows.
    const auto rowTexts = [texts = QPointer<QWidget>(row)] { return texts ? accessibleTextsIn(texts) : QString(); };
    if (isCurrent) {
        // "Logged in" only while somebody is: from the login page the PC is on it, nobody is in.
        if (UserManager::instance().hasUser()) {
            auto* chip =
                new GlobalChipWidget({.dense = true, .backgroundColor = c.success, .textColor = c.white}, l.loggedIn());
            chip->setObjectName(QStringLiteral("registrationLoggedIn"));
            layout->addWidget(chip, 0, Qt::AlignVCenter);
        }
        auto* view = new GlobalButton(GlobalButtonKind::outline, l.show(), onView, {.icon = kInfoGlyph});
        view->setObjectName(QStringLiteral("registrationView"));
        nameRowButton(view, &AppLocalizations::show, rowTexts);
        layout->addWidget(view, 0, Qt::AlignVCenter);
    } else {
        auto* logOn = new GlobalButton(GlobalButtonKind::secondary, l.logOn(), onLogOn, {.icon = kLogOnGlyph});
        logOn->setObjectName(QStringLiteral("registrationLogOn"));
        nameRowButton(logOn, &AppLocalizations::logOn, rowTexts);
        layout->addWidget(logOn, 0, Qt::AlignVCenter);
        auto* remove = new GlobalButtonIcon(kRemoveGlyph, onRemove, GlobalButtonIcon::Options{.destructive = true});
        remove->setObjectName(QStringLiteral("registrationRemove"));
        nameRowButton(remove, &AppLocalizations::remove, rowTexts);
        layout->addWidget(remove, 0, Qt::AlignVCenter);
        auto* view = new GlobalButtonIcon(kInfoGlyph, onView);
        view->setObjectName(QStringLiteral("registrationView"));
        nameRowButton(view, &AppLocalizations::show, rowTexts);
        layout->addWidget(view, 0, Qt::AlignVCenter);
    }
    return row;
}

// The content of the selection dialog and what its buttons do.
class SelectOnboardingContent final : public QWidget {
public:
    SelectOnboardingContent() : m_cubit(OnboardingSearchCubit::create())
    {
        setObjectName(QStringLiteral("selectOnboarding"));
        // A shop's name is searched by hand, before anyone signs in: no scanner is used here.
        ScanDetector::setTakesNoScans(this);
        const AppLocalizations& l = AppLocalizations::current();
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(16);

        // The callbacks take a raw pointer; m_cubit holds the cubit for as long as this content
        // lives.
        OnboardingSearchCubit* cubit = m_cubit.get();
        GlobalTextFieldSearchOptions search;
        search.hint = l.selectOnboardingDialogSearchHintText();
        search.autofocus = true;
        search.onChanged = [cubit](const QString& t) { cubit->onSearchQueryChanged(t); };
        // Clearing the field is the same as an empty query, which brings the whole list back.
        search.onCleared = [cubit] { cubit->onSearchQueryChanged(QString()); };
        m_search = new GlobalTextFieldSearchWidget(search);
        m_search->setObjectName(QStringLiteral("selectOnboardingSearch"));
        column->addWidget(m_search);

        m_scroll = new QScrollArea;
        m_scroll->setObjectName(QStringLiteral("selectOnboardingList"));
        m_scroll->setWidgetResizable(true);
        m_scroll->setFrameShape(QFrame::NoFrame);
        // A longer list scrolls inside this height instead of making the dialog taller.
        m_scroll->setMaximumHeight(500);
        column->addWidget(m_scroll);

        auto* buttons = new QHBoxLayout;
        buttons->addStretch();
        auto* deleteAll = GlobalButtonSecondary::desctructive(l.deleteAll(), [this] { run(deleteAllRegistrations()); });
        deleteAll->setObjectName(QStringLiteral("selectOnboardingDeleteAll"));
        buttons->addWidget(deleteAll);
        auto* add = new GlobalButton(GlobalButtonKind::primary, l.onboardingSelectionAddOnboardingLabelText(),
                                     [this] { run(addRegistration()); }, {.icon = kPlusGlyph});
        add->setObjectName(QStringLiteral("selectOnboardingAdd"));
        buttons->addWidget(add);
        column->addLayout(buttons);
        // The hint of "Delete all" is Ctrl+X.
        GlobalCallbackShortcuts::attach(
            this, GlobalFormShortcuts::bindingsFor({.onDelete = [this] { run(deleteAllRegistrations()); }}));

        connect(cubit, &CubitBase::changed, this, [this] { render(); });
        // The cubit has its list from its constructor, before the connection above exists, so the
        // first drawing needs a direct call.
        render();
    }
    // Closed explicitly, because a removal under way holds a second pointer and can keep the cubit
    // alive after the content is gone.
    ~SelectOnboardingContent() override { m_cubit->close(); }

    GlobalTextFieldSearchWidget* searchField() const { return m_search; }
    // Set after construction, since the dialog is built around the finished content. Deleting all
    // registrations needs it to close the dialog.
    void setDialog(GlobalDialog* dialog) { m_dialog = dialog; }

private:
    void run(QCoro::Task<void>&& task) { spawn(std::move(task), kSelectLogName); }

    void render()
    {
        const OnboardingSearchState& state = m_cubit->state();
        // Asked before the old list is replaced: afterwards the button that had the focus no
        // longer exists. With no focus widget at all the answer is false.
        const bool focusInList = m_scroll->widget() && m_scroll->widget()->isAncestorOf(QApplication::focusWidget());
        auto* list = new QWidget;
        list->setObjectName(QStringLiteral("selectOnboardingRows"));
        auto* rows = new QVBoxLayout(list);
        rows->setContentsMargins(0, 0, 0, 0);
        rows->setSpacing(16);
        // Read at each drawing, because the state carries the order of the registrations but not
        // which one is current.
        const QString current = DeviceManager::instance().currentOnboardingUid();
        for (const DeviceOnboardingData& r : state.onboardingDataList) {
            // Copied for the callbacks: r refers into the cubit's state, which the next change
            // replaces while the buttons may still be used. The details callback copies the whole
            // registration for the same reason.
            const QString uid = r.onboardingUid;
            rows->addWidget(registrationRow(
                r, uid == current, [this, uid] { run(logOn(uid)); }, [this, uid] { run(removeRegistration(uid)); },
                [this, r] { run(OnboardingInfoDialog::open(this, r)); }));
        }
        // Keeps a few rows together at the top when the scroll area is taller than they are.
        rows->addStretch();
        // QScrollArea deletes the list it held before, rows and buttons included, so no pointer to
        // a row may be kept from one drawing to the next.
        m_scroll->setWidget(list);
        // Cleared search: the text goes and the focus comes back to the field.
        if (!m_lastQuery.isEmpty() && state.searchQuery.isEmpty()) {
            // Should this report a change of text, the cubit ignores it: its query is already
            // empty, and so is the new one.
            m_search->setText(QString());
            FocusNodeX::requestFocus(m_search->lineEdit());
        } else if (focusInList) {
            // The focused button went with the old list; the search field takes the focus so that
            // the keyboard still works in the dialog.
            FocusNodeX::requestFocus(m_search->lineEdit());
        }
        // Stored last, since the test above compares the new query with that of the previous
        // drawing. From "ab" to empty counts as cleared, from empty to empty does not.
        m_lastQuery = state.searchQuery;
    }

    QCoro::Task<void> logOn(QString uid)
    {
        QPointer<SelectOnboardingContent> self(this);
        TallyraSalesApp* root = TallyraSalesApp::of(this);
        if (!root)
            co_return;
        if (UserManager::instance().hasUser()) {
            const AppIntents& intents = root->lookup<AppIntents>();
            // A handler set for this intent takes the switch over completely. Without one, the uid
            // goes along with the sign-out request.
            if (intents.logoutToRegistration) {
                intents.logoutToRegistration(this, uid);
                co_return;
            }
            auto signOut = root->lookup<AuthCubit>().onAuthenticationSignOutRequested(uid);
            co_await std::move(signOut);
            co_return;
        }
        // Reached only with nobody signed in, so the registration is changed without a sign-out.
        auto change = root->lookup<AuthCubit>().onChangeOnboarding(uid);
        co_await std::move(change);
    }

    QCoro::Task<void> addRegistration()
    {
        QPointer<SelectOnboardingContent> self(this);
        // Signed in: the log-out comes first, with its question about the open order; the login
        // page that follows the sign-out adds the registration. Made current now, an empty
        // registration would take the session's calls to an empty address.
        if (UserManager::instance().hasUser()) {
            TallyraSalesApp* root = TallyraSalesApp::of(this);
            if (!root)
                co_return;
            // The shared pointer keeps the sequence alive until the log-out ends, even if this
            // dialog is closed on the way.
            auto sequence = root->lookup<LogOutSequence>().shared_from_this();
            auto logOut = sequence->onLogoutUser(this, LogOutTarget::registrationAdd());
            co_await std::move(logOut);
            co_return;
        }
        auto adding = addRegistrationThroughOnboarding(this);
        co_await std::move(adding);
        // Refreshed whether the registration was kept or taken back, as long as the content still
        // exists.
        if (self)
            m_cubit->onRefresh();
    }

    QCoro::Task<void> removeRegistration(QString uid)
    {
        QPointer<SelectOnboardingContent> self(this);
        GlobalConfirmDialogOptions options;
        options.title = AppLocalizations::current().remove();
        options.bodyText = AppLocalizations::current().onboardingSelectionRemoveOnboardingConfirmDialogText(uid);
        auto ask = GlobalConfirmDialog::open(this, GlobalConfirmDialogType::delete_, options);
        const std::optional<bool> confirmed = co_await std::move(ask);
        // Only an explicit yes goes on. The optional is empty when the question was closed without
        // an answer; testing it for emptiness alone would let a "no" pass.
        if (!self || confirmed != std::optional<bool>(true))
            co_return;
        // The second gate: with nobody signed in this may ask for a username and PIN, and nothing
        // has been removed up to here.
        auto check = confirmRegistrationChange(this);
        const bool allowed = co_await std::move(check);
        if (!self || !allowed)
            co_return;
        // A local pointer keeps the cubit alive through the removal, because the content and its
        // m_cubit may be destroyed meanwhile.
        auto cubit = m_cubit;
        auto remove = cubit->onOnboardingRemoved(uid);
        co_await std::move(remove);
    }

    QCoro::Task<void> deleteAllRegistrations()
    {
        QPointer<SelectOnboardingContent> self(this);
        GlobalConfirmDialogOptions options;
        options.title = AppLocalizations::current().deleteAll();
        options.bodyText = AppLocalizations::current().resetDeviceConfirmDialogText();
        auto ask = GlobalConfirmDialog::open(this, GlobalConfirmDialogType::reset, options);
        const std::optional<bool> confirmed = co_await std::move(ask);
        // As for a single removal, a closed question counts as no.
        if (!self || confirmed != std::optional<bool>(true))
            co_return;
        auto reset = resetDeviceAfterCheck(this);
        // False covers a refused check as well as a log-out that took over; in both cases the
        // dialog is not closed from here.
        const bool done = co_await std::move(reset);
        // The PC has no registration left to choose from: onboarding takes over.
        if (done && self && m_dialog)
            m_dialog->pop();
    }

    std::shared_ptr<OnboardingSearchCubit> m_cubit;
    GlobalTextFieldSearchWidget* m_search = nullptr;
    QScrollArea* m_scroll = nullptr;
    // Becomes null by itself when the dialog is destroyed, which can happen while a reset is
    // awaited.
    QPointer<GlobalDialog> m_dialog;
    // The query of the last drawing, kept to notice that the search was cleared.
    QString m_lastQuery;
};

// A value of the details that copies itself when clicked.
class CopyableRegistrationValue final : public QLabel {
public:
    explicit CopyableRegistrationValue(const QString& text) : QLabel(text)
    {
        setTextFormat(Qt::PlainText);
        setCursor(Qt::PointingHandCursor);
        ControlStyles::label(this, ControlText::body);
    }

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        // Copies on the press, not on the release; the other mouse buttons get QLabel's handling
        // alone.
        if (event->button() == Qt::LeftButton)
            GlobalClipboardCopyWithFeedbackWidget::copyWithFeedback(text());
        QLabel::mousePressEvent(event);
    }
};

KeyValueEntry detailEntry(const QString& label, const QString& value, bool copyable)
{
    auto* labelView = registrationText(label, ControlText::body, ThemeManager::instance().palette().textMedium);
    auto* valueView = new QWidget;
    auto* row = new QHBoxLayout(valueView);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    // A value that may not be copied has neither the button nor the clickable label. In place of
    // the button it gets a gap of the same width, measured on a temporary button.
    if (copyable) {
        row->addWidget(new GlobalCopyToClipboardButton(value, true));
        row->addWidget(new CopyableRegistrationValue(value));
    } else {
        // Lined up with the copyable values.
        row->addSpacing(GlobalCopyToClipboardButton(QString(), true).sizeHint().width());
        row->addWidget(registrationText(value, ControlText::body));
    }
    row->addStretch();
    return {labelView, valueView};
}

} // namespace

QString maskedDeviceIdentifier(const QString& identifier)
{
    // Four characters or fewer come back unchanged, so the count of bullets below is at least one.
    // The length is kept: "12345678" becomes four bullets and 5678.
    if (identifier.size() <= 4)
        return identifier;
    return QString(identifier.size() - 4, QChar(0x2022)) + identifier.right(4);
}

QCoro::Task<void> addRegistrationThroughOnboarding(QWidget* context)
{
    QPointer<QWidget> guard(context);
    DeviceManager& device = DeviceManager::instance();
    const QString uid = createOnboardingUid();
    // Must be read before the new uid is made current, as it is the way back when onboarding is
    // abandoned.
    const QString remembered = device.currentOnboardingUid();
    // Created first and made current second, so the current uid refers to an existing registration
    // when onboarding opens.
    auto create = device.createOnboardingData(DeviceOnboardingData::create(uid));
    co_await std::move(create);
    auto makeCurrent = DeviceManager::instance().setCurrentOnboardingUid(uid);
    co_await std::move(makeCurrent);
    std::optional<bool> linked;
    // The view may have gone during the two waits. Onboarding is then not opened, linked stays
    // empty, and the clean-up below still runs.
    if (guard) {
        auto onboarding = OnboardingPage::open(guard);
        linked = co_await std::move(onboarding);
    }
    // Tests whether there is a result at all, not its value: only an onboarding that ended without
    // one, or never opened, is undone.
    if (!linked) {
        auto remove = DeviceManager::instance().removeOnboardingData(uid);
        co_await std::move(remove);
        // Comes after the removal, so the registration in use before is the current one again at
        // the end.
        auto back = DeviceManager::instance().setCurrentOnboardingUid(remembered);
        co_await std::move(back);
    }
}

QCoro::Task<void> SelectOnboardingDialog::open(QWidget* context)
{
    auto* content = new SelectOnboardingContent;
    GlobalDialogOptions frame;
    frame.dialogTitle = AppLocalizations::current().onboardingSelectionDialogTitle();
    frame.width = 740;
    auto* dialog = new GlobalDialog(frame, content);
    // Must happen before the layer opens, because "Delete all" closes the dialog through this
    // pointer.
    content->setDialog(dialog);
    DialogLayer* layer = dialog->makeLayer();
    layer->setProperty("tallyraInitialFocus", QVariant::fromValue<QWidget*>(content->searchField()->lineEdit()));
    // Waits until the layer is closed; its result is not used.
    co_await openLayer(context, layer);
}

QCoro::Task<void> OnboardingInfoDialog::open(QWidget* context, const DeviceOnboardingData& registration)
{
    const AppLocalizations& l = AppLocalizations::current();
    // The registration comes by reference and is read only before the first wait, so it need not
    // outlive the open dialog. Reading it after the wait would require a copy.
    const DeviceOnboardingData& r = registration;
    QList<KeyValueEntry> entries = {
        detailEntry(l.accountId(), r.onboardingUid, true),
        detailEntry(l.tenant(), r.tenantName, true),
        detailEntry(l.tenantId(), r.tenantUid, true),
        detailEntry(l.store(), r.storeName, true),
        detailEntry(l.storeId(), r.storeUid, true),
        detailEntry(l.deviceName(), r.deviceName, true),
        // The device identifier renews the device token: shown masked, never copied.
        detailEntry(l.deviceIdentifier(), maskedDeviceIdentifier(r.deviceIdentifier), false),
        detailEntry(l.till(), r.tillName, true),
        detailEntry(l.tillNumber(), r.tillNumber, true),
    };
    auto* values = new GlobalIntrinsicKeyValuesWidget({}, entries);
    values->setObjectName(QStringLiteral("registrationDetails"));
    GlobalDialogOptions frame;
    frame.dialogTitle = r.displayName();
    frame.width = 560;
    auto* dialog = new GlobalDialog(frame, values);
    co_await openLayer(context, dialog->makeLayer());
}

} // namespace tallyra
