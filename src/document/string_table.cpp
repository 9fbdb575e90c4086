// The string table and its formatter.
#include "document/string_table.h"

#include <algorithm>
#include <charconv>
#include <iterator>

namespace {

// The text points to a string literal, so it stays valid for the whole run and callers need not
// copy or free it.
struct CStringEntry {
    int id;
    const char* text;
};

// Sorted by id: looked up by binary search.
constexpr CStringEntry kStrings[] = {
    {IDS_VERSION_CODE, "02506003"},
    {IDS_NETWORK_BAR, "Network"},
    {IDS_SYMBOL_BAR, "Symbol"},
    {IDS_TIP_HEADING, "Did you know..."},
    {IDS_TIPS_FILE_MISSING, "Tips file does not exist in the prescribed directory"},
    {IDS_TIPS_FILE_TROUBLE, "Trouble reading the tips file"},
    {IDS_ADJUST_HISTORY_FOR_SPLIT,
     "Would you like to adjust the data in the history file(s) for the split?"},
    {IDS_CONFIRM_DELETE, "Are you sure you want to delete the selected stock symbol(s)?"},
    {IDS_UPDATE_REMINDER,
     "It has been %d days since you last ran the Software Update Wizard.  Would you like to run "
     "it now?"},
    {IDS_CONFIRM_RENAME, "Are you sure you want to rename the selected stock symbol?"},
    {IDS_SYMBOLS_ADDED, "Added %d unique symbols; %d duplicates not added"},
    {IDS_STANDARD_BAR, "Standard"},
    {IDS_WAITING_FOR_NETWORK, "Waiting for network to start..."},
    {IDS_PRINT_TIME_FORMAT, "%a %b %d, %Y   %H:%M"},
    {IDS_SAVE_END_OF_DAY, "Save data for end of day?"},
    {IDS_CONFIRM_DELETE_TRANSACTIONS, "Are you sure you want to delete the selected transaction(s)?"},
    {IDS_DEFINE_HISTORY_RANGE, "Define History Range"},
    {IDS_REQUIRED_FILES_ERROR,
     "An error has occurred while opening one or more required files.  This may indicate a "
     "corrupt installation or an out of memory condition.  Please reinstall this software or "
     "close other programs as necessary and try again."},
    {IDS_PRODUCT_PAGE, "https://quorvane.example/"},
    {IDS_CREATE_SYMBOL,
     "Symbol %s does not exist in the current document.  Would you like to create it?"},
    {IDS_HISTORY_FILE_FOR, "%s file for %s"},
    {IDS_DELETE_HISTORY_FILES, "Would you like to delete the history files for the symbol(s)?"},
    {IDS_SYMBOL_LOCKED, "Can not perform operation; symbol %s is locked"},
    {IDS_UPDATES_OFF, "Updates are off"},
    {IDS_UPDATES_STOPPED, "Updates are stopped"},
    {IDS_NO_SYMBOLS, "No symbols"},
    {IDS_NOTHING_TO_UPDATE, "Nothing to update"},
    {IDS_SEARCH_NOT_FOUND, "Search string not found"},
    {IDS_INVALID_TIME, "Invalid time value entered"},
    {IDS_CATEGORY_EXISTS, "Category already exists"},
    {IDS_CATEGORY_NOT_EMPTY, "Category is not empty; Remove all members?"},
    {IDS_TOO_MANY_SHARES, "Can not sell more shares than are held"},
    {IDS_NOT_CONNECTED, "Not connected"},
    {IDS_IDLE_HANG_UP, "Inactivity timeout; closing dial-up connection."},
    {IDS_HISTORY_WRITE_FAILED, "Can not write history file '%s'"},
    {IDS_DOCUMENT_MISSING, "'%s' does not exist; Creating new document."},
    {IDS_PURGE_FAILED, "Purge of intraday data has failed due to filesystem error"},
    {IDS_FILE_NOT_FOUND, "Error: file '%s' not found"},
    {IDS_SPLIT_EXISTS, "A split entry already exists on this date."},
    {IDS_INVALID_PASSWORD, "Invalid user name or password;  Please try again."},
    {IDS_WORKING, "Working..."},
    // Dial-up connection states.
    {800, "Opening communications port"},
    {801, "Communications port opened"},
    {802, "Connecting to device"},
    {803, "Connected to device"},
    {804, "All devices connected"},
    {805, "Starting authentication"},
    {806, "Authentication notify"},
    {807, "Authentication retry"},
    {808, "Callback requested"},
    {809, "Change password requested"},
    {810, "Projection phase started"},
    {811, "Link speed calculation"},
    {812, "Authentication acknowledged"},
    {813, "Reauthenticatation started"},
    {814, "Authenticated"},
    {815, "Preparation for callback"},
    {816, "Waiting for modem reset"},
    {817, "Waiting for callback"},
    {818, "Interactive"},
    {819, "Retry authentication"},
    {820, "Callback set by caller"},
    {821, "Password expired"},
    {822, "Disconnected"},
    {IDS_CONNECTED, "Connected"},
    {824, "Undefined error"},
    {825, "Starting authentication"},
    {826, "Callback complete"},
    {827, "Logging on to the network"},
    // Network requests.
    {IDS_CONNECTING, "Connecting to %s..."},
    {IDS_SENDING, "Sending request..."},
    {IDS_RECEIVED, "Received %s..."},
    {IDS_CONNECT_FAILED, "Unable to connect to %s."},
    {IDS_SEND_FAILED, "Unable to send request to %s."},
    {IDS_REQUEST_SENT, "Request sent; waiting for response..."},
    {IDS_NEXT_UPDATE_SHORT, "Next Update: %s (%02d:%02d)"},
    {IDS_PAGE_OF, "Page %d of %d"},
    {IDS_RECEIVE_FAILED, "Receive data failed"},
    {IDS_NEXT_UPDATE_LONG, "Next Update: %s (%02d:%02d:%02d)"},
    {IDS_SETTINGS_SAVE_FAILED, "Settings could not be saved to '%s'."},
    {IDS_EMPTY_SYMBOL, "A symbol can not be empty; the old symbol is kept"},
    {IDS_SYMBOL_EXISTS, "Symbol %s already exists; the old symbol is kept"},
    {IDS_HISTORY_RENAME_FAILED, "Can not rename history file '%s' to '%s'; another file has that name"},
    {IDS_HISTORY_ADDRESS_REFUSED, "The history download address is not an http or https address"},
    {IDS_HISTORY_NOT_MERGED, "No history lines for %s could be stored"},
    {IDS_IDLE, "Idle"},
    // Entry windows.
    {IDS_ENTER_NUMBER, "Please enter a number."},
    {IDS_SPLIT_RATIO_INVALID, "Please enter a split ratio whose terms are both above zero."},
};

// Compares each id with the one before it at compile time. Equal ids fail as well as descending
// ones, because the binary search could reach just one of two entries with the same id.
constexpr bool IsSorted() {
    for (size_t i = 1; i < std::size(kStrings); ++i) {
        if (kStrings[i - 1].id >= kStrings[i].id)
            return false;
    }
    return true;
}
// A new entry put in the wrong place stops the build here instead of making some lookups fail at
// run time.
static_assert(IsSorted(), "the string table must be sorted by id without repeats");

// Writes the sign first and then the zeros, as printf does: 7 with width 2 gives "07", -5 with
// width 3 gives "-05". Width 0 adds no zeros, and a number longer than the width is written in
// full.
void AppendInteger(std::string& out, int64_t value, size_t width) {
    // The longest 64-bit value takes 19 digits and a sign, so the conversion fits and its error
    // code needs no test.
    char digits[24];
    const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value);
    // The count includes the minus sign, so the sign uses up one place of the width.
    const size_t n = static_cast<size_t>(end - digits);
    const bool negative = value < 0;
    if (negative)
        out += '-';
    if (n < width)
        out.append(width - n, '0');
    // The sign is already in the output, so the copy starts behind it for a negative value.
    out.append(digits + (negative ? 1 : 0), end);
}

