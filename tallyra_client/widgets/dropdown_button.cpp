/*
 * Draws a dropdown field, its menu and two relatives: a loader's frame and a face that only
 * reports taps. The field gathers its settings, value and focus into a DropdownFaceState and hands
 * it to the face, which turns it into texts, colours and borders. Opening the field starts the
 * coroutine runMenu, which shows the menu in a popover and waits for it to close. The menu never
 * changes the value itself: it closes the popover with a kind and a row, and runMenu passes these
 * to applyChoice once the field is closed again. Menu rows are built only as they come near the
 * view.
 */
#include "widgets/dropdown_button.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QStyle>
#include <QTextLayout>
#include <QTimer>
#include <QVBoxLayout>

#include "core/extensions/focus_extensions.h"
#include "core/keyboard/callback_shortcuts.h"
#include "core/keyboard/tab_stops.h"
#include "core/text/form_validator.h"
#include "core/theme/app_theme.h"
#include "core/theme/control_styles.h"
#include "core/theme/state_colors.h"
#include "core/theme/symbol_icon.h"
#include "core/ui/accessible.h"
#include "core/ui/application_focus.h"
#include "core/ui/focus_node.h"
#include "core/ui/input_decoration_border.h"
#include "core/ui/keyboard_traversal.h"
#include "l10n/app_localizations.h"
#include "widgets/fitted_text_label.h"
#include "widgets/list_tiles.h"
#include "widgets/popover.h"
#include "widgets/symbol_icon_view.h"
#include "widgets/working_indicator.h"

namespace tallyra {

namespace {

constexpr char32_t kDropdownCheckGlyph = 0xE5CA;
// Taken once while the program loads, so the check mark keeps this green whichever palette is
// current when a row is painted.
const QColor kDropdownCheckGreen = doneGreen();

// Sets a property that style sheet rules select on. Qt does not apply such rules again when a
// property changes, hence the unpolish and polish; an unchanged value returns early, since
// polishing is costly. A property never set counts as false.
void repolishDropdown(QWidget* w, const char* property, bool value)
{
    if (w->property(property).toBool() == value)
        return;
    w->setProperty(property, value);
    w->style()->unpolish(w);
    w->style()->polish(w);
}

// A compact frame around the face (an ancestor with the property "tallyraCompactPickerHeight")
// makes its box that high, 8 of padding at the sides; asked once, at the first show.
void fitDropdownToCompactFrame(DropdownCustomButtonWidget* face)
{
    // The flag is set before the search, so a face that found no such frame does not search again
    // either, even if it is moved into one later.
    if (face->property("tallyraCompactAsked").toBool())
        return;
    face->setProperty("tallyraCompactAsked", true);
    // The nearest ancestor with a positive height wins. An ancestor without the property reads as
    // 0 and is passed over.
    for (QWidget* up = face->parentWidget(); up; up = up->parentWidget()) {
        const int height = up->property("tallyraCompactPickerHeight").toInt();
        if (height <= 0)
            continue;
        face->box()->layout()->setContentsMargins(8, 0, 8, 0);
        face->box()->setMinimumHeight(0);
        face->box()->setFixedHeight(height);
        return;
    }
}

// Keys of the field while its menu is open: Escape closes the menu and is consumed.
class DropdownEscapeHandler : public KeyChainAttachment {
public:
    DropdownEscapeHandler(QWidget* host, GlobalDropDownButtonBase* field) : KeyChainAttachment(host), m_field(field) {}
    Stage keyStage() const override { return Stage::handler; }
    KeyResult onChainKey(const QKeyEvent& event) override
    {
        // With the menu closed, Escape is left as ignored, so the field claims the key only while
        // it has something to close.
        if (event.type() != QEvent::KeyPress || event.key() != Qt::Key_Escape || !m_field->isMenuOpen())
            return KeyResult::ignored;
        m_field->closeMenu();
        return KeyResult::handled;
    }

private:
    GlobalDropDownButtonBase* m_field;
};

// The text in at most two lines of the width, the second cut with an ellipsis.
QString twoLines(const QString& text, const QFont& font, int width)
{
    const QFontMetrics metrics(font);
    // A width of 0 or less means there is no layout yet, and text that fits on one line needs no
    // breaking; both come back as they are.
    if (width <= 0 || metrics.horizontalAdvance(text) <= width)
        return text;
    QTextLayout layout(text, font);
    layout.beginLayout();
    QList<QPair<int, int>> lines;
    // Three lines are enough to know that the text does not fit in two, so a very long text is not
    // laid out to its end.
    for (QTextLine line = layout.createLine(); line.isValid() && lines.size() < 3; line = layout.createLine()) {
        line.setLineWidth(width);
        lines.append({line.textStart(), line.textLength()});
    }
    layout.endLayout();
    if (lines.size() <= 2)
        return text;
    // The first line keeps the layout's own break, and everything from the second line's start to
    // the end of the text is squeezed into one elided line. A text that breaks into "Consulting
    // for the", "northern region" and "offices" gives "Consulting for the" above as much of
    // "northern region offices" as the width takes.
    return text.mid(lines.at(0).first, lines.at(0).second).trimmed() + u'\n'
        + metrics.elidedText(text.mid(lines.at(1).first), Qt::ElideRight, width);
}

// The face's text in at most two lines of its width, fitted again when the width or font changes.
class DropdownFaceText : public FittedTextLabel {
protected:
    QString fitted(const QString& full, int width) const override { return twoLines(full, font(), width); }
};

// One row of a menu: 40 high, a label of at most 2 lines on the left, a group on the right (the
// check mark and the suffix view). The row paints its label and mark itself, so a long menu stays
// cheap to build.
class DropdownMenuRow : public QAbstractButton {
public:
    DropdownMenuRow(const QString& text, QWidget* suffix, bool chosen, bool checkmarkAtEnd, bool muted,
                    std::optional<int> width)
        : m_suffix(suffix), m_chosen(chosen), m_checkmarkAtEnd(checkmarkAtEnd), m_muted(muted)
    {
        setObjectName(QStringLiteral("dropdownMenuRow"));
        setFocusPolicy(Qt::StrongFocus);
        setFixedHeight(GlobalDropDownButtonBase::kRowHeight);
        // At most the given width: inside the menu's border, a row as wide as the field would be
        // cut at the right.
        if (width)
            setMaximumWidth(*width);
        setText(text);
        // The suffix becomes the row's child and lets the mouse through, so a click on it
        // activates the row like a click on the label.
        if (m_suffix) {
            m_suffix->setParent(this);
            m_suffix->setAttribute(Qt::WA_TransparentForMouseEvents);
        }
    }

protected:
    // Right of the label, inside the padding of 16: the check mark, a gap of 8 and the suffix; or,
    // when the mark goes at the end, the suffix, the padding, the mark and a gap of 16.
    struct Parts {
        QRect mark;
        int labelRight = 0;
        int suffixX = 0;
    };
    // Works from the right edge inwards. For a chosen row 300 wide with a suffix of 50, the suffix
    // starts at 234, the mark at 206 and the label ends at 198. With the mark at the end, the mark
    // starts at 264, the suffix at 198 and the label ends at 190. Painting and resizing both use
    // this, so the drawn mark and the suffix widget cannot overlap.
    Parts parts() const
    {
        Parts out;
        int right = width() - kPadding;
        if (m_chosen && m_checkmarkAtEnd) {
            out.mark = QRect(width() - kPadding - kMarkSize, 0, kMarkSize, height());
            right = out.mark.left() - kPadding;
        }
        const int suffixWidth = m_suffix ? m_suffix->sizeHint().width() : 0;
        out.suffixX = right - suffixWidth;
        if (m_suffix)
            right = out.suffixX;
        if (m_chosen && !m_checkmarkAtEnd) {
            out.mark = QRect(right - kMarkGap - kMarkSize, 0, kMarkSize, height());
            right = out.mark.left();
        }
        out.labelRight = (m_suffix || (m_chosen && !m_checkmarkAtEnd)) ? right - kMarkGap : right;
        return out;
    }
    // The row has no layout, so the suffix is placed here by hand, at its hinted size and centred
    // in the height.
    void resizeEvent(QResizeEvent*) override
    {
        if (!m_suffix)
            return;
        const QSize hint = m_suffix->sizeHint();
        m_suffix->setGeometry(parts().suffixX, (height() - hint.height()) / 2, hint.width(), hint.height());
    }
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        const ColorTheme& c = ThemeManager::instance().palette();
        if (underMouse())
            p.fillRect(rect(), c.menuItemBackground());
        // Painted after the hover fill and over it, so a focused row looks the same with or
        // without the mouse. The frame is inset by 1 because a pen of 2 lies half on each side of
        // its line; without the inset its outer half would be cut off.
        if (hasFocus()) {
            p.fillRect(rect(), c.focusedBackground());
            p.setPen(QPen(c.primary, 2));
            p.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
        }
        const Parts at = parts();
        if (m_chosen) {
            // Without the symbol font no mark is drawn, but parts still keeps its room, so the
            // label does not shift.
            if (const auto font = symbolIconFont(kMarkSize)) {
                p.setFont(*font);
                p.setPen(kDropdownCheckGreen);
                p.drawText(at.mark, Qt::AlignCenter, QString::fromUcs4(&kDropdownCheckGlyph, 1));
            }
        }
        // The painter may still carry the symbol font from the mark, so the row's own font is set
        // again before the label.
        p.setFont(font());
        p.setPen(m_muted ? c.textHint : c.textHigh);
        // The width is kept at 0 or more, since a wide suffix in a narrow row can push labelRight
        // left of the padding.
        const QRect area(kPadding, 0, std::max(0, at.labelRight - kPadding), height());
        p.drawText(area, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextWordWrap, twoLines(text(), font(), area.width()));
    }
    // The row paints its own hover state, so entering and leaving have to ask for a repaint.
    void enterEvent(QEnterEvent*) override { update(); }
    void leaveEvent(QEvent*) override { update(); }
    void focusInEvent(QFocusEvent* e) override
    {
        QAbstractButton::focusInEvent(e);
        update();
    }
    void focusOutEvent(QFocusEvent* e) override
    {
        QAbstractButton::focusOutEvent(e);
        update();
    }

private:
    static constexpr int kPadding = 16;
    static constexpr int kMarkSize = 20;
    static constexpr int kMarkGap = 8;
    QWidget* m_suffix;
    bool m_chosen;
    bool m_checkmarkAtEnd;
    bool m_muted;
};

} // namespace

