#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class QLabel;

namespace tallyra {

class NavBarCubit;
class SymbolIconView;
class TillCubit;

enum class NavBarButtonNotificationTypeENUM { info };

// The count badge of a rail button: a dark pill, "99+" above 99. Takes no taps and no focus.
class NavBarButtonNotificationWidget : public QWidget {
    Q_OBJECT
public:
    NavBarButtonNotificationWidget(NavBarButtonNotificationTypeENUM type, qint64 count, QWidget* parent = nullptr);
    QString text() const;
    static QString textFor(qint64 count);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* m_label;
};

// The 16 by 16 status dot of a rail button.
class NavBarButtonIndicatorWidget : public QWidget {
    Q_OBJECT
public:
    explicit NavBarButtonIndicatorWidget(QColor color, QWidget* parent = nullptr);
    QColor color() const { return m_color; }
    void setColor(QColor color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_color;
};

struct NavBarButtonOptions {
    QString label;
    char32_t icon = 0;
    std::function<void()> onTap;
    bool destructive = false;
    // Shown when above zero.
    std::optional<qint64> notificationCount{};
    std::optional<QColor> indicatorColor{};
};

// A flat, square rail button: the icon over a label of at most two lines.
class NavBarButtonWidget : public QAbstractButton {
    Q_OBJECT
public:
    explicit NavBarButtonWidget(NavBarButtonOptions options, QWidget* parent = nullptr);

    QString label() const { return m_options.label; }
    // Null when none is shown.
    NavBarButtonNotificationWidget* notification() const { return m_badge; }
    NavBarButtonIndicatorWidget* indicator() const { return m_dot; }
    void setNotificationCount(qint64 count);
    void setIndicatorColor(QColor color);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeMarks();

    NavBarButtonOptions m_options;
    QWidget* m_box = nullptr;
    NavBarButtonNotificationWidget* m_badge = nullptr;
    NavBarButtonIndicatorWidget* m_dot = nullptr;
};

struct NavBarActions {
    using ContextAction = std::function<void(QWidget* context)>;
    ContextAction openParkedOrders;
    ContextAction openConfirmedOrders;
    ContextAction openSettledOrders;
    ContextAction openCustomers;
    ContextAction openTillStatus;
    ContextAction openMore;
    ContextAction logOut;
};

// The touch sale's rail, 120 wide: the order lists (parked with its count), customers, the till
// with its status dot, more and, at the bottom, log out.
class NavBarWidget : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 120;

    NavBarWidget(std::shared_ptr<NavBarCubit> navBar, std::shared_ptr<TillCubit> till, NavBarActions actions,
                 QWidget* parent = nullptr);

    NavBarButtonWidget* parkedButton() const { return m_parked; }
    NavBarButtonWidget* tillButton() const { return m_till; }
    QList<NavBarButtonWidget*> buttons() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::shared_ptr<NavBarCubit> m_navBar;
    std::shared_ptr<TillCubit> m_tillCubit;
    NavBarButtonWidget* m_parked = nullptr;
    NavBarButtonWidget* m_till = nullptr;
};

} // namespace tallyra
