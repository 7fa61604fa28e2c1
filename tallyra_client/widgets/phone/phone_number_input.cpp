/*
 * Implements a phone field made of a country button, a number editor and an error line, with a
 * controller that holds the number. An edit passes from onEdited() to the controller, which works
 * out country and digits and calls back into handlePhoneFormFieldChanged(); that redraws the
 * field, reports a changed international text, tells the form and validates. A picked country
 * takes the same path, and so does a new value from the owner, but m_fromOwner then holds back the
 * form notice and the validation. m_lastReported is the text the owner is taken to know; it keeps
 * the field and its owner from answering each other in circles.
 */
#include "widgets/phone/phone_number_input.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/extensions/focus_extensions.h"
#include "core/input_formatters/line_edit_formatting.h"
#include "core/keyboard/focus_moves.h"
#include "core/state/spawn.h"
#include "core/theme/app_theme.h"
#include "core/theme/control_styles.h"
#include "core/ui/accessible.h"
#include "core/ui/focus_node.h"
#include "core/ui/input_decoration_border.h"
#include "data/device/device_manager.h"
#include "l10n/app_localizations.h"
#include "widgets/phone/country_dialog.h"

namespace tallyra {

namespace {

// Turns "(22) 33-44" into "223344". QChar::isDigit() also accepts the digits of other scripts; it
// is PhoneTextFormatter that limits typing to 0-9.
QString phoneDigits(const QString& text)
{
    QString out;
    for (const QChar c : text)
        if (c.isDigit())
            out.append(c);
    return out;
}

// What the number text accepts while typing: digits, a leading "+", blanks, dashes and brackets.
class PhoneTextFormatter : public TextInputFormatter {
public:
    TextEditValue formatEditUpdate(const TextEditValue& oldValue, const TextEditValue& newValue) const override
    {
        static const QRegularExpression allowed(QStringLiteral("^\\+?[0-9 ()\\-]*$"));
        // An edit is taken or refused as a whole: pasting "tel 22" changes nothing, and so does a
        // "+" anywhere but at the very start. An empty text matches, so the field can be cleared.
        return allowed.match(newValue.text).hasMatch() ? newValue : oldValue;
    }
};

// The number controller of the phone field: it holds the number and the text of the number
// editor. A text with "+" is read as an international number (the country follows it, the editor
// keeps the national digits once it reads); other text is read as a number of the current country.
class PhoneFieldController {
public:
    // m_text reads m_value, not the parameter, which has been moved from by then. This relies on
    // m_value being declared before m_text.
    explicit PhoneFieldController(PhoneNumberValue initial) : m_value(std::move(initial)), m_text(m_value.nsn) {}
    virtual ~PhoneFieldController() = default;

    virtual PhoneNumberValue value() const { return m_value; }
    const QString& text() const { return m_text; }

    virtual void changeNationalNumber(const QString& text)
    {
        if (text.startsWith(u'+')) {
            if (const auto parsed = PhoneNumbers::parseInternational(text)) {
                m_value = *parsed;
                m_text = parsed->nsn;
            } else {
                // Not a number yet ("+4"): no digits of a number are held.
                m_value.nsn.clear();
                // The typed text stays in the editor so that the user can go on typing, and the
                // country stays as it was until a number reads.
                m_text = text;
            }
        } else {
            const auto parsed = PhoneNumbers::parseNational(text, m_value.isoCode);
            // Digits that do not read as a number are still held, so validation calls the field
            // invalid instead of empty.
            m_value.nsn = parsed ? parsed->nsn : phoneDigits(text);
            if (parsed)
                m_value.isoCode = parsed->isoCode;
            // The text stays as typed, with its blanks and brackets; only the held number is
            // reduced to digits.
            m_text = text;
        }
        // Comes last because the listener reads both the number and the text back from this
        // object.
        notify();
    }
    virtual void setValue(const PhoneNumberValue& number)
    {
        m_value = number;
        m_text = number.nsn;
        notify();
    }