// ---- Face -----------------------------------------------------------------------------------

DropdownCustomButtonWidget::DropdownCustomButtonWidget(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("dropdownFace"));
    // Read as "label: value"; a reader's press opens the menu as a tap does.
    setAccessibleAs(this,
                    {.role = QAccessible::ComboBox,
                     .name =
                         [this] {
                             // Without a label of its own, by its form row's label, else by its hint.
                             QString label = m_state.label.trimmed();
                             if (label.isEmpty())
                                 label = formRowLabelOf(this);
                             if (label.isEmpty())
                                 label = m_state.hintText.value_or(QString()).trimmed();
                             const QString shown = shownText().trimmed();
                             // A required field without a value shows its label in the box; this
                             // check makes it read "Client" and not "Client: Client".
                             if (label.isEmpty() || shown.isEmpty() || shown == label)
                                 return shown.isEmpty() ? label : shown;
                             return label + QStringLiteral(": ") + shown;
                         },
                     .press = [this] { Q_EMIT pressed(); },
                     .leaf = true});
    const ColorTheme& c = ThemeManager::instance().palette();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    m_floating = new QLabel;
    m_floating->setObjectName(QStringLiteral("fieldLabel"));
    m_floating->setTextFormat(Qt::PlainText);
    ControlStyles::label(m_floating, ControlText::hint, c.textMedium);
    column->addWidget(m_floating);

    m_box = new QWidget;
    m_box->setObjectName(QStringLiteral("tallyraFieldBox"));
    m_box->setAttribute(Qt::WA_StyledBackground);
    m_box->setMinimumHeight(48);
    auto* row = new QHBoxLayout(m_box);
    row->setContentsMargins(12, 4, 12, 4);
    row->setSpacing(0);
    // Has to stay a FittedTextLabel: restyle casts m_text to that type without a check.
    m_text = new DropdownFaceText;
    m_text->setObjectName(QStringLiteral("dropdownFaceText"));
    m_text->setTextFormat(Qt::PlainText);
    m_text->setWordWrap(true);
    // Room for two lines and 2 pixels more: a line spacing of 18 gives 38. This goes with the two
    // lines that DropdownFaceText fits the text into.
    m_text->setMaximumHeight(2 * m_text->fontMetrics().lineSpacing() + 2);
    row->addWidget(m_text, 1);
    m_suffixSlot = new QWidget;
    auto* slot = new QHBoxLayout(m_suffixSlot);
    // 8 before the suffix, so it never touches the value text.
    slot->setContentsMargins(8, 0, 23, 0);
    slot->setSpacing(0);
    m_suffixSlot->hide();
    row->addWidget(m_suffixSlot);
    m_arrow = new GlobalDropdownIcon(false);
    row->addWidget(m_arrow);
    column->addWidget(m_box);

    m_error = new QLabel;
    m_error->setObjectName(QStringLiteral("fieldError"));
    m_error->setTextFormat(Qt::PlainText);
    m_error->setWordWrap(true);
    ControlStyles::label(m_error, ControlText::small, c.error);
    m_error->hide();
    column->addWidget(m_error);
    setFocusPolicy(Qt::StrongFocus);
    restyle();
}

