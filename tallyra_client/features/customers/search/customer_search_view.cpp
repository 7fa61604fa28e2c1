/*
 * Shows a searchable, paged list of customers and runs the actions on its rows: adding, showing,
 * sending an SMS and creating. buildList() makes a list over either the tenant's customers or the
 * external register, and switching the source replaces that list while m_searchText carries the
 * typed text across. Rows of both sources reach makeRow() as a Customer, whose default columns
 * CustomerRowCellsWidget paints itself instead of using child labels. When picksToAdd() holds,
 * Enter travels through onSearchSubmitted(), the cubit's changed signal and takeSubmittedHits() to
 * addCustomer(). The create, add and show coroutines hold the view in a QPointer and test it again
 * after waiting for a dialog.
 */
#include "features/customers/search/customer_search_view.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QStyle>
#include <QTextLayout>
#include <QVBoxLayout>

#include "core/extensions/focus_extensions.h"
#include "core/state/spawn.h"
#include "core/theme/app_theme.h"
#include "core/theme/symbol_icon.h"
#include "core/ui/accessible.h"
#include "data/device/device_manager.h"
#include "data/models/device_info.h"
#include "data/models/order/order.h"
#include "features/customers/info/customer_info_dialog.h"
#include "features/infinite_pagination_search/view/infinite_pagination_list_view.h"
#include "features/list_search_page/back_office_list_view.h"
#include "features/notifications/sms/create_sms_notification_dialog.h"
#include "l10n/app_localizations.h"
#include "widgets/buttons.h"
#include "widgets/global_dialog.h"
#include "widgets/list/list_item.h"
#include "widgets/phone/phone_number_input.h"
#include "widgets/popover.h"
#include "widgets/styled_text.h"
#include "widgets/symbol_icon_view.h"
#include "widgets/touch/touch_controls.h"

