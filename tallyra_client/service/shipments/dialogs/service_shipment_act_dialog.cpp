/*
 * Shows the dialog in which boxes are sent or received and in which the user picks what the
 * customers are told. Opening it creates one cubit, starts its reads, shows the dialog in a layer
 * and returns how it ended once that layer closes. Two panes share the cubit: one passes the
 * user's choices to it, the other draws the messages these choices lead to. Neither pane listens
 * to the cubit itself; the dialog hears each change and syncs both. A finished write leaves
 * through onDone, while a refusal stays in the dialog above the buttons.
 */
#include "service/shipments/dialogs/service_shipment_act_dialog.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include "core/diagnostics/failure_text.h"
#include "core/extensions/focus_extensions.h"
#include "core/keyboard/callback_shortcuts.h"
#include "core/keyboard/scan_detector.h"
#include "core/state/spawn.h"
#include "core/theme/app_theme.h"
#include "core/theme/color_theme.h"
#include "core/theme/control_styles.h"
#include "core/theme/symbol_icon.h"
#include "core/theme/view_styles.h"
#include "data/device/device_context_helpers.h"
#include "data/device/device_manager.h"
#include "data/user/user_manager.h"
#include "l10n/app_localizations.h"
#include "service/service_order_case/messages/service_order_case_channel_ticks.h"
#include "service/service_order_case/rules/service_order_quote.h"
#include "service/service_order_case/send_text/service_order_case_send_text_preview.h"
#include "service/service_order_intake/widgets/service_order_intake_caution_line.h"
#include "service/service_orders/service_order_cells.h"
#include "service/shipments/dialogs/service_shipment_act_openers.h"
#include "widgets/banner.h"
#include "widgets/buttons.h"
#include "widgets/choice_controls.h"
#include "widgets/dialog_host.h"
#include "widgets/global_dialog.h"
#include "widgets/layout_clear.h"
#include "widgets/symbol_icon_view.h"
#include "widgets/text_field.h"
#include "widgets/touch/touch_controls.h"
#include "widgets/working_indicator.h"

namespace tallyra {

namespace {

QLabel* actLabel(const QString& text, const TextStyle& style, QWidget* parent = nullptr)
{
    auto* label = new QLabel(text, parent);
    // Names and messages from elsewhere pass through here. By default a QLabel guesses the format
    // and would render markup found in them.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    ControlStyles::textStyle(label, style);
    return label;
}

QWidget* actGlyph(char32_t glyph, const QColor& color, int size = 20)
{
    auto* view = new SymbolIconView(glyph, size, color);
    return view;
}

// The order matters: the choice pane matches its tiles, glyphs and description lines to this list
// by index. A mode added here needs an entry at the same place in the glyph list of the
// constructor and in the line list of sync.
const QList<ServiceShipmentCustomerMessageModeENUM>& actModes()
{
    static const QList<ServiceShipmentCustomerMessageModeENUM> modes{
        ServiceShipmentCustomerMessageModeENUM::statusRules, ServiceShipmentCustomerMessageModeENUM::none,
        ServiceShipmentCustomerMessageModeENUM::ownText};
    return modes;
}

QString actTenantLanguage()
{
    // Without device info an empty code goes into the lookup. If the result is empty too, open
    // falls back to the user's language.
    const DeviceManager& device = DeviceManager::instance();
    return serviceOrderTemplateLanguage(device.hasDeviceInfo() ? device.deviceInfo().tenantInfo.languageCode
                                                               : QString());
}

} // namespace

// ---- The choice pane

ServiceShipmentMessageChoiceWidget::ServiceShipmentMessageChoiceWidget(std::shared_ptr<ServiceShipmentActCubit> act,
                                                                       QWidget* parent)
    : QWidget(parent), m_act(std::move(act))
{
    // Each control is built once here. From then on sync only changes their values, so focus and
    // cursor survive a state change.
    const AppLocalizations& l = AppLocalizations::current();
    const TextTheme& theme = ThemeManager::instance().theme().textTheme;
    const ColorTheme& palette = ThemeManager::instance().palette();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 8, 0);
    column->setSpacing(8);
    column->addWidget(actLabel(l.serviceShipmentActMessageTitle(), theme.titleMedium));
    // The callbacks below hold this guarded pointer, which turns null when the widget is
    // destroyed, so a late call does nothing.
    QPointer<ServiceShipmentMessageChoiceWidget> self(this);
    const QList<char32_t> glyphs{ViewGlyph::chat, ViewGlyph::speakerNotesOff, ViewGlyph::editNote};
    for (int i = 0; i < actModes().size(); ++i) {
        const ServiceShipmentCustomerMessageModeENUM mode = actModes()[i];
        auto* title = new QWidget;
        auto* row = new QHBoxLayout(title);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(12);
        row->addWidget(actGlyph(glyphs[i], palette.textMedium, 24), 0, Qt::AlignTop);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        texts->addWidget(actLabel(serviceShipmentCustomerMessageModeLabel(mode), theme.titleSmall));
        auto* line = actLabel(QString(), theme.bodySmall.withColor(palette.textMedium));
        // m_lines and m_tiles grow by one in each turn, so index i of both belongs to mode i.
        m_lines.append(line);
        texts->addWidget(line);
        row->addLayout(texts, 1);
        // A tap only tells the cubit. The selection is drawn when the state comes back through
        // sync, so the cubit stays the one source of the mode.
        auto* tile = new GlobalRadioListTileBase(title, false, false, false, [self, mode] {
            if (self)
                self->m_act->onModeChosen(mode);
        });
        tile->setObjectName(QStringLiteral("ServiceShipmentActMode-") + toString(mode));
        tile->setAccessibleName(serviceShipmentCustomerMessageModeLabel(mode));
        m_tiles.append(tile);
        column->addWidget(tile);
    }

