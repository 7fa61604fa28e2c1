#include "app/devtools/devtools_dialog.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStackedLayout>
#include <QVBoxLayout>

#include "app/devtools/cubit/devtools_cubit.h"
#include "app/devtools/exclude/http_log_exclude_dialogs.h"
#include "app/devtools/gate/devtools_gate.h"
#include "app/devtools/gate/devtools_unlock_dialog.h"
#include "app/devtools/http_log/http_log_repository.h"
#include "app/devtools/http_log_item_open/http_log_item_open_dialog.h"
#include "app/devtools/widgets/devtools_glyphs.h"
#include "app/devtools/widgets/http_log_chips.h"
#include "app/devtools/widgets/http_log_list_view.h"
#include "core/state/spawn.h"
#include "core/theme/app_theme.h"
#include "core/theme/control_styles.h"
#include "core/theme/painted_box.h"
#include "core/theme/symbol_icon.h"
#include "core/theme/view_text_sizes.h"
#include "core/ui/keyboard_traversal.h"
#include "data/device/device_manager.h"
#include "data/models/device_info.h"
#include "widgets/buttons.h"
#include "widgets/choice_controls.h"
#include "widgets/dialog_host.h"
#include "widgets/flow_layout.h"
#include "widgets/global_dialog.h"
#include "widgets/list_tiles.h"
#include "widgets/scrolling.h"
#include "widgets/text_field.h"

namespace tallyra {

namespace {
const QString kDevtoolsDialogLog = QStringLiteral("DevtoolsDialog");
const QColor kDevtoolsRed = QColor::fromRgb(0xC2, 0x0A, 0x0A);
const QColor kDevtoolsAmber = QColor::fromRgb(0x8F, 0x66, 0x00);
constexpr int kChipLongPressMs = 500;
constexpr Method kChipMethods[] = {Method::HEAD, Method::GET, Method::POST, Method::PUT, Method::PATCH, Method::DELETE};

// The one open developer tools dialog (the process-wide key of the dialog frame).
QPointer<GlobalDialog>& openDevtoolsFrame()
{
    static QPointer<GlobalDialog> frame;
    return frame;
}

QString devtoolsGlyph(char32_t codePoint) { return QString::fromUcs4(&codePoint, 1); }

QFont chipLabelFont()
{
    QFont font = QGuiApplication::font();
    font.setPixelSize(viewTextSizes().devtoolsPixels);
    font.setWeight(QFont::Medium);
    return font;
}

QLabel* devtoolsCaption(const QString& text)
{
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    ControlStyles::label(label, ControlText::body, ThemeManager::instance().palette().textMedium);
    return label;
}
} // namespace

// ---- chip

HTTPLogFilterChipWidget::HTTPLogFilterChipWidget(Options options, QWidget* parent)
    : QAbstractButton(parent), m_options(std::move(options))
{
    setCursor(Qt::PointingHandCursor);
    setOptions(m_options);
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (m_longPressFired) {
            m_longPressFired = false;
            return;
        }
        if (m_options.onTap)
            m_options.onTap();
    });
}

void HTTPLogFilterChipWidget::setOptions(Options options)
{
    m_options = std::move(options);
    setText(m_options.label);
    setToolTip(m_options.tooltip);
    setFocusPolicy(m_options.onTap ? Qt::StrongFocus : Qt::NoFocus);
    setCursor(m_options.onTap ? Qt::PointingHandCursor : Qt::ArrowCursor);
    updateGeometry();
    update();
}

QColor HTTPLogFilterChipWidget::labelPaintColor() const
{
    const ColorTheme& palette = ThemeManager::instance().palette();
    if (m_options.selected)
        return palette.primaryButtonForeground();
    return m_options.labelColor.value_or(palette.primary);
}

