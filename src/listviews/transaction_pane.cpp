#include "listviews/transaction_pane.h"

#include <QAbstractItemView>
#include <QMenu>
#include <QPageSetupDialog>
#include <QPointer>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <functional>
#include <memory>

#include "document/ledgerwick_doc.h"
#include "listviews/base_report_view.h"
#include "listviews/list_printing.h"
#include "listviews/security_pane.h"
#include "listviews/transaction_view.h"
#include "mainframe/command_table.h"
#include "mainframe/main_frame.h"
#include "platform/qt/cp1252.h"
#include "viewlogic/command_ids.h"

namespace {

using State = CCommandTable::CState;

// The printer the print commands share, so a setup holds for the next print. It is
// made at the first print command: setting up a printer asks the print system, which
// start-up need not wait for.
class CPrinterHolder : public QObject {
public:
    explicit CPrinterHolder(QObject* parent) : QObject(parent) {
        setObjectName(QStringLiteral("listPrinter"));
    }
    QPrinter& Printer() {
        if (!m_pPrinter)
            m_pPrinter = std::make_unique<QPrinter>(QPrinter::HighResolution);
        return *m_pPrinter;
    }

private:
    std::unique_ptr<QPrinter> m_pPrinter;
};

// The list the pane shows now (either kind), null when it shows something else.
QAbstractItemView* ShownList(CMainFrame& frame) {
    auto* list = qobject_cast<QAbstractItemView*>(frame.SecuritiesPane());
    if (list == nullptr || (qobject_cast<CBaseReportView*>(list) == nullptr &&
                            qobject_cast<CTransactionView*>(list) == nullptr))
        return nullptr;
    return list;
}

bool ListHasRows(CMainFrame& frame) {
    const QAbstractItemView* list = ShownList(frame);
    return list != nullptr && list->model() != nullptr && list->model()->rowCount() > 0;
}

CListPrintHeader HeaderOf(CMainFrame& frame) {
    CListPrintHeader header;
    header.title = FromCp1252(frame.GetDocument().GetTitle());
    header.time = frame.GetTickTime();
    header.version = FromCp1252(frame.GetVersionText());
    return header;
}

void PrintShownList(CMainFrame& frame, QPrinter& printer) {
    if (QAbstractItemView* list = ShownList(frame); list && list->model())
        PrintList(printer, *list->model(), HeaderOf(frame));
}

CTransactionView* ShownTransactions(CMainFrame& frame) {
    return qobject_cast<CTransactionView*>(frame.SecuritiesPane());
}

}  // namespace

