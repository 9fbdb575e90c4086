// Reset, copy and keyed setting of a quote-server record, and its key table.
#include "quotes/server_info.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <cstdlib>

namespace {

using F = CServerInfoFields;
using K = CServerInfo::CKey;
using EK = CServerInfo::EKind;

constexpr K T(const char* key, std::string F::*m) {
    return {key, EK::kText, m, nullptr, nullptr};
}
constexpr K I(const char* key, int32_t F::*m) {
    return {key, EK::kInt, nullptr, m, nullptr};
}
constexpr K C(const char* key, char F::*m) {
    return {key, EK::kChar, nullptr, nullptr, m};
}

// 202 entries, 201 distinct keys: "bO" stands twice, both for the bid line offset.
const std::array kKeys = {
    I("id", &F::m_nId),         I("sec", &F::m_nSec),       T("url", &F::m_strUrl),
    T("urlN", &F::m_strUrlN),   T("urlM", &F::m_strUrlM),   T("cgi", &F::m_strCgi),
    T("cgiN", &F::m_strCgiN),   T("cgiI", &F::m_strCgiI),   T("cgiM", &F::m_strCgiM),
    T("cgiO", &F::m_strCgiO),   T("cgiOC", &F::m_strCgiOC), T("q", &F::m_strQ),
    T("qN", &F::m_strQN),       T("qI", &F::m_strQI),       T("qM", &F::m_strQM),
    T("qO", &F::m_strQO),       T("qBL", &F::m_strQBL),     T("qL", &F::m_strQL),
    T("qOC", &F::m_strQOC),     I("mR", &F::m_nMR),         T("secL", &F::m_strSecL),
    I("strI", &F::m_nStrI),     I("strO", &F::m_nStrO),     T("qBT", &F::m_strQBT),
    I("strBT", &F::m_nStrBT),   I("post", &F::m_nPost),     I("mu", &F::m_nMu),
    T("urlfN", &F::m_strUrlfN), I("urlfS", &F::m_nUrlfS),   C("indR", &F::m_cIndR),
    C("optR", &F::m_cOptR),     I("rsp", &F::m_nRsp),       I("rcom", &F::m_nRcom),
    I("rrep", &F::m_nRrep),     I("Mms", &F::m_nMms),       T("Mcgi", &F::m_strMcgi),
    T("Mq", &F::m_strMq),       I("Mp", &F::m_nMp),         I("MreqT", &F::m_nMreqT),
    T("Msf", &F::m_strMsf),     T("MsfA", &F::m_strMsfA),   T("MofA", &F::m_strMofA),
    C("MsS", &F::m_cMsS),       I("MrspT", &F::m_nMrspT),   T("MsK", &F::m_strMsK),
    C("MsKS", &F::m_cMsKS),     T("MoK", &F::m_strMoK),     T("MnfK", &F::m_strMnfK),
    I("MnfO", &F::m_nMnfO),     T("MscK", &F::m_strMscK),   I("MscO", &F::m_nMscO),
    I("MnVO", &F::m_nMnVO),     I("MpVO", &F::m_nMpVO),     I("McVO", &F::m_nMcVO),
    I("MltVO", &F::m_nMltVO),   I("MbVO", &F::m_nMbVO),     I("MaVO", &F::m_nMaVO),
    I("MsVO", &F::m_nMsVO),     I("MoVO", &F::m_nMoVO),     I("MhVO", &F::m_nMhVO),
    I("MlVO", &F::m_nMlVO),     I("MvVO", &F::m_nMvVO),     T("snK", &F::m_strSnK),
    I("snO", &F::m_nSnO),       I("snHR", &F::m_nSnHR),     T("optnK", &F::m_strOptnK),
    I("optnO", &F::m_nOptnO),   I("optnHR", &F::m_nOptnHR), T("indnK", &F::m_strIndnK),
    I("indnO", &F::m_nIndnO),   I("indnHR", &F::m_nIndnHR), T("navnK", &F::m_strNavnK),
    I("navnO", &F::m_nNavnO),   I("navnHR", &F::m_nNavnHR), T("mmnK", &F::m_strMmnK),
    I("mmnO", &F::m_nMmnO),     I("mmnHR", &F::m_nMmnHR),   T("pK", &F::m_strPK),
    I("pO", &F::m_nPO),         C("pSC", &F::m_cPSC),       T("nK", &F::m_strNK),
    I("nO", &F::m_nNO),         C("nSC", &F::m_cNSC),       I("nS", &F::m_nNS),
    T("mK", &F::m_strMK),       I("mO", &F::m_nMO),         C("mSC", &F::m_cMSC),
    I("mS", &F::m_nMS),         T("iK", &F::m_strIK),       I("iO", &F::m_nIO),
    C("iSC", &F::m_cISC),       T("optK", &F::m_strOptK),   I("optO", &F::m_nOptO),
    C("optSC", &F::m_cOptSC),   T("cK", &F::m_strCK),       I("cO", &F::m_nCO),
    I("cC", &F::m_nCC),         T("cuK", &F::m_strCuK),     T("cdK", &F::m_strCdK),
    T("cpK", &F::m_strCpK),     I("cpO", &F::m_nCpO),       C("cpSC", &F::m_cCpSC),
    T("oK", &F::m_strOK),       I("oO", &F::m_nOO),         T("oiK", &F::m_strOiK),
    I("oiO", &F::m_nOiO),       T("preK", &F::m_strPreK),   I("preO", &F::m_nPreO),
    T("prenK", &F::m_strPrenK), I("prenO", &F::m_nPrenO),   T("bK", &F::m_strBK),
    I("bO", &F::m_nBO),         I("bHS", &F::m_nBHS),       C("bHSC", &F::m_cBHSC),
    T("aK", &F::m_strAK),       I("aO", &F::m_nAO),         I("aHS", &F::m_nAHS),
    C("aHSC", &F::m_cAHSC),     T("bsK", &F::m_strBsK),     I("bO", &F::m_nBO),
    I("bsO", &F::m_nBsO),       I("bsHS", &F::m_nBsHS),     C("bsHSC", &F::m_cBsHSC),
    I("bsM", &F::m_nBsM),       T("asK", &F::m_strAsK),     I("asO", &F::m_nAsO),
    I("asHS", &F::m_nAsHS),     C("asHSC", &F::m_cAsHSC),   I("asM", &F::m_nAsM),
    T("vK", &F::m_strVK),       I("vO", &F::m_nVO),         I("vM", &F::m_nVM),
    T("thK", &F::m_strThK),     I("thO", &F::m_nThO),       I("thHS", &F::m_nThHS),
    C("thHSC", &F::m_cThHSC),   I("thAN", &F::m_nThAN),     T("tlK", &F::m_strTlK),
    I("tlO", &F::m_nTlO),       I("tlHS", &F::m_nTlHS),     C("tlHSC", &F::m_cTlHSC),
    I("tlAN", &F::m_nTlAN),     T("yhK", &F::m_strYhK),     I("yhO", &F::m_nYhO),
    I("yhHS", &F::m_nYhHS),     C("yhHSC", &F::m_cYhHSC),   T("ylK", &F::m_strYlK),
    I("ylO", &F::m_nYlO),       I("ylHS", &F::m_nYlHS),     C("ylHSC", &F::m_cYlHSC),
    T("peK", &F::m_strPeK),     I("peO", &F::m_nPeO),       T("eK", &F::m_strEK),
    I("eO", &F::m_nEO),         T("dK", &F::m_strDK),       I("dO", &F::m_nDO),
    I("dQ", &F::m_nDQ),         T("yK", &F::m_strYK),       I("yO", &F::m_nYO),
    T("exK", &F::m_strExK),     I("exO", &F::m_nExO),       T("ltK", &F::m_strLtK),
    I("ltO", &F::m_nLtO),       T("ltsK", &F::m_strLtsK),   I("ltsO", &F::m_nLtsO),
    I("eD", &F::m_nED),         T("cook", &F::m_strCook),   I("cookRR", &F::m_nCookRR),
    T("ua", &F::m_strUa),       T("hR", &F::m_strHR),       I("hKA", &F::m_nHKA),
    I("hH", &F::m_nHH),         T("nfK", &F::m_strNfK),     T("scK", &F::m_strScK),
    T("dbeK", &F::m_strDbeK),   T("Lurl", &F::m_strLurl),   T("Lcgi", &F::m_strLcgi),
    T("Lq", &F::m_strLq),       I("Lp", &F::m_nLp),         I("Lsp", &F::m_nLsp),
    I("LspT", &F::m_nLspT),     I("Lt", &F::m_nLt),         T("LiK", &F::m_strLiK),
    C("LiT", &F::m_cLiT),       I("LiDF", &F::m_nLiDF),     I("LiDL", &F::m_nLiDL),
    C("LiSU", &F::m_cLiSU),     I("LnO", &F::m_nLnO),       T("LnK", &F::m_strLnK),
    C("LnSC", &F::m_cLnSC),     C("LnT", &F::m_cLnT),       I("LnSF", &F::m_nLnSF),
    I("LsW", &F::m_nLsW),       I("LnW", &F::m_nLnW),       T("LnxK", &F::m_strLnxK),
    T("LnxuK", &F::m_strLnxuK), T("LnxuT", &F::m_strLnxuT), T("LprK", &F::m_strLprK),
    T("LpruK", &F::m_strLpruK), T("LpruT", &F::m_strLpruT), I("LexA", &F::m_nLexA),
    T("Lex", &F::m_strLex),
};

// Decimal value as the record reads numbers: leading white space, an optional sign,
// digits up to the first non-digit; no digits give 0. A value beyond the 32-bit range
// is held at its nearest end instead of wrapping.
int32_t ParseDecimal(std::string_view text) {
    size_t i = 0;
    // The cast matters: isspace is undefined for negative values, which a plain char above 127 can
    // have.
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    bool negative = false;
    // Takes one sign at most, stepping past it in the same expression. In "+-5" the digit loop
    // then stops at the minus and the result is 0.
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    // One above INT32_MAX, so that -2147483648 still comes out exactly after the sign is applied.
    // Holding the value here at every digit also keeps the 64-bit product from overflowing,
    // however many digits follow: "99999999999" stays at 2147483648 and the final clamp makes it
    // 2147483647.
    constexpr int64_t kLimit = int64_t{INT32_MAX} + 1;
    int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        value = std::min<int64_t>(value * 10 + (text[i] - '0'), kLimit);
    if (negative)
        value = -value;
    return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

// The number behind a backslash with C base rules: 0x hexadecimal, leading 0 octal,
// else decimal; digits up to the first one that does not fit the base.
uint32_t ParseCNumber(std::string_view text) {
    unsigned base = 10;
    size_t i = 0;
    // The prefix is tested before the lone leading zero, since both start with 0. "0x41" gives 65,
    // "012" gives 10 and "12" gives 12.
    if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        i = 2;
    } else if (!text.empty() && text[0] == '0') {
        base = 8;
    }
    uint32_t value = 0;
    for (; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        unsigned digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            break;
        // Letters are turned into digits 10 to 15 whatever the base is, so this is what ends a
        // decimal or octal number: "12a" gives 12 and "08" gives 0.
        if (digit >= base)
            break;
        value = value * base + digit;
    }
    return value;
}

}  // namespace

