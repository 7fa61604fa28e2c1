#pragma once

#include <QWidget>
#include <functional>
#include <memory>

class QLabel;
class QFrame;

namespace tallyra {

class SaleCubit;
struct SaleState;

// The bottom-right box of the keyboard sale: what the customer pays or gets back, the
// pre-payments taken and, while the details are shown, the contribution margin. A click opens
// the exit choices while no line is selected.
class SettlementSectionWidget : public QWidget {
    Q_OBJECT
public:
    SettlementSectionWidget(std::shared_ptr<SaleCubit> sale, std::function<void()> onTap, QWidget* parent = nullptr);

    QLabel* totalLabel() const { return m_totalLabel; }
    QLabel* totalAmount() const { return m_totalAmount; }
    QFrame* totalBox() const { return m_totalBox; }
    QWidget* marginBox() const { return m_marginBox; }
    QWidget* prePaidRows() const { return m_prePaid; }
    QLabel* prePaidAmount() const { return m_prePaidAmount; }
    QLabel* remainingAmount() const { return m_remainingAmount; }
    QLabel* marginPercent() const { return m_marginPercent; }
    QLabel* marginAmount() const { return m_marginAmount; }
    QColor totalBoxColor() const;

    // "25.34%" for 2534.
    static QString grossProfitPercentText(qint64 hundredths);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void render(const SaleState& state);
    std::shared_ptr<SaleCubit> m_sale;
    std::function<void()> m_onTap;
    QWidget* m_marginBox;
    QLabel* m_marginPercent;
    QLabel* m_marginAmount;
    QFrame* m_totalBox;
    QLabel* m_totalLabel;
    QLabel* m_totalAmount;
    QWidget* m_prePaid;
    QLabel* m_prePaidLabel;
    QLabel* m_prePaidAmount;
    QLabel* m_remainingLabel;
    QLabel* m_remainingAmount;
    bool m_tappable = false;
};

} // namespace tallyra
