/*
 * Lays out one service order case inside a full-size dialog frame, as three scrolling columns when
 * wide or one stacked column when narrow. The caller hands over its ready-made widgets through
 * setPieces(), which retires those no longer used, updates tiles in place and then has arrange()
 * put the rail, work and parts regions into the current layout. A resize of the content runs
 * arrange() again, with the same region widgets moving between both layouts. Beside this runs the
 * opening focus: a stop picked after the first show, which later pieces may move until the user
 * acts.
 */
#include "service/service_order_case/service_order_case_view.h"

#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "core/extensions/focus_extensions.h"
#include "core/extensions/late_focus.h"
#include "core/keyboard/focus_moves.h"
#include "core/theme/app_theme.h"
#include "core/ui/focus_node.h"
#include "service/service_order_case/widgets/service_order_case_state_chip.h"
#include "service/service_orders/service_staff_notice.h"
#include "widgets/flow_layout.h"
#include "widgets/global_dialog.h"

namespace tallyra {

namespace {

QScrollArea* caseViewScroll(const char* name, QWidget* pad)
{
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QString::fromLatin1(name));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->viewport()->setAutoFillBackground(false);
    pad->setAutoFillBackground(false);
    scroll->setWidget(pad);
    return scroll;
}

// Callers rely on the pad's layout being a QVBoxLayout: both the stacked column and place() in
// arrange() cast to it without a check.
QWidget* caseViewPad(int inset)
{
    auto* pad = new QWidget;
    auto* column = new QVBoxLayout(pad);
    column->setContentsMargins(inset, inset, inset, inset);
    column->setSpacing(0);
    return pad;
}

// The colour is read from the theme once, when the line is built.
QFrame* caseViewDivider()
{
    auto* line = new QFrame;
    line->setFrameShape(QFrame::NoFrame);
    line->setFixedWidth(1);
    line->setAutoFillBackground(true);
    QPalette p = line->palette();
    p.setColor(QPalette::Window, ThemeManager::instance().palette().outlineLight);
    line->setPalette(p);
    return line;
}

// Takes every item out of a layout, leaving its widgets where they are.
void caseViewClear(QLayout* layout)
{
    // takeAt() gives the item to the caller, so it must be deleted here. Deleting a widget's item
    // leaves the widget alive under its parent, while spacings and stretches are gone for good and
    // have to be added again by whoever refills the layout.
    while (QLayoutItem* item = layout->takeAt(0))
        delete item;
}

// Lists the widgets the caller supplied, which setPieces() compares to find the ones to retire and
// pieceOf() searches. Tiles and the options button are not in it, because the view builds and
// keeps those itself.
QList<QWidget*> caseViewPieceWidgets(const ServiceOrderCaseViewPieces& p)
{
    QList<QWidget*> all;
    if (p.header)
        all.append(p.header);
    if (p.papers)
        all.append(p.papers);
    for (const QList<QWidget*>* list : {&p.workSections, &p.partsSections, &p.stateChips, &p.railTop, &p.railBottom})
        all.append(*list);
    return all;
}

} // namespace

