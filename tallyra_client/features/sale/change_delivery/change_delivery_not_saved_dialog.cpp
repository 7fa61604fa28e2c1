/*
 * Shows how a save that did not finish went: one row per task result with an icon, the task's
 * label and the error text where there is one, above a full-width Close button. open() builds this
 * view, sets it in a dialog frame, opens the frame's layer and suspends until that layer is
 * closed. The view knows nothing of its frame and gets only a close callback, which open() ties to
 * the frame through a shared holder. The rows are built once, in the constructor, and keep the
 * order of the results.
 */
#include "features/sale/change_delivery/change_delivery_not_saved_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include "core/theme/app_theme.h"
#include "l10n/app_localizations.h"
#include "widgets/buttons.h"
#include "widgets/dialog_host.h"
#include "widgets/global_dialog.h"
#include "widgets/styled_text.h"
#include "widgets/symbol_icon_view.h"

namespace tallyra {

namespace {

constexpr char32_t kNotSavedCheckCircle = 0xE86C;
constexpr char32_t kNotSavedCancel = 0xE5C9;
constexpr char32_t kNotSavedMinus = 0xE15B;

QWidget* notSavedRow(const ChangeDeliveryTaskResult& result)
{
    auto* rowWidget = new QWidget;
    auto* row = new QHBoxLayout(rowWidget);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    const ColorTheme& c = ThemeManager::instance().palette();
    // These starting values are the look of a task that was not run, so the notRun case below has
    // nothing to set.
    char32_t glyph = kNotSavedMinus;
    QColor iconColor = c.textMedium;
    switch (result.status) {
    case ChangeDeliveryTaskStatus::done:
        glyph = kNotSavedCheckCircle;
        iconColor = orderPositiveText();
        break;
    case ChangeDeliveryTaskStatus::failed:
        glyph = kNotSavedCancel;
        iconColor = destructiveRed();
        break;
    case ChangeDeliveryTaskStatus::notRun:
        break;
    }
    auto* icon = new SymbolIconView(glyph, 22, iconColor);
    icon->setObjectName(QStringLiteral("changeDeliveryTaskIcon"));
    row->addWidget(icon, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    const bool muted = result.status == ChangeDeliveryTaskStatus::notRun;
    QLabel* label = styledLabel(
        result.task.label(),
        [muted](const TextTheme& t, const ColorTheme& colors) {
            return muted ? t.bodyMedium.withColor(colors.textMedium) : t.bodyMedium;
        },
        true);
    label->setObjectName(QStringLiteral("changeDeliveryTaskLabel"));
    texts->addWidget(label);
    // The second line depends on the error being present, not on the status; taskResults() fills
    // it only for the failed task.
    if (result.error) {
        QLabel* error = styledLabel(
            *result.error,
            [](const TextTheme& t, const ColorTheme&) { return t.bodySmall.withColor(destructiveRed()); }, true);
        error->setObjectName(QStringLiteral("changeDeliveryTaskError"));
        texts->addWidget(error);
    }
    row->addLayout(texts, 1);
    // Stored as a plain int in enum order: done is 0, failed is 1, notRun is 2. Reordering the
    // enum changes these values.
    rowWidget->setProperty("taskStatus", int(result.status));
    return rowWidget;
}

} // namespace

ChangeDeliveryNotSavedDialog::ChangeDeliveryNotSavedDialog(const QList<ChangeDeliveryTaskResult>& results,
                                                           std::function<void()> close, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("changeDeliveryNotSavedDialog"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    for (const ChangeDeliveryTaskResult& r : results) {
        QWidget* row = notSavedRow(r);
        column->addWidget(row);
        m_rows << row;
    }
    column->addSpacing(8);
    ButtonOptions o;
    o.expandWidth = true;
    o.autofocus = true;
    m_close = GlobalButtonPrimary::submit(std::move(close), o, AppLocalizations::current().close());
    m_close->setObjectName(QStringLiteral("changeDeliveryNotSavedClose"));
    column->addWidget(m_close);
}

QCoro::Task<void> ChangeDeliveryNotSavedDialog::open(QWidget* context, QList<ChangeDeliveryTaskResult> results)
{
    // The view needs its close callback before the dialog that the callback pops exists, so both
    // share this holder, which is filled once the dialog is made. The inner QPointer turns null
    // when the dialog is destroyed, so a late call does nothing.
    auto holder = std::make_shared<QPointer<GlobalDialog>>();
    auto* view = new ChangeDeliveryNotSavedDialog(results, [holder] {
        if (*holder)
            (*holder)->pop();
    });
    GlobalDialogOptions frame;
    frame.dialogTitle = AppLocalizations::current().changeDeliveryNotAllSavedTitle();
    frame.width = 500;
    auto* dialog = new GlobalDialog(frame, view);
    dialog->setObjectName(QStringLiteral("changeDeliveryNotSavedFrame"));
    *holder = dialog;
    DialogLayer* layer = dialog->makeLayer(false);
    layer->setProperty("tallyraInitialFocus", QVariant::fromValue<QWidget*>(view->closeButton()));
    auto waiting = openLayer(context, layer);
    co_await std::move(waiting);
}

} // namespace tallyra
