/*
 * Shows a shelf value in an info box and, given a save action, runs the edit from dialog to write.
 * A press starts onEditPressed() as a coroutine, which asks for the text, awaits m_onSave and puts
 * the focus back. render() derives what is visible from m_value and m_saving, so it has to run
 * after either changes. The box also registers as a rail stop with the ServiceOrderCaseFocus it
 * sits under and follows it when the widget is moved.
 */
#include "service/service_order_case/widgets/service_order_case_shelf_box.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>

#include "core/extensions/focus_extensions.h"
#include "core/extensions/late_focus.h"
#include "core/keyboard/focus_moves.h"
#include "core/state/spawn.h"
#include "core/theme/app_theme.h"
#include "core/theme/control_styles.h"
#include "l10n/app_localizations.h"
#include "service/service_order_case/service_order_case_focus.h"
#include "service/service_orders/service_order_cells.h"
#include "widgets/banner.h"
#include "widgets/elided_label.h"
#include "widgets/input_dialogs.h"
#include "widgets/key_values.h"
#include "widgets/symbol_icon_view.h"
#include "widgets/working_indicator.h"

namespace tallyra {

namespace {
constexpr char32_t kShelfGlyph = 0xE8F1;
constexpr char32_t kShelfPencilGlyph = 0xE3C9;
} // namespace

ServiceOrderCaseShelfBoxWidget::ServiceOrderCaseShelfBoxWidget(QString label, QString value, Save onSave,
                                                               QWidget* parent)
    : QWidget(parent), m_label(std::move(label)), m_value(std::move(value)), m_onSave(std::move(onSave))
{
    setObjectName(QStringLiteral("ServiceOrderCaseShelfBox"));
    const ColorTheme& palette = ThemeManager::instance().palette();
    const TextTheme& text = ThemeManager::instance().theme().textTheme;

    auto* heading = new QWidget;
    auto* headingRow = new QHBoxLayout(heading);
    headingRow->setContentsMargins(0, 0, 0, 0);
    headingRow->setSpacing(6);
    headingRow->addWidget(new SymbolIconView(kShelfGlyph, 16, palette.textMedium), 0, Qt::AlignVCenter);
    headingRow->addWidget(new GlobalElidedLabel(m_label, text.bodyMedium.withWeight(600)), 1);

    auto* valueLine = new QWidget;
    auto* valueRow = new QHBoxLayout(valueLine);
    valueRow->setContentsMargins(0, 0, 0, 0);
    valueRow->setSpacing(6);
    m_valueLabel = new QLabel;
    m_valueLabel->setObjectName(QStringLiteral("ServiceOrderCaseShelfValue"));
    m_valueLabel->setTextFormat(Qt::PlainText);
    m_valueLabel->setWordWrap(true);
    ControlStyles::textStyle(m_valueLabel, text.bodyMedium.withWeight(500));
    valueRow->addWidget(m_valueLabel, 1);
    m_empty = new ServiceOrderEmptyValueWidget;
    valueRow->addWidget(m_empty, 1);
    // The pencil and the working indicator exist just for an editable box; elsewhere both pointers
    // stay null, hence the checks in render().
    if (m_onSave) {
        auto* pencil = new SymbolIconView(kShelfPencilGlyph, 18, palette.textMedium);
        pencil->setToolTip(AppLocalizations::current().edit());
        m_pencil = pencil;
        valueRow->addWidget(m_pencil, 0, Qt::AlignVCenter);
        m_working = new GlobalWorkingIndicatorWidget(16);
        valueRow->addWidget(m_working, 0, Qt::AlignVCenter);
    }

    // The press handler is held by the info box, so it goes through a guarded pointer and does
    // nothing once this widget is gone or while a write is running.
    QPointer<ServiceOrderCaseShelfBoxWidget> self(this);
    std::function<void()> press;
    if (m_onSave)
        press = [self] {
            if (self && !self->m_saving)
                spawn(self->onEditPressed(), QStringLiteral("shelf box edit"));
        };
    m_info = new GlobalInfoBoxWidget({.focusable = bool(m_onSave), .focusNode = nullptr, .onPressed = press},
                                     {heading, valueLine});
    m_info->box()->setObjectName(QStringLiteral("ServiceOrderCaseShelfBoxNode"));
    if (!m_onSave)
        m_info->box()->setFocusPolicy(Qt::NoFocus);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_info);
    render();
}

// The child widgets still exist while this body runs, so m_info->box() can be unregistered before
// it is destroyed. m_caseFocus is a QPointer and reads as null if the focus object went first.
ServiceOrderCaseShelfBoxWidget::~ServiceOrderCaseShelfBoxWidget()
{
    serviceOrderCaseControlLeaving(this, m_caseFocus);
    if (m_caseFocus && m_info)
        m_caseFocus->unregisterRailStop(m_info->box());
}