    // The field, the channel ticks and the channel warning share one box, so that sync can show or
    // hide them together.
    m_ownTextBox = new QWidget;
    auto* own = new QVBoxLayout(m_ownTextBox);
    own->setContentsMargins(0, 4, 0, 0);
    own->setSpacing(8);
    GlobalTextFieldOptions text;
    text.label = l.serviceShipmentActMessageText();
    text.required = true;
    text.minLines = 3;
    text.maxLines = 5;
    // Each edit goes to the cubit and returns through sync, which compares the texts before it
    // sets anything and so ends the loop.
    text.onChanged = [self](const QString& value) {
        if (self)
            self->m_act->onTextChanged(value);
    };
    m_text = new GlobalTextFieldWidget(text, m_ownTextBox);
    m_text->setObjectName(QStringLiteral("ServiceShipmentActOwnText"));
    own->addWidget(m_text);
    own->addWidget(actLabel(l.serviceOrderCaseSendBy() + QStringLiteral(" *"), theme.bodySmall));
    // The tiles keep the callback they were built with.
    ServiceOrderCaseChannelTicks ticks;
    ticks.reachable = {MessageTypeENUM::sms, MessageTypeENUM::email};
    ticks.onToggled = [self](MessageTypeENUM channel) {
        if (self)
            self->m_act->onChannelToggled(channel);
    };
    m_channels = new ServiceOrderCaseChannelTicksWidget(ticks, m_ownTextBox);
    own->addWidget(m_channels);
    m_channelMissing = new ServiceOrderIntakeCautionLineWidget(l.serviceOrderCaseChannelRequired(), destructiveRed(),
                                                               ViewGlyph::warning, m_ownTextBox);
    m_channelMissing->setObjectName(QStringLiteral("ServiceShipmentActChannelMissing"));
    own->addWidget(m_channelMissing);
    column->addWidget(m_ownTextBox);

    // The divider is inside the tile, so that no stray line is left when no sale is offered and
    // the tile is hidden.
    m_createSalesTile = new QWidget;
    auto* sales = new QVBoxLayout(m_createSalesTile);
    sales->setContentsMargins(0, 8, 0, 0);
    sales->setSpacing(8);
    auto* divider = new QFrame;
    divider->setFrameShape(QFrame::HLine);
    ViewStyles::lineColor(divider, ViewStyles::opaque(palette.divider));
    sales->addWidget(divider);
    auto* label = new QWidget;
    auto* labelColumn = new QVBoxLayout(label);
    labelColumn->setContentsMargins(0, 0, 0, 0);
    labelColumn->setSpacing(2);
    labelColumn->addWidget(actLabel(l.serviceShipmentActCreateSales(), theme.titleSmall));
    m_createSalesLine = actLabel(QString(), theme.bodySmall.withColor(palette.textMedium));
    labelColumn->addWidget(m_createSalesLine);
    // Starts switched on; sync then sets it from the state whenever a sale is offered. Otherwise
    // the tile is hidden and the position of the switch is not seen.
    m_createSales = new GlobalTouchSwitchWidget(
        true,
        [self](bool value) {
            if (self)
                self->m_act->onCreateSalesChanged(value);
        },
        label, false, false, m_createSalesTile);
    m_createSales->setObjectName(QStringLiteral("ServiceShipmentActCreateSales"));
    sales->addWidget(m_createSales);
    column->addWidget(m_createSalesTile);
    column->addStretch(1);
    // Must come last, as sync uses the controls created above.
    sync();
}

GlobalRadioListTileBase* ServiceShipmentMessageChoiceWidget::modeTile(ServiceShipmentCustomerMessageModeENUM mode) const
{
    // A mode without a tile gives -1, which must not be used as an index. ownText gives 2, the
    // third tile.
    const qsizetype at = actModes().indexOf(mode);
    return at < 0 ? nullptr : m_tiles[at];
}

std::optional<QString> ServiceShipmentMessageChoiceWidget::ownTextClosedReason() const
{
    const ServiceShipmentActState& s = m_act->state();
    // Once the reads hold data, only paused messages close the own text. Before that, a read error
    // is the reason, and without an error the choice stays open.
    if (s.reads.data)
        return s.reads.data->settings.serviceMessagesPaused
            ? std::optional(AppLocalizations::current().serviceOrderCaseMessagesPaused())
            : std::nullopt;
    return s.reads.error;
}

