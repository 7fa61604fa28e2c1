/*
 * Shows the main menu as a dialog, as a page of its own and through the button of the top strip.
 * The navigator listens to the menu controller and redraws on each state: folder levels lie on top
 * of each other, and a search covers them with a level of results. Rows report a choice back to
 * the navigator, which opens a folder, runs an action or hands a page to the page controller and
 * asks its host to close. Views can be deleted while an action or a dialog is still running, so
 * callbacks that run later hold a QPointer and check it first.
 */
#include "features/navigation/main_menu.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/extensions/focus_extensions.h"
#include "core/extensions/view_context_extensions.h"
#include "core/state/spawn.h"
#include "core/text/validation.h"
#include "core/theme/symbol_icon.h"
#include "core/ui/accessible.h"
#include "core/ui/layout_swap.h"
#include "features/navigation/app_navigation.h"
#include "features/navigation/app_page_cubit.h"
#include "l10n/app_localizations.h"
#include "l10n/localization_scope.h"
#include "widgets/buttons.h"
#include "widgets/dialog_host.h"
#include "widgets/shortcut_hint.h"
#include "widgets/styled_text.h"
#include "widgets/symbol_icon_view.h"
#include "widgets/text_field.h"
#include "widgets/tween.h"

namespace tallyra {

namespace {

constexpr int kMenuSlideMs = 200;

// A key-down as the key router hands it over: Qt's shortcut question or the press itself.
bool isMenuKeyDown(const QKeyEvent& event)
{
    return event.type() == QEvent::KeyPress || event.type() == QEvent::ShortcutOverride;
}

bool plainMenuKey(const QKeyEvent& event)
{
    // The keypad flag is not in the mask, so Enter on the number pad still counts as a plain key.
    return (event.modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier | Qt::MetaModifier)) == 0;
}

// A rounded box in the surface colour.
class MainMenuSurfaceBox : public QFrame {
public:
    explicit MainMenuSurfaceBox(int radius, bool shadow = false, QWidget* parent = nullptr)
        : QFrame(parent), m_radius(radius), m_shadow(shadow)
    {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        const ColorTheme& c = BuildContextX::colorTheme(this);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QRectF box = rect();
        if (m_shadow) {
            // A soft shadow: black at 12 percent, fading over 12 pixels.
            box.adjust(12, 12, -12, -12);
            // Draws from the widest layer to the narrowest, each shifted 2 pixels down. The alpha
            // is cut to a whole number: 0 at i = 12, 2 at i = 6 and 5 at i = 1. The layers
            // overlap, so next to the box they add up to about 27 of 255.
            for (int i = 12; i > 0; --i) {
                QColor s(0, 0, 0, int(0.12 * 255 * (12 - i + 1) / 12.0 / 6));
                p.setPen(Qt::NoPen);
                p.setBrush(s);
                p.drawRoundedRect(box.adjusted(-i, -i + 2, i, i + 2), m_radius + i, m_radius + i);
            }
        }
        p.setPen(Qt::NoPen);
        p.setBrush(c.surface);
        p.drawRoundedRect(box, m_radius, m_radius);
    }

private:
    int m_radius;
    bool m_shadow;
};

// One slot for the whole application, through which open, close and current find the same dialog.
// It turns null by itself when the layer is deleted.
QPointer<DialogLayer>& openMainMenuLayer()
{
    static QPointer<DialogLayer> layer;
    return layer;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Rows

MainMenuRowWidget::MainMenuRowWidget(Options options, QWidget* parent) : QWidget(parent), m_options(std::move(options))
{
    setObjectName(QStringLiteral("mainMenuRow"));
    setAccessibleAs(
        this,
        {.role = QAccessible::MenuItem, .name = [this] { return m_options.title; }, .press = [this] { activate(); }});
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setFixedHeight(44);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 6, 14, 6);
    row->setSpacing(8);
    if (m_options.leading)
        row->addWidget(new SymbolIconView(*m_options.leading, 20, BuildContextX::colorTheme(this, false).textMedium));
    auto* title = styledLabel(m_options.title, [](const TextTheme& t, const ColorTheme&) { return t.bodyLarge; });
    title->setObjectName(QStringLiteral("mainMenuRowTitle"));
    // The title's own width is ignored, so a long title is cut off and does not push the trailing
    // views out of the fixed menu width.
    title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    row->addWidget(title, 1);
    // Trailing views take the place of the shortcut hint; a row with both shows the views.
    if (!m_options.trailing.isEmpty()) {
        for (QWidget* view : m_options.trailing)
            row->addWidget(view);
    } else if (m_options.shortcut) {
        row->addWidget(GlobalShortcutHintTextWidget::custom(*m_options.shortcut));
    }
}

void MainMenuRowWidget::setActive(bool active)
{
    if (m_options.isActive == active)
        return;
    m_options.isActive = active;
    update();
}

void MainMenuRowWidget::activate()
{
    if (m_options.onTap)
        m_options.onTap();
}

KeyResult MainMenuRowWidget::onChainKey(const QKeyEvent& event)
{
    // Keys that come from a focused view inside the row, such as a trailing switch, are left to
    // that view.
    if (!isMenuKeyDown(event) || !plainMenuKey(event) || QApplication::focusWidget() != this)
        return KeyResult::ignored;
    switch (event.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // A held Enter runs the action once. Its repeats are still reported as handled, so they do
        // not reach another handler.
        if (!event.isAutoRepeat() && m_options.onTap)
            m_options.onTap();
        return KeyResult::handled;
    case Qt::Key_Right:
        // Without a handler the key is passed on and not swallowed, so that others up the chain
        // may use it; Space below does the same.
        if (!m_options.onRight)
            return KeyResult::ignored;
        m_options.onRight();
        return KeyResult::handled;
    case Qt::Key_Space:
        if (!m_options.onSpace)
            return KeyResult::ignored;
        if (!event.isAutoRepeat())
            m_options.onSpace();
        return KeyResult::handled;
    default:
        return KeyResult::ignored;
    }
}

void MainMenuRowWidget::paintEvent(QPaintEvent*)
{
    const ColorTheme& c = BuildContextX::colorTheme(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor fill = c.surface;
    if (m_options.isActive) {
        fill = c.primary;
        fill.setAlphaF(0.2);
    }
    // The border is always drawn, in the surface colour when unfocused, so gaining the focus does
    // not change the row's size. The rectangle is moved in by 1, half the pen width, to keep the
    // line inside the widget.
    p.setPen(QPen(hasFocus() ? c.primary : c.surface, 2));
    p.setBrush(fill);
    p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 6, 6);
}

void MainMenuRowWidget::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    update();
    // The level listens to this to remember its last focused row, which gets the focus back when a
    // subfolder is left.
    Q_EMIT focused();
}

