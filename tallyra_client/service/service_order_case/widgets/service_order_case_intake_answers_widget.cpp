/*
 * Shows the answers given at intake as a framed list, folded to foldedCount entries with a button
 * that shows the rest. The constructor builds the frame, the list layout and a separate slot for
 * the button, and rebuild fills both from m_answers and m_showAll, at first and after each press.
 * answerView picks one of three forms per answer: a chip for redacted ones, a mask for secrets, or
 * the readable lines from serviceOrderCaseAnswerLines.
 */
#include "service/service_order_case/widgets/service_order_case_intake_answers_widget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "core/enums/service_enums.h"
#include "core/theme/app_theme.h"
#include "core/theme/color_theme.h"
#include "core/theme/control_styles.h"
#include "core/theme/painted_box.h"
#include "l10n/app_localizations.h"
#include "l10n/l10n.h"
#include "service/service_order_intake/rules/service_intake_answer.h"
#include "service/service_orders/service_order_cells.h"
#include "tallyra_api/wire/date_time.h"
#include "widgets/buttons.h"
#include "widgets/symbol_icon_view.h"

namespace tallyra {

namespace {

namespace IntakeAnswersGlyph {
constexpr char32_t clipboard = 0xE14F;
constexpr char32_t shieldTick = 0xE8E8;
constexpr char32_t chevronDown = 0xE5CF;
constexpr char32_t chevronUp = 0xE5CE;
} // namespace IntakeAnswersGlyph

const ColorTheme& intakeAnswersColors() { return ThemeManager::instance().palette(); }

QString intakeAnswerText(const ServiceOrderFormValue& answer)
{
    // Turns the stored value into display text by field type. What cannot be interpreted falls
    // through to the trimmed text, so an odd value is still visible: for a boolean, " true " gives
    // yes, but "TRUE" stays "TRUE".
    const QString text = answer.value.trimmed();
    const AppLocalizations& l = AppLocalizations::current();
    if (answer.fieldType == ServiceFormFieldTypeENUM::boolean) {
        if (text == QLatin1String("true"))
            return l.yes();
        if (text == QLatin1String("false"))
            return l.no();
        return text;
    }
    // A priority answer is its wire value: shown by the priority's name.
    if (answer.systemKind == ServiceFormFieldSystemKindENUM::priority)
        if (const std::optional<PriorityENUM> priority = serviceIntakeOfferedPriorityOf({text}))
            return label(*priority);
    if (answer.fieldType == ServiceFormFieldTypeENUM::date && !text.isEmpty()) {
        // Only the calendar day is taken over and any time of day dropped. Noon keeps the date
        // well away from midnight, so a small clock shift cannot turn the 5th into the 4th.
        if (const std::optional<api::DateTime> d = api::DateTime::parse(text.toStdString()))
            return formatDate(QDateTime(QDate(d->year(), d->month(), d->day()), QTime(12, 0)));
    }
    return text;
}

QLabel* intakeAnswersLabel(const QString& text, const QColor& color)
{
    auto* label = new QLabel(text);
    // Answers are free text, so markup in them is shown literally.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    ControlStyles::label(label, ControlText::body, color);
    return label;
}

// "Removed at completion" on a blue chip with a shield.
QWidget* intakeAnswersRedactedChip()
{
    // Chip colours are constants and the look ignores the palette passed in, so the chip is the
    // same in each theme.
    const QColor ink = QColor::fromRgb(0x001B9F);
    auto* chip = new PaintedBox([](const ColorTheme&) {
        BoxLook look;
        look.fill = QColor::fromRgb(0xE5E9FC);
        look.radius = 4;
        return look;
    });
    chip->setObjectName(QStringLiteral("ServiceOrderCaseAnswerRedacted"));
    auto* row = new QHBoxLayout(chip);
    row->setContentsMargins(6, 2, 8, 2);
    row->setSpacing(4);
    row->addWidget(new SymbolIconView(IntakeAnswersGlyph::shieldTick, 14, ink));
    auto* text = new QLabel(AppLocalizations::current().serviceOrderCaseAnswerRedacted());
    text->setTextFormat(Qt::PlainText);
    ControlStyles::label(text, ControlText::hint, ink);
    row->addWidget(text);
    // Maximum keeps the chip from stretching past its text in a wide column.
    chip->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    return chip;
}

} // namespace

// A multi-select answer is read from values, with one line per entry; the other types use value
// and give at most one line. Blank entries are dropped: {" Red ", "", "Blue"} gives "Red" and
// "Blue". An empty list means nothing was answered. Redacted and masked answers are not filtered
// here, so a caller must check for those first, as answerView does.
QList<QString> serviceOrderCaseAnswerLines(const ServiceOrderFormValue& answer)
{
    QList<QString> lines;
    if (answer.fieldType == ServiceFormFieldTypeENUM::multiSelect) {
        for (const QString& v : answer.values) {
            if (const QString t = v.trimmed(); !t.isEmpty())
                lines.append(t);
        }
        return lines;
    }
    if (const QString text = intakeAnswerText(answer); !text.isEmpty())
        lines.append(text);
    return lines;
}

// Either mark is enough: a passcode field is masked even when its type is plain text.
bool serviceOrderCaseAnswerIsMasked(const ServiceOrderFormValue& answer)
{
    return answer.fieldType == ServiceFormFieldTypeENUM::secret
        || answer.systemKind == ServiceFormFieldSystemKindENUM::passcode;
}

// Always six bullets, so the mask does not give away how long the answer is.
QString serviceOrderCaseAnswerMask() { return QStringLiteral("\u2022\u2022\u2022\u2022\u2022\u2022"); }

ServiceOrderCaseIntakeAnswersWidget::ServiceOrderCaseIntakeAnswersWidget(QList<ServiceOrderFormValue> answers,
                                                                         QWidget* parent)
    : QWidget(parent), m_answers(std::move(answers))
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // With no answers the section hides itself and stops here; the list and the fold slot are not
    // created, so rebuild must not run in that case.
    if (m_answers.isEmpty()) {
        hide();
        return;
    }
    auto* box = new PaintedBox([](const ColorTheme& palette) {
        BoxLook look;
        look.fill = palette.tileBackground;
        look.border = palette.outlineLight;
        look.borderWidth = 2;
        look.radius = 8;
        return look;
    });
    box->setObjectName(QStringLiteral("ServiceOrderCaseIntakeAnswers"));
    outer->addWidget(box);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(8, 8, 8, 8);
    column->setSpacing(8);