void ServiceShipmentMessageChoiceWidget::sync()
{
    const AppLocalizations& l = AppLocalizations::current();
    const ServiceShipmentActState& s = m_act->state();
    const std::optional<QString> closed = ownTextClosedReason();
    // The reason replaces the usual third line, so that a disabled own-text tile says why. The
    // entries follow the order of actModes.
    const QList<QString> lines{l.serviceShipmentActMessageLineStatusRules(), l.serviceShipmentActNoMessage(),
                               closed.value_or(l.serviceShipmentActMessageLineOwnText())};
    for (int i = 0; i < m_tiles.size(); ++i) {
        const ServiceShipmentCustomerMessageModeENUM mode = actModes()[i];
        m_tiles[i]->setSelected(s.choice.mode == mode);
        // A lock disables the three tiles alike, while a closing reason disables the own-text tile
        // alone.
        m_tiles[i]->setEnabled(!s.isLocked()
                               && !(mode == ServiceShipmentCustomerMessageModeENUM::ownText && closed.has_value()));
        m_lines[i]->setText(lines[i]);
    }
    // If own text is chosen and then turns out to be closed, its tile stays selected but the
    // fields are hidden.
    const bool ownText = s.choice.mode == ServiceShipmentCustomerMessageModeENUM::ownText && !closed;
    m_ownTextBox->setVisible(ownText);
    // This also runs after each keystroke, when the field already holds the text. Setting it again
    // could move the cursor while the user types.
    if (m_text->text() != s.choice.text)
        m_text->setText(s.choice.text);
    // Taken from a flag of the state and not worked out from the text here, so the cubit decides
    // when an empty field is shown as an error.
    m_text->setErrorText(s.isTextMissing ? std::optional(l.serviceShipmentActMessageTextRequired()) : std::nullopt);
    m_text->setReadOnly(s.isLocked());
    QPointer<ServiceShipmentMessageChoiceWidget> self(this);
    // setTicks is given a complete set of values, so the reachable channels are repeated here and
    // must match those in the constructor.
    ServiceOrderCaseChannelTicks ticks;
    ticks.reachable = {MessageTypeENUM::sms, MessageTypeENUM::email};
    ticks.ticked = s.choice.channels;
    ticks.disabled = s.isLocked();
    ticks.onToggled = [self](MessageTypeENUM channel) {
        if (self)
            self->m_act->onChannelToggled(channel);
    };
    m_channels->setTicks(ticks);
    m_channelMissing->setVisible(s.isChannelMissing);

    const bool offered = m_act->offersCreateSales();
    m_createSalesTile->setVisible(offered);
    // The switch and its line are brought up to date only while they can be seen.
    if (offered) {
        m_createSales->setValue(s.createSales);
        m_createSales->setEnabled(!s.isLocked());
        const bool finishedOnly = m_act->createSalesForFinishedOnly();
        // Two yes-or-no answers pick one of four texts. Switched off with finished cases only, for
        // example, gives the text of serviceShipmentActCreateSalesOffFinished.
        m_createSalesLine->setText(
            s.createSales
                ? (finishedOnly ? l.serviceShipmentActCreateSalesOnFinished() : l.serviceShipmentActCreateSalesOn())
                : (finishedOnly ? l.serviceShipmentActCreateSalesOffFinished() : l.serviceShipmentActCreateSalesOff()));
    }
}

// ---- The preview pane

ServiceShipmentMessagePreviewWidget::ServiceShipmentMessagePreviewWidget(std::shared_ptr<ServiceShipmentActCubit> act,
                                                                         QWidget* parent)
    : QWidget(parent), m_act(std::move(act)), m_settledText(m_act->state().choice.text), m_typedText(m_settledText)
{
    // The settled and the typed text both start as the text in the state, so the sync at the end
    // sees no typing and draws at once.
    const AppLocalizations& l = AppLocalizations::current();
    const TextTheme& theme = ThemeManager::instance().theme().textTheme;
    const ColorTheme& palette = ThemeManager::instance().palette();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->addWidget(actLabel(l.serviceShipmentActPreviewTitle(), theme.titleMedium));
    m_ownTextNote = actLabel(l.serviceShipmentActPreviewOwnTextNote(), theme.bodySmall.withColor(palette.textMedium));
    column->addWidget(m_ownTextNote);
    auto* pane = new QFrame;
    pane->setObjectName(QStringLiteral("ServiceShipmentActPreviewPane"));
    // The selector must match the object name set above. It keeps the look off the labels,
    // dividers and scroll area inside, which are QFrames too.
    ViewStyles::box(pane, QStringLiteral("QFrame#ServiceShipmentActPreviewPane"),
                    ViewStyles::BoxLook().filled(ViewStyles::opaque(palette.background)).rounded(8));
    auto* paneLayout = new QVBoxLayout(pane);
    paneLayout->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The viewport and the content leave their background unpainted, so that the colour of the
    // pane shows through.
    scroll->viewport()->setAutoFillBackground(false);
    auto* content = new QWidget;
    content->setAutoFillBackground(false);
    // rebuild empties and refills this layout alone; the pane and the scroll area around it stay.
    m_body = new QVBoxLayout(content);
    m_body->setContentsMargins(12, 12, 12, 12);
    m_body->setSpacing(12);
    scroll->setWidget(content);
    paneLayout->addWidget(scroll);
    column->addWidget(pane, 1);
    sync();
}

QList<ServiceShipmentPreviewPart> ServiceShipmentMessagePreviewWidget::parts() const
{
    const ServiceShipmentActState& s = m_act->state();
    // The list is also empty while nothing has been read, so rebuild has to deal with reading and
    // failure before it takes an empty list to mean that no message is sent.
    if (!s.reads.data)
        return {};
    ServiceShipmentPreviewInput in;
    in.act = m_act->act();
    // The switch may be on in the state while its tile is hidden, so it counts only when a sale is
    // offered.
    in.createSales = m_act->offersCreateSales() && s.createSales;
    in.finishedCases = m_act->finishedCases();
    in.legs = in.act == ServiceShipmentActENUM::send ? m_act->sendLegs() : m_act->legs();
    in.returnCaseCount = m_act->returnCaseCount();
    in.statusRules = s.reads.data->statusRules;
    in.actStatuses = s.reads.data->actStatuses();
    in.texts = s.reads.data->texts;
    in.toExternalWorkshop = m_act->isSendToExternalWorkshop();
    return serviceShipmentPreviewParts(in);
}

