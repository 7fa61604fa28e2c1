#pragma once

// Where the case view shows the secrets box: at the bottom of the rail, and under the parts card
// once the case holds a secret. The box is one control that moves, so its holder, a revealed
// value with its hide timer, and the keyboard focus stay as they were.

#include <QPointer>
#include <functional>
#include <memory>

namespace tallyra {

class ServiceOrderCaseCubit;
class ServiceOrderCaseSecretsBoxWidget;
struct ServiceOrderCaseState;
struct ServiceOrderCaseViewPieces;

class ServiceOrderCaseSecretsPlacement {
public:
    // rebuild: builds the case view again; the placement calls it, after the current turn, when
    // the box tells that the case has come to hold a secret or no longer holds one.
    explicit ServiceOrderCaseSecretsPlacement(std::function<void()> rebuild);

    // Adds the box to the pieces while the case is editable (made on first use, then the same
    // control with the case's inputs brought up to date); without it the box goes.
    void place(const std::shared_ptr<ServiceOrderCaseCubit>& cubit, const ServiceOrderCaseState& s, bool editable,
               ServiceOrderCaseViewPieces& pieces);

    // Null while the case is not editable.
    ServiceOrderCaseSecretsBoxWidget* box() const;
    bool holdsSecret() const { return m_holdsSecret; }

private:
    std::function<void()> m_rebuild;
    QPointer<ServiceOrderCaseSecretsBoxWidget> m_box;
    std::shared_ptr<bool> m_holds = std::make_shared<bool>(false);
    bool m_holdsSecret = false;
};

} // namespace tallyra
