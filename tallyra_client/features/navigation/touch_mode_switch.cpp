#include "features/navigation/touch_mode_switch.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

#include "core/extensions/view_context_extensions.h"
#include "core/ui/accessible.h"
#include "data/device/device_manager.h"
#include "l10n/app_localizations.h"
#include "widgets/styled_text.h"

namespace tallyra {

TouchModeSwitchKnob::TouchModeSwitchKnob(QWidget* parent) : QAbstractButton(parent)
{
    setCheckable(true);
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    setFixedSize(sizeHint());
}

void TouchModeSwitchKnob::paintEvent(QPaintEvent*)
{
    const ColorTheme& c = BuildContextX::colorTheme(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF track = QRectF(rect()).adjusted(1, 3, -1, -3);
    p.setPen(Qt::NoPen);
    p.setBrush(isChecked() ? c.primary : c.outlineDisabled);
    p.drawRoundedRect(track, track.height() / 2, track.height() / 2);
    const qreal d = height() - 2;
    const qreal x = isChecked() ? width() - d - 1 : 1;
    p.setBrush(c.white);
    p.setPen(QPen(c.outlineLight, 1));
    p.drawEllipse(QRectF(x, 1, d, d));
}

TouchModeSwitchWidget::TouchModeSwitchWidget(std::function<void(bool)> onChanged, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("touchModeSwitch"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addStretch(1);
    row->addWidget(styledLabel(AppLocalizations::current().touchMode(), [](const TextTheme& t, const ColorTheme& c) {
        return t.bodySmall.withColor(c.textMedium);
    }));
    m_knob = new TouchModeSwitchKnob(this);
    nameByCatalogue(m_knob, &AppLocalizations::touchMode);
    m_knob->setChecked(DeviceManager::instance().isTouchMode());
    row->addWidget(m_knob);
    connect(m_knob, &QAbstractButton::clicked, this, [onChanged = std::move(onChanged)](bool on) {
        if (onChanged)
            onChanged(on);
    });
}

} // namespace tallyra
