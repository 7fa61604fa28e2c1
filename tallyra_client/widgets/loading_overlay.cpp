#include "widgets/loading_overlay.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <utility>

#include "core/extensions/focus_extensions.h"
#include "core/extensions/late_focus.h"
#include "core/keyboard/scan_detector.h"
#include "core/theme/app_theme.h"
#include "core/theme/control_styles.h"
#include "core/ui/accessible.h"
#include "l10n/app_localizations.h"
#include "widgets/dialog_host.h"
#include "widgets/working_indicator.h"

namespace tallyra {

namespace {
// Set while the keys kept during loading include a scanner's.
const char* const kTypedByScanner = "tallyraTypedByScanner";

DialogLayer* topLayerOver(const QWidget* widget)
{
    auto* host =
        widget->window()->findChild<DialogHost*>(QStringLiteral("tallyraDialogHost"), Qt::FindDirectChildrenOnly);
    return host ? host->top() : nullptr;
}
} // namespace

GlobalLoadingOverlayWidget::GlobalLoadingOverlayWidget(QWidget* covered, bool isLoading)
    : QWidget(covered), m_covered(covered), m_ownerLoading(isLoading)
{
    setObjectName(QStringLiteral("tallyraLoadingOverlay"));
    setProperty("tallyraAboveDialogs", true);
    // It holds the keys while it is up: a reader reads what it says, else "Loading".
    setAccessibleAs(this, {.role = QAccessible::Animation, .name = [this] {
                               const QString texts = accessibleTextsIn(this);
                               return texts.isEmpty() ? AppLocalizations::current().fetchingGeneralText() : texts;
                           }});
    setFocusPolicy(Qt::NoFocus);
    setLayoutDirection(Qt::LeftToRight);
    auto* column = new QVBoxLayout(this);
    column->setAlignment(Qt::AlignCenter);
    auto* card = new QWidget(this);
    auto* cardColumn = new QVBoxLayout(card);
    cardColumn->setAlignment(Qt::AlignCenter);
    m_text = new QLabel(card);
    m_text->setTextFormat(Qt::PlainText);
    m_text->setAlignment(Qt::AlignCenter);
    ControlStyles::label(m_text, ControlText::overlayMessage, ThemeManager::instance().palette().white);
    m_indicator = new GlobalWorkingIndicatorWidget(50, std::nullopt, card);
    cardColumn->addWidget(m_text, 0, Qt::AlignHCenter);
    cardColumn->addWidget(m_indicator, 0, Qt::AlignHCenter);
    column->addWidget(card, 0, Qt::AlignCenter);
    covered->installEventFilter(this);
    setGeometry(covered->rect());
    QWidget::hide();
    apply(m_ownerLoading, std::nullopt);
}

GlobalLoadingOverlayWidget* GlobalLoadingOverlayWidget::of(const QWidget* context)
{
    for (const QWidget* w = context; w; w = w->parentWidget()) {
        for (auto* overlay : w->findChildren<GlobalLoadingOverlayWidget*>(Qt::FindDirectChildrenOnly))
            if (overlay->covered() == w)
                return overlay;
        if (w->isWindow())
            return new GlobalLoadingOverlayWidget(const_cast<QWidget*>(w));
    }
    return nullptr;
}

LoadingOverlayHold::LoadingOverlayHold(GlobalLoadingOverlayWidget* overlay) : m_overlay(overlay), m_held(true) {}

LoadingOverlayHold::LoadingOverlayHold(LoadingOverlayHold&& other) noexcept
    : m_overlay(std::move(other.m_overlay)), m_held(std::exchange(other.m_held, false))
{}

LoadingOverlayHold& LoadingOverlayHold::operator=(LoadingOverlayHold&& other) noexcept
{
    if (this != &other) {
        release();
        m_overlay = std::move(other.m_overlay);
        m_held = std::exchange(other.m_held, false);
    }
    return *this;
}

LoadingOverlayHold::~LoadingOverlayHold() { release(); }

void LoadingOverlayHold::release()
{
    if (!std::exchange(m_held, false))
        return;
    if (m_overlay)
        m_overlay->release();
}

LoadingOverlayHold GlobalLoadingOverlayWidget::hold(std::optional<QString> text)
{
    ++m_holdCount;
    if (!m_shown)
        apply(true, std::move(text));
    return LoadingOverlayHold(this);
}

void GlobalLoadingOverlayWidget::release()
{
    if (m_holdCount == 0)
        return;
    --m_holdCount;
    if (m_holdCount == 0 && !m_ownerLoading && !m_anyInProgress)
        apply(false, std::nullopt);
}

void GlobalLoadingOverlayWidget::showWhileAnyStatusInProgress(const QList<AsyncStatus>& statuses)
{
    m_anyInProgress = statuses.contains(AsyncStatus::inProgress);
    apply(m_anyInProgress || m_ownerLoading || m_holdCount > 0, m_shown ? std::optional(text()) : std::nullopt);
}

void GlobalLoadingOverlayWidget::setIsLoading(bool isLoading)
{
    m_ownerLoading = isLoading;
    apply(isLoading || m_anyInProgress || m_holdCount > 0, std::nullopt);
}

QString GlobalLoadingOverlayWidget::text() const { return m_text->text(); }

void GlobalLoadingOverlayWidget::apply(bool shown, std::optional<QString> text)
{
    if (shown == m_shown) {
        if (!shown || !text)
            return;
    }
    const bool changed = shown != m_shown;
    m_shown = shown;
    m_text->setText(shown ? text.value_or(QString()) : QString());
    m_text->setVisible(!m_text->text().isEmpty());
    if (m_covered)
        BusyFlag::of(m_covered)->setBusy(shown);
    if (shown) {
        setGeometry(m_covered ? m_covered->rect() : rect());
        QWidget::show();
        raise();
        // The keys of what it covers stop here: the overlay takes the focus from a control beneath
        // it (a placeholder overlay over an empty box leaves the focus where it is).
        QWidget* focus = QApplication::focusWidget();
        const bool focusBeneath =
            m_covered && focus && focus != this && (focus == m_covered || m_covered->isAncestorOf(focus));
        if (focusBeneath) {
            m_focusBefore = focus;
            auto* edit = qobject_cast<QLineEdit*>(focus);
            m_cursorBefore = edit ? edit->cursorPosition() : -1;
        }
        if (focusBeneath || (!focus && m_covered && m_covered->isWindow())) {
            setFocusPolicy(Qt::StrongFocus);
            FocusNodeX::requestFocus(this);
            if (focusBeneath)
                ScanDetector::instance().setStandIn(this, focus);
        }
    } else {
        setFocusPolicy(Qt::NoFocus);
        ScanDetector::instance().clearStandIn(this);
        const bool hadFocus = hasFocus();
        QPointer<QWidget> back = m_focusBefore;
        m_focusBefore = nullptr;
        // Where the focus came from gone, turned off or beneath a dialog opened meanwhile: the top
        // dialog has it, before the hiding would pass it to the next control of the window.
        if (hadFocus && !(back && back->isVisible() && back->isEnabled() && FocusNodeX::mayTakeLateFocus(back))) {
            back = nullptr;
            if (DialogLayer* top = topLayerOver(this))
                top->focusInside();
        }
        QWidget::hide();
        const bool byScanner = property(kTypedByScanner).toBool();
        setProperty(kTypedByScanner, false);
        const QList<TypedKey> typed = byScanner ? std::exchange(m_typed, {}) : QList<TypedKey>{};
        m_typed.clear();
        const int cursor = std::exchange(m_cursorBefore, -1);
        if (hadFocus && back && back->isVisible()) {
            FocusNodeX::requestFocus(back);
            // The keys go on where the typing was, not over a selection the focus made.
            if (auto* edit = qobject_cast<QLineEdit*>(back.data()); edit && !typed.isEmpty() && cursor >= 0)
                edit->setCursorPosition(std::min(cursor, int(edit->text().size())));
            // The keys typed meanwhile, as they came; each goes to whatever has the focus then.
            for (const TypedKey& k : typed) {
                QWidget* to = QApplication::focusWidget();
                if (!to)
                    break;
                QKeyEvent press(QEvent::KeyPress, k.key, Qt::NoModifier, k.text);
                press.setTimestamp(k.timestamp);
                QApplication::sendEvent(to, &press);
                if (QWidget* now = QApplication::focusWidget()) {
                    QKeyEvent release(QEvent::KeyRelease, k.key, Qt::NoModifier, k.text);
                    release.setTimestamp(k.timestamp);
                    QApplication::sendEvent(now, &release);
                }
            }
        }
    }
    if (changed)
        Q_EMIT loadingChanged(shown);
}

void GlobalLoadingOverlayWidget::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), loadingOverlayShade());
}

bool GlobalLoadingOverlayWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_covered && event->type() == QEvent::Resize)
        setGeometry(m_covered->rect());
    if (watched == m_covered && event->type() == QEvent::ChildAdded && m_shown)
        raise();
    return QWidget::eventFilter(watched, event);
}

void GlobalLoadingOverlayWidget::mousePressEvent(QMouseEvent* event) { event->accept(); }

void GlobalLoadingOverlayWidget::mouseReleaseEvent(QMouseEvent* event) { event->accept(); }

void GlobalLoadingOverlayWidget::keyPressEvent(QKeyEvent* event) { event->accept(); }

KeyResult GlobalLoadingOverlayWidget::onChainKey(const QKeyEvent& event)
{
    constexpr qsizetype kMaxTyped = 512;
    const bool down = event.type() == QEvent::KeyPress || event.type() == QEvent::ShortcutOverride;
    const bool plain = !(event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    const bool enter = event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter;
    const bool printable = event.text().size() == 1 && event.text().at(0).isPrint();
    if (down && plain && !event.isAutoRepeat() && (printable || enter) && hasFocus()
        && qobject_cast<QLineEdit*>(m_focusBefore.data()) && m_typed.size() < kMaxTyped) {
        m_typed.append({event.key(), event.text(), quint64(event.timestamp())});
        // Only a scanner's keys are typed again: a key a person presses while loading is dropped.
        const ScanDetector& scans = ScanDetector::instance();
        const bool inBurst = enter ? scans.lastEvaluation() && scans.lastEvaluation()->detectedAsScan
                                   : ScanDetector::instance().tracker().burstLength() >= 2;
        if (inBurst)
            setProperty(kTypedByScanner, true);
    }
    return KeyResult::handled;
}

} // namespace tallyra