QSize HTTPLogFilterChipWidget::sizeHint() const
{
    const QFontMetrics metrics(chipLabelFont());
    int width = 24 + metrics.horizontalAdvance(m_options.label);
    if (m_options.icon)
        width += 18 + 6;
    if (m_options.showCheckmark && m_options.selected)
        width += 18 + 4;
    return {width, 32};
}

void HTTPLogFilterChipWidget::paintEvent(QPaintEvent*)
{
    const ColorTheme& palette = ThemeManager::instance().palette();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 8, 8);
    p.fillPath(shape, m_options.selected ? palette.primary : palette.primaryBright());
    if (hasFocus()) {
        p.setPen(QPen(palette.focusedBorder(), 2));
        p.drawPath(shape);
    }
    const QColor color = labelPaintColor();
    int x = 12;
    auto glyph = [&](char32_t codePoint) {
        if (const auto font = symbolIconFont(18)) {
            p.setFont(*font);
            p.setPen(color);
            p.drawText(QRect(x, 0, 18, height()), Qt::AlignCenter, devtoolsGlyph(codePoint));
        }
        x += 18 + 4;
    };
    if (m_options.showCheckmark && m_options.selected)
        glyph(DevtoolsGlyph::check);
    if (m_options.icon) {
        glyph(m_options.icon);
        x += 2;
    }
    p.setFont(chipLabelFont());
    p.setPen(color);
    p.drawText(QRect(x, 0, width() - x - 12, height()), Qt::AlignLeft | Qt::AlignVCenter, m_options.label);
}

void HTTPLogFilterChipWidget::mousePressEvent(QMouseEvent* event)
{
    m_longPressFired = false;
    if (!m_options.onTap && !m_options.onLongPress) {
        event->ignore();
        return;
    }
    QAbstractButton::mousePressEvent(event);
    if (m_options.onLongPress && event->button() == Qt::LeftButton) {
        QPointer<HTTPLogFilterChipWidget> self(this);
        m_longPress = appClock().singleShot(kChipLongPressMs, [self] {
            if (!self)
                return;
            self->m_longPressFired = true;
            self->m_options.onLongPress();
        });
    }
}

void HTTPLogFilterChipWidget::mouseReleaseEvent(QMouseEvent* event)
{
    m_longPress.cancel();
    QAbstractButton::mouseReleaseEvent(event);
}

// ---- texts

QString devtoolsTitle()
{
    try {
        const DeviceManager& device = DeviceManager::instance();
        if (device.hasOnboardingData() && device.hasDeviceInfo()) {
            const DeviceInfo& info = device.deviceInfo();
            return QStringLiteral("Devtools (%1 - %2)").arg(info.tenantInfo.name, info.storeInfo.name);
        }
    } catch (...) {}
    return QStringLiteral("Devtools");
}

QString devtoolsHiddenChipTooltip(bool showExcluded, int notRecordedCount)
{
    QStringList parts{showExcluded ? QStringLiteral("Showing hidden calls.") : QStringLiteral("Show hidden calls.")};
    if (notRecordedCount >= 1)
        parts.append(QString::number(notRecordedCount) + QStringLiteral(" not recorded."));
    parts.append(QStringLiteral("Long-press to manage excluded endpoints"));
    return parts.join(QLatin1Char(' '));
}

// ---- view