void DropdownCustomButtonWidget::setState(DropdownFaceState state)
{
    // A new value is a new face: its old validation goes.
    if (state.valueLabel != m_state.valueLabel)
        m_validationError.reset();
    // Replaced only after the comparison above, which needs the old value label.
    m_state = std::move(state);
    restyle();
}

// Takes over the given widget and drops the one before; null empties the slot and hides it. The
// old suffix is deleted later, not at once, because its own click, such as clearing the value, may
// be what led here.
void DropdownCustomButtonWidget::setSuffix(QWidget* suffix)
{
    if (m_suffix) {
        m_suffix->hide();
        m_suffix->deleteLater();
    }
    m_suffix = suffix;
    if (suffix) {
        // A button at the end (clearing the value) takes its own clicks; anything else belongs to the face.
        if (!qobject_cast<QAbstractButton*>(suffix))
            suffix->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_suffixSlot->layout()->addWidget(suffix);
    }
    m_suffixSlot->setVisible(suffix != nullptr);
}

// The hint stands in the box only while a required field without a value has the focus.
bool DropdownCustomButtonWidget::showsHint() const
{
    return !m_state.valueLabel && m_state.isRequired && m_state.hasFocus && m_state.hintText.has_value();
}

// The first that applies wins: the value, the hint, the empty text of an optional field, the
// label. A required field labelled "Client" with the hint "Pick one" shows "Client" at rest, "Pick
// one" with the focus and then the chosen name.
QString DropdownCustomButtonWidget::shownText() const
{
    if (m_state.valueLabel)
        return *m_state.valueLabel;
    if (showsHint())
        return *m_state.hintText;
    if (!m_state.isRequired)
        return m_state.emptyText.value_or(AppLocalizations::current().blankEmptyDropdownValueText());
    return m_state.label;
}

bool DropdownCustomButtonWidget::showsFloatingLabel() const
{
    if (m_state.variant == DropdownVariant::filled || m_state.label.isEmpty())
        return false;
    // The label floats unless it already stands in the box itself, which is the case of a required
    // field with neither value nor hint. The condition has to follow the order in shownText, or
    // the label would show twice or not at all.
    return !(m_state.isRequired && !m_state.valueLabel && !showsHint());
}

// Asks isHidden and not isVisible, so the answer is also right while the face or its window is not
// yet on the screen.
QString DropdownCustomButtonWidget::shownError() const { return m_error->isHidden() ? QString() : m_error->text(); }

// Checks only required fields and shows the outcome at once. An error text given by the caller
// goes before the field's own finding, both in the return value and in restyle. The finding stays
// until the next validation or until the value label changes.
std::optional<QString> DropdownCustomButtonWidget::validate()
{
    m_validationError.reset();
    if (m_state.isRequired)
        m_validationError = FormValidator::ensureNotEmpty(m_state.valueLabel);
    restyle();
    return m_state.errorText ? m_state.errorText : m_validationError;
}

void DropdownCustomButtonWidget::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && isEnabled()) {
        // The focus is taken before pressed is emitted, so it is on the face when the menu opens.
        // A field disabled by its settings has no focus policy yet still emits pressed; openMenu
        // turns that press away.
        if (focusPolicy() != Qt::NoFocus)
            FocusNodeX::requestFocus(this, Qt::MouseFocusReason);
        Q_EMIT pressed();
    }
    QWidget::mousePressEvent(event);
}

// The one place that carries m_state and the validation error over to the child widgets. It sets
// everything anew from the state, so calling it again without a change does no harm, and whoever
// alters the state has to call it afterwards.
void DropdownCustomButtonWidget::restyle()
{
    const ColorTheme& c = ThemeManager::instance().palette();
    m_floating->setText(m_state.label);
    m_floating->setVisible(showsFloatingLabel());
    // A label that floats once a value is chosen may keep its room meanwhile.
    QSizePolicy floatingPolicy = m_floating->sizePolicy();
    floatingPolicy.setRetainSizeWhenHidden(m_state.keepsLabelRoom && m_state.variant != DropdownVariant::filled
                                           && !m_state.label.isEmpty());
    m_floating->setSizePolicy(floatingPolicy);
    static_cast<FittedTextLabel*>(m_text)->setFullText(shownText());
    ControlStyles::textColor(m_text, m_state.valueLabel ? c.textHigh : c.textHint, false);
    m_arrow->setExpanded(m_state.isOpen);
    const std::optional<QString> error = m_state.errorText ? m_state.errorText : m_validationError;
    m_error->setText(error.value_or(QString()));
    m_error->setVisible(error.has_value());
    // Only the outlined variant can show a border at rest, and even there the surroundings of the
    // face may switch it off.
    const bool hideBorder =
        m_state.variant != DropdownVariant::outlined || DisableInputDecorationBorder::isRestingBorderHidden(this);
    // A transparent fill goes before the variant, so a filled field with transparentFill has no
    // background of its own.
    const std::optional<QColor> fill = m_state.transparentFill ? std::optional<QColor>(QColor(Qt::transparent))
        : m_state.variant == DropdownVariant::filled           ? std::optional<QColor>(c.dropdownButtonBackground())
                                                               : std::optional<QColor>(c.inputFieldBackground());
    ControlStyles::fieldBox(m_box, fill, error.has_value(), hideBorder);
    repolishDropdown(m_box, "focused", m_state.hasFocus);
}

