#include "service/service_order_case/checklist/service_order_checklist_card_widget.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

#include "app/device/device_context_helpers.h"
#include "app/device/device_manager.h"
#include "core/extensions/string_extensions.h"
#include "core/keyboard/key_router.h"
#include "core/state/spawn.h"
#include "core/theme/app_theme.h"
#include "core/theme/control_styles.h"
#include "core/theme/symbol_icon.h"
#include "core/time/clock.h"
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
    ChecklistCardHeader(std::function<void()> onToggled, QColor fill) : m_onToggled(std::move(onToggled)), m_fill(fill)
    {
        setFocusPolicy(Qt::StrongFocus);
        setMinimumHeight(touchModeAdaptiveValue(40, 48));
        setObjectName(QStringLiteral("ServiceOrderChecklistBlockHeader"));
    }
    Stage keyStage() const override { return Stage::handler; }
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
        setFocus(Qt::MouseFocusReason);
        toggle();
    }
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        if (m_fill.isValid())
            p.fillRect(rect(), m_fill);
        if (hasFocus()) {
            p.setPen(QPen(ThemeManager::instance().palette().primary.darker(130), 2));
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
        // Later: the toggle rebuilds the card, this header included.
        auto onToggled = m_onToggled;
        QTimer::singleShot(0, [onToggled] { onToggled(); });
    }
    std::function<void()> m_onToggled;
    QColor m_fill;
};

// A line 64 wide filled to the share answered.
class ChecklistCardProgress : public QWidget {
public:
    ChecklistCardProgress(double share, QColor ink) : m_share(share), m_ink(ink) { setFixedSize(64, 4); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(ThemeManager::instance().palette().outlineLight);
        p.drawRoundedRect(QRectF(rect()), 2, 2);
        p.setBrush(m_ink);
        p.drawRoundedRect(QRectF(0, 0, width() * m_share, height()), 2, 2);
    }

private:
    double m_share;
    QColor m_ink;
};

} // namespace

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

bool ServiceOrderChecklistCardWidget::isLive() const
{
    const std::optional<ServiceOrderChecklistStageENUM> stage = m_cubit->state().stage();
    if (m_reach.caseStore == ServiceOrderCaseStoreENUM::other || !stage)
        return false;
    switch (*stage) {
    case ServiceOrderChecklistStageENUM::work:
        return true;
    case ServiceOrderChecklistStageENUM::beforeWork:
        return !serviceOrderChecklistStartStatuses(m_facts.serviceStatuses.value_or(QList<ServiceStatus>{})).isEmpty();
    case ServiceOrderChecklistStageENUM::afterWork:
        return false;
    }
    return false;
}

QWidget* ServiceOrderChecklistCardWidget::header(const QString& serviceJobTypeUid) const
{
    return m_headers.value(serviceJobTypeUid).data();
}

void ServiceOrderChecklistCardWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const bool narrow = width() < kNarrowBelow;
    if (narrow != m_narrow) {
        m_narrow = narrow;
        render();
    }
}