ServiceOrderCaseView::ServiceOrderCaseView(QWidget* parent)
    : QWidget(parent), m_focus(std::make_unique<ServiceOrderCaseFocus>())
{
    setObjectName(QStringLiteral("ServiceOrderCaseView"));
    m_focus->attachTo(this);

    m_headerRow = m_focus->headerNode();
    m_headerLayout = new QHBoxLayout(m_headerRow);
    m_headerLayout->setContentsMargins(0, 0, 0, 0);
    m_headerLayout->setSpacing(0);
    // Area numbers follow the screen from top to bottom and left to right: header 0, notices 1,
    // rail 2, work 3, parts 4. The stacked layout changes the number of the parts in arrange().
    m_focus->setAreaOrder(m_headerRow, 0);

    m_content = new QWidget;
    m_content->setObjectName(QStringLiteral("ServiceOrderCaseContent"));
    auto* contentColumn = new QVBoxLayout(m_content);
    contentColumn->setContentsMargins(0, 0, 0, 0);
    m_body = new QWidget;
    m_body->setObjectName(QStringLiteral("ServiceOrderCaseBody"));
    contentColumn->addWidget(m_body);
    m_bodyLayout = new QVBoxLayout(m_body);
    m_bodyLayout->setContentsMargins(0, 0, 0, 0);
    m_bodyLayout->setSpacing(0);

    m_notices = new QWidget;
    m_notices->setObjectName(QStringLiteral("ServiceOrderCaseNotices"));
    auto* noticesColumn = new QVBoxLayout(m_notices);
    noticesColumn->setContentsMargins(20, 12, 20, 0);
    noticesColumn->setSpacing(0);
    m_focus->setAreaOrder(m_notices, 1);
    m_noticesGap = new QWidget;
    m_noticesGap->setFixedHeight(12);
    m_bodyLayout->addWidget(m_notices);
    m_bodyLayout->addWidget(m_noticesGap);

    // Three columns.
    m_threeColumns = new QWidget;
    m_threeColumns->setObjectName(QStringLiteral("ServiceOrderCaseThreeColumns"));
    auto* row = new QHBoxLayout(m_threeColumns);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_railScroll = caseViewScroll("ServiceOrderCaseRailScroll", caseViewPad(16));
    m_workScroll = caseViewScroll("ServiceOrderCaseWorkScroll", caseViewPad(20));
    m_partsScroll = caseViewScroll("ServiceOrderCasePartsScroll", caseViewPad(16));
    m_partsDivider = caseViewDivider();
    row->addWidget(m_railScroll);
    row->addWidget(caseViewDivider());
    row->addWidget(m_workScroll, 1);
    row->addWidget(m_partsDivider);
    row->addWidget(m_partsScroll);
    m_bodyLayout->addWidget(m_threeColumns, 1);

    // Stacked.
    auto* stackedPad = caseViewPad(16);
    m_stackedColumn = static_cast<QVBoxLayout*>(stackedPad->layout());
    m_stackedScroll = caseViewScroll("ServiceOrderCaseStackedScroll", stackedPad);
    // A child of the pad from the start, so it survives each clearing of the stacked column and
    // can be added again when there are parts to set apart.
    m_stackedPartsGap = new QWidget(stackedPad);
    m_stackedPartsGap->hide();
    m_stackedPartsGap->setFixedHeight(20);
    m_bodyLayout->addWidget(m_stackedScroll, 1);

    // Each region gets its column once and keeps it while it moves between the scroll areas.
    // fill() and arrangeRail() cast these layouts to QVBoxLayout, so the type must stay.
    for (QWidget* region : {m_focus->railNode(), m_focus->workNode(), m_focus->partsNode()}) {
        auto* column = new QVBoxLayout(region);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
    }
    m_focus->workNode()->setProperty("tallyraKey", QStringLiteral("ServiceOrderCaseWorkColumn"));
    m_focus->partsNode()->setProperty("tallyraKey", QStringLiteral("ServiceOrderCasePartsColumn"));
    m_focus->setAreaOrder(m_focus->railNode(), 2);
    m_focus->setAreaOrder(m_focus->workNode(), 3);
    m_focus->setAreaOrder(m_focus->partsNode(), 4);

    GlobalDialogOptions frame;
    frame.header = m_headerRow;
    frame.fullWidth = true;
    frame.fullHeight = true;
    frame.insetPadding = QMargins(24, 24, 24, 24);
    frame.contentPadding = QMargins(0, 0, 0, 0);
    frame.backgroundColor = ThemeManager::instance().theme().dialog.background;
    frame.onClose = [this] {
        if (m_pieces.onClose) {
            // Called through a copy, since closing may replace the pieces or destroy this view,
            // and with them the callable that is still running.
            auto close = m_pieces.onClose;
            close();
        }
    };
    m_frame = new GlobalDialog(frame, m_content);
    m_frame->setObjectName(QStringLiteral("ServiceOrderCaseFrame"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_frame);
    m_content->installEventFilter(this);
    m_openingWatch = connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        // Focus moves made by the view itself run under m_placing and must not count as the user
        // leaving the opening stop.
        if (m_placing || !m_openingStop || now == m_openingStop)
            return;
        // Within the same piece (a control that replaces itself) the opening stop goes along.
        QWidget* piece = pieceOf(m_openingStop);
        // Focus going to another piece, to a widget in no piece or to nothing at all ends the
        // opening phase.
        setOpeningStop(piece && now && piece == pieceOf(now) ? now : nullptr);
    });

    // The first arrangement runs with no pieces, so the regions have their places before
    // setPieces() fills them.
    arrange(true);
}

