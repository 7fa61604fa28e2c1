/*
 * Draws a pass or fail answer in two forms, a small read-only mark and a square button that
 * reports a press. Both take their colours from the same tone function and their symbol from the
 * same glyph painter, so one answer looks alike wherever it is shown. The button holds no answer
 * logic: a press takes the focus and runs the callback, and the selected look changes only when
 * the owner sets it. Sizes follow touch mode.
 */
#include "service/service_order_case/checklist/service_order_checklist_mark.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

#include "core/extensions/focus_extensions.h"
#include "core/theme/app_theme.h"
#include "core/theme/color_theme.h"
#include "core/theme/painted_box.h"
#include "core/theme/readable_colors.h"
#include "core/theme/state_colors.h"
#include "core/theme/symbol_icon.h"
#include "core/ui/focus_node.h"
#include "data/device/device_context_helpers.h"
#include "l10n/app_localizations.h"

namespace tallyra {

namespace {

namespace ChecklistMarkGlyph {
constexpr char32_t check = 0xE5CA;
constexpr char32_t cross = 0xE5CD;
} // namespace ChecklistMarkGlyph

// Without a symbol font nothing is drawn here, so the caller's coloured box stays empty. The
// painter keeps this font and pen afterwards.
void checklistMarkPaintGlyph(QPainter& painter, const QRectF& rect, bool answer, int size, const QColor& ink)
{
    const std::optional<QFont> font = symbolIconFont(size);
    if (!font)
        return;
    painter.setFont(*font);
    painter.setPen(ink);
    const char32_t glyph = answer ? ChecklistMarkGlyph::check : ChecklistMarkGlyph::cross;
    painter.drawText(rect, Qt::AlignCenter, QString::fromUcs4(&glyph, 1));
}

} // namespace

// The result is filled in the order border, ink, fill. Ink and fill come as a pair from one source
// for each answer, so changing one alone can make the glyph hard to read on its fill.
ServiceOrderChecklistTone serviceOrderChecklistTone(bool answer)
{
    if (!answer)
        return {warningRed(), stateChipColors(StateTone::red).text, stateChipColors(StateTone::red).fill};
    const TextOnFill done = ReadableColors::done(ThemeManager::instance().palette());
    return {doneGreen(), done.text, done.fill};
}

QString serviceOrderChecklistLabel(bool answer)
{
    const AppLocalizations& messages = AppLocalizations::current();
    return answer ? messages.serviceOrderChecklistPass() : messages.serviceOrderChecklistFail();
}

int serviceOrderChecklistSquareSize() { return touchModeAdaptiveValue(36, 48); }

// The button side plus 8: 36 gives 44, and 48 in touch mode gives 56.
int serviceOrderChecklistSlotWidth() { return serviceOrderChecklistSquareSize() + 8; }

ServiceOrderChecklistMarkWidget::ServiceOrderChecklistMarkWidget(bool answer, QWidget* parent)
    : QWidget(parent), m_answer(answer)
{
    setObjectName(QStringLiteral("ServiceOrderChecklistMark"));
    setFocusPolicy(Qt::NoFocus);
    setFixedSize(20, 20);
    setAccessibleName(serviceOrderChecklistLabel(answer));
}

void ServiceOrderChecklistMarkWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ServiceOrderChecklistTone tone = serviceOrderChecklistTone(m_answer);
    paintBoxLook(painter, QRectF(rect()), BoxLook{tone.fill, tone.border, 1, 4});
    checklistMarkPaintGlyph(painter, QRectF(rect()), m_answer, 14, tone.ink);
}

ServiceOrderChecklistAnswerButton::ServiceOrderChecklistAnswerButton(bool value, bool selected,
                                                                     std::function<void()> onPressed,
                                                                     FocusNode* focusNode, QWidget* parent)
    : QAbstractButton(parent), m_value(value), m_onPressed(std::move(onPressed)), m_focusNode(focusNode)
{
    setObjectName(value ? QStringLiteral("ServiceOrderChecklistAnswerPass")
                        : QStringLiteral("ServiceOrderChecklistAnswerFail"));
    setCheckable(true);
    setChecked(selected);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    const QString label = serviceOrderChecklistLabel(value);
    setToolTip(label);
    setAccessibleName(label);
    // A node made here is a child of the button and goes with it. A given node belongs to someone
    // else, which is why the member is a guarded pointer.
    if (!m_focusNode)
        m_focusNode = new FocusNode(this);
    m_focusNode->attach(this);
    // The focus first, then the report: a report that rebuilds the row finds the focus here.
    connect(this, &QAbstractButton::pressed, this, [this] { FocusNodeX::requestFocus(this, Qt::MouseFocusReason); });
    // Qt emits clicked after pressed, so the focus step above has already run. An empty callback
    // makes the press do nothing more.
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (m_onPressed)
            m_onPressed();
    });
}

QSize ServiceOrderChecklistAnswerButton::sizeHint() const
{
    const int side = serviceOrderChecklistSquareSize();
    return {side, side};
}

void ServiceOrderChecklistAnswerButton::keyPressEvent(QKeyEvent* event)
{
    // Only Enter without modifiers counts as a press; a combination such as Ctrl+Enter goes on to
    // the base class. click() emits pressed as well as clicked, so the keyboard takes the same
    // path as the mouse.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier) {
        event->accept();
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void ServiceOrderChecklistAnswerButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ColorTheme& palette = ThemeManager::instance().palette();
    const ServiceOrderChecklistTone tone = serviceOrderChecklistTone(m_value);
    // Keeps the box square and centred when a layout stretches the button: at 60 by 48 the side is
    // 48 and the box starts 6 from the left.
    const int side = std::min(width(), height());
    const QRectF square((width() - side) / 2.0, (height() - side) / 2.0, side, side);
    const bool selected = isChecked();
    const QColor fill = selected ? tone.fill : palette.white;
    const QColor border = selected ? tone.border : palette.outlineLight;
    const QColor ink = selected ? tone.ink : palette.textMedium;
    paintBoxLook(painter, square, BoxLook{fill, border, 1, 6});
    checklistMarkPaintGlyph(painter, square, m_value, touchModeAdaptiveValue(16, 20), ink);
    // Painted last so that the focus border lies over the answer's own border, on the same corner
    // radius of 6.
    if (hasFocus())
        paintBoxLook(painter, square, BoxLook{QColor(), palette.focusedBorder(), 2, 6});
}

} // namespace tallyra
