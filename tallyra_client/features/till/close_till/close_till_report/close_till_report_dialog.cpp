/*
 * Shows the figures of a closed cash report and takes a comment on it, which is mandatory when the
 * counted cash differs from the expected. An empty comment ends the dialog at once; otherwise the
 * text goes to the cubit, and a listener on updateCashReportState ends the dialog when it has been
 * stored. Both ways run the same closure, which closes the dialog and shows the success banner.
 * The difference flag set at the start steers the comment rules, the colour, the first focus and
 * the ways out.
 */
#include "features/till/close_till/close_till_report/close_till_report_dialog.h"

#include <QLabel>
#include <QPair>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

#include "core/extensions/date_time_extensions.h"
#include "core/keyboard/callback_shortcuts.h"
#include "core/money/price.h"
#include "core/state/spawn.h"
#include "core/theme/app_theme.h"
#include "core/theme/color_theme.h"
#include "data/models/device_info.h"
#include "data/models/till/cash_detail.h"
#include "features/till/cubit/till_cubit.h"
#include "features/till/till_context.h"
#include "features/till/till_operation_listener.h"
#include "l10n/app_localizations.h"
#include "widgets/amount_fields.h"
#include "widgets/banner.h"
#include "widgets/buttons.h"
#include "widgets/form_scope.h"
#include "widgets/global_dialog.h"
#include "widgets/key_values.h"
#include "widgets/list_tiles.h"
#include "widgets/styled_text.h"
#include "widgets/text_field.h"

namespace tallyra {

namespace {
// A missing amount becomes empty text, whereas 0 is shown as a formatted amount, so the two can be
// told apart in the report.
QString reportMoney(std::optional<qint64> amount) { return amount ? Price::fromInt(*amount).displayable() : QString(); }

// Builds one label and value pair. The value label gets name as its object name and the caption
// gets name plus "Label", for example reportChange and reportChangeLabel. A given colour applies
// to both and also gives the caption the value's weight.
KeyValueEntry reportRow(const QString& label, const QString& value, const QString& name,
                        std::optional<QColor> color = std::nullopt)
{
    auto style = [color](const TextTheme& t, const ColorTheme& c) {
        return color ? t.bodyMedium.withColor(*color).withWeight(500) : t.bodyMedium.withColor(c.textMedium);
    };
    QLabel* l = styledLabel(label, style);
    l->setObjectName(name + QStringLiteral("Label"));
    QLabel* v = styledLabel(value, [color](const TextTheme& t, const ColorTheme&) {
        return color ? t.bodyMedium.withColor(*color).withWeight(500) : t.bodyMedium.withWeight(500);
    });
    v->setObjectName(name);
    return {l, v};
}
} // namespace

QCoro::Task<void> CloseTillReportDialog::open(QWidget* context, TillContext till)
{
    if (!till.cubit->state().tillData.data)
        co_return;
    const AppLocalizations& l = AppLocalizations::current();
    // A copy, so the figures stay the same while the cubit's state changes during the dialog.
    const TillCashReport report = till.cubit->state().tillData.data->cashReport;
    const DeviceInfo& info = till.cubit->deviceInfo();
    // Cash over and cash short both count: -100 and 100 each make the comment mandatory.
    const bool hasDifference = report.cashDifferenceAmount != 0;

    auto* body = new QWidget;
    body->setObjectName(QStringLiteral("closeTillReportContent"));
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);

    // A report without a closing time gets an empty value, and its row stays.
    const QString closedAt =
        report.closedAt ? DateTimeX::toUserFacedTime(report.closedAt->toQDateTime(), {.includeDate = true}) : QString();
    auto* information = new GlobalIntrinsicKeyValuesWidget(
        {},
        {reportRow(l.serviceTemplateVariableStoreName(), info.storeInfo.name, QStringLiteral("reportStore")),
         reportRow(l.date(), closedAt, QStringLiteral("reportDate")),
         reportRow(l.user(), report.closedByDisplayName.value_or(QString()), QStringLiteral("reportUser")),
         reportRow(l.till(), info.tillInfo.displayName(), QStringLiteral("reportTill"))});
    column->addWidget(new GlobalSectionWidget(l.information(), information));

    const QColor differenceColor = hasDifference ? tillClosedColor() : tillOpenColor();
    QList<KeyValueEntry> rows{reportRow(l.tillClosedCashReportChangeAmountLabel(), reportMoney(report.changeAmount),
                                        QStringLiteral("reportChange")),
                              reportRow(l.tillClosedCashReportCashRevenueAmountLabel(),
                                        reportMoney(report.cashRevenueAmount), QStringLiteral("reportRevenue")),
                              reportRow(l.tillClosedCashReportCountedAmountLabel(), reportMoney(report.countedAmount),
                                        QStringLiteral("reportCounted"))};
    // The foreign notes counted, by currency: they go to the bank apart from the kroner.
    QList<QPair<QString, qint64>> foreign;
    // Rows without a currency code or in the till's own currency are skipped, and case does not
    // matter in that comparison. The rest are summed per code in order of first appearance: EUR
    // 500, SEK 300 and EUR 200 become EUR 700 and SEK 300. A list keeps that order, which a map
    // sorted by key would not.
    const QString localCode = info.currencyCode();
    for (const CashDetail& d : report.cashDetailsAtClose) {
        if (d.currencyCode.isEmpty() || d.currencyCode.compare(localCode, Qt::CaseInsensitive) == 0)
            continue;
        auto it =
            std::find_if(foreign.begin(), foreign.end(), [&](const auto& f) { return f.first == d.currencyCode; });
        if (it == foreign.end())
            foreign.append({d.currencyCode, d.amount});
        else
            it->second += d.amount;
    }
    // One row for each currency, named after its code, such as reportForeign-EUR.
    for (const auto& [code, amount] : foreign)
        rows.append(reportRow(l.tillClosedCashReportForeignCashLabel(code),
                              code + QLatin1Char(' ') + reportMoney(amount),
                              QStringLiteral("reportForeign-%1").arg(code)));
    // No withdrawal made shows as nothing withdrawn.
    rows.append(reportRow(l.tillClosedCashReportWithdrawalAmountLabel(),
                          reportMoney(report.withdrawalAmount.value_or(0)), QStringLiteral("reportWithdrawal")));
    rows.append(reportRow(l.tillClosedCashReportBankDepositAmountLabel(), reportMoney(report.bankdepositAmount),
                          QStringLiteral("reportBankDeposit")));
    rows.append(reportRow(l.tillClosedCashReportDifferenceAmountLabel(), reportMoney(report.cashDifferenceAmount),
                          QStringLiteral("reportDifference"), differenceColor));
    auto* details = new GlobalIntrinsicKeyValuesWidget({}, rows);
    column->addWidget(new GlobalSectionWidget(l.details(), details));

