/*
 * Draws a case's checklists as foldable blocks of rows and passes given answers and folds on to
 * the cubit. The cubit's changes and new inputs lead to a render, which builds a plain Look for
 * each block; the block in turn builds one for each row. Both compare the new Look with the held
 * one and touch only what differs, so live buttons survive most passes along with their focus.
 * Taps and keys go the other way through callbacks, and the result comes back as another render.
 * The rest of the code keeps keyboard focus on something useful when a focused button disappears,
 * after a declined start, or once a retried read succeeds.
 */
#include "service/service_order_case/checklist/service_order_checklist_card_widget.h"

#include <QApplication>
#include <QDate>
#include <QFrame>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QToolTip>
#include <QVBoxLayout>

#include "core/diagnostics/failure_text.h"
#include "core/extensions/focus_extensions.h"
#include "core/extensions/late_focus.h"
#include "core/extensions/string_extensions.h"
#include "core/keyboard/key_router.h"
#include "core/state/spawn.h"
#include "core/theme/app_theme.h"
#include "core/theme/control_styles.h"
#include "core/theme/state_colors.h"
#include "core/theme/symbol_icon.h"
#include "core/theme/view_styles.h"
#include "core/time/clock.h"
#include "core/ui/accessible.h"
#include "data/device/device_context_helpers.h"
#include "data/device/device_manager.h"
#include "l10n/app_localizations.h"
#include "l10n/l10n.h"
#include "service/service_order_case/checklist/service_order_checklist_answer_views.h"
#include "service/service_order_case/checklist/service_order_checklist_mark.h"
#include "service/service_order_case/rules/service_order_case_timeline.h"
#include "service/service_order_case/service_order_case_focus.h"
#include "service/service_order_case/state/service_order_case_cubit.h"
#include "service/service_order_case/terms/service_order_terms_signing_dialog.h"
#include "service/service_order_case/ui_functions/on_answer_service_order_checklist_item.h"
#include "service/service_order_case/widgets/service_order_case_section_heading.h"
#include "service/service_order_intake/widgets/service_order_intake_caution_line.h"
#include "service/service_orders/service_order_cells.h"
#include "widgets/buttons.h"
#include "widgets/symbol_icon_view.h"
#include "widgets/working_indicator.h"

namespace tallyra {

namespace {

constexpr char32_t kChecklistCardGlyph = 0xE065;

// The text comes from case data, so it is pinned to plain text; QLabel's automatic format would
// render an item that happens to contain markup. Without a colour the theme's body colour stays.
// The label has no parent yet, so the layout it is added to gives it one.
QLabel* checklistCardLabel(const QString& text, int weight = 400, std::optional<QColor> color = std::nullopt)
{
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    TextStyle style = ThemeManager::instance().theme().textTheme.bodyMedium.withWeight(weight);
    if (color)
        style = style.withColor(*color);
    ControlStyles::textStyle(label, style);
    return label;
}

// A block's header: focusable, Enter or a tap toggles it; a focus border while focused.
class ChecklistCardHeader : public QWidget, public KeyChainNode {
public:
    explicit ChecklistCardHeader(std::function<void()> onToggled) : m_onToggled(std::move(onToggled))
    {
        // Read by the texts it shows; a reader's press toggles the block.
        setAccessibleAs(this, {.role = QAccessible::Button, .press = [this] {
                                   if (auto onToggled = m_onToggled)
                                       onToggled();
                               }});
        setFocusPolicy(Qt::StrongFocus);
        setMinimumHeight(touchModeAdaptiveValue(40, 48));
        setObjectName(QStringLiteral("ServiceOrderChecklistBlockHeader"));
    }
    void setFill(const QColor& fill)
    {
        if (fill == m_fill)
            return;
        m_fill = fill;
        update();
    }
    Stage keyStage() const override { return Stage::handler; }
    // Keypad Enter arrives with KeypadModifier set, so that one modifier is masked out before the
    // test; Ctrl+Enter or Shift+Enter still falls through as ignored. Releases are ignored too,
    // otherwise one press would toggle the block open and closed again.
    KeyResult onChainKey(const QKeyEvent& event) override
    {
        // Key-downs come as they are decided (a shortcut override), releases apart.
        if (event.type() != QEvent::KeyRelease && (event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter)
            && (event.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            toggle();
            return KeyResult::handled;
        }
        return KeyResult::ignored;
    }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (event->button() != Qt::LeftButton)
            return;
        // Taken before the toggle, so the keyboard continues from the header that was tapped.
        // Other mouse buttons neither move the focus nor toggle.
        FocusNodeX::requestFocus(this, Qt::MouseFocusReason);
        toggle();
    }
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // An invalid colour means no fill, which is how a block that has not passed resets its
        // header.
        if (m_fill.isValid())
            p.fillRect(rect(), m_fill);
        if (hasFocus()) {
            p.setPen(QPen(ThemeManager::instance().palette().primary.darker(130), 2));
            // The pen is 2 wide and centred on its path, so the rectangle is pulled in by 1 on
            // each side to keep the whole stroke inside the widget.
            p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 4, 4);
        }
    }
    void focusInEvent(QFocusEvent* event) override
    {
        QWidget::focusInEvent(event);
        update();
    }
    void focusOutEvent(QFocusEvent* event) override
    {
        QWidget::focusOutEvent(event);
        update();
    }

private:
    void toggle()
    {
        // Later: the toggle publishes a state, and the card takes it in after this key.
        auto onToggled = m_onToggled;
        // The timer has no context object and so fires even if the header is deleted first. That
        // is why the lambda holds its own copy of the callback and nothing of the header.
        QTimer::singleShot(0, [onToggled] { onToggled(); });
    }
    std::function<void()> m_onToggled;
    QColor m_fill;
};

// A line 64 wide filled to the share answered.
class ChecklistCardProgress : public QWidget {
public:
    ChecklistCardProgress() { setFixedSize(64, 4); }
    void set(double share, const QColor& ink)
    {
        // Called on each changed block look, so an equal share and ink return without a repaint.
        if (share == m_share && ink == m_ink)
            return;
        m_share = share;
        m_ink = ink;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(ThemeManager::instance().palette().outlineLight);
        p.drawRoundedRect(QRectF(rect()), 2, 2);
        p.setBrush(m_ink);
        // The share is expected between 0 and 1: three of five answered gives 0.6, which fills
        // 38.4 of the 64 wide track.
        p.drawRoundedRect(QRectF(0, 0, width() * m_share, height()), 2, 2);
    }

private:
    double m_share = 0;
    QColor m_ink;
};

