/*
 * Shows the terms of a case in a dialog where an acceptance can be recorded or voided. Buttons
 * start coroutines that act on the shared ServiceOrderTermsCubit; its changed signal leads to
 * onChanged, and render() builds the content anew from the state. Since widgets come and go with
 * each render and a dialog may close during a wait, callbacks and coroutines hold QPointers and
 * test them before use. open() owns the cubit's lifetime and returns whether the case changed,
 * upon which the outer case is read again.
 */
#include "service/service_order_case/terms/service_order_terms_dialog.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include "core/diagnostics/failure_text.h"
#include "core/extensions/focus_extensions.h"
#include "core/keyboard/callback_shortcuts.h"
#include "core/state/spawn.h"
#include "core/theme/app_theme.h"
#include "core/theme/color_theme.h"
#include "core/theme/control_styles.h"
#include "core/theme/readable_colors.h"
#include "core/theme/symbol_icon.h"
#include "core/theme/view_styles.h"
#include "core/time/clock.h"
#include "data/device/device_manager.h"
#include "data/models/service/service_order_records.h"
#include "l10n/app_localizations.h"
#include "l10n/l10n.h"
#include "service/service_order_case/rules/service_order_case_timeline.h"
#include "service/service_order_case/rules/service_order_terms.h"
#include "service/service_order_case/state/service_order_case_cubit.h"
#include "service/service_order_case/terms/service_order_terms_cubit.h"
#include "service/service_order_case/terms/service_order_terms_link.h"
#include "service/service_order_case/terms/service_order_terms_signature.h"
#include "service/service_order_case/terms/service_order_terms_signing_dialog.h"
#include "service/service_order_case/terms/service_order_terms_text_widget.h"
#include "service/service_order_intake/widgets/service_order_intake_caution_line.h"
#include "service/widgets/service_order_case_writing_frame.h"
#include "widgets/banner.h"
#include "widgets/buttons.h"
#include "widgets/global_dialog.h"
#include "widgets/input_dialogs.h"
#include "widgets/key_values.h"
#include "widgets/layout_clear.h"
#include "widgets/scrolling.h"
#include "widgets/working_indicator.h"

namespace tallyra {

namespace {

constexpr char32_t kTermsPenGlyph = 0xE3C9;
constexpr char32_t kTermsBlockGlyph = 0xE14B;
constexpr char32_t kTermsExpandMore = 0xE5CF;
constexpr char32_t kTermsExpandLess = 0xE5CE;

QString termsAcceptedAt(const api::DateTime& time)
{
    // Zone and current time are passed in explicitly, so the text follows the zone returned here
    // and appClock() instead of the device's own settings.
    const QTimeZone zone = serviceOrderTermsTenantZone();
    const AppLocalizations& l = AppLocalizations::current();
    return formatServiceOrderCaseEventAt(time.toQDateTime(), intlLocale(), l, appClock().now(), zone);
}

QLabel* termsPlainLabel(const QString& text, ControlText role, std::optional<QColor> color = std::nullopt)
{
    auto* label = new QLabel(text);
    // QLabel's default format guesses whether text is rich. A void reason containing HTML tags
    // would then be rendered as markup; plain text shows it as typed.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    ControlStyles::label(label, role, color);
    return label;
}

QWidget* termsAcceptedChip(bool accepted)
{
    const AppLocalizations& l = AppLocalizations::current();
    const ColorTheme& colors = ThemeManager::instance().palette();
    auto* chip = new QLabel(accepted ? l.serviceOrderTermsAccepted() : l.serviceOrderTermsNotAccepted());
    chip->setObjectName(QStringLiteral("serviceOrderTermsAcceptedChip"));
    chip->setProperty("accepted", accepted);
    chip->setTextFormat(Qt::PlainText);
    const TextOnFill tone = accepted ? ReadableColors::done(colors) : ReadableColors::waiting(colors);
    const QColor text = tone.text;
    const QColor fill = tone.fill;
    // Keeps the chip at the size of its text; a growing policy would let the layout stretch the
    // coloured fill.
    chip->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    ViewStyles::chipLabel(chip, ViewStyles::opaque(text), ViewStyles::opaque(fill), 12, 4, 12, true);
    return chip;
}

QWidget* termsStandingView(const ServiceTermsAcceptance& acceptance)
{
    const AppLocalizations& l = AppLocalizations::current();
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("serviceOrderTermsStanding"));
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new GlobalFlexKeyValueWidget(
        {.label = l.serviceOrderTermsAccepted(), .value = termsAcceptedAt(acceptance.acceptedAt)}));
    column->addSpacing(4);
    column->addWidget(
        new GlobalFlexKeyValueWidget({.label = l.serviceOrderTermsMethodLabel(), .value = label(acceptance.method)}));
    if (const std::optional<QByteArray> png = serviceOrderTermsSignaturePng(acceptance.signature)) {
        auto* image = new ServiceOrderTermsSignatureImage(*png);
        if (image->hasImage()) {
            column->addSpacing(8);
            auto* row = new QHBoxLayout;
            row->setContentsMargins(0, 0, 0, 0);
            // The stretches 1 and 3 share the row: of 400 pixels, the label gets about 100 and the
            // image cell about 300, leaving spacing aside.
            row->addWidget(termsPlainLabel(l.serviceOrderTermsSignatureLabel(), ControlText::body), 1, Qt::AlignTop);
            auto* cell = new QHBoxLayout;
            cell->addWidget(image, 0, Qt::AlignLeft | Qt::AlignTop);
            cell->addStretch(1);
            row->addLayout(cell, 3);
            column->addLayout(row);
        } else {
            // The image was created without a parent and has not entered a layout, so nothing else
            // would free it when its bytes hold no picture.
            delete image;
        }
    }
    return box;
}