DevtoolsDialogView::DevtoolsDialogView(std::shared_ptr<DevtoolsCubit> cubit, QWidget* parent)
    : QWidget(parent), m_cubit(std::move(cubit))
{
    setObjectName(QStringLiteral("devtoolsDialogView"));
    const ColorTheme& palette = ThemeManager::instance().palette();
    QPointer<DevtoolsDialogView> self(this);

    // Title row.
    m_header = new QWidget;
    auto* headerRow = new QHBoxLayout(m_header);
    headerRow->setContentsMargins(0, 0, 0, 0);
    headerRow->setSpacing(8);
    auto* title = new QLabel(devtoolsTitle());
    title->setObjectName(QStringLiteral("devtoolsTitle"));
    title->setTextFormat(Qt::PlainText);
    title->setTextInteractionFlags(Qt::TextSelectableByMouse);
    ControlStyles::textStyle(title, ThemeManager::instance().theme().textTheme.titleLarge);
    headerRow->addWidget(title, 1);
    m_recordingDot = new PaintedBox({});
    m_recordingDot->setFixedSize(8, 8);
    headerRow->addWidget(m_recordingDot);
    m_recording = new QLabel;
    m_recording->setObjectName(QStringLiteral("devtoolsRecordingStatus"));
    m_recording->setTextFormat(Qt::PlainText);
    headerRow->addWidget(m_recording);
    auto* options = devtoolsIconButton(DevtoolsGlyph::moreHoriz, QStringLiteral("Options"), [self] {
        if (!self)
            return;
        QList<GlobalButtonOptionsItem> items;
        for (const MenuEntry& e : self->optionEntries())
            items.append({.label = e.label, .onPressed = e.run, .disabled = e.disabled});
        spawn(GlobalButtonOptions::showOptions(self->m_options, Qt::BottomEdge, items, true), kDevtoolsDialogLog);
    });
    options->setObjectName(QStringLiteral("devtoolsOptionsButton"));
    m_options = options;
    headerRow->addSpacing(8);
    headerRow->addWidget(options);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    // Summary chips.
    auto* summaryRow = new QWidget;
    auto* summaryFlow = new FlowLayout(summaryRow, 8, 8);
    for (int i = 0; i < 5; ++i) {
        auto* chip = new HTTPLogFilterChipWidget({});
        chip->setObjectName(QStringLiteral("devtoolsSummaryChip%1").arg(i));
        m_summary.append(chip);
        summaryFlow->addWidget(chip);
    }
    column->addWidget(summaryRow);

    // Search.
    GlobalTextFieldOptions search;
    search.label = QStringLiteral("Search");
    search.autofocus = true;
    search.onChanged = [self](const QString& text) {
        if (self)
            self->m_cubit->onSearchChanged(text);
    };
    m_search = new GlobalTextFieldWidget(search);
    m_search->setObjectName(QStringLiteral("devtoolsSearchField"));
    column->addWidget(new GlobalKeyboardTraversalWidget(
        {.mode = KeyboardTraversalModeENUM::direction, .handleArrowLeft = true, .handleArrowRight = true}, m_search));

    // Methods and view.
    auto* choices = new QWidget;
    auto* choicesRow = new QHBoxLayout(choices);
    choicesRow->setContentsMargins(0, 0, 0, 0);
    choicesRow->setSpacing(20);
    auto* methods = new QWidget;
    auto* methodsFlow = new FlowLayout(methods, 8, 8);
    methodsFlow->addWidget(devtoolsCaption(QStringLiteral("Methods")));
    for (Method m : kChipMethods) {
        auto* chip = new HTTPLogFilterChipWidget({});
        chip->setObjectName(QStringLiteral("devtoolsMethodChip") + methodName(m));
        m_methods.append(chip);
        methodsFlow->addWidget(chip);
    }
    choicesRow->addWidget(methods, 1);
    auto* view = new QWidget;
    auto* viewFlow = new FlowLayout(view, 8, 8);
    viewFlow->addWidget(devtoolsCaption(QStringLiteral("View")));
    for (HTTPLogViewModeENUM mode : {HTTPLogViewModeENUM::list, HTTPLogViewModeENUM::timeline}) {
        auto* chip = new HTTPLogFilterChipWidget({});
        chip->setObjectName(QStringLiteral("devtoolsViewChip") + HTTPLogViewMode::label(mode));
        m_modes.append(chip);
        viewFlow->addWidget(chip);
    }
    m_group = new GlobalCheckboxWidget({.onChanged =
                                            [self](bool) {
                                                if (self)
                                                    self->m_cubit->onToggleGroupIdenticalRequests();
                                            },
                                        .label = QStringLiteral("Group identical requests"),
                                        .checkboxFirst = true});
    m_group->setObjectName(QStringLiteral("devtoolsGroupCheckbox"));
    viewFlow->addWidget(m_group);
    choicesRow->addWidget(view, 0, Qt::AlignRight | Qt::AlignTop);
    column->addWidget(choices);

    // The log or its empty state.
    auto* area = new QWidget;
    m_area = new QStackedLayout(area);
    m_list = new HTTPLogListView({.open =
                                      [self](const HTTPLogEntry& e) {
                                          if (self)
                                              self->openEntry(e);
                                      },
                                  .hide =
                                      [self](const HTTPLogEntry& e) {
                                          if (self)
                                              self->hideEntry(e);
                                      }});
    m_area->addWidget(new GlobalScrollShadowWidget(m_list));
    m_emptyHolder = new QWidget;
    auto* emptyColumn = new QVBoxLayout(m_emptyHolder);
    emptyColumn->setContentsMargins(0, 0, 0, 0);
    m_area->addWidget(m_emptyHolder);
    column->addWidget(area, 1);
    Q_UNUSED(palette);

    connect(m_cubit.get(), &CubitBase::changed, this, &DevtoolsDialogView::render);
    m_shownRecording = !m_cubit->state().isLoggingEnabled;
    render();
}

