/*
 * Shows the written texts of a service order case in one framed box: the editable description,
 * then the diagnosis and the resolution entries. New data enters through
 * ServiceOrderCaseTextsWidget::setInputs, which works out which entries went, calls rebuild, and
 * then passes on focus that stood on a removed block or edit button. rebuild and updateSection
 * reuse widgets by entry uid, so focus and an open editor survive a refresh. Long texts are
 * painted by the clamped view, which measures its own wrapping and tells the description whether a
 * "show more" button is needed. Focus nodes outlive the widgets they are attached to and are
 * released in a later event loop turn.
 */
#include "service/service_order_case/texts/service_order_case_texts_widget.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QSet>
#include <QTextLayout>
#include <QVBoxLayout>

#include "core/diagnostics/failure_text.h"
#include "core/theme/app_theme.h"
#include "core/theme/color_theme.h"
#include "core/theme/control_styles.h"
#include "core/theme/state_colors.h"
#include "core/ui/accessible.h"
#include "core/ui/focus_node.h"
#include "core/ui/layout_swap.h"
#include "l10n/app_localizations.h"
#include "service/service_order_case/service_order_case_focus.h"
#include "service/service_order_case/timeline/service_order_case_timeline_row.h"
#include "service/service_order_intake/widgets/service_order_intake_caution_line.h"
#include "widgets/buttons.h"
#include "widgets/elided_label.h"
#include "widgets/symbol_icon_view.h"
#include "widgets/working_indicator.h"

namespace tallyra {

namespace {

constexpr char32_t kTextsDiagnosisGlyph = 0xE8B6;
constexpr char32_t kTextsResolutionGlyph = 0xE869;
constexpr char32_t kTextsAddGlyph = 0xE145;
constexpr char32_t kTextsEditGlyph = 0xE3C9;
constexpr char32_t kTextsWarningGlyph = 0xE002;
constexpr char32_t kTextsMoreGlyph = 0xE5CF;
constexpr char32_t kTextsLessGlyph = 0xE5CE;

// Looked up on each call instead of being kept, so a widget built after a theme change gets the
// new style.
const TextStyle& textsBodyStyle() { return ThemeManager::instance().theme().textTheme.bodyMedium; }

// QTextLayout does not break a line at a newline character, but it does at a line separator. The
// swap is one character for one, so the positions a QTextLine reports index the converted text
// correctly.
QString textsLayoutText(const QString& text)
{
    QString out = text;
    out.replace(QLatin1Char('\n'), QChar::LineSeparator);
    return out;
}

// The kind's chip colours: fill, then icon and text.
std::pair<QColor, QColor> textsChipColors(ServiceEventTypeENUM type)
{
    if (type == ServiceEventTypeENUM::diagnosis)
        return {stateChipColors(StateTone::amber).fill, stateChipColors(StateTone::amber).text};
    const TextOnFill done = ReadableColors::done(ThemeManager::instance().palette());
    return {done.fill, done.text};
}

// Takes its colours, icon and wording once, in the constructor. A theme or language change
// therefore needs a new chip, which updateSection provides by making the whole heading line again.
class TextsKindChip : public QWidget {
public:
    TextsKindChip(ServiceEventTypeENUM type, QWidget* parent = nullptr) : QWidget(parent)
    {
        const auto [fill, ink] = textsChipColors(type);
        m_fill = fill;
        setObjectName(type == ServiceEventTypeENUM::diagnosis ? QStringLiteral("ServiceOrderCaseTextsDiagnosisChip")
                                                              : QStringLiteral("ServiceOrderCaseTextsResolutionChip"));
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(6, 2, 8, 2);
        row->setSpacing(4);
        row->addWidget(
            new SymbolIconView(type == ServiceEventTypeENUM::diagnosis ? kTextsDiagnosisGlyph : kTextsResolutionGlyph,
                               16, ink),
            0, Qt::AlignVCenter);
        const AppLocalizations& l = AppLocalizations::current();
        auto* label = new QLabel(type == ServiceEventTypeENUM::diagnosis ? l.serviceEventTypeDiagnosisLabel()
                                                                         : l.serviceEventTypeResolutionLabel());
        label->setTextFormat(Qt::PlainText);
        ControlStyles::textStyle(label, textsBodyStyle().withWeight(600).withColor(ink));
        row->addWidget(label, 0, Qt::AlignVCenter);
        // Maximum keeps the chip from growing wider than its content when the row has room to
        // spare.
        setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(m_fill);
        p.drawRoundedRect(QRectF(rect()), 6, 6);
    }

private:
    QColor m_fill;
};

// The focusable row of a block: a focus frame, Enter or a click opens.
class TextsBlockRow : public QWidget, public KeyChainNode {
public:
    explicit TextsBlockRow(std::function<void()> onOpened) : m_onOpened(std::move(onOpened))
    {
        setAttribute(Qt::WA_Hover);
        setObjectName(QStringLiteral("ServiceOrderCaseTextBlock"));
        // Read by the texts it shows; a reader's press opens it.
        setAccessibleAs(this, {.role = QAccessible::Button, .press = [this] {
                                   // The callback is copied before it is called, so the running
                                   // function stays alive even if opening the entry replaces
                                   // m_onOpened through setOnOpened.
                                   if (auto onOpened = m_onOpened)
                                       onOpened();
                               }});
        // Strong focus takes both Tab and a click, so a clicked row also shows the focus frame.
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::PointingHandCursor);
    }
    void setOnOpened(std::function<void()> onOpened) { m_onOpened = std::move(onOpened); }
    Stage keyStage() const override { return Stage::handler; }
    // Answers a key press only while the row itself has the focus. A key it takes is reported as
    // handled even with no callback set, so it does not travel further along the chain.
    KeyResult onChainKey(const QKeyEvent& event) override
    {
        if (event.type() == QEvent::KeyRelease || QApplication::focusWidget() != this)
            return KeyResult::ignored;
        // Enter on the number pad arrives with KeypadModifier set, so that flag is masked out
        // before the check. Shift+Enter or Ctrl+Enter still count as modified and are passed on.
        if ((event.key() != Qt::Key_Return && event.key() != Qt::Key_Enter)
            || (event.modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return KeyResult::ignored;
        if (m_onOpened)
            m_onOpened();
        return KeyResult::handled;
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (!hasFocus())
            return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(ThemeManager::instance().palette().focusedBorder(), 2));
        // A pen 2 wide paints 1 to each side of its path, so the path is inset by 1 to keep the
        // whole stroke inside. A row of 100 by 40 gets a path of 98 by 38 starting at 1,1.
        p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 4, 4);
    }
    void focusInEvent(QFocusEvent* e) override
    {
        // The frame depends on hasFocus, so gaining or losing the focus needs a repaint.
        QWidget::focusInEvent(e);
        update();
    }
    void focusOutEvent(QFocusEvent* e) override
    {
        QWidget::focusOutEvent(e);
        update();
    }
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        // The release must land inside the row, so pressing and then dragging off it opens
        // nothing.
        if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && m_onOpened)
            m_onOpened();
    }