// The live answer of a row around its control. When it goes (hidden or deleted) while the focus
// is on one of its buttons, the case's focus moves after the frame to the work column, or the
// rail, unless by then it shows again.
class ServiceOrderChecklistLiveAnswer : public QWidget {
public:
    explicit ServiceOrderChecklistLiveAnswer(ServiceOrderChecklistAnswerControlWidget* control) : m_control(control)
    {
        setObjectName(QStringLiteral("ServiceOrderChecklistLiveAnswer"));
        setFocusPolicy(Qt::NoFocus);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(0, 0, 0, 0);
        row->addWidget(control);
    }
    // Runs while the buttons are still children, since QWidget deletes them only after this body;
    // isAncestorOf can therefore still find the focused one.
    ~ServiceOrderChecklistLiveAnswer() override { handOverFocus(); }
    ServiceOrderChecklistAnswerControlWidget* control() const { return m_control; }

protected:
    // Looked up early and kept, because the lookup starts from the widget's place in the tree and
    // a row on its way out may no longer have that place. A reparent or a show refreshes it.
    bool event(QEvent* event) override
    {
        // The case focus of where it now stands.
        if (event->type() == QEvent::ParentChange || event->type() == QEvent::Show)
            m_caseFocus = ServiceOrderCaseFocus::of(this);
        return QWidget::event(event);
    }
    void hideEvent(QHideEvent* event) override
    {
        QWidget::hideEvent(event);
        // A spontaneous hide comes from the window system, for example when the window is
        // minimised. The answer is still there when the window returns, so the focus is left
        // alone.
        if (!event->spontaneous())
            handOverFocus();
    }

private:
    void handOverFocus()
    {
        QWidget* focused = QApplication::focusWidget();
        if (!m_caseFocus || !focused || !isAncestorOf(focused))
            return;
        // When called from the destructor this pointer is null by the time the frame has passed,
        // so the check answers false and the focus moves on. After a mere hide it stays valid and
        // the check asks whether the answer is visible again.
        QPointer<QWidget> self(this);
        m_caseFocus->focusWorkOrRailAfterFrame([self] { return self && self->isVisible(); });
    }

    ServiceOrderChecklistAnswerControlWidget* m_control;
    QPointer<ServiceOrderCaseFocus> m_caseFocus;
};

// What one row shows.
struct ChecklistRowLook {
    ServiceOrderChecklistShownItem shown;
    bool live = false;
    bool narrow = false;
    bool blockPassed = false;
    // Who answered when reads against this day.
    QDate today;

    // setLook returns early on equality, so whatever a row paints or lays out from outside itself
    // has to be a field here, or a change to it would not reach the screen.
    bool operator==(const ChecklistRowLook&) const = default;
};

// A few heights by width: the layouts around a row ask for more than one width in a pass.
class ChecklistHeightsByWidth {
public:
    static constexpr int kSlots = 4;
    // An unused slot holds width -1, which matches no real width. A miss returns nothing and the
    // caller measures, then stores the result with put.
    std::optional<int> find(int width) const
    {
        for (int i = 0; i < kSlots; ++i)
            if (m_width[i] == width)
                return m_height[i];
        return std::nullopt;
    }
    // The slots are used in turn: with four widths stored, a fifth overwrites the first. Callers
    // put only after a failed find, so a width does not take two slots.
    void put(int width, int height)
    {
        m_width[m_next] = width;
        m_height[m_next] = height;
        m_next = (m_next + 1) % kSlots;
    }
    // Only the widths are reset, which is enough to make each slot miss. The next slot to write
    // can stay where it is.
    void clear() { std::fill(std::begin(m_width), std::end(m_width), -1); }

private:
    int m_width[kSlots]{-1, -1, -1, -1};
    int m_height[kSlots]{};
    int m_next = 0;
};

// The rows' font, made again only when the theme's style changes.
const QFont& checklistRowFont()
{
    // One font is shared by measuring and painting, so the text wraps in paintEvent just as
    // placesFor measured it. Callers get a reference to the static, whose contents change when the
    // theme's style does.
    static TextStyle made;
    static QFont font;
    const TextStyle& style = ThemeManager::instance().theme().textTheme.bodyMedium;
    if (!(style == made) || font.family().isEmpty()) {
        made = style;
        font = style.toFont();
    }
    return font;
}

constexpr int kRowMarginX = 12;
constexpr int kRowMarginY = 4;
constexpr int kRowSpacing = 12;
// A fixed slot rather than the text's own width, so in wide rows the item texts wrap at the same
// edge whether or not there is an answer to name.
constexpr int kAnsweredBySlot = 112;

} // namespace

// One checkpoint: a divider above, the item text and who answered when, painted, with the live
// control or the read-only mark beside them.
class ServiceOrderChecklistItemRowWidget : public QWidget {
public:
    ServiceOrderChecklistItemRowWidget(
        const QString& uid, int position,
        std::function<void(const ServiceOrderChecklistShownItem&, std::optional<bool>)> onAnswered)
        : m_uid(uid), m_position(position), m_onAnswered(std::move(onAnswered))
    {
        setObjectName(QStringLiteral("ServiceOrderChecklistRow"));
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }

    const ChecklistRowLook& look() const { return m_look; }