QWidget* termsEarlierView(const ServiceTermsAcceptance& acceptance)
{
    const AppLocalizations& l = AppLocalizations::current();
    const QColor muted = ThemeManager::instance().palette().textMedium;
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("serviceOrderTermsEarlier"));
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* head = new QHBoxLayout;
    head->setSpacing(4);
    QLabel* method = termsPlainLabel(label(acceptance.method), ControlText::body, muted);
    QFont semi = method->font();
    semi.setWeight(QFont::DemiBold);
    method->setFont(semi);
    // termsPlainLabel turns wrapping on. It is switched off for the three labels of this row,
    // which would otherwise break into several lines when squeezed beside each other; the void
    // reason below keeps it.
    method->setWordWrap(false);
    head->addWidget(method);
    QLabel* dot = termsPlainLabel(QStringLiteral("\u00B7"), ControlText::body, muted);
    dot->setWordWrap(false);
    head->addWidget(dot);
    QLabel* when = termsPlainLabel(termsAcceptedAt(acceptance.acceptedAt), ControlText::body, muted);
    when->setWordWrap(false);
    head->addWidget(when);
    head->addStretch(1);
    column->addLayout(head);
    column->addWidget(termsPlainLabel(l.serviceOrderTermsHistoryVoided(acceptance.voidReason), ControlText::body));
    return box;
}

QWidget* termsDivider()
{
    auto* line = new QWidget;
    line->setObjectName(QStringLiteral("serviceOrderTermsDivider"));
    line->setFixedHeight(1);
    line->setAttribute(Qt::WA_StyledBackground);
    ViewStyles::box(line, QStringLiteral("#serviceOrderTermsDivider"),
                    ViewStyles::BoxLook().filled(ViewStyles::opaque(ThemeManager::instance().palette().divider)));
    return line;
}

} // namespace