    std::function<void()> onChanged;

protected:
    void notify()
    {
        if (onChanged)
            onChanged();
    }
    // Sets the text without parsing and without a notice, for a subclass that holds the number
    // itself.
    void showText(const QString& text) { m_text = text; }

private:
    PhoneNumberValue m_value;
    QString m_text;
};

} // namespace

// Keeps digits that begin with the current country's calling code as typed, so that a national
// number starting with those digits (a Norwegian number beginning with 47) is not read again as an
// international one, and reads "00" as "+".
class GlobalPhoneNumberInputWidget::SafePhoneController : public PhoneFieldController {
public:
    using PhoneFieldController::PhoneFieldController;

    // While a number is held, the one in the base class is out of date, so readers have to come
    // through this method.
    PhoneNumberValue value() const override { return m_held ? *m_held : PhoneFieldController::value(); }

    void changeNationalNumber(const QString& text) override
    {
        // A call that arrives while a delegated one is still running, for example out of a change
        // callback, goes straight to the base class and is not looked at for "00" or the calling
        // code.
        if (m_delegating) {
            PhoneFieldController::changeNationalNumber(text);
            return;
        }
        if (text.startsWith(u'+')) {
            m_held.reset();
            delegate([&] { PhoneFieldController::changeNationalNumber(text); });
            return;
        }
        if (text.startsWith(QStringLiteral("00"))) {
            m_held.reset();
            // "0047 22" becomes "+47 22", and "00" alone becomes "+". The base class then puts the
            // "+" form, or the national digits once it reads, into the editor.
            const QString international = QLatin1Char('+') + text.mid(2);
            delegate([&] { PhoneFieldController::changeNationalNumber(international); });
            return;
        }
        const QString digits = phoneDigits(text);
        const PhoneNumberValue current = value();
        const QString code = PhoneNumbers::callingCode(current.isoCode);
        // With NO as the country, "4" goes to the base class, while "47" and then "47123456" are
        // held with all their digits and the country unchanged. The test for an empty code is
        // needed because every text starts with an empty prefix, so a country without a code would
        // hold everything.
        if (!code.isEmpty() && digits.startsWith(code)) {
            m_held = PhoneNumberValue{current.isoCode, digits};
            showText(text);
            notify();
            return;
        }
        m_held.reset();
        delegate([&] { PhoneFieldController::changeNationalNumber(text); });
    }

    void setValue(const PhoneNumberValue& number) override
    {
        // Setting the held number again changes nothing and sends no notice, so the text stays as
        // typed.
        if (m_held && *m_held == number)
            return;
        // Dropped before the base class is called: its notice makes the listener read value(),
        // which would otherwise still return the old held number.
        m_held.reset();
        delegate([&] { PhoneFieldController::setValue(number); });
    }