    // Takes the row from its old look to the new one, rebuilding only the parts whose inputs
    // changed. m_look is replaced before the make functions run because they read it, and the copy
    // in was serves the comparisons. m_built is needed since a first look could equal the default
    // one and would otherwise build nothing.
    void setLook(const ChecklistRowLook& look)
    {
        if (m_built && look == m_look)
            return;
        const bool first = !m_built;
        const ChecklistRowLook was = m_look;
        m_look = look;
        m_built = true;
        if (first || look.shown.item != was.shown.item) {
            setProperty("tallyraKey", QStringLiteral("%1:%2").arg(m_position).arg(look.shown.item));
            setAccessibleName(look.shown.item);
        }
        // The day counts only with a stored answer, because its short time is worded relative to
        // now. When the day turns, the text is made again although the answer itself is the same.
        if (first || look.shown.storedAnswer != was.shown.storedAnswer || look.shown.isSaving != was.shown.isSaving
            || (look.today != was.today && look.shown.storedAnswer))
            makeAnsweredBy();
        // A row that stays live keeps its control and only gets the new answer, so the button just
        // pressed is not destroyed and keeps the focus. Going live or read-only swaps the whole
        // part, and a read-only mark is replaced when its answer changes.
        if (first || look.live != was.live)
            makeAnswerPart();
        else if (look.live)
            m_live->control()->setAnswer(look.shown.checked);
        else if (look.shown.checked != was.shown.checked)
            makeAnswerPart();
        // Cached heights belong to the old look: another item text, a narrow layout or the saving
        // indicator can change the height at the same width. Clearing must come before
        // updateGeometry and place, which measure again.
        m_heights.clear();
        m_textHeights.clear();
        updateGeometry();
        // If the new look needs the same size, no resizeEvent follows, so the parts are placed
        // here as well; a newly made answer part would otherwise have no geometry.
        place();
        update();
    }

    bool hasHeightForWidth() const override { return true; }
    // Layouts ask this repeatedly within a pass, so the result is cached by width. The caches are
    // mutable because the question is const.
    int heightForWidth(int width) const override
    {
        if (const std::optional<int> known = m_heights.find(width))
            return *known;
        const int height = placesFor(width).height;
        m_heights.put(width, height);
        return height;
    }
    QSize sizeHint() const override { return {480, heightForWidth(480)}; }
    QSize minimumSizeHint() const override
    {
        // Both margins, one gap, the answer part and 48 for the text: a read-only row asks for 24
        // + 12 + 20 + 48 = 104.
        return {2 * kRowMarginX + kRowSpacing + answerPartSize().width() + 48, minimumRowHeight()};
    }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        place();
    }
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        const ColorTheme& palette = ThemeManager::instance().palette();
        const ServiceOrderChecklistTone pass = serviceOrderChecklistTone(true);
        QColor ground;
        // A passed block tints its rows alike, so the single row's pass fill matters only while
        // some other item keeps the block from passing. Both go by landedChecked while the control
        // shows checked, so a row can show an answer before it takes the pass colours.
        if (m_look.blockPassed)
            ground = doneTint();
        else if (m_look.shown.landedChecked == std::optional<bool>(true))
            ground = pass.fill;
        // Starts one pixel down, leaving the top line to the divider. With no ground set, the
        // parent's background shows through.
        if (ground.isValid())
            p.fillRect(rect().adjusted(0, 1, 0, 0), ground);
        p.fillRect(QRect(0, 0, width(), 1), palette.divider);
        const Places at = placesFor(width());
        p.setFont(checklistRowFont());
        p.setPen(m_look.shown.landedChecked == std::optional<bool>(true) ? pass.ink : rowTextStyle().color);
        p.drawText(at.text, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignVCenter, m_look.shown.item);
        if (!m_shortBy.isEmpty()) {
            p.setPen(palette.textMedium);
            p.drawText(at.answeredBy, Qt::AlignVCenter | (m_look.narrow ? Qt::AlignLeft : Qt::AlignRight), m_shortBy);
        }
    }
    bool event(QEvent* event) override
    {
        if (event->type() == QEvent::ToolTip) {
            auto* help = static_cast<QHelpEvent*>(event);
            // The short text is painted rather than being a widget of its own, so its tooltip area
            // has to be tested by hand against the same place paintEvent uses. Elsewhere in the
            // row an open tooltip is closed.
            if (!m_longBy.isEmpty() && placesFor(width()).answeredBy.contains(help->pos()))
                QToolTip::showText(help->globalPos(), m_longBy, this);
            else
                QToolTip::hideText();
            return true;
        }
        return QWidget::event(event);
    }