// The application-wide filter is added only when a stop appears and removed only when it ends.
// Moving from one stop to another leaves it installed.
void ServiceOrderCaseView::setOpeningStop(QWidget* stop)
{
    // The user's keys and presses end it; the application hears them all while it lasts.
    if (stop && !m_openingStop)
        qApp->installEventFilter(this);
    else if (!stop && m_openingStop)
        qApp->removeEventFilter(this);
    m_openingStop = stop;
}

// Finds the supplied widget that is w or contains it. A tile or the options button gives null, as
// does a null w, so a focus change that starts on a tile never counts as staying within a piece.
QWidget* ServiceOrderCaseView::pieceOf(const QWidget* w) const
{
    if (!w)
        return nullptr;
    for (QWidget* piece : caseViewPieceWidgets(m_pieces))
        if (piece == w || piece->isAncestorOf(w))
            return piece;
    return nullptr;
}

// The watch and the filters are cut before the regions are torn down, because the teardown can
// move focus or resize the content and would call back into a half-destroyed view. The rest of the
// child widgets follow in the QWidget destructor.
ServiceOrderCaseView::~ServiceOrderCaseView()
{
    // The focus manager's regions go first, with the sections inside them.
    disconnect(m_openingWatch);
    qApp->removeEventFilter(this);
    m_content->removeEventFilter(this);
    m_focus->dispose();
    m_focus.reset();
}

// 22% of the width within 240 to 380: a width of 1000 gives 220, raised to 240; 1400 gives 308;
// 2000 gives 440, cut to 380.
double ServiceOrderCaseView::railWidthFor(double width) { return std::clamp(width * 0.22, 240.0, 380.0); }

// 28% of the width within 300 to 520. At 1400 that is 392, which with a rail of 308 and two
// dividers of 1 leaves 698 for the work column.
double ServiceOrderCaseView::partsWidthFor(double width) { return std::clamp(width * 0.28, 300.0, 520.0); }

// The threshold itself already counts as wide, and a width that is not a number falls back to
// three columns.
ServiceOrderCaseLayoutENUM ServiceOrderCaseView::layoutFor(double width)
{
    return std::isnan(width) || width >= kThreeColumnsFrom ? ServiceOrderCaseLayoutENUM::threeColumns
                                                           : ServiceOrderCaseLayoutENUM::stacked;
}

// Global y of the top of the body in the nearest view at or above the context widget. Gives no
// value for a null context, for a widget outside any case view, or while the body is hidden or has
// no size.
std::optional<int> ServiceOrderCaseView::bodyTopOf(const QWidget* context)
{
    for (const QWidget* w = context; w; w = w->parentWidget())
        if (auto* view = qobject_cast<const ServiceOrderCaseView*>(w)) {
            if (!view->m_body->isVisible() || view->m_body->size().isEmpty())
                return std::nullopt;
            return view->m_body->mapToGlobal(QPoint(0, 0)).y();
        }
    return std::nullopt;
}

QWidget* ServiceOrderCaseView::headerArea() const { return m_headerRow; }
// The three column getters give null once the destructor has released m_focus.
QWidget* ServiceOrderCaseView::railColumn() const { return m_focus ? m_focus->railNode() : nullptr; }
QWidget* ServiceOrderCaseView::workColumn() const { return m_focus ? m_focus->workNode() : nullptr; }
QWidget* ServiceOrderCaseView::partsColumn() const { return m_focus ? m_focus->partsNode() : nullptr; }

