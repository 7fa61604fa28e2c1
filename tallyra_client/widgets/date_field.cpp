#include "widgets/date_field.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QStyle>
#include <QVBoxLayout>

#include "core/extensions/focus_extensions.h"
#include "core/input_formatters/text_edit_value.h"
#include "core/keyboard/focus_moves.h"
#include "core/state/spawn.h"
#include "core/text/form_validator.h"
#include "core/theme/app_theme.h"
#include "core/theme/control_styles.h"
#include "core/time/date_utils.h"
#include "core/ui/accessible.h"
#include "core/ui/focus_node.h"
#include "core/ui/input_decoration_border.h"
#include "l10n/app_localizations.h"
#include "l10n/l10n.h"
#include "widgets/dialog_host.h"
#include "widgets/global_dialog.h"
#include "widgets/text_field.h"

namespace tallyra {

namespace {

constexpr int kDayStart = 0;
constexpr int kMonthStart = 3;
constexpr int kYearStart = 6;

QString currentYearText() { return QString::number(localNow().date().year()).rightJustified(4, u'0'); }

// A part takes an edit only when its whole new text is digits, at most maxLength of them, or empty.
class DatePartFormatter : public TextInputFormatter {
public:
    explicit DatePartFormatter(int maxLength) : m_pattern(QStringLiteral("^\\d{1,%1}$").arg(maxLength)) {}
    TextEditValue formatEditUpdate(const TextEditValue& oldValue, const TextEditValue& newValue) const override
    {
        if (newValue.text.isEmpty() || m_pattern.match(newValue.text).hasMatch())
            return newValue;
        return oldValue;
    }

private:
    QRegularExpression m_pattern;
};

// A part that a click gave the focus keeps its whole text selected once the click is done, so the
// digits typed next take its place (the press itself puts the cursor where it landed).
class DatePartClickSelects : public QObject {
public:
    explicit DatePartClickSelects(QLineEdit* line) : QObject(line), m_line(line) { line->installEventFilter(this); }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::FocusIn)
            m_clickedIn = static_cast<QFocusEvent*>(event)->reason() == Qt::MouseFocusReason;
        else if (event->type() == QEvent::FocusOut)
            m_clickedIn = false;
        else if (event->type() == QEvent::MouseButtonRelease && m_clickedIn) {
            m_clickedIn = false;
            // A drag over the digits keeps the selection it made.
            if (!m_line->hasSelectedText())
                m_line->selectAll();
        }
        return false;
    }

private:
    QLineEdit* m_line;
    bool m_clickedIn = false;
};

QDate toDate(const std::optional<QDateTime>& moment) { return moment ? moment->date() : QDate(); }

QString formatDay(const QDate& day) { return formatDate(QDateTime(day, QTime(0, 0))); }

// The calendar button's picture: a small sheet with rings and a top bar.
QIcon calendarIcon(const QColor& color)
{
    const qreal dpr = qApp ? qApp->devicePixelRatio() : 1.0;
    QPixmap pixmap(QSize(20, 20) * dpr);
    pixmap.setDevicePixelRatio(dpr);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(color, 1.6));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(3, 4.5, 14, 12.5), 2, 2);
    p.setBrush(color);
    p.drawRect(QRectF(3, 4.5, 14, 3.5));
    p.drawLine(QPointF(7, 2.5), QPointF(7, 6));
    p.drawLine(QPointF(13, 2.5), QPointF(13, 6));
    p.setPen(Qt::NoPen);
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 3; ++col)
            p.drawRect(QRectF(5.5 + col * 3.3, 10 + row * 3.2, 2, 2));
    return QIcon(pixmap);
}

} // namespace

QString DateTextInputComponent::dateString() const
{
    const int n = int(text.size());
    if (kind == Kind::dayOrMonth) {
        if (n >= 2)
            return text.left(2);
        return n == 1 ? QStringLiteral("0") + text : QStringLiteral("00");
    }
    const QString year = currentYearText();
    switch (n) {
    case 0:
        return QStringLiteral("0000");
    case 1:
        return year.left(3) + text;
    case 2:
        return year.left(2) + text;
    case 3:
        // "202" on the way to 2024 is no year yet (completing it would give 2202).
        return text + QLatin1Char(' ');
    default:
        return text.left(4);
    }
}

