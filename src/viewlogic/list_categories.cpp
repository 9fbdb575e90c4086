/*
 * Carries out the new, delete and rename commands on the document's categories and keeps each
 * category's column profile in step. A category and its profile are linked only by having the same
 * name, so both must be changed together. The combo supplies the id to work on, the prompt
 * supplies names, and after a change the combo is refilled from the document.
 */
#include "viewlogic/list_categories.h"

#include "document/category.h"
#include "document/column_defaults.h"
#include "document/frame.h"
#include "document/ledgerwick_doc.h"
#include "document/string_table.h"

int CheckCategoryName(const CLedgerwickDoc& doc, const std::string& name) {
    if (name == kCategoryAllName || name == kCategoryPortfolioName ||
        name == kTransactionProfileName)
        return IDS_CATEGORY_EXISTS;
    return doc.FindCategory(name) != 0 ? IDS_CATEGORY_EXISTS : 0;
}

CCategoryCommands::CCategoryCommands(CLedgerwickDoc& doc, ICategoryCombo& combo, NamePrompt prompt)
    : m_doc(doc), m_combo(combo), m_prompt(std::move(prompt)) {}

bool CCategoryCommands::CanChange(bool listShown) const {
    // The id sits in the low 16 bits of the item data, so the rest is masked off before comparing.
    return listShown && (m_combo.GetComboCategory() & 0xFFFF) >= kFirstUserCategory;
}

void CCategoryCommands::OnNewCategory() {
    std::string name;
    if (!m_prompt(name))
        return;
    if (m_doc.AddCategory(name) == 0)
        return;
    // The new category's profile takes every column of the one shown now.
    CColumnProfile* profile = m_doc.FindProfile(name);
    // A profile already stored under this name is reused and overwritten, not duplicated.
    if (profile == nullptr)
        profile = m_doc.AddProfile(name.c_str());
    if (const CColumnProfile* current = m_doc.GetCurrentProfile(); current && current != profile)
        profile->CopyFrom(*current);
    else
        CLedgerwickDoc::InitProfile(profile);
    m_combo.FillCategoryCombo();
}

void CCategoryCommands::OnDeleteCategory() {
    const int id = m_combo.GetComboCategory() & 0xFFFF;
    const CCategory* category = m_doc.GetCategory(id);
    if (category == nullptr)
        return;
    // Only a category that still holds symbols needs confirmation; an empty one goes at once.
    if (m_doc.GetCategorySymbolCount(id) > 0 &&
        m_doc.GetFrame().MessageBox(LoadStringId(IDS_CATEGORY_NOT_EMPTY),
                                    kMbOkCancel | kMbIconQuestion) != kIdOk)
        return;
    // The profile is found through the category's name, so this comes before the category is
    // deleted.
    if (CColumnProfile* profile = m_doc.FindProfile(category->m_strName))
        m_doc.RemoveProfile(profile);
    m_doc.DeleteCategory(id);
    m_combo.FillCategoryCombo();
    // The deleted category may have been current, so the refilled combo's selection is applied to
    // the document.
    m_combo.ApplyCategory();
}

void CCategoryCommands::OnRenameCategory() {
    const int position = m_combo.GetComboIndex();
    const int id = m_combo.GetComboCategory() & 0xFFFF;
    CCategory* category = m_doc.GetCategory(id);
    if (category == nullptr)
        return;
    std::string name = category->m_strName;
    if (!m_prompt(name))
        return;
    // The lookup needs the old name, so the profile is renamed before the category.
    if (CColumnProfile* profile = m_doc.FindProfile(category->m_strName))
        profile->m_strName = name;
    category->m_strName = name;
    m_doc.SetModifiedFlag();
    m_combo.FillCategoryCombo();
    // Refilling can lose the selection, so the position saved at the start is restored.
    m_combo.SetComboIndex(position);
}