CTransactionView* InstallTransactionList(CMainFrame& frame, ITransactionEntries* entries) {
    auto* view = new CTransactionView(frame.GetDocument(), entries);
    frame.SetSecuritiesPane(view);
    view->OnInitialUpdate();

    // The commands act on the list only while it is the window's pane; the securities
    // list gives the shared ones its own handlers when it comes back.
    const QPointer<CTransactionView> pane(view);
    const auto shown = [&frame, pane]() -> CTransactionView* {
        return pane && frame.SecuritiesPane() == pane ? pane.data() : nullptr;
    };
    CCommandTable& table = frame.Commands();
    // A shared command acts on this list while it is shown and otherwise does what it
    // did before.
    const auto share = [&table, shown](int id, std::function<void(CTransactionView&)> run,
                                       std::function<void(CTransactionView&, State&)> update) {
        CCommandTable::Handler before = table.GetHandler(id);
        CCommandTable::Updater beforeUpdate = table.GetUpdater(id);
        table.SetHandler(
            id,
            [shown, run, before] {
                if (CTransactionView* v = shown())
                    run(*v);
                else if (before)
                    before();
            },
            [shown, update, before, beforeUpdate](State& s) {
                if (CTransactionView* v = shown())
                    update(*v, s);
                else if (!before)
                    s.m_bEnabled = false;
                else if (beforeUpdate)
                    beforeUpdate(s);
            });
    };
    const auto entry = [](CTransactionView& v, State& s) { s.m_bEnabled = v.CanEnterEntry(); };
    share(
        kCmdEnterPurchase, [](CTransactionView& v) { v.OnEnterPurchase(); }, entry);
    share(
        kCmdEnterSale, [](CTransactionView& v) { v.OnEnterSale(); }, entry);
    share(
        kCmdDeleteSymbol, [](CTransactionView& v) { v.OnDeleteTransactions(); },
        [](CTransactionView& v, State& s) { s.m_bEnabled = v.CanDelete(); });
    share(
        kCmdSortAscending,
        [](CTransactionView& v) { v.SetSortColumn(v.GetModel().GetSortColumnId()); },
        [](CTransactionView& v, State& s) {
            s.m_nChecked = v.GetModel().IsSortAscending() ? 1 : 0;
        });

    // The Sort popup lists this list's columns while it is shown.
    if (QMenu* sort = frame.findChild<QMenu*>(QStringLiteral("sortMenu")))
        QObject::connect(sort, &QMenu::aboutToShow, view, [shown, sort] {
            if (CTransactionView* v = shown())
                v->BuildSortMenu(sort);
        });

    // The context menu: "Enter P&urchase...", "Enter S&ale...", a separator,
    // "P&roperties...", with the window's actions and their enabling rules.
    auto* menu = new QMenu(view);
    menu->setObjectName(QStringLiteral("transactionMenu"));
    menu->addAction(table.Action(kCmdEnterPurchase));
    menu->addAction(table.Action(kCmdEnterSale));
    menu->addSeparator();
    menu->addAction(table.Action(kCmdProperties));
    CCommandTable* commands = &table;
    view->SetContextMenu([menu, commands] {
        commands->UpdateMenu(menu);
        return menu;
    });
    table.UpdateAll();
    return view;
}

bool ShowListPane(CMainFrame& frame, bool transactions) {
    QWidget* old = frame.SecuritiesPane();
    if (transactions) {
        if (qobject_cast<CBaseReportView*>(old) == nullptr)
            return false;
        InstallTransactionList(frame);
    } else {
        if (ShownTransactions(frame) == nullptr)
            return false;
        InstallSecurityList(frame);
    }
    // Gone now, not at the next turn of the event loop: the replaced list stops
    // following the document at once.
    delete old;
    return true;
}

void InstallListPaneCommands(CMainFrame& frame) {
    CCommandTable& table = frame.Commands();
    CMainFrame* f = &frame;
    table.SetHandler(
        kCmdSecurities, [f] { ShowListPane(*f, false); },
        [f](State& s) {
            s.m_nChecked = qobject_cast<CBaseReportView*>(f->SecuritiesPane()) != nullptr ? 1 : 0;
        });
    table.SetHandler(
        kCmdTransactions, [f] { ShowListPane(*f, true); },
        [f](State& s) { s.m_nChecked = ShownTransactions(*f) != nullptr ? 1 : 0; });

    auto* holder = new CPrinterHolder(&frame);
    table.SetHandler(
        kCmdFilePrint,
        [f, holder] {
            QPrinter& printer = holder->Printer();
            QPrintDialog dialog(&printer, f);
            dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
            if (dialog.exec() == QDialog::Accepted)
                PrintShownList(*f, printer);
        },
        [f](State& s) { s.m_bEnabled = ListHasRows(*f); });
    table.SetHandler(
        kCmdFilePrintPreview,
        [f, holder] {
            QPrinter& printer = holder->Printer();
            QPrintPreviewDialog preview(&printer, f);
            preview.setObjectName(QStringLiteral("printPreview"));
            QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, f,
                             [f](QPrinter* p) { PrintShownList(*f, *p); });
            preview.exec();
        },
        [f](State& s) { s.m_bEnabled = ListHasRows(*f); });
    table.SetHandler(kCmdFilePrintSetup, [f, holder] {
        QPageSetupDialog dialog(&holder->Printer(), f);
        dialog.exec();
    });
    table.UpdateAll();
}
