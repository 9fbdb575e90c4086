// The program's string table: the user-visible texts that carry a resource id
// (status texts, message-box texts, prompts), in one place, looked up by id. Texts
// holding "%s", "%d" and the like are filled by FormatStringId, which substitutes its
// arguments in order and never hands a text to printf.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>

// Main window.
inline constexpr int IDS_VERSION_CODE = 102;  // DDmrSSBB
inline constexpr int IDS_NETWORK_BAR = 105;   //
inline constexpr int IDS_SYMBOL_BAR = 106;    //
inline constexpr int IDS_STANDARD_BAR = 135;  //

// Documents and history.
inline constexpr int IDS_SYMBOLS_ADDED = 133;          // %d added, %d duplicates
inline constexpr int IDS_SAVE_END_OF_DAY = 165;        //
inline constexpr int IDS_REQUIRED_FILES_ERROR = 199;   //
inline constexpr int IDS_CREATE_SYMBOL = 203;          // %s symbol
inline constexpr int IDS_SYMBOL_LOCKED = 500;          // %s symbol
inline constexpr int IDS_IDLE_HANG_UP = 528;           //
inline constexpr int IDS_HISTORY_WRITE_FAILED = 531;   // %s path
inline constexpr int IDS_DOCUMENT_MISSING = 532;       // %s path
inline constexpr int IDS_PURGE_FAILED = 534;           //
inline constexpr int IDS_INVALID_PASSWORD = 543;       //
inline constexpr int IDS_SETTINGS_SAVE_FAILED = 2101;  // %s where the settings are kept

// Update status (status pane 1).
inline constexpr int IDS_UPDATES_OFF = 505;         //
inline constexpr int IDS_UPDATES_STOPPED = 506;     //
inline constexpr int IDS_NO_SYMBOLS = 507;          //
inline constexpr int IDS_NOTHING_TO_UPDATE = 509;   //
inline constexpr int IDS_NOT_CONNECTED = 525;       //
inline constexpr int IDS_WORKING = 544;             //
inline constexpr int IDS_NEXT_UPDATE_SHORT = 1011;  // %s symbol, %02d minutes, %02d seconds
inline constexpr int IDS_NEXT_UPDATE_LONG = 1018;   // %s symbol, %02d hours, minutes, seconds

// Application: tip of the day, update reminder, About box, release notes.
inline constexpr int IDS_TIP_HEADING = 119;        //
inline constexpr int IDS_TIPS_FILE_MISSING = 120;  //
inline constexpr int IDS_TIPS_FILE_TROUBLE = 121;  //
inline constexpr int IDS_UPDATE_REMINDER = 131;    // %d days
inline constexpr int IDS_PRODUCT_PAGE = 200;       // the address of the product page
inline constexpr int IDS_FILE_NOT_FOUND = 537;     // %s path

// Network requests.
inline constexpr int IDS_WAITING_FOR_NETWORK = 157;  //
inline constexpr int IDS_CONNECTED = 823;            // also the dial-up state 0x2000
inline constexpr int IDS_CONNECTING = 1001;          // %s service name or host
inline constexpr int IDS_SENDING = 1002;             //
inline constexpr int IDS_RECEIVED = 1003;            // %s amount
inline constexpr int IDS_CONNECT_FAILED = 1005;      // %s host
inline constexpr int IDS_SEND_FAILED = 1006;         // %s host
inline constexpr int IDS_REQUEST_SENT = 1007;        //
inline constexpr int IDS_RECEIVE_FAILED = 1017;      //
inline constexpr int IDS_IDLE = 57345;               //

// Portfolio entries.
inline constexpr int IDS_ADJUST_HISTORY_FOR_SPLIT = 129;  //
inline constexpr int IDS_INVALID_TIME = 511;              //
inline constexpr int IDS_TOO_MANY_SHARES = 524;           //
inline constexpr int IDS_SPLIT_EXISTS = 539;              //
inline constexpr int IDS_ENTER_NUMBER = 61715;            // a text that is not a number
inline constexpr int IDS_SPLIT_RATIO_INVALID = 61800;     // a term not above zero

// Security list commands.
inline constexpr int IDS_CONFIRM_DELETE = 130;            //
inline constexpr int IDS_CONFIRM_RENAME = 132;            //
inline constexpr int IDS_DEFINE_HISTORY_RANGE = 198;      //
inline constexpr int IDS_HISTORY_FILE_FOR = 204;          // %s kind, %s symbol
inline constexpr int IDS_DELETE_HISTORY_FILES = 214;      //
inline constexpr int IDS_SEARCH_NOT_FOUND = 510;          //
inline constexpr int IDS_EMPTY_SYMBOL = 2201;             //
inline constexpr int IDS_SYMBOL_EXISTS = 2202;            // %s symbol
inline constexpr int IDS_HISTORY_RENAME_FAILED = 2203;    // %s old name, %s new name
inline constexpr int IDS_HISTORY_ADDRESS_REFUSED = 2204;  //
inline constexpr int IDS_HISTORY_NOT_MERGED = 2205;       // %s symbol

// Transaction list and list printing.
inline constexpr int IDS_PRINT_TIME_FORMAT = 159;           // strftime form of the page time
inline constexpr int IDS_CONFIRM_DELETE_TRANSACTIONS = 193;  //
inline constexpr int IDS_PAGE_OF = 1012;                     // %d page, %d pages

// Categories.
inline constexpr int IDS_CATEGORY_EXISTS = 519;     //
inline constexpr int IDS_CATEGORY_NOT_EMPTY = 520;  //

// Dial-up connection states take the ids 800 to 827 (see dial_up.cpp).

// The text of `id`; "" when the table has no such id.
const char* LoadStringId(int id);

// One argument of FormatStringId: text for %s, a whole number for %d and %02d, a
// real number for %.1lf and %0.2lf.
using CStringArg = std::variant<std::string_view, int64_t, double>;

// The text of `id` with its conversions replaced by `args` in order; "%%" gives "%".
// A conversion without a matching argument (missing, or of another kind) is left as
// it stands, so a mistake shows in the text instead of reading stray memory.
std::string FormatStringId(int id, std::initializer_list<CStringArg> args = {});
// The same for a text that is not in the table.
std::string FormatStringText(std::string_view text, std::initializer_list<CStringArg> args);