    // On the heap and shared, because the text callback writes it and the submit closure reads it,
    // each holding its own reference.
    auto comment = std::make_shared<QString>();
    GlobalTextFieldOptions commentOptions;
    commentOptions.label = requiredFieldLabel(l.comment(), hasDifference);
    commentOptions.required = hasDifference;
    commentOptions.minLines = 3;
    commentOptions.maxLines = 5;
    commentOptions.validationMode = FieldValidationMode::onUserInteraction;
    // Without a difference no validator is set, and the comment may stay empty.
    if (hasDifference) {
        // A difference is explained in words, not in blanks.
        commentOptions.validator = [](const QString& text) -> std::optional<QString> {
            if (text.trimmed().isEmpty())
                return AppLocalizations::current().fieldIsRequired();
            return std::nullopt;
        };
    }
    commentOptions.onChanged = [comment](const QString& text) { *comment = text; };
    auto* commentField = new GlobalTextFieldWidget(commentOptions);
    commentField->setObjectName(QStringLiteral("reportComment"));
    column->addWidget(commentField);

    auto* form = new GlobalFormScope(body);
    // The figures and the comment scroll, while the button is placed outside this area and stays
    // in view.
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(form);

    auto* content = new QWidget;
    auto* outer = new QVBoxLayout(content);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(16);
    outer->addWidget(scroll, 1);

    // The closures below are needed to build the dialog, yet have to close it. They share this
    // holder, which is empty now and filled once the dialog exists.
    auto dialogGuard = std::make_shared<QPointer<GlobalDialog>>();
    // The common ending for an empty comment, a stored comment and closing without a difference.
    // The pointer check covers a dialog that is already destroyed; the banner is shown regardless.
    auto completed = [dialogGuard] {
        if (*dialogGuard)
            (*dialogGuard)->pop();
        GlobalBanner::showSuccessBanner(AppLocalizations::current().tillClosedSuccessMessage());
    };
    auto submit = [form = QPointer<GlobalFormScope>(form), comment, completed, c = till.cubit] {
        if (!form || !form->validate())
            return;
        // Reached with a difference only if the text is not blank, as validation has passed.
        // Without one, an empty comment leaves nothing to store, so the cubit is not called.
        if (comment->isEmpty()) {
            completed();
            return;
        }
        // The dialog stays open during the update: the listener ends it on success, and a failure
        // shows its message and leaves the text in place.
        spawn(c->onUpdateCashReport(*comment), QStringLiteral("CloseTillReportDialog"));
    };
    auto* done = GlobalButtonPrimary::submit(submit, {.expandWidth = true}, l.complete());
    done->setObjectName(QStringLiteral("reportComplete"));
    outer->addWidget(done);
    GlobalCallbackShortcuts::attach(content, GlobalFormShortcuts::bindingsFor({.onSubmit = submit}));

    GlobalDialogOptions frame;
    frame.dialogTitle = l.tillClosedCashReportDialogTitle();
    frame.width = 620;
    // Every other way out: done without a difference, refused with one.
    frame.onClose = [hasDifference, completed] {
        // With a difference this does nothing, so the dialog remains until a comment has been
        // given.
        if (!hasDifference)
            completed();
    };
    auto* dialog = new GlobalDialog(frame, content);
    *dialogGuard = dialog;
    // The scroll area asks for the form's full height up to 560: a form of 400 gets 400 and does
    // not scroll, one of 900 gets 560 and does.
    scroll->setMinimumHeight(qMin(560, form->sizeHint().height()));
    content->setMaximumHeight(720);
    new TillOperationListener(
        content, till.cubit.get(), [c = till.cubit] { return c->state().updateCashReportState; },
        {.onComplete = completed, .onError = [](const QString& e) { TillOperationListener::showError(e); }});

    DialogLayer* layer = dialog->makeLayer(!hasDifference);
    // The focus starts where the user has to act: in the comment when it is mandatory, on the
    // button otherwise.
    layer->setProperty(
        "tallyraInitialFocus",
        QVariant::fromValue<QWidget*>(hasDifference ? commentField->editor() : static_cast<QWidget*>(done)));
    // The wait keeps the caller suspended until the dialog is gone; its result is not used.
    auto waiting = openLayer(context, layer);
    co_await std::move(waiting);
}

} // namespace tallyra
