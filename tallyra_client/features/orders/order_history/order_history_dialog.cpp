#include "features/orders/order_history/order_history_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include "core/theme/app_theme.h"
#include "features/orders/order_history/order_history_timeline_widget.h"
#include "l10n/app_localizations.h"
#include "widgets/error_view.h"
#include "widgets/global_dialog.h"
#include "widgets/rich_text.h"
#include "widgets/styled_text.h"
#include "widgets/symbol_icon_view.h"
#include "widgets/working_indicator.h"

namespace tallyra {

namespace {

constexpr char32_t kOrderHistoryIcon = 0xF540;

// As high as its content wants, up to the most it may take; beyond that it scrolls.
class OrderHistoryScrollArea : public QScrollArea {
public:
    explicit OrderHistoryScrollArea(int maxHeight) : m_maxHeight(maxHeight) {}
    QSize sizeHint() const override
    {
        QSize hint = QScrollArea::sizeHint();
        if (QWidget* content = widget()) {
            const int w = viewport()->width() > 50 ? viewport()->width() : content->sizeHint().width();
            const int h = content->hasHeightForWidth() ? content->heightForWidth(w) : content->sizeHint().height();
            hint.setHeight(std::min(m_maxHeight, std::max(h, 1)));
        }
        return hint;
    }
    QSize minimumSizeHint() const override { return {QScrollArea::minimumSizeHint().width(), sizeHint().height()}; }

private:
    int m_maxHeight;
};

QWidget* orderHistoryHeader(const Order& order)
{
    const AppLocalizations& l = AppLocalizations::current();
    auto* header = new QWidget;
    header->setObjectName(QStringLiteral("orderHistoryHeader"));
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(styledLabel(l.orderHistory(), [](const TextTheme& t, const ColorTheme&) { return t.titleLarge; }));
    RichTextBuilder number;
    number.style = ThemeManager::instance().theme().textTheme.titleLarge;
    number.parts = {SimpleRichTextX::semiBoldCopyable(order.orderNumber, l.copiedFeedbackText(l.orderNumber()))};
    number.widthBasis = TextWidthBasis::longestLine;
    auto* numberView = number.build();
    numberView->setObjectName(QStringLiteral("orderHistoryNumber"));
    row->addWidget(numberView);
    row->addStretch(1);
    return header;
}

QWidget* orderHistoryBody(OrderHistoryCubit& cubit, const std::shared_ptr<OrderHistoryCubit>& owner)
{
    const AppLocalizations& l = AppLocalizations::current();
    const AsyncData<OrderHistoryListResponse>& history = cubit.state().history;
    if (history.isError()) {
        std::weak_ptr<OrderHistoryCubit> weak = owner;
        auto* error = GlobalErrorWidget::retry(
            [weak] {
                if (auto c = weak.lock())
                    spawn(c->onInit(), QStringLiteral("OrderHistoryRetry"));
            },
            l.somethingWentWrong(), true, history.error);
        error->setObjectName(QStringLiteral("orderHistoryError"));
        return error;
    }
    if (!history.isComplete()) {
        auto* box = new QWidget;
        box->setObjectName(QStringLiteral("orderHistoryWorking"));
        box->setFixedHeight(200);
        auto* column = new QVBoxLayout(box);
        column->addWidget(new GlobalWorkingIndicatorWidget(50), 0, Qt::AlignCenter);
        return box;
    }
    const QList<OrderHistoryEntry> entries = history.data->newestFirst();
    if (entries.isEmpty()) {
        auto* empty = new QWidget;
        empty->setObjectName(QStringLiteral("orderHistoryEmpty"));
        auto* column = new QVBoxLayout(empty);
        column->setContentsMargins(20, 40, 20, 40);
        column->setSpacing(12);
        column->addWidget(new SymbolIconView(kOrderHistoryIcon, 48), 0, Qt::AlignHCenter);
        auto* text =
            styledLabel(l.orderHistoryEmpty(), [](const TextTheme& t, const ColorTheme&) { return t.bodyLarge; });
        column->addWidget(text, 0, Qt::AlignHCenter);
        return empty;
    }
    auto* list = new QWidget;
    list->setObjectName(QStringLiteral("orderHistoryList"));
    auto* column = new QVBoxLayout(list);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(20);
    column->addWidget(new OrderHistoryTimelineWidget(entries));
    auto* note = styledLabel(l.orderHistoryFootnote(),
                             [](const TextTheme& t, const ColorTheme&) { return t.bodyMedium.withWeight(400); });
    note->setObjectName(QStringLiteral("orderHistoryFootnote"));
    note->setAlignment(Qt::AlignHCenter);
    column->addWidget(note);
    return list;
}

} // namespace

QWidget* OrderHistoryDialog::buildContent(std::shared_ptr<OrderHistoryCubit> cubit)
{
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("orderHistoryContent"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    auto current = std::make_shared<QPointer<QWidget>>();
    auto lastStatus = std::make_shared<std::optional<AsyncData<OrderHistoryListResponse>>>();
    std::weak_ptr<OrderHistoryCubit> weak = cubit;
    auto render = [column, current, lastStatus, weak] {
        auto c = weak.lock();
        if (!c)
            return;
        if (*lastStatus && **lastStatus == c->state().history)
            return;
        *lastStatus = c->state().history;
        if (*current) {
            (*current)->hide();
            (*current)->deleteLater();
        }
        QWidget* body = orderHistoryBody(*c, c);
        *current = body;
        column->addWidget(body);
    };
    QObject::connect(cubit.get(), &CubitBase::changed, content, render);
    render();
    // The content holds the cubit as long as it lives.
    auto* keeper = new QObject(content);
    QObject::connect(keeper, &QObject::destroyed, [cubit] { cubit->close(); });
    return content;
}

QCoro::Task<void> OrderHistoryDialog::open(QWidget* context, Order order, OrderHistoryRead read)
{
    auto cubit = OrderHistoryCubit::create(order, std::move(read));
    QWidget* window = context ? context->window() : nullptr;
    const int windowWidth = window ? window->width() : 1280;
    const int windowHeight = window ? window->height() : 720;

    auto* scroll = new OrderHistoryScrollArea(int(windowHeight * 0.8));
    scroll->setObjectName(QStringLiteral("orderHistoryScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(buildContent(cubit));
    scroll->setMaximumHeight(int(windowHeight * 0.8));
    // The height follows the body once it is shown.
    QObject::connect(cubit.get(), &CubitBase::changed, scroll,
                     [scroll] { QTimer::singleShot(0, scroll, [scroll] { scroll->updateGeometry(); }); });

    GlobalDialogOptions frame;
    frame.header = orderHistoryHeader(order);
    frame.width = std::max(500, int(windowWidth * 0.4));
    frame.contentPadding = QMargins(0, 0, 0, 0);
    auto* dialog = new GlobalDialog(frame, scroll);
    dialog->setObjectName(QStringLiteral("orderHistoryDialog"));
    co_await openLayer(context, dialog->makeLayer());
    cubit->close();
}

} // namespace tallyra
