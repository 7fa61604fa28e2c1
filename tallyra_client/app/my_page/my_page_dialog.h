#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "app/my_page/my_page_cubit.h"

class QLabel;
class QScrollArea;

namespace tallyra {

class GlobalButton;
class GlobalLoadingOverlayWidget;
class SymbolIconView;

// The initials of a name: first letters of its first and last word, upper case.
QString myPageInitials(const QString& name);

// One key figure with its change against the comparison period.
class MyPageStatTileWidget : public QWidget {
    Q_OBJECT
public:
    struct Figure {
        QString label;
        QString value;
        QString suffix;
        std::optional<double> change;
        QString compareLabel;
        bool isPoints = false;
        bool highlighted = false;
        bool lowerIsBetter = false;
        // The change is a plain difference of a count (items per sale), neither percent nor points.
        bool isDifference = false;
    };
    explicit MyPageStatTileWidget(Figure figure, QWidget* parent = nullptr);
    const Figure& figure() const { return m_figure; }
    // The colour of the change line; none without a comparison.
    std::optional<QColor> changeColor() const;
    QString changeText() const;
    static constexpr int kHeight = 86;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Figure m_figure;
    QLabel* m_change = nullptr;
};

// The six tiles: two columns from a width of 360, else one; hairlines between them.
class MyPageStatsGridWidget : public QWidget {
    Q_OBJECT
public:
    explicit MyPageStatsGridWidget(std::shared_ptr<MyPageCubit> cubit, QWidget* parent = nullptr);
    int columns() const { return width() >= 360 ? 2 : 1; }
    QList<MyPageStatTileWidget*> tiles() const { return m_tiles; }
    QLabel* errorLabel() const { return m_error; }
    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void render();
    void place();
    std::shared_ptr<MyPageCubit> m_cubit;
    QList<MyPageStatTileWidget*> m_tiles;
    QLabel* m_error = nullptr;
};

// The seller's place among the store's sellers, scrolled to the seller, with the gaps around.
class MyPageLeaderboardWidget : public QWidget {
    Q_OBJECT
public:
    explicit MyPageLeaderboardWidget(std::shared_ptr<MyPageCubit> cubit, QWidget* parent = nullptr);
    QScrollArea* list() const { return m_scroll; }
    // The lines shown: sellers and markers, top to bottom (their texts).
    QStringList lineTexts() const;
    QLabel* messageLabel() const { return m_message; }
    static constexpr int kRowHeight = 38;

private:
    void render();
    void scrollToMe(int index);
    std::shared_ptr<MyPageCubit> m_cubit;
    QScrollArea* m_scroll = nullptr;
    QWidget* m_column = nullptr;
    QLabel* m_message = nullptr;
    std::optional<QList<TenantUserReportTurnover>> m_scrolledBoard;
    std::optional<MyPageBasisENUM> m_scrolledBasis;
    AsyncData<QList<TenantUserReportTurnover>> m_renderedBoard;
    std::optional<MyPageBasisENUM> m_renderedBasis;
};

// The page's content below the title: header, selectors, figures, best day and leaderboard.
class MyPageView : public QWidget {
    Q_OBJECT
public:
    explicit MyPageView(std::shared_ptr<MyPageCubit> cubit, QWidget* parent = nullptr);
    GlobalButton* changePinButton() const { return m_changePin; }
    QLabel* avatar() const { return m_avatar; }
    MyPageStatsGridWidget* grid() const { return m_grid; }
    MyPageLeaderboardWidget* leaderboard() const { return m_board; }
    QWidget* basisSelector() const { return m_basis; }
    QWidget* periodSelector() const { return m_period; }
    QWidget* bestDay() const { return m_bestDay; }

private:
    void render();
    std::shared_ptr<MyPageCubit> m_cubit;
    GlobalButton* m_changePin = nullptr;
    QLabel* m_avatar = nullptr;
    MyPageStatsGridWidget* m_grid = nullptr;
    MyPageLeaderboardWidget* m_board = nullptr;
    QWidget* m_basis = nullptr;
    QWidget* m_period = nullptr;
    QWidget* m_bestDay = nullptr;
    QLabel* m_bestDayTitle = nullptr;
    QLabel* m_bestDayDate = nullptr;
    QLabel* m_bestDayAmount = nullptr;
    QLabel* m_placeTitle = nullptr;
    QLabel* m_placeBasis = nullptr;
    GlobalLoadingOverlayWidget* m_overlay = nullptr;
};

class MyPageDialog {
public:
    // One dialog however many ask; nothing without a signed-in user. Completes when it has closed.
    static QCoro::Task<void> open(const QWidget* context);
    static bool isOpen();
};

} // namespace tallyra