void MainMenuRowWidget::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    update();
}

void MainMenuRowWidget::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    // The pointer takes the focus only when its position in the row has changed; a move event at
    // the same spot leaves the focus where the keyboard put it.
    if (at != m_lastHover && !hasFocus())
        FocusNodeX::requestFocus(this, Qt::MouseFocusReason);
    m_lastHover = at;
    QWidget::mouseMoveEvent(event);
}

void MainMenuRowWidget::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_options.onTap)
        m_options.onTap();
}

// ---------------------------------------------------------------------------------------------
// Levels

MainMenuLevelView::MainMenuLevelView(Options options, QWidget* parent) : QWidget(parent), m_options(std::move(options))
{
    setObjectName(QStringLiteral("mainMenuLevel"));
    setAutoFillBackground(false);
    const AppLocalizations& l = AppLocalizations::current();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    // m_rows holds the back row and the item rows in the order shown, for the arrow keys;
    // m_itemRows below leaves the back row out, so that looking up an item or the active page
    // cannot hit it.
    auto track = [this](MainMenuRowWidget* row) {
        m_rows.append(row);
        connect(row, &MainMenuRowWidget::focused, this, [this, row] { m_lastFocused = row; });
    };
    if (m_options.showBackItem) {
        MainMenuRowWidget::Options back;
        back.title = l.back();
        back.leading = ViewGlyph::arrowBack;
        back.shortcut = ShortcutConfig{Qt::Key_Left, false, false};
        back.onTap = m_options.onBack;
        auto* row = new MainMenuRowWidget(back);
        row->setObjectName(QStringLiteral("mainMenuBackRow"));
        column->addWidget(row);
        track(row);
    }

    // The back row went into the outer column, so it stays in view while the rows made here
    // scroll.
    auto* list = new QWidget;
    list->setObjectName(QStringLiteral("mainMenuRows"));
    auto* rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(2);
    const std::optional<AppPageENUM> active = m_options.activePage;
    bool hasSpacer = false;
    for (const AppMenuItem& item : m_options.items) {
        if (item.type == AppMenuItemType::spacer) {
            // The stretch pushes the rows after the spacer to the bottom end of the list.
            rows->addStretch(1);
            hasSpacer = true;
            continue;
        }
        if (item.type == AppMenuItemType::divider) {
            auto* line = new QFrame;
            line->setObjectName(QStringLiteral("mainMenuDivider"));
            line->setFixedHeight(1);
            line->setAutoFillBackground(true);
            QPalette pal = line->palette();
            pal.setColor(QPalette::Window, BuildContextX::colorTheme(this, false).divider);
            line->setPalette(pal);
            rows->addWidget(line);
            continue;
        }
        MainMenuRowWidget::Options o;
        o.title = item.title;
        // The test for a value in active is needed: with no active page, two empty optionals would
        // compare equal and mark each folder and button as active.
        o.isActive = active && item.page == active;
        MainMenuRowWidget* made = nullptr;
        // The callbacks need the row, but they go into the options that the row is built from. A
        // small holder on the heap is therefore captured first and filled once the row exists. It
        // belongs to the row and is deleted with the row's destroyed signal.
        QPointer<MainMenuRowWidget>* self = new QPointer<MainMenuRowWidget>;
        auto selected = m_options.onSelected;
        o.onTap = [selected, item, self] {
            if (selected && *self)
                selected(item, self->data());
        };
        // Right opens a folder just as Enter does; on other rows the key stays unused.
        if (item.type == AppMenuItemType::folder)
            o.onRight = o.onTap;
        if (item.onSpacePressed) {
            auto space = item.onSpacePressed;
            o.onSpace = [space, self] {
                if (*self)
                    space(self->data());
            };
        }
        if (item.menuItemTrailingBuilder) {
            // The builder gets the level as its context, since the row is not built yet. It may
            // return null, and the row then has no view from it.
            if (QWidget* trailing = item.menuItemTrailingBuilder(this))
                o.trailing.append(trailing);
        }
        if (item.type == AppMenuItemType::folder)
            o.trailing.append(
                new SymbolIconView(ViewGlyph::chevronRight, 20, BuildContextX::colorTheme(this, false).textMedium));
        made = new MainMenuRowWidget(o);
        *self = made;
        connect(made, &QObject::destroyed, [self] { delete self; });
        rows->addWidget(made);
        track(made);
        m_itemRows.append({item, made});
    }

    // Without a spacer this stretch takes the spare height, so that a short list stays at the top
    // with its rows close together.
    if (!hasSpacer)
        rows->addStretch(1);

    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("mainMenuScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The scroll area itself is kept out of the focus order, so the focus goes from row to row.
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setWidget(list);
    // The scroll area fills its widget's background; the rows sit on the menu's surface.
    list->setAutoFillBackground(false);
    column->addWidget(scroll, 1);
}

MainMenuRowWidget* MainMenuLevelView::rowOf(const AppMenuItem& item) const
{
    // Items compare by id and type, so an item with just these two fields filled in finds its row;
    // syncLevels relies on that.
    for (const auto& [rowItem, row] : m_itemRows)
        if (rowItem == item)
            return row;
    return nullptr;
}

MainMenuRowWidget* MainMenuLevelView::autofocusRow() const
{
    // Prefers the row of the active page or the folder that contains it, at any depth that
    // hasChildPage finds, and else takes the first item. The back row is never chosen.
    if (!m_options.autofocusEnabled || m_itemRows.isEmpty())
        return nullptr;
    const std::optional<AppPageENUM> active = m_options.activePage;
    for (const auto& [item, row] : m_itemRows)
        if (active && (item.page == active || item.hasChildPage(active)))
            return row;
    return m_itemRows.first().second;
}

void MainMenuLevelView::setActivePage(std::optional<AppPageENUM> page)
{
    m_options.activePage = page;
    for (const auto& [item, row] : m_itemRows)
        row->setActive(page && item.page == page);
}

// ---------------------------------------------------------------------------------------------
// Navigator

AppMainMenuNavigator::AppMainMenuNavigator(AppNavigation& navigation, std::shared_ptr<AppMenuCubit> cubit,
                                           std::function<void()> closeIfPossible, QWidget* parent)
    : QWidget(parent), m_navigation(&navigation), m_cubit(std::move(cubit)),
      m_closeIfPossible(std::move(closeIfPossible))
{
    setObjectName(QStringLiteral("mainMenuNavigator"));
    const AppLocalizations& l = AppLocalizations::current();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(10);

    auto* bar = new MainMenuSurfaceBox(6);
    bar->setObjectName(QStringLiteral("mainMenuBreadcrumbBar"));
    auto* barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(12, 8, 8, 8);
    m_breadcrumb = styledLabel(QString(), [](const TextTheme& t, const ColorTheme&) { return t.titleSmall; });
    m_breadcrumb->setObjectName(QStringLiteral("mainMenuBreadcrumb"));
    m_breadcrumb->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    barRow->addWidget(m_breadcrumb, 1);
    // Kept because a change of language replaces the close hint inside this layout.
    m_breadcrumbRow = barRow;
    m_closeHint = GlobalShortcutHintTextWidget::close();
    barRow->addWidget(m_closeHint);
    column->addWidget(bar);

    GlobalTextFieldSearchOptions so;
    so.hint = l.menuSearchHintText();
    so.autofocus = true;
    so.dense = true;
    so.skipClearInTraversal = true;
    so.rightTraversal = true;
    so.onChanged = [this](const QString& text) { onSearchChanged(text); };
    so.onCleared = [this] {
        m_search->setText(QString());
        onSearchChanged(QString());
    };
    // Enter on a search takes its first hit, the best match; on an empty search, the row shown
    // highlighted (the page shown now).
    so.onSubmitted = [this](const QString&) {
        const AppMenuState& s = m_cubit->state();
        if (s.query.isEmpty() && !m_levels.isEmpty()) {
            // An empty search runs the marked row of the front level. The loop ends right after
            // activate, since the choice may close the menu that owns these rows.
            for (MainMenuRowWidget* row : m_levels.last()->rows())
                if (row->isActive() && row->isVisible()) {
                    row->activate();
                    return;
                }
            return;
        }
        if (s.query.isEmpty() || s.results.isEmpty())
            return;
        // Copied, because s refers to the controller's state, and the choice may replace that
        // state while the item is still in use.
        const AppMenuItem item = s.results.first().item;
        if (item.type == AppMenuItemType::page || item.type == AppMenuItemType::button)
            onSelected(item, m_search);
    };
    so.suffix = GlobalShortcutHintTextWidget::custom(ShortcutsHelper::custom(Qt::Key_S, true));
    m_search = new GlobalTextFieldSearchWidget(so);
    m_search->setObjectName(QStringLiteral("mainMenuSearch"));
    column->addWidget(m_search);

    m_content = new QWidget;
    m_content->setObjectName(QStringLiteral("mainMenuContent"));
    // This area has no layout: placeLevels sets each level's geometry by hand, which lets levels
    // overlap and one of them slide.
    m_content->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    column->addWidget(m_content, 1);

    m_slide = new ClockTween(kMenuSlideMs, QEasingCurve::OutCubic, 1.0, this);
    connect(m_slide, &ClockTween::valueChanged, this, [this] { placeLevels(); });

    connect(m_cubit.get(), &CubitBase::changed, this, &AppMainMenuNavigator::render);
    // A change of page only moves the active mark on the rows that exist, so the focus, the scroll
    // position and the open folder stay as they are.
    connect(&navigation.pages(), &CubitBase::changed, this, [this] {
        if (!m_navigation)
            return;
        const auto active = m_navigation->pages().activePageValue();
        for (MainMenuLevelView* level : m_levels)
            level->setActivePage(active);
        if (m_results)
            m_results->setActivePage(active);
    });
    connect(&LocalizationScope::instance(), &LocalizationScope::languageChanged, this,
            &AppMainMenuNavigator::onLocaleChanged);
    // The menu controller may already stand in a folder, so the first drawing is made here and
    // does not wait for a change.
    render();
    // After the first frame; not when a phone number typed meanwhile has opened the customer search.
    FocusNodeX::requestFocusNextTurn(this, [self = QPointer<AppMainMenuNavigator>(this)]() -> QWidget* {
        if (self && !self->m_searchSuspended && self->m_search->lineEdit()->isVisible())
            return self->m_search->lineEdit();
        return nullptr;
    });
}

AppMainMenuNavigator::~AppMainMenuNavigator() = default;

QString AppMainMenuNavigator::breadcrumbText() const { return m_breadcrumb->text(); }

MainMenuLevelView* AppMainMenuNavigator::currentLevel() const
{
    // Results lie over the folder levels, so while they exist the arrow keys work on them.
    if (m_results)
        return m_results;
    return m_levels.isEmpty() ? nullptr : m_levels.last();
}

MainMenuLevelView* AppMainMenuNavigator::makeLevel(const QList<AppMenuItem>& items, bool showBack, bool autofocus)
{
    MainMenuLevelView::Options o;
    o.items = items;
    o.showBackItem = showBack;
    o.autofocusEnabled = autofocus;
    o.activePage = m_navigation ? m_navigation->pages().activePageValue() : std::nullopt;
    o.onSelected = [this](const AppMenuItem& item, QWidget* rowContext) { onSelected(item, rowContext); };
    o.onBack = [this] { m_cubit->navigateBack(); };
    // The level is placed and shown explicitly: it is in no layout, and Qt leaves a child hidden
    // that is added to a parent already visible.
    auto* level = new MainMenuLevelView(o, m_content);
    level->setGeometry(m_content->rect());
    level->show();
    return level;
}

// Brings the views in line with the controller's state; it runs on each state change and after a
// rebuild. Length and query of the previous run are kept, since some focus moves depend on what
// has changed.
void AppMainMenuNavigator::render()
{
    const AppMenuState& s = m_cubit->state();
    m_breadcrumb->setText(s.breadcrumbPath());
    // The first row takes the focus only when a folder was opened since the last drawing: a path
    // going from 1 to 2 folders does it, going back from 2 to 1 does not. A previous length of -1
    // means nothing was drawn before.
    const bool autofocus = m_previousPathLength != -1 && s.path.size() > m_previousPathLength;
    m_previousPathLength = int(s.path.size());

    if (!s.query.isEmpty()) {
        // Asked before the old results are deleted, because the focus goes with the deleted row.
        // It then returns to the search field.
        const bool hadFocusInResults = m_results && m_results->isAncestorOf(QApplication::focusWidget());
        if (m_results)
            delete m_results.data();
        QList<AppMenuItem> items;
        for (const AppMenuItemSearchResult& r : s.results)
            items.append(r.item);
        m_results = makeLevel(items, false, false);
        m_results->setObjectName(QStringLiteral("mainMenuResults"));
        // The folder levels are hidden and not deleted, so an emptied search finds them with their
        // last focused rows.
        for (MainMenuLevelView* level : m_levels)
            level->hide();
        if (hadFocusInResults)
            FocusNodeX::requestFocus(m_search->lineEdit());
    } else {
        if (m_results)
            delete m_results.data();
        // All levels are shown for a moment; syncLevels then hides each one but the last.
        for (MainMenuLevelView* level : m_levels)
            level->show();
        syncLevels(autofocus);
        // True just after a search was emptied. While the customer search is open the field must
        // not take the focus back.
        if (!m_previousQuery.isEmpty() && !m_searchSuspended)
            FocusNodeX::requestFocusDelayed(m_search->lineEdit(), 20);
    }
    m_previousQuery = s.query;
    placeLevels();
}

// Makes the stack of levels match the folder path and reuses the levels that still fit. Level 0
// shows the top of the menu, and level n shows the folder at path[n - 1].
void AppMainMenuNavigator::syncLevels(bool autofocus)
{
    if (!m_navigation)
        return;
    const QList<AppMenuItem>& definitions = m_navigation->menu().definitions();
    const QList<AppMenuItem>& path = m_cubit->state().path;
    // Each build of the menu gives out new ids, so the id of the first entry tells whether the
    // levels were made from the current tree.
    const quint64 treeId = definitions.isEmpty() ? 0 : definitions.first().id;
    const bool treeChanged = property("tallyraMenuTree").toULongLong() != treeId;
    setProperty("tallyraMenuTree", QVariant::fromValue<qulonglong>(treeId));

    // The levels that still fit the path: the top one and each folder's in turn.
    QList<quint64> shown;
    for (MainMenuLevelView* level : m_levels)
        shown.append(level->property("tallyraFolderId").toULongLong());
    // Counts the levels to keep. With levels top, A, B and the path A, C, keep goes from 1 to 2 at
    // A and stops at B; B is deleted and a level for C is made. After a new build nothing is kept.
    int keep = treeChanged ? 0 : (m_levels.isEmpty() ? 0 : 1);
    while (keep > 0 && keep < m_levels.size() && keep - 1 < path.size() && shown[keep] == path[keep - 1].id)
        ++keep;

    // Must be asked before the levels are deleted, since deleting the focused row loses the
    // answer.
    const bool focusInContent = m_content->isAncestorOf(QApplication::focusWidget());
    const bool popped = keep < m_levels.size();
    const quint64 leftFolder = popped ? shown[keep] : 0;
    while (m_levels.size() > keep)
        delete m_levels.takeLast();
    if (m_levels.isEmpty()) {
        auto* top = makeLevel(definitions, false, false);
        top->setProperty("tallyraFolderId", QVariant::fromValue<qulonglong>(0));
        m_levels.append(top);
    }
    MainMenuLevelView* pushed = nullptr;
    // With n levels there are n - 1 folders shown, so the first one missing is path[n - 1]: one
    // level and a path of two folders adds i = 0 and i = 1.
    for (int i = int(m_levels.size()) - 1; i < path.size(); ++i) {
        const AppMenuItem& folder = path[i];
        const bool last = i == path.size() - 1;
        auto* level = makeLevel(folder.children, true, autofocus && last);
        level->setProperty("tallyraFolderId", QVariant::fromValue<qulonglong>(folder.id));
        m_levels.append(level);
        pushed = level;
    }
    for (MainMenuLevelView* level : m_levels)
        level->setVisible(level == m_levels.last());
    if (pushed) {
        slideIn(pushed);
        // The row is null unless this drawing allows autofocus, so a menu that starts inside a
        // folder leaves the focus to the search field.
        if (MainMenuRowWidget* row = pushed->autofocusRow())
            FocusNodeX::requestFocus(row);
    } else if (popped && focusInContent) {
        // Reached after going back with the focus in the rows. With the focus in the search field
        // it stays there.
        MainMenuLevelView* front = m_levels.last();
        // The row that had the focus when the folder opened; else the row of the folder left.
        MainMenuRowWidget* row = front->lastFocused();
        if (!row) {
            // A stand-alone item with just the type and id, enough for the comparison in rowOf.
            AppMenuItem folder;
            folder.type = AppMenuItemType::folder;
            folder.id = leftFolder;
            row = front->rowOf(folder);
        }
        if (!row && !front->rows().isEmpty())
            row = front->rows().first();
        if (row)
            FocusNodeX::requestFocus(row);
    }
}

// Deletes the folder levels and draws again directly. The path and the query may be the same as
// before, so a change from the controller is not waited for.
void AppMainMenuNavigator::rebuildAll()
{
    for (MainMenuLevelView* level : m_levels)
        delete level;
    m_levels.clear();
    setProperty("tallyraMenuTree", QVariant());
    render();
}

void AppMainMenuNavigator::slideIn(MainMenuLevelView* level)
{
    m_sliding = level;
    // The jump to 0 puts the level a full width to the right before the run back to its place
    // starts, also when an earlier slide was still under way.
    m_slide->jumpTo(0.0);
    m_slide->animateTo(1.0);
}

void AppMainMenuNavigator::placeLevels()
{
    const QRect area = m_content->rect();
    for (MainMenuLevelView* level : m_levels) {
        QRect r = area;
        // The level moves in from the right. In an area 376 wide, a tween value of 0.25 leaves it
        // 282 pixels off its place, and 1.0 leaves it at 0.
        if (level == m_sliding && m_slide->value() < 1.0)
            r.translate(int((1.0 - m_slide->value()) * area.width()), 0);
        level->setGeometry(r);
    }
    if (m_results)
        m_results->setGeometry(area);
}

void AppMainMenuNavigator::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeLevels();
}