// Typing and other changes take two paths. A changed text is handed to m_settle and drawn when its
// callback runs, while the rebuild at the end runs at once with the text that had settled before.
// A new mode or channel therefore shows immediately, and a keystroke does not redraw the cards
// each time.
void ServiceShipmentMessagePreviewWidget::sync()
{
    const ServiceShipmentActState& s = m_act->state();
    // Compared with the last text seen and not with the settled one, so a sync for another reason
    // does not hand the same text over again.
    if (s.choice.text != m_typedText) {
        m_typedText = s.choice.text;
        QPointer<ServiceShipmentMessagePreviewWidget> self(this);
        m_settle.run([self] {
            // By the time this runs the pane may be gone or hidden, and then nothing is drawn.
            if (!self || !self->isVisible())
                return;
            // Read from the state now and not captured earlier, so the newest text is the one
            // drawn.
            self->m_settledText = self->m_act->state().choice.text;
            self->rebuild();
        });
    }
    rebuild();
}

// Draws the first case that fits, in this order: reading, failed, no message, own text, status
// rules. The later branches rely on the earlier returns, for instance when they use the read data
// without a check.
void ServiceShipmentMessagePreviewWidget::rebuild()
{
    const AppLocalizations& l = AppLocalizations::current();
    const TextTheme& theme = ThemeManager::instance().theme().textTheme;
    const ColorTheme& palette = ThemeManager::instance().palette();
    const ServiceShipmentActState& s = m_act->state();
    const ServiceShipmentCustomerMessageModeENUM mode = s.choice.mode;
    m_ownTextNote->setVisible(mode == ServiceShipmentCustomerMessageModeENUM::ownText);

    // The choice as it is drawn: live mode and channels with the settled text.
    ServiceShipmentMessageChoice settled = s.choice;
    settled.text = m_settledText;
    // The live and the settled choice must both be complete. A text that was just emptied takes
    // the card away at once, while the first letters of a new one wait until they have settled.
    const bool complete = s.choice.isComplete() && settled.isComplete();
    const QList<ServiceShipmentPreviewPart> shown = parts();
    // Rebuilt only when something shown changed.
    QStringList shape{
        QString::number(int(s.reads.status)), QString::number(int(mode)), s.reads.error.value_or(QString()),
        complete ? m_settledText : QString(), QString::number(complete),  QString::number(s.createSales)};
    // The channels and parts are added one by one, so a tick or a part that comes or goes changes
    // the joined string. Anything new that the drawing depends on must be added as well, or a
    // change in it alone would leave the old preview standing.
    for (MessageTypeENUM c : s.choice.channels)
        shape << QString::number(int(c));
    // A part without a case count is written as -1, which keeps it apart from a count of 0.
    for (const auto& p : shown)
        shape << p.keyEnding() << QString::number(p.caseCount.value_or(-1)) << QString::number(p.waitingForSale);
    const QString joined = shape.join(u'|');
    if (joined == m_shape)
        return;
    // Stored before drawing, because several branches below return early.
    m_shape = joined;
    clearLayoutWidgets(m_body);

    // The box gets the whole stretch of the layout and has a stretch above and below, which
    // centres the glyph and text in the pane.
    auto notice = [&](char32_t glyph, const QString& text) {
        auto* box = new QWidget;
        auto* col = new QVBoxLayout(box);
        col->setAlignment(Qt::AlignCenter);
        col->addStretch(1);
        col->addWidget(actGlyph(glyph, palette.textMedium, 40), 0, Qt::AlignHCenter);
        auto* label = actLabel(text, theme.bodyMedium.withColor(palette.textMedium));
        label->setAlignment(Qt::AlignCenter);
        col->addWidget(label);
        col->addStretch(1);
        m_body->addWidget(box, 1);
    };

    // Idle is treated as reading, so the indicator also covers the moment before the read has
    // reported anything.
    if (s.reads.isIdle() || s.reads.isInProgress()) {
        m_body->addStretch(1);
        m_body->addWidget(new GlobalWorkingIndicatorWidget(50), 0, Qt::AlignCenter);
        m_body->addStretch(1);
        return;
    }
    // A read that ended without data lands here too, so the dereference that follows has a value.
    if (s.reads.isError() || !s.reads.data) {
        auto* line =
            new ServiceOrderIntakeCautionLineWidget(failureText(s.reads.error), destructiveRed(), ViewGlyph::warning);
        line->setObjectName(QStringLiteral("ServiceShipmentActPreviewError"));
        m_body->addWidget(line);
        m_body->addStretch(1);
        return;
    }
    const ServiceShipmentActReads& reads = *s.reads.data;
    if (mode == ServiceShipmentCustomerMessageModeENUM::none) {
        notice(ViewGlyph::speakerNotesOff, l.serviceShipmentActNoMessage());
        return;
    }
    if (mode == ServiceShipmentCustomerMessageModeENUM::ownText) {
        // Asked before completeness, so that nobody is told to write a text while messages are
        // paused. Own text may have been chosen before the settings were read.
        if (reads.settings.serviceMessagesPaused) {
            notice(ViewGlyph::info, l.serviceOrderCaseMessagesPaused());
            return;
        }
        if (!complete) {
            notice(ViewGlyph::editNote, l.serviceShipmentActPreviewWriteFirst());
            return;
        }
        // The helper gives the texts first and the types second, while textsView takes them the
        // other way round. The typed text becomes a set of template texts, so it is drawn with the
        // same cards as the status messages.
        const auto [texts, types] = serviceShipmentOwnTextTexts(reads.texts, s.choice.channels, m_settledText);
        m_body->addWidget(textsView(types, texts, reads));
        // Needs three things: a receive, no sale made by it, and a leg to the store. If a sale is
        // offered and switched on the line is left out; if it is switched off or not offered, the
        // leg decides.
        const bool waiting = m_act->act() == ServiceShipmentActENUM::receive
            && !(m_act->offersCreateSales() && s.createSales)
            && m_act->legs().contains(ServiceShipmentLegENUM::toStore);
        if (waiting)
            m_body->addWidget(
                actLabel(l.serviceShipmentActPreviewWaitingForSale(), theme.bodySmall.withColor(palette.textMedium)));
        m_body->addStretch(1);
        return;
    }
    // Only the status rules are left as a mode here, and the reads have succeeded, so an empty
    // list means that no message is sent.
    if (shown.isEmpty()) {
        notice(ViewGlyph::speakerNotesOff, l.serviceShipmentActNoMessage());
        return;
    }
    // The pause is worth a warning only when some part has messages to hold back.
    const bool anyTypes = std::any_of(shown.cbegin(), shown.cend(),
                                      [](const ServiceShipmentPreviewPart& p) { return !p.statusTypes.isEmpty(); });
    if (reads.settings.serviceMessagesPaused && anyTypes) {
        auto* paused = new ServiceOrderIntakeCautionLineWidget(l.serviceShipmentActPreviewPausedHeld(), cautionAmber(),
                                                               ViewGlyph::info);
        paused->setObjectName(QStringLiteral("ServiceShipmentActPreviewPausedHeld"));
        m_body->addWidget(paused);
    }
    for (int i = 0; i < shown.size(); ++i) {
        // A divider goes before each part but the first, so three parts get two.
        if (i > 0) {
            auto* divider = new QFrame;
            divider->setFrameShape(QFrame::HLine);
            ViewStyles::lineColor(divider, ViewStyles::opaque(palette.divider));
            m_body->addWidget(divider);
        }
        m_body->addWidget(partView(shown[i], reads));
    }
    m_body->addStretch(1);
}

