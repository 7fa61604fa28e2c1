#include "features/navigation/page_not_available_dialog.h"

#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

#include "l10n/app_localizations.h"
#include "widgets/buttons.h"
#include "widgets/global_dialog.h"
#include "widgets/styled_text.h"

namespace tallyra {

QCoro::Task<void> PageNotAvailableDialog::open(QWidget* context, QString title)
{
    const AppLocalizations& l = AppLocalizations::current();
    auto* body = new QWidget;
    body->setObjectName(QStringLiteral("pageNotAvailableBody"));
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(20);
    column->addWidget(styledLabel(
        l.sectionUnavailableInfoText(), [](const TextTheme& t, const ColorTheme&) { return t.bodyLarge; }, true));

    GlobalDialogOptions options;
    options.dialogTitle = title;
    options.type = GlobalDialogType::warning;
    options.width = 500;
    auto* dialog = new GlobalDialog(options, body);
    QPointer<GlobalDialog> guard(dialog);
    ButtonOptions buttonOptions;
    buttonOptions.autofocus = true;
    buttonOptions.expandWidth = true;
    auto* close = new GlobalButton(
        GlobalButtonKind::primary, l.close(),
        [guard] {
            if (guard)
                guard->pop();
        },
        buttonOptions);
    close->setObjectName(QStringLiteral("pageNotAvailableClose"));
    column->addWidget(close);

    DialogLayer* layer = dialog->makeLayer(false);
    layer->setProperty("tallyraInitialFocus", QVariant::fromValue<QWidget*>(close));
    auto waiting = openLayer(context, layer);
    co_await std::move(waiting);
}

} // namespace tallyra
