#pragma once

// "Send a pre-written message": the channel row, the texts the case may send on it with a snippet
// each (a search field from 8 texts), a live preview of the focused or chosen text, why a text or
// channel cannot be used, and Send. Arrow keys run channel → search → rows → Send.

#include <QHash>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "service/service_order_case/rules/service_order_case_send_text.h"

class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace tallyra {

class ClockTween;
class GlobalButton;
class GlobalDialog;
class GlobalListTileWidget;
class GlobalSegmentedRadioButtonsBase;
class GlobalTextFieldSearchWidget;
class ServiceOrderCaseCubit;
class ServiceOrderCaseSendTextCubit;
enum class MessageTypeENUM;

// What the dialog offers for the current states.
struct ServiceOrderCaseSendTextOffer {
    QString language{};
    ServiceTemplateTexts textsSentTo{};
    QList<ServiceOrderSendableText> texts{};
    QList<ServiceOrderSendableText> shownTexts{};
    std::optional<ServiceOrderSendableText> chosen{};

    bool isSearchable() const { return texts.size() >= 8; }
};

class ServiceOrderCaseSendTextDialog : public QWidget {
    Q_OBJECT
public:
    // True after a message was sent.
    static QCoro::Task<bool> open(QWidget* context, std::shared_ptr<ServiceOrderCaseCubit> caseCubit,
                                  std::optional<MessageTypeENUM> initialChannel);

    ServiceOrderCaseSendTextDialog(std::shared_ptr<ServiceOrderCaseCubit> caseCubit,
                                   std::shared_ptr<ServiceOrderCaseSendTextCubit> texts,
                                   std::optional<MessageTypeENUM> initialChannel, QWidget* parent = nullptr);

    // The larger of 200 and the smaller of 380 × the size factor and the window height − 500 × it.
    static int paneHeightFor(int windowHeight, double sizeFactor);
    static QString labelOf(const ServiceOrderSendableText& text);

    ServiceOrderCaseSendTextOffer offer() const;
    QWidget* channelSegment(MessageTypeENUM channel) const;
    GlobalTextFieldSearchWidget* searchField() const { return m_search; }
    GlobalListTileWidget* row(const QString& templateType) const { return m_rows.value(templateType); }
    GlobalButton* sendButton() const { return m_send; }
    GlobalButton* cancelButton() const { return m_cancel; }
    // The type the preview shows, empty when none.
    QString previewedType() const { return m_previewedType; }
    int paneHeight() const;
    const std::shared_ptr<ServiceOrderCaseSendTextCubit>& texts() const { return m_texts; }

    QPointer<GlobalDialog> frame;
    void requestClose();
    void onSendPressed();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void render();
    void onTextsChanged();
    void rebuildSection(const ServiceOrderCaseSendTextOffer& offer);
    void updateRows(const ServiceOrderCaseSendTextOffer& offer);
    void updatePreview(const ServiceOrderCaseSendTextOffer& offer);
    void updateLines(const ServiceOrderCaseSendTextOffer& offer);
    QString blockReason(std::optional<ServiceOrderSendTextBlockENUM> block, const QString& language) const;
    void onChannelPicked(MessageTypeENUM channel);
    void onRowPicked(const ServiceOrderSendableText& text);
    void onRowFocusChanged(const QString& type, bool hasFocus);
    void onRowArrowUp(int index);
    void onRowArrowDown(int index);
    void focusRowAt(int index, bool atEnd);
    void focusChannelRow();
    void focusListEntry();
    void requestFocusAfterFrame(QWidget* target);
    void scrollRowIntoView(QWidget* row, bool atEnd);

    std::shared_ptr<ServiceOrderCaseCubit> m_caseCubit;
    std::shared_ptr<ServiceOrderCaseSendTextCubit> m_texts;
    bool m_isListFocusPending = false;
    QString m_searchText;
    std::optional<QString> m_highlighted;
    QString m_sectionShape;
    QString m_previewShape;
    QString m_linesShape;
    QString m_lastWrite;
    QString m_previewedType;
    bool m_templatesSettled = false;
    GlobalSegmentedRadioButtonsBase* m_channels = nullptr;
    QLabel* m_addressLine = nullptr;
    QWidget* m_pausedLine = nullptr;
    QWidget* m_section = nullptr;
    QVBoxLayout* m_sectionLayout = nullptr;
    GlobalTextFieldSearchWidget* m_search = nullptr;
    QScrollArea* m_listScroll = nullptr;
    QWidget* m_listColumn = nullptr;
    QLabel* m_noMatch = nullptr;
    QScrollArea* m_previewScroll = nullptr;
    ClockTween* m_scroll = nullptr;
    QHash<QString, GlobalListTileWidget*> m_rows;
    QList<QString> m_rowOrder;
    QWidget* m_lines = nullptr;
    GlobalButton* m_cancel = nullptr;
    GlobalButton* m_send = nullptr;
};

// Opens the send dialog from the case (with the channel of a failed message when sending it
// again), only while the case is read and offers its portal link; rereads the case after a send.
QCoro::Task<void> onSendServiceOrderCaseText(QWidget* context, std::shared_ptr<ServiceOrderCaseCubit> caseCubit,
                                             std::optional<MessageTypeENUM> initialChannel = std::nullopt);

} // namespace tallyra