QWidget* ServiceShipmentMessagePreviewWidget::partView(const ServiceShipmentPreviewPart& part,
                                                       const ServiceShipmentActReads& reads) const
{
    const AppLocalizations& l = AppLocalizations::current();
    const TextTheme& theme = ThemeManager::instance().theme().textTheme;
    const ColorTheme& palette = ThemeManager::instance().palette();
    // Has no parent yet. The layout the caller adds it to gives it one, and with that an owner.
    auto* view = new QWidget;
    view->setObjectName(QStringLiteral("ServiceShipmentActPreviewPart-") + part.keyEnding());
    auto* column = new QVBoxLayout(view);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    // A leg takes precedence over the external route in both the glyph and the text. A part with
    // neither gets no heading.
    if (part.leg || part.toExternalWorkshop) {
        auto* head = new QHBoxLayout;
        head->setSpacing(8);
        // False when there is no leg as well, which is why the choices below test the leg first.
        const bool toWorkshop = part.leg && *part.leg == ServiceShipmentLegENUM::toWorkshop;
        head->addWidget(
            actGlyph(part.leg ? (toWorkshop ? ViewGlyph::build : ViewGlyph::store) : ViewGlyph::corporateFare,
                     palette.textHigh));
        const QString text = part.leg
            ? (toWorkshop ? l.serviceShipmentLegToWorkshopLabel() : l.serviceShipmentLegToStoreLabel())
            : m_act->externalRoute();
        head->addWidget(actLabel(text, theme.titleSmall), 1);
        column->addLayout(head);
    }
    // A part without a status shows a warning in place of the status row, and the other branch can
    // dereference the uid.
    if (!part.serviceStatusUid) {
        column->addWidget(new ServiceOrderIntakeCautionLineWidget(l.serviceShipmentActPreviewNoStatus(), cautionAmber(),
                                                                  ViewGlyph::warning));
    } else {
        auto* row = new QHBoxLayout;
        row->setSpacing(8);
        row->addWidget(actLabel(part.keepsStatus ? l.status() : l.serviceShipmentActPreviewNewStatus(),
                                theme.bodySmall.withColor(palette.textMedium)));
        // A status that is not in the list read is shown as unknown and without a colour, so the
        // part is not lost.
        const std::optional<ServiceStatus> status = reads.statusOf(*part.serviceStatusUid);
        row->addWidget(new ServiceOrderStatusCellWidget(status ? status->name : l.unknown(),
                                                        status ? status->displayColor() : std::nullopt, false, 1,
                                                        std::nullopt, false));
        // An absent count draws nothing, whereas a count of 0 is still drawn.
        if (part.caseCount) {
            auto* count = actLabel(l.serviceShipmentsBoxCaseCount(*part.caseCount), theme.bodySmall);
            count->setObjectName(QStringLiteral("ServiceShipmentActPreviewCaseCount-") + part.keyEnding());
            row->addWidget(count);
        }
        row->addStretch(1);
        column->addLayout(row);
    }
    // This and the two tests after it are separate and not alternatives, so one part can show
    // several of these lines.
    if (part.waitingForSale)
        column->addWidget(
            actLabel(l.serviceShipmentActPreviewWaitingForSale(), theme.bodySmall.withColor(palette.textMedium)));
    if (part.keepsStatus)
        column->addWidget(actLabel(l.serviceShipmentActNoMessage(), theme.bodySmall.withColor(palette.textMedium)));
    if (!part.statusTypes.isEmpty())
        column->addWidget(textsView(part.statusTypes, reads.texts, reads));
    return view;
}

// The texts are a parameter and not taken from the reads, because the own-text mode passes texts
// built from what the user typed. The cards follow the order of the types.
QWidget* ServiceShipmentMessagePreviewWidget::textsView(const QList<QString>& types, const ServiceTemplateTexts& texts,
                                                        const ServiceShipmentActReads& reads) const
{
    auto* view = new QWidget;
    auto* column = new QVBoxLayout(view);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    for (const QString& type : types) {
        ServiceOrderCaseSendTextPreview preview;
        preview.templateType = type;
        // The lookup asks for the key first, so that a type without a label of its own is passed
        // on as none and not as an empty label.
        preview.label = serviceTemplateTypeLabel(
            type, reads.typeLabels.contains(type) ? std::optional(reads.typeLabels.value(type)) : std::nullopt);
        preview.text = texts.of(type);
        preview.language = reads.language;
        preview.variables = reads.variables;
        preview.asChannelCard = true;
        // The tenant's HTML is drawn without fetching anything.
        preview.loadsWebImages = false;
        auto* card = new ServiceOrderCaseSendTextPreviewWidget(preview);
        const std::optional<ServiceTemplateText> text = texts.of(type);
        // The name is made of the type, subject and text on separate lines, so it tells what the
        // card shows. A type without a template leaves the last two empty.
        card->setObjectName(type + u'\n' + (text ? text->subject : QString()) + u'\n'
                            + (text ? text->text : QString()));
        column->addWidget(card);
    }
    return view;
}

