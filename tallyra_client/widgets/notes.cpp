#include "widgets/notes.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QVBoxLayout>
#include <cmath>

#include "core/state/spawn.h"
#include "core/theme/app_theme.h"
#include "core/theme/control_styles.h"
#include "core/theme/state_colors.h"
#include "core/ui/accessible.h"
#include "core/ui/input_decoration_border.h"
#include "core/ui/keyboard_traversal.h"
#include "l10n/app_localizations.h"
#include "widgets/buttons.h"
#include "widgets/input_dialogs.h"
#include "widgets/symbol_icon_view.h"
#include "widgets/text_field.h"

namespace tallyra {

namespace {

constexpr char32_t kNoteGlyph = 0xF1FC;
constexpr char32_t kEditGlyph = ViewGlyph::edit;
constexpr int kNoteMaxLines = 5;

} // namespace

// ---- Note card ----

QColor GlobalEditableNoteWidget::borderColor(bool internal)
{
    return stateChipColors(internal ? StateTone::note : StateTone::amber).text;
}

QColor GlobalEditableNoteWidget::backgroundColor(bool internal)
{
    return stateChipColors(internal ? StateTone::note : StateTone::amber).fill;
}

QString GlobalEditableNoteWidget::noteButtonLabel(const QString& note, bool internal)
{
    const auto& l = AppLocalizations::current();
    if (!note.isEmpty())
        return l.edit();
    return internal ? l.internalNote() : l.visibleNote();
}

GlobalEditableNoteWidget::GlobalEditableNoteWidget(GlobalEditableNoteOptions options, QWidget* parent)
    : QWidget(parent), m_options(std::move(options))
{
    setObjectName(QStringLiteral("globalEditableNote"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    const QColor ink = borderColor(m_options.internal);
    if (m_options.onEdit) {
        m_edit = new GlobalButton(
            GlobalButtonKind::text, noteButtonLabel(m_options.note, m_options.internal), m_options.onEdit,
            {.symbol = kEditGlyph, .foregroundColor = ThemeManager::instance().palette().outlineButtonForeground()});
        m_edit->setObjectName(QStringLiteral("globalEditableNoteEdit"));
        // "Rediger, Internt notat": which of the notes it edits.
        if (!m_options.note.isEmpty())
            nameRowButton(m_edit, &AppLocalizations::edit, [internal = m_options.internal] {
                const AppLocalizations& l = AppLocalizations::current();
                return internal ? l.internalNote() : l.visibleNote();
            });
    }
    if (m_options.note.isEmpty()) {
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(0, 0, 0, 0);
        if (m_edit)
            row->addWidget(m_edit);
        row->addStretch();
        if (!m_edit)
            setFixedSize(0, 0);
        return;
    }

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(8 + 4, 8, 8, 8);
    column->setSpacing(0);
    const TextStyle body = ThemeManager::instance().theme().textTheme.bodyMedium.withColor(ink);
    if (m_options.title) {
        column->addSpacing(2);
        m_title = new QLabel;
        m_title->setObjectName(QStringLiteral("globalEditableNoteTitle"));
        m_title->setTextFormat(Qt::PlainText);
        ControlStyles::textStyle(m_title, body.withWeight(700));
        m_title->setText(*m_options.title);
        m_title->setMinimumWidth(0);
        m_title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        column->addWidget(m_title);
    }
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto* icon = new SymbolIconView(kNoteGlyph, 26, ink);
    icon->setRounded(true);
    row->addWidget(icon, 0, Qt::AlignTop);
    row->addSpacing(8);
    m_text = new QPlainTextEdit;
    m_text->setObjectName(QStringLiteral("globalEditableNoteText"));
    if (m_options.title)
        m_text->setAccessibleName(*m_options.title);
    else
        nameByCatalogue(m_text, &AppLocalizations::note);
    m_text->setReadOnly(true);
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_text->setFrameShape(QFrame::NoFrame);
    m_text->setFocusPolicy(Qt::ClickFocus);
    m_text->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_text->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_text->document()->setDocumentMargin(0);
    // The application's field rules would give it a field's fill, border and padding.
    ControlStyles::bareTextView(m_text, body);
    QPalette pal = m_text->palette();
    pal.setColor(QPalette::Base, Qt::transparent);
    pal.setColor(QPalette::Text, ink);
    m_text->setPalette(pal);
    m_text->viewport()->setAutoFillBackground(false);
    m_text->setPlainText(m_options.note);
    row->addWidget(m_text, 1);
    // The text's lines are counted again at each new width of the text area.
    m_text->viewport()->installEventFilter(this);
    if (m_edit) {
        row->addSpacing(16);
        row->addWidget(m_edit, 0, Qt::AlignTop);
    }
    column->addLayout(row);
    fitText();
}

int GlobalEditableNoteWidget::shownLineCount() const
{
    if (!m_text)
        return 0;
    const int line = m_text->fontMetrics().lineSpacing();
    return line > 0 ? m_text->viewport()->height() / line : 0;
}

void GlobalEditableNoteWidget::fitText()
{
    if (!m_text)
        return;
    // Visual lines of the note at the editor's width, 1 to 5 of them. The document is laid out
    // again only later, so a new width is measured here.
    int lines = 0;
    const QFontMetrics metrics = m_text->fontMetrics();
    const int width = m_text->viewport()->width();
    if (width > 0 && metrics.lineSpacing() > 0) {
        for (const QString& paragraph : m_options.note.split(QLatin1Char('\n'))) {
            const QRect box = metrics.boundingRect(QRect(0, 0, width, 1 << 20), Qt::TextWordWrap, paragraph);
            lines += std::max(1, int(std::lround(double(box.height()) / metrics.lineSpacing())));
        }
    } else {
        for (QTextBlock b = m_text->document()->begin(); b.isValid(); b = b.next())
            lines += std::max(1, b.layout() ? b.layout()->lineCount() : 1);
    }
    lines = std::clamp(lines, 1, kNoteMaxLines);
    m_text->setFixedHeight(lines * m_text->fontMetrics().lineSpacing() + 2);
}

QSize GlobalEditableNoteWidget::sizeHint() const
{
    if (isEmptyNote() && !m_edit)
        return {0, 0};
    return QWidget::sizeHint();
}

void GlobalEditableNoteWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_title)
        m_title->setText(m_title->fontMetrics().elidedText(*m_options.title, Qt::ElideRight, m_title->width()));
    fitText();
}

bool GlobalEditableNoteWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (m_text && watched == m_text->viewport() && event->type() == QEvent::Resize)
        fitText();
    return QWidget::eventFilter(watched, event);
}

