#pragma once

// One row of the case log and the small views it shares with the entry dialog: the visibility
// icon and chip, the written-at-store mark and the delivery chip.

#include <QPointer>
#include <QString>
#include <QTimeZone>
#include <QWidget>
#include <functional>

#include "core/keyboard/key_router.h"
#include "service/service_order_case/rules/service_order_case_timeline.h"

class QLabel;

namespace tallyra {

class GlobalNotificationStateChipWidget;
class ServiceOrderCaseFocus;
class SymbolIconView;

// The 16 point visibility icon in its colour, its label as tooltip and accessible name.
class ServiceOrderCaseVisibilityIconWidget : public QWidget {
    Q_OBJECT
public:
    explicit ServiceOrderCaseVisibilityIconWidget(VisibilityENUM visibility, QWidget* parent = nullptr);
};

// A dense chip of the visibility's icon and label in its colours.
class ServiceOrderCaseVisibilityChipWidget : public QWidget {
    Q_OBJECT
public:
    explicit ServiceOrderCaseVisibilityChipWidget(VisibilityENUM visibility, QWidget* parent = nullptr);
};

// The store an entry was written at: the workshop or storefront icon and the name, at most 180 wide.
QWidget* serviceOrderCaseWrittenAtStore(const ServiceOrderCaseEntryFacts& facts, const QColor& color);

// One icon per channel among the messages, then the state chip of their reading.
class ServiceOrderCaseDeliveryChipWidget : public QWidget {
    Q_OBJECT
public:
    explicit ServiceOrderCaseDeliveryChipWidget(const QList<Notification>& messages, QWidget* parent = nullptr);
    GlobalNotificationStateChipWidget* stateChip() const { return m_chip; }

private:
    GlobalNotificationStateChipWidget* m_chip = nullptr;
};

// One line of the log. The row is its own focus: Enter or a click opens the entry. It registers
// with the case focus under its entry key while it exists.
class ServiceOrderCaseTimelineRowWidget : public QWidget, public KeyChainNode {
    Q_OBJECT
public:
    struct Inputs {
        ServiceOrderCaseTimelineRow row;
        QString statusName;
        ServiceOrderCaseEntryFacts facts;
        QTimeZone zone;

        bool operator==(const Inputs&) const = default;
    };
    ServiceOrderCaseTimelineRowWidget(Inputs inputs, std::function<void()> onOpened, QWidget* parent = nullptr);
    ~ServiceOrderCaseTimelineRowWidget() override;

    // Rebuilt in place only when the inputs differ; a new key moves the registration.
    void setInputs(Inputs inputs);
    void setOnOpened(std::function<void()> onOpened) { m_onOpened = std::move(onOpened); }
    void registerWith(ServiceOrderCaseFocus* focus);
    const Inputs& inputs() const { return m_inputs; }
    QString key() const { return m_inputs.row.key(); }
    QString summaryText() const;
    QWidget* summaryView() const { return m_summary; }
    QLabel* timeLabel() const { return m_time; }
    QLabel* initialsLabel() const { return m_initials; }
    QLabel* editedLabel() const { return m_edited; }
    ServiceOrderCaseDeliveryChipWidget* deliveryChip() const { return m_delivery; }
    // The visibility icon, null for a message to the customer or a lone message.
    ServiceOrderCaseVisibilityIconWidget* visibilityIcon() const { return m_visibility; }
    // The kind's icon in the badge, null when the badge shows a person's initials.
    SymbolIconView* kindIcon() const { return m_kindIcon; }
    QWidget* personBadge() const { return m_personBadge; }

    Stage keyStage() const override { return Stage::handler; }
    KeyResult onChainKey(const QKeyEvent& event) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void build();
    Inputs m_inputs;
    std::function<void()> m_onOpened;
    QPointer<ServiceOrderCaseFocus> m_caseFocus;
    QWidget* m_content = nullptr;
    QLabel* m_time = nullptr;
    QWidget* m_summary = nullptr;
    QLabel* m_initials = nullptr;
    QLabel* m_edited = nullptr;
    ServiceOrderCaseDeliveryChipWidget* m_delivery = nullptr;
    ServiceOrderCaseVisibilityIconWidget* m_visibility = nullptr;
    SymbolIconView* m_kindIcon = nullptr;
    QWidget* m_personBadge = nullptr;
};

} // namespace tallyra
