/*
 * Builds the fixed parts of the scan bar once and brings the changing parts up to date in
 * setState. The caller passes the whole state on each call, while submits, finds and dismissals
 * leave through the option callbacks; the bar itself changes neither the answer nor the refusals.
 * To spare widgets, setState compares a key of what it last built with a key of what is wanted,
 * then edits in place or rebuilds. Pointers to the feedback label and its working mark therefore
 * hold just until the next rebuild and can be null.
 */
#include "service/shipments/scan/service_shipment_scan_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include "core/keyboard/scan_detector.h"
#include "core/theme/app_theme.h"
#include "core/theme/color_theme.h"
#include "core/theme/symbol_icon.h"
#include "core/theme/view_styles.h"
#include "core/ui/accessible.h"
#include "l10n/app_localizations.h"
#include "widgets/buttons.h"
#include "widgets/symbol_icon_view.h"
#include "widgets/text_field.h"
#include "widgets/working_indicator.h"

namespace tallyra {

namespace {

// Also the minimum height of the empty feedback area, so a one-line answer appears without pushing
// the refusals down.
constexpr int kScanLineHeight = 44;
// Room for three refusals of one line: 3 * 44 plus two gaps of 8 is 148.
constexpr int kRefusalsMaxHeight = 148;

// A rounded box with an icon, up to three lines of text and an optional control at its end.
QWidget* scanBarLine(char32_t icon, const QString& text, const QColor& background, const QColor& color,
                     QWidget* trailing, QLabel** label = nullptr)
{
    auto* line = new QWidget;
    line->setObjectName(QStringLiteral("ServiceShipmentScanLine"));
    // A plain QWidget needs this attribute to paint a style sheet background.
    line->setAttribute(Qt::WA_StyledBackground);
    line->setMinimumHeight(kScanLineHeight);
    // The selector names the object, so the box is drawn on the line and not on the label or
    // control inside it. Renaming the line later needs a new call.
    ViewStyles::noticeBox(line, QStringLiteral("#ServiceShipmentScanLine"), ViewStyles::translucent(background),
                          ViewStyles::translucent(color), 8);
    auto* row = new QHBoxLayout(line);
    row->setContentsMargins(12, 6, 8, 6);
    row->setSpacing(10);
    row->addWidget(new SymbolIconView(icon, 20, color));
    auto* words = new QLabel(text);
    // Numbers, titles and failure texts may contain markup characters; they are to appear as
    // typed.
    words->setTextFormat(Qt::PlainText);
    words->setWordWrap(true);
    // Caps the wrapped text at three lines, with two pixels to spare.
    words->setMaximumHeight(words->fontMetrics().lineSpacing() * 3 + 2);
    row->addWidget(words, 1);
    if (trailing)
        row->addWidget(trailing);
    if (label)
        *label = words;
    return line;
}

} // namespace

ServiceShipmentScanBarWidget::ServiceShipmentScanBarWidget(ServiceShipmentScanBarOptions options, QWidget* parent)
    : QWidget(parent), m_options(std::move(options))
{
    setObjectName(QStringLiteral("ServiceShipmentScanBar"));
    const AppLocalizations& l = AppLocalizations::current();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    GlobalTextFieldOptions field;
    field.hint = l.serviceShipmentsScanPlaceholder();
    // A copy is captured, so this handler does not depend on the bar; the submit button captures
    // the bar because it reads the field when clicked.
    auto submitted = m_options.onSubmitted;
    field.onSubmitted = [submitted](const QString& text) {
        if (submitted)
            submitted(text);
    };
    m_field = new GlobalTextFieldWidget(field);
    m_field->setObjectName(QStringLiteral("ServiceShipmentScanField"));
    ScanDetector::takeScansIn(m_field);
    m_field->setMaximumWidth(420);
    row->addWidget(m_field, 1);
    ButtonOptions submitOptions;
    submitOptions.symbol = m_options.submitIcon;
    m_submit = new GlobalButton(
        GlobalButtonKind::secondary, m_options.submitLabel,
        [this] {
            if (m_options.onSubmitted)
                m_options.onSubmitted(m_field->text());
        },
        submitOptions);
    m_submit->setObjectName(QStringLiteral("ServiceShipmentScanSubmit"));
    row->addWidget(m_submit);
    // Without a find callback the button is not made and findButton() returns null.
    if (m_options.onFind) {
        ButtonOptions findOptions;
        findOptions.symbol = ViewGlyph::search;
        auto find = m_options.onFind;
        m_find = new GlobalButton(
            GlobalButtonKind::secondary, l.serviceShipmentsFind(), [find] { find(); }, findOptions);
        m_find->setObjectName(QStringLiteral("ServiceShipmentScanFind"));
        row->addWidget(m_find);
    }
    row->addSpacing(8);
    m_info = new QLabel;
    m_info->setObjectName(QStringLiteral("ServiceShipmentScanInfo"));
    m_info->setTextFormat(Qt::PlainText);
    QFont bold = m_info->font();
    bold.setWeight(QFont::DemiBold);
    m_info->setFont(bold);
    row->addWidget(m_info);
    row->addStretch(1);
    column->addLayout(row);

    m_feedback = new QWidget;
    m_feedback->setObjectName(QStringLiteral("ServiceShipmentScanFeedback"));
    m_feedback->setMinimumHeight(kScanLineHeight);
    auto* feedbackBox = new QVBoxLayout(m_feedback);
    feedbackBox->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_feedback);