bool isDateStringEmpty(const std::optional<QString>& text)
{
    return !text || text->isEmpty() || *text == QLatin1String(kEmptyDateText) || *text == u"00.00.0000";
}

GlobalDateFieldWidget::GlobalDateFieldWidget(GlobalDateFieldOptions options, QWidget* parent)
    : QWidget(parent), m_options(std::move(options)), m_dayFocusNode(m_options.dayFocusNode)
{
    setObjectName(QStringLiteral("globalDateField"));
    const ColorTheme& c = ThemeManager::instance().palette();
    m_hasFocus = m_options.autofocus;

    std::optional<QDate> shown = m_options.initialDate;
    if (!shown && m_options.defaultToToday)
        shown = localNow().date();
    m_valueText = shown ? formatDay(*shown) : QString::fromLatin1(kEmptyDateText);
    const bool hasDate = shown.has_value();

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    m_label = new QLabel(m_options.label, this);
    m_label->setObjectName(QStringLiteral("fieldLabel"));
    m_label->setTextFormat(Qt::PlainText);
    ControlStyles::label(m_label, ControlText::hint, c.textMedium);
    m_label->setVisible(!m_options.label.isEmpty());
    column->addWidget(m_label);

    m_face = new QWidget;
    m_face->setObjectName(QStringLiteral("tallyraFieldBox"));
    m_face->setAttribute(Qt::WA_StyledBackground);
    auto* row = new QHBoxLayout(m_face);
    row->setContentsMargins(8, 0, 8, 0);
    row->setSpacing(0);
    if (m_options.height)
        m_face->setFixedHeight(*m_options.height);
    else
        m_face->setMinimumHeight(50);

    auto makePart = [&](const char* hint, int start, DateTextInputComponent::Kind kind, int maxLength, int width,
                        std::function<void(const QString&)> onSubmitted) {
        GlobalTextFieldOptions o;
        o.onSubmitted = std::move(onSubmitted);
        o.hint = QString::fromLatin1(hint);
        o.initialText = hasDate ? m_valueText.mid(start, maxLength) : QString();
        o.inputFormatters.push_back(std::make_shared<DatePartFormatter>(maxLength));
        o.required = m_options.isRequired;
        o.textInputAction = TextInputAction::next;
        o.leftTraversal = true;
        o.rightTraversal = true;
        o.collapsed = true;
        auto* part = new GlobalTextFieldWidget(std::move(o));
        part->setFixedWidth(width);
        if (auto* line = part->lineEdit())
            line->setInputMethodHints(Qt::ImhDigitsOnly);
        connect(part, &GlobalTextFieldWidget::textEdited, this, [this, start, kind, part, maxLength](const QString& t) {
            onPartChanged(start, kind, part, t, maxLength);
        });
        return part;
    };
    // The day part is made with the options only it has.
    {
        GlobalTextFieldOptions o;
        o.hint = QStringLiteral("dd");
        o.initialText = hasDate ? m_valueText.mid(kDayStart, 2) : QString();
        o.inputFormatters.push_back(std::make_shared<DatePartFormatter>(2));
        o.required = m_options.isRequired;
        // Enter moves on from the day, as a full day does.
        o.textInputAction = TextInputAction::next;
        o.leftTraversal = true;
        o.rightTraversal = true;
        o.collapsed = true;
        o.autofocus = m_options.autofocus;
        o.leftOverride = m_options.onArrowLeftAtStart;
        m_day = new GlobalTextFieldWidget(std::move(o));
        m_day->setFixedWidth(30);
        connect(m_day, &GlobalTextFieldWidget::textEdited, this, [this](const QString& t) {
            onPartChanged(kDayStart, DateTextInputComponent::Kind::dayOrMonth, m_day, t, 2);
        });
    }
    m_month = makePart("mm", kMonthStart, DateTextInputComponent::Kind::dayOrMonth, 2, 34, {});
    // Enter (either one) in the year part: the field is done.
    m_year = makePart("yyyy", kYearStart, DateTextInputComponent::Kind::year, 4, 44,
                      [this](const QString&) { onYearSubmitted(); });
    m_year->setObjectName(QStringLiteral("dateYearPart"));
    m_day->setObjectName(QStringLiteral("dateDayPart"));
    m_month->setObjectName(QStringLiteral("dateMonthPart"));
    if (m_dayFocusNode)
        m_dayFocusNode->attach(m_day->editor());
    for (GlobalTextFieldWidget* part : {m_day, m_month, m_year}) {
        // A part selects its whole text when it gains focus.
        connect(qApp, &QApplication::focusChanged, part, [part](QWidget*, QWidget* now) {
            if (now == part->editor() && part->lineEdit())
                part->lineEdit()->selectAll();
        });
        if (part->lineEdit())
            new DatePartClickSelects(part->lineEdit());
    }

    auto separator = [&] {
        auto* s = new QLabel(QStringLiteral("/  "));
        s->setTextFormat(Qt::PlainText);
        ControlStyles::textColor(s, c.textHint, false);
        return s;
    };
    row->addWidget(m_day);
    row->addWidget(separator());
    row->addWidget(m_month);
    row->addWidget(separator());
    row->addWidget(m_year);
    row->addStretch(1);
    if (m_options.showCalendarButton) {
        m_calendarButton = new DatePickerButton([this] { return m_valueText; }, [this] { return m_options.firstDate; },
                                                [this] { return m_options.lastDate; }, m_options.closedDayPredicate,
                                                [this](const QDate& day) { onCalendarPicked(day); });
        row->addWidget(m_calendarButton);
        nameRowButton(m_calendarButton, &AppLocalizations::selectDate,
                      [this] { return m_options.label.isEmpty() ? formRowLabelOf(this) : m_options.label; });
    }
    column->addWidget(m_face);

    m_error = new QLabel;
    m_error->setObjectName(QStringLiteral("fieldError"));
    m_error->setTextFormat(Qt::PlainText);
    m_error->setWordWrap(true);
    ControlStyles::label(m_error, ControlText::small, c.error);
    m_error->hide();
    column->addWidget(m_error);

    connect(qApp, &QApplication::focusChanged, this, &GlobalDateFieldWidget::onFocusChange);
    restyle();
}

