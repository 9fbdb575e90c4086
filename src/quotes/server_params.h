// The server-parameters file "qvn.dat": a CRC-32 header and a scrambled body of
// INI-like sections that adds quote services, changes keyed fields of existing ones,
// and gives the history-download address format and extra web links.
//
// File: 4 bytes H (little-endian CRC-32 of the plain body), then the body with byte i
// stored as (plain byte i + byte (i mod 4) of H) mod 256.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "quotes/server_list.h"

class IFrame;

inline constexpr const char* kServerFileName = "qvn.dat";
inline constexpr int32_t kMinServerFileVersion = 1188000;
inline constexpr int kServerFileSlots = 20;  // srvn0-19, srvs0-19, addurl0-19

// What the main frame keeps of the file.
struct CServerFileState {
    bool m_bLoaded = false;  // read, CRC good, version accepted
    int32_t m_nVersion = 0;
    bool m_bSectionsApplied = false;
    std::string m_strHistoryFormat;         // one %s symbol, one %d period
    std::vector<std::string> m_extraLinks;  // "name,target"
    std::string m_strPath;                  // the file that was read, empty when none
};

// Reads lines of a plain body, ended by CR LF, LF or CR.
class CTextCursor {
public:
    explicit CTextCursor(std::string_view data) : m_data(data) {}
    // Empties `line` and reads one; false at the end (an empty line gives true).
    bool ReadTextLine(std::string& line);

private:
    std::string_view m_data;
    size_t m_pos = 0;
};

using StatusSink = std::function<void(const std::string&)>;

class CServerFile {
public:
    enum class EReadResult { kMissing, kUnreadable, kBadCrc, kLowVersion, kLoaded };

    // Splits at the first "=" or ":"; false for lines of one character or less and for
    // lines without separator. Nothing is trimmed.
    static bool SplitKeyValue(std::string_view line, std::string& key, std::string& value);

    // The plain body of an image whose CRC matches; false otherwise. The version is not
    // looked at.
    static bool DecodeImage(std::string_view image, std::string& body);
    static bool VerifyServerFileImage(std::string_view image);
    // An image of `body` as the reader expects it.
    static std::string EncodeImage(std::string_view body);

    // Reads the file at `path`; with a good CRC the body lands in `body` (also when the
    // version is too low, since start-up still uses it).
    static EReadResult ReadServerFile(const std::string& path, std::string& body,
                                      CServerFileState& state);
    // "Version" of [System] into the state; true when it is accepted.
    static bool CheckServerFileVersion(std::string_view body, CServerFileState& state);
    // The value of `key` in `section`; false when absent.
    static bool FindServerFileValue(std::string_view body, std::string_view section,
                                    std::string_view key, std::string& value);
    // The [System] keys: extra services (srvs%d only with the internet library), the
    // history download format, the extra links.
    static void AddServersFromFile(std::string_view body, CServerList& list,
                                   bool internetLibraryLoaded, CServerFileState& state,
                                   const StatusSink& status = {});
    // The service sections: each entry sets a field of the record of that name.
    static void ApplyServerSections(std::string_view body, CServerList& list,
                                    CServerFileState& state, const StatusSink& status = {});

    // The start-up steps: the first file in `dirs` (in order) whose CRC is good is read,
    // then servers are added and sections applied in any case.
    static void LoadServerParameters(const std::vector<std::string>& dirs, CServerList& list,
                                     bool internetLibraryLoaded, CServerFileState& state,
                                     const StatusSink& status = {});
    // Tells the user when no valid file was loaded.
    static void ReportServerFileState(IFrame& frame, const CServerFileState& state);

    // The history download format used when the file gives none.
    static std::string DefaultHistoryFormat();
};

// How a value that comes from the file is taken into a record: templates are checked
// against the conversions their use provides, addresses must be http or https.
// kIgnored: a key the record does not have, or a value SetField does not take.
enum class EFileField { kTaken, kIgnored, kRefused };
EFileField SetFieldFromFile(CServerInfo& server, std::string_view key, std::string_view value);
// The signature of a templated key ("s", "ds", ...); empty for plain keys.
std::string_view TemplateSignatureOfKey(std::string_view key);