    // The country changes, the digits stay.
    void changeCountry(const QString& isoCode) { setValue({isoCode, value().nsn}); }

private:
    template <class F>
    void delegate(F&& call)
    {
        // The destructor clears the flag even when the call throws, for instance out of a change
        // callback. A flag left set would turn off the handling of "00" and of the calling code
        // for good.
        struct Reset {
            bool& flag;
            ~Reset() { flag = false; }
        } reset{m_delegating};
        m_delegating = true;
        call();
    }
    std::optional<PhoneNumberValue> m_held;
    bool m_delegating = false;
};

QString GlobalPhoneNumberInputWidget::getIsoCodeFromString(const std::optional<QString>& countryCode)
{
    // The order is the given country, then the tenant's, then NO. The given code is looked up as
    // written; only the tenant's is brought to upper case first.
    if (countryCode && !countryCode->isEmpty() && PhoneNumbers::isKnownCountry(*countryCode))
        return *countryCode;
    const DeviceManager& device = DeviceManager::instance();
    if (device.hasDeviceInfo()) {
        const QString tenant = device.deviceInfo().tenantInfo.countryCode.toUpper();
        if (PhoneNumbers::isKnownCountry(tenant))
            return tenant;
    }
    // Neither names a country the parser knows: the program's home market.
    return QStringLiteral("NO");
}

QString shownPhoneNumber(const QString& stored)
{
    // No country is passed, so a stored number without one is read under the tenant's country or
    // NO.
    return PhoneNumbers::displayText(stored, GlobalPhoneNumberInputWidget::getIsoCodeFromString(std::nullopt));
}

// Returns the number for the controller and the international text that becomes m_lastReported. A
// "+" text that does not read is dropped and leaves an empty number, while other unreadable text
// is kept for the user to correct. In both cases the international text is empty.
GlobalPhoneNumberInputWidget::InitialPhoneNumberState
GlobalPhoneNumberInputWidget::calculateInitialPhoneNumberState(const std::optional<QString>& value,
                                                               const QString& country)
{
    if (!value || value->isEmpty())
        return {{country, QString()}, QString()};
    if (value->startsWith(u'+')) {
        if (const auto parsed = PhoneNumbers::parseInternational(*value))
            return {*parsed, parsed->nsn.isEmpty() ? QString() : PhoneNumbers::internationalText(*parsed)};
        return {{country, QString()}, QString()};
    }
    if (const auto parsed = PhoneNumbers::parseNational(*value, country))
        return {*parsed, parsed->nsn.isEmpty() ? QString() : PhoneNumbers::internationalText(*parsed)};
    // Unreadable: shown as typed under the default country, reported as none.
    return {{country, *value}, QString()};
}

GlobalPhoneNumberInputWidget::GlobalPhoneNumberInputWidget(GlobalPhoneNumberInputOptions options, QWidget* parent)
    : QWidget(parent), m_options(std::move(options))
{
    setObjectName(QStringLiteral("globalPhoneNumberInput"));
    const ColorTheme& c = ThemeManager::instance().palette();
    const InitialPhoneNumberState initial =
        calculateInitialPhoneNumberState(m_options.value, getIsoCodeFromString(m_options.countryCode));
    m_controller = std::make_unique<SafePhoneController>(initial.number);
    // Set from the start, so a value the owner passed in does not count as a change later.
    m_lastReported = initial.international;

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    m_label = new QLabel(m_options.labelText);
    m_label->setObjectName(QStringLiteral("fieldLabel"));
    m_label->setTextFormat(Qt::PlainText);
    ControlStyles::label(m_label, ControlText::hint, c.textMedium);
    column->addWidget(m_label);
    // Only once it has a parent: shown alone it would open a window of its own.
    m_label->setVisible(!m_options.labelText.isEmpty());

    m_box = new QWidget;
    m_box->setObjectName(QStringLiteral("tallyraFieldBox"));
    m_box->setAttribute(Qt::WA_StyledBackground);
    auto* row = new QHBoxLayout(m_box);
    row->setContentsMargins(6, 4, 8, 4);
    row->setSpacing(6);
    m_countryButton = new QToolButton;
    m_countryButton->setObjectName(QStringLiteral("phoneCountryButton"));
    m_countryButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_countryButton->setIconSize(QSize(28, 28));
    m_countryButton->setCursor(Qt::PointingHandCursor);
    m_countryButton->setFocusPolicy(Qt::StrongFocus);
    ControlStyles::fieldGlyphButton(m_countryButton);
    connect(m_countryButton, &QToolButton::clicked, this, [this] { openCountryDialog(); });
    // "Land +47, Mobil": the country it holds and the field it is for.
    nameRowButton(
        m_countryButton,
        [this](const AppLocalizations& l) { return l.country() + QLatin1Char(' ') + m_countryButton->text(); },
        [this] { return m_editor ? m_editor->accessibleName() : QString(); });
    row->addWidget(m_countryButton);
    // The button's naming callback above tests m_editor for null because the button is set up
    // before this line creates the editor.
    m_editor = new QLineEdit;
    m_editor->setObjectName(QStringLiteral("phoneNumberEditor"));
    m_editor->setPlaceholderText(m_options.hintText);
    nameEditor();
    m_editor->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    m_editor->setMinimumHeight(40);
    ControlStyles::fieldEditor(m_editor);
    LineEditFormatting::attach(m_editor, {std::make_shared<PhoneTextFormatter>()});
    // textEdited comes only from the user's edits. showNumber() writes with setText(), which does
    // not send it, so the field's own writes do not return to the controller.
    connect(m_editor, &QLineEdit::textEdited, this, &GlobalPhoneNumberInputWidget::onEdited);
    connect(m_editor, &QLineEdit::returnPressed, this, [this] {
        // Tested first after the callback, because the other conditions read members of a field
        // that may be gone.
        QPointer<GlobalPhoneNumberInputWidget> self(this);
        if (m_options.onSubmitted)
            m_options.onSubmitted();
        // The callback may have closed the form or moved the focus itself.
        if (self && m_options.textInputAction == TextInputAction::next && m_editor->hasFocus())
            moveFocusInOrder(m_editor, true);
    });
    row->addWidget(m_editor, 1);
    // Focus given to the whole field lands in the editor.
    setFocusProxy(m_editor);
    column->addWidget(m_box);

    m_error = new QLabel;
    m_error->setObjectName(QStringLiteral("fieldError"));
    m_error->setTextFormat(Qt::PlainText);
    m_error->setWordWrap(true);
    ControlStyles::label(m_error, ControlText::small, c.error);
    m_error->hide();
    column->addWidget(m_error);

    m_editor->setEnabled(m_options.enabled);
    m_editor->setReadOnly(m_options.readOnly);
    // Read-only also locks the country, since another country would change the number.
    m_countryButton->setEnabled(m_options.enabled && !m_options.readOnly);

    // Connected only once the widgets exist, because the handler writes to the button, the editor
    // and the error line.
    m_controller->onChanged = [this] { handlePhoneFormFieldChanged(); };
    attachFocusHandle(m_options.focusNode);
    // The signal covers the whole application, so the property is compared first and the box is
    // restyled only when its own state changes. Style sheets do not pick up a changed property by
    // themselves; unpolish and polish make them look again.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        const bool focused = now == m_editor;
        if (m_box->property("focused").toBool() != focused) {
            m_box->setProperty("focused", focused);
            m_box->style()->unpolish(m_box);
            m_box->style()->polish(m_box);
        }
    });
    showNumber();
    // Draws the box without an error: an empty required field shows none until it is edited or
    // validated.
    showError(std::nullopt);
}