// ---- Field ----------------------------------------------------------------------------------

QSize GlobalDropDownButtonBase::sizeHint() const
{
    QSize s = QWidget::sizeHint();
    if (m_settings.width)
        s.setWidth(*m_settings.width);
    return s;
}

QSize GlobalDropDownButtonBase::minimumSizeHint() const
{
    QSize s = QWidget::minimumSizeHint();
    // The given width only caps the minimum. With a width of 200, content that needs 260 reports
    // 200, while content that needs 120 still reports 120 and lets the field shrink.
    if (m_settings.width)
        s.setWidth(std::min(s.width(), *m_settings.width));
    return s;
}

GlobalDropDownButtonBase::GlobalDropDownButtonBase(DropdownSettings settings, QWidget* parent)
    : QWidget(parent), m_settings(std::move(settings))
{
    setObjectName(QStringLiteral("globalDropDownButton"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_face = new DropdownCustomButtonWidget;
    column->addWidget(m_face);
    if (m_settings.width) {
        setMaximumWidth(*m_settings.width);
        setSizePolicy(QSizePolicy::Maximum, sizePolicy().verticalPolicy());
    }
    // The caller's focus node is used when there is one. Otherwise the field makes its own as a
    // child, which then goes with it; m_ownFocusNode tells the destructor which case it was.
    m_focusNode = m_settings.focusNode;
    if (!m_focusNode) {
        m_ownFocusNode = new FocusNode(this);
        m_focusNode = m_ownFocusNode;
    }
    m_focusNode->attach(m_face);
    if (m_settings.disabled) {
        m_face->setFocusPolicy(Qt::NoFocus);
        auto* effect = new QGraphicsOpacityEffect(this);
        effect->setOpacity(0.8);
        setGraphicsEffect(effect);
    }
    // With autofocus the face is drawn as focused from the start, although the focus itself is
    // asked for only in showEvent. Without this the field would flash in its resting look first.
    m_hasFocus = m_focusNode->hasFocus() || m_settings.autofocus;
}

GlobalDropDownButtonBase::~GlobalDropDownButtonBase()
{
    // Comes first, because closing the popover below can move the focus, and that would call
    // onFocusChange on a field that is being taken down.
    disconnect(qApp, &QApplication::focusChanged, this, nullptr);
    // The menu's end must not reach the half-destroyed field.
    m_destroying = true;
    if (m_popover)
        m_popover->close();
    // Only a caller's node that still points at this face is detached. It may outlive the field,
    // and it may have been attached to another widget meanwhile, which must keep it.
    if (m_focusNode && m_focusNode != m_ownFocusNode && m_focusNode->widget() == m_face)
        m_focusNode->attach(nullptr);
}

// Until this has run, no press, key or focus change reaches the field and the face shows its bare
// state. It is apart from the constructor because refreshFace already asks for the current label
// and suffix. It is meant to run once, as a second call would connect everything twice.
void GlobalDropDownButtonBase::setUp()
{
    connect(m_face, &DropdownCustomButtonWidget::pressed, this, &GlobalDropDownButtonBase::openMenu);
    GlobalCallbackShortcuts::attach(m_face,
                                    {ShortcutConfig(Qt::Key_Return, false).bind([this] { openMenu(); }),
                                     ShortcutConfig(Qt::Key_Enter, false).bind([this] { openMenu(); }),
                                     ShortcutConfig(Qt::Key_Space, false).bind([this] { openMenu(); })});
    new DropdownEscapeHandler(m_face, this);
    connect(qApp, &QApplication::focusChanged, this, [this] { onFocusChange(); });
    refreshFace();
}

QWidget* GlobalDropDownButtonBase::focusTarget() const { return m_face; }

// An explicit setting decides; without one the search appears from five list entries on. The
// pinned and the blank row are made apart from the list and do not count.
bool GlobalDropDownButtonBase::hasSearch() const
{
    if (m_settings.showSearch)
        return *m_settings.showSearch;
    return listCount() > 4;
}

std::optional<QString> GlobalDropDownButtonBase::validate() { return m_face->validate(); }

void GlobalDropDownButtonBase::refreshFace()
{
    DropdownFaceState s;
    s.hasFocus = m_hasFocus;
    s.label = m_settings.label;
    s.emptyText = m_settings.emptyText;
    s.hintText = m_settings.hintText;
    s.valueLabel = currentLabel();
    s.isRequired = m_settings.isRequired;
    s.isOpen = m_open;
    s.variant = m_settings.variant;
    s.errorText = m_settings.errorText;
    s.transparentFill = m_settings.transparentFill;
    s.keepsLabelRoom = m_settings.keepsLabelRoom;
    // Compared before setState, which overwrites the face's old label and moves s away.
    const bool valueChanged = s.valueLabel != m_face->state().valueLabel;
    m_face->setState(std::move(s));
    // The suffix widget is built anew only when the shown label changes, so focus changes and
    // opening the menu leave it in place. The property marks the first build, which is needed even
    // when there is no value and nothing differs.
    if (valueChanged || !m_face->property("tallyraSuffixBuilt").toBool()) {
        m_face->setProperty("tallyraSuffixBuilt", true);
        m_face->setSuffix(currentSuffix());
    }
}

void GlobalDropDownButtonBase::onFocusChange()
{
    const bool now = m_focusNode && m_focusNode->hasFocus();
    // The signal comes for every focus move in the application, so moves that do not concern this
    // field end here without restyling.
    if (now == m_hasFocus)
        return;
    m_hasFocus = now;
    refreshFace();
}

void GlobalDropDownButtonBase::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    fitDropdownToCompactFrame(m_face);
    // Autofocus works once in the field's life. A field that is hidden and shown again, for
    // instance on another tab, does not pull the focus back to itself.
    if (m_autofocusDone || !m_settings.autofocus || m_settings.disabled)
        return;
    m_autofocusDone = true;
    FocusNodeX::requestFocus(m_face);
    if (m_settings.openOnAutofocus) {
        QPointer<GlobalDropDownButtonBase> self(this);
        // Opening waits for the next turn of the event loop, so that the show event is over before
        // a popover is anchored to the box.
        QTimer::singleShot(0, this, [self] {
            if (self)
                self->openMenu();
        });
    }
}

void GlobalDropDownButtonBase::openMenu()
{
    if (m_settings.disabled || m_open)
        return;
    // Set before the coroutine starts, so a second press or key in the meantime returns above and
    // no second menu opens. Only runMenu sets it back.
    m_open = true;
    refreshFace();
    spawn(runMenu(), QStringLiteral("dropdown menu"));
}

// Merely asks the popover to close. The open flag, the pointers and the focus are put right by
// runMenu when its wait ends, so isMenuOpen may still be true just after this call.
void GlobalDropDownButtonBase::closeMenu()
{
    if (m_popover)
        m_popover->close();
}

QCoro::Task<void> GlobalDropDownButtonBase::runMenu()
{
    // The field can be destroyed while the coroutine waits for the menu. This guarded pointer
    // shows that afterwards, when reading any member would already be an error.
    QPointer<GlobalDropDownButtonBase> self(this);
    QWidget* anchor = m_face->box();
    auto task = GlobalPopover::show(anchor, [self](GlobalPopover* popover) -> QWidget* {
        if (!self)
            return nullptr;
        popover->setMinimumWidth(0);
        if (popover->layout())
            popover->layout()->setContentsMargins(0, 0, 0, 0);
        auto* menu = new DropdownMenuWidget(self, popover);
        // Kept so that closeMenu, the focus timer and the destructor can reach the open menu; both
        // pointers are cleared once the popover has closed.
        self->m_menu = menu;
        self->m_popover = popover;
        return menu;
    });
    // Focus enters the menu a moment after it opens.
    if (m_menu) {
        // The timer holds the menu by a guarded pointer, since the menu may be closed before the
        // delay is over.
        QPointer<DropdownMenuWidget> menu = m_menu;
        m_openTimer = appClock().singleShot(kFocusDelayMs, [menu] {
            if (menu)
                menu->focusInitial();
        });
    }
    const std::optional<QVariant> result = co_await std::move(task);
    // Has to stay the first thing after the wait. When the destructor closes the popover, self may
    // still be set, so m_destroying is asked as well.
    if (!self || self->m_destroying)
        co_return;
    m_openTimer.cancel();
    m_open = false;
    m_menu = nullptr;
    m_popover = nullptr;
    // The focus returns to the face, so the keyboard goes on from the field, unless the field is
    // hidden by now or takes no focus.
    if (isVisible() && m_face->focusPolicy() != Qt::NoFocus)
        FocusNodeX::requestFocus(m_face);
    refreshFace();
    // Only a list of two counts as a choice; a menu closed without one, as by Escape, leaves the
    // value alone. The choice is applied last, when the field is fully closed again, so code that
    // reacts to the new value may open the menu or read the field's state.
    if (result && result->canConvert<QVariantList>()) {
        const QVariantList pair = result->toList();
        if (pair.size() == 2)
            applyChoice(ChoiceKind(pair.at(0).toInt()), pair.at(1).toInt());
    }
}

// Finds the row that Return in the search field means. An exact match wins at once, the first if
// there are several; otherwise the text must be contained in exactly one label. With "Berlin",
// "Bern" and "Bonn", "bern" gives 1 and "bon" gives 2, but "ber" fits two labels and gives -1.
// Case does not matter.
int GlobalDropDownButtonBase::rowForSearchText(const QString& text) const
{
    const QString wanted = text.toLower();
    int containing = -1;
    int count = 0;
    for (int i = 0; i < listCount(); ++i) {
        const QString label = listLabel(i).toLower();
        if (label == wanted)
            return i;
        if (label.contains(wanted)) {
            ++count;
            containing = i;
        }
    }
    return count == 1 ? containing : -1;
}

// ---- Menu -----------------------------------------------------------------------------------

DropdownMenuWidget::DropdownMenuWidget(GlobalDropDownButtonBase* field, GlobalPopover* popover)
    : m_field(field), m_popover(popover)
{
    setObjectName(QStringLiteral("dropdownMenu"));
    // Read as the list of the field it opened from.
    setAccessibleAs(this, {.role = QAccessible::List, .name = [field] { return field->settings().label; }});
    // The menu holds the focus until it hands it on.
    setFocusPolicy(Qt::StrongFocus);
    const ColorTheme& c = ThemeManager::instance().palette();
    const DropdownSettings& s = field->settings();
    const bool pinned = field->hasPinnedSlot();
    auto* outer = new QVBoxLayout(this);
    // The 1 at the sides keeps the rows off the border line that paintEvent draws along the edge.
    outer->setContentsMargins(1, pinned ? 1 : 4, 1, pinned ? 8 : 4);
    outer->setSpacing(0);

    if (field->hasSearch()) {
        m_search = new QLineEdit;
        m_search->setObjectName(QStringLiteral("dropdownSearch"));
        m_search->setPlaceholderText(s.searchHintText);
        // The hint is gone once something is typed; the name stays (the field's label without a hint).
        if (!s.searchHintText.isEmpty() || !s.label.isEmpty())
            m_search->setAccessibleName(s.searchHintText.isEmpty() ? s.label : s.searchHintText);
        else
            nameByCatalogue(m_search, &AppLocalizations::search);
        m_search->setFixedHeight(GlobalDropDownButtonBase::kSearchHeight);
        ControlStyles::menuSearchField(m_search);
        connect(m_search, &QLineEdit::textChanged, this, &DropdownMenuWidget::applyFilter);
        connect(m_search, &QLineEdit::returnPressed, this, [this] {
            // The row is looked up in the whole list and not in the filtered rows. If the text
            // does not settle on one row, Return does nothing and the menu stays open.
            const int row = m_field->rowForSearchText(m_search->text());
            if (row >= 0)
                finish(GlobalDropDownButtonBase::ChoiceKind::row, row);
        });
        KeyboardTraversalOptions t;
        outer->addWidget(new GlobalKeyboardTraversalWidget(t, m_search));
    }
    if (pinned) {
        // The pinned row sits outside the scroll area, so it stays in place while the list
        // scrolls. Its parts add up to 8 above, one row and 9 for the divider; headerHeight counts
        // kPinnedBlockHeight for the block and does not measure it, so the two have to change
        // together.
        m_pinnedBlock = new QWidget;
        auto* block = new QVBoxLayout(m_pinnedBlock);
        block->setContentsMargins(0, 0, 0, 0);
        block->setSpacing(0);
        block->addSpacing(8);
        m_pinnedRow = makeRow(field->pinnedLabel(), field->pinnedSuffix(), field->valueIsPinned(), false,
                              [this] { finish(GlobalDropDownButtonBase::ChoiceKind::pinned, 0); });
        m_pinnedRow->setObjectName(QStringLiteral("dropdownPinnedRow"));
        block->addWidget(m_pinnedRow);
        m_pinnedDivider = new QWidget;
        m_pinnedDivider->setFixedHeight(9);
        auto* d = new QVBoxLayout(m_pinnedDivider);
        d->setContentsMargins(16, 4, 16, 4);
        d->addWidget(new GlobalHDividerWidget);
        block->addWidget(m_pinnedDivider);
        outer->addWidget(m_pinnedBlock);
    }

    // The rows are placed by hand and made only when they come into view.
    m_column = new QWidget;
    // Only an optional field can be emptied from its menu. The row is muted when it shows the
    // general text and not one the caller chose. It lives in the scrolled column, but apart from
    // m_built, and takes the first slot there.
    if (!s.isRequired) {
        const bool muted = !s.emptyText.has_value();
        m_blankRow = makeRow(s.emptyText.value_or(AppLocalizations::current().blankEmptyDropdownValueText()), nullptr,
                             false, muted, [this] { finish(GlobalDropDownButtonBase::ChoiceKind::blank, 0); });
        m_blankRow->setObjectName(QStringLiteral("dropdownBlankRow"));
        m_blankRow->setParent(m_column);
    }
    // m_built has one place for each list entry, null until its row is made, while m_shown holds
    // the list indexes that pass the filter, in list order. Keeping the two apart lets the filter
    // change without building or deleting rows.
    m_built.fill(nullptr, field->listCount());
    for (int i = 0; i < field->listCount(); ++i)
        m_shown.append(i);
    m_scroll = new QScrollArea;
    m_scroll->setObjectName(QStringLiteral("dropdownMenuRows"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    // placeRows sizes the column itself; a resizable widget would be stretched by the scroll area
    // against that.
    m_scroll->setWidgetResizable(false);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The scroll area stays out of the Tab order, so Tab goes to the rows and not to their
    // container.
    m_scroll->setFocusPolicy(Qt::NoFocus);
    m_scroll->setWidget(m_column);
    connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { placeRows(); });
    // The rows are as wide as the list's viewport, which gets its width only when the menu is
    // laid out in its popover.
    m_scroll->viewport()->installEventFilter(this);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_column->setAutoFillBackground(false);
    outer->addWidget(m_scroll);

    // As wide as the field, or the wanted width when that is wider: centred under the field.
    const int fieldWidth = field->face()->box()->width();
    // The box must have its final width by now, as it is read just once. A menuWidth of 320 over a
    // field of 200 gives 320, over a field of 400 it gives 400.
    setFixedWidth(s.menuWidth ? std::max(*s.menuWidth, fieldWidth) : fieldWidth);
    // Space clicks the focused row. In the search field the focused widget is not a button, so the
    // cast gives null and nothing is chosen.
    GlobalCallbackShortcuts::attach(this, {ShortcutConfig(Qt::Key_Space, false).bind([] {
                                        if (auto* row = qobject_cast<QAbstractButton*>(QApplication::focusWidget()))
                                            row->click();
                                    })});
    // Keeps the focused row in view when the focus moves by keyboard. The scrolling in turn calls
    // placeRows, which builds the next rows.
    onApplicationFocusChange(this, [this](QWidget*, QWidget* now) {
        if (now && m_column->isAncestorOf(now))
            m_scroll->ensureWidgetVisible(now, 0, 0);
    });
    Q_UNUSED(c);
    // The height comes first, because placeRows works out from the viewport's height how many rows
    // to build.
    fitHeight();
    placeRows();
}

// Gives the row of a list entry and builds it when needed, even far out of view. An index outside
// the list gives null.
QWidget* DropdownMenuWidget::row(int index)
{
    if (index < 0 || index >= m_built.size())
        return nullptr;
    if (!m_built.at(index)) {
        // While the pinned row holds the value, no list row is marked as chosen, even if the same
        // value is in the list.
        const int chosen = m_field->valueIsPinned() ? -1 : m_field->valueListIndex();
        QWidget* row = makeRow(m_field->listLabel(index), m_field->listSuffix(index), index == chosen, false,
                               [this, index] { finish(GlobalDropDownButtonBase::ChoiceKind::row, index); });
        row->setParent(m_column);
        // Stored before placeRows runs, which would otherwise find the place empty and might build
        // the same row a second time.
        m_built[index] = row;
        placeRows();
    }
    return m_built.at(index);
}

// The row's place in the column, or -1 when the filter hides it. With m_shown holding 2 and 5,
// index 5 has slot 1, or slot 2 below a visible blank row, and so starts at 80 with rows of 40.
int DropdownMenuWidget::slotOf(int index) const
{
    const int at = int(m_shown.indexOf(index));
    if (at < 0)
        return -1;
    return at + (m_blankRow && !m_blankRow->isHidden() ? 1 : 0);
}

bool DropdownMenuWidget::eventFilter(QObject* watched, QEvent* event)
{
    // Only a changed width calls for new placing. The event is just watched and goes on to the
    // viewport as usual.
    if (watched == m_scroll->viewport() && event->type() == QEvent::Resize
        && m_column->width() != m_scroll->viewport()->width())
        placeRows();
    return QWidget::eventFilter(watched, event);
}

void DropdownMenuWidget::placeRows()
{
    const int width = m_scroll->viewport()->width();
    const bool blank = m_blankRow && !m_blankRow->isHidden();
    const int slots = int(m_shown.size()) + (blank ? 1 : 0);
    // The column is as high as all shown rows together, built or not, so the scroll bar has its
    // full range from the start.
    m_column->setFixedSize(width, slots * GlobalDropDownButtonBase::kRowHeight);
    if (blank)
        m_blankRow->setGeometry(0, 0, width, GlobalDropDownButtonBase::kRowHeight);
    // The rows in view and a few around them exist; the others are made when they come near.
    const int top = m_scroll->verticalScrollBar()->value() / GlobalDropDownButtonBase::kRowHeight;
    const int inView = m_scroll->viewport()->height() / GlobalDropDownButtonBase::kRowHeight + 1;
    // Three spare rows on each side. Scrolled to 400 with rows of 40, top is 10; a viewport of 200
    // gives inView 6, so positions 7 to 19 are built. With a blank row the list sits one slot
    // lower, so the range starts one position earlier, at 6.
    const int first = std::max(0, top - 3 - (blank ? 1 : 0));
    const int last = std::min(int(m_shown.size()) - 1, top + inView + 3);
    for (int k = first; k <= last; ++k) {
        const int index = m_shown.at(k);
        if (!m_built.at(index)) {
            const int chosen = m_field->valueIsPinned() ? -1 : m_field->valueListIndex();
            QWidget* made = makeRow(m_field->listLabel(index), m_field->listSuffix(index), index == chosen, false,
                                    [this, index] { finish(GlobalDropDownButtonBase::ChoiceKind::row, index); });
            made->setParent(m_column);
            m_built[index] = made;
        }
    }
    int k = 0;
    QSet<int> shown(m_shown.begin(), m_shown.end());
    for (int index = 0; index < m_built.size(); ++index) {
        QWidget* r = m_built.at(index);
        if (!r)
            continue;
        // Rows that the filter drops are hidden and kept, so they need not be built again when the
        // search text is cleared.
        if (!shown.contains(index)) {
            r->hide();
            continue;
        }
        const int slot = slotOf(index);
        r->setGeometry(0, slot * GlobalDropDownButtonBase::kRowHeight, width, GlobalDropDownButtonBase::kRowHeight);
        // Needed for rows made after the menu appeared: Qt does not show a child by itself when it
        // is added to a visible parent.
        r->show();
        ++k;
    }
}

// The row comes back without a parent, and the caller puts it into the column or the pinned block.
// A click runs onActivate, which in this menu ends in finish.
QWidget* DropdownMenuWidget::makeRow(const QString& text, QWidget* suffix, bool chosen, bool muted,
                                     std::function<void()> onActivate)
{
    auto* row =
        new DropdownMenuRow(text, suffix, chosen, m_field->settings().checkmarkAtEnd, muted, m_field->settings().width);
    connect(row, &QAbstractButton::clicked, this, [onActivate = std::move(onActivate)] { onActivate(); });
    return row;
}

// Adds up the fixed heights of what stands above the list, without waiting for a layout.
int DropdownMenuWidget::headerHeight() const
{
    int h = 0;
    if (m_search)
        h += GlobalDropDownButtonBase::kSearchHeight;
    if (m_pinnedBlock)
        h += GlobalDropDownButtonBase::kPinnedBlockHeight;
    return h;
}

QList<QWidget*> DropdownMenuWidget::visibleRows()
{
    QList<QWidget*> out;
    if (m_pinnedRow && !m_pinnedRow->isHidden())
        out.append(m_pinnedRow);
    if (m_blankRow && !m_blankRow->isHidden())
        out.append(m_blankRow);
    // row builds each entry that is still missing, so this call gives up the saving of the lazy
    // rows for everything the filter shows. The loop runs over a copy, since building a row runs
    // placeRows in between.
    for (int index : QList<int>(m_shown))
        out.append(row(index));
    return out;
}

void DropdownMenuWidget::applyFilter(const QString& text)
{
    const bool blank = text.trimmed().isEmpty();
    if (m_pinnedRow) {
        m_pinnedRow->setVisible(blank);
        m_pinnedDivider->setVisible(blank);
    }
    // With a pinned row, a search text of spaces alone counts as no search and keeps the whole
    // list. Without one, the text is matched as typed, spaces included.
    const bool keepAll = m_pinnedRow && blank;
    if (m_blankRow)
        m_blankRow->setVisible(keepAll || QString().contains(text, Qt::CaseInsensitive));
    m_shown.clear();
    for (int i = 0; i < m_built.size(); ++i)
        if (keepAll || m_field->listLabel(i).contains(text, Qt::CaseInsensitive))
            m_shown.append(i);
    // The order matters: the new height and the scroll position 0 decide which rows placeRows
    // builds. It is called directly as well, because a list already at the top sends no change of
    // value.
    fitHeight();
    m_scroll->verticalScrollBar()->setValue(0);
    placeRows();
}

// The list is as high as its rows up to a limit. With a menuMaxHeight of 300 and rows of 40, three
// rows give 120 and twenty give 300; a filter without matches gives 0. A menu with a pinned row
// may be higher by kPinnedExtraHeight.
void DropdownMenuWidget::fitHeight()
{
    const int slots = int(m_shown.size()) + (m_blankRow && !m_blankRow->isHidden() ? 1 : 0);
    const int most =
        m_field->settings().menuMaxHeight + (m_pinnedRow ? GlobalDropDownButtonBase::kPinnedExtraHeight : 0);
    m_scroll->setFixedHeight(std::min(slots * GlobalDropDownButtonBase::kRowHeight, most));
    updateGeometry();
}

// Picks the first that applies: the search field, the pinned row when it holds the value, the
// first list row when there is no value, else the row of the value. The value's row may lie far
// down, so row builds it first and it is then scrolled into view.
void DropdownMenuWidget::focusInitial()
{
    QWidget* target = nullptr;
    if (m_search)
        target = m_search;
    else if (m_pinnedRow && m_field->valueIsPinned())
        target = m_pinnedRow;
    else if (!m_field->hasValue() && !m_shown.isEmpty())
        target = row(m_shown.first());
    else if (const int i = m_field->valueListIndex(); i >= 0 && !m_field->valueIsPinned())
        target = row(i);
    if (!target)
        return;
    // The search field and the pinned row are outside the column and need no scrolling.
    if (m_column->isAncestorOf(target))
        m_scroll->ensureWidgetVisible(target, 0, 0);
    FocusNodeX::requestFocus(target);
    // The menu took the focus itself only for the time until here; from now on Tab must not stop
    // on it. If no target was found, it keeps its focus policy.
    setFocusPolicy(Qt::NoFocus);
}

// Packs the choice for runMenu, which unpacks it in the same order: the third list row travels as
// the kind row and 2. The pinned and blank kinds send 0, as the kind alone says it all.
void DropdownMenuWidget::finish(GlobalDropDownButtonBase::ChoiceKind kind, int row)
{
    if (m_popover)
        m_popover->close(QVariant(QVariantList{int(kind), row}));
}

void DropdownMenuWidget::paintEvent(QPaintEvent*)
{
    const ColorTheme& c = ThemeManager::instance().palette();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(c.primary, 1));
    p.setBrush(c.surface);
    // The half pixel on each side puts the line of 1 onto whole pixels, so the straight edges stay
    // sharp with antialiasing.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
}

// ---- Loading frame ----------------------------------------------------------------------------

DropdownLoadingFrame::DropdownLoadingFrame(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("dropdownLoadingFrame"));
    // As high as the least height of the face's box, so the form does not jump when the field
    // takes the frame's place.
    setFixedHeight(48);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(new GlobalWorkingIndicatorWidget(24), 0, Qt::AlignCenter);
}

