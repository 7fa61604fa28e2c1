/*
 * Builds and runs the dialog in which a drawer is counted, and hands the count back to the
 * awaiting caller. Edits in the coin, note and foreign rows go to a shared CountingHelpCubit,
 * whose changed signal refreshes the foreign worths and, at closing, the counted amount and the
 * difference. Submitting stores the count in a shared result before popping the dialog; open reads
 * that result once the layer has gone. Foreign currencies are read before any widget is built, so
 * the calling widget has to be checked again after that wait.
 */
#include "features/till/counting_help/counting_help_dialog.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include "core/diagnostics/named_log.h"
#include "core/extensions/focus_extensions.h"
#include "core/keyboard/callback_shortcuts.h"
#include "core/money/price.h"
#include "core/state/spawn.h"
#include "core/theme/app_theme.h"
#include "core/theme/color_theme.h"
#include "core/theme/control_styles.h"
#include "core/ui/accessible.h"
#include "core/ui/keyboard_traversal.h"
#include "data/models/currency/currency_details.h"
#include "data/models/device_info.h"
#include "features/till/cubit/till_cubit.h"
#include "features/till/till_context.h"
#include "features/till/till_data_view.h"
#include "features/till/till_operation_listener.h"
#include "l10n/app_localizations.h"
#include "tallyra_api/api_helper.h"
#include "widgets/banner.h"
#include "widgets/buttons.h"
#include "widgets/denomination_tile.h"
#include "widgets/global_dialog.h"
#include "widgets/styled_text.h"
#include "widgets/text_field.h"

namespace tallyra {

namespace {
// The line between coins and notes: 400 high where the window has room, down to the rows' height where not.
class CountingDivider : public QFrame {
public:
    // The Preferred vertical policy lets the layout shrink the line below its 400 hint, and the
    // minimum hint of 0 keeps it from forcing the window taller.
    CountingDivider()
    {
        setFrameShape(QFrame::VLine);
        setFrameShadow(QFrame::Plain);
        setFixedWidth(1);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    }
    QSize sizeHint() const override { return {1, 400}; }
    QSize minimumSizeHint() const override { return {1, 0}; }
};

QFrame* countingLine(QFrame::Shape shape)
{
    auto* line = new QFrame;
    line->setFrameShape(shape);
    line->setFrameShadow(QFrame::Plain);
    if (shape == QFrame::VLine)
        line->setFixedWidth(1);
    else
        line->setFixedHeight(1);
    return line;
}

QString countedMoney(qint64 amount) { return Price::fromInt(amount).displayable(); }

// The tenant's other currencies, for counting the foreign cash at closing; a failed read counts
// none (the drawer's own currency is still counted).
QCoro::Task<QList<CountingForeignCash>>
countingForeignCurrencies(std::function<QCoro::Task<QList<CurrencyDetails>>(QString)> listCurrencies, QString tenantUid,
                          QString localCode)
{
    // The arguments are taken by value because they must live in the coroutine frame across the
    // wait; references could dangle by the time it resumes.
    QList<CountingForeignCash> out;
    // A backend made without a currency repository is not given this function, and calling an
    // empty std::function would throw.
    if (!listCurrencies)
        co_return out;
    try {
        auto task = listCurrencies(std::move(tenantUid));
        const QList<CurrencyDetails> currencies = co_await std::move(task);
        // A currency without a positive rate has no worth in the drawer's currency and is left
        // out, as is the drawer's own, which the coin and note rows already cover. Codes are
        // upper-cased here, and the rows, object names and later lookups all use that form.
        for (const CurrencyDetails& c : currencies)
            if (c.exchangeRate > 0 && c.currencyCode.compare(localCode, Qt::CaseInsensitive) != 0)
                out.append({c.currencyCode.toUpper(), c.exchangeRate, 0});
    } catch (...) {
        // A failure ends here with a log entry and an empty list, so closing goes on without
        // foreign rows instead of the exception reaching open.
        namedLog(lcTill(), QStringLiteral("CountingHelp"), QStringLiteral("The currencies could not be read"),
                 std::current_exception());
    }
    co_return out;
}

// The difference in red unless the count matches.
void styleDifference(QLabel* label, bool matches)
{
    // A surplus and a shortage are coloured alike; the sign in the text tells them apart.
    const ThemeManager& t = ThemeManager::instance();
    const TextStyle base = t.theme().textTheme.bodyMedium;
    ControlStyles::textStyle(label, base.withColor(matches ? t.palette().textHigh : tillClosedColor()));
}
} // namespace

CountingHelperDenominationWidget::CountingHelperDenominationWidget(CurrencyDenominationMaterialENUM material,
                                                                   qint64 denomination, qint64 quantity,
                                                                   std::function<void(qint64)> onQuantity,
                                                                   QWidget* parent)
    : QWidget(parent), m_onQuantity(std::move(onQuantity))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    // The face value in whole units: 20 for a 20-unit coin, 0,50 for fifty hundredths.
    const QString label = Price::fromInt(denomination).displayableRaw();
    // The label is captured by value in the naming callbacks below, because they can run again
    // after the constructor has returned, when the texts are asked for in another language.
    row->addWidget(new GlobalDenominationWidget(material, label, 30));
    auto* minus = new GlobalButton(
        GlobalButtonKind::icon, QString(), [this] { step(-1); }, ButtonOptions{.icon = QStringLiteral("−")});
    // Without focus of their own, the two buttons are skipped by Tab, which goes from one quantity
    // to the next, and a click on them leaves the focus where it was.
    minus->setFocusPolicy(Qt::NoFocus);
    minus->setObjectName(QStringLiteral("countMinus"));
    // The face value and whether it is a coin or a note: a 20 of each is counted apart.
    const auto counted = [label, coin = material == CurrencyDenominationMaterialENUM::coin] {
        const AppLocalizations& l = AppLocalizations::current();
        return label + QStringLiteral(", ") + (coin ? l.coins() : l.notes());
    };
    nameRowButton(minus, &AppLocalizations::quantityFewerButtonName, counted);
    m_minus = minus;
    row->addWidget(minus);
    GlobalTextFieldOptions o;
    o.initialText = QString::number(quantity);
    o.textAlign = Qt::AlignCenter;
    o.selectAllOnFocus = true;
    o.leftTraversal = true;
    o.rightTraversal = true;
    o.errorLineHidden = true;
    // Every edit reports the parsed number, so a cleared or unreadable field sets the quantity to
    // 0 rather than keeping the last good one.
    o.onChanged = [this](const QString& text) {
        if (m_onQuantity)
            m_onQuantity(parseCountedQuantity(text));
    };
    m_field = new GlobalTextFieldWidget(o);
    m_field->setObjectName(QStringLiteral("countQuantity"));
    // The row's face value tells what is counted: "20: Quantity".
    nameByCatalogue(m_field->editor(),
                    [label](const AppLocalizations& l) { return label + QStringLiteral(": ") + l.quantity(); });
    m_field->setFixedWidth(110);
    row->addWidget(m_field);
    auto* plus = new GlobalButton(
        GlobalButtonKind::icon, QString(), [this] { step(1); }, ButtonOptions{.icon = QStringLiteral("+")});
    plus->setFocusPolicy(Qt::NoFocus);
    plus->setObjectName(QStringLiteral("countPlus"));
    nameRowButton(plus, &AppLocalizations::quantityMoreButtonName, counted);
    m_plus = plus;
    row->addWidget(plus);
    row->addStretch();
}

