/*
 * Makes the information box and the bottom bar that carries it. The bar reads DeviceManager once,
 * hands the device information to the box as a pointer, and puts the registration switch at the
 * other end with its two actions filled in. The box turns what it gets into label text in its
 * constructor and keeps no pointer, so later changes to the device information do not reach a box
 * that already exists.
 */
#include "app/splash/app_information_and_onboarding_widget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "app/select_onboarding/registration_check.h"
#include "app/select_onboarding/select_onboarding_dialog.h"
#include "core/theme/app_theme.h"
#include "core/theme/control_styles.h"
#include "core/theme/state_colors.h"
#include "data/device/device_manager.h"
#include "data/models/device_info.h"
#include "l10n/app_localizations.h"
#include "widgets/info_views.h"
#include "widgets/registration_switch.h"

namespace tallyra {

AppInformationAndOnboardingWidget::AppInformationAndOnboardingWidget(const DeviceInfo* deviceInfo, QColor textColor,
                                                                     QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("appInformationAndOnboarding"));
    // The height is shared by two text lines: after the 8 pixel margins at top and bottom, 34 of
    // the 50 pixels are left.
    setFixedHeight(50);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(8, 8, 8, 8);
    column->setSpacing(0);
    column->setAlignment(Qt::AlignVCenter | Qt::AlignLeft);
    column->addWidget(new GlobalVersionWidget(textColor), 0, Qt::AlignLeft);
    // A store "North" with till 3 and device "Front" gives "North, 3, Front".
    const QString line = deviceInfo ? deviceInfo->storeInfo.name + QStringLiteral(", ")
            + QString::number(deviceInfo->tillInfo.tlllNumber) + QStringLiteral(", ") + deviceInfo->name
                                    : AppLocalizations::current().unknown();
    m_line = new QLabel(line);
    m_line->setObjectName(QStringLiteral("appInformationDeviceLine"));
    m_line->setTextFormat(Qt::PlainText);
    ControlStyles::label(m_line, ControlText::small, textColor);
    column->addWidget(m_line, 0, Qt::AlignLeft);
}

QString AppInformationAndOnboardingWidget::deviceLine() const { return m_line->text(); }

void AppInformationAndOnboardingWidget::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(lightVeil(68));
    p.drawRoundedRect(rect(), 8, 8);
}

QWidget* appInformationBottomBar(QWidget* parent)
{
    auto* bottom = new QWidget(parent);
    auto* row = new QHBoxLayout(bottom);
    row->setContentsMargins(12, 6, 12, 6);
    const DeviceManager& device = DeviceManager::instance();
    // deviceInfo() is read only when hasDeviceInfo() says there is one; otherwise null selects the
    // "unknown" line.
    row->addWidget(new AppInformationAndOnboardingWidget(device.hasDeviceInfo() ? &device.deviceInfo() : nullptr,
                                                         ThemeManager::instance().palette().textMedium, bottom),
                   0, Qt::AlignBottom);
    row->addStretch();
    RegistrationSwitchActions actions;
    actions.selectOnboarding = [](QWidget* context) { return SelectOnboardingDialog::open(context); };
    // This lambda is a coroutine and captures nothing, so it does not depend on the closure object
    // still existing after a suspension.
    actions.resetDevice = [](QWidget* context) -> QCoro::Task<void> {
        auto reset = resetDeviceAfterCheck(context);
        co_await std::move(reset);
    };
    row->addWidget(new GlobalSelectOrResetOnboardingWidget(actions, bottom), 0, Qt::AlignBottom);
    return bottom;
}

} // namespace tallyra