GlobalDateFieldWidget::~GlobalDateFieldWidget()
{
    disconnect(qApp, &QApplication::focusChanged, this, nullptr);
    // The caller's handle is the caller's: only let go of the day part.
    if (m_dayFocusNode && m_dayFocusNode->widget() == m_day->editor())
        m_dayFocusNode->attach(nullptr);
}

QColor GlobalDateFieldWidget::fillColor() const
{
    const ColorTheme& c = ThemeManager::instance().palette();
    if (!m_options.tableCellStyle)
        return c.inputFieldBackground();
    if (m_options.fillColor)
        return *m_options.fillColor;
    return m_hasFocus ? c.inputFieldBackground() : c.inputFieldBackground2();
}

void GlobalDateFieldWidget::restyle()
{
    ControlStyles::fieldBox(m_face, fillColor(), !m_error->isHidden(),
                            DisableInputDecorationBorder::isRestingBorderHidden(this));
    if (m_face->property("focused").toBool() != m_hasFocus) {
        m_face->setProperty("focused", m_hasFocus);
        m_face->style()->unpolish(m_face);
        m_face->style()->polish(m_face);
    }
}

std::optional<QString> GlobalDateFieldWidget::validationError() const
{
    if (!m_options.isRequired && isDateStringEmpty(m_valueText))
        return std::nullopt;
    auto bound = [](const std::optional<QDate>& d) -> std::optional<QDateTime> {
        if (!d)
            return std::nullopt;
        return QDateTime(*d, QTime(0, 0));
    };
    return FormValidator::ensureDate(m_valueText, bound(m_options.firstDate), bound(m_options.lastDate),
                                     m_options.isRequired);
}

std::optional<QString> GlobalDateFieldWidget::validate()
{
    const auto error = validationError();
    m_error->setText(error.value_or(QString()));
    m_error->setVisible(error.has_value());
    restyle();
    return error;
}

