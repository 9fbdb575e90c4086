// The security list as the main window's pane: the category combo and commands drive
// it, and the commands follow the combo.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <deque>
#include <memory>

#include "dialogs/category_name_dlg.h"
#include "document/ledgerwick_doc.h"
#include "fakes/fake_dial_up.h"
#include "listviews/base_report_view.h"
#include "viewlogic/command_ids.h"
#include "mainframe/command_table.h"
#include "mainframe/main_frame.h"
#include "platform/settings_store.h"

namespace {

// Runs a whole main frame with substitutes for its settings store, dial-up, clock and message box,
// and checks that the category combo, the commands, the document and the list agree. Tests pick a
// category with Choose or execute a command, then read the results from the frame. The document
// starts with IBM and MSFT, of which only IBM is in "Tech". A command that asks for a name needs
// its answer queued beforehand, since its dialog blocks until it is closed.
class SecurityPaneTest : public ::testing::Test {
protected:
    SecurityPaneTest() {
        // Set before the frame is created, so that files looked up under these variables lie in
        // the temporary directory.
        setenv("XDG_DATA_HOME", (m_dir.path() + "/data").toLocal8Bit().constData(), 1);
        setenv("XDG_CONFIG_HOME", (m_dir.path() + "/config").toLocal8Bit().constData(), 1);
        CFrameEnvironment env;
        env.m_pStore = &m_store;
        env.m_pDialUp = &m_dialUp;
        env.m_fnClock = [] { return int64_t{1797624000}; };
        env.m_serverFileDirs = {m_dir.path().toStdString()};
        // Answers each message box with OK and keeps its text, so no test waits for a user and
        // questions can be checked later.
        env.m_fnMessageBox = [this](const std::string& text, int) {
            m_messages.push_back(text);
            return kIdOk;
        };
        env.m_bTrayAllowed = false;
        env.m_bStartTimer = false;
        m_frame = std::make_unique<CMainFrame>(env);
        EXPECT_TRUE(m_frame->Create());
        CLedgerwickDoc& doc = m_frame->GetDocument();
        doc.AppendSymbol(std::make_unique<CStockInfo>("IBM"));
        doc.AppendSymbol(std::make_unique<CStockInfo>("MSFT"));
        const int tech = doc.AddCategory("Tech");
        doc.AddSymbolToCategory(doc.GetSymbol(0), tech);
        // The securities and the category were added directly to the document; this hint brings
        // them to the list.
        doc.UpdateAllViews(nullptr, kHintRebuildAll);
        m_messages.clear();
    }
    // Null if the pane is of another type; the first test checks this before using it.
    CBaseReportView* List() const {
        return qobject_cast<CBaseReportView*>(m_frame->SecuritiesPane());
    }
    bool Enabled(int id) {
        // The enabled state is brought up to date first, because the action may still show the
        // state of an earlier category.
        m_frame->Commands().Update(id);
        return m_frame->Commands().Action(id)->isEnabled();
    }
    void Choose(const QString& name) {
        QComboBox* combo = m_frame->CategoryCombo();
        combo->setCurrentIndex(combo->findText(name));
        // Setting the index from code does not count as a user's choice in Qt, so the category is
        // applied explicitly.
        m_frame->ApplyCategory();
    }
    // Answers the name dialog that the command is about to open.
    void AnswerNameDialog(const QString& name) {
        // Must be called before the command. The timer can fire only once an event loop runs, and
        // that is the dialog's own loop, when the dialog is the active modal widget.
        QTimer::singleShot(0, [name] {
            auto* dlg = qobject_cast<CCategoryNameDlg*>(QApplication::activeModalWidget());
            ASSERT_NE(dlg, nullptr);
            dlg->NameEdit()->setText(name);
            dlg->accept();
        });
    }

    QTemporaryDir m_dir;
    CMemorySettingsStore m_store;
    CFakeDialUp m_dialUp;
    std::vector<std::string> m_messages;
    // Declared last and so destroyed first, while the store, the dial-up and the message list it
    // uses still exist.
    std::unique_ptr<CMainFrame> m_frame;
};

}  // namespace

TEST_F(SecurityPaneTest, TheComboChoosesTheListedCategoryAndEnablesTheCommands) {
    ASSERT_NE(List(), nullptr);
    EXPECT_EQ(List()->GetModel().rowCount(), 2);
    EXPECT_TRUE(Enabled(kCmdCategoryNew));
    // "All Symbols" is selected at the start, and it can be neither deleted nor renamed.
    EXPECT_FALSE(Enabled(kCmdCategoryDelete));
    EXPECT_FALSE(Enabled(kCmdCategoryRename));
    Choose("Tech");
    EXPECT_EQ(List()->GetModel().rowCount(), 1);
    EXPECT_EQ(m_frame->GetDocument().GetCurrentProfile()->m_strName, "Tech");
    EXPECT_TRUE(Enabled(kCmdCategoryDelete));
    EXPECT_TRUE(Enabled(kCmdCategoryRename));
}

TEST_F(SecurityPaneTest, RenameKeepsThePositionAndDeleteAsksAndFallsBack) {
    Choose("Tech");
    const int position = m_frame->CategoryCombo()->currentIndex();
    AnswerNameDialog("Chips");
    m_frame->Commands().Execute(kCmdCategoryRename);
    EXPECT_EQ(m_frame->CategoryCombo()->currentIndex(), position);
    EXPECT_EQ(m_frame->CategoryCombo()->currentText(), "Chips");
    EXPECT_NE(m_frame->GetDocument().FindProfile("Chips"), nullptr);
    m_frame->Commands().Execute(kCmdCategoryDelete);
    // The question appears because IBM is a member; the recorded OK lets the deletion go ahead.
    EXPECT_EQ(m_messages, (std::vector<std::string>{"Category is not empty; Remove all members?"}));
    EXPECT_EQ(m_frame->CategoryCombo()->currentText(), "All Symbols");
    EXPECT_EQ(m_frame->GetDocument().GetCurrentCategory(), 1);
    // Deleting the category removes memberships, not securities: both are listed again.
    EXPECT_EQ(List()->GetModel().rowCount(), 2);
    EXPECT_FALSE(Enabled(kCmdCategoryDelete));
}

TEST_F(SecurityPaneTest, NewCategoryIsAddedButNotSelected) {
    AnswerNameDialog("Bonds");
    m_frame->Commands().Execute(kCmdCategoryNew);
    EXPECT_GE(m_frame->CategoryCombo()->findText("Bonds"), 0);
    EXPECT_EQ(m_frame->CategoryCombo()->currentText(), "All Symbols");
    // The profile exists as soon as the category is created, without the category having been
    // shown.
    EXPECT_NE(m_frame->GetDocument().FindProfile("Bonds"), nullptr);
}
