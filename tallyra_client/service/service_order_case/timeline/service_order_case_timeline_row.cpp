#include "service/service_order_case/timeline/service_order_case_timeline_row.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

#include "app/device/device_context_helpers.h"
#include "core/theme/app_sizes.h"
#include "core/theme/app_theme.h"
#include "core/theme/color_theme.h"
#include "core/theme/control_styles.h"
#include "core/theme/painted_box.h"
#include "l10n/app_localizations.h"
#include "service/service_order_case/service_order_case_focus.h"
#include "service/service_order_case/timeline/service_order_case_log_rules.h"
#include "widgets/copy_views.h"
#include "widgets/elided_label.h"
#include "widgets/symbol_icon_view.h"
#include "widgets/touch/touch_controls.h"

namespace tallyra {

namespace {

constexpr char32_t kCaseRowStorefront = 0xEA12;
constexpr char32_t kCaseRowWorkshop = 0xF10B;
const QColor kCaseRowPurple = QColor::fromRgb(0x7C3AED);

SymbolIconView* caseRowGlyph(const ServiceOrderCaseGlyph& glyph, int size, const QColor& color)
{
    auto* icon = new SymbolIconView(glyph.codePoint, size, color);
    icon->setRounded(glyph.rounded);
    return icon;
}

QLabel* caseRowText(const QString& text, const QColor& color)
{
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    ControlStyles::textStyle(label, ThemeManager::instance().theme().textTheme.bodyMedium.withColor(color));
    return label;
}

// The summary on one line: the kind's label (semi-bold for a person's entry) and the rest, cut
// with an ellipsis at the end.
class CaseRowSummaryView : public QWidget {
public:
    CaseRowSummaryView(ServiceOrderCaseRowSummary summary, QColor color)
        : m_summary(std::move(summary)), m_color(std::move(color))
    {
        setObjectName(QStringLiteral("ServiceOrderCaseTimelineRowSummary"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        setFont(ThemeManager::instance().theme().textTheme.bodyMedium.toFont());
        setToolTip(m_summary.text());
    }
    QString text() const { return m_summary.text(); }
    QSize sizeHint() const override
    {
        return {QFontMetrics(boldFont()).horizontalAdvance(text()), fontMetrics().height()};
    }
    QSize minimumSizeHint() const override { return {0, fontMetrics().height()}; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setPen(m_color);
        const QFont bold = boldFont();
        const QString head = m_summary.labelIsBold && !m_summary.rest.isEmpty() ? m_summary.label + u' '
                                                                                : m_summary.label;
        p.setFont(m_summary.labelIsBold ? bold : font());
        const QFontMetrics headMetrics(p.font());
        const QString shownHead = headMetrics.elidedText(head, Qt::ElideRight, width());
        p.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, shownHead);
        const int used = headMetrics.horizontalAdvance(shownHead);
        if (used >= width() || shownHead != head || m_summary.rest.isEmpty())
            return;
        p.setFont(font());
        const QString rest = fontMetrics().elidedText(m_summary.rest, Qt::ElideRight, width() - used);
        p.drawText(rect().adjusted(used, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, rest);
    }

private:
    QFont boldFont() const
    {
        QFont f = font();
        f.setWeight(QFont::DemiBold);
        return f;
    }
    ServiceOrderCaseRowSummary m_summary;
    QColor m_color;
};

} // namespace

ServiceOrderCaseVisibilityIconWidget::ServiceOrderCaseVisibilityIconWidget(VisibilityENUM visibility, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("ServiceOrderCaseVisibilityIcon"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(caseRowGlyph(serviceOrderCaseVisibilityGlyph(visibility), 16,
                                serviceOrderCaseVisibilityIconColor(ThemeManager::instance().palette(), visibility)));
    const QString name = serviceOrderCaseVisibilityLabel(visibility);
    setToolTip(name);
    setAccessibleName(name);
    setFixedSize(16, 16);
}

ServiceOrderCaseVisibilityChipWidget::ServiceOrderCaseVisibilityChipWidget(VisibilityENUM visibility, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("ServiceOrderCaseVisibilityChip"));
    const ServiceOrderCaseChipColors colors = serviceOrderCaseVisibilityChipColors(visibility);
    auto* inner = new QWidget;
    auto* innerRow = new QHBoxLayout(inner);
    innerRow->setContentsMargins(0, 0, 0, 0);
    innerRow->setSpacing(4);
    innerRow->addWidget(caseRowGlyph(serviceOrderCaseVisibilityGlyph(visibility), 16, colors.text));
    innerRow->addWidget(caseRowText(serviceOrderCaseVisibilityLabel(visibility), colors.text));
    auto* chip = new GlobalChipWidget(GlobalChipOptions{true, colors.fill, colors.fill, colors.text}, inner);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(chip);
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
}

QWidget* serviceOrderCaseWrittenAtStore(const ServiceOrderCaseEntryFacts& facts, const QColor& color)
{
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("ServiceOrderCaseWrittenAtStore"));
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    row->addWidget(new SymbolIconView(facts.writtenAtWorkshop ? kCaseRowWorkshop : kCaseRowStorefront, 16, color), 0,
                   Qt::AlignVCenter);
    auto* name = new GlobalElidedLabel(facts.storeName,
                                       ThemeManager::instance().theme().textTheme.bodyMedium.withColor(color));
    row->addWidget(name, 1, Qt::AlignVCenter);
    box->setMaximumWidth(int(180 * AppSizesScaler::instance().factor()));
    return box;
}

ServiceOrderCaseDeliveryChipWidget::ServiceOrderCaseDeliveryChipWidget(const QList<Notification>& messages,
                                                                       QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("ServiceOrderCaseDeliveryChip"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    QList<MessageTypeENUM> channels;
    for (const Notification& message : messages)
        if (!channels.contains(message.messageType))
            channels.append(message.messageType);
    const QColor muted = ThemeManager::instance().palette().textMedium;
    for (MessageTypeENUM channel : channels) {
        row->addWidget(caseRowGlyph(serviceOrderCaseChannelGlyph(channel), 16, muted), 0, Qt::AlignVCenter);
        row->addSpacing(4);
    }
    const ServiceOrderCaseDeliveryReading reading = serviceOrderCaseDeliveryReading(messages);
    m_chip = new GlobalNotificationStateChipWidget(
        reading.state, reading.text.isEmpty() ? std::nullopt : std::optional<QString>(reading.text));
    row->addWidget(m_chip, 0, Qt::AlignVCenter);
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
}

ServiceOrderCaseTimelineRowWidget::ServiceOrderCaseTimelineRowWidget(Inputs inputs, std::function<void()> onOpened,
                                                                     QWidget* parent)
    : QWidget(parent), m_inputs(std::move(inputs)), m_onOpened(std::move(onOpened))
{
    setObjectName(QStringLiteral("ServiceOrderCaseTimelineRow"));
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    build();
}

ServiceOrderCaseTimelineRowWidget::~ServiceOrderCaseTimelineRowWidget()
{
    if (m_caseFocus)
        m_caseFocus->unregisterEntry(key(), this);
}

void ServiceOrderCaseTimelineRowWidget::registerWith(ServiceOrderCaseFocus* focus)
{
    if (m_caseFocus == focus)
        return;
    if (m_caseFocus)
        m_caseFocus->unregisterEntry(key(), this);
    m_caseFocus = focus;
    if (focus)
        focus->registerEntry(key(), this);
}

void ServiceOrderCaseTimelineRowWidget::setInputs(Inputs inputs)
{
    if (inputs == m_inputs)
        return;
    const QString oldKey = key();
    m_inputs = std::move(inputs);
    if (m_caseFocus && oldKey != key()) {
        m_caseFocus->unregisterEntry(oldKey, this);
        m_caseFocus->registerEntry(key(), this);
    }
    build();
}

QString ServiceOrderCaseTimelineRowWidget::summaryText() const
{
    return static_cast<CaseRowSummaryView*>(m_summary)->text();
}

void ServiceOrderCaseTimelineRowWidget::build()
{
    delete m_content;
    m_time = nullptr;
    m_initials = nullptr;
    m_edited = nullptr;
    m_delivery = nullptr;
    m_visibility = nullptr;
    m_kindIcon = nullptr;
    m_personBadge = nullptr;

    const ColorTheme& palette = ThemeManager::instance().palette();
    const ServiceOrderCaseTimelineRow& row = m_inputs.row;
    const std::optional<ServiceEvent>& event = row.event;
    const bool person = serviceOrderCaseRowIsWrittenByPerson(row);
    const QColor muted = palette.textMedium;

    m_content = new QWidget;
    auto* line = new QHBoxLayout(m_content);
    line->setContentsMargins(8, 4, 8, 4);
    line->setSpacing(0);

    // The time in the tenant's zone, 24-hour.
    const QDateTime at = row.time().toQDateTime().toTimeZone(m_inputs.zone.isValid() ? m_inputs.zone
                                                                               : QTimeZone::systemTimeZone());
    m_time = caseRowText(at.toString(QStringLiteral("HH:mm")), muted);
    m_time->setObjectName(QStringLiteral("ServiceOrderCaseTimelineRowTime"));
    m_time->setFixedWidth(44);
    line->addWidget(m_time, 0, Qt::AlignVCenter);

    if (event && event->eventType != ServiceEventTypeENUM::storeMessage) {
        m_visibility = new ServiceOrderCaseVisibilityIconWidget(event->visibility);
        line->addWidget(m_visibility, 0, Qt::AlignVCenter);
    } else {
        line->addSpacing(16);
    }
    line->addSpacing(8);

    // Who: a person's initials, else the kind's icon on a box.
    const QString name = event ? event->tenantUserDisplayName.trimmed() : QString();
    if (person && !name.isEmpty()) {
        auto* badge = new GlobalTouchUserInitialsWidget(nullptr, name);
        badge->setFixedSize(26, 26);
        m_personBadge = badge;
        line->addWidget(badge, 0, Qt::AlignVCenter);
    } else {
        const bool customer = event && event->eventType == ServiceEventTypeENUM::customerMessage;
        const ServiceOrderCaseGlyph glyph = event ? serviceOrderCaseEventTypeGlyph(event->eventType)
                                                  : serviceOrderCaseChannelGlyph(row.message ? row.message->messageType
                                                                                            : MessageTypeENUM::unknown);
        QColor boxFill = customer ? kCaseRowPurple : palette.tableRowBackground;
        if (customer)
            boxFill.setAlphaF(0.2);
        auto* box = new PaintedBox([boxFill](const ColorTheme&) { return BoxLook{boxFill, QColor(), 0, 6}; });
        box->setFixedSize(26, 26);
        auto* boxRow = new QHBoxLayout(box);
        boxRow->setContentsMargins(5, 5, 5, 5);
        m_kindIcon = caseRowGlyph(glyph, 16, customer ? kCaseRowPurple : muted);
        m_kindIcon->setObjectName(QStringLiteral("ServiceOrderCaseTimelineRowKindIcon"));
        boxRow->addWidget(m_kindIcon);
        line->addWidget(box, 0, Qt::AlignVCenter);
    }
    line->addSpacing(8);

    const ServiceOrderCaseRowSummary summary = serviceOrderCaseRowSummary(row, m_inputs.statusName, m_inputs.facts);
    m_summary = new CaseRowSummaryView(summary, person ? palette.textHigh : muted);
    line->addWidget(m_summary, 1, Qt::AlignVCenter);

    if (const std::optional<QString> initials = serviceOrderCaseSystemAuthorInitials(row)) {
        line->addSpacing(8);
        m_initials = caseRowText(*initials, muted);
        m_initials->setObjectName(QStringLiteral("ServiceOrderCaseTimelineRowInitials"));
        m_initials->setToolTip(name);
        line->addWidget(m_initials, 0, Qt::AlignVCenter);
    }
    if (!m_inputs.facts.storeName.isEmpty()) {
        line->addSpacing(8);
        line->addWidget(serviceOrderCaseWrittenAtStore(m_inputs.facts, muted), 0, Qt::AlignVCenter);
    }
    if (event && event->edited) {
        line->addSpacing(8);
        m_edited = caseRowText(AppLocalizations::current().serviceOrderCaseEdited(), muted);
        m_edited->setObjectName(QStringLiteral("ServiceOrderCaseTimelineRowEdited"));
        line->addWidget(m_edited, 0, Qt::AlignVCenter);
    }
    if (!row.messages.isEmpty()) {
        line->addSpacing(12);
        m_delivery = new ServiceOrderCaseDeliveryChipWidget(row.messages);
        line->addWidget(m_delivery, 0, Qt::AlignVCenter);
    }
    layout()->addWidget(m_content);
    update();
}

KeyResult ServiceOrderCaseTimelineRowWidget::onChainKey(const QKeyEvent& event)
{
    if (event.type() == QEvent::KeyRelease || QApplication::focusWidget() != this)
        return KeyResult::ignored;
    if ((event.key() != Qt::Key_Return && event.key() != Qt::Key_Enter) ||
        (event.modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return KeyResult::ignored;
    if (!event.isAutoRepeat() && m_onOpened) {
        auto open = m_onOpened;
        open();
    }
    return KeyResult::handled;
}

void ServiceOrderCaseTimelineRowWidget::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_onOpened) {
        auto open = m_onOpened;
        open();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void ServiceOrderCaseTimelineRowWidget::focusInEvent(QFocusEvent* event)
{
    update();
    QWidget::focusInEvent(event);
}

void ServiceOrderCaseTimelineRowWidget::focusOutEvent(QFocusEvent* event)
{
    update();
    QWidget::focusOutEvent(event);
}

void ServiceOrderCaseTimelineRowWidget::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const ColorTheme& palette = ThemeManager::instance().palette();
    if (m_inputs.row.event && m_inputs.row.event->eventType == ServiceEventTypeENUM::customerMessage)
        p.fillRect(rect(), QColor::fromRgb(0xF5F3FF));
    if (hasFocus())
        paintBoxLook(p, QRectF(rect()), BoxLook{QColor(), palette.primary, 2, 4});
}

} // namespace tallyra