// Positions outside the list give null. The list never shrinks, so a position past the current
// tiles can still return a hidden widget from an earlier, longer set.
ServiceOrderCaseTileWidget* ServiceOrderCaseView::tileWidget(int position) const
{
    return position >= 0 && position < m_tiles.size() ? m_tiles.at(position).data() : nullptr;
}

void ServiceOrderCaseView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Only the first show asks for focus; hiding and showing the view again leaves the keyboard
    // where it is.
    if (m_openingFocusAsked)
        return;
    m_openingFocusAsked = true;
    // A case opens with the keyboard in the work column, else on the rail, once it is laid out.
    focusOpeningStopAfterFrame(true);
}

int ServiceOrderCaseView::contentWidth() const { return m_content->width(); }

// Serves two installations: on the content for its resizes, and on the application while an
// opening stop lasts. It only watches and passes every event on.
bool ServiceOrderCaseView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_content && event->type() == QEvent::Resize)
        arrange(false);
    // Any press counts, in whichever widget it lands. A refocus already queued then finds no stop
    // and does nothing.
    if (m_openingStop
        && (event->type() == QEvent::KeyPress || event->type() == QEvent::MouseButtonPress
            || event->type() == QEvent::TouchBegin))
        setOpeningStop(nullptr);
    return QWidget::eventFilter(watched, event);
}

// The focus helper is told first, while the widget still has its place in the tree. Deletion is
// deferred because the rebuild may have been started by a signal from this very widget.
void ServiceOrderCaseView::retire(QWidget* widget)
{
    if (!widget)
        return;
    serviceOrderCaseControlLeaving(widget, QPointer<ServiceOrderCaseFocus>(m_focus.get()));
    widget->hide();
    widget->setParent(nullptr);
    widget->deleteLater();
}

// Pieces are matched by pointer: a widget passed again is kept with its state, and one left out is
// retired and deleted, so the caller must not use it afterwards.
void ServiceOrderCaseView::setPieces(ServiceOrderCaseViewPieces pieces)
{
    // Has to be read before anything is retired or moved, since both can take the focus away.
    const bool openingUntouched = m_openingStop && QApplication::focusWidget() == m_openingStop;
    m_placing = true;
    const QList<QWidget*> kept = caseViewPieceWidgets(pieces);
    // Runs before m_pieces is overwritten, as that is the only record of the old widgets.
    for (QWidget* old : caseViewPieceWidgets(m_pieces))
        if (!kept.contains(old))
            retire(old);
    m_pieces = std::move(pieces);

    // Laying out again gives widgets new parents, which drops their focus. It is remembered only
    // when it lies inside this view, so focus elsewhere is not pulled in.
    QPointer<QWidget> holdFocus = QApplication::focusWidget();
    if (holdFocus && !isAncestorOf(holdFocus))
        holdFocus = nullptr;

    caseViewClear(m_headerLayout);
    if (m_pieces.header) {
        m_headerLayout->addWidget(m_pieces.header, 1, Qt::AlignBottom);
        m_pieces.header->show();
    }
    if (m_pieces.papers) {
        m_headerLayout->addSpacing(16);
        m_headerLayout->addWidget(m_pieces.papers, 0, Qt::AlignBottom);
        m_pieces.papers->show();
    }
    if (m_pieces.options.isEmpty()) {
        delete m_options.data();
    } else {
        if (!m_options)
            m_options = new ServiceOrderCaseOptionsButton(m_focus.get(), m_pieces.options);
        else
            m_options->setEntries(m_pieces.options);
        m_headerLayout->addSpacing(16);
        m_headerLayout->addWidget(m_options, 0, Qt::AlignBottom);
        m_headerLayout->addSpacing(16);
        m_options->show();
    }

    // Tiles are reused by position, so a rebuild changes their content but not the widget the user
    // may be on. Going from four tiles to three keeps the fourth widget in m_tiles, and
    // arrangeRail() hides it.
    for (qsizetype i = 0; i < m_pieces.tiles.size(); ++i) {
        if (i < m_tiles.size() && m_tiles.at(i)) {
            m_tiles.at(i)->setTile(m_pieces.tiles.at(i));
            continue;
        }
        auto* tile = new ServiceOrderCaseTileWidget(m_pieces.tiles.at(i), m_focus->tileFocusNode(int(i)));
        tile->setObjectName(QStringLiteral("ServiceOrderCaseTile%1").arg(i));
        if (i < m_tiles.size())
            m_tiles[i] = tile;
        else
            m_tiles.append(tile);
    }

    rebuildNotices();
    fill(m_focus->workNode(), m_pieces.workSections, 20);
    fill(m_focus->partsNode(), m_pieces.partsSections, 12);
    // Forced, because parts may have appeared or gone while the width stayed the same, which an
    // unforced call would not notice.
    arrange(true);
    if (holdFocus && !holdFocus->hasFocus() && canTakeKeyboardFocus(holdFocus))
        FocusNodeX::requestFocus(holdFocus);
    // Controls that come with a later read (a shelf box once the intake form is known) take the
    // opening focus when the case has none on a control yet.
    QWidget* now = QApplication::focusWidget();
    if (m_openingFocusAsked && (!now || now == this || now->isAncestorOf(this)))
        focusOpeningStopAfterFrame(false);
    m_placing = false;
    // The user has not moved since opening, so the new pieces may offer a better stop, such as the
    // first control in a work column that was empty before.
    if (openingUntouched)
        refocusOpeningStopAfterFrame();
}

