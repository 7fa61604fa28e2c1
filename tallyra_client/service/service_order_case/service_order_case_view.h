#pragma once

// The body of an open case: the header row, the notices strip, the rail of tiles, the work column
// and the parts column, in three columns from a width of 960 and stacked below it. It owns the
// case's keyboard focus manager and hears every key of the case through it.

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "service/service_order_case/service_order_case_focus.h"
#include "service/service_order_case/widgets/service_order_case_state_chip.h"
#include "service/service_order_case/widgets/service_order_case_tile.h"
#include "widgets/buttons.h"

class QHBoxLayout;
class QScrollArea;
class QVBoxLayout;

namespace tallyra {

class GlobalDialog;
class ServiceOrderCaseOptionsButton;

// What the dialog hands the view. The view takes the widgets over; a widget handed again is the
// same control and keeps its state and focus, one left out goes.
struct ServiceOrderCaseViewPieces {
    QWidget* header = nullptr;
    // The papers box at the right of the header, before the options button.
    QWidget* papers = nullptr;
    QList<ServiceOrderCaseTile> tiles;
    QList<QWidget*> workSections;
    QList<QWidget*> partsSections;
    QList<GlobalButtonOptionsItem> options;
    QList<QWidget*> stateChips;
    QList<QWidget*> railTop;
    QList<QWidget*> railBottom;
    QString tenantStaffNotice;
    QString storeStaffNotice;
    // The device's store, named in the staff notice.
    QString storeName;
    std::function<void()> onClose;
};

class ServiceOrderCaseView : public QWidget {
    Q_OBJECT
public:
    static constexpr double kThreeColumnsFrom = 960;

    explicit ServiceOrderCaseView(QWidget* parent = nullptr);
    ~ServiceOrderCaseView() override;

    void setPieces(ServiceOrderCaseViewPieces pieces);

    static double railWidthFor(double width);
    static double partsWidthFor(double width);
    static ServiceOrderCaseLayoutENUM layoutFor(double width);
    // The global top of the case body under context's case view, once it is laid out.
    static std::optional<int> bodyTopOf(const QWidget* context);

    ServiceOrderCaseFocus* caseFocus() const { return m_focus.get(); }
    ServiceOrderCaseLayoutENUM layout() const { return m_layout; }
    GlobalDialog* frame() const { return m_frame; }
    QWidget* body() const { return m_body; }
    QWidget* headerArea() const;
    // Null without notices or chips.
    QWidget* noticesArea() const { return m_notices; }
    QWidget* railColumn() const;
    QWidget* workColumn() const;
    QWidget* partsColumn() const;
    // The scroll views of the three columns, or of the one stacked column.
    QScrollArea* railScroll() const { return m_railScroll; }
    QScrollArea* workScroll() const { return m_workScroll; }
    QScrollArea* partsScroll() const { return m_partsScroll; }
    QScrollArea* stackedScroll() const { return m_stackedScroll; }
    QWidget* partsDivider() const { return m_partsDivider; }
    ServiceOrderCaseTileWidget* tileWidget(int position) const;
    int shownTileCount() const { return int(m_pieces.tiles.size()); }
    // Null without options.
    ServiceOrderCaseOptionsButton* optionsButton() const { return m_options; }
    // The content slot's width the layout was chosen from.
    int contentWidth() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void arrange(bool force);
    // always: the opening itself; otherwise only while no control of the case has the focus.
    void focusOpeningStopAfterFrame(bool always);
    void arrangeRail();
    void rebuildNotices();
    void retire(QWidget* widget);
    static void fill(QWidget* node, const QList<QWidget*>& widgets, int gap);

    std::unique_ptr<ServiceOrderCaseFocus> m_focus;
    ServiceOrderCaseViewPieces m_pieces;
    ServiceOrderCaseLayoutENUM m_layout = ServiceOrderCaseLayoutENUM::threeColumns;
    bool m_arranged = false;
    bool m_openingFocusAsked = false;
    GlobalDialog* m_frame = nullptr;
    QWidget* m_headerRow = nullptr;
    QHBoxLayout* m_headerLayout = nullptr;
    QPointer<ServiceOrderCaseOptionsButton> m_options;
    QWidget* m_content = nullptr;
    QWidget* m_body = nullptr;
    QVBoxLayout* m_bodyLayout = nullptr;
    QWidget* m_notices = nullptr;
    QWidget* m_noticesGap = nullptr;
    QWidget* m_staffNotice = nullptr;
    QString m_staffNoticeShape;
    QWidget* m_threeColumns = nullptr;
    QScrollArea* m_railScroll = nullptr;
    QScrollArea* m_workScroll = nullptr;
    QScrollArea* m_partsScroll = nullptr;
    QWidget* m_partsDivider = nullptr;
    QScrollArea* m_stackedScroll = nullptr;
    QVBoxLayout* m_stackedColumn = nullptr;
    QWidget* m_stackedPartsGap = nullptr;
    QList<QPointer<ServiceOrderCaseTileWidget>> m_tiles;
    QList<QWidget*> m_tileRows;
    // The control the opening gave the focus to, until a key or press of the user or a focus
    // moved out of its piece: controls that come or move with later reads (the secrets box moving
    // under the parts) then choose the opening stop again instead of taking the focus along.
    QPointer<QWidget> m_openingStop;
    QMetaObject::Connection m_openingWatch;
    bool m_placing = false;
    void setOpeningStop(QWidget* stop);
    void refocusOpeningStopAfterFrame();
    QWidget* pieceOf(const QWidget* w) const;
};

} // namespace tallyra