    auto* heading = new QHBoxLayout;
    heading->setSpacing(6);
    heading->addWidget(new SymbolIconView(IntakeAnswersGlyph::clipboard, 18, intakeAnswersColors().textHigh));
    auto* title = new QLabel(AppLocalizations::current().serviceOrdersFilterAnswers());
    title->setTextFormat(Qt::PlainText);
    ControlStyles::label(title, ControlText::dialogSubtitle, intakeAnswersColors().textHigh);
    // Starts from the font that the style has just set, so only the weight changes; doing this
    // before ControlStyles::label could lose it.
    QFont bold = title->font();
    bold.setWeight(QFont::DemiBold);
    title->setFont(bold);
    heading->addWidget(title, 1);
    column->addLayout(heading);

    m_list = new QVBoxLayout;
    m_list->setContentsMargins(0, 0, 0, 0);
    m_list->setSpacing(8);
    column->addLayout(m_list);

    // The button has its own slot below the list, so emptying the list in rebuild never deletes
    // the button that may be calling it.
    m_foldSlot = new QVBoxLayout;
    m_foldSlot->setContentsMargins(0, 0, 0, 0);
    column->addLayout(m_foldSlot);
    rebuild();
}

void ServiceOrderCaseIntakeAnswersWidget::rebuild()
{
    // takeAt hands over the layout item but not its widget, so both are deleted; it returns null
    // once the list is empty, which ends the loop.
    while (QLayoutItem* item = m_list->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // With exactly foldedCount answers all are shown and no button is made; with one more, the
    // folded list leaves out the last one and the button appears.
    const qsizetype shown = (m_answers.size() > foldedCount && !m_showAll) ? foldedCount : m_answers.size();
    for (qsizetype i = 0; i < shown; ++i)
        m_list->addWidget(answerView(m_answers.at(i)));
    if (m_answers.size() <= foldedCount)
        return;
    // The fold button is made again with the label and chevron of the new state.
    const bool hadFocus = m_fold && m_fold->hasFocus();
    if (m_fold) {
        // It may be the button whose press runs this.
        m_fold->hide();
        // The button holds the callback that is running, so it is deleted later from the event
        // loop. Until then it is hidden, so the old and the new button are not seen together.
        m_fold->deleteLater();
    }
    const AppLocalizations& l = AppLocalizations::current();
    ButtonOptions options;
    options.leftAligned = true;
    options.symbol = m_showAll ? IntakeAnswersGlyph::chevronUp : IntakeAnswersGlyph::chevronDown;
    m_fold = new GlobalButton(
        GlobalButtonKind::text,
        m_showAll ? l.serviceOrderCaseAnswersShowFewer() : l.serviceOrderCaseAnswersShowAll(int(m_answers.size())),
        [this] {
            // The flag flips first because rebuild reads it for the number of rows as well as for
            // the label and chevron.
            m_showAll = !m_showAll;
            rebuild();
        },
        options);
    m_fold->setObjectName(QStringLiteral("ServiceOrderCaseIntakeAnswersFold"));
    // Never narrower than its label: the section is as wide as the button at least.
    m_fold->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_foldSlot->addWidget(m_fold, 0, Qt::AlignLeft);
    // Shown at once instead of waiting for the layout, so it can take over the focus the old
    // button had and keyboard users keep their place.
    m_fold->show();
    if (hadFocus)
        m_fold->setFocus(Qt::OtherFocusReason);
}

QWidget* ServiceOrderCaseIntakeAnswersWidget::answerView(const ServiceOrderFormValue& answer) const
{
    const ColorTheme& colors = intakeAnswersColors();
    auto* view = new QWidget;
    view->setObjectName(QStringLiteral("ServiceOrderCaseIntakeAnswer-") + answer.serviceFormFieldUid);
    auto* column = new QVBoxLayout(view);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    QLabel* label = intakeAnswersLabel(answer.label, colors.textMedium);
    label->setObjectName(QStringLiteral("label"));
    column->addWidget(label);

    QString spoken;
    // Redacted is tested first, so a removed secret shows the chip and not a mask that would
    // suggest a value is still there.
    if (answer.redacted) {
        column->addWidget(intakeAnswersRedactedChip(), 0, Qt::AlignLeft);
        spoken = AppLocalizations::current().serviceOrderCaseAnswerRedacted();
    } else if (serviceOrderCaseAnswerIsMasked(answer)) {
        // Sent in clear, shown as never: the mask in the view, its tooltip and its spoken name.
        QLabel* mask = intakeAnswersLabel(serviceOrderCaseAnswerMask(), colors.textHigh);
        mask->setObjectName(QStringLiteral("masked"));
        mask->setToolTip(AppLocalizations::current().serviceOrderCaseAnswerMasked());
        mask->setAccessibleName(mask->toolTip());
        column->addWidget(mask);
        spoken = mask->toolTip();
    } else {
        const QList<QString> lines = serviceOrderCaseAnswerLines(answer);
        if (lines.isEmpty())
            column->addWidget(new ServiceOrderEmptyValueWidget);
        for (const QString& line : lines) {
            QLabel* value = intakeAnswersLabel(line, colors.textHigh);
            value->setObjectName(QStringLiteral("value"));
            // Only readable values can be selected and copied; the mask and the chip get no such
            // flag.
            value->setTextInteractionFlags(Qt::TextSelectableByMouse);
            column->addWidget(value);
        }
        spoken = QStringList(lines).join(QStringLiteral(", "));
    }
    // A screen reader gets the label and the answer as one phrase, such as "Colour: Red, Blue".
    // For masked and redacted answers it is the explaining text, never the value.
    view->setAccessibleName(answer.label + QStringLiteral(": ") + spoken);
    return view;
}

} // namespace tallyra