QWidget* ServiceOrderCaseShelfBoxWidget::box() const { return m_info ? m_info->box() : nullptr; }

// Spaces at the ends do not count: " A3 " shows as "A3", and a value of blanks alone shows the
// empty marker. The edit dialog starts from this same trimmed text.
QString ServiceOrderCaseShelfBoxWidget::shownValue() const { return m_value.trimmed(); }

void ServiceOrderCaseShelfBoxWidget::setValue(QString value)
{
    m_value = std::move(value);
    render();
}

void ServiceOrderCaseShelfBoxWidget::render()
{
    const QString shown = shownValue();
    m_valueLabel->setText(shown);
    m_valueLabel->setVisible(!shown.isEmpty());
    m_empty->setVisible(shown.isEmpty());
    // The pencil and the indicator swap places: one is visible while idle, the other during a
    // write.
    if (m_pencil)
        m_pencil->setVisible(!m_saving);
    if (m_working)
        m_working->setVisible(m_saving);
}

bool ServiceOrderCaseShelfBoxWidget::event(QEvent* event)
{
    // The focus object is looked up from this widget, so the answer can differ after a new parent
    // or on the first show; both events repeat the lookup.
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::Show)
        syncCaseFocus();
    return QWidget::event(event);
}

void ServiceOrderCaseShelfBoxWidget::syncCaseFocus()
{
    ServiceOrderCaseFocus* now = ServiceOrderCaseFocus::of(this);
    if (now == m_caseFocus)
        return;
    // Leaves the old focus object before joining the new one, so the box is not a stop in two
    // rails. A box without a save action is never registered, but still remembers its focus
    // object.
    if (m_caseFocus)
        m_caseFocus->unregisterRailStop(box());
    m_caseFocus = now;
    if (now && m_onSave)
        now->registerRailStop(box());
}

QCoro::Task<void> ServiceOrderCaseShelfBoxWidget::onEditPressed()
{
    if (!m_onSave || m_saving)
        co_return;
    // The widget can be destroyed during either co_await below, so self is checked after each one
    // before a member is touched.
    QPointer<ServiceOrderCaseShelfBoxWidget> self(this);
    if (QWidget* node = box())
        FocusNodeX::requestFocus(node);
    GlobalTextareaDialogOptions options;
    options.initialValue = shownValue();
    options.singleLine = true;
    options.confirmLabel = AppLocalizations::current().save();
    auto asking = GlobalTextareaDialog::open(this, m_label, options);
    const std::optional<TextareaDialogResult> answer = co_await std::move(asking);
    if (!self)
        co_return;
    focusBoxAfterFrame(false);
    // A cancelled dialog or an unchanged text ends here without a write.
    if (!answer || !answer->changed)
        co_return;
    m_saving = true;
    render();
    // Success does not touch m_value: the box goes on showing the old value until setValue()
    // brings the new one.
    auto saving = m_onSave(answer->text);
    const std::optional<QString> error = co_await std::move(saving);
    if (!self)
        co_return;
    // Cleared before the error is looked at, so a failed write also brings the pencil back and
    // allows another try.
    m_saving = false;
    render();
    if (error)
        GlobalBanner::showErrorBanner(*error);
    focusBoxAfterFrame(true);
}

// Queued, so it runs after control has returned to the event loop. With false, after the dialog,
// the box takes the focus from wherever it is; with true, after a write, a user who has meanwhile
// moved to another control keeps the focus there.
void ServiceOrderCaseShelfBoxWidget::focusBoxAfterFrame(bool onlyWhenFocusIsNowhere)
{
    QPointer<ServiceOrderCaseShelfBoxWidget> self(this);
    QMetaObject::invokeMethod(
        this,
        [self, onlyWhenFocusIsNowhere] {
            if (!self)
                return;
            QWidget* node = self->box();
            QWidget* focus = QApplication::focusWidget();
            // A focus on a layer or window itself is no control's.
            const bool elsewhere = focus && !focus->isWindow() && !dynamic_cast<FocusArea*>(focus) && focus != node;
            if (onlyWhenFocusIsNowhere && elsewhere)
                return;
            if (node && canTakeKeyboardFocus(node)) {
                FocusNodeX::takeLateFocus(node);
                return;
            }
            // Reached when the box cannot take the focus. If no other control has it, the work
            // area is tried first and the rail is the last resort.
            if (!elsewhere && self->m_caseFocus && !self->m_caseFocus->focusWork())
                self->m_caseFocus->focusRail();
        },
        Qt::QueuedConnection);
}

} // namespace tallyra