// Writes a plain decimal without an exponent and with a point whatever the locale: 2.5 with
// precision 2 gives "2.50".
void AppendFixed(std::string& out, double value, int precision) {
    char digits[64];
    const auto [end, ec] =
        std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, precision);
    // A value too long for the buffer, such as 1e80 with its 81 digits, adds nothing to the text.
    if (ec == std::errc())
        out.append(digits, end);
}

// The conversions a text may hold, each with the argument kind it takes.
struct CConversion {
    std::string_view spec;  // after the "%"
    // Must follow the order of the types in CStringArg: 0 text, 1 whole number, 2 real number.
    // Reordering the variant means changing the table below too.
    size_t kind;            // index in CStringArg
    int width;              // zero-padded width (%d) or precision (%lf)
};

// No entry is the beginning of another, so the order of the search does not matter. An entry added
// later that begins like a shorter one, say "d" and "dx", would have to stand before it.
constexpr CConversion kConversions[] = {
    {"s", 0, 0}, {"d", 1, 0}, {"02d", 1, 2}, {".1lf", 2, 1}, {"0.2lf", 2, 2},
};

}  // namespace

const char* LoadStringId(int id) {
    // Finds the first entry whose id is not below the wanted one. That may be a neighbour: 103
    // lands on 105, so the id is compared again before its text is returned.
    const auto it = std::lower_bound(std::begin(kStrings), std::end(kStrings), id,
                                     [](const CStringEntry& e, int v) { return e.id < v; });
    return it != std::end(kStrings) && it->id == id ? it->text : "";
}

