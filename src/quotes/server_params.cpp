// Reading, checking and applying the server-parameters file.
#include "quotes/server_params.h"

#include <sys/stat.h>

#include <fstream>
#include <iterator>

#include "document/crc32.h"
#include "document/frame.h"
#include "document/string_table.h"
#include "quotes/checked_format.h"

namespace {

// Finds a parameters file, unscrambles it and turns its text into changes of the server list and
// of the state. LoadServerParameters drives the work: ReadServerFile decodes and checks a
// candidate, AddServersFromFile creates the records named in the system section, and
// ApplyServerSections then fills fields by record name. That order matters, since a section only
// reaches a record already in the list. Templates and addresses are checked before they are
// stored, and refused values are reported through the status sink.
constexpr std::string_view kSystemSection = "System";
constexpr std::string_view kVersionKey = "Version";
// The history service has no host of its own here; the file is expected to name one.
constexpr std::string_view kDefaultHistoryHost = "history.quotes.invalid";

// One row gives the check that a keyed value must pass before SetFieldFromFile stores it: the
// conversions it may contain and whether it must also be an address.
struct CTemplateKey {
    std::string_view key;
    std::string_view signature;
    bool address;  // a whole web address (http or https only)
};

// Every keyed member that is filled as a template, and every one that is an address.
constexpr CTemplateKey kTemplateKeys[] = {
    {"q", kTemplateText, false},
    {"qN", kTemplateText, false},
    {"qI", kTemplateText, false},
    {"qM", kTemplateText, false},
    {"qO", kTemplateText, false},
    {"qOC", kTemplateText, false},
    {"secL", kTemplateText, false},
    {"Mq", kTemplateText, false},
    {"MsK", kTemplateText, false},
    {"MoK", kTemplateText, false},
    {"MnfK", kTemplateText, false},
    {"snK", kTemplateText, false},
    {"optnK", kTemplateText, false},
    {"indnK", kTemplateText, false},
    {"navnK", kTemplateText, false},
    {"mmnK", kTemplateText, false},
    {"Lq", kTemplateText, false},
    {"Lex", kTemplateText, false},
    {"qBL", kTemplateChar, false},
    {"qBT", kTemplateNumber, false},
    {"Msf", kTemplateSlot, false},
    {"urlfN", kTemplateText, true},
    {"hR", "", true},
};

// The match is exact and case-sensitive. Null means that the key has no template or address check,
// not that the key is unknown to the record.
const CTemplateKey* FindTemplateKey(std::string_view key) {
    for (const auto& t : kTemplateKeys)
        if (t.key == key)
            return &t;
    return nullptr;
}

// An address from the file: empty (clears) or http/https with the allowed conversions.
bool IsAcceptableAddress(std::string_view value, std::string_view signature) {
    if (value.empty())
        return true;
    return IsWebAddress(value) && IsValidTemplate(value, signature);
}

std::string SectionHeader(std::string_view name) {
    return "[" + std::string(name) + "]";
}

// The sink defaults to an empty std::function, and calling one of those throws, so it is tested
// first.
void Report(const StatusSink& status, const std::string& text) {
    if (status)
        status(text);
}

std::string RefusedText(std::string_view what, std::string_view where) {
    return "The server-parameters file gives an unusable value for \"" + std::string(what) +
           "\" of \"" + std::string(where) + "\"; it was ignored.";
}

}  // namespace

// The terminator is consumed but not returned. "a\n\n" gives "a", then an empty line, then false;
// a final line without a terminator is still returned.
bool CTextCursor::ReadTextLine(std::string& line) {
    line.clear();
    if (m_pos >= m_data.size())
        return false;
    while (m_pos < m_data.size()) {
        const char c = m_data[m_pos++];
        if (c == '\r') {
            // CR LF must count as one ending. Otherwise an empty line would appear after each
            // entry, and ApplyServerSections would take it for the end of the section.
            if (m_pos < m_data.size() && m_data[m_pos] == '\n')
                ++m_pos;
            break;
        }
        if (c == '\n')
            break;
        line += c;
    }
    return true;
}

bool CServerFile::SplitKeyValue(std::string_view line, std::string& key, std::string& value) {
    if (line.size() <= 1)
        return false;
    const size_t at = line.find_first_of("=:");
    if (at == std::string_view::npos)
        return false;
    key = std::string(line.substr(0, at));
    value = std::string(line.substr(at + 1));
    return true;
}

// Undoes EncodeImage and hands over the text only when its CRC agrees with the header; on failure
// the output stays empty.
bool CServerFile::DecodeImage(std::string_view image, std::string& body) {
    body.clear();
    if (image.size() < 4)
        return false;
    uint8_t h[4];
    for (int i = 0; i < 4; ++i)
        h[i] = static_cast<uint8_t>(image[static_cast<size_t>(i)]);
    // The bytes are widened to unsigned before shifting, because a top byte of 0x80 or more would
    // not fit a signed int when shifted by 24.
    const uint32_t crc =
        h[0] | (uint32_t{h[1]} << 8) | (uint32_t{h[2]} << 16) | (uint32_t{h[3]} << 24);
    std::string plain(image.substr(4));
    // The subtraction wraps modulo 256. With a header byte of 0xF0, plain 0x5B was stored as 0x4B,
    // and 0x4B - 0xF0 gives 0x5B again.
    for (size_t i = 0; i < plain.size(); ++i)
        plain[i] = static_cast<char>(static_cast<uint8_t>(plain[i]) - h[i % 4]);
    if (Crc32(plain.data(), plain.size()) != crc)
        return false;
    body = std::move(plain);
    return true;
}