// The span refers to the static table itself, so it stays valid after the call, and its indexes
// are those FindKey returns.
std::span<const CServerInfo::CKey> CServerInfo::GetKeyTable() {
    return kKeys;
}

int32_t CServerInfo::ParseNumber(std::string_view text) {
    return ParseDecimal(text);
}

// Copies all the fields, the credentials and the away state included, then clears the three that
// describe what happened to the other record rather than how the service is set up.
CServerInfo::CServerInfo(const CServerInfo& other) : CServerInfoFields(other) {
    m_nBusy = 0;
    m_nPlaced = 0;
    m_tLastConnectFailure = 0;
}

CServerInfo& CServerInfo::operator=(const CServerInfo& other) {
    if (this == &other)
        return *this;
    // The base assignment below overwrites every field, so this record's own run-time state has to
    // be set aside first and put back after it.
    const int32_t busy = m_nBusy;
    const int32_t placed = m_nPlaced;
    const int64_t failure = m_tLastConnectFailure;
    static_cast<CServerInfoFields&>(*this) = other;
    m_nBusy = busy;
    m_nPlaced = placed;
    m_tLastConnectFailure = failure;
    return *this;
}

// Sets aside what must survive, replaces all fields with freshly initialised ones and puts the
// kept values back. The away flag and the home pair are kept along with the credentials because
// GetStoredCredentials chooses between the two sets by that flag. Everything else is reset,
// including the id (-1), the name, the placed flag and the failure time.
void CServerInfo::SetDefaults() {
    const int32_t busy = m_nBusy;
    std::string credentials = std::move(m_strCredentials);
    const bool away = m_bAway;
    std::string homeHost = std::move(m_strHomeHost);
    std::string homeCredentials = std::move(m_strHomeCredentials);
    static_cast<CServerInfoFields&>(*this) = CServerInfoFields{};
    m_nBusy = busy;
    m_strCredentials = std::move(credentials);
    m_bAway = away;
    m_strHomeHost = std::move(homeHost);
    m_strHomeCredentials = std::move(homeCredentials);
}

