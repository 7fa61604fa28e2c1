#include "features/till/store_till_status/store_till_status_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include "core/enums/payment_enums.h"
#include "core/extensions/focus_extensions.h"
#include "core/keyboard/focus_moves.h"
#include "core/money/price.h"
#include "core/state/spawn.h"
#include "core/theme/app_theme.h"
#include "features/till/cubit/till_state.h"
#include "features/till/store_till_status/store_till_status_cubit.h"
#include "features/till/till_context.h"
#include "l10n/app_localizations.h"
#include "widgets/amount_fields.h"
#include "widgets/error_view.h"
#include "widgets/global_dialog.h"
#include "widgets/list/list_item.h"
#include "widgets/styled_text.h"
#include "widgets/working_indicator.h"

namespace tallyra {

namespace {

// A filled 12 by 12 circle.
class StoreTillStatusDot : public QWidget {
public:
    explicit StoreTillStatusDot(QColor color) : m_color(std::move(color)) { setFixedSize(12, 12); }
    QColor color() const { return m_color; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(m_color);
        p.drawEllipse(rect());
    }

private:
    QColor m_color;
};

QWidget* storeTillStatusCell(QWidget* dot, const QString& label)
{
    auto* cell = new QWidget;
    auto* row = new QHBoxLayout(cell);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    row->addWidget(dot);
    row->addWidget(plainLabel(label));
    return cell;
}

QColor storeTillStatusColor(TillStatusENUM status)
{
    if (status == TillStatusENUM::open || status == TillStatusENUM::closedNotCounted
        || status == TillStatusENUM::closed)
        return tillStatusColor(status);
    return ThemeManager::instance().palette().textDisabled;
}

QWidget* storeTillColumns(const QList<QWidget*>& cells)
{
    using C = StoreTillStatusColumnConfig;
    const ListColumnConfig configs[] = {
        C::tillName(),          C::tillNumber(),        C::openByDisplayName(), C::openByDisplayName(),
        C::openByDisplayName(), C::openByDisplayName(), C::totalInCashDrawer(), C::status()};
    QList<GlobalListItemBodyColumnWidget*> columns;
    for (qsizetype i = 0; i < cells.size(); ++i)
        columns.append(new GlobalListItemBodyColumnWidget(configs[i], cells[i]));
    return new GlobalTouchListItemBodyColumnsWidget(columns);
}

QWidget* storeTillList(const QList<StoreTillStatusItem>& items, QWidget** firstRow)
{
    const AppLocalizations& l = AppLocalizations::current();
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    const QList<QWidget*> titles{plainLabel(l.name()),
                                 plainLabel(l.number()),
                                 plainLabel(l.lastOpenedByDisplayName()),
                                 plainLabel(l.lastClosedByDisplayName()),
                                 plainLabel(l.tillStatusDialogOpenTillCashFloatAtOpening(), true),
                                 plainLabel(l.tillClosedCashReportCashRevenueAmountLabel()),
                                 plainLabel(l.tillStatusStoreDialogTotalInCashDrawerLabel()),
                                 plainLabel(l.tillStatusColumnHeading())};
    auto* header = new GlobalListHeaderWidget({.columns = storeTillColumns(titles)});
    header->setObjectName(QStringLiteral("storeTillHeader"));
    column->addWidget(header);

    auto* rows = new QWidget;
    auto* rowColumn = new QVBoxLayout(rows);
    rowColumn->setContentsMargins(0, 0, 0, 0);
    rowColumn->setSpacing(6);
    for (const StoreTillStatusItem& item : items) {
        const TillCashReport& r = item.cashReport;
        const QList<QWidget*> cells{
            plainLabel(item.till.name),
            plainLabel(QString::number(item.till.tlllNumber)),
            plainLabel(r.openByDisplayName),
            plainLabel(r.closedByDisplayName.value_or(QString())),
            new GlobalAmountTextWidget(r.changeAmount),
            new GlobalAmountTextWidget(r.cashRevenueAmount),
            new GlobalAmountTextWidget(item.totalInCashDrawer()),
            storeTillStatusCell(new StoreTillStatusDot(storeTillStatusColor(r.status)), label(r.status))};
        cells[6]->setObjectName(QStringLiteral("cashInDrawer"));
        auto* row = new GlobalListItem({.body = storeTillColumns(cells), .onTap = [] {}});
        row->setObjectName(QStringLiteral("storeTill-%1").arg(item.till.tlllNumber));
        markFocusRecord(row, item.till.tillUid);
        if (!*firstRow)
            *firstRow = row->rowButton();
        rowColumn->addWidget(row);
    }
    rowColumn->addStretch();
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("storeTillRows"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(rows);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setMinimumHeight(qMin(480, rows->sizeHint().height() + 4));
    column->addWidget(scroll, 1);
    box->setMaximumHeight(560);
    return box;
}

} // namespace

QCoro::Task<void> StoreTillStatusDialog::open(QWidget* context, TillContext till)
{
    const AppLocalizations& l = AppLocalizations::current();
    const auto cubit = StoreTillStatusCubit::create(till.backend);
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("storeTillStatusContent"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);

    GlobalDialogOptions frame;
    frame.dialogTitle = l.tillStatusStoreDialogTitle();
    frame.width = 1200;
    auto* dialog = new GlobalDialog(frame, content);
    DialogLayer* layer = dialog->makeLayer();
    QPointer<DialogLayer> guard(layer);

    auto current = std::make_shared<QPointer<QWidget>>();
    auto render = [cubit, column, current, guard] {
        if (*current) {
            (*current)->hide();
            (*current)->deleteLater();
        }
        const auto& items = cubit->state().items;
        QWidget* view = nullptr;
        QWidget* focus = nullptr;
        if (items.isComplete()) {
            view = storeTillList(*items.data, &focus);
        } else if (items.isError()) {
            auto* error = GlobalErrorWidget::retry(
                [cubit] { spawn(cubit->onInit(), QStringLiteral("StoreTillStatus")); },
                AppLocalizations::current().somethingWentWrong(), true, items.error.value_or(QString()));
            error->setObjectName(QStringLiteral("storeTillError"));
            view = error;
            if (!error->buttons().isEmpty())
                focus = error->buttons().first();
        } else {
            auto* box = new QWidget;
            auto* centre = new QHBoxLayout(box);
            centre->addWidget(new GlobalWorkingIndicatorWidget(50), 0, Qt::AlignCenter);
            box->setMinimumHeight(120);
            view = box;
        }
        *current = view;
        column->addWidget(view);
        if (guard && focus) {
            guard->setProperty("tallyraInitialFocus", QVariant::fromValue<QWidget*>(focus));
            FocusNodeX::requestFocusNextTurn(focus);
        }
    };
    render();
    QObject::connect(cubit.get(), &CubitBase::changed, content, render);
    auto waiting = openLayer(context, layer);
    co_await std::move(waiting);
    cubit->close();
}

} // namespace tallyra
