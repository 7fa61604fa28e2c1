#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

#include "core/diagnostics/failure_text.h"
#include "core/state/async_data.h"
#include "core/state/cubit.h"
#include "data/models/purchasing/purchase_order.h"
#include "l10n/app_localizations.h"

class QScrollArea;
class QWidget;

namespace tallyra {

class PurchaseOrderOpenCubit;
struct PurchaseOrderOpenState;

// One banner a listener shows; shown in list order, so the last one stays.
struct PurchaseOrderListenerBanner {
    bool error = false;
    QString text;
    bool operator==(const PurchaseOrderListenerBanner&) const = default;
};

// What the purchase order dialog does with one published state.
struct PurchaseOrderListenerReaction {
    QList<PurchaseOrderListenerBanner> banners{};
    // Close with a result holding the order as the state has it.
    bool closes = false;
    bool focusMainAction = false;
    bool scrollToTop = false;

    bool operator==(const PurchaseOrderListenerReaction&) const = default;
    // Adds a banner unless it repeats the last one (the banner service shows one at a time).
    void show(bool error, const QString& text);
    void showBanners() const;
};

PurchaseOrderListenerReaction purchaseOrderOpenListenerReaction(const PurchaseOrderOpenState& previous,
                                                                const PurchaseOrderOpenState& current);

// The purchase order dialog's listener on its controller: the banners of every outcome, the price
// question, focus, scrolling and closing (the dialog's frame holds the overlay).
class PurchaseOrderOpenCubitListener : public QObject {
    Q_OBJECT
public:
    struct Options {
        // Receives the order to close with.
        std::function<void(const PurchaseOrder&)> close;
        std::function<void()> focusMainAction;
        QPointer<QScrollArea> scroll;
    };
    PurchaseOrderOpenCubitListener(QWidget* owner, const std::shared_ptr<PurchaseOrderOpenCubit>& cubit,
                                   Options options);
    ~PurchaseOrderOpenCubitListener() override;

private:
    void follow();
    void askPrice();
    QPointer<QWidget> m_owner;
    std::weak_ptr<PurchaseOrderOpenCubit> m_cubit;
    Options m_options;
    std::unique_ptr<PurchaseOrderOpenState> m_previous;
};

// The same kind of listener for the internal purchase order dialog between two stores. State
// gives order (AsyncData of an order with internalPurchaseOrderNumber), items, actionError() and
// the operation states below; the status operation completes with the new status.
template <class State>
PurchaseOrderListenerReaction purchaseOrderFormListenerReaction(const State& previous, const State& current,
                                                                bool* refreshOnClose = nullptr)
{
    const AppLocalizations& l = AppLocalizations::current();
    PurchaseOrderListenerReaction r;
    if (const std::optional<QString> e = current.actionError(); e && !e->isEmpty())
        r.show(true, *e);
    const QString number = current.order.data ? current.order.data->internalPurchaseOrderNumber : QString();
    const auto failed = [&](const auto& state) { r.show(true, failureText(state.error)); };
    if (current.updateGeneralDataState != previous.updateGeneralDataState) {
        if (current.updateGeneralDataState.isComplete())
            r.show(false, l.internalPurchaseOrderWasUpdated(number));
        else if (current.updateGeneralDataState.isError())
            failed(current.updateGeneralDataState);
    }
    if (current.updateStatusState != previous.updateStatusState) {
        if (current.updateStatusState.isComplete() && current.updateStatusState.result) {
            const auto status = *current.updateStatusState.result;
            r.show(false, l.internalPurchaseOrderStatusWasChanged(number, label(status)));
            using Status = std::decay_t<decltype(status)>;
            r.closes = status != Status::preparingForShipment && status != Status::arrived;
        } else if (current.updateStatusState.isError()) {
            failed(current.updateStatusState);
        }
    }
    if (current.downloadOrderAsPdfState != previous.downloadOrderAsPdfState
        && current.downloadOrderAsPdfState.isComplete())
        r.show(false, l.fileWasDownloaded(current.downloadOrderAsPdfState.result.value_or(QString())));
    if (current.printOrderAsPdfState != previous.printOrderAsPdfState && current.printOrderAsPdfState.isError())
        failed(current.printOrderAsPdfState);
    if (current.deleteOrderState != previous.deleteOrderState) {
        if (current.deleteOrderState.isComplete()) {
            r.show(false, l.internalPurchaseOrderWasDeleted(number));
            r.closes = true;
        } else if (current.deleteOrderState.isError()) {
            failed(current.deleteOrderState);
        }
    }
    if (previous.order.data && current.order.data && current.items().size() > previous.items().size())
        r.scrollToTop = true;
    // Without lines the search field takes the focus (focusMainAction stands for it here).
    r.focusMainAction = current.items().isEmpty();
    if (refreshOnClose)
        *refreshOnClose = r.closes;
    return r;
}

// Follows a state holder with the reaction above; close runs when an outcome closes the dialog.
template <class FormCubit>
class PurchaseOrderFormCubitListener : public QObject {
public:
    struct Options {
        std::function<void()> close;
        std::function<void()> focusSearchField;
        std::function<void()> scrollToTop;
    };
    PurchaseOrderFormCubitListener(QWidget* owner, const std::shared_ptr<FormCubit>& cubit, Options options)
        : QObject(owner), m_cubit(cubit), m_options(std::move(options)), m_previous(cubit->state())
    {
        connect(cubit.get(), &CubitBase::changed, this, [this] { follow(); });
    }

private:
    void follow()
    {
        auto cubit = m_cubit.lock();
        if (!cubit)
            return;
        auto current = cubit->state();
        const auto previous = std::exchange(m_previous, current);
        const PurchaseOrderListenerReaction r = purchaseOrderFormListenerReaction(previous, current);
        r.showBanners();
        if (r.scrollToTop && m_options.scrollToTop)
            m_options.scrollToTop();
        if (r.focusMainAction && m_options.focusSearchField)
            m_options.focusSearchField();
        if (r.closes && m_options.close)
            m_options.close();
    }

    std::weak_ptr<FormCubit> m_cubit;
    Options m_options;
    std::decay_t<decltype(std::declval<const FormCubit&>().state())> m_previous;
};

} // namespace tallyra
