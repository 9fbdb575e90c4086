// The tips of "Tip of the Day": one tip per line of the text file "tips.txt", read
// in turn across showings. Lines that begin with a tab, a blank or ";", and empty
// lines, are comments. The place of the next tip is kept in the settings section
// "Tip" ("FilePos"), with the file's modification time ("TimeStamp"), so an edited
// file starts again from its first tip; "StartUp" is 0 when tips show at start-up.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

class ISettingsStore;

// The open tips file and the reading of its tips.
class CTipsFile {
public:
    // The part of a line that is shown; the rest of a longer line is passed over.
    static constexpr size_t kMaxTipLength = 1000;

    enum class ReadResult { Tip, NoTip, Error };

    CTipsFile() = default;
    ~CTipsFile();
    CTipsFile(const CTipsFile&) = delete;
    CTipsFile& operator=(const CTipsFile&) = delete;

    bool Open(const std::string& path);
    void Close();
    bool IsOpen() const { return m_file != nullptr; }

    // The file's modification time as the standard date-and-time text in local time
    // ("Sat Dec 19 05:01:00 2026"), written the same in every locale; "" when unknown.
    std::string ModificationTimeText() const;

    bool Seek(int64_t offset);
    int64_t Tell() const;

    // Reads on to the next tip, starting again at the beginning at the end of the
    // file. NoTip when a whole pass finds none (a file of comments only); Error when
    // the file cannot be read or positioned. `tip` changes only with Tip.
    ReadResult ReadNextTip(std::string& tip);

private:
    // The next tip before the end of the file; NoTip at the end.
    ReadResult FindTipBeforeEnd(std::string& tip);

    std::FILE* m_file = nullptr;
};

// What the "Tip of the Day" dialog shows and keeps, without the dialog.
class CTipOfDay {
public:
    // Opens `tipsPath` and reads the first tip to show. `showMessage` receives the id
    // of a message to show the user (121 when the file cannot be read).
    CTipOfDay(ISettingsStore& store, const std::string& tipsPath,
              std::function<void(int messageId)> showMessage);
    // Keeps the place of the next tip ("FilePos") when the file is open.
    ~CTipOfDay();
    CTipOfDay(const CTipOfDay&) = delete;
    CTipOfDay& operator=(const CTipOfDay&) = delete;

    bool IsFileOpen() const { return m_file.IsOpen(); }
    // Windows-1252 bytes; string 120 when the file does not exist.
    const std::string& GetTipText() const { return m_strTip; }
    bool GetShowAtStartup() const { return m_bShowAtStartup; }

    // "Next Tip".
    void NextTip();
    // "Close": keeps the check box ("StartUp" is its negation).
    void Close(bool showAtStartup);

private:
    ISettingsStore& m_store;
    std::function<void(int)> m_showMessage;
    CTipsFile m_file;
    std::string m_strTip;
    bool m_bShowAtStartup = true;
};
