/*
 * Implements one push button whose look depends on its kind, the factories that preset it, and a
 * menu button that opens a popover of choices. The options passed to the constructor are kept and
 * partly changed by the setters; restyle() turns them into colours and visibility, placeChildren()
 * into positions. A label is either the button's own text, which paintEvent() may shift to make
 * room for a shortcut hint, or a child in a row, used for wrapping labels, symbols and suffixes.
 * Clicks pass through one handler that checks the working and disabled states before calling out.
 */
#include "widgets/buttons.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QTextLayout>
#include <QToolButton>

#include "core/extensions/focus_extensions.h"
#include "core/extensions/late_focus.h"
#include "core/state/spawn.h"
#include "core/ui/accessible.h"
#include "core/ui/focus_node.h"
#include "core/ui/keyboard_traversal.h"
#include "widgets/popover.h"
#include "widgets/symbol_icon_view.h"

#include "core/theme/app_theme.h"
#include "core/theme/control_styles.h"
#include "l10n/app_localizations.h"
#include "widgets/working_indicator.h"

namespace tallyra {

namespace {

// A label that wraps at word boundaries and ends its last allowed line with an ellipsis.
class WrappedLabel : public QWidget {
public:
    // The limit is at least 1, since lines() compares with m_maxLines - 1 and a limit of 0 would
    // never match, leaving the label without an end.
    WrappedLabel(QString text, int maxLines, QWidget* parent = nullptr)
        : QWidget(parent), m_text(std::move(text)), m_maxLines(std::max(1, maxLines))
    {
        setObjectName(QStringLiteral("buttonLabel"));
        // Clicks fall through to the button beneath.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    }

    void setColor(const QColor& color)
    {
        m_color = color;
        update();
    }
    // The lines as shown at the given width, the last one elided when the text goes on.
    QStringList lines(int width) const
    {
        QStringList out;
        const QFontMetrics fm(font());
        QTextLayout layout(m_text, font());
        QTextOption option;
        // A word wider than the label is broken inside instead of running over the edge.
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        for (;;) {
            QTextLine line = layout.createLine();
            if (!line.isValid())
                break;
            line.setLineWidth(std::max(1, width));
            // With a limit of 2 the first line is taken as laid out; at the second, out already
            // holds 1 entry, so everything that is left goes on this line, elided, and the loop
            // ends. With a limit of 1 that happens at once.
            if (out.size() == m_maxLines - 1) {
                // The rest of the text on the last line, elided.
                out.append(fm.elidedText(m_text.mid(line.textStart()).simplified(), Qt::ElideRight, width));
                break;
            }
            out.append(m_text.mid(line.textStart(), line.textLength()).trimmed());
        }
        layout.endLayout();
        return out;
    }
    // Asks for the whole text on one line. Wrapping begins when the layout gives less than that.
    QSize sizeHint() const override
    {
        const QFontMetrics fm(font());
        return {fm.horizontalAdvance(m_text) + 1, fm.height()};
    }
    // Only the ellipsis has to fit, so a long label does not keep its button wide.
    QSize minimumSizeHint() const override
    {
        const QFontMetrics fm(font());
        return {fm.horizontalAdvance(QStringLiteral("…")) + 1, fm.height()};
    }
    bool hasHeightForWidth() const override { return true; }
    // Uses the same line breaking as the painting, so the height and the drawn lines agree: 3
    // lines at a font height of 18 give 54.
    int heightForWidth(int width) const override { return int(lines(width).size()) * QFontMetrics(font()).height(); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setPen(m_color);
        const QFontMetrics fm(font());
        const QStringList shown = lines(width());
        // Centres the block of lines: 2 lines of 18 in a height of 48 start at y = (48 - 36) / 2 =
        // 6.
        int y = (height() - int(shown.size()) * fm.height()) / 2;
        for (const QString& line : shown) {
            p.drawText(QRect(0, y, width(), fm.height()), Qt::AlignHCenter | Qt::AlignVCenter, line);
            y += fm.height();
        }
    }

private:
    QString m_text;
    int m_maxLines;
    QColor m_color;
};

} // namespace

// The order matters: the choice mark and the compact flag are settled first, because the sizes,
// the icon and the reader's name are taken from the result. The call to restyle() comes last, when
// the child widgets it colours exist.
GlobalButton::GlobalButton(GlobalButtonKind kind, const QString& label, std::function<void()> onPressed,
                           ButtonOptions options, QWidget* parent)
    : QPushButton(label, parent), m_kind(kind), m_onPressed(std::move(onPressed)), m_options(std::move(options))
{
    // The mark takes the place of any icon the caller gave, and from here on it is treated as one.
    if (m_options.choice)
        m_options.icon = *m_options.choice ? QStringLiteral("◉") : QStringLiteral("○");
    // Qt would otherwise let Enter in a dialog pick this button as an automatic default.
    setAutoDefault(false);
    setDefault(false);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    // Compact density belongs to the secondary, outline and text kinds only.
    if (m_options.compact && m_kind != GlobalButtonKind::secondary && m_kind != GlobalButtonKind::outline
        && m_kind != GlobalButtonKind::text)
        m_options.compact = false;
    // The usual height is 48, or 64 when large, less 8 when compact, which gives 40 and 56. The
    // text kind differs: compact it has no minimum height, and large without compact it is at
    // least 64 both ways.
    if (m_kind == GlobalButtonKind::text && m_options.compact)
        setMinimumSize(m_options.large ? 64 : 0, 0);
    else if (m_kind == GlobalButtonKind::text && m_options.large)
        setMinimumSize(64, 64);
    else
        setMinimumHeight((m_options.large ? 64 : 48) - (m_options.compact ? 8 : 0));
    if (m_options.fixedWidth)
        setFixedWidth(*m_options.fixedWidth);
    // Maximum lets a layout make the button narrower than its preferred width but not wider;
    // minimumSizeHint() says how far it may shrink.
    setSizePolicy(m_options.expandWidth          ? QSizePolicy::Expanding
                      : m_options.preferredWidth ? QSizePolicy::Maximum
                                                 : QSizePolicy::Preferred,
                  QSizePolicy::Fixed);
    // A shortcut takes precedence over a bare label text. With neither, m_hint stays null, which
    // the size, placement and style methods test for.
    const QString hintText =
        m_options.shortcut ? m_options.shortcut->label() : m_options.shortcutLabel.value_or(QString());
    if (!hintText.isEmpty()) {
        m_hint = new QLabel(hintText, this);
        m_hint->setObjectName(QStringLiteral("buttonShortcutHint"));
        m_hint->setTextFormat(Qt::PlainText);
        m_hint->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    if (m_options.labelMaxLines || m_options.suffixWidget || m_options.symbol) {
        // The label and its suffix are views of their own, laid out in a row over the surface.
        m_content = new QWidget(this);
        m_content->setObjectName(QStringLiteral("buttonContent"));
        m_content->setAttribute(Qt::WA_TransparentForMouseEvents);
        auto* row = new QHBoxLayout(m_content);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        // This stretch and its twin at the end hold the row in the middle; left-aligned content
        // gets neither.
        if (!m_options.leftAligned)
            row->addStretch();
        if (m_options.symbol) {
            m_symbolView = new SymbolIconView(m_options.symbol, 20);
            m_symbolView->setObjectName(QStringLiteral("buttonSymbol"));
            m_symbolView->setRounded(m_options.symbolRounded);
            row->addWidget(m_symbolView, 0, Qt::AlignVCenter);
            if (!label.isEmpty() || !m_options.icon.isEmpty())
                row->addSpacing(10);
        }
        if (!m_options.icon.isEmpty()) {
            m_iconView = new QLabel(m_options.icon);
            m_iconView->setObjectName(QStringLiteral("buttonIcon"));
            m_iconView->setTextFormat(Qt::PlainText);
            row->addWidget(m_iconView);
            if (!label.isEmpty())
                row->addSpacing(10);
        }
        if (!label.isEmpty()) {
            if (m_options.labelMaxLines) {
                m_labelView = new WrappedLabel(label, *m_options.labelMaxLines);
                // The factor of 1 gives spare width to the wrapping label, since the stretches at
                // both ends have a factor of 0.
                row->addWidget(m_labelView, 1);
            } else {
                auto* plain = new QLabel(label);
                plain->setObjectName(QStringLiteral("buttonLabel"));
                plain->setTextFormat(Qt::PlainText);
                m_labelView = plain;
                row->addWidget(plain);
            }
        }
        if (m_options.suffixWidget) {
            row->addSpacing(8);
            // The layout makes the suffix a child of m_content, which owns it from then on.
            row->addWidget(m_options.suffixWidget);
        }
        if (!m_options.leftAligned)
            row->addStretch();
    } else if (!m_options.icon.isEmpty()) {
        setText(label.isEmpty() ? m_options.icon : m_options.icon + QStringLiteral("  ") + label);
    }
    // Kept apart from text(), which can also hold the icon or be the icon alone.
    m_label = label;
    // The spinner is made the first time the button works.
    if (m_options.working)
        m_spinner = new GlobalWorkingIndicatorWidget(20, std::nullopt, this);
    // A button that answers presses while disabled must stay enabled for Qt, because a widget
    // disabled there emits no clicked signal. Its disabled look comes from restyle().
    QPushButton::setDisabled(m_options.disabled && !isDisabledButPressable());
    if (m_options.menu && !m_options.disabled && !m_options.menu->entries.isEmpty()) {
        auto* more = new QToolButton(this);
        more->setObjectName(QStringLiteral("buttonMoreOptions"));
        more->setText(QStringLiteral("⋮"));
        // "More" of its own button: every button with choices has one.
        nameRowButton(more, &AppLocalizations::more, [this] { return m_label; });
        more->setFocusPolicy(Qt::NoFocus);
        more->setAutoRaise(true);
        more->setFixedSize(32, 32);
        connect(more, &QToolButton::clicked, this, [this] {
            spawn(GlobalButtonOptions::showOptions(this, m_options.menu->direction, m_options.menu->entries));
        });
        m_menuButton = more;
    }
    if (!m_options.icon.isEmpty())
        nameWithoutGlyph();
    if (m_options.focusNode)
        m_options.focusNode->attach(this);
    // Working is tested first, since it does not disable the button in Qt and a press still
    // arrives. The pressable case has to come before the plain disabled test: m_options.disabled
    // is true in both, so in the other order onPressedWhileDisabled would never run.
    connect(this, &QPushButton::clicked, this, [this] {
        if (m_options.working)
            return;
        if (isDisabledButPressable()) {
            auto pressed = m_options.onPressedWhileDisabled;
            pressed();
            return;
        }
        if (m_options.disabled || !m_onPressed)
            return;
        // The callback may close the dialog that owns the button.
        auto pressed = m_onPressed;
        pressed();
    });
    restyle();
}

void GlobalButton::nameWithoutGlyph()
{
    // The glyph says nothing to a reader (a choice's mark says it by its state): the label alone,
    // as the button shows it now.
    const bool choice = m_options.choice.has_value();
    setAccessibleAs(this,
                    {.role = choice ? QAccessible::RadioButton : QAccessible::Button,
                     .name =
                         [this] {
                             // A name that was set explicitly wins, such as the one
                             // setLabelShown() gives while the label is hidden. Otherwise the icon
                             // and its two spaces are cut off, so "○  Cash" is read as "Cash", and
                             // an icon alone is read by its tooltip.
                             if (!accessibleName().isEmpty())
                                 return accessibleName();
                             const QString glyph = m_options.icon + QStringLiteral("  ");
                             const QString shown = text();
                             if (shown.startsWith(glyph))
                                 return shown.mid(glyph.size());
                             return shown == m_options.icon ? toolTip() : shown;
                         },
                     .press =
                         [this] {
                             // Goes through the clicked signal, so a press from a reader meets the
                             // same working and disabled checks as one from the mouse.
                             if (isEnabled())
                                 click();
                         },
                     .checked = choice ? std::function<std::optional<bool>()>(
                                    [this] { return std::optional<bool>(m_options.choice.value_or(false)); })
                                       : std::function<std::optional<bool>()>(),
                     .leaf = true});
}

// Folding to the icon works by changing the button's own text, so it needs both an icon and a
// label and no content row. A hint, a fixed width or a preferred width rules it out as well. The
// setter and the minimum size both rely on this test.
bool GlobalButton::canHideLabel() const
{
    return !m_content && !m_hint && !m_options.icon.isEmpty() && !m_label.isEmpty() && !m_options.fixedWidth
        && !m_options.preferredWidth
        && (m_kind == GlobalButtonKind::primary || m_kind == GlobalButtonKind::secondary
            || m_kind == GlobalButtonKind::outline);
}

void GlobalButton::setLabelShown(bool shown)
{
    if (shown == m_labelShown || !canHideLabel())
        return;
    // Set before updateGeometry(), because the size hints the layout then asks for depend on it.
    m_labelShown = shown;
    setText(shown ? m_options.icon + QStringLiteral("  ") + m_label : m_options.icon);
    // While only the icon shows, the label lives on as tooltip and accessible name. The tooltip
    // does not rename the button through event(), which acts only when m_label is empty.
    setToolTip(shown ? QString() : m_label);
    setAccessibleName(shown ? QString() : m_label);
    updateGeometry();
}

// Tells a layout what the button would need with its label without switching it. When only the
// icon shows, the two spaces and the label are added to the current width: 48 and 70 give 118.
int GlobalButton::labelledWidth() const
{
    if (m_labelShown)
        return sizeHint().width();
    return sizeHint().width() + fontMetrics().horizontalAdvance(QStringLiteral("  ") + m_label);
}

// With a padding of 16 and a minimum height of 48, an icon 12 wide needs 44 and gets a 48 square,
// while one 20 wide needs 52 and gets 52.
int GlobalButton::iconOnlyWidth() const
{
    return std::max(minimumHeight(), fontMetrics().horizontalAdvance(m_options.icon) + 2 * padding());
}

// Only lowers the minimum width the layout sees; hiding the label is left to setLabelShown().
void GlobalButton::setLabelFolds(bool folds)
{
    if (folds == m_labelFolds)
        return;
    m_labelFolds = folds;
    updateGeometry();
}

// A button with a preferred width of 300 whose content needs 120 reports 120 here, so it can
// shrink that far. A foldable one goes down to the width of its icon, even while the label is
// still shown.
QSize GlobalButton::minimumSizeHint() const
{
    QSize s = sizeHint();
    // A preferred width yields down to the label's own need.
    if (m_options.preferredWidth)
        s.setWidth(std::max(naturalWidth(), minimumWidth()));
    if (!m_labelFolds || !canHideLabel())
        return s;
    return {std::min(s.width(), iconOnlyWidth()), s.height()};
}

void GlobalButton::setWorking(bool working)
{
    // The face paints its own label only while not working: all of it changes, not only the
    // spinner's square and the hint.
    if (working != m_options.working)
        update();
    m_options.working = working;
    // A spinner made this late has missed the earlier resize, so it has to be placed by hand.
    if (working && !m_spinner) {
        m_spinner = new GlobalWorkingIndicatorWidget(20, std::nullopt, this);
        placeChildren();
    }
    if (m_spinner)
        m_spinner->setVisible(working);
    restyle();
}

// The style, the size and the placement of the children all take their padding from here, which
// keeps the painted text and the child widgets in line.
int GlobalButton::padding() const
{
    if (m_kind == GlobalButtonKind::icon || (m_kind == GlobalButtonKind::text && m_options.compact))
        return 0;
    return m_options.compact ? 8 : 16;
}

void GlobalButton::setDestructive(bool destructive)
{
    m_options.destructive = destructive;
    restyle();
}

// The flag is stored first, because isDisabledButPressable() reads it on the next line.
void GlobalButton::setButtonDisabled(bool disabled)
{
    m_options.disabled = disabled;
    QPushButton::setDisabled(disabled && !isDisabledButPressable());
    restyle();
}

// Limited to the secondary kind: for the other kinds onPressedWhileDisabled has no effect and
// disabled means disabled.
bool GlobalButton::isDisabledButPressable() const
{
    return m_kind == GlobalButtonKind::secondary && m_options.disabled && m_options.onPressedWhileDisabled;
}

QString GlobalButton::shortcutHint() const { return m_hint ? m_hint->text() : QString(); }

// The largest of the wishes wins: content of 120 with a minimum of 150 and a preferred width of
// 300 gives 300. The icon kind keeps its square and skips them.
QSize GlobalButton::sizeHint() const
{
    QSize s = naturalSize();
    if (m_kind == GlobalButtonKind::icon)
        return s;
    s.setWidth(std::max({s.width(), minimumWidth(), m_options.fixedWidth.value_or(0),
                         m_options.minimumWidth.value_or(0), m_options.preferredWidth.value_or(0)}));
    return s;
}

// Leaves the preferred width out, which is why minimumSizeHint() can use it as the lower limit.
int GlobalButton::naturalWidth() const { return std::max(naturalSize().width(), m_options.minimumWidth.value_or(0)); }

QSize GlobalButton::naturalSize() const
{
    const int h = minimumHeight();
    if (m_kind == GlobalButtonKind::icon) {
        // A square; wider only when the layout stretches it.
        const int side = std::max(h, m_options.fixedWidth.value_or(0));
        return {side, h};
    }
    QSize s;
    if (m_content) {
        s = m_content->sizeHint();
        s.setWidth(s.width() + 2 * padding());
    } else {
        s = QPushButton::sizeHint();
        // The style's own margin is replaced by the padding.
        s.setWidth(s.width() + 2 * padding());
    }
    // Compact text drops the fixed height and follows the font, with 4 px to spare each way. This
    // replaces the width worked out above.
    if (m_kind == GlobalButtonKind::text && m_options.compact) {
        // The label's room, and the symbol's before it when there is one.
        const int content = m_content ? m_content->sizeHint().width() : 0;
        s = QSize(std::max(QFontMetrics(font()).horizontalAdvance(text()), content) + 4,
                  QFontMetrics(font()).height() + 4);
    } else {
        s.setHeight(h);
    }
    // The icon alone: a square, or as wide as the icon and the padding need.
    if (!m_labelShown)
        s.setWidth(iconOnlyWidth());
    // For centred content of 100 with a hint of 30 and a padding of 16, the first step gives 132 +
    // 30 + 24 = 186. If the button is expanded, the hint and its margins take 30 + 10 + 12 = 52 on
    // each side, so 100 + 104 = 204 is used.
    if (m_hint) {
        const int hint = m_hint->sizeHint().width();
        s.setWidth(s.width() + hint + 24);
        // A label kept in the true centre needs the hint's room on both sides.
        if (m_content && !m_options.leftAligned && isExpanded())
            s.setWidth(std::max(
                s.width(), m_content->sizeHint().width() + 2 * std::max(padding(), hint + 10 + hintRightMargin())));
    }
    return s;
}

bool GlobalButton::event(QEvent* event)
{
    // A button without a label is named by its tooltip for assistive technology.
    if (event->type() == QEvent::ToolTipChange && m_label.isEmpty())
        setAccessibleName(toolTip());
    return QPushButton::event(event);
}

void GlobalButton::showEvent(QShowEvent* event)
{
    QPushButton::showEvent(event);
    // Asked for once in the button's life, so a page that is hidden and shown again does not pull
    // the focus back here.
    if (m_options.autofocus && !m_autofocusDone) {
        m_autofocusDone = true;
        // Asked for when the button was made: beneath a dialog opened meanwhile it waits until
        // that dialog closes.
        FocusNodeX::takeLateFocus(this);
    }
}

void GlobalButton::paintEvent(QPaintEvent* event)
{
    // Qt paints the button whole when the text is its own and sits in the centre. The other cases
    // draw the surface separately, so that the text can be left out or moved.
    const bool ownText = !m_options.working && !m_content;
    const int shift = ownText ? plainLabelShift() : 0;
    if (ownText && shift == 0) {
        QPushButton::paintEvent(event);
        return;
    }
    QStylePainter p(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    if (!ownText) {
        // Working, or content of its own: the surface without the text. The text stays: setting it
        // would ask for a new size and another paint.
        option.text.clear();
        p.drawControl(QStyle::CE_PushButton, option);
        return;
    }
    // The label beside its hint, off the centre by the shift.
    p.drawControl(QStyle::CE_PushButtonBevel, option);
    option.rect.translate(shift, 0);
    p.drawControl(QStyle::CE_PushButtonLabel, option);
}

void GlobalButton::resizeEvent(QResizeEvent* event)
{
    QPushButton::resizeEvent(event);
    placeChildren();
}

// Takes a centred button 300 wide with a padding of 16, a hint of 40, content of 100 and no menu.
// Not expanded, the hint moves from 248 to 75 + 100 + 10 = 185 and the content fills 75 to 175.
// Expanded, the hint stays at 248 and the content spans 62 to 238, whose middle is 150, that of
// the button.
void GlobalButton::placeChildren()
{
    if (m_spinner)
        m_spinner->move((width() - m_spinner->width()) / 2, (height() - m_spinner->height()) / 2);
    int right = width() - padding();
    const bool centred = !m_options.leftAligned;
    if (m_hint) {
        m_hint->adjustSize();
        int hintX = width() - m_hint->width() - hintRightMargin();
        if (centred && !isExpanded()) {
            // Label and hint side by side in the middle, 10 apart.
            const int label = std::min(labelWidth(), std::max(0, hintX - 10 - padding()));
            const int group = label + 10 + m_hint->width();
            hintX = std::min(hintX, std::max(padding(), (width() - group) / 2) + label + 10);
        }
        m_hint->move(hintX, (height() - m_hint->height()) / 2);
        right = hintX - 10;
    }
    if (m_content) {
        int left = padding();
        if (m_hint && centred && isExpanded()) {
            // A centred label stays in the true centre: as much room on the left as the hint takes.
            left = std::max(left, width() - right);
        } else if (m_hint && centred) {
            left = std::max(left, right - m_content->sizeHint().width());
        }
        m_content->setGeometry(left, 0, std::max(0, right - left), height());
    }
    if (m_menuButton)
        m_menuButton->move(width() - m_menuButton->width() - 3, 3);
}

// True when the width may exceed what label and hint need. The label then keeps to the middle with
// the hint at the right edge; otherwise the two stay together as a group.
bool GlobalButton::isExpanded() const
{
    return m_options.expandWidth || m_options.fixedWidth.has_value() || m_options.preferredWidth.has_value();
}

// The menu button is 32 wide and sits 3 from the edge, so it covers 35. A margin of 32 + 6 = 38
// leaves 3 px between it and the hint.
int GlobalButton::hintRightMargin() const
{
    // The corner menu keeps the hint clear of it.
    return m_menuButton ? m_menuButton->width() + 6 : 12;
}

int GlobalButton::labelWidth() const
{
    if (m_content)
        return m_content->sizeHint().width();
    return QFontMetrics(font()).horizontalAdvance(text());
}

// Has to agree with placeChildren(), since it reads the hint's position from there. In a button
// 200 wide that is expanded, with the hint at x = 148, a label of 120 ends at 160 but may reach
// only 138, so it moves by -22. A label of 60 ends at 130 and stays.
int GlobalButton::plainLabelShift() const
{
    if (!m_hint || m_content || m_options.leftAligned)
        return 0;
    if (isExpanded()) {
        // In the true centre, unless a long label ("Vastaanota") would run into the hint there.
        const int overlap = width() / 2 + labelWidth() / 2 - (m_hint->x() - 10);
        return overlap > 0 ? -overlap : 0;
    }
    // The style centres the label; beside the hint its centre is half the label left of it.
    const int centre = m_hint->x() - 10 - labelWidth() / 2;
    return std::min(0, centre - width() / 2);
}

void GlobalButton::keyPressEvent(QKeyEvent* event)
{
    // QPushButton would take Space as a press. Ignoring the event passes it on to the parent, and
    // the release has to be ignored in the same way.
    if (event->key() == Qt::Key_Space) {
        event->ignore();
        return;
    }
    QPushButton::keyPressEvent(event);
}

void GlobalButton::keyReleaseEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Space) {
        event->ignore();
        return;
    }
    QPushButton::keyReleaseEvent(event);
}

// Works out all colours anew from the options and the palette, so a setter that changes a state
// shown by colour or visibility has to end with this call.
void GlobalButton::restyle()
{
    const auto& c = ThemeManager::instance().palette();
    const QColor red = destructiveRed();
    QColor fg, bg, border = Qt::transparent;
    switch (m_kind) {
    case GlobalButtonKind::primary:
        fg = m_options.destructive ? c.white : c.primaryButtonForeground();
        bg = m_options.destructive ? red : c.primary;
        break;
    case GlobalButtonKind::secondary:
        // The label reads at 4.5:1 on the tint: the darker blue in the default theme, the darker red
        // on the light red.
        fg = m_options.destructive ? c.errorForeground : (c.isChain() ? c.primary : c.primaryDark);
        bg = m_options.destructive ? destructiveBackground() : c.secondaryButtonBackground();
        break;
    case GlobalButtonKind::outline:
        // On its white: the chain's outline blue is too light there, its darker blue reads.
        fg = m_options.destructive ? red : (c.isChain() ? c.primaryDark : c.outlineButtonForeground());
        bg = c.white;
        // A thin line at half the foreground's strength; none while disabled.
        border = fg;
        // Scales the alpha the colour already has: an opaque foreground gives 0.5, one at 0.8
        // gives 0.4.
        border.setAlphaF(border.alphaF() * 0.5f);
        if (m_options.disabled)
            border = Qt::transparent;
        break;
    case GlobalButtonKind::text:
        // On the page's grey the darker blue keeps 4.5:1 in the default theme.
        fg = m_options.foregroundColor ? *m_options.foregroundColor
            : m_options.destructive    ? red
            : c.isChain()              ? c.primary
                                       : c.primaryDark;
        bg = Qt::transparent;
        break;
    case GlobalButtonKind::icon:
        fg = m_options.destructive ? red : c.primary;
        bg = m_options.backgroundColor ? *m_options.backgroundColor
                                       : (m_options.destructive ? destructiveBackground() : c.primaryBright());
        break;
    }
    // This button is enabled as far as Qt knows, so Qt's own disabled look does not apply and the
    // muted colours have to be set as the normal ones.
    if (isDisabledButPressable()) {
        QColor onSurface = c.onSurface;
        onSurface.setAlphaF(0.12f);
        fg = c.textDisabled;
        bg = onSurface;
    }
    const QColor disabledFg = c.textDisabled;
    ControlStyles::button(this, {fg, bg, border}, padding(), m_options.leftAligned);
    // The child views do not take their colour from the button's text, so the disabled colour is
    // chosen for them here.
    const QColor content = m_options.disabled ? disabledFg : fg;
    // WrappedLabel declares no Q_OBJECT, so qobject_cast cannot identify it and dynamic_cast is
    // needed.
    if (auto* wrapped = dynamic_cast<WrappedLabel*>(m_labelView)) {
        QFont bold = font();
        bold.setWeight(QFont::DemiBold);
        wrapped->setFont(bold);
        wrapped->setColor(content);
    }
    // The cast gives null for a missing label and for a wrapping one, which was handled above, so
    // the loop tests each pointer.
    for (QLabel* l : {qobject_cast<QLabel*>(m_labelView), m_iconView})
        if (l)
            ControlStyles::buttonContent(l, content);
    if (m_symbolView)
        m_symbolView->setColor(content);
    // Hidden while working, as the spinner is drawn in the same place.
    if (m_content)
        m_content->setVisible(!m_options.working);
    if (m_hint)
        ControlStyles::buttonShortcutHint(m_hint, m_options.disabled ? disabledFg : fg);
    if (m_hint)
        m_hint->setVisible(!m_options.working);
    if (m_menuButton)
        ControlStyles::buttonMenu(m_menuButton, fg);
}

GlobalButton* GlobalButtonPrimary::submit(std::function<void()> onPressed, ButtonOptions options,
                                          std::optional<QString> overrideLabel)
{
    // The preset replaces any shortcut the caller put in the options, here and in the other
    // factories that set one.
    options.shortcut = ShortcutsHelper::defined().submit;
    // The result has no parent: the caller or the layout it is added to takes ownership.
    return new GlobalButton(GlobalButtonKind::primary, overrideLabel.value_or(AppLocalizations::current().confirm()),
                            std::move(onPressed), options);
}

GlobalButton* GlobalButtonPrimary::withShortcutHint(const QString& label, std::function<void()> onPressed,
                                                    ShortcutConfig shortcut, ButtonOptions options)
{
    options.shortcut = shortcut;
    return new GlobalButton(GlobalButtonKind::primary, label, std::move(onPressed), options);
}

GlobalButton* GlobalButtonSecondary::closeOrDismiss(const QString& label, std::function<void()> onPressed,
                                                    ButtonOptions options)
{
    options.shortcut = ShortcutsHelper::defined().dismiss;
    return new GlobalButton(GlobalButtonKind::secondary, label, std::move(onPressed), options);
}

GlobalButton* GlobalButtonSecondary::desctructive(const QString& label, std::function<void()> onPressed,
                                                  ButtonOptions options)
{
    options.shortcut = ShortcutsHelper::defined().destructive;
    // Makes the button use the red colours of restyle(); the caller's own value is overwritten.
    options.destructive = true;
    return new GlobalButton(GlobalButtonKind::secondary, label, std::move(onPressed), options);
}

GlobalButton* GlobalButtonSecondary::withShortcutHint(const QString& label, std::function<void()> onPressed,
                                                      ShortcutConfig shortcut, ButtonOptions options)
{
    options.shortcut = shortcut;
    return new GlobalButton(GlobalButtonKind::secondary, label, std::move(onPressed), options);
}

GlobalButton* GlobalButtonPrimary::createNew(const QString& label, std::function<void()> onPressed,
                                             ButtonOptions options)
{
    options.shortcut = ShortcutsHelper::defined().createNew;
    return new GlobalButton(GlobalButtonKind::primary, label, std::move(onPressed), options);
}

GlobalButton* GlobalButtonSecondary::submit(const QString& label, std::function<void()> onPressed,
                                            ButtonOptions options, bool shortcutRequiresActivator)
{
    // Works on a copy with the activator requirement changed, so the shared definition stays as it
    // is.
    options.shortcut = ShortcutsHelper::defined().submit.copyWith(shortcutRequiresActivator);
    return new GlobalButton(GlobalButtonKind::secondary, label, std::move(onPressed), options);
}

// The label is empty and the icon becomes the button's text. With no label, the tooltip serves as
// the accessible name, so a button made here needs one to be readable.
GlobalButtonIcon::GlobalButtonIcon(const QString& icon, std::function<void()> onPressed, Options options,
                                   QWidget* parent)
    : GlobalButton(GlobalButtonKind::icon, QString(), std::move(onPressed),
                   {.working = options.working,
                    .expandWidth = options.expandWidth,
                    .disabled = options.disabled,
                    .icon = icon,
                    .backgroundColor = options.backgroundColor,
                    .focusNode = options.focusNode},
                   parent)
{
    setObjectName(QStringLiteral("globalButtonIcon"));
    // Not among the options handed to the base above, so it is applied afterwards, which styles
    // the button a second time.
    if (options.destructive)
        setDestructive(true);
    ControlStyles::iconGlyphFont(this);
}

GlobalButton* GlobalButtonText::withShortcutHint(const QString& label, std::function<void()> onPressed,
                                                 ShortcutConfig shortcut, ButtonOptions options)
{
    options.shortcut = shortcut;
    return new GlobalButton(GlobalButtonKind::text, label, std::move(onPressed), options);
}

GlobalButtonOptionsItem GlobalButtonOptionsItem::delete_(std::function<void()> onPressed, bool disabled)
{
    // The values are given by position: label, callback, destructive, disabled, icon. The two
    // flags are both bool, so swapping them would still compile.
    return {AppLocalizations::current().delete_(), std::move(onPressed), true, disabled,
            SymbolIcon{ViewGlyph::deleteOutline}};
}

GlobalButtonOptionsItem GlobalButtonOptionsItem::scan(std::function<void()> onPressed)
{
    return {AppLocalizations::current().scan(), std::move(onPressed), false, false, SymbolIcon{ViewGlyph::scan}};
}

GlobalButtonOptionsItem GlobalButtonOptionsItem::search(std::function<void()> onPressed)
{
    return {AppLocalizations::current().search(), std::move(onPressed), false, false,
            SymbolIcon{.codePoint = ViewGlyph::search, .rounded = true}};
}

GlobalButtonOptionsItem GlobalButtonOptionsItem::edit(const QString& label, std::function<void()> onPressed,
                                                      bool disabled)
{
    return {label, std::move(onPressed), false, disabled, SymbolIcon{ViewGlyph::edit}};
}

// The base gets no callback because the menu is opened from m_entries, which is not yet built at
// that point; setOnPressed() follows in the body. An empty icon is filled in before the base sees
// the options, since the base builds its text from it.
GlobalButtonOptions::GlobalButtonOptions(const QString& label, QList<GlobalButtonOptionsItem> entries,
                                         Qt::Edge direction, ButtonOptions options, bool primaryStyle, QWidget* parent)
    : GlobalButton(
        primaryStyle ? GlobalButtonKind::primary : GlobalButtonKind::secondary, label, {},
        [&] {
            if (options.icon.isEmpty())
                options.icon = QStringLiteral("⋮");
            return options;
        }(),
        parent),
      m_entries(std::move(entries)), m_direction(direction)
{
    setObjectName(QStringLiteral("globalButtonOptions"));
    // The symbol alone: named by what it opens.
    if (label.isEmpty())
        nameByCatalogue(this, &AppLocalizations::more);
    setOnPressed([this] { spawn(showOptions(this, m_direction, m_entries, true)); });
}

// The entries are taken by value, so the task holds its own copy and can still run the chosen
// callback if the button that opened the menu is gone by then.
QCoro::Task<void> GlobalButtonOptions::showOptions(QWidget* context, Qt::Edge direction,
                                                   QList<GlobalButtonOptionsItem> entries, bool leftAligned)
{
    // The task is made in a statement of its own: temporaries inside a co_await expression are
    // not safe with this compiler.
    GlobalPopover::Builder builder = [entries, leftAligned](GlobalPopover* popover) -> QWidget* {
        QList<QWidget*> rows;
        for (qsizetype i = 0; i < entries.size(); ++i) {
            const auto& entry = entries.at(i);
            // A row does not run its entry; it closes the popover with its index as the result,
            // and the code after the wait does the rest. A disabled entry is disabled in Qt too,
            // so it cannot be chosen.
            auto* row = new GlobalButton(GlobalButtonKind::secondary, entry.label,
                                         [popover, i] { popover->close(QVariant::fromValue(i)); },
                                         {.destructive = entry.destructive,
                                          .autofocus = i == 0,
                                          .expandWidth = true,
                                          .disabled = entry.disabled,
                                          .leftAligned = leftAligned,
                                          .symbol = entry.icon ? entry.icon->codePoint : 0,
                                          .symbolRounded = entry.icon && entry.icon->rounded});
            row->setObjectName(QStringLiteral("optionsEntry%1").arg(i));
            rows.append(row);
        }
        return new GlobalKeyboardTraversalListWidget(rows, 12);
    };
    auto menu = GlobalPopover::show(context, std::move(builder), direction);
    const auto chosen = co_await std::move(menu);
    // The menu is closed before the chosen entry runs.
    if (!chosen)
        co_return;
    // Read back as qsizetype, the type the row stored. An index outside the list or an entry
    // without a callback ends the task with nothing run.
    const qsizetype index = chosen->value<qsizetype>();
    if (index >= 0 && index < entries.size() && entries.at(index).onPressed)
        entries.at(index).onPressed();
}

} // namespace tallyra
