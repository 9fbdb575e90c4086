/*
 * Builds the list view, puts it into the frame as the securities pane and ties the frame's three
 * category commands to it. CFrameLink stands between both sides: the view reaches the frame's
 * category combo through it, and it owns the CCategoryCommands object that the command handlers
 * run. The link becomes a child of the view, so the handlers left in the frame's command table
 * check a guarded pointer to the view before they touch the link.
 */
#include "listviews/security_pane.h"

#include <QComboBox>
#include <QPointer>

#include "dialogs/category_name_dlg.h"
#include "document/ledgerwick_doc.h"
#include "listviews/base_report_view.h"
#include "listviews/security_list_commands.h"
#include "viewlogic/command_ids.h"
#include "mainframe/command_table.h"
#include "mainframe/main_frame.h"
#include "viewlogic/list_categories.h"

namespace {

// The main window as the list and the category commands see it. It lives as a child
// of the list, so it outlasts the list's model.
class CFrameLink : public QObject, public IListHost, public ICategoryCombo {
public:
    explicit CFrameLink(CMainFrame& frame)
        : m_frame(frame), m_commands(frame.GetDocument(), *this, [this](std::string& name) {
              return CCategoryNameDlg::Ask(m_frame.GetDocument(), name, &m_frame);
          }) {}

    CCategoryCommands& Commands() { return m_commands; }

    // IListHost (the ticker bar does not exist yet).
    void FillCategoryCombo() override {
        // Without a combo the call is dropped, as in the other combo methods here; the two queries
        // then answer 0 for the category and -1 for the index.
        if (m_frame.CategoryCombo() != nullptr)
            m_frame.FillCategoryCombo();
    }
    void SelectComboCategory(int id) override {
        if (m_frame.CategoryCombo() != nullptr)
            m_frame.SelectComboCategory(id);
    }

    // ICategoryCombo
    int GetComboCategory() const override {
        return m_frame.CategoryCombo() != nullptr ? m_frame.GetComboCategory() : 0;
    }
    void ApplyCategory() override { m_frame.ApplyCategory(); }
    int GetComboIndex() const override {
        return m_frame.CategoryCombo() != nullptr ? m_frame.CategoryCombo()->currentIndex() : -1;
    }
    void SetComboIndex(int index) override {
        if (m_frame.CategoryCombo() != nullptr)
            m_frame.CategoryCombo()->setCurrentIndex(index);
    }

private:
    CMainFrame& m_frame;
    CCategoryCommands m_commands;
};

}  // namespace

CBaseReportView* InstallSecurityList(CMainFrame& frame) {
    // The view's constructor takes the link as its host, so the link is made first and can get its
    // parent only once the view exists.
    auto* link = new CFrameLink(frame);
    auto* view = new CBaseReportView(frame.GetDocument(), link);
    link->setParent(view);
    frame.SetSecuritiesPane(view);
    view->OnInitialUpdate();
    InstallSecurityListCommands(frame, *view);

    // The commands act on the list only while it is the window's pane.
    const QPointer<CBaseReportView> pane(view);
    const auto shown = [&frame, pane] { return pane && frame.SecuritiesPane() == pane; };
    // pane turns null when the view is destroyed, and link dies with the view, so link is followed
    // only after pane was tested.
    const auto commands = [pane, link]() -> CCategoryCommands* {
        return pane ? &link->Commands() : nullptr;
    };
    using State = CCommandTable::CState;
    CCommandTable& table = frame.Commands();
    table.SetHandler(
        kCmdCategoryNew,
        [commands] {
            if (CCategoryCommands* c = commands())
                c->OnNewCategory();
        },
        [shown](State& s) { s.m_bEnabled = CCategoryCommands::CanCreate(shown()); });
    // Once the view is gone shown() is false and the && stops there, so the null from commands()
    // is not followed.
    table.SetHandler(
        kCmdCategoryDelete,
        [commands] {
            if (CCategoryCommands* c = commands())
                c->OnDeleteCategory();
        },
        [shown, commands](State& s) { s.m_bEnabled = shown() && commands()->CanChange(true); });
    table.SetHandler(
        kCmdCategoryRename,
        [commands] {
            if (CCategoryCommands* c = commands())
                c->OnRenameCategory();
        },
        [shown, commands](State& s) { s.m_bEnabled = shown() && commands()->CanChange(true); });
    return view;
}