namespace tallyra {

namespace {

const QString kCustomerSearchLogName = QStringLiteral("CustomerSearchView");
// The default columns' shares of the row's width.
constexpr int kCustomerNameFlex = 3;
constexpr int kCustomerTypeFlex = 2;
constexpr int kCustomerMobileFlex = 2;
// The four shares add up to 10, so in a row without extra columns the name gets 3/10 of the width
// left after the gaps. defaultColumns() and makeRow() both take their shares from these constants,
// which keeps the header's columns over the rows' columns.
constexpr int kCustomerEmailFlex = 3;
const QString kCustomerSmsIcon = QStringLiteral("☎");

using InternalCustomerList =
    InfinitePaginationListView<Customer, CustomerListResponse, NoFilter, CustomerInfinitePaginationCubit>;
using ExternalCustomerList = InfinitePaginationListView<CustomerExternal, CustomerExternalListResponse, NoFilter,
                                                        CustomerExternalInfinitePaginationCubit>;

// Types other than company and b2b fall to the default glyph, so the result is never 0.
// CustomerRowCellsWidget depends on that: it takes a glyph of 0 to mean a cell with text alone.
char32_t customerTypeGlyph(CustomerTypeENUM type)
{
    switch (type) {
    case CustomerTypeENUM::company:
        return 0xE0AF;
    case CustomerTypeENUM::b2b:
        return 0xE8D1;
    default:
        return 0xE7FD;
    }
}

constexpr int kCustomerCellSpacing = 12;
constexpr int kCustomerCellGlyphSize = 18;
// Used by both customerTypeCell() and the painted cell in place(), so the two forms of the type
// column keep the same gap.
constexpr int kCustomerCellGlyphGap = 6;
// A wrapped plain label's flags: laid out from the left, tabs expanded.
constexpr int kCustomerCellTextFlags = Qt::AlignLeft | Qt::TextExpandTabs | Qt::TextWordWrap;

// The place of a drawn cell in the row's layout: no size of its own, but not empty, so the
// columns' spacing stands beside it as beside the header's cells.
class CustomerCellRoom final : public QSpacerItem {
public:
    CustomerCellRoom() : QSpacerItem(0, 0, QSizePolicy::Ignored, QSizePolicy::Preferred) {}
    // QSpacerItem answers true here by default, and a box layout leaves out the spacing beside an
    // item that calls itself empty.
    bool isEmpty() const override { return false; }
};

// At most two lines.
int customerCellMaxHeight(const QFontMetrics& fm) { return fm.lineSpacing() * 2 + 2; }

// Measures the text wrapped at the width, with the flags it is later painted with. Wrapping
// happens between words, so a word longer than the width makes the result wider than asked;
// callers have to compare the width as well as the height.
QRect customerCellBounds(const QFontMetrics& fm, int width, const QString& text)
{
    return fm.boundingRect(0, 0, width, 2000, kCustomerCellTextFlags, text);
}

// The width a wrapped label asks for: a short text whole, a longer one in about a quarter or half of
// 80 average characters, never less than its longest word.
int customerCellPreferredWidth(const QFontMetrics& fm, const QString& text)
{
    const int w = fm.averageCharWidth() * 80;
    QRect br = customerCellBounds(fm, w, text);
    // Example with an average character of 7 and a line of 16, so w is 560: a text 90 wide passes
    // both tests and keeps 90. One 200 wide is a single line wider than 140, so it is measured
    // again at 140 and wraps. One 500 wide is measured again at 280, and being two lines high by
    // then it is not narrowed further.
    if (br.height() < 4 * fm.lineSpacing() && br.width() > w / 2)
        br = customerCellBounds(fm, w / 2, text);
    if (br.height() < 2 * fm.lineSpacing() && br.width() > w / 4)
        br = customerCellBounds(fm, w / 4, text);
    // A width of 0 puts each word on its own line, so the measured width is that of the longest
    // word.
    return qMax(br.width(), customerCellBounds(fm, 0, text).width());
}

// The height is capped, not the text: with a line spacing of 16 the cap is 34, so three lines of
// 48 give 34 and one line gives 16. Shortening the text to match is left to customerCellCut().
int customerCellHeightFor(const QFontMetrics& fm, int width, const QString& text)
{
    return qMin(customerCellBounds(fm, width, text).height(), customerCellMaxHeight(fm));
}

// The text as the cell shows it in the width: whole when it fits in two lines, else its first two
// lines with the second, and a first one of a single word too wide, cut with an ellipsis.
QString customerCellCut(const QFontMetrics& fm, const QFont& font, const QString& text, int width,
                        const QPaintDevice* device)
{
    const QRect whole = customerCellBounds(fm, width, text);
    // The height alone is not enough: a single long word stays on one line and passes it while
    // running past the width.
    if (text.isEmpty() || (whole.height() <= customerCellMaxHeight(fm) && whole.width() <= width))
        return text;
    // The device is passed so that the layout breaks lines by the metrics of the widget being
    // painted on.
    QTextLayout layout(text, font, device);
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QStringList lines;
    for (int n = 0; n < 2; ++n) {
        QTextLine line = layout.createLine();
        // A text of one overlong word has no second line, and the result is then a single elided
        // line.
        if (!line.isValid())
            break;
        // The width has to be set before textLength() is read, since it decides how much of the
        // text falls in this line.
        line.setLineWidth(width);
        // The second line takes the rest of the text, cut where it no longer fits.
        QString part = text.mid(line.textStart(), n == 0 ? line.textLength() : -1);
        // A newline inside a part would add a line when painted. With it turned into a space, the
        // one newline left in the result is the one that joins the two parts.
        part.replace(u'\n', u' ');
        lines << fm.elidedText(part.trimmed(), Qt::ElideRight, width);
    }
    layout.endLayout();
    return lines.join(u'\n');
}

// A box of the size placed left and centred up and down in the room, as a layout does.
QRect customerCellLeftCentred(const QRect& room, int width, int height)
{
    // Both sizes are clamped to the room, so the box never sticks out of it. A height of 18 in a
    // room of 40 leaves 22 over and starts 11 below the room's top.
    const int w = qMin(room.width(), width);
    const int h = qMin(room.height(), height);
    return {room.x(), room.y() + (room.height() - h) / 2, w, h};
}

QLabel* customerCellText(const QString& text)
{
    QLabel* label = plainLabel(text, true);
    // Names and addresses are data: without this QLabel guesses the format and could render markup
    // in a customer's name instead of showing it as typed.
    label->setTextFormat(Qt::PlainText);
    // Holds the label to the same two lines as a painted cell.
    label->setMaximumHeight(customerCellMaxHeight(label->fontMetrics()));
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return label;
}

// The widget form of the type cell, for use as a column's body; the rows made by makeRow() paint
// the same glyph and text through addCell(). The label takes the stretch, so the glyph keeps its
// own width when the cell grows.
QWidget* customerTypeCell(CustomerTypeENUM type)
{
    auto* cell = new QWidget;
    auto* row = new QHBoxLayout(cell);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(kCustomerCellGlyphGap);
    row->addWidget(new SymbolIconView(customerTypeGlyph(type), kCustomerCellGlyphSize));
    row->addWidget(customerCellText(label(type)), 1);
    return cell;
}

// Pops the dialog that holds the view, when there is one.
void popEnclosingDialog(QWidget* from)
{
    // The walk starts at the widget itself and stops at the nearest dialog, so with nested dialogs
    // the outer ones stay open. A view placed directly in a page, or a null widget, finds no
    // dialog and nothing happens.
    for (QWidget* w = from; w; w = w->parentWidget())
        if (auto* dialog = qobject_cast<GlobalDialog*>(w)) {
            dialog->pop();
            return;
        }
}

void showSmsNotConfigured(QWidget* anchor, Qt::Edge edge)
{
    spawn(GlobalPopover::show(
              anchor,
              [](GlobalPopover*) {
                  QLabel* text = plainLabel(AppLocalizations::current().smsExtensionNotConfigured());
                  text->setObjectName(QStringLiteral("smsNotConfigured"));
                  text->setAlignment(Qt::AlignCenter);
                  return text;
              },
              edge),
          kCustomerSearchLogName);
}

} // namespace

// Paints a row's texts itself and uses the layout just to share out the width. Each painted cell
// has a spacer in m_columns whose geometry says where to draw, while real widgets from addColumn()
// sit in the same layout, so both kinds line up.
CustomerRowCellsWidget::CustomerRowCellsWidget(QWidget* parent) : QWidget(parent), m_columns(new QHBoxLayout(this))
{
    m_columns->setContentsMargins(0, 0, 0, 0);
    m_columns->setSpacing(kCustomerCellSpacing);
    // Read as the texts it draws; its columns of their own are read by themselves.
    setAccessiblePaintedTexts(this, [this] { return texts(); });
}

CustomerRowCellsWidget::~CustomerRowCellsWidget() = default;

void CustomerRowCellsWidget::addCell(Cell cell, int flex)
{
    // No width of its own: the flex shares part the row's width, as for the header's cells.
    auto* room = new CustomerCellRoom;
    // The layout takes ownership of the spacer; m_cells keeps a plain pointer to it for reading
    // its geometry, so the item must stay in the layout as long as the cell is listed.
    m_columns->addItem(room);
    // addItem() appends, so the last index is the spacer just added.
    m_columns->setStretch(m_columns->count() - 1, flex);
    m_cells.append({std::move(cell), room});
    // -1 marks the stored height as out of date; a computed height is 0 or more.
    m_cellHeight = -1;
    updateGeometry();
    update();
}

// Columns added here are ordinary child widgets and do not enter m_cells: texts(), and the indexes
// of textRect() and shownText(), count painted cells alone.
void CustomerRowCellsWidget::addColumn(QWidget* column, int flex) { m_columns->addWidget(column, flex); }

QStringList CustomerRowCellsWidget::texts() const
{
    QStringList out;
    for (const Drawn& d : m_cells)
        out << d.cell.text;
    return out;
}

// Worked out anew from the layout's present geometry, so it matches what paintEvent() would draw
// now. An index out of range gives an empty rectangle.
QRect CustomerRowCellsWidget::textRect(int index) const
{
    if (index < 0 || index >= m_cells.size())
        return {};
    return place(m_cells[index]).text;
}

// The text after cutting, which can hold an ellipsis and a newline that texts() does not have. An
// index out of range gives an empty string.
QString CustomerRowCellsWidget::shownText(int index) const
{
    if (index < 0 || index >= m_cells.size())
        return {};
    return place(m_cells[index]).shown;
}

int CustomerRowCellsWidget::cellHeight() const
{
    // Asked again and again as the layouts settle; it changes only with the cells and the font.
    if (m_cellHeight >= 0)
        return m_cellHeight;
    const QFontMetrics fm = fontMetrics();
    int h = 0;
    for (const Drawn& d : m_cells) {
        // Measured at the largest possible width, so the hint does not depend on how wide the row
        // is: a text without newlines counts as one line. A line of 16 gives 16, and a glyph
        // beside it raises that to 18.
        const int text = d.cell.text.isEmpty() ? 0 : customerCellHeightFor(fm, QWIDGETSIZE_MAX, d.cell.text);
        h = qMax(h, d.cell.glyph ? qMax(text, kCustomerCellGlyphSize) : text);
    }
    m_cellHeight = h;
    return h;
}

// The spacers report no height, so the layout's own hint covers just the real columns. Taking the
// larger of the two keeps room for the painted cells and still lets a taller extra column decide.
QSize CustomerRowCellsWidget::sizeHint() const { return QWidget::sizeHint().expandedTo({0, cellHeight()}); }

QSize CustomerRowCellsWidget::minimumSizeHint() const
{
    return QWidget::minimumSizeHint().expandedTo({0, cellHeight()});
}

// The one place that decides what a cell shows and where. paintEvent(), textRect() and shownText()
// all go through it, so what is reported agrees with what is painted.
CustomerRowCellsWidget::Placed CustomerRowCellsWidget::place(const Drawn& d) const
{
    const QFontMetrics fm = fontMetrics();
    const QRect room = d.room->geometry();
    const int textWidth = d.cell.text.isEmpty() ? 0 : customerCellPreferredWidth(fm, d.cell.text);
    Placed out;
    if (!d.cell.glyph) {
        const int width = qMin(room.width(), textWidth);
        out.shown = customerCellCut(fm, font(), d.cell.text, width, this);
        // The height is taken from the cut text, not the full one, so that the box is centred
        // around the lines really shown.
        out.text = customerCellLeftCentred(room, width, customerCellHeightFor(fm, width, out.shown));
        return out;
    }
    // The glyph and the text side by side in a box of their width, both centred up and down in it.
    const int lead = kCustomerCellGlyphSize + kCustomerCellGlyphGap;
    // The lead is 18 + 6 = 24. With a text of 90, a room of 200 gives a box of 114 and the text
    // its full 90; a room of 100 gives a box of 100 and cuts the text to 76; a room of 20 leaves
    // the text 0, which the qMax below keeps from going negative.
    const int boxWidth = qMin(room.width(), lead + textWidth);
    const int textRoom = qMax(0, boxWidth - lead);
    out.shown = customerCellCut(fm, font(), d.cell.text, textRoom, this);
    const int textHeight = customerCellHeightFor(fm, textRoom, out.shown);
    // The box is as tall as the taller of the two, so centring each within it puts the glyph and
    // the text on a common middle.
    const QRect box = customerCellLeftCentred(room, boxWidth, qMax(kCustomerCellGlyphSize, textHeight));
    out.glyph = customerCellLeftCentred(box, kCustomerCellGlyphSize, kCustomerCellGlyphSize);
    out.text = customerCellLeftCentred(QRect(box.x() + lead, box.y(), textRoom, box.height()), textRoom, textHeight);
    return out;
}

void CustomerRowCellsWidget::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QPalette& pal = palette();
    // The symbol font may be unavailable. The glyph is then left out, but place() still reserves
    // its width, so the text does not move.
    const std::optional<QFont> glyphFont = symbolIconFont(kCustomerCellGlyphSize);
    for (const Drawn& d : m_cells) {
        const Placed at = place(d);
        if (d.cell.glyph && glyphFont) {
            // The state is saved around each glyph and each text because the clip, font and pen
            // set for one would otherwise carry over to the next. The clip keeps ink that is
            // larger than its box out of the neighbouring column.
            p.save();
            p.setClipRect(at.glyph);
            p.setRenderHint(QPainter::Antialiasing);
            p.setRenderHint(QPainter::TextAntialiasing);
            p.setFont(*glyphFont);
            p.setPen(pal.color(foregroundRole()));
            const char32_t cp = d.cell.glyph;
            p.drawText(QRectF(at.glyph), Qt::AlignCenter, QString::fromUcs4(&cp, 1));
            p.restore();
        }
        if (at.shown.isEmpty())
            continue;
        p.save();
        p.setClipRect(at.text);
        // The flags repeat those used for measuring, so the lines break where place() expected
        // them to. Going through the style with isEnabled() gives a disabled row the style's
        // disabled text.
        style()->drawItemText(&p, at.text, kCustomerCellTextFlags | Qt::AlignVCenter | Qt::TextForceLeftToRight, pal,
                              isEnabled(), at.shown, foregroundRole());
        p.restore();
    }
}