// The single way out for folder rows, search hits and Enter in the search field; rowContext is the
// view that an action gets as its context.
void AppMainMenuNavigator::onSelected(const AppMenuItem& item, QWidget* rowContext)
{
    switch (item.type) {
    case AppMenuItemType::folder:
        m_cubit->navigateToFolder(item);
        return;
    case AppMenuItemType::button:
        if (item.onPressed)
            item.onPressed(rowContext);
        if (!m_cubit->state().query.isEmpty())
            clearSearchAfterItsAction();
        return;
    case AppMenuItemType::page:
        // The page is handed over before the host is asked to close, as closing may take this menu
        // away. On the menu page the close callback is empty and the menu stays.
        if (m_navigation)
            m_navigation->pages().onActivePageChanged(item.asPage());
        if (m_closeIfPossible)
            m_closeIfPossible();
        return;
    case AppMenuItemType::divider:
    case AppMenuItemType::spacer:
        return;
    }
}

// A search is done once its row has opened what it opens: the menu comes back, at its folder, with an
// empty search, when that closes. A row that opened nothing over the menu leaves the search as it is.
void AppMainMenuNavigator::clearSearchAfterItsAction()
{
    QPointer<AppMainMenuNavigator> self(this);
    const auto clear = [self] {
        // Checked when the dialog closes, not when it opens: by then the menu may be gone, the
        // customer search may be open, or the search may already be empty.
        if (!self || self->m_searchSuspended || self->m_cubit->state().query.isEmpty())
            return;
        self->m_search->setText(QString());
        self->onSearchChanged(QString());
    };
    // The row's dialog opens on this turn or the next.
    QTimer::singleShot(0, this, [self, clear] {
        if (!self)
            return;
        DialogHost* host = DialogHost::of(self);
        DialogLayer* top = host ? host->top() : nullptr;
        // When the menu itself is in a dialog, that layer is the top one as long as nothing new
        // has opened. It contains this navigator, so it is not mistaken for the row's dialog.
        if (top && !top->isAncestorOf(self))
            QObject::connect(top, &DialogLayer::finished, self, clear);
    });
}