GlobalPhoneNumberInputWidget::~GlobalPhoneNumberInputWidget()
{
    // Qt's own disconnect comes in ~QObject, after ~QWidget has deleted the children. Deleting a
    // focused editor changes the focus, and the handler would then use members that are already
    // destroyed.
    disconnect(qApp, &QApplication::focusChanged, this, nullptr);
    // An own handle goes with the field; the owner's only lets go of it.
    if (m_focusHandle && m_focusHandle->widget() == m_editor)
        m_focusHandle->attach(nullptr);
}

PhoneNumberValue GlobalPhoneNumberInputWidget::number() const { return m_controller->value(); }

void GlobalPhoneNumberInputWidget::attachFocusHandle(FocusNode* focusNode)
{
    if (m_focusHandle) {
        // The previous handle lets go of the field; it is freed only when the field made it.
        if (m_focusHandle->widget() == m_editor)
            m_focusHandle->attach(nullptr);
        // m_ownsFocusHandle still describes the old handle here, so it may be overwritten only
        // after this test.
        if (m_ownsFocusHandle)
            delete m_focusHandle.data();
    }
    m_ownsFocusHandle = focusNode == nullptr;
    m_focusHandle = focusNode ? focusNode : new FocusNode(this);
    m_focusHandle->attach(m_editor);
}