DevtoolsDialogView::~DevtoolsDialogView() { m_cubit->close(); }

QWidget* DevtoolsDialogView::takeHeader()
{
    QWidget* header = m_header;
    m_header = nullptr;
    return header;
}

QList<DevtoolsDialogView::MenuEntry> DevtoolsDialogView::optionEntries() const
{
    const DevtoolsState& s = m_cubit->state();
    QPointer<const DevtoolsDialogView> self(this);
    auto cubit = m_cubit;
    QList<MenuEntry> entries;
    entries.append({QStringLiteral("Excluded endpoints…"), false, [self, cubit] {
                        if (self)
                            spawn(HTTPLogExcludedEndpointsDialog::open(self, cubit), kDevtoolsDialogLog);
                    }});
    entries.append({QStringLiteral("Clear %1 %2")
                        .arg(s.registeredCount)
                        .arg(s.registeredCount == 1 ? QStringLiteral("call") : QStringLiteral("calls")),
                    s.registeredCount == 0, [cubit] { cubit->onClearLogs(); }});
    if (s.isLoggingEnabled)
        entries.append({QStringLiteral("Pause recording"), false, [cubit] { cubit->onLoggingPaused(); }});
    else
        entries.append({QStringLiteral("Resume recording"), false, [cubit] { cubit->onLoggingResumed(); }});
    return entries;
}

