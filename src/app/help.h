// The program's help: HTML pages installed in the data directory's "help" folder,
// opened in the desktop's browser by topic, and short pop-up texts for commands shown
// with QWhatsThis.
//
// Help requests arrive as the framework numbered them: a help id and a help command.
// Command help ids are 0x10000 + the command id, window help ids 0x20000 + the
// resource id. All sort commands share one topic, as do all category commands; a
// context request for a command shows its pop-up, except Technical Support and the
// Quick Start Guide, which open their pages.
#pragma once

#include <cstdint>
#include <string>

class QString;
class QUrl;
class QWidget;

// Help commands.
inline constexpr unsigned kHelpContext = 0x0001;
inline constexpr unsigned kHelpQuit = 0x0002;
inline constexpr unsigned kHelpContents = 0x0003;
inline constexpr unsigned kHelpContextPopup = 0x0008;
inline constexpr unsigned kHelpFinder = 0x000B;
inline constexpr unsigned kHelpCommand = 0x0102;

// Help ids.
inline constexpr uint32_t kHelpIdCommandBase = 0x10000;
inline constexpr uint32_t kHelpIdWindowBase = 0x20000;
inline constexpr uint32_t kHelpIdTechnicalSupport = 98384;  // command 32848
inline constexpr uint32_t kHelpIdQuickStart = 98419;        // command 32883
inline constexpr uint32_t kHelpIdSortFirst = 98536;         // commands 33000..33050
inline constexpr uint32_t kHelpIdSortLast = 98586;
inline constexpr uint32_t kHelpIdCategoryFirst = 98636;  // commands 33100..33500
inline constexpr uint32_t kHelpIdCategoryLast = 99036;
inline constexpr uint32_t kHelpIdMainWindow = kHelpIdWindowBase + 128;

// The topic of the quick-start macro.
inline constexpr const char* kQuickStartTopic = "HID_HELP_QUICKSTART";

// One help request after the program's rules: what the help engine receives.
struct CHelpRequest {
    uint32_t data = 0;
    unsigned command = kHelpContext;
    std::string macro;  // for kHelpCommand
};

// Sort and category ids folded into their one topic each.
uint32_t FoldHelpId(uint32_t id);
// The program's rules over a request: folding, pop-ups for commands, the quick-start
// macro JI("qvn.hlp>proc","HID_HELP_QUICKSTART").
CHelpRequest TranslateHelpRequest(uint32_t data, unsigned command);

// What the help engine does with a request.
struct CHelpAction {
    enum Kind { None, Page, Popup };
    Kind kind = None;
    std::string page;    // "quickstart.html"
    std::string anchor;  // "" or a fragment of the page
    std::string title;   // of a pop-up
    std::string text;    // of a pop-up
};
CHelpAction ResolveHelpRequest(const CHelpRequest& request);
// Both steps.
CHelpAction ResolveHelp(uint32_t data, unsigned command);

// The page and anchor of a topic macro's topic name; None when unknown.
CHelpAction FindTopic(const std::string& topicName);
// The pop-up of a command id; None for a command without one.
CHelpAction CommandHelp(int commandId);

// ---- Qt side ----
// The "help" folder of the data directory.
QString HelpDirectory();
// The file URL of a page, with its anchor.
QUrl HelpPageUrl(const std::string& page, const std::string& anchor = {});
// Opens a page in the desktop's browser; false when the page is missing or nothing
// could open it (a message box says which file was looked for, owned by `parent`).
bool OpenHelpPage(QWidget* parent, const std::string& page, const std::string& anchor = {});
// The application's help call: resolves the request and opens the page or shows the
// pop-up at the mouse pointer.
void WinHelp(QWidget* parent, uint32_t data, unsigned command);
// The What's This text of a command (rich text of the program's own), "" when none;
// the frame sets it on the command's action.
QString CommandWhatsThis(int commandId);

// Release notes: "release.html" of the data directory opened through the desktop;
// message 537 with the full path when it is missing.
QString ReleaseNotesPath();
bool OpenReleaseNotes(QWidget* parent);