private:
    struct Places {
        QRect text;
        QRect answeredBy;
        QRect answer;
        int height = 0;
    };

    static TextStyle rowTextStyle() { return ThemeManager::instance().theme().textTheme.bodyMedium; }
    static int minimumRowHeight() { return 1 + touchModeAdaptiveValue(40, 64); }

    QSize answerPartSize() const
    {
        if (m_look.live) {
            const int square = ServiceOrderChecklistAnswerControlWidget::squareSize();
            // Pass and fail squares side by side with 8 between them. This has to match how the
            // control lays itself out, as place gives it exactly this size.
            return {2 * square + 8, square};
        }
        return {20, 20};
    }
    bool showsAnsweredBy() const { return m_look.shown.isSaving || !m_shortBy.isEmpty(); }
    QSize answeredBySize() const
    {
        if (m_look.shown.isSaving)
            return {16, 16};
        if (m_shortBy.isEmpty())
            return {};
        return m_shortBySize;
    }

    // Where the parts stand in a row of width: the row centres its parts on one line.
    Places placesFor(int width) const
    {
        // The single source of the row's geometry, used for the height, the child widgets, the
        // painting and the tooltip. Wide example, read-only at 600: the answer starts at 600 - 12
        // - 20 = 568, the text ends at 568 - 12 - 124 = 432 and is 420 wide. A narrow row drops
        // the 124 and gets 544, with who answered below the text.
        Places at;
        const QSize answer = answerPartSize();
        const QSize by = answeredBySize();
        const int answerLeft = width - kRowMarginX - answer.width();
        int textRight = answerLeft - kRowSpacing;
        if (!m_look.narrow)
            textRight -= kAnsweredBySlot + kRowSpacing;
        // The floor of 24 keeps the wrap width positive when the row is briefly laid out narrower
        // than its parts; the text may then run under the answer instead of failing to measure.
        const int textWidth = std::max(24, textRight - kRowMarginX);
        std::optional<int> textHeight = m_textHeights.find(textWidth);
        if (!textHeight) {
            // The height of the measuring rectangle is practically unlimited, so only the width
            // makes the text wrap. The flag must be the one paintEvent wraps with.
            textHeight = QFontMetrics(checklistRowFont())
                             .boundingRect(QRect(0, 0, textWidth, 1 << 20), Qt::TextWordWrap, m_look.shown.item)
                             .height();
            m_textHeights.put(textWidth, *textHeight);
        }
        int column = *textHeight;
        if (m_look.narrow && showsAnsweredBy())
            column += 4 + by.height();
        const int content = std::max({column, answer.height(), by.height()});
        // One for the divider, a margin above and below, and the tallest part, but not less than
        // the minimum. With a minimum of 41, a 19 high text beside a 20 high mark needs 29 and
        // gets 41, while a text of 60 gives 69.
        at.height = std::max(minimumRowHeight(), 1 + 2 * kRowMarginY + content);
        // The centre of the area below the divider. At height 69 it is 35, so a 60 high text
        // starts at 5: the divider and the margin of 4.
        const int middle = 1 + (at.height - 1) / 2;
        const int columnTop = middle - column / 2;
        at.text = QRect(kRowMarginX, columnTop, textWidth, *textHeight);
        if (m_look.narrow)
            at.answeredBy = QRect(kRowMarginX, columnTop + *textHeight + 4, std::max(by.width(), 1), by.height());
        else
            at.answeredBy = QRect(textRight + kRowSpacing + kAnsweredBySlot - by.width(), middle - by.height() / 2,
                                  by.width(), by.height());
        at.answer = QRect(answerLeft, middle - answer.height() / 2, answer.width(), answer.height());
        return at;
    }

    // Only the real child widgets are moved here; the texts take their places from placesFor at
    // paint time.
    void place()
    {
        const Places at = placesFor(width());
        if (m_saving)
            m_saving->setGeometry(at.answeredBy);
        if (m_answerPart)
            m_answerPart->setGeometry(at.answer);
    }

    // Fills one slot with either the working indicator or the painted text. Saving wins over a
    // stored answer, so the previous name and time disappear while a new answer is on its way.
    // Starting from empty also clears a row whose answer was taken back.
    void makeAnsweredBy()
    {
        delete m_saving;
        m_saving = nullptr;
        m_shortBy.clear();
        m_shortBySize = {};
        m_longBy.clear();
        const ServiceOrderChecklistShownItem& shown = m_look.shown;
        if (shown.isSaving) {
            m_saving = new GlobalWorkingIndicatorWidget(16, std::nullopt, this);
            m_saving->setObjectName(QStringLiteral("ServiceOrderChecklistSaving"));
            m_saving->show();
        } else if (shown.storedAnswer) {
            const AppLocalizations& l = AppLocalizations::current();
            const QTimeZone zone = serviceOrderTermsTenantZone();
            const QDateTime at = shown.storedAnswer->answeredAt.toQDateTime();
            QString shortText = formatServiceOrderChecklistAnsweredAt(at, intlLocale(), l, appClock().now(), zone);
            QString longText = formatServiceOrderCaseEventAt(at, intlLocale(), l, appClock().now(), zone);
            const QString name = shown.storedAnswer->tenantUserDisplayName.trimmed();
            // Without a name only the time is shown, with no leading separator. Otherwise the
            // short form is initials, a dot and the short time, and the full name and longer time
            // are left to the tooltip.
            if (!name.isEmpty()) {
                longText = name + QStringLiteral(", ") + longText;
                shortText = StringX::getInitials(name) + QStringLiteral(" \u00B7 ") + shortText;
            }
            // One line in its slot, cut with an ellipsis.
            const QFontMetrics metrics(checklistRowFont());
            m_shortBy = metrics.elidedText(shortText, Qt::ElideRight, kAnsweredBySlot);
            m_shortBySize = {std::min(kAnsweredBySlot, metrics.horizontalAdvance(m_shortBy)), metrics.height()};
            m_longBy = longText;
        }
        setProperty("answeredBy", m_shortBy);
    }

    // Builds one of three parts: the live control, the mark of a given answer, or the empty value
    // sign. m_live points to the same widget as m_answerPart when live and is null otherwise, so
    // both are reset together.
    void makeAnswerPart()
    {
        delete m_answerPart;
        m_answerPart = nullptr;
        m_live = nullptr;
        if (m_look.live) {
            auto* control = new ServiceOrderChecklistAnswerControlWidget(
                m_look.shown.checked,
                [this](std::optional<bool> answer) {
                    // Reads the look at the moment of the press, not the one the control was built
                    // with, since the control outlives many looks. The callback thus gets the
                    // answer now shown as the previous one.
                    if (m_onAnswered)
                        m_onAnswered(m_look.shown, answer);
                },
                true);
            control->passButton()->setProperty("tallyraChecklistKey",
                                               QStringLiteral("pass:%1:%2").arg(m_uid).arg(m_position));
            control->failButton()->setProperty("tallyraChecklistKey",
                                               QStringLiteral("fail:%1:%2").arg(m_uid).arg(m_position));
            m_live = new ServiceOrderChecklistLiveAnswer(control);
            m_answerPart = m_live;
        } else if (m_look.shown.checked) {
            m_answerPart = new ServiceOrderChecklistMarkWidget(*m_look.shown.checked);
        } else {
            m_answerPart = new ServiceOrderEmptyValueWidget;
        }
        m_answerPart->setParent(this);
        // A child added to a parent that is already visible stays hidden until it is shown
        // explicitly. Its geometry comes from the place call at the end of setLook.
        m_answerPart->show();
    }

    QString m_uid;
    int m_position;
    std::function<void(const ServiceOrderChecklistShownItem&, std::optional<bool>)> m_onAnswered;
    ChecklistRowLook m_look;
    bool m_built = false;
    QString m_shortBy;
    QString m_longBy;
    GlobalWorkingIndicatorWidget* m_saving = nullptr;
    QWidget* m_answerPart = nullptr;
    ServiceOrderChecklistLiveAnswer* m_live = nullptr;
    QSize m_shortBySize;
    mutable ChecklistHeightsByWidth m_heights;
    // Kept by text width, apart from m_heights by row width, so paintEvent and place can call
    // placesFor at each pass without wrapping the text again.
    mutable ChecklistHeightsByWidth m_textHeights;
};

// One checklist: its header with the progress, and its rows while open. A passed block is filled
// with the pass fill. Rows are kept by position and item text.
class ServiceOrderChecklistBlockWidget : public QWidget {
public:
    struct Look {
        QString title;
        QList<ServiceOrderChecklistShownItem> shown;
        bool open = false;
        bool live = false;
        bool narrow = false;
        QDate today;

