/*
 * Shows a multiple-choice field as a framed face with chips, and opens a popover with one check
 * box row per item. A click on a row goes to the field's toggle(), which lets the typed subclass
 * change the selection, then updates that row and rebuilds the chips. The selection lives only in
 * the subclass; face and menu read it back through virtual methods. One coroutine spans each
 * opening: it shows the popover, waits for it to close, then resets the state and gives the focus
 * back to the face.
 */
#include "widgets/multiselect_dropdown.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include "core/extensions/focus_extensions.h"
#include "core/keyboard/callback_shortcuts.h"
#include "core/state/spawn.h"
#include "core/theme/app_theme.h"
#include "core/theme/control_styles.h"
#include "core/theme/state_colors.h"
#include "core/theme/view_text_sizes.h"
#include "core/ui/accessible.h"
#include "core/ui/application_focus.h"
#include "core/ui/keyboard_traversal.h"
#include "widgets/choice_controls.h"
#include "widgets/popover.h"
#include "widgets/small_views.h"

namespace tallyra {

namespace {

// Computed once, so the chip fill does not follow later palette changes, while the chip's text
// colour is read at each refreshFace().
const QColor kMultiSelectChipFill = stateChipColors(StateTone::blue).fill;

// The face: a framed button 56 high that opens the menu on a click, Enter or Space.
class MultiSelectFace : public QWidget {
public:
    explicit MultiSelectFace(std::function<void()> onOpen) : m_onOpen(std::move(onOpen))
    {
        setObjectName(QStringLiteral("multiSelectFace"));
        // Read by the texts it shows; a reader's press opens the menu.
        setAccessibleAs(this, {.role = QAccessible::ComboBox, .press = [this] { m_onOpen(); }});
        setFocusPolicy(Qt::StrongFocus);
        setFixedHeight(56);
        GlobalCallbackShortcuts::attach(this,
                                        {ShortcutConfig(Qt::Key_Return, false).bind(m_onOpen),
                                         ShortcutConfig(Qt::Key_Enter, false).bind(m_onOpen),
                                         ShortcutConfig(Qt::Key_Space, false).bind(m_onOpen)});
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const ColorTheme& c = ThemeManager::instance().palette();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(hasFocus() ? QPen(c.primary, 2) : QPen(c.textMedium, 1));
        p.setBrush(c.surface);
        // The inset of 1 keeps the 2-wide focus pen inside the widget, so it is not clipped at the
        // edges.
        p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 8, 8);
    }
    void mousePressEvent(QMouseEvent* e) override
    {
        if (e->button() == Qt::LeftButton) {
            FocusNodeX::requestFocus(this, Qt::MouseFocusReason);
            m_onOpen();
        }
    }
    // The frame's colour and width depend on the focus, so both focus events must repaint.
    void focusInEvent(QFocusEvent*) override { update(); }
    void focusOutEvent(QFocusEvent*) override { update(); }

private:
    std::function<void()> m_onOpen;
};

// One check box line of the menu; a click or activation toggles it.
class MultiSelectRow : public QAbstractButton {
public:
    // The button's own text is not painted, since paintEvent() is replaced; the child label shows
    // it. The mark and the label let mouse events through, so a click anywhere on the line reaches
    // the button.
    MultiSelectRow(const QString& text)
    {
        setObjectName(QStringLiteral("multiSelectRow"));
        setText(text);
        setFocusPolicy(Qt::StrongFocus);
        setFixedHeight(MultiSelectDropdownBase::kRowHeight);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(20, 0, 20, 0);
        row->setSpacing(12);
        m_mark = new ChoiceMarkWidget(ChoiceMarkWidget::Kind::checkbox);
        m_mark->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_mark->setFocusPolicy(Qt::NoFocus);
        row->addWidget(m_mark);
        m_label = new QLabel(text);
        m_label->setTextFormat(Qt::PlainText);
        m_label->setAttribute(Qt::WA_TransparentForMouseEvents);
        row->addWidget(m_label, 1);
    }
    // Changes the looks only. The row keeps no ticked state of its own, so the caller must pass
    // the field's current answer after each change.
    void setTicked(bool ticked)
    {
        const ColorTheme& c = ThemeManager::instance().palette();
        m_mark->setMark(ticked);
        m_mark->setColors(c.primary, c.textMedium);
        QFont f = m_label->font();
        f.setWeight(ticked ? QFont::Medium : QFont::Normal);
        m_label->setFont(f);
        ControlStyles::textColor(m_label, ticked ? c.textHigh : c.textHint, false);
    }
    QLabel* label() const { return m_label; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        // Without focus nothing is drawn here and the menu's surface shows through.
        if (!hasFocus())
            return;
        const ColorTheme& c = ThemeManager::instance().palette();
        QPainter p(this);
        p.fillRect(rect(), c.focusedBackground());
        p.setPen(QPen(c.primary, 2));
        p.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
    }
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
    ChoiceMarkWidget* m_mark = nullptr;
    QLabel* m_label = nullptr;
};

} // namespace