QWidget* CountingHelperDenominationWidget::editor() const { return m_field->editor(); }

// Starts from the text in the field, not from a stored number, so typing and the buttons can be
// mixed: "12" and a plus give 13, an empty field and a plus give 1.
void CountingHelperDenominationWidget::step(int by)
{
    const qint64 now = parseCountedQuantity(m_field->text());
    // Minus stops at zero, so the field does not go to -1, a value the cubit would ignore while
    // the field still showed it.
    if (by < 0 && now == 0)
        return;
    const qint64 next = now + by;
    m_field->setText(QString::number(next));
    // The new quantity is passed on directly, so the count does not depend on setText reporting a
    // change. It is an absolute number, not a step, so a second report of the same value changes
    // nothing.
    if (m_onQuantity)
        m_onQuantity(next);
}

QCoro::Task<std::optional<CashDetailsWithTotalAmount>> CountingHelpDialog::open(QWidget* context, TillContext till,
                                                                                QList<CashDetail> cashDetails)
{
    using M = CurrencyDenominationMaterialENUM;
    const AppLocalizations& l = AppLocalizations::current();
    const DeviceInfo& info = till.cubit->deviceInfo();
    // The first denomination's currency stands for the whole drawer: it labels the foreign worths
    // and is written into each coin and note detail on submit.
    const QString currencyCode =
        info.currencyDenominations.isEmpty() ? QString() : info.currencyDenominations.first().currencyCode;
    QList<CountingDenomination> denominations;
    for (const CurrencyDenomination& d : info.currencyDenominations)
        denominations.append({d.denomination, d.material});
    const TillState tillState = till.cubit->state();
    const std::optional<TillCashReport> report =
        tillState.tillData.data ? std::optional(tillState.tillData.data->cashReport) : std::nullopt;
    // The foreign rows and the summary depend on this flag. It needs loaded till data with a
    // report that is still open; in any other case the dialog is a plain count with nothing to
    // compare against.
    const bool closing = report && report->status == TillStatusENUM::open;
    QList<CountingForeignCash> foreignCurrencies;
    if (closing) {
        // The calling widget can be destroyed while the currencies are being read. The QPointer
        // then turns null and open completes with none before anything has been built on a dead
        // context.
        QPointer<QWidget> guardContext(context);
        auto read = countingForeignCurrencies(till.backend.listCurrencies, info.tenantInfo.tenantUid, currencyCode);
        foreignCurrencies = co_await std::move(read);
        if (!guardContext)
            co_return std::nullopt;
    }
    const auto cubit = CountingHelpCubit::create(std::move(cashDetails), denominations, foreignCurrencies);

    auto* body = new QWidget;
    body->setObjectName(QStringLiteral("countingHelpContent"));
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    auto* columns = new QHBoxLayout;
    columns->setSpacing(20);
    QList<CountingHelperDenominationWidget*> coinRows, noteRows;
    // Builds one column and also fills rows, which the Tab link and the choice of the first focus
    // need further down. The callbacks hold the cubit by shared pointer, so it lives at least as
    // long as the rows that report to it.
    auto side = [&](const QString& heading, const CountingHelpState::Quantities& list, M material,
                    QList<CountingHelperDenominationWidget*>& rows) {
        auto* box = new QVBoxLayout;
        box->setSpacing(8);
        box->addWidget(styledLabel(heading, [](const TextTheme& t, const ColorTheme&) { return t.titleMedium; }));
        for (const auto& [value, quantity] : list) {
            // A named copy for the callback to capture, since some compilers refuse to capture a
            // structured binding.
            const qint64 denomination = value;
            auto* row = new CountingHelperDenominationWidget(
                material, denomination, quantity, [cubit, material, denomination](qint64 q) {
                    cubit->onQuantityCountedChanged(material, denomination, q);
                });
            row->setObjectName(QStringLiteral("%1-%2").arg(material == M::coin ? "coin" : "note").arg(denomination));
            rows.append(row);
            box->addWidget(row);
        }
        box->addStretch();
        return box;
    };
    auto* coinsBox = side(l.coins(), cubit->state().coins, M::coin, coinRows);
    auto* notesBox = side(l.notes(), cubit->state().notes, M::note, noteRows);
    columns->addLayout(coinsBox, 1);
    columns->addWidget(new CountingDivider);
    columns->addLayout(notesBox, 1);
    column->addLayout(columns);
    column->addWidget(countingLine(QFrame::HLine));

    // Foreign notes are counted as an amount of their currency, worth its rate in the drawer's.
    QList<GlobalTextFieldWidget*> foreignFields;
    if (!cubit->state().foreign.isEmpty()) {
        auto* foreignBox = new QWidget;
        foreignBox->setObjectName(QStringLiteral("countingForeignCash"));
        // Under the coins and notes: the heading, then the currencies three to a line, each field beside its worth.
        auto* foreignColumn = new QVBoxLayout(foreignBox);
        foreignColumn->setContentsMargins(0, 0, 0, 0);
        foreignColumn->setSpacing(8);
        foreignColumn->addWidget(
            styledLabel(l.tillCountForeignCash(), [](const TextTheme& t, const ColorTheme&) { return t.titleMedium; }));
        QHBoxLayout* foreignRow = nullptr;
        int inRow = 0;
        for (const CountingForeignCash& f : cubit->state().foreign) {
            // A new line is opened for the first currency and after every third. With four
            // currencies the first line takes three and the second takes one. The finished line
            // gets its stretch here, the last one after the loop, so that each line stays packed
            // to the left.
            if (!foreignRow || inRow == 3) {
                if (foreignRow)
                    foreignRow->addStretch();
                foreignRow = new QHBoxLayout;
                foreignRow->setSpacing(24);
                foreignColumn->addLayout(foreignRow);
                inRow = 0;
            }
            ++inRow;
            auto* row = new QHBoxLayout;
            row->setSpacing(8);
            QLabel* code = styledLabel(
                f.currencyCode, [](const TextTheme& t, const ColorTheme&) { return t.bodyMedium.withWeight(600); });
            code->setFixedWidth(36);
            row->addWidget(code);
            QLabel* worth = styledLabel(currencyCode + QLatin1Char(' ') + countedMoney(f.localValue()),
                                        [](const TextTheme& t, const ColorTheme&) { return t.bodyMedium; });
            worth->setObjectName(QStringLiteral("foreignWorth-%1").arg(f.currencyCode));
            worth->setMinimumWidth(90);
            GlobalTextFieldOptions o;
            // A zero amount is shown as an empty field so that the hint is visible.
            o.initialText = f.amount == 0 ? QString() : Price::fromInt(f.amount).displayableRaw();
            o.hint = l.amount();
            o.textAlign = Qt::AlignRight;
            o.selectAllOnFocus = true;
            o.errorLineHidden = true;
            const QString foreignCode = f.currencyCode;
            o.onChanged = [cubit, foreignCode](const QString& text) {
                // Unreadable, empty, zero and negative text all become 0. Clearing the field
                // therefore takes the currency out of the count, as cashDetails skips foreign
                // amounts of zero, and no stale amount stays behind.
                const std::optional<qint64> amount = api::parseStringToApiDecimalValueOrNull(text);
                cubit->onForeignAmountChanged(foreignCode, amount && *amount > 0 ? *amount : 0);
            };
            auto* field = new GlobalTextFieldWidget(o);
            field->setObjectName(QStringLiteral("foreignAmount-%1").arg(f.currencyCode));
            field->setFixedWidth(110);
            foreignFields.append(field);
            row->addWidget(field);
            row->addWidget(worth);
            foreignRow->addLayout(row);
            // The label is the connection's context, so the update ends when the label is
            // destroyed. The row is looked up by its code on each change because every emit
            // replaces the state, and a reference to the old row would not follow it.
            QObject::connect(cubit.get(), &CubitBase::changed, worth, [cubit, worth, foreignCode, currencyCode] {
                for (const CountingForeignCash& now : cubit->state().foreign)
                    if (now.currencyCode == foreignCode)
                        worth->setText(currencyCode + QLatin1Char(' ') + countedMoney(now.localValue()));
            });
        }
        if (foreignRow)
            foreignRow->addStretch();
        column->addWidget(foreignBox);
        column->addWidget(countingLine(QFrame::HLine));
    }

    // Tab in the last coin goes to the first note.
    if (!coinRows.isEmpty() && !noteRows.isEmpty()) {
        // Held through a QPointer because the shortcut can outlive the note row while the dialog
        // is being torn down.
        QPointer<QWidget> firstNote = noteRows.first()->editor();
        GlobalCallbackShortcuts::attach(coinRows.last()->field(), {ShortcutConfig(Qt::Key_Tab, false).bind([firstNote] {
                                            if (firstNote)
                                                FocusNodeX::requestFocus(firstNote, Qt::TabFocusReason);
                                        })});
    }

    if (info.tillInfo.hasCashDrawerWithControl()) {
        auto* drawer =
            makeOpenDrawerTextButton(till.cubit, QStringLiteral("countingOpenDrawer"), QStringLiteral("CountingHelp"));
        column->addWidget(drawer, 0, Qt::AlignLeft);
    }

    auto* bottom = new QHBoxLayout;
    QLabel* countedValue = nullptr;
    QLabel* differenceValue = nullptr;
    qint64 expected = 0;
    if (closing) {
        // Opening change plus cash takings less what was withdrawn, a missing withdrawal counting
        // as 0: 20000 + 35050 - 10000 = 45050.
        expected = report->changeAmount + report->cashRevenueAmount - report->withdrawalAmount.value_or(0);
        auto* group = new QWidget;
        group->setObjectName(QStringLiteral("countingSummary"));
        group->setFixedWidth(280);
        auto* lines = new QVBoxLayout(group);
        lines->setContentsMargins(0, 0, 0, 0);
        // Returns the value label so the caller can update it later. The expected amount does not
        // change while the dialog is open, so its label is not kept.
        auto line = [&](const QString& label, const QString& value, bool strong, const QString& name) {
            auto* r = new QHBoxLayout;
            auto style = [strong](const TextTheme& t, const ColorTheme&) {
                return strong ? t.bodyMedium.withWeight(600) : t.bodyMedium;
            };
            r->addWidget(styledLabel(label, style));
            r->addStretch();
            QLabel* v = styledLabel(value, style);
            v->setObjectName(name);
            r->addWidget(v);
            lines->addLayout(r);
            return v;
        };
        countedValue = line(l.tillCountAmount(), countedMoney(0), true, QStringLiteral("countedAmount"));
        line(l.tillCountExpectedAmount(), countedMoney(expected), false, QStringLiteral("expectedAmount"));
        differenceValue = line(l.tillClosedCashReportDifferenceAmountLabel(), countedMoney(-expected), false,
                               QStringLiteral("differenceAmount"));
        styleDifference(differenceValue, expected == 0);
        bottom->addWidget(group, 0, Qt::AlignBottom);
    }
    bottom->addStretch();

    GlobalDialogOptions frame;
    frame.dialogTitle = l.tillCountHelpeTitle();
    frame.width = 900;
    auto* traversal = new GlobalKeyboardTraversalWidget(
        KeyboardTraversalOptions{.handleArrowLeft = true, .handleArrowRight = true}, body);
    auto* dialog = new GlobalDialog(frame, traversal);
    // The callbacks reach the dialog only through this guard, which turns null once the dialog is
    // destroyed.
    QPointer<GlobalDialog> guard(dialog);
    // Shared between open and the submit callback, since the count is handed over here and not
    // through the value the dialog is popped with.
    auto result = std::make_shared<std::optional<CashDetailsWithTotalAmount>>();

    // The submit callback is needed to create the button, yet has to reach that button itself. The
    // shared holder breaks the circle: it is captured empty and filled once the button exists.
    auto submitButton = std::make_shared<QPointer<GlobalButton>>();
    auto submit = [guard, cubit, result, currencyCode, submitButton] {
        if (!guard)
            return;
        const QList<CashDetail> details = cubit->state().cashDetails(currencyCode);
        // Zero quantities are part of the details, so an empty drawer can be submitted with a
        // total of 0. The list is empty only when there is no coin or note row and no foreign
        // amount; the dialog then stays open with the focus on the button.
        if (details.isEmpty()) {
            if (*submitButton)
                FocusNodeX::requestFocus(*submitButton);
            return;
        }
        *result = CashDetailsWithTotalAmount{details, cubit->state().totalValueOfCounted()};
        // The result has to be stored before this pop, because open reads it as soon as the layer
        // is done.
        guard->pop(true);
    };
    auto* submitPrimary = GlobalButtonPrimary::submit(submit, {.preferredWidth = 280});
    submitPrimary->setObjectName(QStringLiteral("countingSubmit"));
    *submitButton = submitPrimary;
    bottom->addWidget(submitPrimary, 0, Qt::AlignBottom);
    column->addLayout(bottom);
    // Attached to the body, so the submit keys work from the fields inside it and run the same
    // callback as the button.
    GlobalCallbackShortcuts::attach(body, GlobalFormShortcuts::bindingsFor({.onSubmit = submit}));

    // Both labels exist only at closing, so in a plain count this does nothing. The difference is
    // counted less expected: 45000 against 45050 shows a shortage of 50 hundredths as a negative
    // amount.
    QObject::connect(cubit.get(), &CubitBase::changed, body, [cubit, countedValue, differenceValue, expected] {
        if (!countedValue)
            return;
        const qint64 counted = cubit->state().totalValueOfCounted();
        countedValue->setText(countedMoney(counted));
        differenceValue->setText(countedMoney(counted - expected));
        styleDifference(differenceValue, counted == expected);
    });

    // A close that runs while the help shows ends it.
    auto* closeListener =
        new TillOperationListener(body, till.cubit.get(), [c = till.cubit] { return c->state().closeTillState; },
                                  {.onComplete =
                                       [guard, c = till.cubit] {
                                           // The dialog is popped without a value and without
                                           // storing a result, so the caller gets none and does
                                           // not go on with a count for a till that has just been
                                           // closed.
                                           GlobalBanner::showSuccessBanner(tillClosedBannerText(c->state()));
                                           if (guard)
                                               guard->pop();
                                       },
                                   .onError = [](const QString& e) { TillOperationListener::showError(e); }});
    (void)closeListener;

    DialogLayer* layer = dialog->makeLayer();
    // The focus starts in the first coin, else in the first note, else on the submit button, so
    // there is a target even when the device has no denominations.
    QWidget* first = !coinRows.isEmpty() ? coinRows.first()->editor()
                                         : (!noteRows.isEmpty() ? noteRows.first()->editor() : submitPrimary);
    layer->setProperty("tallyraInitialFocus", QVariant::fromValue<QWidget*>(first));
    auto keep = cubit;
    const std::optional<QVariant> popped = co_await openLayer(context, layer);
    // The cubit is closed only after the layer has ended, as the rows keep emitting through it
    // until then.
    keep->close();
    // Leaving the dialog in any way but submit leaves the result empty, so both conditions have to
    // hold before it is read.
    if (!popped || !*result)
        co_return std::nullopt;
    co_return **result;
}

} // namespace tallyra
