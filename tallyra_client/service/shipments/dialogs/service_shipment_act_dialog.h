#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "core/state/debouncer.h"
#include "service/shipments/cubit/service_shipment_act_cubit.h"
#include "service/shipments/rules/service_shipment_message_preview.h"

class QLabel;
class QVBoxLayout;

namespace tallyra {

class GlobalButton;
class GlobalCheckboxListTileWidget;
class GlobalRadioListTileBase;
class GlobalTextFieldWidget;
class GlobalTouchSwitchWidget;
class ServiceOrderCaseChannelTicksWidget;
class ServiceOrderIntakeCautionLineWidget;

// The left pane: the message mode, the own text with its channels, and whether sales orders are made.
class ServiceShipmentMessageChoiceWidget : public QWidget {
    Q_OBJECT
public:
    explicit ServiceShipmentMessageChoiceWidget(std::shared_ptr<ServiceShipmentActCubit> act,
                                                QWidget* parent = nullptr);

    void sync();
    GlobalRadioListTileBase* modeTile(ServiceShipmentCustomerMessageModeENUM mode) const;
    GlobalTextFieldWidget* ownTextField() const { return m_text; }
    QWidget* ownTextBox() const { return m_ownTextBox; }
    ServiceOrderCaseChannelTicksWidget* channelTicks() const { return m_channels; }
    QWidget* createSalesTile() const { return m_createSalesTile; }
    // The closed reason of the own text; none while it is offered.
    std::optional<QString> ownTextClosedReason() const;

private:
    std::shared_ptr<ServiceShipmentActCubit> m_act;
    QList<GlobalRadioListTileBase*> m_tiles;
    QList<QLabel*> m_lines;
    QWidget* m_ownTextBox = nullptr;
    GlobalTextFieldWidget* m_text = nullptr;
    ServiceOrderCaseChannelTicksWidget* m_channels = nullptr;
    ServiceOrderIntakeCautionLineWidget* m_channelMissing = nullptr;
    QWidget* m_createSalesTile = nullptr;
    GlobalTouchSwitchWidget* m_createSales = nullptr;
    QLabel* m_createSalesLine = nullptr;
};

// The right pane: which status the cases get and what their customers are sent.
class ServiceShipmentMessagePreviewWidget : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSettleMs = 300;

    explicit ServiceShipmentMessagePreviewWidget(std::shared_ptr<ServiceShipmentActCubit> act,
                                                 QWidget* parent = nullptr);

    void sync();
    const QString& settledText() const { return m_settledText; }
    // The parts shown now; empty outside the status-rules mode.
    QList<ServiceShipmentPreviewPart> parts() const;

private:
    void rebuild();
    QWidget* partView(const ServiceShipmentPreviewPart& part, const ServiceShipmentActReads& reads) const;
    QWidget* textsView(const QList<QString>& types, const ServiceTemplateTexts& texts,
                       const ServiceShipmentActReads& reads) const;

    std::shared_ptr<ServiceShipmentActCubit> m_act;
    QString m_settledText;
    QString m_typedText;
    CustomDebouncer m_settle{kSettleMs};
    QLabel* m_ownTextNote = nullptr;
    QVBoxLayout* m_body = nullptr;
    QString m_shape;
};

// Sends one box or receives ticked cases: title, the other party, the explanation, the two panes,
// the refusal lines and the buttons. Cannot be closed while the write runs.
class ServiceShipmentActDialog : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 1100;
    static constexpr int kTouchWidth = 1180;
    static constexpr int kChoiceWidth = 360;
    static constexpr int kTouchChoiceWidth = 420;
    static constexpr int kPaneHeight = 480;
    static constexpr int kTouchPaneHeight = 560;
    // The panes' height on a screen this high.
    static int paneHeightFor(int screenHeight, bool touch);

    // Shows the dialog over context and yields how the act ended.
    static QCoro::Task<ServiceShipmentActEnd> open(QWidget* context, ServiceShipmentActSetup setup);

    explicit ServiceShipmentActDialog(std::shared_ptr<ServiceShipmentActCubit> act, int paneHeight,
                                      QWidget* parent = nullptr);

    void submit();
    QString title() const;
    ServiceShipmentMessageChoiceWidget* choice() const { return m_choice; }
    ServiceShipmentMessagePreviewWidget* preview() const { return m_preview; }
    GlobalButton* submitButton() const { return m_submit; }
    GlobalButton* cancelButton() const { return m_cancel; }
    QWidget* panes() const { return m_panes; }
    std::function<void()> onCancel;
    std::function<void(ServiceShipmentActOutcome)> onDone;

private:
    void render();
    void onActChanged();

    std::shared_ptr<ServiceShipmentActCubit> m_act;
    int m_paneHeight;
    QLabel* m_description = nullptr;
    QWidget* m_reading = nullptr;
    QWidget* m_panes = nullptr;
    ServiceShipmentMessageChoiceWidget* m_choice = nullptr;
    ServiceShipmentMessagePreviewWidget* m_preview = nullptr;
    QVBoxLayout* m_refusals = nullptr;
    GlobalButton* m_cancel = nullptr;
    GlobalButton* m_submit = nullptr;
    AsyncStatus m_shownReads = AsyncStatus::idle;
    AsyncStatus m_shownWrite = AsyncStatus::idle;
    std::optional<ServiceShipmentActRefusal> m_shownRefusal;
};

} // namespace tallyra
