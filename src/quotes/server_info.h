// One web quote service: where and how a request is sent, how its answer page is split
// and by which keyword, line offset and skip rule each quote field is cut out, its
// symbol lookup, news address and the user's stored credentials for it.
//
// Every member that the server-parameters file may set has a short key name; the
// member is named after its key (`pK` is m_strPK, `MsS` is m_cMsS, `Mms` is m_nMms),
// with m_str for text, m_n for integers and flags, m_c for one byte. The key table
// (GetKeyTable) is the record's file format.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "document/stock_info.h"

// The members with their reset values (the values that CServerInfo::SetDefaults
// gives). Kept apart from the operations so that reset and copy are memberwise.
struct CServerInfoFields {
    // --- Members without a key ---
    int32_t m_nBusy = 0;    // a login request to this service is in flight
    std::string m_strName;  // display name; also its section name in the file
    int32_t m_nId = -1;     // `id`
    int32_t m_nEnabled = 1;
    int32_t m_nPlaced = 0;  // a stored list position was applied
    int64_t m_tLastConnectFailure = 0;

    // --- Request ---
    int32_t m_nSec = 0;                          // `sec`: secure path
    std::string m_strUrl, m_strUrlN, m_strUrlM;  // hosts: all, Mutual Fund, Money Market
    std::string m_strCgi, m_strCgiN, m_strCgiI, m_strCgiM, m_strCgiO;  // paths
    std::string m_strCgiOC;                                  // option-chain path (carried only)
    std::string m_strQ, m_strQN, m_strQI, m_strQM, m_strQO;  // query formats, one %s
    std::string m_strQBL;                                    // type-letter part, one %c
    std::string m_strQL;                                     // type letters from Stock on
    std::string m_strQOC;                                    // option-chain query (carried only)
    int32_t m_nMR = 0;                                       // `mR`: follow a meta refresh
    std::string m_strSecL;                                   // `secL`: login query
    int32_t m_nStrI = 0, m_nStrO = 0;  // drop first char of Index / Option symbols
    std::string m_strQBT;              // suffix-code part, one %d
    int32_t m_nStrBT = 0;
    int32_t m_nPost = 0;
    int32_t m_nMu = 0;       // shortest update interval, minutes
    std::string m_strUrlfN;  // news URL format, one %s
    int32_t m_nUrlfS = 1;
    char m_cIndR = 0, m_cOptR = 0;                 // replacement of the first character
    int32_t m_nRsp = 0, m_nRcom = 0, m_nRrep = 0;  // answer splitting

    // --- Batch ---
    int32_t m_nMms = 1;
    std::string m_strMcgi;
    std::string m_strMq;  // one %s
    int32_t m_nMp = 0;
    int32_t m_nMreqT = -1;
    std::string m_strMsf;  // slot format: %d then %s
    std::string m_strMsfA, m_strMofA;
    char m_cMsS = ' ';
    int32_t m_nMrspT = -1;
    std::string m_strMsK;  // one %s
    char m_cMsKS = 0;
    std::string m_strMoK;   // one %s
    std::string m_strMnfK;  // one %s
    int32_t m_nMnfO = 0;
    std::string m_strMscK;
    int32_t m_nMscO = 0;
    int32_t m_nMnVO = 0, m_nMpVO = 0, m_nMcVO = 0, m_nMltVO = 0, m_nMbVO = 0, m_nMaVO = 0,
            m_nMsVO = 0, m_nMoVO = 0, m_nMhVO = 0, m_nMlVO = 0, m_nMvVO = 0;

    // --- Name rules: keyword format (one %s), line offset, from line start ---
    std::string m_strSnK;
    int32_t m_nSnO = 0, m_nSnHR = 0;
    std::string m_strOptnK;
    int32_t m_nOptnO = 0, m_nOptnHR = 0;
    std::string m_strIndnK;
    int32_t m_nIndnO = 0, m_nIndnHR = 0;
    std::string m_strNavnK;
    int32_t m_nNavnO = 0, m_nNavnHR = 0;
    std::string m_strMmnK;
    int32_t m_nMmnO = 0, m_nMmnHR = 0;

