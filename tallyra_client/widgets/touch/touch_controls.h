#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

#include "widgets/small_views.h"

class QGraphicsOpacityEffect;

namespace tallyra {

struct DeviceUser;
enum class OrderOrderStateENUM;
enum class OrderSettleStateENUM;
enum class OrderDeliveryStateENUM;
enum class HandlingStateENUM;

// An on-screen pad of the digits 0 to 9 and a back key. It holds no value: the caller keeps the
// entered text. While disabled the keys show the disabled colour and report nothing.
class GlobalTouchNumpadWidget : public QWidget {
    Q_OBJECT
public:
    GlobalTouchNumpadWidget(std::function<void(int digit)> onNumberPressed, std::function<void()> onBackspacePressed,
                            bool enabled = true, QWidget* parent = nullptr);

    void setEnabledKeys(bool enabled);
    // Keys of another size than kKeySize, for a pad in a tight place.
    void setKeySize(int size);
    bool keysEnabled() const { return m_enabled; }
    // The eleven keys: the digits 1 to 9, 0, then the back key.
    QList<QAbstractButton*> keys() const { return m_keys; }
    QAbstractButton* digitKey(int digit) const;
    QAbstractButton* backKey() const { return m_keys.value(10); }
    // The colour the keys draw their digit or icon in now.
    QColor keyForeground() const;

    static constexpr int kKeySize = 80;

private:
    std::function<void(int)> m_onNumber;
    std::function<void()> m_onBack;
    bool m_enabled;
    QList<QAbstractButton*> m_keys;
};

// A switch with a label beside it; a tap anywhere on it or Enter on the switch reports the
// inverted value. The value itself stays the caller's.
class GlobalTouchSwitchWidget : public QWidget {
    Q_OBJECT
public:
    GlobalTouchSwitchWidget(bool value, std::function<void(bool)> onChanged, QWidget* label, bool switchFirst = false,
                            bool disabled = false, QWidget* parent = nullptr);

    void setValue(bool value);
    bool value() const { return m_value; }
    bool isDisabledSwitch() const { return m_disabled; }
    // The focusable switch itself.
    QAbstractButton* switchButton() const { return m_switch; }
    QWidget* label() const { return m_label; }
    // 0.5 while disabled, else 1.
    double opacity() const;

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void report();
    bool m_value;
    std::function<void(bool)> m_onChanged;
    bool m_disabled;
    QAbstractButton* m_switch = nullptr;
    QWidget* m_label = nullptr;
    QGraphicsOpacityEffect* m_effect = nullptr;
};

// A user's initials in white on a colour of their own, with fully rounded corners; the parent
// decides the size.
class GlobalTouchUserInitialsWidget : public QWidget {
    Q_OBJECT
public:
    // user may be null: the name is used then.
    GlobalTouchUserInitialsWidget(const DeviceUser* user, const QString& name = {}, QWidget* parent = nullptr);

    // Upper-case initials of the user (or, without one, of the name); "?" when nothing gives any.
    static QString initialsFor(const DeviceUser* user, const QString& name);

    QString initials() const { return m_initials; }
    QColor badgeColor() const;
    QSize sizeHint() const override { return {40, 40}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_initials;
};

// How a state chip looks: its text and colours.
struct TouchStateChipLook {
    QString text;
    QColor textColor;
    QColor background;
    bool operator==(const TouchStateChipLook&) const = default;
};

class GlobalTouchOrderStateChipWidget : public GlobalChipWidget {
    Q_OBJECT
public:
    GlobalTouchOrderStateChipWidget(OrderOrderStateENUM state, const QString& orderNumber, bool isSoldNotDelivered,
                                    bool dense = false, QWidget* parent = nullptr);
    static TouchStateChipLook lookOf(OrderOrderStateENUM state, const QString& orderNumber, bool isSoldNotDelivered);
    QString text() const { return m_look.text; }

private:
    TouchStateChipLook m_look;
};

class GlobalTouchOrderSettleStateChipWidget : public GlobalChipWidget {
    Q_OBJECT
public:
    GlobalTouchOrderSettleStateChipWidget(OrderSettleStateENUM state, bool hasUnpaidInvoice, QWidget* parent = nullptr);
    static TouchStateChipLook lookOf(OrderSettleStateENUM state, bool hasUnpaidInvoice);
    QString text() const { return m_look.text; }

private:
    TouchStateChipLook m_look;
};

class GlobalTouchOrderDeliveryStateChipWidget : public GlobalChipWidget {
    Q_OBJECT
public:
    explicit GlobalTouchOrderDeliveryStateChipWidget(OrderDeliveryStateENUM state, QWidget* parent = nullptr);
    static TouchStateChipLook lookOf(OrderDeliveryStateENUM state);
    QString text() const { return m_look.text; }

private:
    TouchStateChipLook m_look;
};

class GlobalTouchOrderHandlingStateChipWidget : public GlobalChipWidget {
    Q_OBJECT
public:
    GlobalTouchOrderHandlingStateChipWidget(HandlingStateENUM state, bool filled = false, QWidget* parent = nullptr);
    static TouchStateChipLook lookOf(HandlingStateENUM state, bool filled);
    QString text() const { return m_look.text; }

private:
    TouchStateChipLook m_look;
};

} // namespace tallyra