// ---- The dialog

int ServiceShipmentActDialog::paneHeightFor(int screenHeight, bool touch)
{
    const int wanted = touch ? kTouchPaneHeight : kPaneHeight;
    // The pane gets the wanted height if that is at least 350 pixels less than the screen, and
    // never less than 240. A screen of 768 allows at most 418; one of 500 would leave 150, which
    // is raised to 240.
    return std::max(240, std::min(wanted, screenHeight - 350));
}

ServiceShipmentActDialog::ServiceShipmentActDialog(std::shared_ptr<ServiceShipmentActCubit> act, int paneHeight,
                                                   QWidget* parent)
    : QWidget(parent), m_act(std::move(act)), m_paneHeight(paneHeight)
{
    // The reading indicator and the panes are both built here, and render only switches between
    // them.
    setObjectName(QStringLiteral("ServiceShipmentActDialog"));
    const AppLocalizations& l = AppLocalizations::current();
    const TextTheme& theme = ThemeManager::instance().theme().textTheme;
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    m_description = actLabel(QString(), theme.bodyLarge.withWeight(600));
    m_description->setObjectName(QStringLiteral("ServiceShipmentActDescription"));
    column->addWidget(m_description);
    const QString none = l.serviceShipmentCustomerMessageModeNoneLabel();
    const QString own = l.serviceShipmentCustomerMessageModeOwnTextLabel();
    const QString info = m_act->act() == ServiceShipmentActENUM::send ? l.serviceShipmentActSendInfo(none, own)
                                                                      : l.serviceShipmentActReceiveInfo(none, own);
    // Escaped before the bold tags go in, so the tags added below are the only markup. The labels
    // are escaped for the search too, as one with an ampersand would not be found in the escaped
    // text otherwise.
    QString rich = info.toHtmlEscaped();
    for (const QString& label : {none, own})
        rich.replace(label.toHtmlEscaped(), QStringLiteral("<b>%1</b>").arg(label.toHtmlEscaped()));
    // Not built with actLabel, which would show the bold tags as text.
    auto* infoLabel = new QLabel(rich);
    infoLabel->setTextFormat(Qt::RichText);
    infoLabel->setWordWrap(true);
    ControlStyles::textStyle(infoLabel, theme.bodyMedium);
    infoLabel->setObjectName(QStringLiteral("ServiceShipmentActInfo"));
    column->addWidget(infoLabel);

    m_reading = new QWidget;
    // The same height as the panes, so the dialog does not jump when they take the indicator's
    // place.
    m_reading->setFixedHeight(m_paneHeight);
    auto* readingLayout = new QVBoxLayout(m_reading);
    readingLayout->addWidget(new GlobalWorkingIndicatorWidget(50), 0, Qt::AlignCenter);
    column->addWidget(m_reading);

    m_panes = new QWidget;
    m_panes->setObjectName(QStringLiteral("ServiceShipmentActPanes"));
    m_panes->setFixedHeight(m_paneHeight);
    auto* panes = new QHBoxLayout(m_panes);
    panes->setContentsMargins(0, 0, 0, 0);
    panes->setSpacing(20);
    auto* choiceScroll = new QScrollArea;
    choiceScroll->setFrameShape(QFrame::NoFrame);
    choiceScroll->setWidgetResizable(true);
    choiceScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    choiceScroll->viewport()->setAutoFillBackground(false);
    choiceScroll->setFixedWidth(touchModeAdaptiveValue(kChoiceWidth, kTouchChoiceWidth));
    m_choice = new ServiceShipmentMessageChoiceWidget(m_act);
    choiceScroll->setWidget(m_choice);
    panes->addWidget(choiceScroll);
    m_preview = new ServiceShipmentMessagePreviewWidget(m_act);
    panes->addWidget(m_preview, 1);
    column->addWidget(m_panes);

    // Stays empty until render finds a refusal to show.
    m_refusals = new QVBoxLayout;
    m_refusals->setSpacing(4);
    column->addLayout(m_refusals);

    QPointer<ServiceShipmentActDialog> self(this);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(16);
    ButtonOptions wide;
    wide.expandWidth = true;
    // onCancel is set by open after this constructor has run, so it is looked up at the click and
    // may be unset.
    m_cancel = GlobalButtonSecondary::closeOrDismiss(
        l.cancel(),
        [self] {
            if (self && self->onCancel)
                self->onCancel();
        },
        wide);
    m_cancel->setObjectName(QStringLiteral("ServiceShipmentActCancel"));
    ButtonOptions primary = wide;
    primary.symbol = m_act->act() == ServiceShipmentActENUM::send ? ViewGlyph::deliveryTruck : ViewGlyph::moveToInbox;
    m_submit = GlobalButtonPrimary::submit(
        [self] {
            if (self)
                self->submit();
        },
        primary,
        m_act->act() == ServiceShipmentActENUM::send ? l.send() : l.serviceShipmentsReceiveCount(m_act->caseCount()));
    m_submit->setObjectName(QStringLiteral("ServiceShipmentActSubmit"));
    // Ignored makes the layout disregard the width of each button's own text. With equal stretch
    // both buttons are then equally wide, however long a translation is.
    for (GlobalButton* button : {m_cancel, m_submit}) {
        QSizePolicy even = button->sizePolicy();
        even.setHorizontalPolicy(QSizePolicy::Ignored);
        button->setSizePolicy(even);
        buttons->addWidget(button, 1);
    }
    column->addLayout(buttons);

    GlobalCallbackShortcuts::attach(this, GlobalFormShortcuts::bindingsFor({.onSubmit = [self] {
                                        if (self)
                                            self->submit();
                                    }}));
    // With the dialog as receiver, Qt drops the connection when the dialog is destroyed. The
    // render that follows is needed because changes emitted before this point were not heard.
    connect(m_act.get(), &CubitBase::changed, this, &ServiceShipmentActDialog::onActChanged);
    render();
}

