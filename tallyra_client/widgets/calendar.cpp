#include "widgets/calendar.h"

#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTextCharFormat>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/extensions/focus_extensions.h"
#include "core/theme/app_theme.h"
#include "core/theme/control_styles.h"
#include "core/time/date_utils.h"
#include "core/ui/accessible.h"
#include "core/ui/keyboard_traversal.h"
#include "l10n/app_localizations.h"
#include "l10n/l10n.h"
#include "widgets/buttons.h"
#include "widgets/dialog_host.h"

namespace tallyra {

namespace {

const ColorTheme& calendarPalette() { return ThemeManager::instance().palette(); }

constexpr int kWeekNumberCircle = 25;

// The month view with the program's own day cells.
class CalendarMonthView : public QCalendarWidget {
public:
    explicit CalendarMonthView(GlobalCalendarWidget* owner) : m_owner(owner) {}

protected:
    void paintCell(QPainter* p, const QRect& rect, QDate date) const override
    {
        const ColorTheme& c = calendarPalette();
        const AppTheme& t = ThemeManager::instance().theme();
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        p->fillRect(rect, c.surface);
        const bool inMonth = date.month() == monthShown() && date.year() == yearShown();
        const bool inRange = date >= m_owner->firstDate() && date <= m_owner->lastDate();
        const bool selected = date == m_owner->selectedDate();
        const bool today = date == localNow().date();
        const int rowHeight = m_owner->rowHeight();
        const double diameter = std::min({double(rect.width()) - 4, double(rowHeight) - 6, 40.0});
        const QPointF centre(rect.center().x() + 0.5, rect.top() + rowHeight / 2.0);
        const QRectF circle(centre.x() - diameter / 2, centre.y() - diameter / 2, diameter, diameter);
        QColor text = inMonth ? c.textHigh : c.textDisabled;
        if (!inRange)
            text = ColorUtils::withEmphasis(c.textHigh, Emphasis::low);
        if (selected) {
            p->setPen(Qt::NoPen);
            p->setBrush(c.primary);
            p->drawEllipse(circle);
            text = c.onHeader;
        } else if (today) {
            p->setPen(Qt::NoPen);
            p->setBrush(c.primaryBright());
            p->drawEllipse(circle);
            text = c.primary;
        }
        // The day that the arrow keys and Enter work on.
        if (date == selectedDate() && view() && view()->hasFocus()) {
            p->setPen(QPen(c.focusedBorder(), 2));
            p->setBrush(Qt::NoBrush);
            p->drawEllipse(circle.adjusted(-2, -2, 2, 2));
        }
        p->setPen(text);
        p->setFont(t.textTheme.bodyMedium.withWeight(selected || today ? 600 : 400).toFont());
        p->drawText(circle, Qt::AlignCenter, QString::number(date.day()));
        if (const auto mark = m_owner->closedMarkColor(date)) {
            p->setPen(Qt::NoPen);
            p->setBrush(*mark);
            p->drawRect(QRectF(centre.x() - 6, rect.top() + m_owner->closedMarkTop(), 12, 2));
        }
        p->restore();
    }

private:
    QTableView* view() const { return findChild<QTableView*>(QStringLiteral("qt_calendar_calendarview")); }
    GlobalCalendarWidget* m_owner;
};

// Draws the week numbers bold in a round badge; everything else as the calendar does.
class WeekNumberDelegate : public QStyledItemDelegate {
public:
    WeekNumberDelegate(QAbstractItemDelegate* original, QObject* parent)
        : QStyledItemDelegate(parent), m_original(original)
    {}
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        if (index.column() != 0 || index.row() == 0) {
            m_original->paint(p, option, index);
            return;
        }
        const ColorTheme& c = calendarPalette();
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        p->fillRect(option.rect, c.surface);
        const QPointF centre = QRectF(option.rect).center();
        const QRectF badge(centre.x() - kWeekNumberCircle / 2.0, centre.y() - kWeekNumberCircle / 2.0,
                           kWeekNumberCircle, kWeekNumberCircle);
        p->setPen(Qt::NoPen);
        p->setBrush(c.background);
        p->drawEllipse(badge);
        p->setPen(c.textHigh);
        p->setFont(ThemeManager::instance().theme().textTheme.bodyMedium.withWeight(700).toFont());
        p->drawText(badge, Qt::AlignCenter, index.data(Qt::DisplayRole).toString());
        p->restore();
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        return m_original->sizeHint(option, index);
    }

private:
    QAbstractItemDelegate* m_original;
};

QDate firstOfMonth(const QDate& d) { return QDate(d.year(), d.month(), 1); }

} // namespace