QString GlobalDateFieldWidget::shownError() const { return m_error->isHidden() ? QString() : m_error->text(); }

void GlobalDateFieldWidget::showValidation()
{
    // The field checks itself from the user's first change on.
    if (m_interacted)
        validate();
}

void GlobalDateFieldWidget::onPartChanged(int start, DateTextInputComponent::Kind kind, GlobalTextFieldWidget* part,
                                          const QString& text, int fullLength)
{
    m_valueText.replace(start, fullLength, DateTextInputComponent{kind, text}.dateString());
    m_interacted = true;
    showValidation();
    GlobalFormScope::notifyChanged(this);
    reportChange(m_valueText);
    if (int(text.size()) == fullLength && part->editor()->hasFocus())
        moveFocusInOrder(QApplication::focusWidget(), true);
}

void GlobalDateFieldWidget::reportChange(const QString& text)
{
    if (isDateStringEmpty(text)) {
        if (m_options.onChanged)
            m_options.onChanged(std::nullopt);
        return;
    }
    const auto parsed = tryParseDate(text);
    bool whole = parsed.has_value();
    for (const QString& piece : text.split(u'.')) {
        bool ok = false;
        piece.toInt(&ok);
        whole = whole && ok;
    }
    if (!whole) {
        if (m_options.onInvalid)
            m_options.onInvalid();
        return;
    }
    if (m_options.onChanged)
        m_options.onChanged(parsed->date());
}

void GlobalDateFieldWidget::onYearSubmitted()
{
    if (m_options.onSubmitted) {
        const auto parsed = tryParseDate(m_valueText);
        m_options.onSubmitted(parsed ? std::optional<QDate>(parsed->date()) : std::nullopt);
    }
    // The value already holds the completed year; the part shows it now.
    if (m_year->text().size() == 2)
        m_year->setText(currentYearText().left(2) + m_year->text());
}

void GlobalDateFieldWidget::onFocusChange(QWidget* old, QWidget* now)
{
    const bool inside = now && isAncestorOf(now);
    const bool wasInside = old && isAncestorOf(old);
    // Focus that enters the field, from wherever, lands on the day part.
    if (inside && !wasInside && now != m_day->editor()) {
        FocusNodeX::requestFocus(m_day->editor());
        return;
    }
    if (inside == m_hasFocus)
        return;
    m_hasFocus = inside;
    restyle();
    if (!inside && m_pendingDate) {
        const QDate pending = *m_pendingDate;
        m_pendingDate.reset();
        showDate(pending, true);
    }
}