QString ServiceShipmentActDialog::title() const
{
    const AppLocalizations& l = AppLocalizations::current();
    return m_act->act() == ServiceShipmentActENUM::send
        ? l.serviceShipmentActSendTitle(m_act->shipment().shipmentNumber)
        : l.serviceShipmentsReceiveCount(m_act->caseCount());
}

void ServiceShipmentActDialog::submit()
{
    const ServiceShipmentActState& s = m_act->state();
    // The shortcut gets here without going through the button, so the lock is checked again.
    if (s.isLocked())
        return;
    // Moves the focus to the empty field but does not stop: the submit still goes to the cubit,
    // which decides on it. While reading, the field is hidden and cannot take the focus.
    if (s.choice.isTextMissing() && !s.isReading() && s.offersOwnText())
        FocusNodeX::requestFocus(m_choice->ownTextField()->editor());
    auto submitting = m_act->onSubmitted();
    spawn(std::move(submitting), QStringLiteral("ServiceShipmentActDialog.submit"));
}

// Brings the dialog in line with the state and can run any number of times. Things that must
// happen once, such as banners and focus moves, belong in onActChanged.
void ServiceShipmentActDialog::render()
{
    const AppLocalizations& l = AppLocalizations::current();
    const ServiceShipmentActState& s = m_act->state();
    const QString other = m_act->otherName();
    // The sentence needs a name for the other side, so the line is hidden when there is none.
    m_description->setVisible(!other.isEmpty());
    m_description->setText(m_act->act() == ServiceShipmentActENUM::send
                               ? l.serviceShipmentActSendDescription(m_act->caseCount(), other)
                               : l.serviceShipmentActReceiveDescription(other));
    m_reading->setVisible(s.isReading());
    m_panes->setVisible(!s.isReading());
    m_choice->sync();
    m_preview->sync();

    const std::optional<ServiceShipmentActRefusal> refusal = s.refusal.value;
    // Compared as optionals: a new refusal builds the lines, a refusal that is gone clears them,
    // and an equal one leaves the widgets as they are.
    if (refusal != m_shownRefusal) {
        m_shownRefusal = refusal;
        clearLayoutWidgets(m_refusals);
        if (refusal) {
            // With a coreMessage the refusal takes two lines, that message first; without one it
            // takes a single line.
            if (refusal->coreMessage) {
                auto* core = new ServiceOrderIntakeCautionLineWidget(*refusal->coreMessage, destructiveRed(),
                                                                     ViewGlyph::warning);
                core->setObjectName(QStringLiteral("ServiceShipmentActCoreMessage"));
                m_refusals->addWidget(core);
            }
            auto* line = new ServiceOrderIntakeCautionLineWidget(refusal->text, destructiveRed(), ViewGlyph::warning);
            line->setObjectName(QStringLiteral("ServiceShipmentActRefusal"));
            m_refusals->addWidget(line);
        }
    }
    // With an unknown outcome the write may have gone through. Submitting is closed off so that it
    // is not done twice, and the other button says close, since there is nothing left to cancel.
    const bool uncertain = refusal && refusal->outcomeUnknown;
    m_cancel->setText(uncertain ? l.close() : l.cancel());
    // Goes with the check in open, which refuses to close the dialog during a write.
    m_cancel->setButtonDisabled(s.write.isInProgress());
    m_submit->setWorking(s.write.isInProgress());
    m_submit->setButtonDisabled(uncertain || m_act->caseCount() == 0 || s.isReading());
}