private:
    std::function<void()> m_onOpened;
};

} // namespace

// ---- clamped text -----------------------------------------------------------------------------

ServiceOrderCaseClampedTextView::ServiceOrderCaseClampedTextView(QString text, QWidget* parent)
    : QWidget(parent), m_text(std::move(text)), m_color(textsBodyStyle().color)
{
    // Painted: read as the text it holds, so the block around it reads its entry.
    setAccessiblePaintedTexts(this, [this] { return QStringList{m_text}; });
    setFont(textsBodyStyle().toFont());
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // The height follows from how the text wraps, so the layout has to ask heightForWidth instead
    // of relying on a fixed hint.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void ServiceOrderCaseClampedTextView::setText(QString text)
{
    // Equal text is skipped, so refreshing with unchanged data causes neither a new layout nor
    // another report to onClippedMeasured.
    if (text == m_text)
        return;
    m_text = std::move(text);
    updateGeometry();
    update();
    // Measured here as well as in resizeEvent, because a new text of the same height leaves the
    // size alone and brings no resize event.
    measure();
}

void ServiceOrderCaseClampedTextView::setExpanded(bool expanded)
{
    if (expanded == m_expanded)
        return;
    m_expanded = expanded;
    updateGeometry();
    update();
    // Has an effect when collapsing: measure returns at once while the text is expanded, and
    // reports again as soon as the clamp is back.
    measure();
}

void ServiceOrderCaseClampedTextView::setColor(QColor color)
{
    m_color = color;
    update();
}

// Counts the wrapped lines by laying the whole text out, without stopping at the clamp. The wrap
// mode and font must match those in paintEvent, or the measured height and the painted lines drift
// apart. With enough width, "a\nb" gives 2.
int ServiceOrderCaseClampedTextView::lineCount(int width) const
{
    // Without a usable width nothing can be wrapped: an empty text counts as 0 lines and any other
    // as 1, which keeps the view from being reported as too long before it has a size.
    if (m_text.isEmpty() || width <= 0)
        return m_text.isEmpty() ? 0 : 1;
    QTextLayout layout(textsLayoutText(m_text), font());
    QTextOption option;
    // Breaks at words where it can and inside a word where it must, so one long word without
    // spaces still fits the width.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    int lines = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        ++lines;
    }
    layout.endLayout();
    return lines;
}

bool ServiceOrderCaseClampedTextView::exceedsClampedLines(int width) const { return lineCount(width) > kClampedLines; }

// Uses the present width, so the answer can change with each resize.
int ServiceOrderCaseClampedTextView::shownLineCount() const
{
    const int lines = lineCount(width());
    return m_expanded ? lines : std::min(lines, kClampedLines);
}

int ServiceOrderCaseClampedTextView::heightForWidth(int width) const
{
    const int lines = lineCount(width);
    const int shown = m_expanded ? lines : std::min(lines, kClampedLines);
    // An empty text still takes the height of one line. The line spacing is the same step
    // paintEvent uses; at a spacing of 20, three shown lines give 60.
    return std::max(shown, 1) * QFontMetrics(font()).lineSpacing();
}

QSize ServiceOrderCaseClampedTextView::sizeHint() const
{
    // Before the first layout the width is 0, so the height is worked out for the preferred width
    // of 240. Afterwards the real width is used.
    const int w = width() > 0 ? width() : 240;
    return {240, heightForWidth(w)};
}