        bool operator==(const Look&) const = default;
    };

    // Builds the header and an empty, hidden rows area; setLook supplies the content. The header's
    // order is title, count, progress, stretch and arrow, and the failed chip is later inserted
    // beside the progress.
    ServiceOrderChecklistBlockWidget(
        const QString& uid, std::function<void()> onToggled,
        std::function<void(const ServiceOrderChecklistShownItem&, std::optional<bool>)> onAnswered)
        : m_uid(uid), m_onAnswered(std::move(onAnswered))
    {
        setObjectName(QStringLiteral("ServiceOrderChecklistBlock"));
        setProperty("tallyraKey", uid);
        m_column = new QVBoxLayout(this);
        m_column->setContentsMargins(0, 0, 0, 0);
        m_column->setSpacing(0);

        m_header = new ChecklistCardHeader(std::move(onToggled));
        m_header->setProperty("tallyraChecklistKey", QStringLiteral("header:") + uid);
        m_header->setProperty("tallyraKey", uid);
        auto* headRow = new QHBoxLayout(m_header);
        headRow->setContentsMargins(12, 6, 12, 6);
        headRow->setSpacing(12);
        m_title = checklistCardLabel(QString(), 600);
        headRow->addWidget(m_title);
        m_count = checklistCardLabel(QString());
        m_count->setObjectName(QStringLiteral("ServiceOrderChecklistBlockCount"));
        // Word wrap is turned off again so that the short count stays on one line and the title
        // does the wrapping.
        m_count->setWordWrap(false);
        headRow->addWidget(m_count);
        m_progress = new ChecklistCardProgress;
        headRow->addWidget(m_progress, 0, Qt::AlignVCenter);
        m_headRow = headRow;
        headRow->addStretch(1);
        m_arrow = new SymbolIconView(0xE5CF, 20, ThemeManager::instance().palette().textMedium);
        headRow->addWidget(m_arrow);
        m_column->addWidget(m_header);

        m_rows = new QWidget;
        m_rows->setObjectName(QStringLiteral("ServiceOrderChecklistRows"));
        m_rowsColumn = new QVBoxLayout(m_rows);
        m_rowsColumn->setContentsMargins(0, 0, 0, 0);
        m_rowsColumn->setSpacing(0);
        m_rows->hide();
        m_column->addWidget(m_rows);
    }

    QWidget* header() const { return m_header; }

    void setDividerAbove(bool divider)
    {
        if (divider == m_dividerAbove)
            return;
        m_dividerAbove = divider;
        // The top margin makes room for the one pixel line paintEvent draws there; without it the
        // header would cover the line.
        m_column->setContentsMargins(0, divider ? 1 : 0, 0, 0);
        update();
    }

    // Updates the header on each changed look, whether the block is open or not, and the rows only
    // while it is open. The old look stays in m_look until the comparisons are done, then the new
    // one is moved in, after which look must not be read.
    void setLook(Look look)
    {
        if (m_built && look == m_look)
            return;
        const bool first = !m_built;
        m_built = true;
        const bool passedBefore = m_passed;
        QList<std::optional<bool>> answers;
        // A block without items does not count as passed, although a check over no items would
        // hold trivially.
        bool passed = !look.shown.isEmpty();
        for (const ServiceOrderChecklistShownItem& shown : std::as_const(look.shown)) {
            answers.append(shown.checked);
            // Passed goes by the landed answers while the count and the progress go by the shown
            // ones. A block can therefore read as fully answered before it takes the pass fill.
            passed = passed && shown.landedChecked == std::optional<bool>(true);
        }
        m_passed = passed;
        setProperty("passed", passed);
        const AppLocalizations& l = AppLocalizations::current();
        const ServiceOrderChecklistTone pass = serviceOrderChecklistTone(true);
        const ServiceOrderChecklistTally tally = ServiceOrderChecklistTally::of(answers);
        if (first || look.title != m_look.title)
            m_title->setText(look.title);
        setLabelText(m_count,
                     tally.answered == tally.total ? l.serviceOrderChecklistCardDone(tally.answered, tally.total)
                                                   : l.serviceOrderChecklistCardCount(tally.answered, tally.total));
        if (first || passed != passedBefore) {
            TextStyle count = ThemeManager::instance().theme().textTheme.bodyMedium;
            if (passed)
                count = count.withColor(pass.ink);
            ControlStyles::textStyle(m_count, count);
            m_header->setFill(passed ? pass.fill : QColor());
            update();
        }
        // The guard on the total avoids dividing by zero for an empty block, whose line stays
        // unfilled.
        m_progress->set(tally.total > 0 ? double(tally.answered) / tally.total : 0,
                        passed ? pass.ink : ThemeManager::instance().palette().primary);
        // The failed chip stands only while an item failed.
        if (tally.failed > 0 && !m_chip) {
            m_chip = checklistCardLabel(QString(), 600, stateChipColors(StateTone::red).text);
            m_chip->setObjectName(QStringLiteral("ServiceOrderChecklistFailedChip"));
            m_chip->setWordWrap(false);
            m_chip->setAttribute(Qt::WA_StyledBackground);
            ViewStyles::chipLabel(m_chip, std::nullopt, ViewStyles::opaque(stateChipColors(StateTone::red).fill), 10, 1,
                                  8, false);
            // Placed from the progress's position rather than a fixed index, so the chip lands
            // right after it and before the stretch.
            m_headRow->insertWidget(m_headRow->indexOf(m_progress) + 1, m_chip);
        } else if (tally.failed == 0 && m_chip) {
            delete m_chip;
            m_chip = nullptr;
        }
        if (m_chip)
            setLabelText(m_chip, l.serviceOrderChecklistCardFailedCount(tally.failed));
        m_arrow->setCodePoint(look.open ? 0xE5CE : 0xE5CF);
        m_look = std::move(look);
        // A closed block leaves its rows as they were. Opening changes the look, so the rows catch
        // up here before they are made visible and the outdated ones are not seen.
        if (m_look.open)
            renderRows();
        m_rows->setVisible(m_look.open);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        if (m_passed)
            p.fillRect(rect(), serviceOrderChecklistTone(true).fill);
        if (m_dividerAbove)
            p.fillRect(QRect(0, 0, width(), 1), ThemeManager::instance().palette().divider);
    }

private:
    static void setLabelText(QLabel* label, const QString& text)
    {
        if (label->text() != text)
            label->setText(text);
    }