void CustomerRowCellsWidget::changeEvent(QEvent* event)
{
    // The cells' heights follow the font the style sheet gives.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        m_cellHeight = -1;
        updateGeometry();
    }
    QWidget::changeEvent(event);
}

// makeHeader() takes its titles from these columns, while makeRow() paints the same four fields
// through addCell() without calling the builders given here. A change to a column's order, share
// or content therefore has to be made in both places.
QList<CustomerSearchView::Column> CustomerSearchView::defaultColumns()
{
    const AppLocalizations& l = AppLocalizations::current();
    Column name{l.name(), columnFlex(kCustomerNameFlex),
                [](QWidget*, const InfinitePaginationItemBuilderData<Customer>& d) {
                    return static_cast<QWidget*>(customerCellText(d.item.displayName));
                }};
    Column type{l.type(), columnFlex(kCustomerTypeFlex),
                [](QWidget*, const InfinitePaginationItemBuilderData<Customer>& d) {
                    return customerTypeCell(d.item.customerType);
                }};
    Column mobile{l.mobile(), columnFlex(kCustomerMobileFlex),
                  [](QWidget*, const InfinitePaginationItemBuilderData<Customer>& d) {
                      return static_cast<QWidget*>(customerCellText(shownPhoneNumber(d.item.mobile)));
                  }};
    Column email{l.email(), columnFlex(kCustomerEmailFlex),
                 [](QWidget*, const InfinitePaginationItemBuilderData<Customer>& d) {
                     return static_cast<QWidget*>(customerCellText(d.item.email));
                 }};
    return {name, type, mobile, email};
}

