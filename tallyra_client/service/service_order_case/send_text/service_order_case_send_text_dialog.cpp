/*
 * Shows the dialog in which the user picks a channel and a text, previews it and sends it. Changes
 * in the case cubit or the texts cubit lead to render(), which works out a fresh offer from both
 * states and passes it to the section, rows, preview and lines. User input goes to the texts cubit
 * and comes back as a state change, while the search text and the highlighted row live in the
 * dialog. The costlier parts compare a key string of their content and keep their widgets while it
 * is unchanged, which preserves focus and scroll position. open() builds the cubit and the view,
 * starts the reads and waits for the dialog to close.
 */
#include "service/service_order_case/send_text/service_order_case_send_text_dialog.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "core/diagnostics/failure_text.h"
#include "core/enums/customer_enums.h"
#include "core/extensions/focus_extensions.h"
#include "core/keyboard/callback_shortcuts.h"
#include "core/state/spawn.h"
#include "core/theme/app_sizes.h"
#include "core/theme/app_theme.h"
#include "core/theme/color_theme.h"
#include "core/theme/control_styles.h"
#include "core/theme/readable_colors.h"
#include "core/theme/symbol_icon.h"
#include "data/device/device_manager.h"
#include "data/models/customer/customer.h"
#include "data/models/service/service_order.h"
#include "data/repository/template_repository.h"
#include "l10n/app_localizations.h"
#include "l10n/l10n.h"
#include "service/service_order_case/rules/service_order_case_messaging.h"
#include "service/service_order_case/rules/service_order_case_portal_link.h"
#include "service/service_order_case/rules/service_order_case_reach.h"
#include "service/service_order_case/rules/service_order_quote.h"
#include "service/service_order_case/send_text/service_order_case_send_text_cubit.h"
#include "service/service_order_case/send_text/service_order_case_send_text_preview.h"
#include "service/service_order_case/state/service_order_case_cubit.h"
#include "service/service_order_intake/widgets/service_order_intake_caution_line.h"
#include "service/widgets/service_order_case_writing_frame.h"
#include "service/widgets/service_wrapped_label.h"
#include "widgets/banner.h"
#include "widgets/buttons.h"
#include "widgets/choice_controls.h"
#include "widgets/dialog_host.h"
#include "widgets/global_dialog.h"
#include "widgets/layout_clear.h"
#include "widgets/list_tiles.h"
#include "widgets/rich_text.h"
#include "widgets/small_views.h"
#include "widgets/text_field.h"
#include "widgets/tween.h"
#include "widgets/working_indicator.h"

