#include "features/orders/sections/receipt_tasks_section.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "core/theme/app_theme.h"
#include "features/orders/sections/order_section_parts.h"
#include "l10n/app_localizations.h"
#include "widgets/buttons.h"
#include "widgets/confirm_dialog.h"
#include "widgets/fitted_text_label.h"
#include "widgets/list_tiles.h"
#include "widgets/small_views.h"
#include "widgets/styled_text.h"
#include "widgets/symbol_icon_view.h"
#include "widgets/text_lines.h"

namespace tallyra {

namespace {

constexpr char32_t kTaskArrowGlyph = 0xE941;
constexpr char32_t kTaskRetryGlyph = 0xE5D5;

OrderSectionChipTone receiptTaskTone(OrderReceiptTaskStatusENUM status)
{
    switch (status) {
    case OrderReceiptTaskStatusENUM::unknown:
    case OrderReceiptTaskStatusENUM::pending:
        return OrderSectionChipTone::blue;
    case OrderReceiptTaskStatusENUM::inProgress:
        return OrderSectionChipTone::amber;
    case OrderReceiptTaskStatusENUM::complete:
        return OrderSectionChipTone::green;
    case OrderReceiptTaskStatusENUM::failed:
        return OrderSectionChipTone::red;
    case OrderReceiptTaskStatusENUM::skipped:
        break;
    }
    return OrderSectionChipTone::neutral;
}

} // namespace

GlobalChipWidget* receiptTaskStatusChip(OrderReceiptTaskStatusENUM status)
{
    GlobalChipWidget* chip = orderSectionChip(receiptTaskTone(status), label(status));
    chip->setObjectName(QStringLiteral("receiptTaskStatus"));
    return chip;
}

std::optional<QString> ReceiptTaskRowWidget::lastError(const OrderReceiptTask& task)
{
    if (task.status != OrderReceiptTaskStatusENUM::failed || task.attempts.isEmpty())
        return std::nullopt;
    const OrderReceiptTaskAttempt* latest = &task.attempts.first();
    for (const OrderReceiptTaskAttempt& a : task.attempts)
        if (a.attempt > latest->attempt)
            latest = &a;
    const QString error = latest->error.trimmed();
    if (error.isEmpty())
        return std::nullopt;
    return error;
}

ReceiptTaskRowWidget::ReceiptTaskRowWidget(const OrderReceiptTask& task, QWidget* parent)
    : QWidget(parent), m_type(task.taskTypeLabel()), m_error(lastError(task).value_or(QString()))
{
    setObjectName(QStringLiteral("receiptTaskRow"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 8, 0, 8);
    column->setSpacing(2);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    QLabel* type = styledLabel(
        m_type, [](const TextTheme& t, const ColorTheme&) { return t.bodyMedium.withWeight(600); }, true);
    type->setObjectName(QStringLiteral("receiptTaskType"));
    row->addWidget(type, 1);
    row->addWidget(receiptTaskStatusChip(task.status), 0, Qt::AlignVCenter);
    column->addLayout(row);
    if (!m_error.isEmpty()) {
        QLabel* error = styledLabel(
            m_error, [](const TextTheme& t, const ColorTheme& c) { return t.bodySmall.withColor(c.textMedium); }, true);
        error->setObjectName(QStringLiteral("receiptTaskError"));
        column->addWidget(error);
    }
}

GlobalReceiptTasksSectionWidget::Summary
GlobalReceiptTasksSectionWidget::summaryOf(const QList<OrderReceiptTask>& tasks)
{
    Summary s;
    for (const OrderReceiptTask& t : tasks) {
        if (t.status == OrderReceiptTaskStatusENUM::failed)
            ++s.failedCount;
        if (t.status == OrderReceiptTaskStatusENUM::pending || t.status == OrderReceiptTaskStatusENUM::inProgress)
            s.anyInProgress = true;
    }
    return s;
}

QString GlobalReceiptTasksSectionWidget::summaryText(const Summary& summary)
{
    const AppLocalizations& l = AppLocalizations::current();
    if (summary.failedCount > 0)
        return l.receiptTasksFailedCount(summary.failedCount);
    if (summary.anyInProgress)
        return label(OrderReceiptTaskStatusENUM::inProgress);
    return l.receiptTasksAllComplete();
}

GlobalReceiptTasksSectionWidget::GlobalReceiptTasksSectionWidget(GlobalReceiptTasksSectionArgs args, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("receiptTasksSection"));
    const AppLocalizations& l = AppLocalizations::current();
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    QWidget* content = nullptr;
    QWidget* trailing = nullptr;
    if (args.tasks.isInProgress()) {
        content = orderSectionWorking();
    } else if (args.tasks.isError()) {
        content = orderSectionError(args.tasks.error);
    } else if (args.tasks.isComplete() && args.tasks.data) {
        QList<OrderReceiptTask> shown;
        for (const OrderReceiptTask& t : *args.tasks.data)
            if (t.status != OrderReceiptTaskStatusENUM::skipped)
                shown.append(t);
        if (!shown.isEmpty()) {
            const Summary summary = summaryOf(shown);
            OrderSectionChipTone tone = OrderSectionChipTone::green;
            if (summary.failedCount > 0)
                tone = OrderSectionChipTone::red;
            else if (summary.anyInProgress)
                tone = OrderSectionChipTone::amber;
            m_summary = orderSectionChip(tone, summaryText(summary));
            m_summary->setObjectName(QStringLiteral("receiptTasksSummary"));
            trailing = m_summary;

            content = new QWidget;
            auto* column = new QVBoxLayout(content);
            column->setContentsMargins(0, 0, 0, 0);
            column->setSpacing(0);
            for (int i = 0; i < shown.size(); ++i) {
                if (i > 0)
                    column->addWidget(new GlobalHDividerWidget());
                auto* row = new ReceiptTaskRowWidget(shown.at(i));
                m_rows.append(row);
                column->addWidget(row);
            }
            if (summary.failedCount > 0 && args.onRetry) {
                column->addSpacing(12);
                ButtonOptions options;
                options.symbol = kTaskRetryGlyph;
                options.working = args.retrying;
                m_retry = new GlobalButton(GlobalButtonKind::secondary, l.retry(), args.onRetry, options);
                m_retry->setObjectName(QStringLiteral("receiptTasksRetry"));
                column->addWidget(m_retry, 0, Qt::AlignRight);
            }
            if (args.retryError) {
                column->addSpacing(8);
                QLabel* error = styledLabel(
                    *args.retryError,
                    [](const TextTheme& t, const ColorTheme&) { return t.bodyMedium.withColor(destructiveRed()); },
                    true);
                error->setObjectName(QStringLiteral("receiptTasksRetryError"));
                m_retryError = error;
                column->addWidget(error);
            }
        }
    }
    if (!content) {
        setVisible(false);
        return;
    }
    m_empty = false;
    outer->addWidget(new GlobalSectionWidget(l.afterPayment(), content, trailing));
}

QColor GlobalOrderReceiptTaskWidget::chipBackground(OrderReceiptTaskStatusENUM status)
{
    const ColorTheme& c = ThemeManager::instance().palette();
    switch (status) {
    case OrderReceiptTaskStatusENUM::unknown:
    case OrderReceiptTaskStatusENUM::pending:
        return noticeInfoBackground();
    case OrderReceiptTaskStatusENUM::inProgress:
        return orderAmberFill();
    case OrderReceiptTaskStatusENUM::complete:
        return c.isChain() ? orderPaidGreen() : orderPositiveFill();
    case OrderReceiptTaskStatusENUM::failed:
        return orderNegativeFill();
    case OrderReceiptTaskStatusENUM::skipped:
        break;
    }
    return orderSectionChipBackground(OrderSectionChipTone::neutral);
}

QColor GlobalOrderReceiptTaskWidget::chipText(OrderReceiptTaskStatusENUM status)
{
    const ColorTheme& c = ThemeManager::instance().palette();
    switch (status) {
    case OrderReceiptTaskStatusENUM::unknown:
    case OrderReceiptTaskStatusENUM::pending:
        return orderTaskWaitingText();
    case OrderReceiptTaskStatusENUM::inProgress:
        return orderPrePaidColor();
    case OrderReceiptTaskStatusENUM::complete:
        // The chain's strong green would hide the green text: white on it.
        return c.isChain() ? c.white : orderPaidGreen();
    case OrderReceiptTaskStatusENUM::failed:
        return destructiveRed();
    case OrderReceiptTaskStatusENUM::skipped:
        break;
    }
    return orderSectionChipText(OrderSectionChipTone::neutral);
}

namespace {

// The task's type in at most five lines of the free width, cut with an ellipsis after the fifth.
class ReceiptTaskTypeLabel final : public FittedTextLabel {
public:
    explicit ReceiptTaskTypeLabel(const QString& text)
    {
        setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        followTextStyle(this, [](const TextTheme& t, const ColorTheme&) { return t.bodyMedium; });
        setFullText(text);
    }

protected:
    QString fitted(const QString& full, int width) const override
    {
        return wrappedTextLines(full, font(), width, 5).join(u'\n');
    }
};

} // namespace

GlobalOrderReceiptTaskWidget::GlobalOrderReceiptTaskWidget(const BasicOrderReceiptTask& task, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("orderReceiptTask"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    auto* arrow = new SymbolIconView(kTaskArrowGlyph, 24);
    arrow->setRounded(true);
    row->addWidget(arrow, 0, Qt::AlignVCenter);
    auto* type = new ReceiptTaskTypeLabel(task.taskTypeLabel());
    type->setObjectName(QStringLiteral("orderReceiptTaskType"));
    row->addWidget(type, 1);
    const QColor text = chipText(task.status);
    QLabel* status = styledLabel(
        label(task.status), [text](const TextTheme& t, const ColorTheme&) { return t.bodyMedium.withColor(text); });
    m_chip = new GlobalChipWidget({.dense = true, .backgroundColor = chipBackground(task.status), .textColor = text},
                                  status);
    m_chip->setObjectName(QStringLiteral("orderReceiptTaskStatus"));
    row->addWidget(m_chip, 0, Qt::AlignVCenter);
}

} // namespace tallyra

namespace tallyra {

QCoro::Task<bool> confirmIgnoringReceiptTasks(const QWidget* context, const QList<BasicOrderReceiptTask>& tasks)
{
    const AppLocalizations& l = AppLocalizations::current();
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    auto* text = new QLabel(l.orderReceiptTaskFailedConfirmIgnoreDialogText());
    text->setWordWrap(true);
    column->addWidget(text);
    for (const BasicOrderReceiptTask& task : tasks)
        column->addWidget(new GlobalOrderReceiptTaskWidget(task, body));
    GlobalConfirmDialogOptions options;
    options.title = l.ignoreAndContinue();
    options.bodyContent = body;
    options.confirmCheckBox = l.orderReceiptTaskFailedConfirmIgnoreDialogCheckBox();
    auto asking = GlobalConfirmDialog::open(context, GlobalConfirmDialogType::confirm, options);
    co_return (co_await std::move(asking)) == true;
}

} // namespace tallyra