// Each edit becomes a menu search first. Text that could be a phone number then moves on to the
// customer search, if one is registered, and the menu's own search is emptied.
void AppMainMenuNavigator::onSearchChanged(const QString& text)
{
    if (m_searchSuspended)
        return;
    m_cubit->onSearchChanged(text);
    const QString trimmed = text.trimmed();
    if (!m_navigation || !m_navigation->openCustomerSearch || trimmed.isEmpty()
        || !Validator::isPhoneNumberCandidate(trimmed))
        return;
    // Set before the field is emptied, so that a change reported by setText returns at the top of
    // this method and cannot start a second customer search.
    m_searchSuspended = true;
    m_search->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    m_search->setText(QString());
    m_search->lineEdit()->clearFocus();
    // Keeps the focus from coming back to the field while the other search is open;
    // openCustomerSearch undoes this and the mouse setting when it ends.
    m_search->lineEdit()->setFocusPolicy(Qt::NoFocus);
    // Goes straight to the controller, because this class's own onSearchChanged does nothing while
    // suspended.
    m_cubit->onSearchChanged(QString());
    spawn(openCustomerSearch(trimmed), QStringLiteral("MainMenuCustomerSearch"));
}

QCoro::Task<void> AppMainMenuNavigator::openCustomerSearch(QString text)
{
    QPointer<AppMainMenuNavigator> self(this);
    // A copy in the coroutine frame, so the function object lives as long as the task it started,
    // whatever happens to the navigation meanwhile.
    auto open = m_navigation->openCustomerSearch;
    auto searching = open(this, AppLocalizations::current().customers(), text);
    try {
        co_await std::move(searching);
    } catch (...) {
        // The error is reported and not passed on, so that the code below still gives the search
        // field back.
        reportUnexpectedError(std::current_exception(), QStringLiteral("MainMenuCustomerSearch"));
    }
    // The menu may have been deleted during the wait; from here on members are reached through the
    // pointer only.
    if (!self)
        co_return;
    self->m_searchSuspended = false;
    self->m_search->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    self->m_search->lineEdit()->setFocusPolicy(Qt::StrongFocus);
    FocusNodeX::requestFocus(self->m_search->lineEdit());
}