QSize ServiceOrderCaseClampedTextView::minimumSizeHint() const { return {40, QFontMetrics(font()).lineSpacing()}; }

void ServiceOrderCaseClampedTextView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    measure();
}

// Reports whether the clamp hides part of the text. Nothing is sent while expanded, because then
// no line is hidden and the listener must keep its last answer for its button to stay. The
// callback runs synchronously, often from inside resizeEvent, so a listener that changes the
// layout should defer that work.
void ServiceOrderCaseClampedTextView::measure()
{
    if (m_expanded || !onClippedMeasured || width() <= 0)
        return;
    onClippedMeasured(exceedsClampedLines(width()));
}

void ServiceOrderCaseClampedTextView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setPen(m_color);
    p.setFont(font());
    const QString text = textsLayoutText(m_text);
    QTextLayout layout(text, font());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    const QFontMetrics metrics(font());
    // The QTextLine handles point into the layout above, so they are usable only while that object
    // lives, here until the end of the paint.
    QList<QTextLine> lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width());
        lines.append(line);
    }
    layout.endLayout();
    // The same test as exceedsClampedLines, made on the lines just laid out. A text with exactly
    // kClampedLines lines is not clamped and gets no ellipsis.
    const bool clamped = !m_expanded && lines.size() > kClampedLines;
    const int shown = clamped ? kClampedLines : int(lines.size());
    for (int i = 0; i < shown; ++i) {
        const qreal y = i * metrics.lineSpacing();
        if (clamped && i == shown - 1) {
            // The last shown line ends with an ellipsis, as more follows.
            QString own = text.mid(lines[i].textStart(), lines[i].textLength());
            // A line that ends at a hard break includes the separator in its length. It is removed
            // so that the ellipsis follows the last word directly.
            own.remove(QChar::LineSeparator);
            own = own.trimmed() + QChar(0x2026);
            // drawText places text by its baseline, so the ascent is added to the top of the line.
            // A full line may become too wide with the added ellipsis, and elidedText then
            // shortens it to fit.
            p.drawText(QPointF(0, y + metrics.ascent()), metrics.elidedText(own, Qt::ElideRight, width()));
        } else {
            // The position given by the layout is cleared, because y already holds the offset.
            // Without this the offset would be added twice, and lines would not sit on the same
            // grid as the elided one.
            lines[i].setPosition(QPointF(0, 0));
            lines[i].draw(&p, QPointF(0, y));
        }
    }
}

// ---- description ------------------------------------------------------------------------------

ServiceOrderCaseDescriptionWidget::ServiceOrderCaseDescriptionWidget(QString description,
                                                                     ServiceOrderCaseInPlaceTextWidget::Save onSaved,
                                                                     QWidget* parent)
    : QWidget(parent), m_description(std::move(description))
{
    setObjectName(QStringLiteral("ServiceOrderCaseDescription"));
    const AppLocalizations& l = AppLocalizations::current();
    const ColorTheme& palette = ThemeManager::instance().palette();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto* heading = new QLabel(l.description());
    heading->setTextFormat(Qt::PlainText);
    ControlStyles::textStyle(heading, textsBodyStyle().withWeight(600));
    column->addWidget(heading);

    // Holds both the text and the "nothing written" label, of which render shows one. It goes to
    // the in-place editor as a single display widget, so the editor need not know about the empty
    // case.
    m_display = new QWidget;
    auto* displayColumn = new QVBoxLayout(m_display);
    displayColumn->setContentsMargins(0, 0, 0, 0);
    displayColumn->setSpacing(0);
    // The view shows the trimmed text, while the editor below receives the description as it was
    // given.
    m_text = new ServiceOrderCaseClampedTextView(m_description.trimmed());
    m_text->setObjectName(QStringLiteral("ServiceOrderCaseDescriptionText"));
    // The callbacks hold a guarded pointer, so a call that arrives after this widget is gone does
    // nothing.
    QPointer<ServiceOrderCaseDescriptionWidget> self(this);
    m_text->onClippedMeasured = [self](bool clipped) {
        if (self)
            self->onClippedMeasured(clipped);
    };
    displayColumn->addWidget(m_text);
    m_empty = new QLabel(l.serviceOrderCaseNothingWritten());
    m_empty->setObjectName(QStringLiteral("ServiceOrderCaseDescriptionEmpty"));
    m_empty->setTextFormat(Qt::PlainText);
    ControlStyles::textStyle(m_empty, textsBodyStyle().withColor(palette.textMedium));
    displayColumn->addWidget(m_empty);

    ButtonOptions more;
    more.symbol = kTextsMoreGlyph;
    m_showMore = new GlobalButton(
        GlobalButtonKind::text, l.showMore(),
        [self] {
            if (self)
                self->onExpandToggled();
        },
        more);
    m_showMore->setObjectName(QStringLiteral("ServiceOrderCaseDescriptionShowMore"));

    ServiceOrderCaseInPlaceTextWidget::Inputs inputs;
    inputs.text = m_description;
    inputs.label = l.description();
    inputs.display = m_display;
    inputs.onSaved = std::move(onSaved);
    inputs.multiline = true;
    // Keeps the description reachable by keyboard even when no save action is given and it can
    // only be read.
    inputs.alwaysFocusable = true;
    inputs.trailing = m_showMore;
    m_editor = new ServiceOrderCaseInPlaceTextWidget(std::move(inputs));
    column->addWidget(m_editor);
    // Settles which of the two display widgets is visible. The text has not been reported as
    // clipped yet, so the button starts hidden.
    render();
}