    // --- Field rules: keyword, line offset, skip count / character, flags ---
    std::string m_strPK = "Price";
    int32_t m_nPO = 0;
    char m_cPSC = 0;
    std::string m_strNK = "NAV";
    int32_t m_nNO = 0;
    char m_cNSC = 0;
    int32_t m_nNS = 0;
    std::string m_strMK = "Yield";
    int32_t m_nMO = 0;
    char m_cMSC = 0;
    int32_t m_nMS = 0;
    std::string m_strIK;
    int32_t m_nIO = 0;
    char m_cISC = 0;
    std::string m_strOptK;
    int32_t m_nOptO = 0;
    char m_cOptSC = 0;
    std::string m_strCK = "Change";
    int32_t m_nCO = 0, m_nCC = 1;
    std::string m_strCuK;  // carried only
    std::string m_strCdK;  // down marker
    std::string m_strCpK;
    int32_t m_nCpO = 0;
    char m_cCpSC = 0;
    std::string m_strOK;
    int32_t m_nOO = 0;
    std::string m_strOiK;
    int32_t m_nOiO = 0;
    std::string m_strPreK;
    int32_t m_nPreO = 0;
    std::string m_strPrenK;
    int32_t m_nPrenO = 0;
    std::string m_strBK = "Bid";
    int32_t m_nBO = 0, m_nBHS = 0;
    char m_cBHSC = 0;
    std::string m_strAK = "Ask";
    int32_t m_nAO = 0, m_nAHS = 0;
    char m_cAHSC = 0;
    std::string m_strBsK;
    int32_t m_nBsO = 0, m_nBsHS = 0;
    char m_cBsHSC = 0;
    int32_t m_nBsM = 1;
    std::string m_strAsK;
    int32_t m_nAsO = 0, m_nAsHS = 0;
    char m_cAsHSC = 0;
    int32_t m_nAsM = 1;
    std::string m_strVK = "Volume";
    int32_t m_nVO = 0, m_nVM = 1;
    std::string m_strThK = "High";
    int32_t m_nThO = 0, m_nThHS = 0;
    char m_cThHSC = 0;
    int32_t m_nThAN = 0;
    std::string m_strTlK = "Low";
    int32_t m_nTlO = 0, m_nTlHS = 0;
    char m_cTlHSC = 0;
    int32_t m_nTlAN = 0;
    std::string m_strYhK = "Week High";
    int32_t m_nYhO = 0, m_nYhHS = 0;
    char m_cYhHSC = 0;
    std::string m_strYlK = "Week Low";
    int32_t m_nYlO = 0, m_nYlHS = 0;
    char m_cYlHSC = 0;
    std::string m_strPeK = "P/E Ratio";
    int32_t m_nPeO = 0;
    std::string m_strEK;
    int32_t m_nEO = 0;
    std::string m_strDK;
    int32_t m_nDO = 0, m_nDQ = 0;
    std::string m_strYK;
    int32_t m_nYO = 0;
    std::string m_strExK = "Exchange";
    int32_t m_nExO = 0;
    std::string m_strLtK;
    int32_t m_nLtO = 0;
    std::string m_strLtsK;
    int32_t m_nLtsO = 0;
    int32_t m_nED = 0;

    // --- Login, headers and markers ---
    std::string m_strCredentials;  // Base64 of "user:password"; a secret, never logged
    int32_t m_nCredentialsRetry = 1;
    // While a redirect has moved the record to another host: the host it had before
    // and the credentials entered for that host. They are what the settings keep
    // and come back when a redirect leads home again; the other host never gets them.
    bool m_bAway = false;  // the record is at another host than its own
    std::string m_strHomeHost;
    std::string m_strHomeCredentials;
    int32_t m_nReserved1 = 0;
    std::string m_strCook;
    int32_t m_nCookRR = 0;
    std::string m_strUa;  // empty: the program's token; "-": none
    std::string m_strHR;  // Referer
    int32_t m_nHKA = 0, m_nHH = 0;
    std::string m_strNfK, m_strScK;  // symbol not known
    std::string m_strDbeK;           // database error

    // --- Symbol lookup ---
    std::string m_strLurl, m_strLcgi, m_strLq;  // Lq: one %s
    int32_t m_nLp = 0, m_nLsp = 0, m_nLspT = 0;
    int32_t m_nLt = -1;
    std::string m_strLiK;
    char m_cLiT = 0;
    int32_t m_nLiDF = 0, m_nLiDL = 0;
    char m_cLiSU = 0;
    int32_t m_nLnO = 0;
    std::string m_strLnK;
    char m_cLnSC = 0, m_cLnT = 0;
    int32_t m_nLnSF = 0;
    int32_t m_nReserved2 = 0;
    int32_t m_nLsW = 0, m_nLnW = 0;
    std::string m_strLnxK, m_strLnxuK, m_strLnxuT;
    std::string m_strLprK, m_strLpruK, m_strLpruT;
    int32_t m_nExchangeChoice = 0;
    int32_t m_nLexA = 0;
    std::string m_strLex;  // one %s
};

class CServerInfo : public CServerInfoFields {
public:
    CServerInfo() = default;
    // A new record copied from another: busy, placed and failure time start at 0.
    CServerInfo(const CServerInfo& other);
    // Copies every member except the busy flag, the placed flag and the last
    // connection failure time.
    CServerInfo& operator=(const CServerInfo& other);

    // Gives every member its reset value, except the busy flag and the credentials.
    void SetDefaults();

    // The record moves to `host` (a redirect or a refresh). Credentials stay with the
    // host they were entered for: they are withheld from another host and come back
    // when the record returns to theirs.
    void MoveToHost(const std::string& host);
    // The credentials the settings keep: those of the record's own host.
    const std::string& GetStoredCredentials() const {
        return m_bAway ? m_strHomeCredentials : m_strCredentials;
    }

    // Index of the first key-table entry for `key` (exact, case-sensitive), -1 when none.
    static int FindKey(std::string_view key);
    // Decimal value as the record reads numbers: leading white space, an optional sign,
    // digits up to the first non-digit; no digits give 0; held within 32 bits.
    static int32_t ParseNumber(std::string_view text);
    // Sets the member of `key` from its text form; 1 when the value was taken.
    int SetField(std::string_view key, std::string_view value);
    // The type letter for the `qBL` part: from `qL` by security type (1 Stock ...).
    char GetTypeChar(int32_t securityType) const;
    char GetTypeChar(const CStockInfo& security) const { return GetTypeChar(security.GetType()); }

    // Batch size for requests: `Mms` as stored may be 0 or huge.
    static constexpr int32_t kMaxBatch = 50;
    int32_t GetBatchSize() const;

    // --- Key table ---
    enum class EKind { kText, kInt, kChar };
    struct CKey {
        const char* key;
        EKind kind;
        std::string CServerInfoFields::*text;
        int32_t CServerInfoFields::*integer;
        char CServerInfoFields::*ch;
    };
    static std::span<const CKey> GetKeyTable();
};
