/*
 * Fills the modal Select dialog with the choices, runs it and hands back the pick, or an empty
 * string or -1 without OK.
 */
#include "dialogs/entry_choosers.h"

#include "dialogs/select_dlg.h"
#include "document/frame.h"

std::string ChooseCashAccountWithSelect(QWidget* parent, const std::vector<std::string>& symbols) {
    CSelectDlg dlg(parent);
    for (const std::string& symbol : symbols)
        dlg.m_namedItems.emplace(symbol, nullptr);
    dlg.m_strCaption = "Select";
    if (dlg.DoModal() != kIdOk)
        return {};
    return dlg.m_strResult;
}

int ChooseLotWithSelect(QWidget* parent, const std::vector<std::string>& lots) {
    CSelectDlg dlg(parent);
    dlg.m_plainItems = lots;
    // The same field carries the starting line in and the chosen line out.
    dlg.m_nIndex = 0;
    if (dlg.DoModal() != kIdOk)
        return -1;
    return dlg.m_nIndex;
}
