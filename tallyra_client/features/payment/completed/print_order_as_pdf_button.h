#pragma once

#include <QWidget>
#include <memory>
#include <optional>

namespace tallyra {

class GlobalButton;
class LoadingOverlayHold;
class OrderReceiptCopyCubit;

// Sends the order's A4 PDF, or the receipt's unless the scope is ignored, to the system print
// dialog; disabled, with the app's loading overlay shown, while that runs.
class PrintOrderAsPdfButton : public QWidget {
    Q_OBJECT
public:
    // Without a label: "Print (A4)".
    PrintOrderAsPdfButton(std::shared_ptr<OrderReceiptCopyCubit> cubit, std::optional<QString> label = {},
                          bool ignoreReceiptScope = false, QWidget* parent = nullptr);
    ~PrintOrderAsPdfButton() override;

    GlobalButton* button() const { return m_button; }

private:
    void render();

    std::shared_ptr<OrderReceiptCopyCubit> m_cubit;
    bool m_ignoreReceiptScope = false;
    GlobalButton* m_button = nullptr;
    std::unique_ptr<LoadingOverlayHold> m_overlay;
};

} // namespace tallyra