    // Matches the items to existing rows by taking each used row out of m_rowViews; what is left
    // there afterwards has no item any more. Runs after m_look and m_passed are set, as it reads
    // both.
    void renderRows()
    {
        QHash<QString, ServiceOrderChecklistItemRowWidget*> kept;
        QList<ServiceOrderChecklistItemRowWidget*> order;
        for (qsizetype i = 0; i < m_look.shown.size(); ++i) {
            const ServiceOrderChecklistShownItem& shown = m_look.shown.at(i);
            // The position keeps two items with the same text apart. It also means a shift makes
            // new rows: removing the first of A, B and C turns 1:B into 0:B, which matches nothing
            // held.
            const QString key = QStringLiteral("%1:%2").arg(i).arg(shown.item);
            ServiceOrderChecklistItemRowWidget* row = m_rowViews.take(key);
            if (!row)
                row = new ServiceOrderChecklistItemRowWidget(m_uid, int(i), m_onAnswered);
            row->setLook({shown, m_look.live, m_look.narrow, m_passed, m_look.today});
            kept.insert(key, row);
            order.append(row);
        }
        // What is no longer shown goes.
        for (ServiceOrderChecklistItemRowWidget* gone : std::as_const(m_rowViews)) {
            // Hidden at once so it leaves the screen in this pass, and a live answer inside can
            // hand over the focus. Deletion waits for the event loop, because the render may have
            // been set off from this row's own button.
            gone->hide();
            gone->deleteLater();
        }
        m_rowViews = kept;
        if (order != m_rowOrder) {
            // Goes from the top, so the places before i are already settled. A row that is gone
            // stays in the layout until it is really deleted, and each insert pushes it further
            // back.
            for (qsizetype i = 0; i < order.size(); ++i)
                if (m_rowsColumn->indexOf(order[i]) != i) {
                    m_rowsColumn->removeWidget(order[i]);
                    m_rowsColumn->insertWidget(int(i), order[i]);
                }
            m_rowOrder = order;
        }
    }

    QString m_uid;
    std::function<void(const ServiceOrderChecklistShownItem&, std::optional<bool>)> m_onAnswered;
    Look m_look;
    bool m_built = false;
    bool m_passed = false;
    bool m_dividerAbove = false;
    QVBoxLayout* m_column = nullptr;
    ChecklistCardHeader* m_header = nullptr;
    QLabel* m_title = nullptr;
    QLabel* m_count = nullptr;
    ChecklistCardProgress* m_progress = nullptr;
    QHBoxLayout* m_headRow = nullptr;
    QLabel* m_chip = nullptr;
    SymbolIconView* m_arrow = nullptr;
    QWidget* m_rows = nullptr;
    QVBoxLayout* m_rowsColumn = nullptr;
    QHash<QString, ServiceOrderChecklistItemRowWidget*> m_rowViews;
    QList<ServiceOrderChecklistItemRowWidget*> m_rowOrder;
};

// Connects to the cubit before handing it the case, so a state published by onCaseRead or the job
// types read is rendered. The layout exists by then because a render may need it. The closing
// render covers the case where nothing was published.
ServiceOrderChecklistCardWidget::ServiceOrderChecklistCardWidget(std::shared_ptr<ServiceOrderChecklistCardCubit> cubit,
                                                                 std::shared_ptr<ServiceOrderCaseCubit> caseCubit,
                                                                 ServiceOrder serviceOrder, ServiceOrderCaseReach reach,
                                                                 ServiceOrderStatusChangeFacts facts, QWidget* parent)
    : QWidget(parent), m_cubit(std::move(cubit)), m_case(std::move(caseCubit)), m_serviceOrder(std::move(serviceOrder)),
      m_reach(reach), m_facts(std::move(facts))
{
    setObjectName(QStringLiteral("ServiceOrderCaseChecklist"));
    setProperty("tallyraKey", QStringLiteral("ServiceOrderCaseChecklist"));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    connect(m_cubit.get(), &CubitBase::changed, this, &ServiceOrderChecklistCardWidget::render);
    m_cubit->onCaseRead(m_serviceOrder);
    spawn(m_cubit->onInit(), QStringLiteral("checklist card job types"));
    render();
}

// All inputs are stored before the cubit hears of the case, since a state it publishes renders at
// once and must see the new reach and facts too. An equal case is not handed on, but the render
// still runs because reach and facts decide whether the rows are live.
void ServiceOrderChecklistCardWidget::setInputs(ServiceOrder serviceOrder, ServiceOrderCaseReach reach,
                                                ServiceOrderStatusChangeFacts facts)
{
    const bool other = !(serviceOrder == m_serviceOrder);
    m_serviceOrder = std::move(serviceOrder);
    m_reach = reach;
    m_facts = std::move(facts);
    if (other)
        m_cubit->onCaseRead(m_serviceOrder);
    render();
}

// Decides whether rows show buttons or read-only marks, for all blocks together. A case without a
// stage, or one whose store is other, is read-only whatever else holds.
bool ServiceOrderChecklistCardWidget::isLive() const
{
    const std::optional<ServiceOrderChecklistStageENUM> stage = m_cubit->state().stage();
    if (m_reach.caseStore == ServiceOrderCaseStoreENUM::other || !stage)
        return false;
    switch (*stage) {
    case ServiceOrderChecklistStageENUM::work:
        return true;
    case ServiceOrderChecklistStageENUM::beforeWork:
        // Before work an answer may need the case to be started first, so buttons appear only if
        // there is a status to start with. Statuses that are not known yet count as none, which
        // keeps the rows read-only until the facts arrive.
        return !serviceOrderChecklistStartStatuses(m_facts.serviceStatuses.value_or(QList<ServiceStatus>{})).isEmpty();
    case ServiceOrderChecklistStageENUM::afterWork:
        return false;
    }
    return false;
}