void ServiceOrderCaseView::refocusOpeningStopAfterFrame()
{
    QPointer<ServiceOrderCaseView> self(this);
    QMetaObject::invokeMethod(
        this,
        [self] {
            // Everything is checked again when the queued call runs: the view may be gone, or the
            // user may have pressed a key or moved the focus in between.
            if (!self || !self->m_focus || !self->m_openingStop || QApplication::focusWidget() != self->m_openingStop
                || !FocusNodeX::mayTakeLateFocus(self))
                return;
            self->m_placing = true;
            // The work column comes first, and the first stop of the rail is used only if work has
            // none to focus.
            if (!self->m_focus->focusWork()) {
                const QList<QWidget*> rail = self->m_focus->stopsWithin(self->m_focus->railNode());
                if (!rail.isEmpty())
                    ServiceOrderCaseFocus::revealFocus(rail.first());
            }
            self->m_placing = false;
            self->setOpeningStop(QApplication::focusWidget());
        },
        Qt::QueuedConnection);
}

void ServiceOrderCaseView::focusOpeningStopAfterFrame(bool always)
{
    QPointer<ServiceOrderCaseView> self(this);
    QMetaObject::invokeMethod(
        this,
        [self, always] {
            // A dialog opened over the case meanwhile keeps the keys.
            if (!self || !self->m_focus || !FocusNodeX::mayTakeLateFocus(self))
                return;
            QWidget* now = QApplication::focusWidget();
            // With always set, as on the first show, focus is taken from wherever it is. Otherwise
            // it is taken only from nothing, from the view itself or from a container around it.
            if (!always && now && now != self && !now->isAncestorOf(self))
                return;
            if (!self->m_focus->focusWork())
                self->m_focus->focusRail();
            self->setOpeningStop(QApplication::focusWidget());
        },
        Qt::QueuedConnection);
}

// The gap goes between widgets only, so three sections at gap 20 get two spacings. The show() is
// needed because a widget given a new parent stays hidden until shown.
void ServiceOrderCaseView::fill(QWidget* node, const QList<QWidget*>& widgets, int gap)
{
    auto* column = static_cast<QVBoxLayout*>(node->layout());
    caseViewClear(column);
    for (qsizetype i = 0; i < widgets.size(); ++i) {
        if (i > 0)
            column->addSpacing(gap);
        column->addWidget(widgets.at(i));
        widgets.at(i)->show();
    }
}