void GlobalEditableNoteWidget::paintEvent(QPaintEvent*)
{
    if (isEmptyNote())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath card;
    card.addRoundedRect(QRectF(rect()), 10, 10);
    p.fillPath(card, backgroundColor(m_options.internal));
    p.setClipPath(card);
    p.fillRect(QRect(0, 0, 4, height()), borderColor(m_options.internal));
}

// ---- Note cell of a list row ----

QString GlobalListItemTextDialogFieldWidget::textInOneLine(const QString& note)
{
    QString out = note;
    out.replace(QLatin1String("\r\n"), QLatin1String(" "));
    out.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return out;
}

GlobalListItemTextDialogFieldWidget::GlobalListItemTextDialogFieldWidget(QString note,
                                                                         std::function<void(const QString&)> onChanged,
                                                                         QWidget* parent)
    : QWidget(parent), m_note(std::move(note)), m_onChanged(std::move(onChanged))
{
    setObjectName(QStringLiteral("globalListItemTextDialogField"));
    const auto& c = ThemeManager::instance().palette();
    auto* icon = new SymbolIconView(kEditGlyph, 16, c.textMedium);
    m_field = new GlobalTextFieldWidget({.readOnly = true,
                                         .initialText = textInOneLine(m_note),
                                         .suffixIcon = icon,
                                         .onTap = [this] { openNoteDialog(); },
                                         .leftTraversal = true,
                                         .rightTraversal = true,
                                         .fillColor = c.inputFieldBackground()});
    m_field->setObjectName(QStringLiteral("globalListItemTextDialogFieldText"));
    KeyboardHandlerOptions keys;
    keys.onEnter = [this] {
        openNoteDialog();
        return KeyResult::handled;
    };
    // No line around the cell at rest; the focused border shows as usual.
    auto* handler = new GlobalKeyboardHandlerWidget(
        keys,
        new GlobalKeyboardTraversalWidget({.mode = KeyboardTraversalModeENUM::direction},
                                          new DisableInputDecorationBorder(true, m_field)));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(handler);
}