// Gives the header only when it could take the focus. Blocks are kept while the content is hidden,
// so finding one is not enough; isVisibleTo asks about the parents up to this card and leaves out
// whether the card itself is on screen.
QWidget* ServiceOrderChecklistCardWidget::header(const QString& serviceJobTypeUid) const
{
    ServiceOrderChecklistBlockWidget* block = m_blocks.value(serviceJobTypeUid);
    return block && m_box && m_box->isVisibleTo(this) ? block->header() : nullptr;
}

void ServiceOrderChecklistCardWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Rows lay themselves out at each width on their own. A render is needed only when the card
    // crosses kNarrowBelow, which moves who answered below the text or back beside it.
    const bool narrow = width() < kNarrowBelow;
    if (narrow != m_narrow) {
        m_narrow = narrow;
        render();
    }
}

// Built at the first render that has something to show, so a case without checklists leaves the
// card empty and without height. The error line, the gap and the box start hidden, and render
// decides on each.
void ServiceOrderChecklistCardWidget::ensureContent()
{
    if (m_content)
        return;
    const AppLocalizations& l = AppLocalizations::current();
    m_content = new QWidget;
    m_contentColumn = new QVBoxLayout(m_content);
    m_contentColumn->setContentsMargins(0, 0, 0, 0);
    m_contentColumn->setSpacing(0);
    m_contentColumn->addSpacing(20);
    m_contentColumn->addWidget(
        new ServiceOrderCaseSectionHeadingWidget(kChecklistCardGlyph, l.serviceIntakeChecklist()));
    m_contentColumn->addSpacing(8);
    m_errorLine = new QWidget;
    new QHBoxLayout(m_errorLine);
    m_errorLine->layout()->setContentsMargins(0, 0, 0, 0);
    m_errorLine->hide();
    m_contentColumn->addWidget(m_errorLine);
    m_errorGap = new QWidget;
    m_errorGap->setFixedHeight(8);
    m_errorGap->hide();
    m_contentColumn->addWidget(m_errorGap);
    auto* box = new QFrame;
    box->setObjectName(QStringLiteral("ServiceOrderChecklistBlocks"));
    ViewStyles::box(box, QStringLiteral("#ServiceOrderChecklistBlocks"),
                    ViewStyles::BoxLook()
                        .bordered(ViewStyles::opaque(ThemeManager::instance().palette().outlineLight), 2)
                        .rounded(6));
    m_boxColumn = new QVBoxLayout(box);
    // As wide as the border of 2, so the blocks' fills do not paint over it.
    m_boxColumn->setContentsMargins(2, 2, 2, 2);
    m_boxColumn->setSpacing(0);
    box->hide();
    m_box = box;
    m_contentColumn->addWidget(box);
    m_column->addWidget(m_content);
}

// Brings the whole card in line with the cubit's state and the stored inputs, and can be called at
// any time. When nothing is to be shown the content is only hidden, so its blocks are still there
// if the case shows checklists again.
void ServiceOrderChecklistCardWidget::render()
{
    const ServiceOrderChecklistCardState& s = m_cubit->state();
    const QList<ServiceOrderChecklistBlock> blocks = s.blocks();
    // Nothing at all without blocks or an error to show.
    if (!serviceOrderCarriesChecklists(m_serviceOrder) || (blocks.isEmpty() && !s.showsJobTypesError())) {
        if (m_content)
            m_content->hide();
        return;
    }
    ensureContent();
    renderJobTypesError(s, s.showsJobTypesError());
    // The gap separates the error from the blocks, so it stands only when both are shown. The
    // intake block, for one, can be there although the job types failed.
    m_errorGap->setVisible(s.showsJobTypesError() && !blocks.isEmpty());
    renderBlocks(blocks);
    m_box->setVisible(!blocks.isEmpty());
    m_content->show();
}

// Error and Retry are made and removed together, so m_error alone tells whether the line is built.
// The button is deleted rather than hidden, and onRetried relies on that: a null m_retry means the
// error has gone.
void ServiceOrderChecklistCardWidget::renderJobTypesError(const ServiceOrderChecklistCardState& s, bool shown)
{
    const AppLocalizations& l = AppLocalizations::current();
    if (!shown) {
        // The line goes with its Retry button.
        if (m_error) {
            delete m_error;
            delete m_retry.data();
            // m_retry is a QPointer and clears itself on the delete; m_error is a plain pointer
            // and has to be cleared by hand.
            m_error = nullptr;
        }
        m_errorLine->hide();
        return;
    }
    const QString text = failureText(s.jobTypes.error);
    if (!m_error) {
        m_error = new ServiceOrderIntakeCautionLineWidget(text, warningRed(), ViewGlyph::warning);
        m_error->setObjectName(QStringLiteral("ServiceOrderChecklistJobTypesError"));
        static_cast<QHBoxLayout*>(m_errorLine->layout())->addWidget(m_error, 1, Qt::AlignVCenter);
        ButtonOptions retry;
        retry.working = s.jobTypes.isInProgress();
        QPointer<ServiceOrderChecklistCardWidget> self(this);
        m_retry = new GlobalButton(
            GlobalButtonKind::text, l.retry(),
            [self] {
                if (self)
                    self->onRetried();
            },
            retry);
        m_retry->setObjectName(QStringLiteral("ServiceOrderChecklistRetry"));
        m_retry->setProperty("tallyraChecklistKey", QStringLiteral("retry"));
        static_cast<QHBoxLayout*>(m_errorLine->layout())->addWidget(m_retry, 0, Qt::AlignVCenter);
    } else {
        if (m_error->textLabel()->text() != text)
            m_error->textLabel()->setText(text);
        // An existing button is updated in place, so it keeps the focus while the new read runs.
        m_retry->setWorking(s.jobTypes.isInProgress());
    }
    m_errorLine->show();
}

