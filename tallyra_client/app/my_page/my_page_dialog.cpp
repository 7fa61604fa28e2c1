#include "app/my_page/my_page_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QRegularExpression>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "app/my_page/change_pin_popover.h"
#include "app/root/tallyra_sales_app.h"
#include "core/diagnostics/failure_text.h"
#include "core/keyboard/callback_shortcuts.h"
#include "core/keyboard/shortcuts.h"
#include "core/theme/app_theme.h"
#include "core/theme/color_theme.h"
#include "core/theme/control_styles.h"
#include "core/theme/state_colors.h"
#include "core/theme/symbol_icon.h"
#include "core/time/date_labels.h"
#include "core/ui/accessible.h"
#include "data/models/tenant_user.h"
#include "data/repository/reports_repository.h"
#include "data/user/user_manager.h"
#include "l10n/app_localizations.h"
#include "widgets/buttons.h"
#include "widgets/choice_controls.h"
#include "widgets/dialog_host.h"
#include "widgets/global_dialog.h"
#include "widgets/loading_overlay.h"
#include "widgets/symbol_icon_view.h"

namespace tallyra {

namespace {

bool& myPageOpenFlag()
{
    static bool open = false;
    return open;
}

const AppTheme& myPageTheme() { return ThemeManager::instance().theme(); }

QLabel* myPageLabel(const QString& text, const TextStyle& style, bool elide = false)
{
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    ControlStyles::textStyle(label, style);
    if (elide) {
        label->setMinimumWidth(1);
        label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    }
    return label;
}

TextStyle myPageBody(int weight = 400) { return myPageTheme().textTheme.bodyMedium.withWeight(weight); }
TextStyle myPageMuted(bool small = false)
{
    const AppTheme& t = myPageTheme();
    return (small ? t.textTheme.bodySmall : t.textTheme.bodyMedium).withColor(t.palette.textMedium);
}

qint64 myPageValueOf(const ReportTurnoverTotal& t, MyPageBasisENUM basis)
{
    return basis == MyPageBasisENUM::profit ? t.revenueAmount : t.turnoverAmount;
}

QString myPageCompareLabel(MyPagePeriodENUM period)
{
    const AppLocalizations& l = AppLocalizations::current();
    switch (period) {
    case MyPagePeriodENUM::today:
        return l.comparedToLastWorkingDay();
    case MyPagePeriodENUM::thisWeek:
        return l.comparedToLastWeek();
    case MyPagePeriodENUM::thisMonth:
        return l.comparedToLastMonth();
    case MyPagePeriodENUM::thisYear:
        return l.comparedToLastYear();
    }
    return {};
}

// The figure of a total by the formula of the tile; none when its divisor is 0.
std::optional<double> myPagePointsOf(const std::optional<ReportTurnoverTotal>& t, int which)
{
    if (!t)
        return std::nullopt;
    switch (which) {
    case 3:
        return t->orderCount == 0 ? std::nullopt : std::optional<double>(double(t->count) / double(t->orderCount));
    case 5:
        return t->turnoverAmount == 0
            ? std::nullopt
            : std::optional<double>(double(t->discountAmount) / double(t->turnoverAmount) * 100);
    default:
        return t->turnoverAmount == 0
            ? std::nullopt
            : std::optional<double>(double(t->revenueAmount) / double(t->turnoverAmount) * 100);
    }
}

// One line of the board, 38 high.
QWidget* myPageBoardLine(QWidget* slot, QWidget* name, QWidget* amount, std::optional<QColor> background)
{
    auto* line = new QWidget;
    line->setFixedHeight(MyPageLeaderboardWidget::kRowHeight);
    if (background) {
        line->setAutoFillBackground(true);
        QPalette p = line->palette();
        p.setColor(QPalette::Window, *background);
        line->setPalette(p);
    }
    auto* row = new QHBoxLayout(line);
    row->setContentsMargins(12, 0, 12, 0);
    row->setSpacing(10);
    slot->setFixedWidth(28);
    row->addWidget(slot);
    row->addWidget(name, 1);
    row->addWidget(amount);
    return line;
}

} // namespace

QString myPageInitials(const QString& name)
{
    const QStringList parts = name.trimmed().split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return {};
    if (parts.size() == 1)
        return parts.first().left(1).toUpper();
    return (parts.first().left(1) + parts.last().left(1)).toUpper();
}

MyPageStatTileWidget::MyPageStatTileWidget(Figure figure, QWidget* parent)
    : QWidget(parent), m_figure(std::move(figure))
{
    setFixedHeight(kHeight);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 8, 12, 8);
    column->setSpacing(2);
    column->addWidget(myPageLabel(m_figure.label, myPageMuted(true), true));
    auto* valueRow = new QHBoxLayout;
    valueRow->setSpacing(4);
    auto* value = myPageLabel(m_figure.value, myPageTheme().textTheme.titleMedium.withWeight(600));
    value->setObjectName(QStringLiteral("myPageTileValue"));
    valueRow->addWidget(value, 0, Qt::AlignBaseline);
    if (!m_figure.suffix.isEmpty())
        valueRow->addWidget(myPageLabel(m_figure.suffix, myPageMuted(true)), 0, Qt::AlignBaseline);
    valueRow->addStretch(1);
    column->addLayout(valueRow);

