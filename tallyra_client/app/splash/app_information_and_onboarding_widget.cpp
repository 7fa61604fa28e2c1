#include "app/splash/app_information_and_onboarding_widget.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "core/theme/control_styles.h"
#include "core/theme/state_colors.h"
#include "data/models/device_info.h"
#include "l10n/app_localizations.h"
#include "widgets/info_views.h"

namespace tallyra {

AppInformationAndOnboardingWidget::AppInformationAndOnboardingWidget(const DeviceInfo* deviceInfo, QColor textColor,
                                                                     QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("appInformationAndOnboarding"));
    setFixedHeight(50);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(8, 8, 8, 8);
    column->setSpacing(0);
    column->setAlignment(Qt::AlignVCenter | Qt::AlignLeft);
    column->addWidget(new GlobalVersionWidget(textColor), 0, Qt::AlignLeft);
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

} // namespace tallyra
