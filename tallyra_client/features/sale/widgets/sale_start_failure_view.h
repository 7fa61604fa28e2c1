#pragma once

#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

namespace tallyra {

class GlobalErrorWidget;
class SaleCubit;

// Shown while the sale could not start, as when the till's open order could not be read at the
// sign-in: it says so, with the failure, and offers to try again; the button works while the start
// runs again. Hidden otherwise.
class SaleStartFailureView : public QWidget {
    Q_OBJECT
public:
    SaleStartFailureView(std::shared_ptr<SaleCubit> sale, std::function<void()> onRetry, QWidget* parent = nullptr);
    // Null while hidden.
    GlobalErrorWidget* errorView() const { return m_error; }
    // Puts the focus on the button, when shown.
    void focusRetry();

private:
    void render();

    std::shared_ptr<SaleCubit> m_sale;
    std::function<void()> m_onRetry;
    GlobalErrorWidget* m_error = nullptr;
    // The failure shown.
    std::optional<QString> m_failure;
};

} // namespace tallyra