// Copies the text from left to right and fills in conversions on the way. "Page %d of %d" with 2
// and 5 gives "Page 2 of 5"; with 2 alone it gives "Page 2 of %d". Argument text goes straight to
// the output and is not scanned again, so a percent sign inside a symbol or path stays as it is.
std::string FormatStringText(std::string_view text, std::initializer_list<CStringArg> args) {
    std::string out;
    out.reserve(text.size() + 32);
    auto next = args.begin();
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] != '%') {
            out += text[i++];
            continue;
        }
        // For a "%" at the very end, the start equals the text's length, which substr allows; the
        // result is empty and the sign is copied as plain text below.
        if (text.substr(i + 1, 1) == "%") {
            out += '%';
            i += 2;
            continue;
        }
        const CConversion* conv = nullptr;
        for (const CConversion& c : kConversions) {
            // Only the beginning has to match, so letters directly after a conversion are ordinary
            // text: "%ds" is a number followed by "s".
            if (text.substr(i + 1, c.spec.size()) == c.spec) {
                conv = &c;
                break;
            }
        }
        // Just the "%" is copied here; the rest of the conversion follows as plain text in later
        // rounds. The argument is not used up, so a later conversion of the right kind can still
        // take it: "%d %s" with only "A" gives "%d A".
        if (conv == nullptr || next == args.end() || next->index() != conv->kind) {
            out += text[i++];
            continue;
        }
        // The kind was matched above, so the last branch can be reached with a double only and
        // std::get does not throw.
        if (const auto* s = std::get_if<std::string_view>(&*next))
            out += *s;
        else if (const auto* n = std::get_if<int64_t>(&*next))
            AppendInteger(out, *n, static_cast<size_t>(conv->width));
        else
            AppendFixed(out, std::get<double>(*next), conv->width);
        ++next;
        // Steps over the "%" and the conversion: 2 characters for "%s", 4 for "%02d".
        i += 1 + conv->spec.size();
    }
    return out;
}

// An unknown id gives an empty text and so an empty result, whatever the arguments.
std::string FormatStringId(int id, std::initializer_list<CStringArg> args) {
    return FormatStringText(LoadStringId(id), args);
}