void DevtoolsDialogView::render()
{
    const DevtoolsState& s = m_cubit->state();
    const ColorTheme& palette = ThemeManager::instance().palette();
    auto cubit = m_cubit;

    if (s.isLoggingEnabled) {
        m_recordingDot->setLook([](const ColorTheme&) { return BoxLook{.fill = kDevtoolsRed, .radius = 4}; });
        m_recording->setText(QStringLiteral("Recording · last 500 calls"));
        m_recording->setToolTip(QStringLiteral("Keeps the last 500 calls; the oldest are dropped"));
        ControlStyles::label(m_recording, ControlText::body, palette.textHigh);
    } else {
        m_recordingDot->setLook([](const ColorTheme& c) { return BoxLook{.fill = c.textDisabled, .radius = 4}; });
        m_recording->setText(QStringLiteral("Paused"));
        m_recording->setToolTip(QStringLiteral("New calls are not recorded. Resume from the ⋯ menu"));
        ControlStyles::label(m_recording, ControlText::body, palette.textMedium);
    }

    const HTTPLogSummary& sum = s.summary;
    m_summary[0]->setOptions(
        {.label = QString::number(sum.totalCount) + QStringLiteral(" Calls"),
         .selected = s.filter.isEmpty(),
         .onTap = [cubit] { cubit->onFiltersCleared(); },
         .tooltip = QStringLiteral("Show all calls (clears the Failed, Slow and method filters)")});
    m_summary[1]->setOptions(
        {.label = QString::number(sum.failedCount) + QStringLiteral(" Failed"),
         .selected = s.filter.quick == HTTPLogQuickFilterENUM::failures,
         .onTap = [cubit] { cubit->onQuickFilterChanged(HTTPLogQuickFilterENUM::failures); },
         .tooltip = QStringLiteral("Only failed calls (no answer or 4xx/5xx), including hidden endpoints"),
         .labelColor = sum.failedCount >= 1 ? std::optional<QColor>(kDevtoolsRed) : std::nullopt});
    m_summary[2]->setOptions({.label = QString::number(sum.slowCount) + QStringLiteral(" Slow"),
                              .selected = s.filter.quick == HTTPLogQuickFilterENUM::slow,
                              .onTap = [cubit] { cubit->onQuickFilterChanged(HTTPLogQuickFilterENUM::slow); },
                              .tooltip = QStringLiteral("Only slow calls (3000 ms or more)"),
                              .labelColor = sum.slowCount >= 1 ? std::optional<QColor>(kDevtoolsAmber) : std::nullopt});
    m_summary[3]->setOptions({.label = sum.medianMs ? QString::number(*sum.medianMs) + QStringLiteral(" ms Median")
                                                    : QStringLiteral("– Median"),
                              .tooltip = QStringLiteral("Median duration of the calls")});
    QPointer<DevtoolsDialogView> self(this);
    m_summary[4]->setOptions({.label = QString::number(s.hiddenCount) + QStringLiteral(" Hidden"),
                              .selected = s.showExcluded,
                              .onTap = [cubit] { cubit->onShowExcludedToggled(); },
                              .tooltip = devtoolsHiddenChipTooltip(s.showExcluded, s.notRecordedCount),
                              .icon = DevtoolsGlyph::noEntry,
                              .onLongPress =
                                  [self, cubit] {
                                      if (self)
                                          spawn(HTTPLogExcludedEndpointsDialog::open(self, cubit), kDevtoolsDialogLog);
                                  }});
    for (int i = 0; i < int(m_methods.size()); ++i) {
        const Method m = kChipMethods[i];
        m_methods[i]->setOptions({.label = methodName(m),
                                  .selected = s.filter.methods.contains(m),
                                  .onTap = [cubit, m] { cubit->onMethodFilterToggled(m); },
                                  .showCheckmark = true});
    }
    const HTTPLogViewModeENUM modes[] = {HTTPLogViewModeENUM::list, HTTPLogViewModeENUM::timeline};
    for (int i = 0; i < 2; ++i) {
        const HTTPLogViewModeENUM mode = modes[i];
        m_modes[i]->setOptions(
            {.label = HTTPLogViewMode::label(mode),
             .selected = s.viewMode == mode,
             .onTap = [cubit, mode] { cubit->onViewModeChanged(mode); },
             .tooltip = mode == HTTPLogViewModeENUM::list
                 ? QStringLiteral("All calls, newest first")
                 : QStringLiteral(
                     "Calls grouped per screen load with waterfall bars (turns off Group identical requests)")});
    }
    m_group->setValue(s.groupIdenticalRequests);

    if (s.emptyReason()) {
        renderEmpty(s);
        m_area->setCurrentIndex(1);
    } else {
        m_shownReason.reset();
        m_list->setState(s);
        m_area->setCurrentIndex(0);
    }
}