// Goes up one folder per press. At the top it leaves the menu by way of the sale page, so closing
// with Escape from another page also changes the active page to the sale.
void AppMainMenuNavigator::onEscape()
{
    if (!m_cubit->state().path.isEmpty()) {
        m_cubit->navigateBack();
        return;
    }
    if (m_navigation) {
        AppPageCubit& pages = m_navigation->pages();
        const auto active = pages.activePageValue();
        // The lookup in onSetActivePage needs a page of the current tree, hence the test with
        // hasPage.
        if ((!active || *active != AppPageENUM::sale) && m_navigation->menu().hasPage(AppPageENUM::sale))
            pages.onSetActivePage(AppPageENUM::sale);
    }
    if (m_closeIfPossible)
        m_closeIfPossible();
}

void AppMainMenuNavigator::onLocaleChanged()
{
    if (!m_navigation)
        return;
    QPointer<AppMainMenuNavigator> self(this);
    QTimer::singleShot(0, this, [self] {
        if (!self || !self->m_navigation)
            return;
        // The tree comes first: the titles are made in the new language, and the onInit call below
        // must take its folders from the new tree, as the old ids no longer match.
        self->m_navigation->menu().setMenuItems();
        // The header's own texts: the close hint and the search field's hint.
        QWidget* closeHint = GlobalShortcutHintTextWidget::close();
        swapLayoutWidget(self->m_breadcrumbRow, self->m_closeHint, closeHint);
        // The stored pointer has to follow the swap, or the next change of language would try to
        // replace a widget that is no longer in the layout.
        self->m_closeHint = closeHint;
        self->m_search->lineEdit()->setPlaceholderText(AppLocalizations::current().menuSearchHintText());
        self->m_cubit->onInit(self->m_navigation->pages().activePageValue());
        self->m_search->setText(QString());
        self->m_cubit->onSearchChanged(QString());
        self->rebuildAll();
    });
}

