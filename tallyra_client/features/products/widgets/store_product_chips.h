#pragma once

#include <QWidget>
#include <memory>

class QPainter;

namespace tallyra {

struct StoreProduct;

// A chip's raised surface over the whole rect: radius 6, the bright primary fill and a soft line
// under it (elevation 1). The painter is left antialiased.
void paintRaisedChipSurface(QPainter& p, const QRect& rect);

// The product's running campaign on one line: its name and, when it has one, the campaign price.
// Whether to show it is the caller's choice (the store details name a campaign).
class StoreProductCampaignInfoChip : public QWidget {
    Q_OBJECT
public:
    explicit StoreProductCampaignInfoChip(const StoreProduct& product, QWidget* parent = nullptr);
    ~StoreProductCampaignInfoChip() override;
    // The text shown, parts joined by spaces.
    QString text() const { return m_text; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Line;
    QString m_text;
    std::unique_ptr<Line> m_line;
};

// How many subsidies apply to the product, on a raised surface. Shown by the caller when the
// product has subsidies.
class StoreProductSubsidyChip : public QWidget {
    Q_OBJECT
public:
    explicit StoreProductSubsidyChip(const StoreProduct& product, QWidget* parent = nullptr);
    ~StoreProductSubsidyChip() override;
    QString text() const { return m_text; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Line;
    QString m_text;
    std::unique_ptr<Line> m_line;
};

} // namespace tallyra