namespace tallyra {

namespace {

constexpr char32_t kSendTextSmsGlyph = 0xE0C9;
constexpr char32_t kSendTextEmailGlyph = 0xE158;
constexpr char32_t kSendTextSendGlyph = 0xE163;
constexpr char32_t kSendTextPauseGlyph = 0xE034;
constexpr char32_t kSendTextMessageGlyph = 0xE0C9;
constexpr int kSendTextScrollMs = 100;
constexpr int kSendTextDialogWidth = 1000;

// Part of the section's key. The dash for no channel can't equal a channel's number.
QString sendTextChannelKey(std::optional<MessageTypeENUM> channel)
{
    return channel ? QString::number(int(*channel)) : QStringLiteral("-");
}

// Without device info an empty code goes into serviceOrderTemplateLanguage, which then decides the
// language.
QString sendTextTenantLanguage()
{
    const DeviceManager& device = DeviceManager::instance();
    return serviceOrderTemplateLanguage(device.hasDeviceInfo() ? device.deviceInfo().tenantInfo.languageCode
                                                               : QString());
}

} // namespace

// Takes 380 scaled units, or less if the window leaves less after 500 for the rest of the dialog,
// but never under 200. At factor 1 a window of 1000 gives 380, one of 720 gives 220, and one of
// 600 leaves 100 and so gives 200.
int ServiceOrderCaseSendTextDialog::paneHeightFor(int windowHeight, double sizeFactor)
{
    return std::max(200, int(std::min(380 * sizeFactor, windowHeight - 500 * sizeFactor)));
}

QString ServiceOrderCaseSendTextDialog::labelOf(const ServiceOrderSendableText& text)
{
    return serviceTemplateTypeLabel(text.group.type, text.group.label);
}

// Builds the fixed frame once: channel row, address line, paused line, section, lines and buttons.
// The containers start empty and render() fills them. With an initial channel, the focus is due to
// move on to the list once the templates are read.
ServiceOrderCaseSendTextDialog::ServiceOrderCaseSendTextDialog(std::shared_ptr<ServiceOrderCaseCubit> caseCubit,
                                                               std::shared_ptr<ServiceOrderCaseSendTextCubit> texts,
                                                               std::optional<MessageTypeENUM> initialChannel,
                                                               QWidget* parent)
    : QWidget(parent), m_caseCubit(std::move(caseCubit)), m_texts(std::move(texts)),
      m_isListFocusPending(initialChannel.has_value())
{
    setObjectName(QStringLiteral("ServiceOrderCaseSendTextDialog"));
    const AppLocalizations& l = AppLocalizations::current();
    const TextTheme& theme = ThemeManager::instance().theme().textTheme;
    const ColorTheme& palette = ThemeManager::instance().palette();
    QPointer<ServiceOrderCaseSendTextDialog> self(this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(serviceWrappedLabel(l.serviceOrderSendTextInfo(), theme.bodyMedium));
    column->addSpacing(16);
    column->addWidget(serviceWrappedLabel(l.serviceOrderCaseSendBy(), theme.bodySmall.withColor(palette.textMedium)));
    column->addSpacing(6);

    GlobalSegmentedRadioButtonsOptions<MessageTypeENUM> channels;
    // channelSegment() relies on this order: SMS first, email second.
    channels.options = {RadioButtonOption<MessageTypeENUM>{MessageTypeENUM::sms, l.sms()},
                        RadioButtonOption<MessageTypeENUM>{MessageTypeENUM::email, l.email()}};
    channels.value = initialChannel;
    channels.onChanged = [self](const MessageTypeENUM& channel) {
        if (self)
            self->onChannelPicked(channel);
    };
    auto* segmented = new GlobalSegmentedRadioButtonsWidget<MessageTypeENUM>(channels);
    segmented->setObjectName(QStringLiteral("ServiceOrderCaseSendTextChannels"));
    m_channels = segmented;
    GlobalCallbackShortcuts::attach(m_channels, {ShortcutConfig(Qt::Key_Down, false).bind([self] {
                                        if (self)
                                            self->focusListEntry();
                                    })});
    column->addWidget(m_channels);
    m_addressLine = serviceWrappedLabel(QString(), theme.bodySmall.withColor(palette.textMedium));
    m_addressLine->setObjectName(QStringLiteral("ServiceOrderCaseSendTextNoAddress"));
    m_addressLine->setContentsMargins(0, 6, 0, 0);
    column->addWidget(m_addressLine);
    m_pausedLine = new QWidget;
    m_pausedLine->setLayout(new QVBoxLayout);
    m_pausedLine->layout()->setContentsMargins(0, 8, 0, 0);
    column->addWidget(m_pausedLine);
    m_section = new QWidget;
    m_section->setObjectName(QStringLiteral("ServiceOrderCaseSendTextSection"));
    m_sectionLayout = new QVBoxLayout(m_section);
    m_sectionLayout->setContentsMargins(0, 16, 0, 0);
    m_sectionLayout->setSpacing(6);
    column->addWidget(m_section);
    m_lines = new QWidget;
    auto* lines = new QVBoxLayout(m_lines);
    lines->setContentsMargins(0, 8, 0, 0);
    lines->setSpacing(4);
    column->addWidget(m_lines);
    column->addSpacing(20);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    m_cancel = serviceOrderCaseCloseButton(this, l.cancel(), QStringLiteral("ServiceOrderCaseSendTextCancel"));
    buttons->addWidget(m_cancel, 1);
    ButtonOptions send;
    send.expandWidth = true;
    send.symbol = kSendTextSendGlyph;
    m_send = GlobalButtonPrimary::submit(
        [self] {
            if (self)
                self->onSendPressed();
        },
        send, l.send());
    m_send->setObjectName(QStringLiteral("ServiceOrderCaseSendTextSend"));
    buttons->addWidget(m_send, 1);
    column->addLayout(buttons);
    // The submit shortcut takes the same path as the button, so the checks in onSendPressed()
    // cover both. A disabled button alone would not stop the key.
    GlobalCallbackShortcuts::attach(this, GlobalFormShortcuts::bindingsFor({.onSubmit = [self] {
                                        if (self)
                                            self->onSendPressed();
                                    }}));
    // A change in the case needs a redraw and no more; a change in the texts may also move the
    // focus or end the send.
    connect(m_caseCubit.get(), &CubitBase::changed, this, &ServiceOrderCaseSendTextDialog::render);
    connect(m_texts.get(), &CubitBase::changed, this, &ServiceOrderCaseSendTextDialog::onTextsChanged);
    // Comes last because render() uses the widgets made above without testing them for null.
    render();
}

// Puts the focus on the channel row at the first show. The property marks that as done, so a later
// hide and show doesn't pull the focus away from where the user left it. The zero timer waits
// until the current event is finished.
void ServiceOrderCaseSendTextDialog::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (property("tallyraFirstFocusDone").toBool())
        return;
    setProperty("tallyraFirstFocusDone", true);
    QPointer<ServiceOrderCaseSendTextDialog> self(this);
    QTimer::singleShot(0, this, [self] {
        if (self)
            self->focusChannelRow();
    });
}

// Returns null when the row has fewer segments than expected, so callers have to test the result.
QWidget* ServiceOrderCaseSendTextDialog::channelSegment(MessageTypeENUM channel) const
{
    const auto& segments = m_channels->segments();
    const int index = channel == MessageTypeENUM::email ? 1 : 0;
    return index < segments.size() ? segments.at(index) : nullptr;
}

// Uses the height of the window at the time of the call. The result is part of the section's key,
// so a render after a resize builds the section again at the new height.
int ServiceOrderCaseSendTextDialog::paneHeight() const
{
    const QWidget* top = window();
    return paneHeightFor(top ? top->height() : 720, AppSizesScaler::instance().factor());
}

// Works out what can be sent right now from the two cubits and the search text. Nothing is cached,
// so handlers call it again when they need it. Without a channel the list of texts stays empty,
// and so it does while no templates are read.
ServiceOrderCaseSendTextOffer ServiceOrderCaseSendTextDialog::offer() const
{
    const ServiceOrderCaseState& caseState = m_caseCubit->state();
    const ServiceOrderCaseSendTextState& s = m_texts->state();
    const QList<TransactionTemplateResponse> templates =
        s.templates.data.value_or(QList<TransactionTemplateResponse>{});
    ServiceOrderCaseSendTextOffer o;
    o.language = sendTextTenantLanguage();
    const std::optional<Customer> customer = caseState.caseCustomer();
    o.textsSentTo =
        serviceTemplateTextsSentTo(templates, customer ? customer->preferredLanguage : QString(), o.language);
    if (s.channel) {
        const std::optional<ServiceOrderCaseReach> reach = caseState.reach();
        // A case without a known reach counts as not closed.
        o.texts = serviceOrderSendableTexts(serviceTemplateTypeGroups(templates, o.language), *s.channel,
                                            reach && reach->isClosed);
    }
    // A short list ignores the search text, since it has no search field to change it.
    if (!o.isSearchable())
        o.shownTexts = o.texts;
    else
        for (const ServiceOrderSendableText& t : o.texts)
            if (serviceOrderSendTextMatches(t, labelOf(t), m_searchText))
                o.shownTexts.append(t);
    // Looked up among all offered texts, not the shown ones, so a search that hides the picked
    // text doesn't lose the pick. A picked type that is no longer offered leaves chosen empty.
    for (const ServiceOrderSendableText& t : o.texts)
        if (s.templateType.value && t.group.type == *s.templateType.value) {
            o.chosen = t;
            break;
        }
    return o;
}

// No block gives an empty string. The language is used for the needsLanguage reason alone; any
// other block gets the text about the finished quote.
QString ServiceOrderCaseSendTextDialog::blockReason(std::optional<ServiceOrderSendTextBlockENUM> block,
                                                    const QString& language) const
{
    if (!block)
        return {};
    const AppLocalizations& l = AppLocalizations::current();
    return *block == ServiceOrderSendTextBlockENUM::needsLanguage
        ? l.serviceTemplateNeedsLanguage(languageCodeToDisplayable(language))
        : l.serviceOrderSendTextQuoteFinished();
}

// Brings the whole dialog in line with the two states. rebuildSection() has to run before
// updateRows() and updatePreview(), because it may replace the widgets they fill and clears the
// key of the preview.
void ServiceOrderCaseSendTextDialog::render()
{
    const ServiceOrderCaseSendTextState& s = m_texts->state();
    const ServiceOrderCaseMessaging messaging = ServiceOrderCaseMessaging::of(m_caseCubit->state());
    const ServiceOrderCaseSendTextOffer o = offer();
    static_cast<GlobalSegmentedRadioButtonsWidget<MessageTypeENUM>*>(m_channels)->setValue(s.channel);
    const std::optional<QString> noAddress = s.channel ? messaging.noAddressReason(*s.channel) : std::nullopt;
    m_addressLine->setText(noAddress.value_or(QString()));
    m_addressLine->setVisible(noAddress.has_value());
    const QString paused = messaging.closedReason.value_or(QString());
    // The shown reason is kept as a property on the holder, so the line is rebuilt when the
    // wording changes and not on every render. An unset property reads as an empty string and so
    // equals no reason.
    if (m_pausedLine->property("tallyraShape").toString() != paused) {
        m_pausedLine->setProperty("tallyraShape", paused);
        clearLayoutWidgets(m_pausedLine->layout(), true);
        if (!paused.isEmpty()) {
            auto* line = new ServiceOrderIntakeCautionLineWidget(paused, cautionAmber(), kSendTextPauseGlyph);
            line->setObjectName(QStringLiteral("ServiceOrderCaseSendTextPaused"));
            m_pausedLine->layout()->addWidget(line);
        }
    }
    m_pausedLine->setVisible(!paused.isEmpty());
    rebuildSection(o);
    updateRows(o);
    updatePreview(o);
    updateLines(o);
    // Cancel is off while the answer is pending, in step with requestClose(). After an unknown
    // outcome it works again, while Send stays off.
    m_cancel->setButtonDisabled(s.isWriting());
    m_send->setWorking(s.isWriting());
    m_send->setButtonDisabled(s.isOutcomeUnknown());
}

// Rebuilds the list and the preview pane when something they are built from has changed. Exactly
// one of five bodies results: nothing without a channel, a working indicator, the read error, the
// empty notice, or the list beside the preview.
void ServiceOrderCaseSendTextDialog::rebuildSection(const ServiceOrderCaseSendTextOffer& o)
{
    const AppLocalizations& l = AppLocalizations::current();
    const TextTheme& theme = ThemeManager::instance().theme().textTheme;
    const ColorTheme& palette = ThemeManager::instance().palette();
    const ServiceOrderCaseSendTextState& s = m_texts->state();
    // Whatever a row is built from has to be in this key, or the row keeps its old look. The
    // search text and the picked type are left out on purpose: updateRows() applies them to
    // existing rows, so typing doesn't destroy the search field.
    QStringList shape{sendTextChannelKey(s.channel), QString::number(int(s.templates.status)),
                      s.templates.error.value_or(QString()), QString::number(paneHeight())};
    for (const ServiceOrderSendableText& t : o.texts) {
        // The text is the one this customer would get, so a change of the customer's language that
        // selects another text also rebuilds the rows.
        const std::optional<ServiceTemplateText> sent = o.textsSentTo.of(t.group.type);
        shape << t.group.type << labelOf(t) << QString::number(t.block ? int(*t.block) : -1)
              << (sent ? sent->subject + u'\x1f' + sent->text : QString());
    }
    for (const ServiceTemplateVariable& v : s.variables)
        shape << v.key << v.description;
    // A control character separates the entries, so that neighbours can't run together: "ab" and
    // "c" give another key than "a" and "bc".
    const QString joined = shape.join(u'\x1e');
    if (joined == m_sectionShape)
        return;
    m_sectionShape = joined;
    QWidget* focused = QApplication::focusWidget();
    const bool focusInside = focused && m_section->isAncestorOf(focused);
    // Read before the old rows are cleared, since a row that loses focus can reset m_highlighted
    // through onRowFocusChanged().
    const std::optional<QString> focusedType = focusInside ? m_highlighted : std::nullopt;
    clearLayoutWidgets(m_sectionLayout, true);
    // These point into the section just cleared. Null also tells updateRows(), updatePreview() and
    // the focus methods that there is no list, which holds for each early return below.
    m_search = nullptr;
    m_listScroll = nullptr;
    m_listColumn = nullptr;
    m_noMatch = nullptr;
    m_previewScroll = nullptr;
    m_scroll = nullptr;
    m_rows.clear();
    m_rowOrder.clear();
    // Cleared so that updatePreview() fills the new pane even when it shows the same text as
    // before.
    m_previewShape.clear();
    m_section->setVisible(s.channel.has_value());
    if (!s.channel)
        return;
    const int pane = paneHeight();
    // Idle counts as loading, because the constructor renders before open() starts onInit().
    if (s.templates.isIdle() || s.templates.isInProgress()) {
        auto* box = new QWidget;
        box->setObjectName(QStringLiteral("ServiceOrderCaseSendTextLoading"));
        box->setFixedHeight(pane);
        auto* centre = new QHBoxLayout(box);
        centre->addWidget(new GlobalWorkingIndicatorWidget(50), 0, Qt::AlignCenter);
        m_sectionLayout->addWidget(box);
        return;
    }
    if (s.templates.isError()) {
        auto* line = new ServiceOrderIntakeCautionLineWidget(failureText(s.templates.error).trimmed(), destructiveRed(),
                                                             ViewGlyph::warning);
        line->setObjectName(QStringLiteral("ServiceOrderCaseSendTextReadError"));
        m_sectionLayout->addWidget(line);
        return;
    }
    if (o.texts.isEmpty()) {
        auto* empty = new GlobalDataEmptyWidget(
            l.serviceOrderSendTextNoTexts(*s.channel == MessageTypeENUM::sms ? l.sms() : l.email()),
            kSendTextMessageGlyph);
        empty->setObjectName(QStringLiteral("ServiceOrderCaseSendTextNoTexts"));
        m_sectionLayout->addWidget(empty);
        return;
    }
    m_sectionLayout->addWidget(
        serviceWrappedLabel(l.serviceOrderSendTextText(), theme.bodySmall.withColor(palette.textMedium)));
    auto* box = new QWidget;
    box->setFixedHeight(pane);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(16);
    auto* list = new QWidget;
    list->setObjectName(QStringLiteral("ServiceOrderCaseSendTextList"));
    auto* listColumn = new QVBoxLayout(list);
    listColumn->setContentsMargins(0, 0, 0, 0);
    listColumn->setSpacing(8);
    QPointer<ServiceOrderCaseSendTextDialog> self(this);
    // The search field and the rows are built together, so the callbacks below can rely on
    // render() to filter the rows in place.
    if (o.isSearchable()) {
        GlobalTextFieldSearchOptions search;
        search.hint = l.search();
        search.dense = true;
        // The key of the section doesn't hold the search text, so this render hides or shows rows
        // and leaves the field, its cursor and its focus alone.
        search.onChanged = [self](const QString& text) {
            if (!self)
                return;
            self->m_searchText = text;
            self->render();
        };
        search.onCleared = [self] {
            if (!self)
                return;
            self->m_searchText.clear();
            self->render();
        };
        m_search = new GlobalTextFieldSearchWidget(search);
        m_search->setObjectName(QStringLiteral("ServiceOrderCaseSendTextSearch"));
        // A rebuild while a search is active puts the typed text back into the new field.
        m_search->setText(m_searchText);
        const ShortcutBindings keys{ShortcutConfig(Qt::Key_Down, false).bind([self] {
                                        if (self)
                                            self->focusRowAt(0, true);
                                    }),
                                    ShortcutConfig(Qt::Key_Up, false).bind([self] {
                                        if (self)
                                            self->focusChannelRow();
                                    })};
        GlobalCallbackShortcuts::attach(m_search->lineEdit(), keys);
        listColumn->addWidget(m_search);
    }
    m_listScroll = new QScrollArea;
    m_listScroll->setObjectName(QStringLiteral("ServiceOrderCaseSendTextRows"));
    m_listScroll->setFrameShape(QFrame::NoFrame);
    m_listScroll->setWidgetResizable(true);
    m_listScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A scroll area takes focus by default; without this, Tab would stop on the area itself
    // between the field and the rows.
    m_listScroll->setFocusPolicy(Qt::NoFocus);
    auto* rows = new QWidget;
    auto* rowsColumn = new QVBoxLayout(rows);
    rowsColumn->setContentsMargins(2, 2, 2, 2);
    rowsColumn->setSpacing(8);
    m_noMatch = serviceWrappedLabel(l.serviceOrdersFilterNoMatch(), theme.bodyMedium.withColor(palette.textMedium));
    m_noMatch->setObjectName(QStringLiteral("ServiceOrderCaseSendTextNoMatch"));
    rowsColumn->addWidget(m_noMatch);
    const ServiceTemplateLabelOf chipLabel = [variables = s.variables](const QString& name) {
        return serviceTemplateVariableChipLabel(name, variables);
    };
    // Rows are made for all offered texts, also those the search hides now; updateRows() then sets
    // which ones are visible.
    for (int i = 0; i < int(o.texts.size()); ++i) {
        const ServiceOrderSendableText text = o.texts.at(i);
        const QString type = text.group.type;
        const QString reason = blockReason(text.block, o.language);
        GlobalListTileOptions tile;
        tile.icon = *s.channel == MessageTypeENUM::sms ? kSendTextSmsGlyph : kSendTextEmailGlyph;
        tile.dense = true;
        auto* title = new QWidget;
        auto* titleRow = new QHBoxLayout(title);
        titleRow->setContentsMargins(0, 0, 0, 0);
        titleRow->setSpacing(8);
        titleRow->addWidget(serviceWrappedLabel(labelOf(text), theme.bodyMedium.withWeight(500)), 0, Qt::AlignVCenter);
        // A missing language shows as a chip beside the title, a finished quote as a caution line
        // under it. Both rows can still be picked; the block stops the send later.
        if (text.block == ServiceOrderSendTextBlockENUM::needsLanguage) {
            GlobalChipOptions chip;
            chip.dense = true;
            chip.backgroundColor = ThemeManager::instance().palette().tileBackground;
            // On the chain's strong blue tile the amber takes a lighter shade of itself that reads.
            chip.textColor = readableShade(cautionAmber(), {chip.backgroundColor});
            chip.borderColor = chip.textColor;
            auto* needs = new GlobalChipWidget(chip, reason);
            needs->setObjectName(QStringLiteral("ServiceOrderCaseSendTextNeedsLanguageChip"));
            titleRow->addWidget(needs, 0, Qt::AlignVCenter);
        }
        titleRow->addStretch(1);
        tile.titleView = title;
        QString snippet;
        // The subject is preferred over the body. It goes through the snippet as sms whatever the
        // channel is, while the body is treated according to the picked channel.
        if (const std::optional<ServiceTemplateText> sent = o.textsSentTo.of(type))
            snippet = !sent->subject.isEmpty() ? serviceTemplateSnippet(MessageTypeENUM::sms, sent->subject, chipLabel)
                                               : serviceTemplateSnippet(*s.channel, sent->text, chipLabel);
        if (text.block == ServiceOrderSendTextBlockENUM::quoteFinished || !snippet.isEmpty()) {
            auto* sub = new QWidget;
            auto* subColumn = new QVBoxLayout(sub);
            subColumn->setContentsMargins(0, 0, 0, 0);
            subColumn->setSpacing(2);
            if (text.block == ServiceOrderSendTextBlockENUM::quoteFinished) {
                auto* line = new ServiceOrderIntakeCautionLineWidget(reason, cautionAmber(), ViewGlyph::warning);
                line->setObjectName(QStringLiteral("ServiceOrderCaseSendTextQuoteFinished"));
                subColumn->addWidget(line);
            }
            if (!snippet.isEmpty()) {
                RichTextBuilder words;
                words.style = theme.bodySmall.withColor(palette.textMedium);
                words.maxLines = 1;
                words.textCutOff = TextCutOff::ellipsis;
                words.parts = {SimpleRichTextX::normal(snippet)};
                auto* view = new RichTextView(words);
                view->setObjectName(QStringLiteral("ServiceOrderCaseSendTextSnippet"));
                subColumn->addWidget(view);
            }
            tile.subtitle = sub;
        }
        // The row keeps its own copy of the text with its block. That stays correct because a
        // change of the block changes the key and builds the row anew.
        tile.onTap = [self, text] {
            if (self)
                self->onRowPicked(text);
        };
        tile.onFocusChange = [self, type](bool hasFocus) {
            if (self)
                self->onRowFocusChanged(type, hasFocus);
        };
        auto* rowTile = new GlobalListTileWidget(tile);
        rowTile->setObjectName(QStringLiteral("ServiceOrderCaseSendTextRow/") + type);
        // Looks the position up at the key press, since the search shifts it: of A, B and C with B
        // hidden, C stands at 1, not 2. A hidden row gives -1 and the key does nothing. The lambda
        // uses self untested, so callers test it first.
        auto shownIndex = [self, type] {
            const QList<ServiceOrderSendableText> shown = self->offer().shownTexts;
            for (int at = 0; at < int(shown.size()); ++at)
                if (shown.at(at).group.type == type)
                    return at;
            return -1;
        };
        GlobalCallbackShortcuts::attach(rowTile,
                                        {ShortcutConfig(Qt::Key_Up, false).bind([self, shownIndex] {
                                             if (self && shownIndex() >= 0)
                                                 self->onRowArrowUp(shownIndex());
                                         }),
                                         ShortcutConfig(Qt::Key_Down, false).bind([self, shownIndex] {
                                             if (self && shownIndex() >= 0)
                                                 self->onRowArrowDown(shownIndex());
                                         })});
        m_rows.insert(type, rowTile);
        m_rowOrder.append(type);
        rowsColumn->addWidget(rowTile);
    }
    rowsColumn->addStretch(1);
    m_listScroll->setWidget(rows);
    listColumn->addWidget(m_listScroll, 1);
    // Stretch 2 here against 3 for the preview gives the list two fifths of the width left after
    // the spacing.
    row->addWidget(list, 2);
    m_previewScroll = new QScrollArea;
    m_previewScroll->setObjectName(QStringLiteral("ServiceOrderCaseSendTextPreviewPane"));
    m_previewScroll->setFrameShape(QFrame::NoFrame);
    m_previewScroll->setWidgetResizable(true);
    m_previewScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_previewScroll->setFocusPolicy(Qt::NoFocus);
    // The half-transparent fill is painted by the scroll area itself, which is why automatic
    // background filling is switched on for it.
    QPalette panePalette = m_previewScroll->palette();
    QColor fill = palette.tileBackground;
    fill.setAlphaF(0.5);
    panePalette.setColor(QPalette::Window, fill);
    m_previewScroll->setPalette(panePalette);
    m_previewScroll->setAutoFillBackground(true);
    row->addWidget(m_previewScroll, 3);
    m_sectionLayout->addWidget(box);
    // Gives the focus back to the row of the same type, provided the rebuilt list still has one.
    if (focusedType)
        if (GlobalListTileWidget* again = m_rows.value(*focusedType))
            requestFocusAfterFrame(again);
}

// Applies the search and the pick to the rows already built. A picked row keeps its selection
// while hidden. The no-match label can only come from the search, as an empty offer builds no
// list.
void ServiceOrderCaseSendTextDialog::updateRows(const ServiceOrderCaseSendTextOffer& o)
{
    if (!m_listScroll)
        return;
    QSet<QString> shown;
    for (const ServiceOrderSendableText& t : o.shownTexts)
        shown.insert(t.group.type);
    for (auto it = m_rows.cbegin(); it != m_rows.cend(); ++it) {
        it.value()->setVisible(shown.contains(it.key()));
        it.value()->setSelected(o.chosen && o.chosen->group.type == it.key());
    }
    if (m_noMatch)
        m_noMatch->setVisible(o.shownTexts.isEmpty());
}

// Picks the text to preview in four steps: the highlighted row if shown, the picked text, the
// first shown, and the first offered. With a search that matches nothing and no pick, the last
// step still fills the pane.
void ServiceOrderCaseSendTextDialog::updatePreview(const ServiceOrderCaseSendTextOffer& o)
{
    if (!m_previewScroll)
        return;
    std::optional<ServiceOrderSendableText> previewed;
    for (const ServiceOrderSendableText& t : o.shownTexts)
        if (m_highlighted && t.group.type == *m_highlighted) {
            previewed = t;
            break;
        }
    if (!previewed)
        previewed = o.chosen;
    if (!previewed && !o.shownTexts.isEmpty())
        previewed = o.shownTexts.first();
    if (!previewed && !o.texts.isEmpty())
        previewed = o.texts.first();
    if (!previewed)
        return;
    ServiceOrderCaseSendTextPreview p;
    p.templateType = previewed->group.type;
    p.label = labelOf(*previewed);
    p.text = o.textsSentTo.of(previewed->group.type);
    p.language = o.language;
    p.variables = m_texts->state().variables;
    // The variables are not in this key. They are in the key of the section, and its rebuild
    // clears this one, so new variables still reach the preview.
    const QString shape = p.templateType + u'\x1e' + p.label + u'\x1e'
        + (p.text ? p.text->subject + u'\x1f' + p.text->text + u'\x1f' + p.text->language : QString());
    if (shape == m_previewShape)
        return;
    m_previewShape = shape;
    m_previewedType = p.templateType;
    auto* holder = new QWidget;
    // Left unfilled so the tint of the pane shows through.
    holder->setAutoFillBackground(false);
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(12, 12, 12, 12);
    column->addWidget(new ServiceOrderCaseSendTextPreviewWidget(p));
    column->addStretch(1);
    // The scroll area owns its widget and deletes the previous one on this call.
    m_previewScroll->setWidget(holder);
}

// Collects the messages above the buttons in a fixed order: block of the picked text, missing
// pick, the backend's words, refusal. Several can show at once; an unknown outcome with a core
// message gives two lines.
void ServiceOrderCaseSendTextDialog::updateLines(const ServiceOrderCaseSendTextOffer& o)
{
    const AppLocalizations& l = AppLocalizations::current();
    const ServiceOrderCaseSendTextState& s = m_texts->state();
    struct Line {
        QString name;
        QString text;
        QColor color;
        char32_t glyph;
    };
    QList<Line> lines;
    if (o.chosen && o.chosen->block)
        lines.append({QStringLiteral("ServiceOrderCaseSendTextBlock"), blockReason(o.chosen->block, o.language),
                      cautionAmber(), ViewGlyph::warning});
    if (s.isTextMissing)
        lines.append({QStringLiteral("ServiceOrderCaseSendTextMissing"), l.serviceOrderSendTextTextRequired(),
                      destructiveRed(), ViewGlyph::warning});
    if (s.refusal.value) {
        if (s.refusal.value->coreMessage)
            lines.append({QStringLiteral("ServiceOrderCaseSendTextCoreMessage"), *s.refusal.value->coreMessage,
                          destructiveRed(), ViewGlyph::warning});
        lines.append({QStringLiteral("ServiceOrderCaseSendTextRefusal"), s.refusal.value->text, destructiveRed(),
                      ViewGlyph::warning});
    }
    QStringList shape;
    // Colour and glyph are left out because each name has one fixed pair of them.
    for (const Line& line : lines)
        shape << line.name + u'\x1f' + line.text;
    const QString joined = shape.join(u'\x1e');
    if (joined == m_linesShape)
        return;
    m_linesShape = joined;
    clearLayoutWidgets(m_lines->layout(), true);
    for (const Line& line : lines) {
        auto* view = new ServiceOrderIntakeCautionLineWidget(line.text, line.color, line.glyph);
        view->setObjectName(line.name);
        m_lines->layout()->addWidget(view);
    }
    m_lines->setVisible(!lines.isEmpty());
}

// Renders first, so the list exists before the focus is sent to it and the buttons match the state
// of the write.
void ServiceOrderCaseSendTextDialog::onTextsChanged()
{
    const ServiceOrderCaseSendTextState& s = m_texts->state();
    render();
    // Runs once, when the first read has ended, be it with data or an error. The focus moves on
    // only if it still sits in the channel row, so a user who has gone elsewhere isn't
    // interrupted.
    if (m_isListFocusPending && !s.templates.isIdle() && !s.templates.isInProgress()) {
        m_isListFocusPending = false;
        QWidget* focused = QApplication::focusWidget();
        const bool onChannels = focused && (focused == m_channels || m_channels->isAncestorOf(focused));
        if (onChannels) {
            QPointer<ServiceOrderCaseSendTextDialog> self(this);
            QTimer::singleShot(0, this, [self] {
                if (self && self->isVisible())
                    self->focusListEntry();
            });
        }
    }
    if (!serviceOrderCaseWriteMovedOn(s.write, m_lastWrite, AppLocalizations::current().serviceOrderSendTextDone(),
                                      frame))
        return;
    // The send may have gone through, so the case is told that the answer was lost. The cubit is
    // now locked and Send disabled, which makes Cancel the useful place for the focus.
    if (s.write.isError() && s.isOutcomeUnknown()) {
        spawn(m_caseCubit->onWriteAnswerLost(m_caseCubit->seen()),
              QStringLiteral("ServiceOrderCaseSendTextDialog.reread"));
        requestFocusAfterFrame(m_cancel);
    }
}

void ServiceOrderCaseSendTextDialog::onChannelPicked(MessageTypeENUM channel)
{
    const ServiceOrderCaseSendTextState& s = m_texts->state();
    if (s.isLocked() || s.channel == channel) {
        // The control may already show the clicked segment, so it is set back to the channel the
        // state holds.
        static_cast<GlobalSegmentedRadioButtonsWidget<MessageTypeENUM>*>(m_channels)->setValue(s.channel);
        return;
    }
    // Search and highlight are cleared before the cubit is called, because its emit renders at
    // once and would filter the new channel's list by the old search.
    m_searchText.clear();
    if (m_search)
        m_search->setText(QString());
    m_highlighted.reset();
    // After a pick by hand the focus stays with the user, even if the templates arrive later.
    m_isListFocusPending = false;
    m_texts->onChannelPicked(channel);
}

// A blocked text can be picked too: its reason then shows among the lines, but the focus stays on
// the list since it can't be sent.
void ServiceOrderCaseSendTextDialog::onRowPicked(const ServiceOrderSendableText& text)
{
    if (m_texts->state().isLocked())
        return;
    m_texts->onTextPicked(text.group.type);
    if (!text.block)
        requestFocusAfterFrame(m_send);
}

// When the focus moves from A to B, the gain of B may be reported before the loss of A. The loss
// therefore resets the highlight only if it still names the same row. Just the preview is updated,
// as the highlight affects nothing else.
void ServiceOrderCaseSendTextDialog::onRowFocusChanged(const QString& type, bool hasFocus)
{
    if (hasFocus)
        m_highlighted = type;
    else if (m_highlighted == type)
        m_highlighted.reset();
    else
        return;
    updatePreview(offer());
}

// The index counts the shown rows. From the last of them the focus goes on to Send.
void ServiceOrderCaseSendTextDialog::onRowArrowDown(int index)
{
    const ServiceOrderCaseSendTextOffer o = offer();
    if (index < int(o.shownTexts.size()) - 1)
        focusRowAt(index + 1, true);
    else
        FocusNodeX::requestFocus(m_send);
}

// From the first row the focus goes to the channel row with up to 7 offered texts, and to the
// search field from 8 on. The count is of all offered texts, so narrowing the search doesn't
// change the target.
void ServiceOrderCaseSendTextDialog::onRowArrowUp(int index)
{
    if (index >= 1) {
        focusRowAt(index - 1, false);
        return;
    }
    if (offer().texts.size() < 8)
        focusChannelRow();
    else if (m_search)
        FocusNodeX::requestFocus(m_search->lineEdit());
}

// An index below 0 becomes 0, and one past the end does nothing, such as 0 when the search matches
// nothing. The scroll starts right away, while the focus follows on the next turn.
void ServiceOrderCaseSendTextDialog::focusRowAt(int index, bool atEnd)
{
    const ServiceOrderCaseSendTextOffer o = offer();
    index = std::max(index, 0);
    if (index >= int(o.shownTexts.size()))
        return;
    GlobalListTileWidget* target = m_rows.value(o.shownTexts.at(index).group.type);
    if (!target)
        return;
    requestFocusAfterFrame(target);
    scrollRowIntoView(target, atEnd);
}

// Scrolls by the least amount that shows the row. With a view of 300 at position 0, a row from 320
// to 368 leads to 68. Both directions check both edges; atEnd decides which edge wins when the row
// is taller than the view.
void ServiceOrderCaseSendTextDialog::scrollRowIntoView(QWidget* row, bool atEnd)
{
    if (!m_listScroll || !m_listScroll->widget())
        return;
    QScrollBar* bar = m_listScroll->verticalScrollBar();
    // Measured inside the scrolled content, so it compares directly with the value of the scroll
    // bar.
    const int top = row->mapTo(m_listScroll->widget(), QPoint(0, 0)).y();
    const int bottom = top + row->height();
    const int view = m_listScroll->viewport()->height();
    int value = bar->value();
    if (atEnd && bottom > value + view)
        value = bottom - view;
    else if (!atEnd && top < value)
        value = top;
    else if (top < value)
        value = top;
    else if (bottom > value + view)
        value = bottom - view;
    value = std::clamp(value, bar->minimum(), bar->maximum());
    if (value == bar->value())
        return;
    // Made on first need as a child of the scroll area. A rebuilt section sets the pointer to
    // null, so the new area gets its own tween.
    if (!m_scroll) {
        m_scroll = new ClockTween(kSendTextScrollMs, QEasingCurve::Linear, bar->value(), m_listScroll);
        QPointer<QScrollArea> area(m_listScroll);
        connect(m_scroll, &ClockTween::valueChanged, m_listScroll, [area](double v) {
            if (area)
                area->verticalScrollBar()->setValue(qRound(v));
        });
    }
    // The user may have scrolled by hand since the last run, so an idle tween first takes over the
    // present position. A running one is just given the new target.
    if (!m_scroll->isRunning())
        m_scroll->jumpTo(bar->value());
    m_scroll->animateTo(value);
}

// Without a picked channel the focus goes to the SMS segment.
void ServiceOrderCaseSendTextDialog::focusChannelRow()
{
    const std::optional<MessageTypeENUM> channel = m_texts->state().channel;
    if (QWidget* segment = channelSegment(channel.value_or(MessageTypeENUM::sms)))
        FocusNodeX::requestFocus(segment);
}

// Chooses where the keyboard enters the list: Send when there are no texts, the search field when
// there is one, otherwise the picked row or the first. With the third text picked the index is 2.
void ServiceOrderCaseSendTextDialog::focusListEntry()
{
    const ServiceOrderCaseSendTextOffer o = offer();
    if (o.texts.isEmpty()) {
        FocusNodeX::requestFocus(m_send);
        return;
    }
    if (o.isSearchable() && m_search) {
        FocusNodeX::requestFocus(m_search->lineEdit());
        return;
    }
    int index = 0;
    if (o.chosen)
        for (int i = 0; i < int(o.shownTexts.size()); ++i)
            if (o.shownTexts.at(i).group.type == o.chosen->group.type)
                index = i;
    focusRowAt(index, true);
}

// Waits a turn so that rows just built can be laid out and shown. Both pointers are guarded, since
// a rebuild or a close in between can delete the target; null is answered then, and also for a
// hidden target.
void ServiceOrderCaseSendTextDialog::requestFocusAfterFrame(QWidget* target)
{
    QPointer<ServiceOrderCaseSendTextDialog> self(this);
    QPointer<QWidget> node(target);
    FocusNodeX::requestFocusNextTurn(this, [self, node]() -> QWidget* {
        if (self && self->isVisible() && node && node->isVisible())
            return node;
        return nullptr;
    });
}

// Checks in the order of the dialog from top to bottom and leads the user to the first gap. A
// block or an unreachable channel ends it silently, because render() already shows the reason.
void ServiceOrderCaseSendTextDialog::onSendPressed()
{
    const ServiceOrderCaseSendTextState& s = m_texts->state();
    if (s.isLocked())
        return;
    if (!s.channel) {
        focusChannelRow();
        return;
    }
    const ServiceOrderCaseSendTextOffer o = offer();
    if (!o.chosen) {
        // With an empty offer there is nothing to pick, so no missing pick is reported.
        if (!o.texts.isEmpty()) {
            m_texts->onTextMissing();
            focusListEntry();
        }
        return;
    }
    if (o.chosen->block)
        return;
    if (!ServiceOrderCaseMessaging::of(m_caseCubit->state()).reachableChannels().contains(*s.channel))
        return;
    spawn(m_texts->onSubmitted(), QStringLiteral("ServiceOrderCaseSendTextDialog.send"));
}

// Refused during a send, as its answer decides how the dialog ends. The popped false stands for a
// close without a confirmed send.
void ServiceOrderCaseSendTextDialog::requestClose()
{
    if (m_texts->state().isWriting())
        return;
    if (frame)
        frame->pop(QVariant(false));
}

// Completes when the dialog has closed and tells whether a text was sent. The texts cubit lives
// for one opening, so its picks and a lock from an unknown outcome don't carry over to the next.
QCoro::Task<bool> ServiceOrderCaseSendTextDialog::open(QWidget* context,
                                                       std::shared_ptr<ServiceOrderCaseCubit> caseCubit,
                                                       std::optional<MessageTypeENUM> initialChannel)
{
    const ServiceOrderCaseState& s = caseCubit->state();
    auto texts = std::make_shared<ServiceOrderCaseSendTextCubit>(
        initialChannel, s.storeUid, caseCubit->serviceOrderUid(), caseCubit->serviceRepository(),
        TemplateRepository(caseCubit->serviceRepository().api()), caseCubit->user());
    // Built before the frame, because the initial focus below needs an existing segment.
    auto* view = new ServiceOrderCaseSendTextDialog(caseCubit, texts, initialChannel);
    DialogLayer* layer = serviceOrderCaseWritingFrame(
        view,
        {.title = AppLocalizations::current().serviceOrderSendTextTitle(),
         .width = kSendTextDialogWidth,
         .name = QStringLiteral("ServiceOrderCaseSendText"),
         .initialFocus = view->channelSegment(initialChannel.value_or(MessageTypeENUM::sms))});
    // Started without waiting, so the dialog opens at once and shows the working indicator during
    // the read.
    spawn(texts->onInit(), QStringLiteral("ServiceOrderCaseSendTextDialog.open"));
    auto showing = openLayer(context, layer);
    const std::optional<QVariant> result = co_await std::move(showing);
    texts->close();
    co_return serviceOrderCaseWritten(result);
}

// Opens the dialog under the rule that also governs the portal link, and does nothing without a
// cubit, a loaded order or a known reach. After a confirmed send the case is told, so it can take
// in the change; a lost answer was already handled inside the dialog.
QCoro::Task<void> onSendServiceOrderCaseText(QWidget* context, std::shared_ptr<ServiceOrderCaseCubit> caseCubit,
                                             std::optional<MessageTypeENUM> initialChannel)
{
    if (!caseCubit)
        co_return;
    const ServiceOrderCaseState& s = caseCubit->state();
    const std::optional<ServiceOrderCaseReach> reach = s.reach();
    if (!s.serviceOrder.data || !reach || !serviceOrderCaseOffersPortalLink(*s.serviceOrder.data, *reach))
        co_return;
    auto opening = ServiceOrderCaseSendTextDialog::open(context, caseCubit, initialChannel);
    const bool sent = co_await std::move(opening);
    if (sent) {
        auto rereading = caseCubit->onCaseWritten();
        co_await std::move(rereading);
    }
}

} // namespace tallyra