bool CServerFile::VerifyServerFileImage(std::string_view image) {
    std::string body;
    return DecodeImage(image, body);
}

// The CRC is taken over the plain text before scrambling, because DecodeImage checks it after
// unscrambling.
std::string CServerFile::EncodeImage(std::string_view body) {
    const uint32_t crc = Crc32(body.data(), body.size());
    uint8_t h[4];
    for (int i = 0; i < 4; ++i)
        h[i] = static_cast<uint8_t>(crc >> (8 * i));
    // The explicit length keeps header bytes that are zero.
    std::string image(reinterpret_cast<const char*>(h), 4);
    image.reserve(4 + body.size());
    for (size_t i = 0; i < body.size(); ++i)
        image += static_cast<char>(static_cast<uint8_t>(body[i]) + h[i % 4]);
    return image;
}

CServerFile::EReadResult CServerFile::ReadServerFile(const std::string& path, std::string& body,
                                                     CServerFileState& state) {
    body.clear();
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return EReadResult::kMissing;
    // A directory or other special file is turned away before opening, as is a file too short to
    // hold the header.
    if (!S_ISREG(st.st_mode) || st.st_size < 4)
        return EReadResult::kUnreadable;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return EReadResult::kUnreadable;
    std::string image((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The length is compared with the earlier stat result, so a short read or a file that changed
    // size in between is not decoded.
    if (in.bad() || image.size() != static_cast<size_t>(st.st_size))
        return EReadResult::kUnreadable;
    if (!DecodeImage(image, body))
        return EReadResult::kBadCrc;
    // The path is recorded once the CRC is good, even if the version then proves too low.
    state.m_strPath = path;
    return CheckServerFileVersion(body, state) ? EReadResult::kLoaded : EReadResult::kLowVersion;
}

// The version is cleared first, so a file without the key counts as version 0 and is not accepted.
bool CServerFile::CheckServerFileVersion(std::string_view body, CServerFileState& state) {
    std::string value;
    state.m_nVersion = 0;
    if (FindServerFileValue(body, kSystemSection, kVersionKey, value))
        state.m_nVersion = CServerInfo::ParseNumber(value);
    return state.m_nVersion >= kMinServerFileVersion;
}

// Scans from the start on every call and returns the first match, which may be an empty value.
// When nothing matches, the output argument keeps its old content, so callers must test the
// result.
bool CServerFile::FindServerFileValue(std::string_view body, std::string_view section,
                                      std::string_view key, std::string& value) {
    const std::string header = SectionHeader(section);
    CTextCursor cursor(body);
    std::string line, k, v;
    bool haveLine = cursor.ReadTextLine(line);
    while (haveLine) {
        if (line != header) {
            haveLine = cursor.ReadTextLine(line);
            continue;
        }
        // Inside the section up to the next header; that header is looked at again, so
        // a repeated section right behind is searched too.
        while ((haveLine = cursor.ReadTextLine(line))) {
            // Only a new header ends the section here. Empty lines do not, unlike in
            // ApplyServerSections. The header just read stays in the line buffer for the outer
            // loop to compare.
            if (line.size() > 1 && line[0] == '[')
                break;
            if (SplitKeyValue(line, k, v) && k == key) {
                value = v;
                return true;
            }
        }
    }
    return false;
}

void CServerFile::AddServersFromFile(std::string_view body, CServerList& list,
                                     bool internetLibraryLoaded, CServerFileState& state,
                                     const StatusSink& status) {
    std::string name;
    // Adds a default record under the name stored at a key. A name already in the list is left
    // alone, so the file cannot reset an existing record this way.
    auto addNamed = [&](const std::string& key) {
        if (!FindServerFileValue(body, kSystemSection, key, name))
            return;
        if (list.FindServerByName(name) >= 0)
            return;
        CServerInfo server;
        server.SetDefaults();
        server.m_strName = name;
        list.AddServer(server);
    };
    // The slots are tried in the order srvn0, srvs0, srvn1, srvs1 and so on, and new records are
    // appended in that order. Gaps in the numbering are allowed.
    for (int i = 0; i < kServerFileSlots; ++i) {
        addNamed("srvn" + std::to_string(i));
        if (internetLibraryLoaded)
            addNamed("srvs" + std::to_string(i));
    }

    std::string format;
    // The default goes in first, so the format is set whether the key is absent, refused or the
    // body is empty.
    state.m_strHistoryFormat = DefaultHistoryFormat();
    if (FindServerFileValue(body, kSystemSection, "tradepbs", format)) {
        if (IsWebAddress(format) && IsValidTemplate(format, kTemplateTextNumber))
            state.m_strHistoryFormat = format;
        else
            Report(status, RefusedText("tradepbs", kSystemSection));
    }

    std::string link;
    for (int i = 0; i < kServerFileSlots; ++i) {
        const std::string key = "addurl" + std::to_string(i);
        if (!FindServerFileValue(body, kSystemSection, key, link))
            continue;
        // "name,target": the target is what the link menu opens.
        const size_t comma = link.find(',');
        const std::string_view target = comma == std::string::npos
                                            ? std::string_view(link)
                                            : std::string_view(link).substr(comma + 1);
        if (IsWebAddress(target))
            state.m_extraLinks.push_back(link);
        else
            Report(status, RefusedText(key, kSystemSection));
    }
}

void CServerFile::ApplyServerSections(std::string_view body, CServerList& list,
                                      CServerFileState& state, const StatusSink& status) {
    CTextCursor cursor(body);
    std::string line, key, value;
    bool haveLine = cursor.ReadTextLine(line);
    while (haveLine) {
        // A header needs at least one character between its brackets; "[ABC]" has five characters,
        // and the three after the first become the name.
        if (line.size() <= 2 || line[0] != '[') {
            haveLine = cursor.ReadTextLine(line);
            continue;
        }
        CServerInfo* server =
            list.GetServer(list.FindServerByName(line.substr(1, line.size() - 2)));
        // For a name not in the list, only the header is skipped here. Its entries then pass
        // through the outer loop as lines that are not headers.
        if (!server) {
            haveLine = cursor.ReadTextLine(line);
            continue;
        }
        // The section runs to the first empty line, which is consumed.
        while ((haveLine = cursor.ReadTextLine(line)) && !line.empty()) {
            // Sections must be separated by an empty line. A header met before one is handled as
            // an ordinary entry, so the keys below it would still go to the current record.
            if (!SplitKeyValue(line, key, value))
                continue;
            if (SetFieldFromFile(*server, key, value) == EFileField::kRefused)
                Report(status, RefusedText(key, server->m_strName));
        }
        if (haveLine)
            haveLine = cursor.ReadTextLine(line);
    }
    // Set even when no section matched, so it tells that the pass ran, not that a field changed.
    state.m_bSectionsApplied = true;
}

void CServerFile::LoadServerParameters(const std::vector<std::string>& dirs, CServerList& list,
                                       bool internetLibraryLoaded, CServerFileState& state,
                                       const StatusSink& status) {
    std::string body;
    state.m_bLoaded = false;
    for (const std::string& dir : dirs) {
        if (dir.empty())
            continue;
        const std::string path =
            dir.back() == '/' ? dir + kServerFileName : dir + "/" + kServerFileName;
        // Each attempt empties the body first, so a failed candidate leaves nothing behind. If all
        // fail, the steps after the loop work on empty text and still set the default history
        // format.
        const EReadResult r = ReadServerFile(path, body, state);
        if (r == EReadResult::kLoaded || r == EReadResult::kLowVersion) {
            // A good CRC ends the search even when the version is too low, so later directories
            // are not tried. Such a file is applied, but it does not count as loaded.
            state.m_bLoaded = r == EReadResult::kLoaded;
            break;
        }
    }
    AddServersFromFile(body, list, internetLibraryLoaded, state, status);
    ApplyServerSections(body, list, state, status);
}

// The message also appears for a file whose version was too low, although its contents were
// applied.
void CServerFile::ReportServerFileState(IFrame& frame, const CServerFileState& state) {
    if (!state.m_bLoaded)
        frame.MessageBox(LoadStringId(IDS_REQUIRED_FILES_ERROR), kMbOk | kMbIconError);
}

std::string CServerFile::DefaultHistoryFormat() {
    return "http://" + std::string(kDefaultHistoryHost) + "/pbscgi/hstdwntd?Symbol=%s&Period=%d";
}

// The view points at constant text and stays valid. It is also empty for "hR", which is checked as
// an address but has no conversions.
std::string_view TemplateSignatureOfKey(std::string_view key) {
    const CTemplateKey* t = FindTemplateKey(key);
    return t ? t->signature : std::string_view();
}

EFileField SetFieldFromFile(CServerInfo& server, std::string_view key, std::string_view value) {
    // Tested first, so an unknown key is skipped silently instead of being reported as a refused
    // value.
    if (CServerInfo::FindKey(key) < 0)
        return EFileField::kIgnored;
    if (const CTemplateKey* t = FindTemplateKey(key)) {
        // An address may be empty, which skips both of its checks; any other templated value goes
        // to the template check as it is.
        const bool ok = t->address ? IsAcceptableAddress(value, t->signature)
                                   : IsValidTemplate(value, t->signature);
        if (!ok)
            return EFileField::kRefused;
    }
    // Keys outside the template table arrive here without a check, so a new field used as a format
    // or address needs a row there.
    return server.SetField(key, value) ? EFileField::kTaken : EFileField::kIgnored;
}