void ServiceOrderCaseView::rebuildNotices()
{
    auto* column = static_cast<QVBoxLayout*>(m_notices->layout());
    // Chips kept from the last call still sit in the old chips row, and deleting that row below
    // would delete them too. Moving them out first prevents that.
    for (QWidget* chip : std::as_const(m_pieces.stateChips))
        chip->setParent(m_notices);
    caseViewClear(column);
    for (QWidget* child :
         m_notices->findChildren<QWidget*>(QStringLiteral("ServiceOrderCaseChipsRow"), Qt::FindDirectChildrenOnly))
        delete child;
    const bool hasNotice = !m_pieces.tenantStaffNotice.isEmpty() || !m_pieces.storeStaffNotice.isEmpty();
    // The null character between the parts keeps different splits apart: "ab" with "" does not
    // compare equal to "a" with "b". The notice widget is rebuilt only when this combined text
    // changes.
    const QString shape =
        m_pieces.tenantStaffNotice + QChar(0) + m_pieces.storeStaffNotice + QChar(0) + m_pieces.storeName;
    if (!hasNotice || shape != m_staffNoticeShape) {
        delete m_staffNotice;
        m_staffNotice = nullptr;
    }
    m_staffNoticeShape = shape;
    if (hasNotice && !m_staffNotice) {
        m_staffNotice = new ServiceStaffNoticeWidget(m_pieces.tenantStaffNotice, m_pieces.storeStaffNotice,
                                                     m_pieces.storeName, true);
        m_staffNotice->setObjectName(QStringLiteral("ServiceOrderCaseStaffNotice"));
    }
    if (m_staffNotice) {
        column->addWidget(m_staffNotice);
        m_staffNotice->show();
    }
    if (!m_pieces.stateChips.isEmpty()) {
        if (m_staffNotice)
            column->addSpacing(8);
        auto* chips = new QWidget(m_notices);
        chips->setObjectName(QStringLiteral("ServiceOrderCaseChipsRow"));
        auto* flow = new FlowLayout(chips, 4, 4);
        flow->setContentsMargins(0, 0, 0, 0);
        for (QWidget* chip : std::as_const(m_pieces.stateChips)) {
            flow->addWidget(chip);
            chip->show();
        }
        column->addWidget(chips);
        chips->show();
    }
    // The area and the gap below it hide together, otherwise their margins would leave an empty
    // band above the columns.
    const bool shown = hasNotice || !m_pieces.stateChips.isEmpty();
    m_notices->setVisible(shown);
    m_noticesGap->setVisible(shown);
}

void ServiceOrderCaseView::arrangeRail()
{
    QWidget* rail = m_focus->railNode();
    auto* column = static_cast<QVBoxLayout*>(rail->layout());
    // Tiles leave the paired rows before those rows are deleted, since a row would take its tiles
    // with it.
    for (const auto& tile : std::as_const(m_tiles))
        if (tile)
            tile->setParent(rail);
    caseViewClear(column);
    qDeleteAll(m_tileRows);
    m_tileRows.clear();
    column->setSpacing(8);
    for (QWidget* w : std::as_const(m_pieces.railTop)) {
        column->addWidget(w);
        w->show();
    }
    // setPieces() has made sure that m_tiles holds a widget for each of these positions before
    // this runs.
    const int count = int(m_pieces.tiles.size());
    if (m_layout == ServiceOrderCaseLayoutENUM::stacked) {
        // Two tiles to a row: five tiles give 0 and 1, 2 and 3, then 4 beside an empty cell that
        // keeps it at half width.
        for (int i = 0; i < count; i += 2) {
            auto* row = new QWidget(rail);
            row->setObjectName(QStringLiteral("ServiceOrderCaseTileRow"));
            auto* cells = new QHBoxLayout(row);
            cells->setContentsMargins(0, 0, 0, 0);
            cells->setSpacing(8);
            cells->addWidget(m_tiles.at(i), 1, Qt::AlignTop);
            m_tiles.at(i)->show();
            if (i + 1 < count) {
                cells->addWidget(m_tiles.at(i + 1), 1, Qt::AlignTop);
                m_tiles.at(i + 1)->show();
            } else {
                auto* empty = new QWidget;
                empty->setObjectName(QStringLiteral("ServiceOrderCaseEmptyTileCell"));
                cells->addWidget(empty, 1);
            }
            m_tileRows.append(row);
            column->addWidget(row);
            row->show();
        }
    } else {
        for (int i = 0; i < count; ++i) {
            column->addWidget(m_tiles.at(i));
            m_tiles.at(i)->show();
        }
    }
    for (int i = count; i < m_tiles.size(); ++i)
        if (m_tiles.at(i))
            m_tiles.at(i)->hide();
    for (QWidget* w : std::as_const(m_pieces.railBottom)) {
        column->addWidget(w);
        w->show();
    }
}