// Works like a block's renderRows, one level up, with the job type uid as key. A block keeps its
// widget wherever it moves in the list. Filling in the items dereferences the state's case, so
// blocks must come only from a state that holds one.
void ServiceOrderChecklistCardWidget::renderBlocks(const QList<ServiceOrderChecklistBlock>& blocks)
{
    const ServiceOrderChecklistCardState& s = m_cubit->state();
    const bool live = isLive();
    // The day in the zone the rows also format their times with, not the machine's. It is taken
    // anew on each render and nothing here waits for midnight, so a relative time changes with the
    // next render after it.
    const QDate today = appClock().now().toTimeZone(serviceOrderTermsTenantZone()).date();
    QHash<QString, ServiceOrderChecklistBlockWidget*> kept;
    QList<ServiceOrderChecklistBlockWidget*> order;
    for (const ServiceOrderChecklistBlock& block : blocks) {
        const QString uid = block.serviceJobTypeUid;
        ServiceOrderChecklistBlockWidget* view = m_blocks.take(uid);
        if (!view) {
            // The callbacks outlive this call inside the block and, through the header's timer,
            // even the block itself. The guarded pointer turns a late one into nothing.
            QPointer<ServiceOrderChecklistCardWidget> self(this);
            view = new ServiceOrderChecklistBlockWidget(
                uid,
                [self, uid] {
                    if (self)
                        self->m_cubit->onBlockToggled(uid);
                },
                [self, uid](const ServiceOrderChecklistShownItem& shown, std::optional<bool> answer) {
                    if (self)
                        self->onAnswered(uid, shown, answer);
                });
        }
        ServiceOrderChecklistBlockWidget::Look look;
        look.title = block.title;
        look.shown.reserve(block.items.size());
        for (const ServiceOrderChecklistItem& item : block.items) {
            // The key joins item text and job type, so the same text in two blocks keeps separate
            // answers. Without an entry the row shows what the case itself holds.
            const auto given = s.given.constFind(serviceOrderChecklistItemKey(item.item, uid));
            look.shown.append(serviceOrderChecklistShownItem(
                item, given != s.given.constEnd() ? std::optional(*given) : std::nullopt, *s.serviceOrder));
        }
        look.open = s.openJobTypeUids.contains(uid);
        look.live = live;
        look.narrow = m_narrow;
        look.today = today;
        view->setLook(std::move(look));
        // The list is still empty for the first block, which gets no line since the box's border
        // is already above it. It is set on each pass because a block can become the first one.
        view->setDividerAbove(!order.isEmpty());
        kept.insert(uid, view);
        order.append(view);
    }
    // Blocks no longer shown go.
    for (ServiceOrderChecklistBlockWidget* gone : std::as_const(m_blocks)) {
        gone->hide();
        gone->deleteLater();
    }
    m_blocks = kept;
    if (order != m_blockOrder) {
        for (qsizetype i = 0; i < order.size(); ++i) {
            // Only blocks out of place are moved. If the first of two goes, the second still has
            // index 1 behind the hidden one and is moved to 0.
            if (m_boxColumn->indexOf(order[i]) != i) {
                m_boxColumn->removeWidget(order[i]);
                m_boxColumn->insertWidget(int(i), order[i]);
            }
            order[i]->show();
        }
        m_blockOrder = order;
    }
}

// Starts the answer and returns without waiting; the outcome arrives as a state change and a
// render. shown.checked goes along as the previous answer, taken from what the row displayed when
// it was pressed.
void ServiceOrderChecklistCardWidget::onAnswered(const QString& uid, const ServiceOrderChecklistShownItem& shown,
                                                 std::optional<bool> answer)
{
    QPointer<ServiceOrderChecklistCardWidget> self(this);
    spawn(onAnswerServiceOrderChecklistItem(
              this, m_cubit, m_case, answer, shown.item,
              [self, uid] {
                  if (self)
                      self->onStartDeclined(uid);
              },
              shown.checked, uid, m_facts),
          QStringLiteral("checklist answer"));
}

void ServiceOrderChecklistCardWidget::onStartDeclined(const QString& uid)
{
    QPointer<ServiceOrderChecklistCardWidget> self(this);
    // The item's header, else the case's work area.
    FocusNodeX::requestFocusNextTurn(this, [self, uid]() -> QWidget* {
        // Checked when the turn comes, not when the start was declined. If the rows are live by
        // then their buttons can be used, and the focus is left where it is.
        if (!self || self->isLive())
            return nullptr;
        if (QWidget* head = self->header(uid); head && head->isVisible())
            return head;
        // No header to go to, for instance because the block has gone meanwhile. The case focus
        // moves the focus itself, so null is returned to ask for nothing more.
        if (ServiceOrderCaseFocus* focus = ServiceOrderCaseFocus::of(self))
            focus->focusWork();
        return nullptr;
    });
}

// Reads the job types again and, if that brings blocks, moves the focus from the vanished Retry
// button to the first block's header, so keyboard users do not lose their place.
void ServiceOrderChecklistCardWidget::onRetried()
{
    QPointer<ServiceOrderChecklistCardWidget> self(this);
    auto cubit = m_cubit;
    // The coroutine takes the card and the cubit as parameters, not captures. Parameters are
    // copied into its frame, whereas captures live in the lambda object, which is destroyed at the
    // end of this statement while the read still runs. The shared pointer keeps the cubit alive
    // even if the card goes.
    spawn(
        [](QPointer<ServiceOrderChecklistCardWidget> card,
           std::shared_ptr<ServiceOrderChecklistCardCubit> c) -> QCoro::Task<void> {
            auto init = c->onInit();
            co_await std::move(init);
            // The card may have been deleted during the wait, so it is checked before anything
            // else is used. Without data the read failed again, the error line stays and the focus
            // needs no move.
            if (!card || !c->state().jobTypes.data)
                co_return;
            // The focus was on Retry and has gone nowhere else (the button went with the error).
            QWidget* now = QApplication::focusWidget();
            // If the button still exists its own focus answers the question. Once it is gone, no
            // focus at all, focus on the window or inside the card, or on something invisible
            // counts as having been on Retry. A visible widget outside the card means the user has
            // moved on and is not interrupted.
            const bool onRetry = card->m_retry
                ? card->m_retry->hasFocus()
                : (!now || now == card->window() || card->isAncestorOf(now) || !now->isVisible());
            const QList<ServiceOrderChecklistBlock> blocks = c->state().blocks();
            if (!onRetry || blocks.isEmpty())
                co_return;
            const QString first = blocks.first().serviceJobTypeUid;
            // The header is looked up again on the next turn, by uid, since a render in between
            // may have replaced or hidden the block.
            FocusNodeX::requestFocusNextTurn(
                card, [card, first]() -> QWidget* { return card ? card->header(first) : nullptr; });
        }(self, cubit),
        QStringLiteral("checklist card retry"));
}

} // namespace tallyra