void ServiceOrderChecklistCardWidget::render()
{
    const AppLocalizations& l = AppLocalizations::current();
    const ServiceOrderChecklistCardState& s = m_cubit->state();
    // The focus is kept by its key across the rebuild.
    QString focusedKey;
    if (QWidget* focused = QApplication::focusWidget(); focused && isAncestorOf(focused))
        focusedKey = focused->property("tallyraChecklistKey").toString();
    delete m_content;
    m_content = nullptr;
    m_headers.clear();
    const QList<ServiceOrderChecklistBlock> blocks = s.blocks();
    // Nothing at all without blocks or an error to show.
    if (!serviceOrderCarriesChecklists(m_serviceOrder) || (blocks.isEmpty() && !s.showsJobTypesError()))
        return;
    m_content = new QWidget;
    auto* column = new QVBoxLayout(m_content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addSpacing(20);
    column->addWidget(new ServiceOrderCaseSectionHeadingWidget(kChecklistCardGlyph, l.serviceIntakeChecklist()));
    column->addSpacing(8);
    if (s.showsJobTypesError()) {
        auto* line = new QHBoxLayout;
        auto* error = new ServiceOrderIntakeCautionLineWidget(
            s.jobTypes.error && !s.jobTypes.error->isEmpty() ? *s.jobTypes.error : l.somethingWentWrong(),
            QColor::fromRgba(0xFFD5110F), ViewGlyph::warning);
        error->setObjectName(QStringLiteral("ServiceOrderChecklistJobTypesError"));
        line->addWidget(error, 1, Qt::AlignVCenter);
        ButtonOptions retry;
        retry.working = s.jobTypes.isInProgress();
        QPointer<ServiceOrderChecklistCardWidget> self(this);
        m_retry = new GlobalButton(GlobalButtonKind::text, l.retry(), [self] {
            if (self)
                self->onRetried();
        }, retry);
        m_retry->setObjectName(QStringLiteral("ServiceOrderChecklistRetry"));
        m_retry->setProperty("tallyraChecklistKey", QStringLiteral("retry"));
        line->addWidget(m_retry, 0, Qt::AlignVCenter);
        column->addLayout(line);
        if (!blocks.isEmpty())
            column->addSpacing(8);
    }
    if (!blocks.isEmpty()) {
        auto* box = new QFrame;
        box->setObjectName(QStringLiteral("ServiceOrderChecklistBlocks"));
        box->setStyleSheet(QStringLiteral("#ServiceOrderChecklistBlocks { border: 2px solid %1; border-radius: 6px; }")
                               .arg(ThemeManager::instance().palette().outlineLight.name()));
        auto* inner = new QVBoxLayout(box);
        inner->setContentsMargins(2, 2, 2, 2);
        inner->setSpacing(0);
        const bool live = isLive();
        for (qsizetype i = 0; i < blocks.size(); ++i) {
            if (i > 0) {
                auto* divider = new QFrame;
                divider->setFixedHeight(1);
                divider->setStyleSheet(
                    QStringLiteral("background: %1;").arg(ThemeManager::instance().palette().divider.name()));
                inner->addWidget(divider);
            }
            inner->addWidget(block(blocks.at(i), live));
        }
        column->addWidget(box);
    }
    m_column->addWidget(m_content);
    m_content->show();
    if (!focusedKey.isEmpty())
        for (QWidget* w : m_content->findChildren<QWidget*>())
            if (w->property("tallyraChecklistKey").toString() == focusedKey && w->focusPolicy() != Qt::NoFocus) {
                w->setFocus(Qt::OtherFocusReason);
                break;
            }
}

QWidget* ServiceOrderChecklistCardWidget::block(const ServiceOrderChecklistBlock& block, bool live)
{
    const AppLocalizations& l = AppLocalizations::current();
    const ServiceOrderChecklistCardState& s = m_cubit->state();
    const QString uid = block.serviceJobTypeUid;
    QList<ServiceOrderChecklistShownItem> shown;
    QList<std::optional<bool>> answers;
    bool passed = !block.items.isEmpty();
    for (const ServiceOrderChecklistItem& item : block.items) {
        const QString key = serviceOrderChecklistItemKey(item.item, uid);
        const auto given = s.given.constFind(key);
        shown.append(serviceOrderChecklistShownItem(
            item, given != s.given.constEnd() ? std::optional(*given) : std::nullopt, *s.serviceOrder));
        answers.append(shown.last().checked);
        passed = passed && shown.last().landedChecked == std::optional<bool>(true);
    }
    const ServiceOrderChecklistTone pass = serviceOrderChecklistTone(true);
    const ServiceOrderChecklistTally tally = ServiceOrderChecklistTally::of(answers);
    const bool open = s.openJobTypeUids.contains(uid);

    auto* frame = new QWidget;
    frame->setObjectName(QStringLiteral("ServiceOrderChecklistBlock"));
    frame->setProperty("tallyraKey", uid);
    frame->setProperty("passed", passed);
    if (passed) {
        frame->setAttribute(Qt::WA_StyledBackground);
        frame->setStyleSheet(QStringLiteral("#ServiceOrderChecklistBlock { background: %1; }").arg(pass.fill.name()));
    }
    auto* column = new QVBoxLayout(frame);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    QPointer<ServiceOrderChecklistCardWidget> self(this);
    auto* head = new ChecklistCardHeader([self, uid] {
        if (self)
            self->m_cubit->onBlockToggled(uid);
    }, passed ? pass.fill : QColor());
    head->setProperty("tallyraChecklistKey", QStringLiteral("header:") + uid);
    head->setProperty("tallyraKey", uid);
    m_headers.insert(uid, head);
    auto* headRow = new QHBoxLayout(head);
    headRow->setContentsMargins(12, 6, 12, 6);
    headRow->setSpacing(12);
    headRow->addWidget(checklistCardLabel(block.title, 600));
    QLabel* count = checklistCardLabel(tally.answered == tally.total
                                           ? l.serviceOrderChecklistCardDone(tally.answered, tally.total)
                                           : l.serviceOrderChecklistCardCount(tally.answered, tally.total),
                                       400, passed ? std::optional(pass.ink) : std::nullopt);
    count->setObjectName(QStringLiteral("ServiceOrderChecklistBlockCount"));
    count->setWordWrap(false);
    headRow->addWidget(count);
    headRow->addWidget(new ChecklistCardProgress(tally.total > 0 ? double(tally.answered) / tally.total : 0,
                                                 passed ? pass.ink : ThemeManager::instance().palette().primary),
                       0, Qt::AlignVCenter);
    if (tally.failed > 0) {
        QLabel* chip = checklistCardLabel(l.serviceOrderChecklistCardFailedCount(tally.failed), 600,
                                          QColor::fromRgb(0xC20A0A));
        chip->setObjectName(QStringLiteral("ServiceOrderChecklistFailedChip"));
        chip->setWordWrap(false);
        chip->setAttribute(Qt::WA_StyledBackground);
        chip->setStyleSheet(QStringLiteral("QLabel { background: #F8DDD7; border-radius: 10px; padding: 1px 8px; }"));
        headRow->addWidget(chip);
    }
    headRow->addStretch(1);
    auto* arrow = new SymbolIconView(open ? 0xE5CE : 0xE5CF, 20, ThemeManager::instance().palette().textMedium);
    headRow->addWidget(arrow);
    column->addWidget(head);

    if (open)
        for (qsizetype i = 0; i < shown.size(); ++i) {
            auto* divider = new QFrame;
            divider->setFixedHeight(1);
            divider->setStyleSheet(QStringLiteral("background: %1;").arg(ThemeManager::instance().palette().divider.name()));
            column->addWidget(divider);
            column->addWidget(row(shown.at(i), uid, int(i), live, passed));
        }
    return frame;
}

QWidget* ServiceOrderChecklistCardWidget::row(const ServiceOrderChecklistShownItem& shown, const QString& uid,
                                              int position, bool live, bool blockPassed)
{
    const ServiceOrderChecklistTone pass = serviceOrderChecklistTone(true);
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("ServiceOrderChecklistRow"));
    row->setProperty("tallyraKey", QStringLiteral("%1:%2").arg(position).arg(shown.item));
    row->setMinimumHeight(touchModeAdaptiveValue(40, 64));
    QColor ground;
    if (blockPassed)
        ground = QColor(0x08, 0x9F, 0x3F, 26);
    else if (shown.landedChecked == std::optional<bool>(true))
        ground = pass.fill;
    if (ground.isValid()) {
        row->setAttribute(Qt::WA_StyledBackground);
        row->setStyleSheet(QStringLiteral("#ServiceOrderChecklistRow { background: %1; }").arg(ground.name(QColor::HexArgb)));
    }
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(12, 4, 12, 4);
    line->setSpacing(12);

    // Who answered and when.
    QWidget* answeredBy = nullptr;
    if (shown.isSaving) {
        answeredBy = new GlobalWorkingIndicatorWidget(16);
        answeredBy->setObjectName(QStringLiteral("ServiceOrderChecklistSaving"));
    } else if (shown.storedAnswer) {
        const AppLocalizations& l = AppLocalizations::current();
        const QTimeZone zone = serviceOrderTermsTenantZone();
        const QDateTime at = shown.storedAnswer->answeredAt.toQDateTime();
        QString shortText = formatServiceOrderChecklistAnsweredAt(at, intlLocale(), l, appClock().now(), zone);
        QString longText = formatServiceOrderCaseEventAt(at, intlLocale(), l, appClock().now(), zone);
        const QString name = shown.storedAnswer->tenantUserDisplayName.trimmed();
        if (!name.isEmpty()) {
            longText = name + QStringLiteral(", ") + longText;
            shortText = StringX::getInitials(name) + QStringLiteral(" \u00B7 ") + shortText;
        }
        QLabel* by = checklistCardLabel(shortText, 400, ThemeManager::instance().palette().textMedium);
        by->setWordWrap(false);
        // One line in its slot, cut with an ellipsis.
        by->setText(by->fontMetrics().elidedText(shortText, Qt::ElideRight, 112));
        by->setToolTip(longText);
        by->setObjectName(QStringLiteral("ServiceOrderChecklistAnsweredBy"));
        answeredBy = by;
    }
    QLabel* text = checklistCardLabel(shown.item, 400,
                                      shown.landedChecked == std::optional<bool>(true) ? std::optional(pass.ink)
                                                                                       : std::nullopt);
    text->setObjectName(QStringLiteral("ServiceOrderChecklistItemText"));
    if (m_narrow && answeredBy) {
        auto* stack = new QVBoxLayout;
        stack->setSpacing(4);
        stack->addWidget(text);
        stack->addWidget(answeredBy, 0, Qt::AlignLeft);
        line->addLayout(stack, 1);
    } else {
        line->addWidget(text, 1);
        if (!m_narrow) {
            auto* slot = new QWidget;
            slot->setFixedWidth(112);
            auto* slotRow = new QHBoxLayout(slot);
            slotRow->setContentsMargins(0, 0, 0, 0);
            slotRow->addStretch(1);
            if (answeredBy)
                slotRow->addWidget(answeredBy);
            line->addWidget(slot);
        }
    }
    if (live) {
        QPointer<ServiceOrderChecklistCardWidget> self(this);
        const ServiceOrderChecklistShownItem item = shown;
        auto* control = new ServiceOrderChecklistAnswerControlWidget(shown.checked, [self, uid, item](std::optional<bool> a) {
            if (self)
                self->onAnswered(uid, item, a);
        }, true);
        control->passButton()->setProperty("tallyraChecklistKey", QStringLiteral("pass:%1:%2").arg(uid).arg(position));
        control->failButton()->setProperty("tallyraChecklistKey", QStringLiteral("fail:%1:%2").arg(uid).arg(position));
        line->addWidget(control);
    } else {
        auto* slot = new QWidget;
        slot->setFixedWidth(20);
        auto* slotRow = new QHBoxLayout(slot);
        slotRow->setContentsMargins(0, 0, 0, 0);
        if (shown.checked)
            slotRow->addWidget(new ServiceOrderChecklistMarkWidget(*shown.checked));
        else
            slotRow->addWidget(new ServiceOrderEmptyValueWidget);
        line->addWidget(slot);
    }
    return row;
}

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
    QTimer::singleShot(0, this, [self, uid] {
        if (!self || self->isLive())
            return;
        if (QWidget* head = self->header(uid); head && head->isVisible()) {
            head->setFocus(Qt::OtherFocusReason);
            return;
        }
        if (ServiceOrderCaseFocus* focus = ServiceOrderCaseFocus::of(self))
            focus->focusWork();
    });
}

void ServiceOrderChecklistCardWidget::onRetried()
{
    QPointer<ServiceOrderChecklistCardWidget> self(this);
    auto cubit = m_cubit;
    spawn([](QPointer<ServiceOrderChecklistCardWidget> card, std::shared_ptr<ServiceOrderChecklistCardCubit> c)
              -> QCoro::Task<void> {
        auto init = c->onInit();
        co_await std::move(init);
        if (!card || !c->state().jobTypes.data)
            co_return;
        // The focus was on Retry and has gone nowhere else (the button went with the error).
        QWidget* now = QApplication::focusWidget();
        const bool onRetry = card->m_retry ? card->m_retry->hasFocus()
                                           : (!now || now == card->window() || card->isAncestorOf(now) || !now->isVisible());
        const QList<ServiceOrderChecklistBlock> blocks = c->state().blocks();
        if (!onRetry || blocks.isEmpty())
            co_return;
        const QString first = blocks.first().serviceJobTypeUid;
        QTimer::singleShot(0, card, [card, first] {
            if (card && card->header(first))
                card->header(first)->setFocus(Qt::OtherFocusReason);
        });
    }(self, cubit), QStringLiteral("checklist card retry"));
}

} // namespace tallyra