// Example: a record at host A with credentials c moves to B: A and c are saved as home and the
// current credentials are emptied. Going on to C keeps A as home and drops whatever was entered
// for B. Returning to A restores c and ends the away state.
void CServerInfo::MoveToHost(const std::string& host) {
    // A move to the present host must change nothing; going on would clear credentials that are
    // valid for it. Hosts are compared as exact text, so a difference in case counts as another
    // host.
    if (host == m_strUrl)
        return;
    // Only the first move away from home saves the pair. Without this test a second hop would
    // overwrite the home host and its credentials with those of the host in between.
    if (!m_bAway) {
        m_bAway = true;
        m_strHomeHost = m_strUrl;
        m_strHomeCredentials = m_strCredentials;
    }
    m_strUrl = host;
    // Compared after the saving step above, so the home host is set by now, whether from this move
    // or an earlier one. The credentials are copied back before the home pair is cleared.
    if (host == m_strHomeHost) {
        m_strCredentials = m_strHomeCredentials;
        m_bAway = false;
        m_strHomeHost.clear();
        m_strHomeCredentials.clear();
    } else {
        // What was entered for the host before is not for this one.
        m_strCredentials.clear();
    }
    // Reached on both branches: once the host has changed, the retry value starts again from its
    // reset value.
    m_nCredentialsRetry = 1;
}

