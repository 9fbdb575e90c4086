// The securities list in a real main window with its commands installed: message boxes
// answered from a queue (the frame's seam), modal dialogs answered by a script, the
// clipboard of the offscreen platform, the history download through a fake.
#pragma once

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "document/ledgerwick_doc.h"
#include "document/purchase_record.h"
#include "fakes/recording_observer.h"
#include "listviews/base_report_view.h"
#include "listviews/security_list_commands.h"
#include "mainframe/command_table.h"
#include "mainframe/frame_fixture.h"
#include "viewlogic/symbol_commands.h"

// Answers the modal dialogs that a command opens, in order: each step gets the dialog
// and closes it (accept, reject or OnOK); the titles seen are kept.
class CModalScript : public QObject {
public:
    using Step = std::function<void(QDialog*)>;
    CModalScript() {
        m_timer.setInterval(0);
        connect(&m_timer, &QTimer::timeout, this, &CModalScript::Poll);
        m_timer.start();
    }
    void Add(Step step) { m_steps.push_back(std::move(step)); }
    std::vector<QString> m_titles;
    std::vector<QString> m_presets;  // the first line edit's text as each dialog opened

private:
    void Poll() {
        auto* dlg = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (dlg == nullptr || !dlg->isVisible() || dlg == m_last.data())
            return;
        m_last = dlg;
        m_titles.push_back(dlg->windowTitle());
        QLineEdit* edit = nullptr;
        for (QLineEdit* e : dlg->findChildren<QLineEdit*>())
            if (e->isVisibleTo(dlg) && e->objectName() == QStringLiteral("value"))
                edit = e;
        m_presets.push_back(edit ? edit->text() : QString());
        if (m_steps.empty()) {
            dlg->reject();
            return;
        }
        Step step = std::move(m_steps.front());
        m_steps.pop_front();
        step(dlg);
    }
    std::deque<Step> m_steps;
    QTimer m_timer;
    QPointer<QDialog> m_last;
};

// Types a value into the dialog's "value" edit and presses OK.
inline CModalScript::Step TypeValue(const QString& text) {
    return [text](QDialog* dlg) {
        auto* edit = dlg->findChild<QLineEdit*>(QStringLiteral("value"));
        if (edit != nullptr) {
            edit->selectAll();
            edit->setText(text);
        }
        dlg->accept();
    };
}

class CommandsTest : public FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        if (!m_strServerFile.empty()) {
            std::ofstream out(Path(kServerFileName), std::ios::binary | std::ios::trunc);
            out << CServerFile::EncodeImage(m_strServerFile);
        }
        QGuiApplication::clipboard()->clear();
        CFrameEnvironment env = Env();
        env.m_bStartTimer = false;
        m_frame = std::make_unique<CMainFrame>(env);
        ASSERT_TRUE(m_frame->Create());
        m_frame->GetSettings().m_nShowZero = 0;
        CLedgerwickDoc& doc = Doc();
        doc.OnNewDocument();  // as the program starts without a document to open
        m_ibm = Add("IBM", "International Business Machines", 120.5);
        m_msft = Add("MSFT", "Microsoft Corp", 30);
        m_t = Add("T", "AT&T", 20);
        m_cash = Add("@CASH", "", 1000);
        m_tech = doc.AddCategory("Tech");
        doc.AddSymbolToCategory(m_ibm, m_tech);
        doc.SetModifiedFlag(false);
        // The window's own list with the commands it installed.
        m_view = qobject_cast<CBaseReportView*>(m_frame->SecuritiesPane());
        ASSERT_NE(m_view, nullptr);
        m_commands = m_view->findChild<CSecurityListCommands*>();
        ASSERT_NE(m_commands, nullptr);
        doc.UpdateAllViews(nullptr, kHintRebuildAll);
        QApplication::processEvents();  // the window's start-up steps that wait for the loop
        m_commands->m_fnPopup = [this](QMenu* menu, const QPoint& at) {
            m_popups.push_back(menu->objectName());
            m_popupTexts.push_back(Texts(menu));
            m_popupAt.push_back(at);
        };
        m_frame->resize(900, 500);
        m_frame->show();
        QApplication::setActiveWindow(m_frame.get());
        m_view->setFocus();
        doc.AddObserver(&m_hints);
    }
    void TearDown() override {
        if (m_frame)
            Doc().RemoveObserver(&m_hints);
        m_frame.reset();
    }

    CLedgerwickDoc& Doc() { return m_frame->GetDocument(); }
    CSecurityListModel& Model() { return m_view->GetModel(); }
    CCommandTable& Commands() { return m_frame->Commands(); }

    CStockInfo* Add(const std::string& symbol, const std::string& name, double price) {
        CStockInfo* s = Doc().GetSymbol(Doc().AddSymbol(symbol));
        s->m_strName = name;
        s->m_dPrice = price;
        return s;
    }
    // Selects exactly these securities' rows.
    void Select(std::initializer_list<CStockInfo*> stocks) {
        m_view->clearSelection();
        for (CStockInfo* s : stocks) {
            const int row = Model().FindItemByData(s);
            m_view->selectionModel()->select(
                Model().index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
    }
    bool Enabled(int id) {
        Commands().Update(id);
        return Commands().Action(id)->isEnabled();
    }
    bool Run(int id) { return Commands().Execute(id); }
    std::vector<std::string> Symbols() {
        std::vector<std::string> out;
        for (int r = 0; r < Model().rowCount(); ++r)
            if (CStockInfo* s = Model().GetStock(r))
                out.push_back(s->m_strSymbol);
        return out;
    }
    static QStringList Texts(QMenu* menu) {
        QStringList out;
        for (QAction* a : menu->actions())
            out << (a->isSeparator() ? QStringLiteral("-") : a->text());
        return out;
    }

    // The server-parameters file's body when a test needs its own (set before SetUp).
    std::string m_strServerFile;
    std::unique_ptr<CMainFrame> m_frame;
    CBaseReportView* m_view = nullptr;
    CSecurityListCommands* m_commands = nullptr;
    CStockInfo *m_ibm = nullptr, *m_msft = nullptr, *m_t = nullptr, *m_cash = nullptr;
    int m_tech = 0;
    CRecordingObserver m_hints;
    std::vector<QString> m_popups;
    std::vector<QStringList> m_popupTexts;
    std::vector<QPoint> m_popupAt;
};