void DropdownLoadingFrame::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(DisableInputDecorationBorder::restingBorderColor(this), 1));
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
}

DropdownLoaderBase::DropdownLoaderBase(QWidget* parent) : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
}

void DropdownLoaderBase::setContent(QWidget* content)
{
    // The loader holds one widget at a time. The old one is hidden at once and deleted later, so a
    // signal from inside it may lead here; null just empties the loader.
    if (m_content) {
        m_content->hide();
        m_content->deleteLater();
    }
    m_content = content;
    if (!content)
        return;
    // Has to come before the Tab order is set, since Qt orders only widgets of the same window.
    layout()->addWidget(content);
    // A field that comes with its list stands in the Tab order where the loader stands in the form,
    // not at the end of the window's chain where a late widget lands.
    if (QWidget* before = previousTabStopInTree(this))
        placeTabStopsAfter(before, content);
}

// ---- Face without items -------------------------------------------------------------------------

GlobalDropdownButtonWithoutItems::GlobalDropdownButtonWithoutItems(Options options, QWidget* parent)
    : QWidget(parent), m_options(std::move(options)), m_focusNode(m_options.focusNode)
{
    setObjectName(QStringLiteral("globalDropdownButtonWithoutItems"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_face = new DropdownCustomButtonWidget;
    column->addWidget(m_face);
    // The node is optional here and none is made in its place; the focus is then read from the
    // face itself.
    if (m_focusNode)
        m_focusNode->attach(m_face);
    m_hasFocus = m_options.autofocus || (m_focusNode && m_focusNode->hasFocus());
    // Shared by the mouse and the three keys. onTap is looked up at each press, and without one
    // the press does nothing.
    auto tap = [this] {
        if (m_options.onTap)
            m_options.onTap();
    };
    connect(m_face, &DropdownCustomButtonWidget::pressed, this, tap);
    GlobalCallbackShortcuts::attach(m_face,
                                    {ShortcutConfig(Qt::Key_Return, false).bind(tap),
                                     ShortcutConfig(Qt::Key_Enter, false).bind(tap),
                                     ShortcutConfig(Qt::Key_Space, false).bind(tap)});
    connect(qApp, &QApplication::focusChanged, this, [this] {
        const bool now = m_face->hasFocus();
        if (now != m_hasFocus) {
            m_hasFocus = now;
            refresh();
        }
    });
    refresh();
}

GlobalDropdownButtonWithoutItems::~GlobalDropdownButtonWithoutItems()
{
    disconnect(qApp, &QApplication::focusChanged, this, nullptr);
    // The caller's node may outlive this widget, so it must not keep pointing at the face, unless
    // it has moved on to another widget already.
    if (m_focusNode && m_focusNode->widget() == m_face)
        m_focusNode->attach(nullptr);
}

void GlobalDropdownButtonWithoutItems::setValueText(std::optional<QString> text)
{
    m_options.valueText = std::move(text);
    refresh();
}

void GlobalDropdownButtonWithoutItems::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    fitDropdownToCompactFrame(m_face);
    // Asked for once only, so showing the widget again does not take the focus from where the user
    // has gone.
    if (m_options.autofocus && !m_autofocusDone) {
        m_autofocusDone = true;
        FocusNodeX::requestFocus(m_face);
    }
}

void GlobalDropdownButtonWithoutItems::refresh()
{
    DropdownFaceState s;
    s.hasFocus = m_hasFocus;
    s.label = m_options.label;
    s.emptyText = m_options.emptyText;
    s.valueLabel = m_options.valueText;
    // Worked out before setState, which replaces the old label in the face and moves s away.
    const bool changed = s.valueLabel != m_face->state().valueLabel || !m_face->property("tallyraSuffixBuilt").toBool();
    m_face->setState(std::move(s));
    if (changed) {
        m_face->setProperty("tallyraSuffixBuilt", true);
        // Without a builder the slot is emptied. The builder runs at the first refresh and then
        // only when the value text changes, not on focus changes.
        m_face->setSuffix(m_options.valueSuffixBuilder ? m_options.valueSuffixBuilder() : nullptr);
    }
}

} // namespace tallyra
