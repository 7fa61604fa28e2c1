#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

#include "core/keyboard/key_router.h"
#include "core/state/cubit.h"
#include "core/state/wrapped.h"
#include "core/time/clock.h"

namespace tallyra {

using RefocusCallback = std::shared_ptr<std::function<void()>>;

struct ExcludeFocusState {
    bool excluding = false;
    bool skipRefocus = false;
    Wrapped<RefocusCallback> onRefocus;

    bool operator==(const ExcludeFocusState&) const = default;

    ExcludeFocusState copyWith(bool excluding, std::optional<bool> skipRefocus = std::nullopt,
                               std::optional<Wrapped<RefocusCallback>> onRefocus = std::nullopt) const
    {
        return {excluding, skipRefocus.value_or(this->skipRefocus), onRefocus.value_or(this->onRefocus)};
    }
};

// Says whether a page's subtree is kept out of keyboard focus (while a dialog covers it).
class ExcludeFocusCubit : public Cubit<ExcludeFocusState> {
    Q_OBJECT
public:
    static std::shared_ptr<ExcludeFocusCubit> create()
    {
        return std::shared_ptr<ExcludeFocusCubit>(new ExcludeFocusCubit);
    }
    void onExcludeFocus();
    void onIncludeFocus();
    // While excluding: asks the view to give the focus back after a moment, through callback when
    // given, else to the control that had it when the exclusion began.
    void requestRefocus(RefocusCallback callback = nullptr);

private:
    ExcludeFocusCubit() : Cubit(ExcludeFocusState{}) {}
};

// Gives its subtree an ExcludeFocusCubit; while it excludes, no control inside holds or takes focus.
class ExcludeFocusWidget : public QWidget, public FocusExclusionScope {
    Q_OBJECT
public:
    explicit ExcludeFocusWidget(QWidget* child, QWidget* parent = nullptr);
    ~ExcludeFocusWidget() override;

    const std::shared_ptr<ExcludeFocusCubit>& cubit() const { return m_cubit; }
    bool isExcludingFocus() const override { return m_cubit->state().excluding; }

    // The cubit of the nearest ExcludeFocusWidget at or above widget, or null.
    static ExcludeFocusCubit* cubitOf(const QWidget* widget);

    // The control remembered when the exclusion began, if it is still there.
    QWidget* rememberedFocus() const { return m_remembered; }

private:
    void render();
    std::shared_ptr<ExcludeFocusCubit> m_cubit;
    ExcludeFocusState m_previous;
    QPointer<QWidget> m_remembered;
    TimerHandle m_refocus;
};

// Keeps the subtree of the nearest ExcludeFocusWidget out of focus, and lets it back in.
void excludeFocus(const QWidget* context);
void includeFocus(const QWidget* context);

// Hears every state of the nearest ExcludeFocusCubit above it.
class ExcludeFocusListener : public QWidget {
    Q_OBJECT
public:
    ExcludeFocusListener(std::function<void(const ExcludeFocusState&)> onStateChanged, QWidget* child,
                         QWidget* parent = nullptr);

protected:
    bool event(QEvent* event) override;

private:
    void connectToCubit();
    std::function<void(const ExcludeFocusState&)> m_onStateChanged;
    QPointer<ExcludeFocusCubit> m_cubit;
};

} // namespace tallyra