ClosedDayMark::ClosedDayMark(QColor color, QWidget* parent) : QWidget(parent), m_color(std::move(color))
{
    setFixedSize(12, 2);
}

void ClosedDayMark::paintEvent(QPaintEvent*) { QPainter(this).fillRect(rect(), m_color); }

GlobalCalendarWidget::GlobalCalendarWidget(GlobalCalendarOptions options, QWidget* parent)
    : QWidget(parent), m_options(std::move(options))
{
    setObjectName(QStringLiteral("globalCalendar"));
    const ColorTheme& c = calendarPalette();
    const AppTheme& t = ThemeManager::instance().theme();
    m_selectedDate = m_options.initialDate;
    m_viewDate = m_options.initialDate;
    m_first = m_options.firstDate.value_or(QDate(m_viewDate.year() - 5, 1, 1));
    m_last = m_options.lastDate.value_or(QDate(m_viewDate.year() + 5, 1, 1));

    auto* calendar = new CalendarMonthView(this);
    m_calendar = calendar;
    calendar->setObjectName(QStringLiteral("calendarView"));
    calendar->setLocale(QLocale(intlLocale()));
    calendar->setFirstDayOfWeek(Qt::Monday);
    calendar->setVerticalHeaderFormat(QCalendarWidget::ISOWeekNumbers);
    calendar->setHorizontalHeaderFormat(QCalendarWidget::ShortDayNames);
    calendar->setGridVisible(false);
    calendar->setDateRange(m_first, m_last);
    calendar->setSelectedDate(m_selectedDate);
    calendar->setCurrentPage(m_viewDate.year(), m_viewDate.month());
    QTextCharFormat header;
    header.setForeground(c.textMedium);
    header.setBackground(c.surface);
    header.setFont(t.textTheme.bodySmall.toFont());
    calendar->setHeaderTextFormat(header);
    // Saturday and Sunday are weekend days; they are drawn like the others.
    QTextCharFormat weekend;
    weekend.setForeground(c.textMedium);
    calendar->setWeekdayTextFormat(Qt::Saturday, weekend);
    calendar->setWeekdayTextFormat(Qt::Sunday, weekend);
    if (auto* view = calendar->findChild<QTableView*>(QStringLiteral("qt_calendar_calendarview")))
        view->setItemDelegate(new WeekNumberDelegate(view->itemDelegate(), view));
    // The header shows the month; its arrows page. The month and year are no menus of their own.
    if (auto* bar = calendar->findChild<QWidget*>(QStringLiteral("qt_calendar_navigationbar"))) {
        QPalette bp = bar->palette();
        bp.setColor(QPalette::Highlight, c.surface);
        bp.setColor(QPalette::HighlightedText, c.textHigh);
        bp.setColor(QPalette::ButtonText, c.textHigh);
        bar->setPalette(bp);
    }
    // The shown month and year as a title of our own: the toolkit's month and year buttons draw
    // their text in the style's button colours, which leave it unseen on the touch theme.
    for (const char* name : {"qt_calendar_monthbutton", "qt_calendar_yearbutton"})
        if (auto* b = calendar->findChild<QToolButton*>(QString::fromLatin1(name))) {
            b->setAttribute(Qt::WA_TransparentForMouseEvents);
            b->setFocusPolicy(Qt::NoFocus);
            b->setPopupMode(QToolButton::DelayedPopup);
            b->setMenu(nullptr);
            b->setVisible(false);
        }
    if (auto* bar = calendar->findChild<QWidget*>(QStringLiteral("qt_calendar_navigationbar"))) {
        auto* title = new QLabel(bar);
        title->setObjectName(QStringLiteral("calendarMonthTitle"));
        title->setTextFormat(Qt::PlainText);
        title->setAlignment(Qt::AlignCenter);
        ControlStyles::textStyle(title, t.textTheme.titleSmall.withColor(c.textHigh));
        if (auto* row = qobject_cast<QBoxLayout*>(bar->layout())) {
            const auto* month = calendar->findChild<QToolButton*>(QStringLiteral("qt_calendar_monthbutton"));
            const int at = month ? row->indexOf(const_cast<QToolButton*>(month)) : -1;
            row->insertWidget(at >= 0 ? at : row->count() / 2, title);
        }
    }
    struct Arrow {
        const char* name;
        const char* glyph;
        QString (AppLocalizations::*says)() const;
    };
    const Arrow arrows[] = {{"qt_calendar_prevmonth", "‹", &AppLocalizations::calendarPreviousMonthButtonName},
                            {"qt_calendar_nextmonth", "›", &AppLocalizations::calendarNextMonthButtonName}};
    for (const auto& [name, glyph, says] : arrows)
        if (auto* b = calendar->findChild<QToolButton*>(QString::fromLatin1(name))) {
            b->setFocusPolicy(Qt::NoFocus);
            nameByCatalogue(b, [says](const AppLocalizations& l) { return (l.*says)(); });
            b->setIcon(QIcon());
            b->setText(QString::fromUtf8(glyph));
            b->setToolButtonStyle(Qt::ToolButtonTextOnly);
            ControlStyles::glyphButton(b, c.textHigh);
        }
    int navHeight = 0;
    if (auto* bar = calendar->findChild<QWidget*>(QStringLiteral("qt_calendar_navigationbar")))
        navHeight = bar->sizeHint().height();
    calendar->setFixedHeight(navHeight + 7 * rowHeight());
    if (m_options.mode == CalendarMode::view)
        calendar->setFixedWidth(300);

    connect(calendar, &QCalendarWidget::clicked, this, &GlobalCalendarWidget::onDayChosen);
    connect(calendar, &QCalendarWidget::activated, this, &GlobalCalendarWidget::onDayChosen);
    const auto showTitle = [calendar](int year, int month) {
        if (auto* title = calendar->findChild<QLabel*>(QStringLiteral("calendarMonthTitle"))) {
            QString name = QLocale(intlLocale()).standaloneMonthName(month, QLocale::LongFormat);
            if (!name.isEmpty())
                name[0] = name[0].toUpper();
            title->setText(name + QLatin1Char(' ') + QString::number(year));
            // The month's days are read under the month they show.
            calendar->setAccessibleName(title->text());
            if (auto* view = calendar->findChild<QTableView*>(QStringLiteral("qt_calendar_calendarview")))
                view->setAccessibleName(title->text());
        }
    };
    showTitle(m_viewDate.year(), m_viewDate.month());
    connect(calendar, &QCalendarWidget::currentPageChanged, this, [this, showTitle](int year, int month) {
        showTitle(year, month);
        if (m_viewDate.year() == year && m_viewDate.month() == month)
            return;
        const QDate focus = m_calendar->selectedDate();
        m_viewDate = focus.year() == year && focus.month() == month ? focus : QDate(year, month, 1);
    });
    connect(calendar, &QCalendarWidget::selectionChanged, this, [this] { m_calendar->update(); });

    KeyboardHandlerOptions keys;
    keys.onArrowLeft = [this] {
        showMonth(-1);
        return KeyResult::handled;
    };
    keys.onArrowRight = [this] {
        showMonth(1);
        return KeyResult::handled;
    };
    auto* handler = new GlobalKeyboardHandlerWidget(std::move(keys), calendar);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->setSizeConstraint(QLayout::SetMinimumSize);
    column->addWidget(handler);

    m_legend = new QWidget;
    m_legend->setObjectName(QStringLiteral("calendarClosedLegend"));
    auto* legendRow = new QHBoxLayout(m_legend);
    legendRow->setContentsMargins(0, 8, 0, 0);
    legendRow->setSpacing(8);
    legendRow->addWidget(new ClosedDayMark(c.warning), 0, Qt::AlignVCenter);
    auto* legendText = new QLabel(AppLocalizations::current().calendarClosedDay());
    legendText->setTextFormat(Qt::PlainText);
    ControlStyles::textStyle(legendText, t.textTheme.bodyMedium);
    legendRow->addWidget(legendText);
    legendRow->addStretch();
    column->addWidget(m_legend);
    m_legend->setVisible(bool(m_options.closedDayPredicate));
    column->addSpacing(16);

    const auto& l = AppLocalizations::current();
    if (m_options.mode == CalendarMode::view) {
        ButtonOptions wide;
        wide.expandWidth = true;
        wide.leftAligned = true;
        m_close = GlobalButtonSecondary::closeOrDismiss(
            l.closeCalendar(), [this] { finish(std::nullopt); }, wide);
        m_close->setObjectName(QStringLiteral("calendarClose"));
        column->addWidget(m_close);
    } else {
        auto* buttons = new QHBoxLayout;
        buttons->setContentsMargins(0, 0, 0, 0);
        buttons->setSpacing(8);
        buttons->addStretch();
        m_cancel = new GlobalButton(GlobalButtonKind::secondary, l.cancel(), [this] { finish(std::nullopt); });
        m_cancel->setObjectName(QStringLiteral("calendarCancel"));
        m_ok = new GlobalButton(GlobalButtonKind::primary, QStringLiteral("OK"), [this] { finish(m_selectedDate); });
        m_ok->setObjectName(QStringLiteral("calendarOk"));
        buttons->addWidget(m_cancel);
        buttons->addWidget(m_ok);
        column->addLayout(buttons);
    }
}