// Returns false when no row of the front level has the focus, so the key can go on to others. A
// step above the first row goes to the search field; a step below the last stays there and still
// counts as handled.
bool AppMainMenuNavigator::moveInRows(int step)
{
    MainMenuLevelView* level = currentLevel();
    if (!level)
        return false;
    const auto& rows = level->rows();
    const int at = int(rows.indexOf(qobject_cast<MainMenuRowWidget*>(QApplication::focusWidget())));
    if (at < 0)
        return false;
    const int next = at + step;
    if (next < 0) {
        FocusNodeX::requestFocus(m_search->lineEdit());
        return true;
    }
    if (next < rows.size())
        FocusNodeX::requestFocus(rows[next]);
    return true;
}

KeyResult AppMainMenuNavigator::onChainKey(const QKeyEvent& event)
{
    if (!isMenuKeyDown(event))
        return KeyResult::ignored;
    const Qt::KeyboardModifiers mods =
        event.modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier | Qt::MetaModifier);
    // Stands before the test for modifiers, which would turn it away. It is handled even while the
    // field is suspended, so the key does not trigger something else.
    if (event.key() == Qt::Key_S && mods == Qt::ControlModifier) {
        if (!m_searchSuspended)
            FocusNodeX::requestFocus(m_search->lineEdit(), Qt::ShortcutFocusReason);
        return KeyResult::handled;
    }
    if (mods != Qt::NoModifier)
        return KeyResult::ignored;
    QWidget* focus = QApplication::focusWidget();
    const bool inSearch = focus && m_search->isAncestorOf(focus);
    const bool inContent = focus && m_content->isAncestorOf(focus);
    switch (event.key()) {
    case Qt::Key_Escape:
        if (!event.isAutoRepeat())
            onEscape();
        return KeyResult::handled;
    case Qt::Key_Left:
        // In the search field and in search results Left is passed on, so it can still move the
        // text cursor. At the top level it is handled without effect.
        if (!inContent || !m_cubit->state().query.isEmpty())
            return KeyResult::ignored;
        m_cubit->navigateBack();
        return KeyResult::handled;
    case Qt::Key_Down:
        if (inSearch) {
            // The first row includes the back row, so inside a folder Down from the search field
            // lands on that one. With no rows the key is swallowed.
            if (MainMenuLevelView* level = currentLevel(); level && !level->rows().isEmpty())
                FocusNodeX::requestFocus(level->rows().first());
            return KeyResult::handled;
        }
        return inContent && moveInRows(1) ? KeyResult::handled : KeyResult::ignored;
    case Qt::Key_Up:
        return inContent && moveInRows(-1) ? KeyResult::handled : KeyResult::ignored;
    default:
        return KeyResult::ignored;
    }
}

