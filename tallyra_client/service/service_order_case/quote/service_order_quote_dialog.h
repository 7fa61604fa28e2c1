#pragma once

// "Quote": the case's quoted price and quote state with what the user's store may do about it:
// offer a (new) price, record the customer's answer, withdraw the price.

#include <QPointer>
#include <QWidget>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/enums/service_enums.h"

class QHBoxLayout;

namespace tallyra {

class FocusNode;
class GlobalButton;
class GlobalDialog;
class ServiceOrderCaseCubit;
class ServiceOrderQuoteWithdrawCubit;
struct ServiceOrder;

// The quote state as a dense chip in its tone.
class ServiceOrderCaseQuoteStateChipWidget : public QWidget {
    Q_OBJECT
public:
    explicit ServiceOrderCaseQuoteStateChipWidget(ServiceOrderQuoteStateENUM state, QWidget* parent = nullptr);

    // Background and text of the state's tone under the current theme.
    static std::pair<QColor, QColor> toneOf(ServiceOrderQuoteStateENUM state);
};

// "No price offered", or the quoted price in bold ("1 500,00") beside the state chip.
class ServiceOrderCaseQuoteLineWidget : public QWidget {
    Q_OBJECT
public:
    explicit ServiceOrderCaseQuoteLineWidget(const ServiceOrder& serviceOrder, QWidget* parent = nullptr);
};

// What the user's store may do about the quote now.
struct ServiceOrderQuoteActions {
    bool canOffer = false;
    bool canRecordAnswer = false;
    bool canWithdraw = false;

    bool operator==(const ServiceOrderQuoteActions&) const = default;
};

class ServiceOrderQuoteDialog : public QWidget {
    Q_OBJECT
public:
    // True when a price was saved, an answer recorded or the price withdrawn.
    static QCoro::Task<bool> open(QWidget* context, std::shared_ptr<ServiceOrderCaseCubit> caseCubit);

    ServiceOrderQuoteDialog(std::shared_ptr<ServiceOrderCaseCubit> caseCubit,
                            std::shared_ptr<ServiceOrderQuoteWithdrawCubit> withdraw, QWidget* parent = nullptr);

    static ServiceOrderQuoteActions actionsOf(const ServiceOrderCaseCubit& caseCubit);

    GlobalButton* closeButton() const { return m_close; }
    GlobalButton* withdrawButton() const { return m_withdraw; }
    // The offer beside the line (a waiting quote) and in the footer (otherwise).
    GlobalButton* lineOfferButton() const { return m_lineOffer; }
    GlobalButton* footerOfferButton() const { return m_footerOffer; }
    GlobalButton* recordAnswerButton() const { return m_record; }
    // The button that takes the focus when the dialog opens.
    QWidget* initialFocus() const;

    QPointer<GlobalDialog> frame;
    void requestClose();

private:
    void render();
    void onCaseChanged();
    void onWithdrawChanged();
    QCoro::Task<void> onOffered();
    QCoro::Task<void> onAnswerRecorded();
    // Closes the dialog once the dialog `opened` has written; else, where its action is no longer
    // offered, the focus goes to Close.
    QCoro::Task<void> closeOnceWritten(QCoro::Task<bool> opened, bool ServiceOrderQuoteActions::*stillOffered);
    QCoro::Task<void> onWithdrawn();
    void focusCloseAfterFrame(bool unlessActionFocused);
    QString offerLabel() const;
    void makeOfferButtons();
    bool actionFocused() const;

    std::shared_ptr<ServiceOrderCaseCubit> m_caseCubit;
    std::shared_ptr<ServiceOrderQuoteWithdrawCubit> m_withdrawCubit;
    ServiceOrderQuoteActions m_actions;
    QString m_lineShape;
    QString m_lastWithdraw;
    QHBoxLayout* m_lineSlot = nullptr;
    QHBoxLayout* m_topRow = nullptr;
    QHBoxLayout* m_footerRow = nullptr;
    QString m_offerLabel;
    QWidget* m_line = nullptr;
    QWidget* m_refusal = nullptr;
    GlobalButton* m_withdraw = nullptr;
    QPointer<GlobalButton> m_lineOffer;
    GlobalButton* m_close = nullptr;
    GlobalButton* m_record = nullptr;
    QPointer<GlobalButton> m_footerOffer;
};

// From the quote chip or the options entry: the offer directly while there is no quote yet, else
// the quote dialog; the case is read again after a write.
QCoro::Task<void> onOpenServiceOrderQuote(QWidget* context, std::shared_ptr<ServiceOrderCaseCubit> caseCubit);

} // namespace tallyra
