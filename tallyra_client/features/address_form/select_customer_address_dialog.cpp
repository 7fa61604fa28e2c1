/*
 * Shows a dialog of tiles, one for each stored address and further ones for other ways to go on,
 * and returns the choice as a coroutine result. Every tile but the remove one writes its choice to
 * a shared result and pops the dialog with true. The remove tile first starts a confirmation,
 * which does the same only after a yes. open() waits for the dialog to end and reads the shared
 * result only if it ended with true.
 */
#include "features/address_form/select_customer_address_dialog.h"

#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>
#include <memory>

#include "core/state/spawn.h"
#include "core/theme/color_theme.h"
#include "core/theme/symbol_icon.h"
#include "core/ui/keyboard_traversal.h"
#include "l10n/app_localizations.h"
#include "widgets/confirm_dialog.h"
#include "widgets/global_dialog.h"
#include "widgets/list_tiles.h"
#include "widgets/scrolling.h"
#include "widgets/styled_text.h"

namespace tallyra {

namespace {

// Glyphs of the symbols font.
constexpr char32_t kAddressTileLocationGlyph = 0xE0C8;
constexpr char32_t kAddressTileEditGlyph = 0xE3C9;

// Both parameters are taken by value, so they live in the coroutine's frame while it waits for the
// answer.
QCoro::Task<void> confirmAddressRemoval(QPointer<GlobalDialog> dialog,
                                        std::shared_ptr<SelectCustomerAddressResult> result)
{
    if (!dialog)
        co_return;
    auto asking = GlobalConfirmDialog::open(dialog, GlobalConfirmDialogType::remove);
    const std::optional<bool> answer = co_await std::move(asking);
    // The dialog is tested again, since it may have been destroyed during the question. A no, or
    // no answer, leaves the address dialog open with its result untouched.
    if (answer.value_or(false) && dialog) {
        *result = {SelectCustomerAddressResult::Kind::removeAddress, std::nullopt};
        dialog->pop(true);
    }
}

} // namespace

QCoro::Task<std::optional<SelectCustomerAddressResult>>
SelectCustomerAddressDialog::open(QWidget* context, QList<CustomerAddress> addresses, Options options)
{
    const AppLocalizations& l = AppLocalizations::current();
    auto result = std::make_shared<SelectCustomerAddressResult>();
    auto dialogRef = std::make_shared<QPointer<GlobalDialog>>();
    // Stores the choice before the pop, because open() reads it after the dialog has ended. The
    // tiles copy this callback.
    auto choose = [result, dialogRef](SelectCustomerAddressResult chosen) {
        *result = std::move(chosen);
        if (*dialogRef)
            (*dialogRef)->pop(true);
    };

    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    if (addresses.isEmpty() && options.noAddressesText) {
        auto* text = plainLabel(*options.noAddressesText, true);
        text->setObjectName(QStringLiteral("noAddressesText"));
        column->addWidget(text);
    }

    auto* list = new QWidget;
    auto* rows = new QVBoxLayout(list);
    rows->setContentsMargins(4, 4, 4, 4);
    rows->setSpacing(8);
    for (int i = 0; i < int(addresses.size()); ++i) {
        const CustomerAddress& address = addresses.at(i);
        GlobalListTileOptions tile;
        tile.icon = kAddressTileLocationGlyph;
        tile.title = address.displayTitle();
        // An address without street, postal code and town gets a title only.
        if (!address.address.isEmpty() || !address.postalCode.isEmpty() || !address.city.isEmpty())
            tile.subtitle = plainLabel(address.displayAddress());
        // Exactly one tile asks for the focus: the first address, else the search tile, else the
        // tile for entering an address.
        tile.autofocus = i == 0;
        // The callback keeps its own copy of the address, not the loop's reference.
        tile.onTap = [choose, address] { choose({SelectCustomerAddressResult::Kind::address, address}); };
        auto* row = new GlobalListTileWidget(tile);
        row->setObjectName(QStringLiteral("customerAddress-%1").arg(i));
        rows->addWidget(row);
    }
    if (options.showSearchForCustomer) {
        GlobalListTileOptions tile;
        tile.icon = ViewGlyph::search;
        tile.title = l.searchForCustomer();
        tile.autofocus = addresses.isEmpty();
        tile.onTap = [choose] { choose({SelectCustomerAddressResult::Kind::searchForCustomer, std::nullopt}); };
        auto* row = new GlobalListTileWidget(tile);
        row->setObjectName(QStringLiteral("searchForCustomerTile"));
        rows->addWidget(row);
    }
    {
        GlobalListTileOptions tile;
        tile.icon = kAddressTileEditGlyph;
        tile.title = l.enterAddress();
        tile.autofocus = addresses.isEmpty() && !options.showSearchForCustomer;
        tile.onTap = [choose] { choose({SelectCustomerAddressResult::Kind::enterAddress, std::nullopt}); };
        auto* row = new GlobalListTileWidget(tile);
        row->setObjectName(QStringLiteral("enterAddressTile"));
        rows->addWidget(row);
    }
    if (options.showClear) {
        GlobalListTileOptions tile;
        tile.icon = ViewGlyph::close;
        tile.color = destructiveRed();
        tile.title = l.remove();
        // The dialog pointer is read at the tap; while the tiles are built it is still null.
        tile.onTap = [dialogRef, result] {
            spawn(confirmAddressRemoval(*dialogRef, result), QStringLiteral("SelectCustomerAddressDialog"));
        };
        auto* row = new GlobalListTileWidget(tile);
        row->setObjectName(QStringLiteral("removeAddressTile"));
        rows->addWidget(row);
    }
    auto* scroll = new GlobalSingleChildScrollViewWidget(list);
    scroll->setObjectName(QStringLiteral("customerAddressList"));
    // The height follows the rows up to 400: a list of 250 gets 250, one of 900 gets 400 and
    // scrolls. The rows must all be added before the size is asked for.
    scroll->setFixedHeight(std::min(400, list->sizeHint().height()));
    column->addWidget(new GlobalKeyboardTraversalWidget(KeyboardTraversalOptions{}, scroll));

    GlobalDialogOptions frame;
    frame.dialogTitle = l.choose();
    frame.width = 500;
    auto* dialog = new GlobalDialog(frame, content);
    *dialogRef = dialog;
    auto waiting = openLayer(context, dialog->makeLayer());
    const std::optional<QVariant> ended = co_await std::move(waiting);
    // Closing the dialog without a choice gives none, not the default-constructed result.
    if (ended && ended->toBool())
        co_return *result;
    co_return std::nullopt;
}

} // namespace tallyra