// Leaves m_expanded as it is, so a description the user opened stays open when new data arrives.
// The editor receives its inputs before the shown text changes.
void ServiceOrderCaseDescriptionWidget::setInputs(QString description, ServiceOrderCaseInPlaceTextWidget::Save onSaved)
{
    m_description = std::move(description);
    ServiceOrderCaseInPlaceTextWidget::Inputs inputs;
    inputs.text = m_description;
    inputs.label = AppLocalizations::current().description();
    inputs.display = m_display;
    inputs.onSaved = std::move(onSaved);
    inputs.multiline = true;
    inputs.alwaysFocusable = true;
    inputs.trailing = m_showMore;
    m_editor->setInputs(std::move(inputs));
    m_text->setText(m_description.trimmed());
    render();
}

// Called from inside the text view's measuring, often during a resize. Showing or hiding the
// button there would change the layout while it is being worked out, so the change is queued for
// the next event loop turn.
void ServiceOrderCaseDescriptionWidget::onClippedMeasured(bool clipped)
{
    if (clipped == m_clipped)
        return;
    QPointer<ServiceOrderCaseDescriptionWidget> self(this);
    QMetaObject::invokeMethod(
        this,
        [self, clipped] {
            // The state is checked again when the queued call runs, since the user may have
            // expanded the text or an earlier call may have stored the same value in the meantime.
            if (!self || self->m_clipped == clipped || self->m_expanded)
                return;
            self->m_clipped = clipped;
            self->render();
        },
        Qt::QueuedConnection);
}

// While expanded, m_clipped keeps its value because measure stays silent, so the button remains
// visible and can collapse the text again.
void ServiceOrderCaseDescriptionWidget::onExpandToggled()
{
    m_expanded = !m_expanded;
    m_text->setExpanded(m_expanded);
    render();
}

void ServiceOrderCaseDescriptionWidget::render()
{
    const AppLocalizations& l = AppLocalizations::current();
    // A description of nothing but spaces or line breaks counts as empty and shows the
    // placeholder.
    const bool empty = m_description.trimmed().isEmpty();
    // The hidden text view cannot be relied on to report a new measurement, so the old clipped
    // state is cleared here.
    if (empty)
        m_clipped = false;
    m_text->setVisible(!empty);
    m_empty->setVisible(empty);
    const QString label = m_expanded ? l.serviceIntakeShowLess() : l.showMore();
    m_showMore->setText(label);
    // The visible wording is a child label found by its object name, and it is set along with the
    // button's own text. If that name changes, this step is skipped and the old wording stays on
    // screen.
    if (auto* text = m_showMore->findChild<QLabel*>(QStringLiteral("buttonLabel")))
        text->setText(label);
    if (auto* glyph = m_showMore->findChild<SymbolIconView*>())
        glyph->setCodePoint(m_expanded ? kTextsLessGlyph : kTextsMoreGlyph);
    // The two wordings can differ in width, so the layout has to ask for the button's size again.
    m_showMore->updateGeometry();
    m_showMore->setVisible(m_clipped && !empty);
}

// ---- text block -------------------------------------------------------------------------------

ServiceOrderCaseTextBlockWidget::ServiceOrderCaseTextBlockWidget(ServiceEvent event, FocusNode* focusNode,
                                                                 std::function<void()> onOpened, QWidget* parent)
    : QWidget(parent), m_event(std::move(event))
{
    setObjectName(QStringLiteral("ServiceOrderCaseTextBlockBox-") + m_event.serviceEventUid);
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(4);
    auto* row = new TextsBlockRow(std::move(onOpened));
    m_row = row;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(4, 4, 4, 4);
    line->setSpacing(8);
    m_chip = new ServiceOrderCaseVisibilityChipWidget(m_event.visibility);
    line->addWidget(m_chip, 0, Qt::AlignTop);
    m_note = new ServiceOrderCaseClampedTextView(m_event.note.trimmed());
    m_note->setObjectName(QStringLiteral("ServiceOrderCaseTextBlockNote"));
    line->addWidget(m_note, 1);
    // The row takes all the stretch and is the first item. An edit button added later lands to its
    // right as a sibling, so a click on it is not also a click on the row.
    outer->addWidget(row, 1, Qt::AlignTop);
    if (focusNode)
        focusNode->attach(row);
}

