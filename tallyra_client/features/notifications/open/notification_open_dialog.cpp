#include "features/notifications/open/notification_open_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>
#include <memory>

#include "core/extensions/date_time_extensions.h"
#include "core/extensions/string_extensions.h"
#include "core/theme/app_theme.h"
#include "core/theme/control_styles.h"
#include "core/time/date_utils.h"
#include "l10n/app_localizations.h"
#include "widgets/content_box.h"
#include "widgets/copy_views.h"
#include "widgets/dialog_host.h"
#include "widgets/global_dialog.h"
#include "widgets/key_values.h"
#include "widgets/scrolling.h"
#include "widgets/styled_text.h"

namespace tallyra {

namespace {

constexpr int kNotificationDialogWidth = 800;
constexpr int kNotificationDialogMaxHeight = 700;
constexpr int kNotificationDialogMaxHeightWithFooter = 600;
constexpr int kNotificationDialogGap = 16;
constexpr int kNotificationFooterGap = 20;

QLabel* notificationBoldTitle(const QString& text)
{
    return styledLabel(text, [](const TextTheme& t, const ColorTheme&) { return t.titleSmall.withWeight(700); });
}

} // namespace

NotificationOpenDialog::NotificationOpenDialog(Notification notification, Options options, std::function<void()> close,
                                               QWidget* parent)
    : QWidget(parent), m_notification(std::move(notification)), m_options(std::move(options)),
      m_closeDialog(std::move(close))
{
    setObjectName(QStringLiteral("notificationOpenDialog"));
    const AppLocalizations& l = AppLocalizations::current();
    const AppTheme& theme = ThemeManager::instance().theme();

    m_header = new QWidget;
    auto* headerRow = new QHBoxLayout(m_header);
    headerRow->setContentsMargins(0, 0, 0, 0);
    m_stateChip = new GlobalNotificationStateChipWidget(
        m_notification.state,
        m_options.showsDeliveryUncertainty ? std::optional<QString>(m_notification.errorText) : std::nullopt);
    m_stateChip->setObjectName(QStringLiteral("NotificationOpenDialogStateChip"));
    headerRow->addWidget(m_stateChip, 0, Qt::AlignLeft | Qt::AlignVCenter);
    headerRow->addStretch(1);

    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    if (!m_notification.errorText.isEmpty()) {
        if (readsAsUncertainDelivery()) {
            auto* uncertain = plainLabel(m_notification.errorText.trimmed(), true);
            uncertain->setObjectName(QStringLiteral("NotificationOpenDialogUncertainErrorText"));
            uncertain->setTextInteractionFlags(Qt::TextSelectableByMouse);
            ControlStyles::textStyle(uncertain, theme.textTheme.bodyMedium.withColor(theme.palette.textMedium));
            column->addWidget(uncertain);
        } else {
            auto* title = notificationBoldTitle(l.messageErrorTitle());
            title->setObjectName(QStringLiteral("notificationErrorTitle"));
            column->addWidget(title);
            column->addSpacing(8);
            column->addWidget(textBox(m_notification.errorText, true, QStringLiteral("notificationErrorBox")));
        }
        column->addSpacing(kNotificationDialogGap);
    }
    GlobalIntrinsicKeyValuesOptions keys;
    keys.labelStyle = theme.textTheme.bodyMedium.withWeight(700);
    auto* values = new GlobalIntrinsicKeyValuesWidget(
        keys,
        {KeyValueEntry::text(l.recipient(), m_notification.recipient),
         KeyValueEntry::text(m_options.timeLabel.value_or(l.sent()), createdAtText())});
    values->setObjectName(QStringLiteral("notificationKeyValues"));
    column->addWidget(values);
    column->addSpacing(kNotificationDialogGap);
    if (!m_notification.subject.isEmpty()) {
        auto* title = notificationBoldTitle(l.subject());
        title->setObjectName(QStringLiteral("notificationSubjectTitle"));
        column->addWidget(title);
        column->addSpacing(8);
        column->addWidget(textBox(m_notification.subject, false, QStringLiteral("notificationSubjectBox")));
        column->addSpacing(kNotificationDialogGap);
    }
    column->addWidget(notificationBoldTitle(l.message()));
    column->addSpacing(8);
    column->addWidget(textBox(m_notification.message, false, QStringLiteral("notificationMessageBox")));

    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("notificationContentScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(content);
    const int maxHeight =
        m_options.footerAction ? kNotificationDialogMaxHeightWithFooter : kNotificationDialogMaxHeight;
    content->adjustSize();
    scroll->setMinimumHeight(std::min(content->sizeHint().height(), maxHeight));
    scroll->setMaximumHeight(maxHeight);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(new GlobalScrollShadowWidget(scroll));
    if (m_options.footerAction) {
        const GlobalButtonOptionsItem& action = *m_options.footerAction;
        outer->addSpacing(kNotificationFooterGap);
        auto* footer = new QHBoxLayout;
        footer->setSpacing(kNotificationFooterGap);
        m_close = GlobalButtonSecondary::closeOrDismiss(l.close(), [this] {
            if (m_closeDialog)
                m_closeDialog();
        });
        m_close->setObjectName(QStringLiteral("NotificationOpenDialogClose"));
        footer->addWidget(m_close, 1);
        ButtonOptions o;
        if (action.icon) {
            o.symbol = action.icon->codePoint;
            o.symbolRounded = action.icon->rounded;
        }
        o.destructive = action.destructive;
        o.disabled = action.disabled;
        o.autofocus = true;
        m_footerAction = new GlobalButton(
            GlobalButtonKind::primary, action.label, [this] { onFooterActionPressed(); }, o);
        m_footerAction->setObjectName(QStringLiteral("NotificationOpenDialogFooterAction"));
        footer->addWidget(m_footerAction, 1);
        outer->addLayout(footer);
    }
}

bool NotificationOpenDialog::readsAsUncertainDelivery() const
{
    return m_options.showsDeliveryUncertainty && m_notification.state == NotificationStateENUM::inProgress
        && !m_notification.errorText.trimmed().isEmpty();
}

QString NotificationOpenDialog::createdAtText() const
{
    const QDateTime at = m_notification.createdAt.toQDateTime();
    if (!m_options.timeZone)
        return DateTimeX::toUserFacedTime(at, UserFacedTimeOptions{.includeDate = true});
    const QDateTime day = zonedDay(at, *m_options.timeZone);
    return day.date().toString(QStringLiteral("dd.MM.yyyy")) + u' '
        + TimeOfDayX::toTimeString(zonedTimeOfDay(at, *m_options.timeZone));
}

QWidget* NotificationOpenDialog::takeHeader() { return std::exchange(m_header, nullptr); }

QWidget* NotificationOpenDialog::textBox(const QString& text, bool isError, const QString& name)
{
    auto* label = plainLabel(HtmlX::removeHtmlTags(text), true);
    label->setObjectName(name + QStringLiteral("Text"));
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    GlobalContentBoxWidget::Options o;
    if (isError)
        o.color = destructiveBackground();
    auto* box = new GlobalContentBoxWidget(label, o);
    box->setObjectName(name);
    box->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    return box;
}

void NotificationOpenDialog::onFooterActionPressed()
{
    if (!m_options.footerAction || m_options.footerAction->disabled)
        return;
    const std::function<void()> callback = m_options.footerAction->onPressed;
    if (m_closeDialog)
        m_closeDialog();
    if (callback)
        callback();
}

QCoro::Task<void> NotificationOpenDialog::open(QWidget* context, Notification notification, Options options)
{
    auto dialogRef = std::make_shared<QPointer<GlobalDialog>>();
    auto* content = new NotificationOpenDialog(std::move(notification), std::move(options), [dialogRef] {
        if (*dialogRef)
            (*dialogRef)->pop();
    });
    GlobalDialogOptions frame;
    frame.header = content->takeHeader();
    frame.width = kNotificationDialogWidth;
    frame.type = GlobalDialogType::regular;
    auto* dialog = new GlobalDialog(frame, content);
    dialog->setObjectName(QStringLiteral("notificationOpenDialogFrame"));
    *dialogRef = dialog;
    DialogLayer* layer = dialog->makeLayer();
    if (GlobalButton* action = content->footerActionButton())
        layer->setProperty("tallyraInitialFocus", QVariant::fromValue<QWidget*>(action));
    auto waiting = openLayer(context, layer);
    const std::optional<QVariant> closed = co_await std::move(waiting);
    Q_UNUSED(closed);
}

} // namespace tallyra
