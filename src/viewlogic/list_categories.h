// The category commands of the main window: new, delete and rename a user category,
// with the name rule of the name dialog and the enabling rules. What they need of the
// window (its category combo, the name dialog, questions) comes in through small
// interfaces, so the rules run without one.
#pragma once

#include <functional>
#include <string>

class CLedgerwickDoc;
class IFrame;

// Longest category name the name dialog accepts.
inline constexpr int kMaxCategoryName = 20;

// 0 when a category may take the name; else the message to show (519): a user
// category of exactly that name exists, or it is the name of a built-in list, whose
// column profile the category would share (and remove when deleted).
int CheckCategoryName(const CLedgerwickDoc& doc, const std::string& name);

// The main window's category combo.
class ICategoryCombo {
public:
    virtual ~ICategoryCombo() = default;
    // The item data of the selected item; 0 when none is selected.
    virtual int GetComboCategory() const = 0;
    virtual void SelectComboCategory(int id) = 0;
    // The document refills the combo.
    virtual void FillCategoryCombo() = 0;
    // Makes the combo's category the document's current one, telling the views.
    virtual void ApplyCategory() = 0;
    virtual int GetComboIndex() const = 0;
    virtual void SetComboIndex(int index) = 0;
};

class CCategoryCommands {
public:
    // Shows the name dialog with `name` (empty for a new category); false when
    // cancelled, else `name` holds the accepted name.
    using NamePrompt = std::function<bool(std::string& name)>;

    CCategoryCommands(CLedgerwickDoc& doc, ICategoryCombo& combo, NamePrompt prompt);

    void OnNewCategory();
    void OnDeleteCategory();
    void OnRenameCategory();

    // "New" while a securities list is shown; "Delete" and "Rename" also need a user
    // category in the combo.
    static bool CanCreate(bool listShown) { return listShown; }
    bool CanChange(bool listShown) const;

private:
    CLedgerwickDoc& m_doc;
    ICategoryCombo& m_combo;
    NamePrompt m_prompt;
};