// Updates the block in place, so the row keeps its focus and its focus node.
void ServiceOrderCaseTextBlockWidget::setEvent(const ServiceEvent& event, std::function<void()> onOpened)
{
    // Replaced before the equality check, because the handler can differ even when the event is
    // the same. The cast holds since the constructor makes m_row as a TextsBlockRow.
    static_cast<TextsBlockRow*>(m_row)->setOnOpened(std::move(onOpened));
    if (event == m_event)
        return;
    // A chip is built for one visibility, so a changed one needs a new chip put in its place in
    // the row.
    if (event.visibility != m_event.visibility) {
        auto* chip = new ServiceOrderCaseVisibilityChipWidget(event.visibility);
        swapLayoutWidget(m_row->layout(), m_chip, chip);
        m_chip = chip;
    }
    m_event = event;
    m_note->setText(m_event.note.trimmed());
}

// Takes the button over and deletes the previous one; null just removes it. Passing the button
// already in place must change nothing, as it would otherwise be deleted and then added again.
void ServiceOrderCaseTextBlockWidget::setEditButton(GlobalButton* button)
{
    if (button == m_edit.data())
        return;
    delete m_edit.data();
    m_edit = button;
    if (button)
        static_cast<QHBoxLayout*>(layout())->addWidget(button, 0, Qt::AlignTop);
}

// ---- texts box --------------------------------------------------------------------------------

ServiceOrderCaseTextsWidget::ServiceOrderCaseTextsWidget(ServiceOrderCaseTextsInputs inputs, QWidget* parent)
    : QWidget(parent), m_inputs(std::move(inputs))
{
    setObjectName(QStringLiteral("ServiceOrderCaseTexts"));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    rebuild();
}

// Detaches the nodes while the rows and buttons still exist. The nodes are children of this widget
// and are deleted with it afterwards.
ServiceOrderCaseTextsWidget::~ServiceOrderCaseTextsWidget()
{
    for (FocusNode* node : m_blockNodes)
        node->attach(nullptr);
    for (FocusNode* node : m_editNodes)
        node->attach(nullptr);
}

// Null while that section is not shown. Every type other than diagnosis is answered with the
// resolution section.
QWidget* ServiceOrderCaseTextsWidget::section(ServiceEventTypeENUM type) const
{
    return type == ServiceEventTypeENUM::diagnosis ? m_diagnosis.data() : m_resolution.data();
}

ServiceOrderCaseTextBlockWidget* ServiceOrderCaseTextsWidget::block(const QString& uid) const
{
    return m_blocks.value(uid).data();
}

FocusNode* ServiceOrderCaseTextsWidget::blockFocusNode(const QString& uid) const { return m_blockNodes.value(uid); }

FocusNode* ServiceOrderCaseTextsWidget::editFocusNode(const QString& uid) const { return m_editNodes.value(uid); }

GlobalButton* ServiceOrderCaseTextsWidget::addButton(ServiceEventTypeENUM type) const
{
    return m_addButtons.value(int(type)).data();
}

FocusNode* ServiceOrderCaseTextsWidget::ensureBlockNode(const QString& uid)
{
    // The index operator inserts a null for an unknown uid, and the reference lets the new node be
    // stored in that same slot. A node already there is returned again, so a block made anew for
    // the same entry keeps its node.
    FocusNode*& node = m_blockNodes[uid];
    if (!node) {
        node = new FocusNode(this);
        node->setObjectName(QStringLiteral("ServiceOrderCaseTextBlock"));
    }
    return node;
}

FocusNode* ServiceOrderCaseTextsWidget::ensureEditNode(const QString& uid)
{
    FocusNode*& node = m_editNodes[uid];
    if (!node) {
        node = new FocusNode(this);
        node->setObjectName(QStringLiteral("ServiceOrderCaseTextEdit"));
    }
    return node;
}

// Works in a fixed order: find the nodes that are no longer needed, note whether one has the
// focus, take them out of the maps, rebuild, hand the focus on, and free the nodes later. The
// focus must be read before rebuild, which deletes the widgets holding it.
void ServiceOrderCaseTextsWidget::setInputs(ServiceOrderCaseTextsInputs inputs)
{
    // The old lists are kept until the end because handFocusOn needs the position the lost entry
    // had in them.
    const ServiceOrderCaseTextsInputs old = std::move(m_inputs);
    m_inputs = std::move(inputs);

    QSet<QString> live;
    QSet<QString> editable;
    for (const QList<ServiceEvent>* list : {&m_inputs.diagnosisEntries, &m_inputs.resolutionEntries})
        for (const ServiceEvent& e : *list) {
            live.insert(e.serviceEventUid);
            // Without a canEditText callback no entry is editable, so all the edit nodes become
            // stale.
            if (m_inputs.canEditText && m_inputs.canEditText(e))
                editable.insert(e.serviceEventUid);
        }
    QStringList staleBlocks;
    for (auto it = m_blockNodes.cbegin(); it != m_blockNodes.cend(); ++it)
        if (!live.contains(it.key()))
            staleBlocks.append(it.key());
    QStringList staleEdits;
    for (auto it = m_editNodes.cbegin(); it != m_editNodes.cend(); ++it)
        if (!editable.contains(it.key()))
            staleEdits.append(it.key());
    // At most one uid is kept. An entry that is still there but lost its edit right is found
    // through the second list, and its focus then goes to its own block.
    std::optional<QString> lostFrom;
    for (const QString& uid : staleBlocks)
        if (!lostFrom && m_blockNodes.value(uid)->hasFocus())
            lostFrom = uid;
    for (const QString& uid : staleEdits)
        if (!lostFrom && m_editNodes.value(uid)->hasFocus())
            lostFrom = uid;
    // Taken out of the maps before the rebuild, so later lookups by uid cannot return a node that
    // is about to be deleted.
    QList<FocusNode*> released;
    for (const QString& uid : staleBlocks)
        released.append(m_blockNodes.take(uid));
    for (const QString& uid : staleEdits)
        released.append(m_editNodes.take(uid));

    rebuild();

    if (released.isEmpty())
        return;
    if (lostFrom)
        handFocusOn(*lostFrom, old);
    QList<QPointer<FocusNode>> guarded;
    for (FocusNode* node : released)
        guarded.append(node);
    // Queued after the call that handFocusOn posts to the same object, so the focus moves before
    // the old nodes go. The guarded pointers cover a node that was deleted by other means before
    // then.
    QMetaObject::invokeMethod(
        this,
        [guarded] {
            for (const QPointer<FocusNode>& node : guarded)
                if (node) {
                    node->attach(nullptr);
                    delete node.data();
                }
        },
        Qt::QueuedConnection);
}