int GlobalCalendarWidget::rowHeight() const { return m_options.mode == CalendarMode::view ? 35 : 52; }

double GlobalCalendarWidget::closedMarkTop() const { return rowHeight() / 2.0 + 11; }

void GlobalCalendarWidget::setClosedDayPredicate(ClosedDayPredicate predicate)
{
    m_options.closedDayPredicate = std::move(predicate);
    m_legend->setVisible(bool(m_options.closedDayPredicate));
    m_calendar->update();
    if (auto* view = m_calendar->findChild<QTableView*>(QStringLiteral("qt_calendar_calendarview")))
        view->viewport()->update();
}

std::optional<QColor> GlobalCalendarWidget::closedMarkColor(const QDate& day) const
{
    if (!m_options.closedDayPredicate || !m_options.closedDayPredicate(day))
        return std::nullopt;
    // On the filled circle of the selected day the mark takes the circle's text colour.
    return day == m_selectedDate ? calendarPalette().onHeader : calendarPalette().warning;
}

void GlobalCalendarWidget::showMonth(int step)
{
    const QDate target = firstOfMonth(m_viewDate).addMonths(step);
    // Paging stops at the months of the first and the last day.
    if (target > m_last || target.addMonths(1) <= m_first)
        return;
    m_viewDate = target;
    // The day the keys work on moves along, so Up and Down start in the month shown.
    m_calendar->setSelectedDate(std::clamp(target, m_first, m_last));
    m_calendar->setCurrentPage(target.year(), target.month());
}

void GlobalCalendarWidget::onDayChosen(const QDate& day)
{
    if (m_options.mode != CalendarMode::select || !day.isValid())
        return;
    m_selectedDate = day;
    m_viewDate = day;
    m_calendar->update();
    if (auto* view = m_calendar->findChild<QTableView*>(QStringLiteral("qt_calendar_calendarview")))
        view->viewport()->update();
}

void GlobalCalendarWidget::finish(std::optional<QDate> day)
{
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
        if (auto* layer = qobject_cast<DialogLayer*>(w)) {
            layer->finish(day ? std::optional<QVariant>(QVariant(*day)) : std::nullopt);
            return;
        }
}

void GlobalCalendarWidget::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_focusDone)
        return;
    m_focusDone = true;
    if (auto* view = m_calendar->findChild<QTableView*>(QStringLiteral("qt_calendar_calendarview")))
        FocusNodeX::requestFocus(view);
}

} // namespace tallyra
