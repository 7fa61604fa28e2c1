#pragma once

// The unread count where staff see it: the inbox button with its count bubble (the workspace's
// toolbar, the overview's header) and the bell beside the service folder of the main menu.

#include <QWidget>
#include <functional>
#include <memory>

class QHBoxLayout;

namespace tallyra {

class GlobalButton;
class GlobalCountBubbleWidget;
class ServiceInboxCountCubit;

// "Notifications" with the bell, the Ctrl+I hint and, from 1, the count; a press opens the inbox
// and afterChange runs when a case opened from it changed. Without a count given it takes the
// app's.
class ServiceInboxButtonWidget : public QWidget {
    Q_OBJECT
public:
    explicit ServiceInboxButtonWidget(std::function<void()> afterChange, QWidget* parent = nullptr,
                                      std::shared_ptr<ServiceInboxCountCubit> count = nullptr);

    GlobalButton* button() const { return m_button; }
    // Null below 1.
    GlobalCountBubbleWidget* bubble() const { return m_bubble; }
    qint64 shownCount() const { return m_shown; }
    void open();

private:
    void render();

    std::shared_ptr<ServiceInboxCountCubit> m_count;
    std::function<void()> m_afterChange;
    QHBoxLayout* m_row = nullptr;
    GlobalButton* m_button = nullptr;
    GlobalCountBubbleWidget* m_bubble = nullptr;
    qint64 m_shown = -1;
};

// The main menu's bell: nothing below 1, else the bell in the accent colour and the count.
class ServiceInboxMenuBellWidget : public QWidget {
    Q_OBJECT
public:
    explicit ServiceInboxMenuBellWidget(QWidget* parent = nullptr,
                                        std::shared_ptr<ServiceInboxCountCubit> count = nullptr);

    GlobalCountBubbleWidget* bubble() const { return m_bubble; }
    qint64 shownCount() const { return m_shown; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

private:
    void render();

    std::shared_ptr<ServiceInboxCountCubit> m_count;
    QHBoxLayout* m_row = nullptr;
    QWidget* m_bell = nullptr;
    GlobalCountBubbleWidget* m_bubble = nullptr;
    qint64 m_shown = -1;
};

} // namespace tallyra