// Picks the new focus from the place the entry had in its old list, and does so in a queued call,
// after the rebuild has finished. If the uid is in neither old list, the focus is left alone.
void ServiceOrderCaseTextsWidget::handFocusOn(const QString& uid, const ServiceOrderCaseTextsInputs& old)
{
    const auto indexIn = [&uid](const QList<ServiceEvent>& entries) {
        for (int i = 0; i < entries.size(); ++i)
            if (entries[i].serviceEventUid == uid)
                return i;
        return -1;
    };
    int index = indexIn(old.diagnosisEntries);
    ServiceEventTypeENUM type = ServiceEventTypeENUM::diagnosis;
    if (index < 0) {
        index = indexIn(old.resolutionEntries);
        type = ServiceEventTypeENUM::resolution;
    }
    if (index < 0)
        return;
    QPointer<ServiceOrderCaseTextsWidget> self(this);
    QMetaObject::invokeMethod(
        this,
        [self, uid, index, type] {
            if (!self || !self->isVisible())
                return;
            const QList<ServiceEvent>& now = type == ServiceEventTypeENUM::diagnosis ? self->m_inputs.diagnosisEntries
                                                                                     : self->m_inputs.resolutionEntries;
            if (!now.isEmpty()) {
                // The block now at the old position gets the focus, or the last one if the list
                // became shorter. With a, b, c and c removed, index 2 is limited to 1 and b is
                // focused; with b removed, index 1 is now c.
                const QString target = now[std::min(index, int(now.size()) - 1)].serviceEventUid;
                if (FocusNode* node = self->m_blockNodes.value(target))
                    if (QWidget* w = node->widget())
                        ServiceOrderCaseFocus::revealFocus(w);
                return;
            }
            // With no block left in the section, the focus goes to the same entry elsewhere in the
            // case, if the case focus knows a widget for it.
            if (ServiceOrderCaseFocus* focus = ServiceOrderCaseFocus::of(self))
                if (QWidget* entry = focus->entryFocusNode(uid))
                    ServiceOrderCaseFocus::revealFocus(entry);
        },
        Qt::QueuedConnection);
}

