#pragma once

#include <QString>
#include <QWidget>

namespace tallyra {

class GlobalChipWidget;

// The outlined price tag, the same for every campaign.
class CampaignIconWidget : public QWidget {
    Q_OBJECT
public:
    explicit CampaignIconWidget(QWidget* parent = nullptr);
};

// A campaign's name in a light blue chip beside the campaign icon; the name wraps to three lines
// and is cut with an ellipsis after them. As wide as its content, at most as wide as it is given.
class CampaignNameChipWidget : public QWidget {
    Q_OBJECT
public:
    explicit CampaignNameChipWidget(const QString& name, QWidget* parent = nullptr);

    const QString& name() const { return m_name; }
    // The lines the name is shown in at the chip's present width.
    QStringList shownLines() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

private:
    QString m_name;
    GlobalChipWidget* m_chip = nullptr;
    class NameView* m_nameView = nullptr;
};

} // namespace tallyra