QString GlobalListItemTextDialogFieldWidget::shownText() const { return m_field->text(); }

void GlobalListItemTextDialogFieldWidget::openNoteDialog()
{
    if (m_dialogOpen)
        return;
    m_dialogOpen = true;
    QPointer<GlobalListItemTextDialogFieldWidget> self = this;
    auto run = [](QPointer<GlobalListItemTextDialogFieldWidget> self, QString note) -> QCoro::Task<void> {
        auto asking = GlobalTextareaDialog::open(self, AppLocalizations::current().note(), {.initialValue = note});
        const auto result = co_await std::move(asking);
        if (!self)
            co_return;
        self->m_dialogOpen = false;
        if (!result || !result->changed)
            co_return;
        self->m_note = result->text;
        self->m_field->setText(textInOneLine(result->text));
        if (self->m_onChanged)
            self->m_onChanged(result->text);
    };
    spawn(run(self, m_note), QStringLiteral("GlobalListItemTextDialogFieldWidget"));
}

// ---- PIN hold ----

GlobalPinHoldBuilder::GlobalPinHoldBuilder(std::optional<TenantUserPinLock> lock, Builder builder,
                                           std::function<void()> onWaitEnded, QWidget* parent)
    : QWidget(parent), m_lock(std::move(lock)), m_builder(std::move(builder)), m_onWaitEnded(std::move(onWaitEnded))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_hold = PinHold::of(m_lock, appClock().now());
    rebuild();
    scheduleTick();
}

void GlobalPinHoldBuilder::setLock(std::optional<TenantUserPinLock> lock)
{
    if (lock == m_lock)
        return;
    m_lock = std::move(lock);
    m_hold = PinHold::of(m_lock, appClock().now());
    rebuild();
    scheduleTick();
}

void GlobalPinHoldBuilder::rebuild()
{
    QWidget* next = m_builder ? m_builder(m_hold) : nullptr;
    if (m_child) {
        layout()->removeWidget(m_child);
        // Out of sight at once: it is deleted only when control returns to the event loop.
        m_child->hide();
        m_child->deleteLater();
    }
    m_child = next;
    if (next)
        layout()->addWidget(next);
}

void GlobalPinHoldBuilder::scheduleTick()
{
    m_timer.cancel();
    if (!m_lock || !m_lock->pinLockedUntil || m_hold.kind != PinHoldENUM::wait)
        return;
    const qint64 remaining = appClock().now().msecsTo(m_lock->pinLockedUntil->toQDateTime());
    qint64 rest = remaining - (remaining / 1000) * 1000;
    if (rest < 0)
        rest += 1000;
    m_timer = appClock().singleShot(int(rest == 0 ? 1000 : rest), [this] { onTicked(); });
}

void GlobalPinHoldBuilder::onTicked()
{
    const PinHoldENUM before = m_hold.kind;
    m_hold = PinHold::of(m_lock, appClock().now());
    rebuild();
    if (before != PinHoldENUM::none && m_hold.kind == PinHoldENUM::none && m_onWaitEnded)
        QMetaObject::invokeMethod(
            this, [this] { m_onWaitEnded(); }, Qt::QueuedConnection);
    scheduleTick();
}

} // namespace tallyra