// Brings the widgets in line with m_inputs. Stale blocks go first, then sections that are switched
// off, then the remaining sections are updated, and last the box's column is put together again.
void ServiceOrderCaseTextsWidget::rebuild()
{
    const ServiceOrderCaseTextSections& sections = m_inputs.sections;
    const bool any = sections.description || sections.diagnosis || sections.resolution;
    if (!any) {
        // Deleting the box also deletes the description, the sections and the blocks inside it;
        // the guarded pointers to them turn null by themselves.
        delete m_box;
        m_box = nullptr;
        m_blocks.clear();
        hide();
        return;
    }
    // A box placed while it had nothing to show comes back.
    if (isHidden() && parentWidget())
        show();
    if (!m_box) {
        m_box = new QWidget;
        m_box->setObjectName(QStringLiteral("ServiceOrderCaseTextsBox"));
        auto* column = new QVBoxLayout(m_box);
        column->setContentsMargins(2, 2, 2, 2);
        column->setSpacing(0);
        m_column->addWidget(m_box);
    }
    // The description keeps its editor across reads.
    if (sections.description) {
        if (!m_description) {
            m_description = new ServiceOrderCaseDescriptionWidget(m_inputs.description, m_inputs.onDescriptionSaved);
        } else {
            m_description->setInputs(m_inputs.description, m_inputs.onDescriptionSaved);
        }
    } else {
        // Deleting a null pointer does nothing, so no check is needed when there was no
        // description.
        delete m_description.data();
    }

    // Blocks whose entry went are dropped; the others stay in their sections, so their focus
    // stays.
    QSet<QString> wanted;
    for (const QList<ServiceEvent>* list : {&m_inputs.diagnosisEntries, &m_inputs.resolutionEntries})
        for (const ServiceEvent& e : *list)
            wanted.insert(e.serviceEventUid);
    for (auto it = m_blocks.begin(); it != m_blocks.end();) {
        // A null value is a block that was deleted together with its section in an earlier pass.
        // Its map entry is cleared here, so a new block can be made if the section returns.
        if (!it.value() || !wanted.contains(it.key())) {
            delete it.value().data();
            it = m_blocks.erase(it);
        } else {
            ++it;
        }
    }
    if (!sections.diagnosis)
        delete m_diagnosis.data();
    if (!sections.resolution)
        delete m_resolution.data();
    if (sections.diagnosis)
        updateSection(m_diagnosis, ServiceEventTypeENUM::diagnosis, m_inputs.diagnosisEntries);
    if (sections.resolution)
        updateSection(m_resolution, ServiceEventTypeENUM::resolution, m_inputs.resolutionEntries);

    // The box's column again: the kept views with fresh dividers between them.
    auto* column = static_cast<QVBoxLayout*>(m_box->layout());
    // Empties the column without touching the kept views: deleting a layout item leaves its widget
    // alone, so only the dividers are destroyed.
    while (QLayoutItem* item = column->takeAt(0)) {
        if (QWidget* w = item->widget(); w && w->objectName() == QLatin1String("ServiceOrderCaseTextsDivider"))
            delete w;
        delete item;
    }
    const ColorTheme& palette = ThemeManager::instance().palette();
    bool first = true;
    // Fixes the order in the box. A divider is added before every view except the first present
    // one, so description and resolution without a diagnosis get one divider.
    for (QWidget* w : {static_cast<QWidget*>(m_description.data()), m_diagnosis.data(), m_resolution.data()}) {
        if (!w)
            continue;
        if (!first) {
            auto* line = new QWidget;
            line->setObjectName(QStringLiteral("ServiceOrderCaseTextsDivider"));
            line->setFixedHeight(1);
            line->setAutoFillBackground(true);
            QPalette p = line->palette();
            p.setColor(QPalette::Window, palette.outlineLight);
            line->setPalette(p);
            column->addWidget(line);
        }
        first = false;
        column->addWidget(w);
        // A widget added to the layout of a visible parent would otherwise appear only in a later
        // event loop turn.
        w->show();
    }
    if (m_description)
        m_description->setContentsMargins(12, 12, 12, 12);
    update();
}