void GlobalPhoneNumberInputWidget::setFocusNode(FocusNode* focusNode)
{
    // Passing the current handle again does nothing, but null always makes a new handle owned by
    // the field.
    if (focusNode && focusNode == m_focusHandle)
        return;
    m_options.focusNode = focusNode;
    attachFocusHandle(focusNode);
}

void GlobalPhoneNumberInputWidget::showNumber()
{
    const PhoneNumberValue n = number();
    const QString code = PhoneNumbers::callingCode(n.isoCode);
    m_countryButton->setIcon(QIcon(PhoneNumbers::flagPixmap(n.isoCode, 28)));
    m_countryButton->setText(code.isEmpty() ? n.isoCode : QLatin1Char('+') + code);
    m_countryButton->setToolTip(PhoneNumbers::countryName(n.isoCode));
    // Written only when it differs: setText() moves the cursor to the end and clears the undo
    // history, which would disturb typing in the middle of a number.
    if (m_editor->text() != m_controller->text())
        m_editor->setText(m_controller->text());
}

void GlobalPhoneNumberInputWidget::onEdited(const QString& text) { m_controller->changeNationalNumber(text); }

void GlobalPhoneNumberInputWidget::handlePhoneFormFieldChanged()
{
    showNumber();
    const PhoneNumberValue n = number();
    const QString text = n.nsn.isEmpty() ? QString() : PhoneNumbers::internationalText(n);
    // Typing a blank that leaves the country and the digits as they were gives the same text and
    // is not reported.
    if (text != m_lastReported) {
        // Stored before the callback runs, so an owner that passes the text straight back through
        // setValue() is stopped by the comparison there.
        m_lastReported = text;
        if (m_options.onChanged)
            m_options.onChanged(text);
    }
    // A number set by the owner is not an edit, so it neither notifies the form nor brings up an
    // error.
    if (m_fromOwner)
        return;
    GlobalFormScope::notifyChanged(this);
    // The field checks itself while the user edits.
    validate();
}

std::optional<QString> GlobalPhoneNumberInputWidget::validationError() const
{
    const PhoneNumberValue n = number();
    // An unfinished "+4" holds no digits and counts as empty here: it is an error only in a
    // required field.
    if (n.nsn.isEmpty()) {
        if (m_options.required)
            return AppLocalizations::current().required();
        return std::nullopt;
    }
    if (!PhoneNumbers::isValid(n))
        return AppLocalizations::current().invalidPhoneNumber();
    return std::nullopt;
}

std::optional<QString> GlobalPhoneNumberInputWidget::validate()
{
    const auto error = validationError();
    showError(error);
    return error;
}

QString GlobalPhoneNumberInputWidget::labelText() const { return m_label->text(); }

void GlobalPhoneNumberInputWidget::setLabelText(const QString& text)
{
    m_options.labelText = text;
    m_label->setText(text);
    m_label->setVisible(!text.isEmpty());
    nameEditor();
}

void GlobalPhoneNumberInputWidget::nameEditor()
{
    // Named by the label, else by the hint, which is gone once something is typed, else as what
    // it holds.
    QString name = m_options.labelText.isEmpty() ? m_options.hintText : m_options.labelText;
    if (name.isEmpty())
        name = AppLocalizations::current().mobile();
    m_editor->setAccessibleName(name);
}

// isHidden() tells whether the label itself was hidden. isVisible() would also be false while the
// field's window is not shown, and the error would be missed.
QString GlobalPhoneNumberInputWidget::shownError() const { return m_error->isHidden() ? QString() : m_error->text(); }

void GlobalPhoneNumberInputWidget::showError(const std::optional<QString>& error)
{
    m_error->setText(error.value_or(QString()));
    m_error->setVisible(error.has_value());
    ControlStyles::fieldBox(m_box, std::nullopt, error.has_value(),
                            DisableInputDecorationBorder::isRestingBorderHidden(this));
}