// ---------------------------------------------------------------------------------------------
// The menu box, the dialog, the page and the top strip's button

AppMainMenu::AppMainMenu(AppNavigation& navigation, std::function<void()> closeIfPossible, QWidget* parent)
    : QFrame(parent), m_cubit(AppMenuCubit::create(navigation.menuPtr()))
{
    setObjectName(QStringLiteral("appMainMenu"));
    // 400 by 680; the menu page gives it less height when the window has less.
    setFixedWidth(kWidth);
    setMinimumHeight(kMinimumHeight);
    setMaximumHeight(kHeight);
    // Runs before the navigator is made, so the navigator's first drawing already shows the folder
    // of the active page.
    m_cubit->onInit(navigation.pages().activePageValue());
    m_navigator = new AppMainMenuNavigator(navigation, m_cubit, std::move(closeIfPossible), this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_navigator);
}

// The controller is shared, so it is closed explicitly and not left to the end of its last
// reference.
AppMainMenu::~AppMainMenu() { m_cubit->close(); }

QCoro::Task<void> AppMainMenuDialog::open(QWidget* context)
{
    QPointer<QWidget> at(context);
    // An awaitable that resumes from a zero timer, so the key press or click that asked for the
    // menu is finished before the dialog is built.
    struct NextTurn {
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> h)
        {
            QTimer::singleShot(0, [h] { h.resume(); });
        }
        void await_resume() const noexcept {}
    };
    NextTurn nextTurn;
    co_await nextTurn;
    AppNavigation* navigation = AppNavigation::of(at);
    // The view may have gone during that turn, and another request may have opened the menu; the
    // check therefore comes after the wait and not before it.
    if (!at || !navigation || openMainMenuLayer())
        co_return;
    auto* frame = new MainMenuSurfaceBox(10);
    frame->setObjectName(QStringLiteral("appMainMenuDialog"));
    auto* column = new QVBoxLayout(frame);
    column->setContentsMargins(0, 0, 0, 0);
    auto* layer = new DialogLayer;
    // The menu's close callback lives inside the layer it closes, so it holds a guarded pointer
    // that does not keep the layer alive or outlast it.
    QPointer<DialogLayer> guard(layer);
    auto* menu = new AppMainMenu(*navigation, [guard] {
        if (guard)
            guard->finish();
    });
    column->addWidget(menu);
    frame->setFixedSize(AppMainMenu::kWidth, AppMainMenu::kHeight);
    layer->setDialog(frame);
    layer->setProperty("tallyraInitialFocus",
                       QVariant::fromValue<QWidget*>(menu->navigator()->searchField()->lineEdit()));
    // Recorded before the layer is opened, so that a request arriving while this one waits finds
    // it and returns.
    openMainMenuLayer() = layer;
    auto waiting = openLayer(at, layer);
    co_await std::move(waiting);
}