CustomerSearchView::CustomerSearchView(CustomerFeatureContext context, Options options, QWidget* parent)
    : QWidget(parent), m_context(std::move(context)), m_options(std::move(options))
{
    // Has to be set, like m_column, before buildList() runs: the text goes into the first cubit
    // and decides whether the list searches on opening.
    m_searchText = m_options.initialSearchText.value_or(QString());
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    buildList();
}

// The direct children include a list that buildList() has replaced but that still waits for its
// deferred deletion.
CustomerSearchView::~CustomerSearchView()
{
    // The children call back into this object's members; they go before the members do.
    qDeleteAll(findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
}

// The switch stands in the actions row, so without showActions there is no place for it, whatever
// the tenant's extensions are.
bool CustomerSearchView::offersExternalSwitch() const
{
    return m_options.allowExternalSearch && m_options.showActions
        && DeviceManager::instance().deviceInfo().tenantHasExternalCustomerSearchExtension();
}

void CustomerSearchView::setExternalSearch(bool external)
{
    // An unchanged value keeps the present list. A rebuild starts a new cubit and so drops the
    // loaded results and the selection.
    if (external == m_external)
        return;
    m_external = external;
    buildList();
}

void CustomerSearchView::refresh()
{
    if (m_list)
        m_list->refreshResults();
}

QList<QWidget*> CustomerSearchView::actionsRow()
{
    // The row does not follow the list's state: the buttons made for this list serve each state.
    QList<QWidget*> out;
    // Buttons are reused if they were made for the present source and are all still alive. The
    // source is compared because, after a switch, the replaced list and its buttons can live on
    // until the event loop deletes them.
    if (!m_actions.isEmpty() && m_actionsExternal == m_external) {
        for (const QPointer<QWidget>& w : std::as_const(m_actions))
            if (w)
                out.append(w);
        // The pointers become null when a list deletes its buttons. If one of three is gone, two
        // are left, the sizes differ, and the whole row is made again rather than shown in part.
        if (out.size() == m_actions.size())
            return out;
        out.clear();
    }
    const AppLocalizations& l = AppLocalizations::current();
    m_switch = nullptr;
    if (offersExternalSwitch()) {
        QPointer<CustomerSearchView> self(this);
        m_switch = new GlobalTouchSwitchWidget(
            m_external,
            [self](bool value) {
                // The list and this switch are rebuilt; switch after the press has ended.
                QMetaObject::invokeMethod(
                    self,
                    [self, value] {
                        if (self)
                            self->setExternalSearch(value);
                    },
                    Qt::QueuedConnection);
            },
            plainLabel(l.customerSearchDialogExternalSearchSwitch()));
        m_switch->setObjectName(QStringLiteral("customerExternalSwitch"));
        out.append(m_switch);
    }
    m_smsButton = nullptr;
    if (!m_options.hideSendSmsButton) {
        m_smsButton = new GlobalButton(GlobalButtonKind::outline, l.sendSms(), {}, {.icon = kCustomerSmsIcon});
        // The handler captures this button, not the member, because m_smsButton is set anew when
        // the row is rebuilt.
        GlobalButton* button = m_smsButton;
        button->setOnPressed([this, button] { openSms(button, nullptr, Qt::BottomEdge); });
        m_smsButton->setObjectName(QStringLiteral("sendSmsButton"));
        out.append(m_smsButton);
    }
    m_createButton =
        GlobalButtonPrimary::createNew(l.createNew(), [this] { onCreateNewCustomer(); }, {.symbol = 0xE7FE});
    m_createButton->setObjectName(QStringLiteral("customerCreateNew"));
    out.append(m_createButton);
    m_actions = QList<QPointer<QWidget>>(out.begin(), out.end());
    m_actionsExternal = m_external;
    return out;
}

// With a customer, the message goes to that one recipient; with null, the dialog lets the user
// choose several. The customer is read before the dialog is opened and not kept, so the pointer
// needs to be valid just for this call. Without the SMS extension a popover at the anchor takes
// the dialog's place.
void CustomerSearchView::openSms(QWidget* anchor, const Customer* customer, Qt::Edge popoverEdge)
{
    if (!DeviceManager::instance().deviceInfo().tenantHasSMSExtension()) {
        showSmsNotConfigured(anchor, popoverEdge);
        return;
    }
    CreateSmsNotificationDialog::Args args;
    if (customer) {
        args.recipientMobileNumber = customer->mobile;
        args.recipientName = customer->displayName;
        args.customerUid = customer->customerUid;
    } else {
        args.allowMultipleRecipients = true;
    }
    spawn(CreateSmsNotificationDialog::open(this, m_context.sendSms, std::move(args)), kCustomerSearchLogName);
}

QList<GlobalListItemAction> CustomerSearchView::defaultActions(QWidget* context, const Customer& customer)
{
    // For a widget that already exists, such as the header's body; makeRow() uses the other
    // overload because its row is not made yet.
    return defaultActions(std::make_shared<QPointer<QWidget>>(context), customer);
}

// The handlers look the row up when pressed, not while the actions are being built, so it may
// still be null here and may be gone again later.
QList<GlobalListItemAction> CustomerSearchView::defaultActions(std::shared_ptr<QPointer<QWidget>> row,
                                                               const Customer& customer)
{
    QList<GlobalListItemAction> actions;
    QPointer<CustomerSearchView> self(this);
    if (m_options.onAddActionPressed) {
        auto add = GlobalListItemAction::add([self, row, customer] {
            if (self)
                spawn(addCustomer(self, *row, customer), kCustomerSearchLogName);
        });
        add.key = QStringLiteral("customerAdd");
        actions.append(add);
    }
    if (!customer.isExternal()) {
        auto show = GlobalListItemAction::show([self, customer] {
            if (self)
                spawn(showCustomer(self, customer), kCustomerSearchLogName);
        });
        show.key = QStringLiteral("customerShow");
        actions.append(show);
    }
    GlobalListItemAction sms;
    sms.label = AppLocalizations::current().sendSms();
    sms.icon = kCustomerSmsIcon;
    // A customer without a number keeps the action in a disabled state, so the number of actions
    // does not change with the mobile field.
    sms.disabled = customer.mobile.isEmpty();
    sms.key = QStringLiteral("customerSendSms");
    sms.onPressed = [self, row, customer] {
        // The customer is the handler's own copy, so its address holds for the call. If the row
        // has been deleted since, the popover is anchored to the view.
        if (self)
            self->openSms(*row ? row->data() : self.data(), &customer, Qt::TopEdge);
    };
    actions.append(sms);
    return actions;
}

QWidget* CustomerSearchView::makeRow(QWidget* context, const InfinitePaginationItemBuilderData<Customer>& data,
                                     std::function<void()> toggle, bool selected)
{
    // The default columns' texts drawn by the body itself, in the header's columns.
    auto* body = new CustomerRowCellsWidget;
    const Customer& c = data.item;
    body->addCell({c.displayName}, kCustomerNameFlex);
    body->addCell({label(c.customerType), customerTypeGlyph(c.customerType)}, kCustomerTypeFlex);
    body->addCell({shownPhoneNumber(c.mobile)}, kCustomerMobileFlex);
    body->addCell({c.email}, kCustomerEmailFlex);
    // The builder runs again for each row and for the header, so it has to return the same columns
    // in the same order each time. A column without a flex gets 0 and takes its own width instead
    // of a share.
    if (m_options.extraColumnsBuilder)
        for (const Column& extra : m_options.extraColumnsBuilder(context))
            body->addColumn(extra.toBodyColumnWidget(context, data), extra.columnConfig.flex.value_or(0));
    GlobalListItemOptions item;
    item.body = body;
    // Tapping a row does nothing unless picksToAdd() replaces this handler below.
    item.onTap = [] {};
    if (!data.item.mobile.isEmpty()) {
        item.copyText = data.item.mobile;
        item.copyLabel = AppLocalizations::current().telephoneNumber();
    }
    // Handed to a custom actions builder so that its actions can reload the list. Such an action
    // may finish after the view is gone, hence the guarded pointer.
    auto refresh = [self = QPointer<CustomerSearchView>(this)] {
        if (self)
            self->refresh();
    };
    // The handlers are built before the row, which takes them in its options. They share this
    // empty pointer, and it is filled once the row exists; a QPointer copied by value would stay
    // null in them.
    auto anchor = std::make_shared<QPointer<QWidget>>();
    // Where rows are picked to add, Enter or a tap on a row adds it as its add button does.
    if (picksToAdd()) {
        item.onTap = [self = QPointer<CustomerSearchView>(this), anchor, customer = data.item] {
            if (self)
                spawn(addCustomer(self, *anchor, customer), kCustomerSearchLogName);
        };
    }
    // A custom builder replaces the default actions altogether, including add and SMS.
    item.actions = m_options.itemActionsBuilder ? m_options.itemActionsBuilder(context, data.item, refresh)
                                                : defaultActions(anchor, data.item);
    if (m_options.selectable) {
        item.selectable = true;
        item.selected = selected;
        // Besides the customers named in the options, an external one without a uid is locked: the
        // selection is handed on as a list of uids, and this row would add an empty one.
        const bool locked = m_options.unselectableCustomerUids.contains(data.item.customerUid)
            || (m_external && data.item.customerUid.isEmpty());
        item.selectionDisabled = locked;
        if (!locked)
            item.onSelectionToggled = std::move(toggle);
    }
    // The row stands in the list itself: no holder widget per row.
    auto* row = new GlobalListItem(std::move(item));
    *anchor = row;
    row->setObjectName(QStringLiteral("customerRow"));
    return row;
}

QWidget* CustomerSearchView::makeHeader(QWidget* context)
{
    // The header is put together from the same parts as a row: default columns, then extra ones, a
    // selection box and the actions. A part added to makeRow() that takes up width needs its
    // counterpart here.
    QList<Column> columns = defaultColumns();
    if (m_options.extraColumnsBuilder)
        columns += m_options.extraColumnsBuilder(context);
    QWidget* body = listRowBody(columnTitles(columns));
    GlobalListItemOptions item;
    if (m_options.selectable) {
        item.selectable = true;
        item.selectionDisabled = true;
    }
    // Actions are built for a customer, so the header uses a made-up one. The non-empty mobile
    // keeps the SMS action from being disabled. An itemActionsBuilder is called with this sample
    // too and has to cope with a uid that belongs to nobody.
    Customer sample;
    sample.customerUid = QStringLiteral("header");
    sample.mobile = QStringLiteral("-");
    item.actions = hiddenHeaderActions(m_options.itemActionsBuilder ? m_options.itemActionsBuilder(body, sample, [] {})
                                                                    : defaultActions(body, sample));
    return listHeaderRow(body, QStringLiteral("customerListHeader"), std::move(item));
}

// Replaces the present list, if there is one, by a list for the source in m_external. The
// constructor and setExternalSearch() both end here.
void CustomerSearchView::buildList()
{
    if (m_list) {
        // deleteLater() waits for the event loop, so the old list is hidden at once; otherwise it
        // would share the column with the new one until then.
        m_list->hide();
        m_list->deleteLater();
        m_list = nullptr;
    }
    const AppLocalizations& l = AppLocalizations::current();
    InfinitePaginationSearchData search;
    search.hintText = l.customerSearchHintText();
    // The list works on the view's own string by address. That lets the text outlast a change of
    // list and gives createNew() its prefill, and it requires the list to be destroyed before this
    // member.
    search.controller = &m_searchText;
    search.focusNode = m_options.searchFocusNode;
    search.onArrowLeft = m_options.onSearchArrowLeft;
    search.requiresSearchText = !m_external;
    if (picksToAdd())
        search.onSubmitted = [this](QWidget*, const QString& text) { onSearchSubmitted(text); };
    // Unless searchOnOpen decides, the list searches at once when there is text: "Ann" does, an
    // empty or blank string does not. After a source switch this repeats the typed search in the
    // other source.
    const bool searchOnInit = m_options.searchOnOpen.value_or(!m_searchText.trimmed().isEmpty());
    const QString noResults = m_options.emptyResultsText.value_or(l.noneFound());
    std::function<ShortcutBindings(QWidget*)> shortcuts;
    if (m_options.showActions)
        shortcuts = [this](QWidget*) {
            return ShortcutBindings{CommonShortcuts{}.createNew.bind([this] { onCreateNewCustomer(); })};
        };
    const auto headerBuilder = [this](QWidget* context, auto&) { return makeHeader(context); };
    // The same list over the tenant's customers or the external register; rowData gives a row its
    // customer.
    const auto build = [&]<class List>(std::shared_ptr<typename PagedListTypes<List>::Cubit> cubit, auto rowData) {
        using Item = typename PagedListTypes<List>::Item;
        using Cubit = typename PagedListTypes<List>::Cubit;
        // The list's createCubit holds the owning pointer, and the callbacks hold this weak one.
        // The changed handler below is stored with the cubit itself, so an owning pointer there
        // would keep the cubit alive for good.
        std::weak_ptr<Cubit> weak = cubit;
        typename List::Options options;
        options.createCubit = [cubit](QWidget*) { return cubit; };
        options.noResultsText = noResults;
        options.searchOnInit = searchOnInit;
        options.searchData = search;
        options.autofocus = m_options.searchAutofocus;
        options.shortcuts = shortcuts;
        options.listHeaderBuilder = headerBuilder;
        if (m_options.itemShortcutHints)
            options.itemData.itemShortcutHints = m_options.itemShortcutHints();
        if (m_options.showActions)
            options.actions = InfinitePaginationListViewActions<Cubit, typename List::State>{
                [this](QWidget*, const typename List::State&) { return actionsRow(); }};
        options.itemData.itemBuilder = [this, weak, rowData](QWidget* context,
                                                             const InfinitePaginationItemBuilderData<Item>& d) {
            // Copied because the toggle runs long after this call. The toggle passes on the
            // source's own item type, which the cubit works with, and not the Customer made for
            // the row.
            const Item item = d.item;
            return makeRow(
                context, rowData(d),
                [weak, item] {
                    if (auto c = weak.lock())
                        c->onItemSelectionToggled(item);
                },
                d.isSelected);
        };
        if (m_options.selectable) {
            InfinitePaginationItemSelectionData<Item, typename PagedListTypes<List>::Filter,
                                                typename PagedListTypes<List>::Response, Cubit>
                selection;
            selection.disableSelectAll = true;
            // Callers receive uids instead of items, which gives them the same signature for both
            // sources.
            if (m_options.selectionActions)
                selection.selectionActionsBuilder = [this](QWidget* context, const auto& data) {
                    QStringList uids;
                    for (const Item& c : data.state.selectedItems)
                        uids.append(c.customerUid);
                    return m_options.selectionActions(context, uids);
                };
            if (m_options.selectionShortcuts)
                selection.selectionShortcutsBuilder = [this](QWidget* context, auto&, const auto& state) {
                    QStringList uids;
                    for (const Item& c : state.selectedItems)
                        uids.append(c.customerUid);
                    return m_options.selectionShortcuts(context, uids);
                };
            options.itemSelectionData = selection;
        }
        auto* list = new List(std::move(options));
        // Comes after the list's construction because slots run in the order they were connected,
        // and takeSubmittedHits() looks for rows that the list has already made.
        if (picksToAdd()) {
            // Hides the cubit's type, so onSearchSubmitted() works with either source. A new list
            // replaces it, and once the cubit is gone a call does nothing.
            m_searchNow = [weak](const QString& text) {
                if (auto c = weak.lock())
                    c->onQueryChanged(text);
            };
            // After the list has shown the answer to the text sent by Enter.
            connect(cubit.get(), &CubitBase::changed, this, [this, weak, rowData] {
                auto c = weak.lock();
                // The signal also comes for typing, paging and selection. After Enter on "anna", a
                // state for "ann" is ignored, a state for "anna" that is still searching its first
                // page is waited out, and the next one for "anna" is taken as the answer.
                if (!c || m_submitted.isEmpty() || c->state().searchText != m_submitted)
                    return;
                const auto& s = c->state();
                if (s.status == PaginatedSearchStatus::firstPageSearching)
                    return;
                // Cleared before the outcome is looked at, so one Enter acts once: neither a later
                // page nor a reload after a failed search can add a customer by itself.
                m_submitted.clear();
                if (s.status != PaginatedSearchStatus::success)
                    return;
                QList<Customer> hits;
                // Just the item is filled in, since rowData serves here to turn it into a
                // Customer.
                InfinitePaginationItemBuilderData<Item> d;
                for (const Item& item : s.result.allItems) {
                    d.item = item;
                    hits.append(rowData(d).item);
                }
                takeSubmittedHits(hits);
            });
        }
        return list;
    };

    // The parent, type and exclusion options narrow the tenant's list alone; the external register
    // is searched by text and nothing else.
    if (!m_external) {
        CustomerInfinitePaginationCubit::Options o;
        if (m_options.parentCustomer)
            o.customerParentUid = m_options.parentCustomer->customerUid;
        o.customerTypes = m_options.customerTypes;
        o.excludedCustomerUids = m_options.excludedCustomerUids;
        m_list = build.template operator()<InternalCustomerList>(
            CustomerInfinitePaginationCubit::create(m_context.search, o, m_searchText),
            [](const InfinitePaginationItemBuilderData<Customer>& d) { return d; });
    } else {
        m_list = build.template operator()<ExternalCustomerList>(
            CustomerExternalInfinitePaginationCubit::create(m_context.search, m_searchText),
            [](const InfinitePaginationItemBuilderData<CustomerExternal>& d) {
                return d.copyWith(Customer::fromCustomerExternal(d.item));
            });
    }
    m_list->setObjectName(m_external ? QStringLiteral("customerExternalList") : QStringLiteral("customerList"));
    m_column->addWidget(m_list);
}

// Decides whether Enter in the search field and a tap on a row add a customer. A list with
// selection or with its own actions is left out, even when an add handler is given.
bool CustomerSearchView::picksToAdd() const
{
    return m_options.onAddActionPressed && !m_options.selectable && !m_options.itemActionsBuilder;
}

// Enter searches the text at once: a lone hit is added, of several the first row takes the focus
// so that a second Enter adds it.
void CustomerSearchView::onSearchSubmitted(const QString& text)
{
    // The cleaned form is the one stored, because the changed handler compares it with the cubit's
    // search text. A single character left after cleaning is ignored.
    const QString cleaned = cleanInfinitePaginationSearchInput(text);
    if (cleaned.size() < 2 || !m_searchNow)
        return;
    // Set before the search starts, since the cubit may announce a change from within the call and
    // the handler ignores changes while this is empty.
    m_submitted = cleaned;
    m_searchNow(cleaned);
}

void CustomerSearchView::takeSubmittedHits(const QList<Customer>& hits)
{
    if (hits.isEmpty() || !m_list)
        return;
    // With a lone hit no row was pressed, so the view itself stands in as the row from which the
    // enclosing dialog is found.
    if (hits.size() == 1) {
        spawn(addCustomer(this, this, hits.first()), kCustomerSearchLogName);
        return;
    }
    const QList<QWidget*> rows = m_list->rowWidgets();
    if (rows.isEmpty())
        return;
    // The first row may be the item itself or a widget around it; in the second case the item is
    // found by the name makeRow() gave it.
    auto* row = qobject_cast<GlobalListItem*>(rows.first());
    if (!row)
        row = rows.first()->findChild<GlobalListItem*>(QStringLiteral("customerRow"));
    if (row && row->rowButton())
        FocusNodeX::requestFocus(row->rowButton(), Qt::TabFocusReason);
}

void CustomerSearchView::onCreateNewCustomer() { spawn(createNew(this), kCustomerSearchLogName); }

// The view has to be alive on entry, as it is read before the first test of self. That test
// follows the wait, during which the view can be closed.
QCoro::Task<void> CustomerSearchView::createNew(QPointer<CustomerSearchView> self)
{
    CustomerEditDialog::Args args;
    args.prefill = self->m_searchText;
    args.parentCustomer = self->m_options.parentCustomer;
    args.updatesOpenSale = self->m_options.updatesOpenSale;
    const auto& sale = self->m_context.dialogs.sale;
    const std::optional<Order> order = sale ? sale->saleOrder() : std::nullopt;
    // The button promises to add as well as create just when the view updates the open sale and
    // that sale's order is in the open state. Without a sale the order is empty and the dialog
    // keeps its usual text.
    if (self->m_options.updatesOpenSale && order && order->orderState == OrderOrderStateENUM::open)
        args.submitButtonText = AppLocalizations::current().createandAdd();
    auto opening = CustomerEditDialog::open(self, self->m_context.dialogs, std::move(args));
    const std::optional<Customer> created = co_await std::move(opening);
    if (!self)
        co_return;
    // Leaving the dialog without a new customer reloads the list; a created customer goes to the
    // callback, and no reload is started here.
    if (!created) {
        self->refresh();
        co_return;
    }
    if (self->m_options.onCustomerCreated)
        self->m_options.onCustomerCreated(self, *created);
}

// The customer and the pointers are taken by value because the coroutine can outlive the handler
// that started it; references would dangle after the wait.
QCoro::Task<void> CustomerSearchView::addCustomer(QPointer<CustomerSearchView> self, QPointer<QWidget> row,
                                                  Customer customer)
{
    Customer chosen = customer;
    if (customer.isExternal()) {
        CustomerEditDialog::Args args;
        args.customer = customer;
        args.updatesOpenSale = self->m_options.updatesOpenSale;
        auto opening = CustomerEditDialog::open(self, self->m_context.dialogs, std::move(args));
        const std::optional<Customer> created = co_await std::move(opening);
        // Giving up the dialog for an external customer ends here: nothing is added and the
        // enclosing dialog stays open.
        if (!self || !created)
            co_return;
        // The callback receives the customer created by the dialog, not the external entry the
        // user picked.
        chosen = *created;
    }
    if (self->m_options.onAddActionPressed)
        self->m_options.onAddActionPressed(chosen);
    // Tested again because the callback runs foreign code that may have deleted the view. The row
    // can be gone as well, for instance after a reload, and the search for the dialog then starts
    // from the view.
    if (self)
        popEnclosingDialog(row ? row.data() : self.data());
}

QCoro::Task<void> CustomerSearchView::showCustomer(QPointer<CustomerSearchView> self, Customer customer)
{
    CustomerInfoDialog::Args args;
    args.updatesOpenSale = self->m_options.updatesOpenSale;
    auto opening = CustomerInfoDialog::open(self, self->m_context, customer.customerUid, args);
    const std::optional<CustomerInfoDialogResult> result = co_await std::move(opening);
    // Reloads just when the dialog reports a change, so looking at a customer leaves the list and
    // its scroll position alone.
    if (self && result && result->changed)
        self->refresh();
}

} // namespace tallyra