ServiceOrderTermsDialog::ServiceOrderTermsDialog(std::shared_ptr<ServiceOrderTermsCubit> terms, bool isOwner,
                                                 std::optional<ServiceSettings> serviceSettings,
                                                 ServiceRepository repository, TallyraUser user, bool touchMode,
                                                 QWidget* parent)
    : QWidget(parent), m_terms(std::move(terms)), m_isOwner(isOwner), m_settings(std::move(serviceSettings)),
      m_repository(std::move(repository)), m_user(std::move(user)), m_touchMode(touchMode)
{
    setObjectName(QStringLiteral("ServiceOrderTermsDialog"));
    const AppLocalizations& l = AppLocalizations::current();
    QPointer<ServiceOrderTermsDialog> self(this);
    // The flag as last handled by onChanged, which compares against it to tell a real acceptance
    // or void from other state changes.
    m_accepted = m_terms->state().serviceOrder.termsAccepted;
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* top = new QHBoxLayout;
    top->setContentsMargins(0, 0, 0, 0);
    m_chipSlot = new QVBoxLayout;
    m_chipSlot->setContentsMargins(0, 0, 0, 0);
    top->addLayout(m_chipSlot);
    top->addStretch(1);
    ButtonOptions recordOptions;
    recordOptions.symbol = kTermsPenGlyph;
    // Record gets the autofocus when it can be used, and the close button below is given the
    // opposite flag. Both are fixed at construction; later moves of the focus go through
    // focusAfterChange.
    recordOptions.autofocus = canRecord();
    m_record = GlobalButtonPrimary::submit(
        [self] {
            if (self)
                self->record();
        },
        recordOptions, l.serviceOrderStatusTermsRecord());
    m_record->setObjectName(QStringLiteral("ServiceOrderTermsRecord"));
    top->addWidget(m_record, 0, Qt::AlignVCenter);
    column->addLayout(top);
    column->addSpacing(12);

    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("serviceOrderTermsScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* inner = new QWidget;
    inner->setObjectName(QStringLiteral("serviceOrderTermsContent"));
    ViewStyles::transparent(inner, QStringLiteral("#serviceOrderTermsContent"));
    scroll->viewport()->setAutoFillBackground(false);
    ViewStyles::transparent(scroll, QStringLiteral("QScrollArea"));
    m_scroll = scroll;
    m_content = new QVBoxLayout(inner);
    m_content->setContentsMargins(4, 4, 4, 4);
    m_content->setSpacing(0);
    // Binds the widget's minimum and maximum size to those of the layout. The scroll area may
    // resize its widget, and without the minimum it could squeeze the rows together instead of
    // scrolling.
    m_content->setSizeConstraint(QLayout::SetMinAndMaxSize);
    // setWidget() switches autoFillBackground on for the widget it takes, so the call that
    // switches it off has to come after this one.
    scroll->setWidget(inner);
    // The scroll area paints its child with the page colour; the content sits on the dialog.
    inner->setAutoFillBackground(false);
    // The upper bound that belongs to the minimum set in fitScroll; both use 500 and need to be
    // changed together.
    scroll->setMaximumHeight(500);
    column->addWidget(new GlobalScrollShadowWidget(scroll));
    column->addSpacing(20);
    m_close = serviceOrderCaseCloseButton(this, l.close(), QStringLiteral("ServiceOrderTermsClose"), !canRecord());
    column->addWidget(m_close);
    // The shortcut also works while the Record button is hidden, so it needs the same condition as
    // the button's visibility.
    GlobalCallbackShortcuts::attach(this, GlobalFormShortcuts::bindingsFor({.onSubmit = [self] {
                                        if (self && self->canRecord())
                                            self->record();
                                    }}));
    // Coroutines share ownership of the cubit and may outlive the dialog. With this as the
    // receiver, the connection ends when the dialog is destroyed.
    connect(m_terms.get(), &CubitBase::changed, this, &ServiceOrderTermsDialog::onChanged);
    render();
}

// Read from the live state on each call. Visibility, shortcut, record() and the choice of focus
// all rely on it, so they change together once an acceptance arrives or is voided.
bool ServiceOrderTermsDialog::canRecord() const { return m_isOwner && !m_terms->state().serviceOrder.termsAccepted; }

void ServiceOrderTermsDialog::record()
{
    if (!canRecord())
        return;
    spawn(onRecordServiceOrderTermsAcceptance(this, m_terms, m_repository, m_user, m_touchMode),
          QStringLiteral("ServiceOrderTermsDialog.record"));
}

void ServiceOrderTermsDialog::requestClose()
{
    // While a void is being written the dialog stays open, so that its outcome can still be shown;
    // render() disables the close button under the same condition.
    if (m_terms->state().voidWrite.isInProgress())
        return;
    // The popped value is what open() receives as the layer's result.
    if (frame)
        frame->pop(QVariant(m_terms->state().hasChanged));
}

void ServiceOrderTermsDialog::onChanged()
{
    // Asked before render(), which discards the Void button and may create another. Without this
    // the keyboard focus would be lost at each state change, for instance when the void starts
    // writing.
    const bool focused = m_void && m_void->hasFocus();
    render();
    if (focused && m_void)
        FocusNodeX::requestFocus(m_void);
    const bool accepted = m_terms->state().serviceOrder.termsAccepted;
    // Only a flip of the flag moves the focus on. After a void, m_accepted is true and accepted is
    // false, so Record, visible again, receives it; a newly arrived list leaves the focus where it
    // is.
    if (accepted == m_accepted)
        return;
    m_accepted = accepted;
    QPointer<ServiceOrderTermsDialog> self(this);
    // Left to the next turn of the event loop, so that the focus is set after the handling of this
    // change has finished.
    QTimer::singleShot(0, this, [self] {
        if (self)
            self->focusAfterChange();
    });
}

void ServiceOrderTermsDialog::focusAfterChange()
{
    // Accepted again: the focus goes to Close, the safe button; the red Void never takes it by itself.
    QWidget* target = canRecord() ? static_cast<QWidget*>(m_record) : nullptr;
    // Close is the fallback in both cases: when nothing can be recorded, and when Record is not on
    // screen.
    if (target && target->isVisible())
        FocusNodeX::requestFocus(target);
    else
        FocusNodeX::requestFocus(m_close);
}

void ServiceOrderTermsDialog::render()
{
    const AppLocalizations& l = AppLocalizations::current();
    const ServiceOrderTermsState& s = m_terms->state();
    const ServiceOrder& c = s.serviceOrder;
    if (m_chip) {
        // deleteLater() takes effect once control returns to the event loop. Hiding the old chip
        // first avoids showing two chips side by side until then.
        m_chip->hide();
        m_chip->deleteLater();
    }
    m_chip = termsAcceptedChip(c.termsAccepted);
    m_chipSlot->addWidget(m_chip, 0, Qt::AlignLeft | Qt::AlignVCenter);
    m_record->setVisible(canRecord());

    clearLayoutWidgets(m_content);
    // Both buttons lived in the content just cleared. They are set again below only if they are
    // rebuilt, so null means the button is not shown. Record and Close lie outside m_content and
    // survive each render.
    m_void = nullptr;
    m_history = nullptr;
    QPointer<ServiceOrderTermsDialog> self(this);
    const bool held = serviceOrderTermsHeld(c, m_settings);
    if (held) {
        auto* line =
            new ServiceOrderIntakeCautionLineWidget(l.serviceOrderTermsHeld(), cautionAmber(), ViewGlyph::warning);
        line->setObjectName(QStringLiteral("serviceOrderTermsHeld"));
        m_content->addWidget(line);
    }
    const QString text = c.termsText.trimmed();
    if (!text.isEmpty()) {
        // Gaps are added only below something already shown. A held case with text gets 16 between
        // the two and 8 before the link; a case with a link alone starts without a gap.
        if (held)
            m_content->addSpacing(16);
        m_content->addWidget(new ServiceOrderTermsTextWidget(text));
    }
    if (!c.termsUrl.trimmed().isEmpty()) {
        if (held || !text.isEmpty())
            m_content->addSpacing(8);
        m_content->addWidget(new ServiceOrderTermsLinkWidget(c.termsUrl));
    }
    if (s.acceptances.isInProgress()) {
        m_content->addSpacing(16);
        m_content->addWidget(new GlobalWorkingIndicatorWidget(50), 0, Qt::AlignHCenter);
    }
    // Progress, error and acceptance are tested independently, so after a failed reread the error
    // stands above the acceptance that is still loaded.
    if (const std::optional<QString> error = s.acceptancesReadError()) {
        m_content->addSpacing(16);
        auto* line = new ServiceOrderIntakeCautionLineWidget(*error, destructiveRed(), ViewGlyph::warning);
        line->setObjectName(QStringLiteral("serviceOrderTermsReadError"));
        m_content->addWidget(line);
    }
    // Empty while the case is not accepted, and also until the list of acceptances has been read;
    // the Void button is missing for as long.
    if (const std::optional<ServiceTermsAcceptance> standing = s.standingAcceptance()) {
        m_content->addSpacing(16);
        m_content->addWidget(termsDivider());
        m_content->addSpacing(16);
        m_content->addWidget(termsStandingView(*standing));
        if (m_isOwner) {
            m_content->addSpacing(12);
            ButtonOptions options;
            options.symbol = kTermsBlockGlyph;
            options.working = s.voidWrite.isInProgress();
            options.destructive = true;
            // The callback outlives this render and the state it read from, so it captures its own
            // copy of the acceptance.
            const ServiceTermsAcceptance acceptance = *standing;
            m_void = new GlobalButton(
                GlobalButtonKind::secondary, l.serviceOrderTermsVoid(),
                [self, acceptance] {
                    if (self)
                        spawn(onVoidServiceOrderTermsAcceptance(self, self->m_terms, acceptance),
                              QStringLiteral("ServiceOrderTermsDialog.void"));
                },
                options);
            m_void->setObjectName(QStringLiteral("ServiceOrderTermsVoid"));
            m_content->addWidget(m_void, 0, Qt::AlignLeft);
        }
    }
    // Placed outside the block above, so a failed void stays visible whether or not an acceptance
    // is standing. It goes away once voidWrite is in progress again or complete.
    if (s.voidWrite.isError()) {
        m_content->addSpacing(12);
        auto* line = new ServiceOrderIntakeCautionLineWidget(failureText(s.voidWrite.error), destructiveRed(),
                                                             ViewGlyph::warning);
        line->setObjectName(QStringLiteral("serviceOrderTermsVoidError"));
        m_content->addWidget(line);
    }
    const QList<ServiceTermsAcceptance> earlier = s.earlierAcceptances();
    if (!earlier.isEmpty()) {
        m_content->addSpacing(16);
        m_content->addWidget(termsDivider());
        m_content->addSpacing(12);
        ButtonOptions options;
        // m_showsHistory is a member and therefore survives the rebuild, so an opened history
        // stays open when the state changes.
        options.symbol = m_showsHistory ? kTermsExpandLess : kTermsExpandMore;
        options.leftAligned = true;
        m_history = new GlobalButton(
            GlobalButtonKind::text, l.serviceOrderTermsHistory(),
            [self] {
                if (!self)
                    return;
                self->m_showsHistory = !self->m_showsHistory;
                // The pressed button is replaced by this render, so the focus is requested for the
                // new m_history, which is null if no earlier acceptances are left.
                self->render();
                if (self->m_history)
                    FocusNodeX::requestFocus(self->m_history);
            },
            options);
        m_history->setObjectName(QStringLiteral("serviceOrderTermsHistory"));
        m_content->addWidget(m_history, 0, Qt::AlignLeft);
        if (m_showsHistory)
            for (const ServiceTermsAcceptance& acceptance : earlier) {
                m_content->addSpacing(8);
                m_content->addWidget(termsEarlierView(acceptance));
            }
    }
    m_close->setButtonDisabled(s.voidWrite.isInProgress());
    fitScroll();
    // Again once the new rows have their sizes.
    QPointer<ServiceOrderTermsDialog> fit(this);
    QTimer::singleShot(0, this, [fit] {
        if (fit)
            fit->fitScroll();
    });
}

void ServiceOrderTermsDialog::fitScroll()
{
    // As high as the content, up to 500, then it scrolls.
    m_content->activate();
    QWidget* inner = m_scroll->widget();
    // Before the first layout the viewport may have no width, and 592 is used instead; the second
    // fit, queued by render(), can then measure the real one.
    const int width = m_scroll->viewport()->width() > 0 ? m_scroll->viewport()->width() : 592;
    // Wrapped labels get taller as the width shrinks, so a layout with such labels is measured at
    // the actual width instead of by its size hint.
    const int needed = inner->hasHeightForWidth() ? inner->heightForWidth(width) : inner->sizeHint().height();
    // Content needing 320 with a hint of 300 gives a minimum of 320. Content needing 900 is cut to
    // 500, which is also the maximum, and scrolls.
    m_scroll->setMinimumHeight(qMin(500, qMax(needed, inner->sizeHint().height())));
}

QCoro::Task<bool> ServiceOrderTermsDialog::open(QWidget* context, ServiceOrderTermsDialogPage page)
{
    auto terms = std::make_shared<ServiceOrderTermsCubit>(page.serviceOrder, page.storeUid, page.repository, page.user);
    // Any relation to the case other than ServiceOrderCaseStoreENUM::other allows recording and
    // voiding.
    const bool isOwner = page.reach.caseStore != ServiceOrderCaseStoreENUM::other;
    auto* view =
        new ServiceOrderTermsDialog(terms, isOwner, page.serviceSettings, page.repository, page.user, page.touchMode);
    // The view is not on screen yet, when isVisible() would be false for its buttons.
    // isVisibleTo(view) tells whether Record will show once the view does, and so which button
    // starts with the focus.
    DialogLayer* layer = serviceOrderCaseWritingFrame(
        view,
        {.title = AppLocalizations::current().serviceOrderTermsTitle(),
         .width = 640,
         .name = QStringLiteral("ServiceOrderTerms"),
         .initialFocus = view->recordButton()->isVisibleTo(view) ? view->recordButton() : view->closeButton()});
    // Spawned instead of awaited, so the dialog opens at once and displays the progress of the
    // read.
    spawn(terms->onInit(), QStringLiteral("ServiceOrderTermsDialog.open"));
    auto showing = openLayer(context, layer);
    const std::optional<QVariant> result = co_await std::move(showing);
    // A layer that ends without a value, so not through requestClose, still reports a change,
    // because the cubit's own flag is used then.
    const bool changed = result && result->isValid() ? result->toBool() : terms->state().hasChanged;
    // Comes after the flag is read, and ends a look that may still be waiting for a void to land.
    terms->close();
    co_return changed;
}

QCoro::Task<void> onOpenServiceOrderCaseTerms(QWidget* context, std::shared_ptr<ServiceOrderCaseCubit> caseCubit,
                                              ServiceRepository repository, TallyraUser user, bool touchMode)
{
    const ServiceOrderCaseState& s = caseCubit->state();
    const std::optional<ServiceOrderCaseReach> reach = s.reach();
    // All three are needed to fill the page below: a loaded case, a known reach, and terms on that
    // case.
    if (!s.serviceOrder.data || !reach || !serviceOrderHasTerms(*s.serviceOrder.data))
        co_return;
    QPointer<QWidget> view(context);
    // The fields are filled by position and copied out of the state here, since s refers to live
    // state that may change while the dialog is open.
    ServiceOrderTermsDialogPage page{repository, user, s.storeUid, *reach, *s.serviceOrder.data, s.serviceSettings.data,
                                     touchMode};
    auto opening = ServiceOrderTermsDialog::open(context, std::move(page));
    const bool changed = co_await std::move(opening);
    // An unchanged case costs no further read, and none is made when the calling widget is gone.
    if (changed && view) {
        auto reread = caseCubit->onReread();
        co_await std::move(reread);
    }
}

QCoro::Task<void> onRecordServiceOrderTermsAcceptance(QWidget* context, std::shared_ptr<ServiceOrderTermsCubit> terms,
                                                      ServiceRepository repository, TallyraUser user, bool touchMode)
{
    if (terms->state().serviceOrder.termsAccepted)
        co_return;
    // No keys: every opening mints its own.
    ServiceOrderTermsSigningPage page{repository, user, terms->storeUid(), {}, touchMode};
    auto signing = onGetServiceOrderTermsSignature(context, std::move(page), terms->state().serviceOrder);
    const ServiceOrderTermsSigningOutcomeENUM outcome = co_await std::move(signing);
    // After none, hasChanged is set only if the reread case differs; after any other outcome
    // onAcceptanceRecorded sets it straight away.
    if (outcome == ServiceOrderTermsSigningOutcomeENUM::none) {
        // The customer may have accepted in the portal meanwhile.
        auto reread = terms->onReread();
        co_await std::move(reread);
    } else {
        auto recorded = terms->onAcceptanceRecorded();
        co_await std::move(recorded);
    }
}

QCoro::Task<void> onVoidServiceOrderTermsAcceptance(QWidget* context, std::shared_ptr<ServiceOrderTermsCubit> terms,
                                                    ServiceTermsAcceptance acceptance)
{
    // onAcceptanceVoided has the same guard, but testing here avoids asking for a reason that
    // would then be dropped.
    if (terms->state().voidWrite.isInProgress())
        co_return;
    QPointer<QWidget> view(context);
    const AppLocalizations& l = AppLocalizations::current();
    GlobalTextareaDialogOptions options;
    options.dialogSubtitle = l.serviceOrderTermsVoidBody();
    options.fieldLabel = l.reason();
    // Empty at first; after a refused void it holds the earlier reason, so it need not be typed
    // again.
    options.initialValue = terms->state().refusedVoidReason;
    options.required = true;
    options.requiredMessage = l.serviceOrderTermsVoidReasonRequired();
    options.confirmLabel = l.serviceOrderTermsVoid();
    auto asking = GlobalTextareaDialog::open(context, l.serviceOrderTermsVoidTitle(), options);
    const std::optional<TextareaDialogResult> answer = co_await std::move(asking);
    // A dismissed question voids nothing, and neither does an answer that arrives after the dialog
    // was destroyed.
    if (!answer || !view)
        co_return;
    auto voiding = terms->onAcceptanceVoided(acceptance.acceptanceUid, answer->text);
    const AsyncState<> result = co_await std::move(voiding);
    // A failure needs no banner, since render() draws it from voidWrite; an idle result means
    // another void was already being written.
    if (result.isComplete() && view)
        GlobalBanner::showSuccessBanner(l.serviceOrderTermsVoided());
}

} // namespace tallyra
