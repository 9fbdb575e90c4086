// The quote-server combos (items carry their record, in list order), choosing the
// current server, and the category combo of the symbol bar.
#include <QComboBox>

#include "document/ledgerwick_doc.h"
#include "mainframe/main_frame.h"
#include "platform/qt/cp1252.h"

namespace {

// Fills combos with the enabled servers that pass a filter and keeps the server and category
// selections in step with the document and settings. Each server item holds a bare pointer to its
// record, so a combo must be refilled before its records go away. Moving a selection in code
// applies nothing by itself: a category takes effect when ApplyCategory runs after it.
template <typename Pred>
void FillCombo(const CServerList& servers, QComboBox* combo, Pred take) {
    combo->clear();
    for (int i = 0; i < servers.GetCount(); ++i) {
        CServerInfo* server = servers.GetServer(i);
        if (server != nullptr && server->m_nEnabled != 0 && take(*server))
            combo->addItem(FromCp1252(server->m_strName),
                           QVariant::fromValue(static_cast<void*>(server)));
    }
}

}  // namespace

void CMainFrame::FillServerCombo(QComboBox* combo) const {
    FillCombo(m_servers, combo, [](const CServerInfo&) { return true; });
}

void CMainFrame::FillNewsServerCombo(QComboBox* combo) const {
    FillCombo(m_servers, combo, [](const CServerInfo& s) { return !s.m_strUrlfN.empty(); });
}

void CMainFrame::FillLookupServerCombo(QComboBox* combo) const {
    FillCombo(m_servers, combo, [](const CServerInfo& s) { return !s.m_strLurl.empty(); });
}

// Returns -1 when no item has the id, which setCurrentIndex takes as no selection.
int CMainFrame::FindServerInCombo(const QComboBox* combo, int32_t id) {
    for (int i = 0; i < combo->count(); ++i) {
        const auto* server = static_cast<const CServerInfo*>(combo->itemData(i).value<void*>());
        if (server != nullptr && server->m_nId == id)
            return i;
    }
    return -1;
}

// Refilling loses the selection, so it is restored by id. If the current server is disabled it has
// no item, and the combo shows none while m_servers keeps the id.
void CMainFrame::RefreshServerCombo() {
    FillServerCombo(m_pServerCombo);
    m_pServerCombo->setCurrentIndex(
        FindServerInCombo(m_pServerCombo, m_servers.GetCurrentServerId()));
}

void CMainFrame::SelectServer(int32_t id) {
    m_servers.SelectServer(id);
    m_settings.m_nQuoteServer = id;
    m_pDoc->ResetUnknownSymbols();
    m_pServerCombo->setCurrentIndex(FindServerInCombo(m_pServerCombo, id));
}

// Without a selection the result is 0, which ApplyCategory treats as nothing to do.
int CMainFrame::GetComboCategory() const {
    const int index = m_pCategoryCombo->currentIndex();
    return index < 0 ? 0 : m_pCategoryCombo->itemData(index).toInt();
}

void CMainFrame::SelectComboCategory(int id) {
    // The index check matters for an id whose low 16 bits are 0: an empty selection also reads as
    // 0 and would pass for a match.
    if ((GetComboCategory() & 0xFFFF) == (id & 0xFFFF) && m_pCategoryCombo->currentIndex() >= 0)
        return;
    // Only the low 16 bits count, so 0x10005 finds an item with id 5. Without a match the
    // selection stays.
    for (int i = 0; i < m_pCategoryCombo->count(); ++i)
        if ((m_pCategoryCombo->itemData(i).toInt() & 0xFFFF) == (id & 0xFFFF)) {
            m_pCategoryCombo->setCurrentIndex(i);
            return;
        }
}

void CMainFrame::FillCategoryCombo() {
    const std::vector<CCategoryChoice> choices = m_pDoc->GetCategoryChoices();
    // Read before clear() empties the combo; the name is the fallback when no choice has the
    // document's current id.
    const std::string previous = ToCp1252(m_pCategoryCombo->currentText());
    m_pCategoryCombo->clear();
    for (const CCategoryChoice& choice : choices)
        m_pCategoryCombo->addItem(FromCp1252(choice.name), choice.id);
    // After a new document or an open, the document's current category is shown.
    int select = -1;
    for (int i = 0; i < static_cast<int>(choices.size()); ++i)
        if (choices[i].id == m_pDoc->GetCurrentCategory())
            select = i;
    if (select < 0)
        select = CLedgerwickDoc::FindCategoryChoice(choices, previous);
    m_pCategoryCombo->setCurrentIndex(select);
}

void CMainFrame::ApplyCategory() {
    const int id = GetComboCategory();
    if (id == 0 || id == m_pDoc->GetCurrentCategory())
        return;
    // The category is set first so that the views already find the new one when they are notified.
    m_pDoc->SetCurrentCategory(id);
    m_pDoc->UpdateAllViews(nullptr, kHintCategoryChanged);
}