// The slot is passed by reference, so a newly made section is stored in the caller's member.
// Calling this again refills the same section: the heading line and the blocks are reused, and
// status lines are made anew.
void ServiceOrderCaseTextsWidget::updateSection(QPointer<QWidget>& slot, ServiceEventTypeENUM type,
                                                const QList<ServiceEvent>& entries)
{
    const AppLocalizations& l = AppLocalizations::current();
    const ColorTheme& palette = ThemeManager::instance().palette();
    if (!slot) {
        slot = new QWidget;
        slot->setObjectName(type == ServiceEventTypeENUM::diagnosis
                                ? QStringLiteral("ServiceOrderCaseTextsDiagnosis")
                                : QStringLiteral("ServiceOrderCaseTextsResolution"));
        auto* column = new QVBoxLayout(slot);
        column->setContentsMargins(12, 12, 12, 12);
        column->setSpacing(8);
    }
    QWidget* section = slot;
    auto* column = static_cast<QVBoxLayout*>(section->layout());
    // The heading line stays while its add button does, so a focused button keeps the focus (and
    // a dialog it opened can hand the focus back to it).
    QPointer<QWidget>& headingLine = m_headingLines[int(type)];
    const bool adds = bool(m_inputs.onTextAdded);
    // What the heading shows: made again when the theme or the language changed it.
    const QString headingShape = QStringLiteral("%1/%2/%3")
                                     .arg(textsChipColors(type).first.rgba())
                                     .arg(l.serviceOrderCaseAddDiagnosis(), l.serviceEventTypeDiagnosisLabel());
    // The heading is made again if it belongs to another section widget, if the add button must
    // appear or disappear, or if the stored colour and wording differ from the current ones.
    if (headingLine
        && (headingLine->parentWidget() != section || bool(m_addButtons.value(int(type))) != adds
            || headingLine->property("tallyraHeadingShape").toString() != headingShape)) {
        delete headingLine.data();
        headingLine = nullptr;
    }
    // Everything but the heading and the blocks is made again.
    QList<QWidget*> blocks;
    // Lists the widgets that must survive the clearing below. Those are the blocks currently
    // standing in this section and the heading, if it was kept.
    for (auto& block : m_blocks)
        if (block && block->parentWidget() == section)
            blocks.append(block);
    if (headingLine)
        blocks.append(headingLine);
    // Takes every item out so the entries can be added again in their new order. Widgets missing
    // from the list above, such as the error line, the working indicator or the empty label, are
    // deleted.
    while (QLayoutItem* item = column->takeAt(0)) {
        if (QWidget* w = item->widget(); w && !blocks.contains(w))
            delete w;
        if (QLayout* inner = item->layout()) {
            while (QLayoutItem* innerItem = inner->takeAt(0)) {
                delete innerItem->widget();
                delete innerItem;
            }
        }
        delete item;
    }

    if (!headingLine) {
        headingLine = new QWidget;
        headingLine->setProperty("tallyraHeadingShape", headingShape);
        auto* heading = new QHBoxLayout(headingLine);
        heading->setContentsMargins(0, 0, 0, 0);
        heading->setSpacing(8);
        heading->addWidget(new TextsKindChip(type), 0, Qt::AlignVCenter);
        heading->addStretch(1);
        m_addButtons.remove(int(type));
        if (adds) {
            ButtonOptions options;
            options.symbol = kTextsAddGlyph;
            auto* button = new GlobalButton(
                GlobalButtonKind::icon, QString(),
                [this, type] {
                    // Reads the handler from m_inputs when pressed, not when the button was made.
                    // The button outlives many calls of setInputs and so uses the current handler
                    // each time.
                    if (m_inputs.onTextAdded)
                        m_inputs.onTextAdded(type);
                },
                options);
            const QString tip = type == ServiceEventTypeENUM::diagnosis ? l.serviceOrderCaseAddDiagnosis()
                                                                        : l.serviceOrderCaseAddResolution();
            button->setToolTip(tip);
            // The button shows just an icon, so the tooltip text is also its name for screen
            // readers.
            button->setAccessibleName(tip);
            button->setObjectName(type == ServiceEventTypeENUM::diagnosis
                                      ? QStringLiteral("ServiceOrderCaseAddDiagnosis")
                                      : QStringLiteral("ServiceOrderCaseAddResolution"));
            m_addButtons.insert(int(type), button);
            heading->addWidget(button, 0, Qt::AlignVCenter);
        }
    }
    column->addWidget(headingLine);

    // Error, loading and empty states are shown only when there are no entries; entries that are
    // present are listed whatever the state of the events. The error is tested first, so it wins
    // over the working indicator.
    if (entries.isEmpty()) {
        const AsyncData<QList<ServiceEvent>>& events = m_inputs.events;
        if (events.isError()) {
            auto* line = new ServiceOrderIntakeCautionLineWidget(failureText(events.error).trimmed(), warningRed(),
                                                                 kTextsWarningGlyph);
            line->setObjectName(QStringLiteral("ServiceOrderCaseTextsError"));
            column->addWidget(line);
        } else if (!events.isComplete()) {
            auto* working = new GlobalWorkingIndicatorWidget(16);
            working->setObjectName(QStringLiteral("ServiceOrderCaseTextsWorking"));
            column->addWidget(working, 0, Qt::AlignHCenter);
        } else {
            auto* empty = new QLabel(l.serviceOrderCaseNothingWritten());
            empty->setObjectName(QStringLiteral("ServiceOrderCaseTextsNothing"));
            empty->setTextFormat(Qt::PlainText);
            ControlStyles::textStyle(empty, textsBodyStyle().withColor(palette.textMedium));
            column->addWidget(empty);
        }
        return;
    }
    for (const ServiceEvent& entry : entries) {
        const QString uid = entry.serviceEventUid;
        // The closures below hold a copy of the handler and of the entry, so they would open
        // outdated data after a refresh. That is why a kept block also receives a new closure on
        // every pass.
        auto open = m_inputs.onEntryOpened;
        ServiceOrderCaseTextBlockWidget* block = m_blocks.value(uid).data();
        if (!block) {
            block = new ServiceOrderCaseTextBlockWidget(entry, ensureBlockNode(uid), [open, entry] {
                if (open)
                    open(entry);
            });
            m_blocks.insert(uid, block);
        } else {
            block->setEvent(entry, [open, entry] {
                if (open)
                    open(entry);
            });
        }
        const bool mayEdit = m_inputs.canEditText && m_inputs.canEditText(entry);
        if (mayEdit) {
            ButtonOptions options;
            options.symbol = kTextsEditGlyph;
            auto edit = m_inputs.onTextEdited;
            // An existing edit button is kept so it does not lose the focus. It is made without an
            // action, and its handler is set below for new and kept buttons alike.
            if (!block->editButton()) {
                auto* button = new GlobalButton(GlobalButtonKind::icon, QString(), {}, options);
                const QString tip = type == ServiceEventTypeENUM::diagnosis ? l.serviceOrderCaseEditDiagnosisTitle()
                                                                            : l.serviceOrderCaseEditResolutionTitle();
                button->setToolTip(tip);
                button->setAccessibleName(tip);
                button->setObjectName(QStringLiteral("ServiceOrderCaseTextEdit-") + uid);
                ensureEditNode(uid)->attach(button);
                block->setEditButton(button);
            }
            block->editButton()->setOnPressed([edit, entry] {
                if (edit)
                    edit(entry);
            });
        } else if (block->editButton()) {
            // The edit right is gone, so the button is deleted. setInputs has already taken its
            // focus node out of the map and frees it later.
            block->setEditButton(nullptr);
        }
        // Added in the order of the entries, so a kept block moves to its new place when the order
        // changes.
        column->addWidget(block);
        block->show();
    }
}

// The frame is painted by this outer widget around the box's area, with the path inset by 1 for
// the pen of 2. The box's own margin of 2 keeps its content and the dividers off the line.
void ServiceOrderCaseTextsWidget::paintEvent(QPaintEvent*)
{
    if (!m_box)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(ThemeManager::instance().palette().outlineLight, 2));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(m_box->geometry()).adjusted(1, 1, -1, -1), 8, 8);
}

} // namespace tallyra
