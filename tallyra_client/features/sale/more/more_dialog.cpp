/*
 * Collects the tiles whose action is set and whose rule, if they have one, allows them, lays them
 * out in up to three rows and shows them in a dialog. A press spawns moreRunTile, which awaits the
 * action with the dialog as its context and then pops the dialog. The tiles share one
 * MoreDialogRun holding the dialog and the busy flag. It is made before the tiles and gets its
 * dialog afterwards, since the dialog is built around the finished content.
 */
#include "features/sale/more/more_dialog.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>
#include <memory>

#include "core/state/spawn.h"
#include "core/ui/keyboard_traversal.h"
#include "data/device/device_manager.h"
#include "l10n/app_localizations.h"
#include "widgets/dialog_host.h"
#include "widgets/global_dialog.h"
#include "widgets/wrap/wrap_item.h"

namespace tallyra {

namespace {

// Symbols of the tiles.
constexpr char32_t kMoreGlyphShipping = 0xE558;
constexpr char32_t kMoreGlyphGiftCard = 0xE8F6;
constexpr char32_t kMoreGlyphPayments = 0xEF63;
constexpr char32_t kMoreGlyphChart = 0xE26B;
constexpr char32_t kMoreGlyphHistory = 0xE889;

struct MoreTile {
    QString key;
    QString title;
    std::optional<QString> subtitle;
    char32_t icon = 0;
    MoreDialogActions::Action action;
};

// The dialog closes itself when the action a tile started has ended; one action at a time.
struct MoreDialogRun {
    // Turns null by itself when the dialog is deleted, so an action that outlives the dialog does
    // not pop a dead one.
    QPointer<GlobalDialog> dialog;
    bool running = false;
};

// Takes both arguments by value, so the coroutine keeps the run and the action alive while it
// waits, even after the tile that started it is gone.
QCoro::Task<void> moreRunTile(std::shared_ptr<MoreDialogRun> run, MoreDialogActions::Action action)
{
    // A press during another tile's action ends here. Nothing is awaited between this test and the
    // setting of the flag, so two presses cannot both get through.
    if (run->running || !run->dialog)
        co_return;
    run->running = true;
    auto acting = action(run->dialog.data());
    co_await std::move(acting);
    run->running = false;
    if (run->dialog)
        run->dialog->pop();
}

} // namespace

MoreDialogRules MoreDialogRules::ofDevice()
{
    MoreDialogRules r;
    const DeviceManager& device = DeviceManager::instance();
    // deviceInfo() is read only after this test; until then the defaults hide the balance and
    // unlinked payment tiles.
    if (!device.hasDeviceInfo())
        return r;
    const DeviceInfo& info = device.deviceInfo();
    r.hasGiftcardExtension = device.tenantHasAnyGiftcardExtension();
    r.hasStoreCreditExtension = info.tenantHasStoreCreditExtension();
    r.enableUnlinkedPayments = info.storeInfo.appSettings.enableUnlinkedPayments;
    return r;
}

// Without a title, open drops the balance tile even when its action is set.
std::optional<QString> moreDialogBalanceTitle(const MoreDialogRules& rules)
{
    const AppLocalizations& l = AppLocalizations::current();
    if (rules.hasGiftcardExtension && rules.hasStoreCreditExtension)
        return l.giftcard() + QStringLiteral(" / ") + l.storeCredit();
    if (rules.hasGiftcardExtension)
        return l.giftcard();
    if (rules.hasStoreCreditExtension)
        return l.storeCredit();
    return std::nullopt;
}

QCoro::Task<void> MoreDialog::open(QWidget* context, MoreDialogActions actions, MoreDialogRules rules, bool focusFirst)
{
    const AppLocalizations& l = AppLocalizations::current();
    // Three fixed rows: deliveries, then payment matters, then reports. Rows left empty are
    // skipped below, so they cost no spacing.
    QList<QList<MoreTile>> rows(3);
    if (actions.soldNotDelivered)
        rows[0] << MoreTile{QStringLiteral("soldNotDelivered"), l.soldNotDelivered(), std::nullopt, kMoreGlyphShipping,
                            actions.soldNotDelivered};
    if (const std::optional<QString> balance = moreDialogBalanceTitle(rules); balance && actions.checkBalance)
        rows[1] << MoreTile{QStringLiteral("checkBalance"), *balance, l.checkBalance(), kMoreGlyphGiftCard,
                            actions.checkBalance};
    if (rules.enableUnlinkedPayments && actions.unlinkedPayment)
        rows[1] << MoreTile{QStringLiteral("unlinkedPayment"), l.unlinkedIncomingPaymentButton(),
                            l.unlinkedIncomingPaymentButtonSubtitle(), kMoreGlyphPayments, actions.unlinkedPayment};
    if (actions.quickTotalsSales)
        rows[2] << MoreTile{QStringLiteral("quickTotalsSales"), l.quickTotalsSales(),
                            l.quickTotalsSalesDescriptionShort(), kMoreGlyphChart, actions.quickTotalsSales};
    if (actions.quickTotalsOrderIntake)
        rows[2] << MoreTile{QStringLiteral("quickTotalsOrderIntake"), l.quickTotalsOrderIntake(),
                            l.quickTotalsOrderIntakeDescriptionShort(), kMoreGlyphChart,
                            actions.quickTotalsOrderIntake};
    if (actions.stockHistory)
        rows[2] << MoreTile{QStringLiteral("stockHistory"), l.warehouseHistory(),
                            l.warehouseHistoryReportDescriptionShort(), kMoreGlyphHistory, actions.stockHistory};

    auto run = std::make_shared<MoreDialogRun>();
    auto* tiles = new QWidget;
    tiles->setObjectName(QStringLiteral("moreDialogTiles"));
    auto* column = new QVBoxLayout(tiles);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    // Stays true until a tile is built, so with focusFirst the focus goes to the first tile shown,
    // in whichever row. With soldNotDelivered unset that is the first tile of the next filled row.
    bool first = true;
    for (const QList<MoreTile>& row : rows) {
        if (row.isEmpty())
            continue;
        auto* line = new QHBoxLayout;
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(8);
        for (const MoreTile& tile : row) {
            GlobalWrapItemBodyFeatureOptions body;
            body.title = tile.title;
            body.subtitle = tile.subtitle;
            body.icon = tile.icon;
            GlobalWrapItemOptions options;
            options.type = WrapItemTypeENUM::feature;
            options.body = new GlobalWrapItemBodyFeature(body);
            options.autofocus = first && focusFirst;
            // Copied out of the row, as the press comes after the loop has gone on and the action
            // may run longer than the rows live.
            const MoreDialogActions::Action action = tile.action;
            options.onPressed = [run, action] { spawn(moreRunTile(run, action), QStringLiteral("MoreDialog.tile")); };
            auto* item = new GlobalWrapItem(options);
            item->setObjectName(QStringLiteral("moreTile_") + tile.key);
            line->addWidget(item);
            first = false;
        }
        line->addStretch(1);
        column->addLayout(line);
    }
    KeyboardTraversalOptions keys;
    keys.handleArrowLeft = true;
    keys.handleArrowRight = true;
    auto* content = new GlobalKeyboardTraversalWidget(keys, tiles);
    content->setObjectName(QStringLiteral("moreDialogContent"));

    GlobalDialogOptions frame;
    frame.dialogTitle = l.more();
    frame.intrinsicWidth = true;
    auto* dialog = new GlobalDialog(frame, content);
    dialog->setObjectName(QStringLiteral("moreDialog"));
    // Has to be set before the layer opens: moreRunTile does nothing while the dialog is null.
    run->dialog = dialog;
    auto showing = openLayer(context, dialog->makeLayer());
    [[maybe_unused]] const auto closed = co_await std::move(showing);
}

} // namespace tallyra