// Scans from the front, so a key that stands twice resolves to its first entry. For "bO" that
// makes no difference, as both entries point to the same member.
int CServerInfo::FindKey(std::string_view key) {
    for (size_t i = 0; i < kKeys.size(); ++i)
        if (key == kKeys[i].key)
            return static_cast<int>(i);
    return -1;
}

// Returns 0 for an unknown key and for an empty value on a one-byte member; the record is then
// unchanged. Text is stored as given, even when empty, and an integer without digits becomes 0.
int CServerInfo::SetField(std::string_view key, std::string_view value) {
    const int index = FindKey(key);
    if (index < 0)
        return 0;
    const CKey& k = kKeys[static_cast<size_t>(index)];
    switch (k.kind) {
        case EKind::kText:
            this->*k.text = std::string(value);
            return 1;
        case EKind::kInt:
            this->*k.integer = ParseDecimal(value);
            return 1;
        case EKind::kChar:
            break;
    }
    // Must come before value[0] is read below. One-byte members have no text form for "empty";
    // code 0 is written as "0".
    if (value.empty())
        return 0;
    char& target = this->*k.ch;
    const char first = value[0];
    // A leading digit means a character code, not the character: "32" stores a space and "9"
    // stores a tab. To store the character 9 itself, its code "57" is needed.
    if (first >= '0' && first <= '9') {
        target = static_cast<char>(ParseDecimal(value));
    } else if (first == '\\' && value.size() >= 2) {
        const char second = value[1];
        // Here the C base rules apply, but only a leading 0 selects octal: "\0x41" and "\0101"
        // both give 65, the letter A, while "\101" is read as decimal 101, the letter e.
        if (second >= '0' && second <= '9') {
            target = static_cast<char>(ParseCNumber(value.substr(1)));
        } else {
            static constexpr struct {
                char letter;
                char code;
            } kEscapes[] = {{'b', '\b'}, {'n', '\n'}, {'r', '\r'}, {'t', '\t'}};
            // Only these four letters are translated; after any other one the member keeps its
            // value.
            for (const auto& e : kEscapes)
                if (second == e.letter)
                    target = e.code;
        }
    } else {
        // Any other value stores its first character and ignores the rest. A backslash standing
        // alone also ends up here and is stored as itself.
        target = first;
    }
    return 1;
}

char CServerInfo::GetTypeChar(int32_t securityType) const {
    // Code 0 tells the caller that the service has no type letters; it also keeps the fallback at
    // the end from reading an empty string.
    if (m_strQL.empty())
        return 0;
    // Type n uses the letter at position n - 1, and a dot or a position past the end falls back to
    // the first letter. With "S.N", type 3 gives N, while types 2 and 9 give S. The lower bound
    // keeps 0 and negative types from turning into a huge unsigned position.
    if (securityType != kTypeStock && securityType >= 1) {
        const size_t pos = static_cast<size_t>(securityType - 1);
        if (pos < m_strQL.size() && m_strQL[pos] != '.')
            return m_strQL[pos];
    }
    return m_strQL[0];
}

// Limits the value only on reading, so the member keeps what the parameters set: 0 gives 1 and
// 1000 gives 50. Callers can therefore count on at least one security per batch.
int32_t CServerInfo::GetBatchSize() const {
    return std::clamp(m_nMms, 1, kMaxBatch);
}
