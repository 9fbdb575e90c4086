// Column profiles of the document: the layouts of the two list views.
#include <algorithm>

#include "document/ledgerwick_doc.h"

// The current profile points into the list, so it is reset before its owner goes. Unlike adding or
// removing one profile, this doesn't mark the document modified.
void CLedgerwickDoc::DeleteAllProfiles() {
    m_pCurrentProfile = nullptr;
    m_profiles.clear();
}

// The document owns the profile; the returned pointer survives growth of the list and ends with
// the profile's removal. Names aren't checked for duplicates, and default columns come only from
// InitProfile.
CColumnProfile* CLedgerwickDoc::AddProfile(const char* name) {
    auto profile = std::make_unique<CColumnProfile>();
    if (name != nullptr)
        profile->m_strName = name;
    m_profiles.push_back(std::move(profile));
    if (!m_securities.empty())
        SetModifiedFlag();
    return m_profiles.back().get();
}

// Of several profiles with the same name, the earliest added is found.
CColumnProfile* CLedgerwickDoc::FindProfile(const std::string& name) const {
    for (const auto& p : m_profiles) {
        if (p->m_strName == name)
            return p.get();
    }
    return nullptr;
}

// Matches by address, so a null or unknown pointer changes nothing.
void CLedgerwickDoc::RemoveProfile(CColumnProfile* profile) {
    auto it = std::find_if(m_profiles.begin(), m_profiles.end(),
                           [profile](const auto& p) { return p.get() == profile; });
    if (it == m_profiles.end())
        return;
    if (m_pCurrentProfile == profile)
        m_pCurrentProfile = nullptr;
    m_profiles.erase(it);
    if (!m_securities.empty())
        SetModifiedFlag();
}

CColumnProfile* CLedgerwickDoc::GetProfile(int index) const {
    if (index < 0 || index >= GetProfileCount())
        return nullptr;
    return m_profiles[index].get();
}

void CLedgerwickDoc::InitProfile(CColumnProfile* profile) {
    if (profile != nullptr)
        profile->MergeDefaults(StockColumnDefaults());
}