    m_refusals = new QWidget;
    m_refusals->setObjectName(QStringLiteral("ServiceShipmentScanRefusals"));
    m_refusalColumn = new QVBoxLayout(m_refusals);
    m_refusalColumn->setContentsMargins(0, 0, 0, 0);
    m_refusalColumn->setSpacing(8);
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("ServiceShipmentScanRefusalScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    // Lets the refusal column follow the width of the scroll area, so long texts wrap instead of
    // needing the horizontal bar that is switched off below.
    scroll->setWidgetResizable(true);
    scroll->setWidget(m_refusals);
    scroll->setMaximumHeight(kRefusalsMaxHeight);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->hide();
    column->addWidget(scroll);
}

void ServiceShipmentScanBarWidget::setState(const std::optional<ServiceShipmentScanFeedback>& feedback,
                                            const QList<ServiceShipmentScanFeedback>& refusals, bool busy,
                                            const QString& info)
{
    m_info->setText(info);
    m_info->setVisible(!info.isEmpty());

    // The feedback line: built again only when its look changes; a new text is set in place.
    const bool shown = feedback && !feedback->isRefusal();
    // A refusal passed as feedback is not drawn here, since its place is the list below; the area
    // then shows the busy mark or nothing.
    const bool accepted = shown
        && (feedback->kind == ServiceShipmentScanFeedbackENUM::added
            || feedback->kind == ServiceShipmentScanFeedbackENUM::ticked);
    const ColorTheme& palette = ThemeManager::instance().palette();
    const QColor background = accepted ? palette.successBackground() : noticeInfoBackground();
    const QColor color = accepted ? tillOpenColor() : noticeInfoText();
    // The line's working mark is shown and hidden in place; its colours follow the theme.
    const QString look = shown
        ? QStringLiteral("line/%1/%2/%3")
              .arg(QString::number(accepted), background.name(QColor::HexArgb), color.name(QColor::HexArgb))
        : (busy ? QStringLiteral("busy") : QString());
    // The key holds the accepted flag and both colours, so going from added to ticked in one theme
    // just changes the text, while going from added to alreadyIn, or changing colours, rebuilds
    // the line. Text and busy state of a shown line are left out of the key and handled in the
    // other branch.
    if (look != m_feedbackLook) {
        m_feedbackLook = look;
        QLayout* box = m_feedback->layout();
        while (QLayoutItem* item = box->takeAt(0)) {
            // Deletion waits for the event loop, so the old line is hidden at once to keep it from
            // showing beside the new one.
            if (QWidget* w = item->widget()) {
                w->hide();
                w->deleteLater();
            }
            // takeAt hands the layout item to the caller, and deleting it does not delete its
            // widget.
            delete item;
        }
        // Cleared before building, because both pointed into the line just discarded and the
        // busy-only line sets neither again.
        m_feedbackText = nullptr;
        m_feedbackWorking = nullptr;
        QWidget* made = nullptr;
        if (shown) {
            // Made even when not busy: busy is no part of the key of a shown line, so a later call
            // must find a mark to switch on.
            m_feedbackWorking = new GlobalWorkingIndicatorWidget(16, color);
            made = scanBarLine(accepted ? ViewGlyph::checkCircle : ViewGlyph::info, feedback->text(), background, color,
                               m_feedbackWorking, &m_feedbackText);
            m_feedbackWorking->setVisible(busy);
        } else if (busy) {
            made = new QWidget;
            auto* row = new QHBoxLayout(made);
            row->setContentsMargins(12, 0, 0, 0);
            row->addWidget(new GlobalWorkingIndicatorWidget(16));
            row->addStretch(1);
        }
        if (made) {
            box->addWidget(made);
            // Shown now, in one pass, not by the layout on the next turn.
            made->show();
        }
    } else if (shown) {
        if (m_feedbackText && m_feedbackText->text() != feedback->text())
            m_feedbackText->setText(feedback->text());
        // isVisibleTo tells whether the mark would show if the feedback area did. isVisible would
        // be false while the whole bar is hidden and make the comparison wrong.
        if (m_feedbackWorking && m_feedbackWorking->isVisibleTo(m_feedback) != busy)
            m_feedbackWorking->setVisible(busy);
    }

    // The refusals: built again only when they change.
    QString shape;
    // Turns stand for the refusals, as each answer gets its own: turns 5 and 3 give "5/3/". A
    // changed order also changes the key.
    for (const ServiceShipmentScanFeedback& r : refusals)
        shape += QString::number(r.turn) + u'/';
    // QScrollArea places its widget inside a viewport, so the scroll area is the parent's parent.
    auto* scroll = m_refusals->parentWidget() ? m_refusals->parentWidget()->parentWidget() : nullptr;
    if (scroll)
        scroll->setVisible(!refusals.isEmpty());
    if (shape == m_shownRefusals)
        return;
    m_shownRefusals = shape;
    while (QLayoutItem* item = m_refusalColumn->takeAt(0)) {
        // A dismissal can lead back here from the click of a button in this very line; deleting
        // later lets that click finish first.
        if (QWidget* w = item->widget())
            w->deleteLater();
        delete item;
    }
    for (const ServiceShipmentScanFeedback& r : refusals) {
        const int turn = r.turn;
        auto dismiss = m_options.onRefusalDismissed;
        ButtonOptions closeOptions;
        closeOptions.symbol = ViewGlyph::close;
        closeOptions.foregroundColor = noticeErrorText();
        closeOptions.minimumWidth = 36;
        // The handler holds copies of the callback and the turn, so it names the right refusal
        // whatever the list has become since.
        auto* close = new GlobalButton(
            GlobalButtonKind::text, QString(),
            [dismiss, turn] {
                if (dismiss)
                    dismiss(turn);
            },
            closeOptions);
        close->setObjectName(QStringLiteral("ServiceShipmentScanRefusalDismiss"));
        // The button shows an icon and no text, so its name has to be given separately.
        nameByCatalogue(close, &AppLocalizations::close);
        QWidget* line = scanBarLine(ViewGlyph::error, r.text(), noticeErrorBackground(), noticeErrorText(), close);
        line->setProperty("refusalLine", true);
        line->setObjectName(QStringLiteral("ServiceShipmentScanRefusal-%1").arg(turn));
        // The new object name no longer fits the selector set by scanBarLine, so the box is styled
        // again under this name.
        ViewStyles::noticeBox(line, QLatin1Char('#') + line->objectName(),
                              ViewStyles::translucent(noticeErrorBackground()),
                              ViewStyles::translucent(noticeErrorText()), 8);
        m_refusalColumn->addWidget(line);
    }
    // As tall as the refusals, scrolling once they are taller than the room for them.
    if (auto* area = qobject_cast<QScrollArea*>(scroll)) {
        // Two lines of 44 with a gap of 8 make 96, and 98 with the spare two pixels. Four make 200
        // and are held at kRefusalsMaxHeight, where scrolling starts.
        int tall = 0;
        for (int i = 0; i < m_refusalColumn->count(); ++i)
            if (QWidget* w = m_refusalColumn->itemAt(i)->widget())
                tall += std::max(kScanLineHeight, w->sizeHint().height()) + (i > 0 ? m_refusalColumn->spacing() : 0);
        area->setFixedHeight(std::min(kRefusalsMaxHeight, tall + 2));
    }
}

} // namespace tallyra
