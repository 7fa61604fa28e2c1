#pragma once

#include <QFont>
#include <QString>
#include <optional>

namespace tallyra {

// A symbol of the symbols icon font, addressed by code point.
struct SymbolIcon {
    char32_t codePoint = 0;
    // Drawn mirrored in right-to-left text.
    bool matchTextDirection = false;
    // Of the rounded font instead of the outlined one.
    bool rounded = false;

    bool operator==(const SymbolIcon&) const = default;
};

// The font family of the outlined symbols.
QString symbolIconFontFamily();
// The font family of the rounded symbols.
QString symbolIconRoundedFontFamily();

// The symbols font at a pixel size, loaded from the font folder on first use; none when the font
// is not installed (the views then leave their icons out).
std::optional<QFont> symbolIconFont(int pixelSize, bool rounded = false);

// Code points of the glyphs the shared views draw.
namespace ViewGlyph {
inline constexpr char32_t info = 0xE88E;
inline constexpr char32_t warning = 0xE002;
inline constexpr char32_t error = 0xE000;
inline constexpr char32_t checkCircle = 0xE86C;
inline constexpr char32_t check = 0xE5CA;
inline constexpr char32_t keyboardReturn = 0xE31B;
inline constexpr char32_t contentCopy = 0xE14D;
inline constexpr char32_t close = 0xE5CD;
inline constexpr char32_t chevronLeft = 0xE5CB;
inline constexpr char32_t chevronRight = 0xE5CC;
inline constexpr char32_t arrowForward = 0xE5C8;
inline constexpr char32_t arrowBack = 0xE5C4;
inline constexpr char32_t navigateNext = 0xE409;
inline constexpr char32_t swapHorizontal = 0xE8D4;
inline constexpr char32_t payments = 0xEF63;
inline constexpr char32_t receipt = 0xE8B0;
inline constexpr char32_t smartphone = 0xE32C;
inline constexpr char32_t giftCard = 0xE8F6;
inline constexpr char32_t creditCard = 0xE870;
inline constexpr char32_t foreignCash = 59898;
inline constexpr char32_t image = 0xE3F4;
inline constexpr char32_t imageNotSupported = 0xF116;
inline constexpr char32_t undo = 0xE166;
inline constexpr char32_t list = 0xE896;
inline constexpr char32_t deleteOutline = 0xE872;
inline constexpr char32_t edit = 0xE3C9;
inline constexpr char32_t scan = 0xF85C;
inline constexpr char32_t openInNew = 0xE89E;
inline constexpr char32_t sms = 0xE625;
inline constexpr char32_t print = 0xE8AD;
inline constexpr char32_t keyboardArrowDown = 0xE313;
inline constexpr char32_t search = 0xE8B6;
inline constexpr char32_t lock = 0xE897;
inline constexpr char32_t lockOpen = 0xE898;
// The app bar, the offline dialog and the seller's page.
inline constexpr char32_t help = 0xE887;
inline constexpr char32_t cloudDone = 0xE2BF;
inline constexpr char32_t cloudOff = 0xE2C1;
inline constexpr char32_t trophy = 0xEA23;
inline constexpr char32_t arrowDropUp = 0xE5C7;
inline constexpr char32_t arrowDropDown = 0xE5C5;
inline constexpr char32_t horizontalRule = 0xF108;
// The enumerations' icons (payment methods, case events).
inline constexpr char32_t history = 0xE889;
inline constexpr char32_t sendToMobile = 0xF05C;
inline constexpr char32_t percent = 0xEB58;
inline constexpr char32_t loyalty = 0xE89A;
inline constexpr char32_t money = 0xE57D;
inline constexpr char32_t notificationsNone = 0xE7F5;
inline constexpr char32_t personCheck = 0xE174;
inline constexpr char32_t stickyNote = 0xF1FC;
inline constexpr char32_t priceTag = 0xE54E;
inline constexpr char32_t arrowUpward = 0xE5D8;
inline constexpr char32_t today = 0xE8DF;
inline constexpr char32_t taskDone = 0xE2E6;
inline constexpr char32_t chatBubbleOutline = 0xE0CB;
inline constexpr char32_t inventory = 0xE1A1;
inline constexpr char32_t deliveryTruck = 0xE558;
// The workshop's case tiles, inbox and shipments.
inline constexpr char32_t person = 0xE7FD;
inline constexpr char32_t personAdd = 0xE7FE;
inline constexpr char32_t storefront = 0xEA12;
inline constexpr char32_t store = 0xE8D1;
inline constexpr char32_t corporateFare = 0xEA40;
inline constexpr char32_t devices = 0xE1B1;
inline constexpr char32_t linkOff = 0xE16F;
inline constexpr char32_t description = 0xE873;
inline constexpr char32_t shield = 0xE9E0;
inline constexpr char32_t build = 0xE869;
inline constexpr char32_t doneAll = 0xE877;
inline constexpr char32_t markEmailUnread = 0xF18A;
inline constexpr char32_t markEmailRead = 0xF18C;
inline constexpr char32_t refresh = 0xE5D5;
inline constexpr char32_t expandMore = 0xE5CF;
inline constexpr char32_t notificationsOff = 0xE7F6;
inline constexpr char32_t moveToInbox = 0xE168;
inline constexpr char32_t chat = 0xE0B7;
inline constexpr char32_t speakerNotesOff = 0xE92A;
inline constexpr char32_t editNote = 0xE745;
} // namespace ViewGlyph

} // namespace tallyra