// Builds the widgets only. The item methods are still pure virtual at this point, so whatever
// depends on items waits for setUp().
MultiSelectDropdownBase::MultiSelectDropdownBase(QString searchHintText, QWidget* parent)
    : QWidget(parent), m_searchHint(std::move(searchHintText))
{
    setObjectName(QStringLiteral("multiSelectDropdown"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_face = new MultiSelectFace([this] { openMenu(); });
    // Read as "label: chosen" by the label of its form row, else by the search's hint.
    setAccessibleAs(m_face,
                    {.role = QAccessible::ComboBox,
                     .name =
                         [this] {
                             const QString shown = accessibleTextsIn(m_face);
                             QString label = formRowLabelOf(this);
                             if (label.isEmpty())
                                 label = m_searchHint;
                             return label.isEmpty() ? shown : label + QStringLiteral(": ") + shown;
                         },
                     .press = [this] { openMenu(); }});
    auto* faceRow = new QHBoxLayout(m_face);
    faceRow->setContentsMargins(16, 0, 16, 0);
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setWidgetResizable(true);
    // Clicks on the chips pass through to the face, which opens the menu.
    scroll->setAttribute(Qt::WA_TransparentForMouseEvents);
    scroll->viewport()->setAutoFillBackground(false);
    // The height is fixed and both scroll bars are off, so chips that do not fit the width are cut
    // off instead of wrapping or making the face taller.
    scroll->setFixedHeight(32);
    m_chipRow = new QWidget;
    m_chipRow->setObjectName(QStringLiteral("multiSelectChips"));
    m_chipLayout = new QHBoxLayout(m_chipRow);
    m_chipLayout->setContentsMargins(0, 0, 0, 0);
    m_chipLayout->setSpacing(4);
    scroll->setWidget(m_chipRow);
    // The chips stand on the field's fill (a scroll area fills the view it is given).
    m_chipRow->setAutoFillBackground(false);
    faceRow->addWidget(scroll, 1);
    column->addWidget(m_face);
}

MultiSelectDropdownBase::~MultiSelectDropdownBase()
{
    // Must be set before the close. Closing may resume runMenu() while this destructor runs, when
    // its guarded pointer is not yet null but the subclass with the item methods is already gone;
    // the flag makes it stop there.
    m_destroying = true;
    if (m_popover)
        m_popover->close();
}

// To be called from the subclass's constructor once its items and selection are in place, because
// both steps call the virtual item methods.
void MultiSelectDropdownBase::setUp()
{
    computeFocusItemIndex();
    refreshFace();
}

QList<QWidget*> MultiSelectDropdownBase::chips() const
{
    QList<QWidget*> out;
    // The cast skips the "-" label, and also the closing stretch, which has no widget.
    for (int i = 0; i < m_chipLayout->count(); ++i)
        if (auto* chip = qobject_cast<GlobalChipWidget*>(m_chipLayout->itemAt(i)->widget()))
            out.append(chip);
    return out;
}

void MultiSelectDropdownBase::refreshFace()
{
    const ColorTheme& c = ThemeManager::instance().palette();
    // takeAt() gives up the layout item but not its widget, which stays a child of the chip row.
    // It is hidden at once because deleteLater() acts only when control returns to the event loop,
    // and old chips would otherwise show among the new ones.
    while (QLayoutItem* item = m_chipLayout->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    const QStringList labels = selectionLabels();
    if (labels.isEmpty()) {
        auto* dash = new QLabel(QStringLiteral("-"));
        dash->setObjectName(QStringLiteral("multiSelectEmpty"));
        ControlStyles::textColor(dash, c.textHint, false);
        m_chipLayout->addWidget(dash, 0, Qt::AlignVCenter);
    }
    for (const QString& label : labels) {
        auto* text = new QLabel(label);
        // Keeps a label that contains markup from being rendered as rich text.
        text->setTextFormat(Qt::PlainText);
        QFont f = text->font();
        f.setPixelSize(viewTextSizes().chipPixels);
        text->setFont(f);
        m_chipLayout->addWidget(
            new GlobalChipWidget({.backgroundColor = kMultiSelectChipFill, .textColor = c.textHigh}, text), 0,
            Qt::AlignVCenter);
    }
    m_chipLayout->addStretch(1);
}

// Picks the first ticked item in list order, not in ticking order: with items A, B, C, D and the
// selection D, B the result is 1. It stays 0 when nothing is ticked, or when there is a search
// field, which takes the focus instead.
void MultiSelectDropdownBase::computeFocusItemIndex()
{
    m_focusItemIndex = 0;
    if (hasSearch())
        return;
    for (int i = 0; i < itemCount(); ++i)
        if (isSelectedAt(i)) {
            m_focusItemIndex = i;
            return;
        }
}

// The index must be a valid item index. The subclass changes the selection and reports it first,
// so a change callback runs before the row and the chips are updated.
void MultiSelectDropdownBase::toggle(int index)
{
    applyToggle(index);
    if (m_menu)
        m_menu->refreshRow(index);
    refreshFace();
}

void MultiSelectDropdownBase::openMenu()
{
    if (m_open)
        return;
    // Set before the coroutine starts, so further calls do nothing until runMenu() clears it after
    // the popover has closed.
    m_open = true;
    spawn(runMenu(), QStringLiteral("multiselect menu"));
}

// Only asks the popover to close; the open flag and the menu pointers are reset by runMenu() when
// its wait ends.
void MultiSelectDropdownBase::closeMenu()
{
    if (m_popover)
        m_popover->close();
}

QCoro::Task<void> MultiSelectDropdownBase::runMenu()
{
    // The field can be destroyed while the popover is up, so the builder and the code after the
    // wait check this guarded pointer before using any member.
    QPointer<MultiSelectDropdownBase> self(this);
    auto task = GlobalPopover::show(m_face, [self](GlobalPopover* popover) -> QWidget* {
        if (!self)
            return nullptr;
        popover->setMinimumWidth(0);
        if (popover->layout())
            popover->layout()->setContentsMargins(0, 0, 0, 0);
        auto* menu = new MultiSelectMenuWidget(self, self->m_face->width());
        self->m_menu = menu;
        self->m_popover = popover;
        return menu;
    });
    // The menu is known here only if show() has already run the builder above. The timer holds a
    // guarded pointer because the menu may be gone before the 100 ms are over.
    if (m_menu) {
        QPointer<MultiSelectMenuWidget> menu = m_menu;
        m_openTimer = appClock().singleShot(100, [menu] {
            if (menu)
                menu->focusInitial();
        });
    }
    co_await std::move(task);
    // The order matters: the flag is a member and may be read only once the pointer has proved
    // non-null.
    if (!self || self->m_destroying)
        co_return;
    // A menu closed within the 100 ms must not take the focus after it has been handed back to the
    // face.
    m_openTimer.cancel();
    m_open = false;
    m_menu = nullptr;
    m_popover = nullptr;
    // The ticks may have changed while the menu was open, so the row to focus at the next opening
    // is worked out again.
    computeFocusItemIndex();
    if (isVisible())
        FocusNodeX::requestFocus(m_face);
}

// Keeps a plain pointer to the field, which must therefore outlive every use of this menu. Items
// are read once here, and the row at position i stands for item i; toggle(), refreshRow() and
// applyFilter() rely on that match.
MultiSelectMenuWidget::MultiSelectMenuWidget(MultiSelectDropdownBase* field, int width) : m_field(field)
{
    setObjectName(QStringLiteral("multiSelectMenu"));
    setAccessibleAs(this, {.role = QAccessible::List});
    setFocusPolicy(Qt::StrongFocus);
    setFixedWidth(width);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(1, 4, 1, 4);
    outer->setSpacing(0);
    if (field->hasSearch()) {
        m_search = new QLineEdit;
        m_search->setObjectName(QStringLiteral("multiSelectSearch"));
        m_search->setPlaceholderText(field->searchHintText());
        m_search->setAccessibleName(field->searchHintText());
        m_search->setFixedHeight(50);
        ControlStyles::menuSearchField(m_search);
        connect(m_search, &QLineEdit::textChanged, this, &MultiSelectMenuWidget::applyFilter);
        outer->addWidget(new GlobalKeyboardTraversalWidget(KeyboardTraversalOptions{}, m_search));
    }
    auto* column = new QWidget;
    auto* rows = new QVBoxLayout(column);
    rows->setContentsMargins(4, 0, 4, 0);
    rows->setSpacing(0);
    for (int i = 0; i < field->itemCount(); ++i) {
        auto* row = new MultiSelectRow(field->itemLabelAt(i));
        row->setTicked(field->isSelectedAt(i));
        connect(row, &QAbstractButton::clicked, this, [this, i] { m_field->toggle(i); });
        m_rows.append(row);
        rows->addWidget(row);
    }
    // Keeps the rows at the top when a filter leaves fewer than the list has room for.
    rows->addStretch(1);
    m_scroll = new QScrollArea;
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setFocusPolicy(Qt::NoFocus);
    m_scroll->setWidget(column);
    m_scroll->viewport()->setAutoFillBackground(false);
    column->setAutoFillBackground(false);
    const int searchHeight = m_search ? 50 : 0;
    // Three items give 120. Five items bring the search field, so the limit is 250 - 50 = 200,
    // just the height of five rows; more items scroll. The height is set once, so filtering does
    // not shrink the menu.
    m_scroll->setFixedHeight(std::min(int(m_rows.size()) * MultiSelectDropdownBase::kRowHeight,
                                      MultiSelectDropdownBase::kMenuMaxHeight - searchHeight));
    outer->addWidget(m_scroll);
    // While the search field has the focus the cast gives null and no row is clicked.
    GlobalCallbackShortcuts::attach(this, {ShortcutConfig(Qt::Key_Space, false).bind([] {
                                        if (auto* row = qobject_cast<QAbstractButton*>(QApplication::focusWidget()))
                                            row->click();
                                    })});
    // Moving through the rows by keyboard would otherwise leave the focused one outside the
    // visible part. The ancestor check ignores focus changes elsewhere, such as to the search
    // field.
    onApplicationFocusChange(this, [this, column](QWidget*, QWidget* now) {
        if (now && column->isAncestorOf(now))
            m_scroll->ensureWidgetVisible(now, 0, 0);
    });
}

void MultiSelectMenuWidget::refreshRow(int index)
{
    if (index >= 0 && index < m_rows.size())
        static_cast<MultiSelectRow*>(m_rows.at(index))->setTicked(m_field->isSelectedAt(index));
}

// Rows are hidden, not removed, so their positions still match the items and their ticks are kept.
// "an" leaves both "Banana" and "ORANGE" visible, and an empty text shows every row again.
void MultiSelectMenuWidget::applyFilter(const QString& text)
{
    for (int i = 0; i < m_rows.size(); ++i)
        m_rows.at(i)->setVisible(m_field->itemLabelAt(i).contains(text, Qt::CaseInsensitive));
}

void MultiSelectMenuWidget::focusInitial()
{
    QWidget* target = m_search;
    // With no items the index 0 fails this check, so there is no target and the menu itself stays
    // focusable.
    if (!target && m_field->focusItemIndex() < m_rows.size())
        target = m_rows.at(m_field->focusItemIndex());
    if (target) {
        FocusNodeX::requestFocus(target);
        // Once a child has been asked to take the focus, the menu stops being a focus stop of its
        // own.
        setFocusPolicy(Qt::NoFocus);
    }
}

void MultiSelectMenuWidget::paintEvent(QPaintEvent*)
{
    const ColorTheme& c = ThemeManager::instance().palette();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(c.primary, 1));
    p.setBrush(c.surface);
    // The half-pixel inset centres the 1-wide pen on whole pixels, so the straight edges stay
    // sharp under antialiasing.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
}

} // namespace tallyra