// Runs on each change of the cubit. Rendering happens every time, but the focus, the banners and
// onDone follow only a change of status, which m_shownReads and m_shownWrite detect. Without those
// marks a keystroke after the reads would pull the focus back to the tile.
void ServiceShipmentActDialog::onActChanged()
{
    const ServiceShipmentActState& s = m_act->state();
    render();
    QPointer<ServiceShipmentActDialog> self(this);
    if (s.reads.status != m_shownReads) {
        m_shownReads = s.reads.status;
        // Once the reads have ended, well or not, the focus goes to the tile of the chosen mode.
        // It waits a turn because render has only just shown the panes, and the tile is looked up
        // then, so a mode changed meanwhile is respected.
        if (!s.isReading())
            FocusNodeX::requestFocusNextTurn(this, [self]() -> QWidget* {
                if (!self)
                    return nullptr;
                if (auto* tile = self->m_choice->modeTile(self->m_act->state().choice.mode); tile && tile->isVisible())
                    return tile;
                return nullptr;
            });
    }
    if (s.write.status == m_shownWrite)
        return;
    // Stored before the effects below, so that a further change during onDone does not show the
    // banner a second time.
    m_shownWrite = s.write.status;
    const AppLocalizations& l = AppLocalizations::current();
    if (s.write.isComplete() && s.write.result) {
        // A copy, so that the outcome does not depend on the cubit's state while onDone runs.
        const ServiceShipmentActOutcome outcome = *s.write.result;
        if (m_act->act() == ServiceShipmentActENUM::send) {
            const QString other = m_act->otherName();
            const QString number = m_act->shipment().shipmentNumber;
            // Without a name for the receiver a sentence that does not mention one is used.
            GlobalBanner::showSuccessBanner(other.isEmpty() ? l.serviceShipmentActSendDoneNoStore(number)
                                                            : l.serviceShipmentActSendDone(number, other));
        } else if (outcome.receiveOutcome && !outcome.receiveOutcome->hasMoreToSay()) {
            // A receive with more to say gets no banner here; its outcome still goes out through
            // onDone.
            GlobalBanner::showSuccessBanner(l.serviceShipmentActReceiveDone(outcome.receiveOutcome->receivedCount()));
        }
        if (onDone)
            onDone(outcome);
    } else if (s.write.isError() && s.refusal.value && s.refusal.value->outcomeUnknown) {
        // Submit is disabled after an unknown outcome, so the focus moves to the button that
        // closes the dialog. After other errors it stays where it is.
        FocusNodeX::requestFocusNextTurn(this, [self]() -> QWidget* {
            if (self)
                return self->m_cancel;
            return nullptr;
        });
    }
}

// Opens the dialog and finishes when its layer has closed. The callbacks leave the outcome in a
// shared slot, and the two failure flags are read from the cubit afterwards.
QCoro::Task<ServiceShipmentActEnd> ServiceShipmentActDialog::open(QWidget* context, ServiceShipmentActSetup setup)
{
    const ServiceShipmentActRepositories& repositories = openerSet<ServiceShipmentActRepositories>();
    std::optional<ServiceRepository> service = repositories.service ? repositories.service() : std::nullopt;
    std::optional<TemplateRepository> templates = repositories.templates ? repositories.templates() : std::nullopt;
    // A default end is returned, and nothing is shown, when a repository is not to be had or there
    // are no boxes. The dereferences further down rely on this.
    if (!service || !templates || setup.boxes.isEmpty())
        co_return ServiceShipmentActEnd{};
    // Only an empty language is filled in; one given by the caller stands. The user's language
    // comes first because the tenant's may fall back to it.
    if (setup.userLanguage.isEmpty())
        setup.userLanguage = serviceOrderTemplateLanguage(QLocale().name());
    if (setup.tenantLanguage.isEmpty())
        setup.tenantLanguage = actTenantLanguage();
    // Before the tenant is known, the display language stands in for it.
    if (setup.tenantLanguage.isEmpty())
        setup.tenantLanguage = setup.userLanguage;
    // Moves the repositories and the setup away, so none of them may be used after this.
    auto act = ServiceShipmentActCubit::create(UserManager::instance().user(), std::move(*service),
                                               std::move(*templates), std::move(setup));
    // Not awaited, so the dialog can open at once and show the indicator while the reads run.
    spawn(act->onInit(), QStringLiteral("ServiceShipmentActDialog.read"));
    auto result = std::make_shared<std::optional<ServiceShipmentActOutcome>>();
    // The callbacks need the dialog before it exists, as it is built around the view. They share
    // this holder, which is filled once the dialog has been made.
    auto holder = std::make_shared<QPointer<GlobalDialog>>();
    const QScreen* screen = context && context->screen() ? context->screen() : QGuiApplication::primaryScreen();
    // If there is no screen to ask, 1000 is assumed, which allows a pane of at most 650.
    const int screenHeight = screen ? screen->availableGeometry().height() : 1000;
    const bool touch = touchModeAdaptiveValue(false, true);
    auto* view = new ServiceShipmentActDialog(act, paneHeightFor(screenHeight, touch));
    // The outcome is stored before the dialog is popped, because the wait below ends with the
    // dialog and the result is read right after it.
    view->onDone = [result, holder](ServiceShipmentActOutcome outcome) {
        *result = std::move(outcome);
        if (*holder)
            (*holder)->pop();
    };
    // Weak, so that the closures stored in the view and the frame do not keep the cubit alive by
    // themselves.
    std::weak_ptr<ServiceShipmentActCubit> weak = act;
    const auto close = [holder, weak] {
        auto c = weak.lock();
        // A running write keeps the dialog open, so that its answer still has a place to be shown.
        // A cubit that is gone does not hold it back. The cancel button and the frame's own close
        // share this rule.
        if (*holder && !(c && c->state().write.isInProgress()))
            (*holder)->pop();
    };
    view->onCancel = close;
    GlobalDialogOptions frame;
    frame.dialogTitle = view->title();
    frame.width = touchModeAdaptiveValue(kWidth, kTouchWidth);
    frame.onClose = close;
    auto* ignore = new GlobalIgnoreScan(view);
    auto* dialog = new GlobalDialog(frame, ignore);
    dialog->setObjectName(QStringLiteral("ServiceShipmentActFrame"));
    *holder = dialog;
    DialogLayer* layer = dialog->makeLayer(false);
    auto showing = openLayer(context, layer);
    co_await std::move(showing);
    // The dialog may be destroyed by now, so this asks the cubit, which the coroutine still holds,
    // and does so before closing it.
    const bool writeFailed = act->state().write.isError();
    const bool outcomeUnknown = writeFailed && act->state().refusal.value && act->state().refusal.value->outcomeUnknown;
    act->close();
    // The slot is filled only by onDone. Cancelling at once gives no outcome and no failure;
    // cancelling after a refused write gives no outcome but reports the write as failed.
    co_return ServiceShipmentActEnd{*result, writeFailed, outcomeUnknown};
}

} // namespace tallyra
