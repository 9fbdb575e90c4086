// What the model needs of the main frame: the tick time that is "now" everywhere,
// the settings, status texts, questions, market hours and directories. The main frame
// implements it; tests pass a fake (tests/fakes/fake_frame.h).
#pragma once

#include <cstdint>
#include <string>

#include "document/settings.h"

class ICredentialsPrompt;

// Answers and styles of IFrame::MessageBox, as the framework numbered them.
enum : int {
    kMbOk = 0x0,
    kMbOkCancel = 0x1,
    kMbYesNoCancel = 0x3,
    kMbYesNo = 0x4,
    kMbIconError = 0x10,
    kMbIconQuestion = 0x20,
    kMbIconWarning = 0x30,
    kMbIconInformation = 0x40,
    kIdOk = 1,
    kIdCancel = 2,
    kIdYes = 6,
    kIdNo = 7,
};

class CServerList;
class CStockInfo;

class IFrame {
public:
    virtual ~IFrame() = default;

    // The time of the last timer tick: the program's "now".
    virtual int64_t GetTickTime() const = 0;
    virtual CSettings& GetSettings() = 0;
    const CSettings& GetSettings() const { return const_cast<IFrame*>(this)->GetSettings(); }

    // Progress and background results (status bar and the ticker's status line).
    virtual void SetStatusText(const std::string& text) = 0;
    // A question or error that needs an answer; returns kIdOk, kIdYes, ...
    virtual int MessageBox(const std::string& text, int style) = 0;

    // Market-hours test of the timer tick.
    virtual bool IsMarketOpen() const { return false; }
    // Makes a configured directory absolute (relative paths anchor under the user's
    // data directory); the result ends with "/". Empty in, empty out.
    virtual std::string GetDirectoryPath(const std::string& dir) const { return dir; }
    virtual void SaveSettings() {}

    // ---- Used by the document (ledgerwick_doc.h) ----
    // Removes every item of the ticker bar (when it exists).
    virtual void RemoveAllTickerItems() {}
    // Asks where to save a document that has no path yet ("Save As"); "" when the
    // user cancels or no one can be asked.
    virtual std::string AskSavePath(const std::string& title) {
        (void)title;
        return {};
    }

    // --- Network state and request scheduling ---
    // The updates-stopped flag ("Stop" sets it, "Go" clears it); prompts raised by
    // the program itself set it while they are open.
    virtual bool AreUpdatesStopped() const { return false; }
    virtual void SetUpdatesStopped(bool /*stopped*/) {}

    // ---- Used by the document file and the quote answers ----
    // The credentials prompt ("Authentication Required"); null when none can be shown.
    virtual ICredentialsPrompt* GetCredentialsPrompt() { return nullptr; }
    // The user's data directory (absolute, ending with "/"), which anchors relative
    // history directories; "" when unknown.
    virtual std::string GetUserDataDirectory() const { return {}; }

    // ---- Used by the quote clients and page parsing ----
    // The quote-server records; null when there are none.
    virtual CServerList* GetServerList() { return nullptr; }
    // The program's version text for the user-agent token, and the operating-system
    // name shown there ("" for none).
    virtual std::string GetVersionText() const { return "1.0"; }
    virtual std::string GetOsName() const { return {}; }
    // Time of the last network activity (drives the dial-up idle hang-up).
    virtual void SetLastNetworkActivity(int64_t /*time*/) {}
    // A security's ticker item shows a new value; `markNew` colours it as new.
    virtual void RefreshTickerItem(CStockInfo* /*stock*/, bool /*markNew*/) {}
    // One more (+1) or one fewer (-1) pending alert; the frame signals new ones.
    virtual void ChangePendingAlerts(int /*delta*/) {}
};