    auto* changeRow = new QHBoxLayout;
    changeRow->setSpacing(4);
    if (!m_figure.change) {
        changeRow->addWidget(myPageLabel(AppLocalizations::current().noComparisonAvailable(), myPageMuted(true)));
    } else {
        const QColor color = *changeColor();
        const double c = *m_figure.change;
        const bool flat = std::fabs(c) < 0.05;
        const char32_t glyph = flat ? ViewGlyph::horizontalRule
            : c > 0                 ? ViewGlyph::arrowDropUp
                                    : ViewGlyph::arrowDropDown;
        auto* icon = new SymbolIconView(glyph, 16, color);
        icon->setObjectName(QStringLiteral("myPageTileChangeIcon"));
        changeRow->addWidget(icon);
        m_change = myPageLabel(changeText(),
                               myPageBody(500).withColor(color).withSize(myPageTheme().textTheme.bodySmall.fontSize));
        m_change->setObjectName(QStringLiteral("myPageTileChange"));
        changeRow->addWidget(m_change);
        changeRow->addWidget(myPageLabel(m_figure.compareLabel, myPageMuted(true), true), 1);
    }
    changeRow->addStretch(0);
    column->addLayout(changeRow);
}

std::optional<QColor> MyPageStatTileWidget::changeColor() const
{
    if (!m_figure.change)
        return std::nullopt;
    const double c = *m_figure.change;
    if (std::fabs(c) < 0.05)
        return myPageTheme().palette.textMedium;
    const bool good = m_figure.lowerIsBetter ? c < 0 : c > 0;
    return good ? changeGoodColor() : changeBadColor();
}

QString MyPageStatTileWidget::changeText() const
{
    if (!m_figure.change)
        return AppLocalizations::current().noComparisonAvailable();
    if (m_figure.isDifference)
        return myPageDecimal(std::fabs(*m_figure.change));
    return m_figure.isPoints ? myPagePoints(*m_figure.change) : myPagePercent(*m_figure.change);
}

void MyPageStatTileWidget::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const ColorTheme& palette = myPageTheme().palette;
    p.fillRect(rect(), m_figure.highlighted ? palette.tileBackground : palette.surface);
}