void ServiceOrderCaseView::arrange(bool force)
{
    const int w = m_content->width();
    const ServiceOrderCaseLayoutENUM layout = layoutFor(w);
    const bool hasParts = !m_pieces.partsSections.isEmpty();
    // While the user drags the window within the same layout, only the column widths follow;
    // nothing is given a new parent, so focus and scroll positions stay.
    if (!force && m_arranged && layout == m_layout) {
        if (layout == ServiceOrderCaseLayoutENUM::threeColumns) {
            m_railScroll->setFixedWidth(int(std::lround(railWidthFor(w))));
            m_partsScroll->setFixedWidth(int(std::lround(partsWidthFor(w))));
        }
        return;
    }
    QPointer<QWidget> holdFocus = QApplication::focusWidget();
    if (holdFocus && !isAncestorOf(holdFocus))
        holdFocus = nullptr;
    m_layout = layout;
    m_arranged = true;
    m_focus->setLayout(layout);
    // In the stacked layout the parts stand between rail (2) and work (3), so 2.5 makes the focus
    // order match what is seen.
    m_focus->setAreaOrder(m_focus->partsNode(), layout == ServiceOrderCaseLayoutENUM::stacked ? 2.5 : 4);

    QWidget* rail = m_focus->railNode();
    QWidget* work = m_focus->workNode();
    QWidget* parts = m_focus->partsNode();
    arrangeRail();
    if (layout == ServiceOrderCaseLayoutENUM::threeColumns) {
        // Adding the region takes it over from the other layout's scroll area, and the stretch
        // below keeps short content at the top.
        const auto place = [](QScrollArea* scroll, QWidget* node) {
            auto* column = static_cast<QVBoxLayout*>(scroll->widget()->layout());
            caseViewClear(column);
            column->addWidget(node);
            column->addStretch(1);
            node->show();
        };
        place(m_railScroll, rail);
        place(m_workScroll, work);
        place(m_partsScroll, parts);
        caseViewClear(m_stackedColumn);
        m_stackedPartsGap->hide();
        m_railScroll->setFixedWidth(int(std::lround(railWidthFor(w))));
        m_partsScroll->setFixedWidth(int(std::lround(partsWidthFor(w))));
        m_partsScroll->setVisible(hasParts);
        m_partsDivider->setVisible(hasParts);
        m_stackedScroll->hide();
        m_threeColumns->show();
    } else {
        caseViewClear(m_stackedColumn);
        m_stackedColumn->addWidget(rail);
        rail->show();
        if (hasParts) {
            m_stackedColumn->addWidget(m_stackedPartsGap);
            m_stackedPartsGap->show();
            m_stackedColumn->addWidget(parts);
            parts->show();
        } else {
            // Without parts the region is still kept, hidden, under the stacked pad, so it is
            // there when a later setPieces() brings parts.
            parts->setParent(m_stackedScroll->widget());
            parts->hide();
            m_stackedPartsGap->hide();
        }
        m_stackedColumn->addSpacing(20);
        m_stackedColumn->addWidget(work);
        work->show();
        m_stackedColumn->addStretch(1);
        m_threeColumns->hide();
        m_stackedScroll->show();
    }
    // Moving the regions may have dropped the focus. It goes back only to a widget that still
    // exists and can still take it, which rules out one that is now hidden.
    if (holdFocus && !holdFocus->hasFocus() && canTakeKeyboardFocus(holdFocus))
        FocusNodeX::requestFocus(holdFocus);
}

} // namespace tallyra