void GlobalPhoneNumberInputWidget::setValue(std::optional<QString> value, std::optional<QString> countryCode)
{
    const bool sameCountry = countryCode == m_options.countryCode;
    // The owner is returning what the field last reported, so the typed text with its blanks
    // stays. No value and an empty one count as the same.
    if (sameCountry && value.value_or(QString()) == m_lastReported)
        return;
    // The owner repeats its earlier value, for instance on a rebuild, which must not undo what the
    // user has typed since.
    if (sameCountry && value == m_options.value)
        return;
    m_options.value = value;
    m_options.countryCode = countryCode;
    const InitialPhoneNumberState initial = calculateInitialPhoneNumberState(value, getIsoCodeFromString(countryCode));
    // The owner's number is no change to report back.
    m_lastReported = initial.international;
    // Both this flag and m_lastReported have to be set before the controller is called, because
    // its notice runs the change handler inside setValue(). For a value that reads as a number,
    // the handler then finds the text unchanged and does not report it.
    m_fromOwner = true;
    if (!(number() == initial.number))
        m_controller->setValue(initial.number);
    m_fromOwner = false;
    showNumber();
}

// The digits carry over, also held ones: "47123456" under NO becomes the same digits under SE, and
// the editor then shows bare digits without the typed blanks.
void GlobalPhoneNumberInputWidget::changeCountry(const QString& isoCode) { m_controller->changeCountry(isoCode); }

void GlobalPhoneNumberInputWidget::openCountryDialog()
{
    if (m_dialogOpen)
        return;
    m_dialogOpen = true;
    // The lambda captures nothing and takes the field as a parameter, which lives in the coroutine
    // frame. A capture would live in run, which is gone once this function returns while the
    // dialog is still open.
    auto run = [](QPointer<GlobalPhoneNumberInputWidget> self) -> QCoro::Task<void> {
        auto picking = PhoneCountryPickerWidget::open(self);
        const std::optional<QString> picked = co_await std::move(picking);
        // The field may have been deleted while the dialog was open. Otherwise the flag is cleared
        // and the focus goes back to the editor, whether a country was picked or not.
        if (!self)
            co_return;
        self->m_dialogOpen = false;
        if (picked)
            self->changeCountry(*picked);
        FocusNodeX::requestFocus(self->m_editor);
    };
    auto task = run(QPointer<GlobalPhoneNumberInputWidget>(this));
    spawn(std::move(task), QStringLiteral("phone country dialog"));
}

KeyResult GlobalPhoneNumberInputWidget::onChainKey(const QKeyEvent& event)
{
    // Key-downs of the number editor only.
    if (event.type() != QEvent::KeyPress && event.type() != QEvent::ShortcutOverride)
        return KeyResult::ignored;
    // With text in the editor the arrows belong to the text cursor; only in an empty editor do
    // they move the focus.
    if (QApplication::focusWidget() != m_editor || !m_editor->text().isEmpty())
        return KeyResult::ignored;
    // The keypad modifier is not in this list, so arrow keys that carry it still count as plain.
    if (event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier | Qt::ShiftModifier))
        return KeyResult::ignored;
    if (event.key() == Qt::Key_Left) {
        moveFocusInDirection(m_editor, FocusDirection::left);
        return KeyResult::handled;
    }
    if (event.key() == Qt::Key_Right) {
        moveFocusInDirection(m_editor, FocusDirection::right);
        return KeyResult::handled;
    }
    return KeyResult::ignored;
}

void GlobalPhoneNumberInputWidget::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Runs again with the same error because the box style asks isRestingBorderHidden() about this
    // widget, and the answer may differ once the field stands in its final place.
    showError(m_error->isHidden() ? std::nullopt : std::optional<QString>(m_error->text()));
    // Only the first showing takes the focus; hiding the field and showing it again leaves the
    // focus where it is.
    if (m_options.autofocus && !m_autofocusDone) {
        m_autofocusDone = true;
        FocusNodeX::requestFocus(m_editor);
    }
}

} // namespace tallyra