void AppMainMenuDialog::close()
{
    if (QPointer<DialogLayer> layer = openMainMenuLayer())
        layer->finish();
}

AppMainMenu* AppMainMenuDialog::current()
{
    DialogLayer* layer = openMainMenuLayer();
    // A finished layer may exist a little longer before it is deleted; it no longer counts as an
    // open menu.
    if (!layer || layer->isFinished())
        return nullptr;
    return layer->findChild<AppMainMenu*>();
}

AppMainMenuPage::AppMainMenuPage(AppNavigation& navigation, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("appMainMenuPage"));
    // The box with a shadow is drawn 12 pixels inside its widget. The margins of 12 keep the menu
    // within it, and the added 24 covers both sides: 400 wide becomes 424.
    auto* card = new MainMenuSurfaceBox(10, true);
    card->setObjectName(QStringLiteral("appMainMenuCard"));
    auto* cardColumn = new QVBoxLayout(card);
    cardColumn->setContentsMargins(12, 12, 12, 12);
    m_menu = new AppMainMenu(navigation, {});
    cardColumn->addWidget(m_menu);
    card->setFixedWidth(AppMainMenu::kWidth + 24);
    card->setMaximumHeight(AppMainMenu::kHeight + 24);
    // The card takes the height it is given up to its maximum, so a low window makes the menu
    // shorter and the rows scroll.
    card->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 8, 0, 8);
    outer->addWidget(card, 1, Qt::AlignHCenter);
}

AppMainMenuDropdownOverlayWidget::AppMainMenuDropdownOverlayWidget(AppNavigation& navigation, QWidget* parent)
    : QWidget(parent), m_navigation(&navigation)
{
    setObjectName(QStringLiteral("mainMenuPageButton"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    m_name =
        styledLabel(QStringLiteral("Tallyra"), [](const TextTheme& t, const ColorTheme&) { return t.titleMedium; });
    row->addWidget(m_name, 0, Qt::AlignCenter);
    connect(&navigation.pages(), &CubitBase::changed, this, &AppMainMenuDropdownOverlayWidget::render);
    render();
}

QString AppMainMenuDropdownOverlayWidget::shownText() const
{
    if (m_button)
        return m_button->property("tallyraPageTitle").toString();
    return m_name->text();
}

void AppMainMenuDropdownOverlayWidget::render()
{
    if (!m_navigation)
        return;
    const auto& page = m_navigation->pages().state().activePage;
    m_name->setVisible(!page);
    const QString title = page ? page->title : QString();
    // Keeps the button when the title is unchanged, since many state changes do not touch it. The
    // test for a page matters because a missing page gives an empty title, which could match too.
    if (m_button && m_button->property("tallyraPageTitle").toString() == title && page)
        return;
    delete m_button.data();
    if (!page)
        return;
    ButtonOptions o;
    o.fixedWidth = 250;
    o.symbol = ViewGlyph::list;
    o.labelMaxLines = 1;
    QPointer<QWidget> self(this);
    m_button = new GlobalButton(
        GlobalButtonKind::secondary, title,
        [self] {
            if (self)
                spawn(AppMainMenuDialog::open(self), QStringLiteral("MainMenuPageButton"));
        },
        o);
    m_button->setObjectName(QStringLiteral("mainMenuPageButtonButton"));
    // The full title is stored on the button, where render compares it and shownText reads it.
    m_button->setProperty("tallyraPageTitle", title);
    layout()->addWidget(m_button);
    layout()->setAlignment(m_button, Qt::AlignCenter);
}

} // namespace tallyra