void GlobalDateFieldWidget::mousePressEvent(QMouseEvent* event)
{
    // A tap on the face beside the parts counts as focus entering the field.
    if (m_face->geometry().contains(event->position().toPoint())) {
        FocusNodeX::requestFocus(m_day->editor(), Qt::MouseFocusReason);
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void GlobalDateFieldWidget::showDate(const QDate& date, bool selectParts)
{
    m_valueText = formatDay(date);
    const std::pair<GlobalTextFieldWidget*, std::pair<int, int>> parts[] = {
        {m_day, {kDayStart, 2}}, {m_month, {kMonthStart, 2}}, {m_year, {kYearStart, 4}}};
    for (const auto& [part, piece] : parts) {
        const QString text = m_valueText.mid(piece.first, piece.second);
        if (selectParts)
            part->setValue({text, 0, int(text.size())});
        else
            part->setText(text);
    }
    if (m_interacted || !m_error->isHidden())
        validate();
}

void GlobalDateFieldWidget::setInitialDate(std::optional<QDate> date)
{
    if (date == m_options.initialDate)
        return;
    m_options.initialDate = date;
    // A change to no date leaves the field as it is.
    if (!date)
        return;
    // What the user is typing is never overwritten from outside: the date waits for focus to leave.
    if (m_hasFocus) {
        m_pendingDate = date;
        return;
    }
    m_pendingDate.reset();
    showDate(*date, true);
}

void GlobalDateFieldWidget::setFirstDate(std::optional<QDate> date) { m_options.firstDate = date; }

void GlobalDateFieldWidget::setLastDate(std::optional<QDate> date) { m_options.lastDate = date; }

void GlobalDateFieldWidget::setClosedDayPredicate(ClosedDayPredicate predicate)
{
    // After the current frame, and only while the field is still there.
    QPointer<GlobalDateFieldWidget> self = this;
    QMetaObject::invokeMethod(
        this,
        [self, predicate = std::move(predicate)] {
            if (!self)
                return;
            self->m_options.closedDayPredicate = predicate;
            if (self->m_calendarButton)
                self->m_calendarButton->setClosedDayPredicate(predicate);
        },
        Qt::QueuedConnection);
}

void GlobalDateFieldWidget::onCalendarPicked(const QDate& day)
{
    // As after typing: every part takes its piece and the change is reported.
    m_interacted = true;
    showDate(day, false);
    GlobalFormScope::notifyChanged(this);
    reportChange(m_valueText);
}

DatePickerButton::DatePickerButton(std::function<QString()> currentText,
                                   std::function<std::optional<QDate>()> firstDate,
                                   std::function<std::optional<QDate>()> lastDate, ClosedDayPredicate closedDays,
                                   std::function<void(const QDate&)> onPicked, QWidget* parent)
    : QToolButton(parent), m_currentText(std::move(currentText)), m_firstDate(std::move(firstDate)),
      m_lastDate(std::move(lastDate)), m_closedDays(std::move(closedDays)), m_onPicked(std::move(onPicked))
{
    setObjectName(QStringLiteral("datePickerButton"));
    nameByCatalogue(this, &AppLocalizations::selectDate);
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    setIcon(calendarIcon(ThemeManager::instance().palette().primary));
    setIconSize(QSize(20, 20));
    ControlStyles::bareToolButton(this);
    connect(this, &QToolButton::clicked, this, [this] { openDialog(); });
}

DatePickerButton::Range DatePickerButton::rangeFor(const QString& text, std::optional<QDate> firstDate,
                                                   std::optional<QDate> lastDate)
{
    const QDate today = localNow().date();
    const QDate typed = toDate(tryParseDate(text));
    Range r;
    r.initial = typed.isValid() ? typed : today;
    r.first = firstDate.value_or(QDate(today.year() - 1, 1, 1));
    if (r.initial < r.first)
        r.first = r.initial;
    r.last = lastDate.value_or(QDate(today.year() + 2, 1, 1));
    if (r.initial > r.last)
        r.last = r.initial;
    return r;
}

DatePickerButton::Range DatePickerButton::range() const
{
    return rangeFor(m_currentText(), m_firstDate(), m_lastDate());
}

void DatePickerButton::setClosedDayPredicate(ClosedDayPredicate predicate)
{
    m_closedDays = std::move(predicate);
    if (m_open)
        m_open->setClosedDayPredicate(m_closedDays);
}

void DatePickerButton::openDialog()
{
    if (m_open)
        return;
    const Range r = range();
    auto* calendar = new GlobalCalendarWidget({.initialDate = r.initial,
                                               .mode = CalendarMode::select,
                                               .firstDate = r.first,
                                               .lastDate = r.last,
                                               .closedDayPredicate = m_closedDays});
    m_open = calendar;
    GlobalDialogOptions frame;
    frame.dialogTitle = AppLocalizations::current().selectDate();
    frame.type = GlobalDialogType::regular;
    frame.contentPadding = QMargins(20, 20, 20, 20);
    auto* dialog = new GlobalDialog(frame, calendar);
    DialogLayer* layer = dialog->makeLayer();
    auto run = [](QPointer<DatePickerButton> self, DialogLayer* layer) -> QCoro::Task<void> {
        auto opened = openLayer(self, layer);
        const std::optional<QVariant> result = co_await std::move(opened);
        // Cancelling changes nothing.
        if (!self || !result || !result->toDate().isValid() || !self->m_onPicked)
            co_return;
        self->m_onPicked(result->toDate());
    };
    auto task = run(QPointer<DatePickerButton>(this), layer);
    spawn(std::move(task), QStringLiteral("date picker button"));
}

} // namespace tallyra
