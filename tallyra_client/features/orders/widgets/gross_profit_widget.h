#pragma once

#include <QColor>
#include <QString>
#include <QWidget>
#include <optional>

namespace tallyra {

class GlobalChipWidget;

// A gross profit as a chip: the optional cost price, then the amount with its percentage, e.g.
// "1 234,50 (25,34%)"; green above zero, neutral at zero, red below, right-aligned in its width.
class GrossProfitWidget : public QWidget {
    Q_OBJECT
public:
    struct Args {
        // Minor units.
        qint64 amount = 0;
        // Hundredths of a percent.
        qint64 percentage = 0;
        std::optional<qint64> costPrice;
        std::optional<int> width{};
        // The larger of the two text styles (a cost price always takes it).
        bool largeStyle = false;
    };
    explicit GrossProfitWidget(Args args, QWidget* parent = nullptr);

    // "1 234,50 (25,34%)".
    static QString amountText(qint64 amount, qint64 percentage);
    static QColor textColorFor(qint64 amount);
    static QColor backgroundColorFor(qint64 amount);

    QString shownAmountText() const { return amountText(m_args.amount, m_args.percentage); }
    // The cost line, empty without a cost price.
    QString costText() const;
    GlobalChipWidget* chip() const { return m_chip; }

private:
    Args m_args;
    GlobalChipWidget* m_chip = nullptr;
};

} // namespace tallyra