MyPageStatsGridWidget::MyPageStatsGridWidget(std::shared_ptr<MyPageCubit> cubit, QWidget* parent)
    : QWidget(parent), m_cubit(std::move(cubit))
{
    setObjectName(QStringLiteral("myPageStatsGrid"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(m_cubit.get(), &CubitBase::changed, this, &MyPageStatsGridWidget::render);
    render();
}

int MyPageStatsGridWidget::heightForWidth(int w) const
{
    const AsyncData<MyPageStats>& stats = m_cubit->state().stats;
    if (!stats.isComplete())
        return 220;
    const int cols = w >= 360 ? 2 : 1;
    const int rows = (int(m_tiles.size()) + cols - 1) / cols;
    return rows * MyPageStatTileWidget::kHeight + (rows - 1);
}

QSize MyPageStatsGridWidget::sizeHint() const { return {480, heightForWidth(480)}; }

void MyPageStatsGridWidget::render()
{
    qDeleteAll(m_tiles);
    m_tiles.clear();
    delete m_error;
    m_error = nullptr;
    const MyPageState& s = m_cubit->state();
    const AppLocalizations& l = AppLocalizations::current();
    if (s.stats.isError()) {
        m_error = myPageLabel(failureText(s.stats.error), myPageBody().withColor(destructiveRed()));
        m_error->setParent(this);
        m_error->setObjectName(QStringLiteral("myPageStatsError"));
        m_error->setAlignment(Qt::AlignCenter);
        m_error->setWordWrap(true);
        m_error->show();
    } else if (s.stats.isComplete() && s.stats.data) {
        const MyPageStats& st = *s.stats.data;
        const MyPageBasisENUM b = s.basis;
        const QString compare = myPageCompareLabel(s.figuresPeriod);
        const std::optional<ReportTurnoverTotal>& k = st.compareTotal;
        auto kv = [&](qint64 v) { return k ? std::optional<qint64>(v) : std::nullopt; };
        auto points = [&](double current, int which) -> std::optional<double> {
            const auto before = myPagePointsOf(k, which);
            return before ? std::optional<double>(current - *before) : std::nullopt;
        };
        const bool profit = b == MyPageBasisENUM::profit;
        QList<MyPageStatTileWidget::Figure> figures = {
            {label(b),
             myPageAmount(myPageValueOf(st.total, b)),
             {},
             myPageRelativeChange(myPageValueOf(st.total, b), k ? kv(myPageValueOf(*k, b)) : std::nullopt),
             compare,
             false,
             true,
             false},
            {profit ? l.profitPerSale() : l.averageSale(),
             myPageAmount(profit ? st.averageProfitAmount() : st.averageSaleAmount()),
             {},
             myPageRelativeChange(profit ? st.averageProfitAmount() : st.averageSaleAmount(),
                                  k ? myPageAverageOf(myPageValueOf(*k, b), k->orderCount) : std::nullopt),
             compare,
             false,
             true,
             false},
            {l.itemsPerSale(),
             myPageDecimal(st.itemsPerSale()),
             {},
             points(st.itemsPerSale(), 3),
             compare,
             false,
             false,
             false,
             true},
            {l.numberOfSales(),
             QString::number(st.total.orderCount),
             {},
             myPageRelativeChange(st.total.orderCount, k ? kv(k->orderCount) : std::nullopt),
             compare,
             false,
             false,
             false},
            {l.discountShare(), myPageDecimal(st.discountSharePercent()), QStringLiteral("%"),
             points(st.discountSharePercent(), 5), compare, true, false, true},
            {l.coverageRatio(), myPageDecimal(st.coverageRatioPercent()), QStringLiteral("%"),
             points(st.coverageRatioPercent(), 6), compare, true, false, false},
        };
        for (auto& f : figures) {
            auto* tile = new MyPageStatTileWidget(f, this);
            tile->setObjectName(QStringLiteral("myPageStatTile"));
            tile->show();
            m_tiles.append(tile);
        }
    }
    updateGeometry();
    place();
    update();
}

void MyPageStatsGridWidget::place()
{
    const int cols = columns();
    const int w = (width() - (cols - 1)) / cols;
    for (int i = 0; i < m_tiles.size(); ++i) {
        const int r = i / cols, c = i % cols;
        m_tiles.at(i)->setGeometry(c * (w + 1), r * (MyPageStatTileWidget::kHeight + 1), w,
                                   MyPageStatTileWidget::kHeight);
    }
    if (m_error)
        m_error->setGeometry(rect());
    setFixedHeight(heightForWidth(width()));
}

void MyPageStatsGridWidget::resizeEvent(QResizeEvent*) { place(); }

void MyPageStatsGridWidget::paintEvent(QPaintEvent*)
{
    if (m_tiles.isEmpty())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(myPageTheme().palette.divider);
    p.drawRoundedRect(rect(), 6, 6);
}

MyPageLeaderboardWidget::MyPageLeaderboardWidget(std::shared_ptr<MyPageCubit> cubit, QWidget* parent)
    : QWidget(parent), m_cubit(std::move(cubit))
{
    setObjectName(QStringLiteral("myPageLeaderboard"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_message = myPageLabel(QString(), myPageMuted());
    m_message->setAlignment(Qt::AlignCenter);
    m_message->setWordWrap(true);
    m_message->setObjectName(QStringLiteral("myPageLeaderboardMessage"));
    column->addWidget(m_message, 1);
    m_scroll = new QScrollArea;
    m_scroll->setObjectName(QStringLiteral("myPageLeaderboardList"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::StyledPanel);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    column->addWidget(m_scroll, 1);
    connect(m_cubit.get(), &CubitBase::changed, this, [this] {
        const MyPageState& s = m_cubit->state();
        if (s.board == m_renderedBoard && m_renderedBasis == s.basis)
            return;
        render();
    });
    render();
}

QStringList MyPageLeaderboardWidget::lineTexts() const
{
    QStringList out;
    if (!m_column)
        return out;
    for (QWidget* line :
         m_column->findChildren<QWidget*>(QStringLiteral("myPageBoardLine"), Qt::FindDirectChildrenOnly)) {
        QStringList parts;
        for (QLabel* label : line->findChildren<QLabel*>())
            if (!label->text().isEmpty())
                parts << label->text();
        out << parts.join(u' ');
    }
    return out;
}

void MyPageLeaderboardWidget::render()
{
    const MyPageState& s = m_cubit->state();
    m_renderedBoard = s.board;
    m_renderedBasis = s.basis;
    const AppLocalizations& l = AppLocalizations::current();
    m_scroll->hide();
    m_message->hide();
    if (s.board.isIdle() || s.board.isInProgress())
        return;
    if (s.board.isError()) {
        m_message->setText(failureText(s.board.error));
        ControlStyles::textStyle(m_message, myPageBody().withColor(destructiveRed()));
        m_message->show();
        return;
    }
    const QList<TenantUserReportTurnover> rows = s.board.data.value_or(QList<TenantUserReportTurnover>{});
    if (rows.size() < 3) {
        m_message->setText(l.myPageTooFewSellers());
        ControlStyles::textStyle(m_message, myPageMuted());
        m_message->show();
        return;
    }
    const QString myUid = m_cubit->user().tenantUser ? m_cubit->user().tenantUser->tenantUserUid : QString();
    const QList<MyPageSeller> ranked = MyPageSeller::rank(rows, s.basis, myUid);
    int me = -1;
    for (int i = 0; i < ranked.size(); ++i)
        if (ranked.at(i).isMe)
            me = i;

    const ColorTheme& palette = myPageTheme().palette;
    m_column = new QWidget;
    auto* lines = new QVBoxLayout(m_column);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(0);
    auto marker = [&](qint64 amount, int place, bool above) {
        const QColor color = above ? changeGoodColor() : leadGapColor();
        auto* icon = new SymbolIconView(above ? ViewGlyph::arrowDropUp : ViewGlyph::arrowDropDown, 20, color);
        auto* text = myPageLabel(above ? l.myPageGapUp(place) : l.myPageGapDown(place), myPageMuted(), true);
        // Up: what is missing to the place above; the lead over the place below is what the
        // seller has more, never a minus.
        auto* value = myPageLabel((above ? QStringLiteral("+") : QString()) + myPageAmount(amount), myPageBody(500));
        QWidget* line = myPageBoardLine(icon, text, value, std::nullopt);
        line->setObjectName(QStringLiteral("myPageBoardLine"));
        line->setProperty("tallyraGapMarker", above ? QStringLiteral("above") : QStringLiteral("below"));
        lines->addWidget(line);
    };
    for (int i = 0; i < ranked.size(); ++i) {
        const MyPageSeller& seller = ranked.at(i);
        if (i == me && i > 0)
            marker(ranked.at(i - 1).amount - seller.amount, ranked.at(i - 1).place, true);
        QWidget* slot;
        if (seller.place == 1) {
            auto* trophy = new SymbolIconView(ViewGlyph::trophy, 20, palette.accent);
            nameByCatalogue(trophy, &AppLocalizations::myPageWinner);
            trophy->setObjectName(QStringLiteral("myPageTrophy"));
            slot = trophy;
        } else {
            auto* number = myPageLabel(QString::number(seller.place),
                                       seller.isMe ? myPageBody(600).withColor(palette.accent) : myPageMuted());
            number->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            slot = number;
        }
        const bool strong = seller.isMe || seller.place == 1;
        auto* name = myPageLabel(seller.isMe ? l.myPageYouSuffix(seller.name) : seller.name,
                                 myPageBody(strong ? 600 : 400), true);
        auto* amount = myPageLabel(myPageAmount(seller.amount), myPageBody(seller.isMe ? 600 : 400));
        QColor mine = palette.accent;
        mine.setAlphaF(0.2);
        QWidget* line = myPageBoardLine(slot, name, amount, seller.isMe ? std::optional<QColor>(mine) : std::nullopt);
        line->setObjectName(QStringLiteral("myPageBoardLine"));
        if (seller.isMe)
            line->setProperty("tallyraIsMe", true);
        lines->addWidget(line);
        if (i == me && i + 1 < ranked.size())
            marker(seller.amount - ranked.at(i + 1).amount, ranked.at(i + 1).place, false);
    }
    lines->addStretch(1);
    m_scroll->setWidget(m_column);
    m_scroll->show();
    if (m_scrolledBoard != s.board.data || m_scrolledBasis != s.basis) {
        m_scrolledBoard = s.board.data;
        m_scrolledBasis = s.basis;
        if (me >= 0)
            scrollToMe(me);
    }
}

void MyPageLeaderboardWidget::scrollToMe(int index)
{
    QPointer<QScrollArea> scroll(m_scroll);
    QTimer::singleShot(0, this, [scroll, index] {
        if (!scroll || !scroll->isVisible())
            return;
        QScrollBar* bar = scroll->verticalScrollBar();
        const int offset =
            index * kRowHeight + (index > 0 ? kRowHeight : 0) + kRowHeight / 2 - scroll->viewport()->height() / 2;
        bar->setValue(std::clamp(offset, 0, bar->maximum()));
    });
}

MyPageView::MyPageView(std::shared_ptr<MyPageCubit> cubit, QWidget* parent) : QWidget(parent), m_cubit(std::move(cubit))
{
    setObjectName(QStringLiteral("myPageView"));
    const AppLocalizations& l = AppLocalizations::current();
    const AppTheme& theme = myPageTheme();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // Header: avatar, name and user code, Change PIN.
    auto* header = new QWidget;
    header->setObjectName(QStringLiteral("myPageHeader"));
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(20, 12, 20, 12);
    headerRow->setSpacing(12);
    const std::optional<TenantUser>& tu = m_cubit->user().tenantUser;
    const QString name = tu ? tu->nameDisplayable() : QString();
    m_avatar =
        myPageLabel(myPageInitials(name), theme.textTheme.titleMedium.withWeight(600).withColor(textOnStrongFill()));
    m_avatar->setObjectName(QStringLiteral("myPageAvatar"));
    m_avatar->setFixedSize(46, 46);
    m_avatar->setAlignment(Qt::AlignCenter);
    m_avatar->setAutoFillBackground(false);
    {
        // The round accent disc behind the initials.
        class Disc : public QWidget {
        public:
            using QWidget::QWidget;
            void paintEvent(QPaintEvent*) override
            {
                QPainter p(this);
                p.setRenderHint(QPainter::Antialiasing);
                p.setPen(Qt::NoPen);
                p.setBrush(ThemeManager::instance().palette().accent);
                p.drawEllipse(rect());
            }
        };
        auto* disc = new Disc;
        disc->setFixedSize(46, 46);
        auto* discLayout = new QVBoxLayout(disc);
        discLayout->setContentsMargins(0, 0, 0, 0);
        discLayout->addWidget(m_avatar);
        headerRow->addWidget(disc);
    }
    auto* who = new QVBoxLayout;
    who->setSpacing(0);
    auto* nameLabel = myPageLabel(name, theme.textTheme.titleMedium.withWeight(600), true);
    nameLabel->setObjectName(QStringLiteral("myPageName"));
    who->addWidget(nameLabel);
    who->addWidget(myPageLabel(tu ? tu->userCode : QString(), myPageMuted(), true));
    headerRow->addLayout(who, 1);
    QPointer<MyPageView> self(this);
    m_changePin = new GlobalButton(GlobalButtonKind::secondary, l.changePin(), [self] {
        if (self)
            showChangePinPopover(self->m_changePin);
    });
    m_changePin->setObjectName(QStringLiteral("myPageChangePin"));
    headerRow->addWidget(m_changePin);
    column->addWidget(header);
    auto* divider = new QFrame;
    divider->setFixedHeight(1);
    divider->setAutoFillBackground(true);
    QPalette dp = divider->palette();
    dp.setColor(QPalette::Window, theme.palette.divider);
    divider->setPalette(dp);
    column->addWidget(divider);

    // The body on the page background under its own loading overlay.
    auto* body = new QWidget;
    body->setObjectName(QStringLiteral("myPageBody"));
    body->setAutoFillBackground(true);
    QPalette bp = body->palette();
    bp.setColor(QPalette::Window, theme.pageBackground);
    body->setPalette(bp);
    auto* bodyColumn = new QVBoxLayout(body);
    bodyColumn->setContentsMargins(16, 12, 16, 12);
    bodyColumn->setSpacing(12);
    auto* selectors = new QHBoxLayout;
    selectors->setSpacing(16);
    selectors->addStretch(1);
    std::weak_ptr<MyPageCubit> weak = m_cubit;
    GlobalSegmentedRadioButtonsOptions<MyPageBasisENUM> basis;
    for (MyPageBasisENUM b : MyPageBasisENUMX::values())
        basis.options.append({b, label(b), nullptr, {}, false});
    basis.value = m_cubit->state().basis;
    basis.autofocus = true;
    basis.onChanged = [weak](const MyPageBasisENUM& b) {
        if (auto c = weak.lock())
            c->onBasisChanged(b);
    };
    auto* basisWidget = new GlobalSegmentedRadioButtonsWidget<MyPageBasisENUM>(basis);
    basisWidget->setObjectName(QStringLiteral("myPageBasis"));
    basisWidget->setFixedWidth(280);
    m_basis = basisWidget;
    selectors->addWidget(basisWidget);
    GlobalSegmentedRadioButtonsOptions<MyPagePeriodENUM> period;
    for (MyPagePeriodENUM p :
         {MyPagePeriodENUM::today, MyPagePeriodENUM::thisWeek, MyPagePeriodENUM::thisMonth, MyPagePeriodENUM::thisYear})
        period.options.append({p, label(p), nullptr, {}, false});
    period.value = m_cubit->state().period;
    period.onChanged = [weak](const MyPagePeriodENUM& p) {
        if (auto c = weak.lock())
            c->onPeriodChanged(p);
    };
    auto* periodWidget = new GlobalSegmentedRadioButtonsWidget<MyPagePeriodENUM>(period);
    periodWidget->setObjectName(QStringLiteral("myPagePeriod"));
    periodWidget->setFixedWidth(600);
    m_period = periodWidget;
    selectors->addWidget(periodWidget);
    selectors->addStretch(1);
    bodyColumn->addLayout(selectors);

    auto* columns = new QHBoxLayout;
    columns->setSpacing(16);
    auto* figures = new QVBoxLayout;
    figures->setSpacing(12);
    m_grid = new MyPageStatsGridWidget(m_cubit);
    figures->addWidget(m_grid);
    figures->addStretch(1);
    m_bestDay = new QWidget;
    m_bestDay->setObjectName(QStringLiteral("myPageBestDay"));
    m_bestDay->setAutoFillBackground(true);
    QPalette bdp = m_bestDay->palette();
    bdp.setColor(QPalette::Window, theme.palette.tileBackground);
    m_bestDay->setPalette(bdp);
    auto* bestRow = new QHBoxLayout(m_bestDay);
    bestRow->setContentsMargins(0, 8, 12, 8);
    bestRow->setSpacing(10);
    auto* accentBar = new QFrame;
    accentBar->setFixedWidth(3);
    accentBar->setAutoFillBackground(true);
    QPalette ap = accentBar->palette();
    ap.setColor(QPalette::Window, theme.palette.accent);
    accentBar->setPalette(ap);
    bestRow->addWidget(accentBar);
    m_bestDayTitle = myPageLabel(QString(), myPageBody(600), true);
    bestRow->addWidget(m_bestDayTitle, 1);
    m_bestDayDate = myPageLabel(QString(), myPageMuted());
    bestRow->addWidget(m_bestDayDate);
    m_bestDayAmount = myPageLabel(QString(), myPageBody(600).withColor(theme.palette.accent));
    bestRow->addWidget(m_bestDayAmount);
    figures->addWidget(m_bestDay);
    columns->addLayout(figures, 1);
    auto* vline = new QFrame;
    vline->setFixedWidth(1);
    vline->setAutoFillBackground(true);
    vline->setPalette(dp);
    columns->addWidget(vline);
    auto* place = new QVBoxLayout;
    place->setSpacing(12);
    auto* placeHead = new QHBoxLayout;
    m_placeTitle = myPageLabel(QString(), myPageMuted(), true);
    placeHead->addWidget(m_placeTitle, 1);
    m_placeBasis = myPageLabel(QString(), myPageMuted(true));
    placeHead->addWidget(m_placeBasis);
    place->addLayout(placeHead);
    m_board = new MyPageLeaderboardWidget(m_cubit);
    place->addWidget(m_board, 1);
    columns->addLayout(place, 1);
    bodyColumn->addLayout(columns, 1);
    column->addWidget(body, 1);
    m_overlay = new GlobalLoadingOverlayWidget(body, m_cubit->state().isLoading);

    connect(m_cubit.get(), &CubitBase::changed, this, &MyPageView::render);
    render();
}

void MyPageView::render()
{
    const MyPageState& s = m_cubit->state();
    const AppLocalizations& l = AppLocalizations::current();
    m_overlay->setIsLoading(s.isLoading);
    static_cast<GlobalSegmentedRadioButtonsWidget<MyPageBasisENUM>*>(m_basis)->setValue(s.basis);
    static_cast<GlobalSegmentedRadioButtonsWidget<MyPagePeriodENUM>*>(m_period)->setValue(s.period);
    const std::optional<StoreReportTurnoverDate> best =
        s.stats.isComplete() && s.stats.data ? s.stats.data->bestDay : std::nullopt;
    m_bestDay->setVisible(best.has_value());
    if (best) {
        m_bestDayTitle->setText(l.myPageBestDay(label(s.figuresPeriod)));
        const std::optional<api::DateTime> day = best->dateTime();
        m_bestDayDate->setText(day ? day->toQDateTime().toString(QStringLiteral("dd.MM.yyyy")) : best->date);
        m_bestDayAmount->setText(
            myPageAmount(s.basis == MyPageBasisENUM::profit ? best->revenueAmount : best->turnoverAmount));
    }
    m_placeTitle->setText(l.myPagePlaceInStore(label(s.figuresPeriod)));
    m_placeBasis->setText(label(s.basis));
}

bool MyPageDialog::isOpen() { return myPageOpenFlag(); }

QCoro::Task<void> MyPageDialog::open(const QWidget* context)
{
    if (myPageOpenFlag())
        co_return;
    const TallyraUser user = UserManager::instance().user();
    if (user.username.isEmpty() || !user.tenantUser)
        co_return;
    TallyraSalesApp* root = TallyraSalesApp::of(context);
    if (!root)
        co_return;
    myPageOpenFlag() = true;
    struct ClearFlag {
        ~ClearFlag() { myPageOpenFlag() = false; }
    } clear;
    auto cubit = MyPageCubit::create(root->lookup<MyPageBackend>(), user);
    auto* view = new MyPageView(cubit);
    std::weak_ptr<MyPageCubit> weak = cubit;
    ShortcutBindings keys = {
        ShortcutConfig(Qt::Key_O, true).bind([weak] {
            if (auto c = weak.lock())
                c->onBasisChanged(MyPageBasisENUM::turnover);
        }),
        ShortcutConfig(Qt::Key_M, true).bind([weak] {
            if (auto c = weak.lock())
                c->onBasisChanged(MyPageBasisENUM::profit);
        }),
    };
    auto* content = new GlobalCallbackShortcuts(keys, view);
    GlobalDialogOptions options;
    options.dialogTitle = AppLocalizations::current().myPage();
    options.width = 1010;
    options.height = 620;
    options.contentPadding = QMargins(0, 0, 0, 0);
    auto* dialog = new GlobalDialog(options, content);
    dialog->setObjectName(QStringLiteral("myPageDialog"));
    DialogLayer* layer = dialog->makeLayer();
    // The chosen basis takes the focus.
    auto* basis = static_cast<GlobalSegmentedRadioButtonsBase*>(view->basisSelector());
    QWidget* initial = basis->segments().value(basis->selectedIndex().value_or(0), nullptr);
    layer->setProperty("tallyraInitialFocus", QVariant::fromValue<QWidget*>(initial ? initial : basis));
    auto waiting = openLayer(context, layer);
    co_await std::move(waiting);
    cubit->close();
}

} // namespace tallyra