void DevtoolsDialogView::renderEmpty(const DevtoolsState& state)
{
    const HTTPLogEmptyReasonENUM reason = *state.emptyReason();
    if (m_shownReason == reason && m_shownRecording == state.isLoggingEnabled && m_empty)
        return;
    m_shownReason = reason;
    m_shownRecording = state.isLoggingEnabled;
    if (m_empty) {
        m_empty->setObjectName(QString());
        m_empty->hide();
        m_empty->deleteLater();
    }
    auto cubit = m_cubit;
    QPointer<DevtoolsDialogView> self(this);
    switch (reason) {
    case HTTPLogEmptyReasonENUM::nothingRegistered: {
        QList<DataEmptyAction> actions;
        if (!state.isLoggingEnabled)
            actions.append(
                {.label = QStringLiteral("Resume recording"), .onPressed = [cubit] { cubit->onLoggingResumed(); }});
        m_empty = new GlobalDataEmptyWidget(
            QStringLiteral("No requests captured yet"), DevtoolsGlyph::tetheringOff,
            state.isLoggingEnabled ? std::nullopt : std::optional<QString>(QStringLiteral("Paused")), actions);
        break;
    }
    case HTTPLogEmptyReasonENUM::noMatch:
        m_empty =
            new GlobalDataEmptyWidget(QStringLiteral("No requests match the filters"), DevtoolsGlyph::filterOff,
                                      std::nullopt, {{.label = QStringLiteral("Clear filters"), .onPressed = [self] {
                                                          if (self)
                                                              self->clearSearchAndFilters();
                                                      }}});
        break;
    case HTTPLogEmptyReasonENUM::allHidden:
        m_empty = new GlobalDataEmptyWidget(
            QStringLiteral("All matching calls are hidden by excluded endpoints"), DevtoolsGlyph::noEntry, std::nullopt,
            {{.label = QStringLiteral("Show hidden"), .onPressed = [cubit] { cubit->onShowExcludedToggled(); }}});
        break;
    }
    m_empty->setObjectName(QStringLiteral("devtoolsEmptyState"));
    m_empty->setFixedWidth(480);
    static_cast<QVBoxLayout*>(m_emptyHolder->layout())->addWidget(m_empty, 1, Qt::AlignCenter);
}

void DevtoolsDialogView::clearSearchAndFilters()
{
    m_search->setText(QString());
    m_cubit->onSearchAndFiltersCleared();
}

void DevtoolsDialogView::openEntry(const HTTPLogEntry& entry)
{
    spawn(HTTPLogItemOpenDialog::open(this, m_cubit, entry), kDevtoolsDialogLog);
}

void DevtoolsDialogView::hideEntry(const HTTPLogEntry& entry)
{
    spawn(onHideEndpoint(this, m_cubit, entry), kDevtoolsDialogLog);
}

bool isDevtoolsDialogOpen() { return !openDevtoolsFrame().isNull(); }

QCoro::Task<void> openDevtoolsDialog(const QWidget* context)
{
    if (isDevtoolsDialogOpen())
        co_return;
    QPointer<const QWidget> mounted(context);
    if (DevtoolsGate::instance().isLocked()) {
        auto unlock = DevtoolsUnlockDialog::open(context);
        const bool unlocked = co_await std::move(unlock);
        if (!unlocked || !mounted || isDevtoolsDialogOpen())
            co_return;
    }
    spawn(HTTPLogRepository::instance().ensureApiSpecLoaded(), kDevtoolsDialogLog);

    auto cubit = DevtoolsCubit::create();
    cubit->onInit();
    auto* view = new DevtoolsDialogView(cubit);
    GlobalDialogOptions frame;
    frame.header = view->takeHeader();
    frame.fullWidth = true;
    frame.fullHeight = true;
    auto* dialog = new GlobalDialog(frame, view);
    dialog->setObjectName(QStringLiteral("devtoolsDialog"));
    openDevtoolsFrame() = dialog;
    DialogLayer* layer = dialog->makeLayer();
    layer->setProperty("tallyraInitialFocus", QVariant::fromValue<QWidget*>(view->searchField()->editor()));
    auto shown = openLayer(mounted, layer);
    co_await std::move(shown);
}

} // namespace tallyra
