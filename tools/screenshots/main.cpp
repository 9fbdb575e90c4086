// screenshots: starts the program's main window offscreen on the demo document, with
// quotes from the local quote service, under a fixed clock and time zone, and writes a
// PNG of each window in the table below.
//
//   screenshots --doc DEMO.stk --dat QVN.DAT --symbols SYMBOLS.txt --out DIR
//
// Run it with QT_QPA_PLATFORM=offscreen (the Makefile's `screenshots` target does).
// Adding a window is one entry in kShots: its file name and how to get the widget.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPixmap>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProgressBar>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/ledgerwick_app.h"
#include "dialogs/date_edit.h"
#include "dialogs/download_dlg.h"
#include "dialogs/purchase_dlg.h"
#include "dialogs/range_dlg.h"
#include "dialogs/sale_dlg.h"
#include "dialogs/select_dlg.h"
#include "dialogs/set_value_dlg.h"
#include "dialogs/split_dlg.h"
#include "dialogs/sym_categories_dlg.h"
#include "dialogs/symbol_lookup_dlg.h"
#include "document/ledgerwick_doc.h"
#include "document/purchase_record.h"
#include "document/stock_info.h"
#include "listviews/base_report_view.h"
#include "listviews/list_printing.h"
#include "listviews/list_view_ex.h"
#include "listviews/security_list_commands.h"
#include "listviews/transaction_pane.h"
#include "listviews/transaction_view.h"
#include "mainframe/main_frame.h"
#include "platform/settings_store.h"
#include "quote_sim.h"
#include "quotes/server_list.h"

namespace {

// Friday 18 December 2026, 14:59 in New York: markets open, a working day.
constexpr const char* kTimeZone = "America/New_York";
constexpr int kYear = 2026, kMonth = 12, kDay = 18, kHour = 14, kMinute = 59;

struct CShot {
    const char* m_pszName;
    // The widget to grab (it may open a window first); null to skip.
    std::function<QWidget*(CLedgerwickApp&)> m_fnWidget;
};

// The first security of the demo document that holds shares (else the first one).
CStockInfo* PortfolioStock(CLedgerwickDoc& doc) {
    for (int i = 0; i < doc.GetSymbolCount(); ++i) {
        CStockInfo* s = doc.GetSymbol(i);
        if (!s->IsCashAccount() && !s->m_purchases.empty())
            return s;
    }
    return doc.GetSymbolCount() > 0 ? doc.GetSymbol(0) : nullptr;
}

// Dialogs made for the pictures; deleted before the program's objects they refer to.
std::vector<std::unique_ptr<QWidget>> g_kept;

// A dialog kept until the pictures are taken, filled and laid out like when it opens.
template <typename Dlg>
QWidget* Keep(Dlg* dlg) {
    g_kept.emplace_back(dlg);
    dlg->OnInitDialog();
    dlg->show();
    return dlg;
}

QWidget* PurchaseShot(CLedgerwickApp& app) {
    CMainFrame* frame = app.GetMainFrame();
    CStockInfo* stock = PortfolioStock(frame->GetDocument());
    if (!stock)
        return nullptr;
    auto* dlg = new CPurchaseDlg(frame->GetDocument(), *stock, *frame);
    Keep(dlg);
    dlg->SharesEdit()->setText("100");
    dlg->CommissionEdit()->setText("2%");
    dlg->OnValueChange();
    return dlg;
}

QWidget* SaleShot(CLedgerwickApp& app) {
    CMainFrame* frame = app.GetMainFrame();
    CStockInfo* stock = PortfolioStock(frame->GetDocument());
    if (!stock)
        return nullptr;
    auto* dlg = new CSaleDlg(frame->GetDocument(), *stock, *frame);
    Keep(dlg);
    dlg->SharesEdit()->setText("50");
    dlg->CommissionEdit()->setText("9.95");
    dlg->ValidateEntries();
    return dlg;
}

QWidget* CalendarShot(CLedgerwickApp& app) {
    auto* edit = static_cast<CPurchaseDlg*>(PurchaseShot(app));
    if (!edit)
        return nullptr;
    edit->DateEdit()->OnDropDown();
    return edit->DateEdit()->Calendar();
}

QWidget* SelectShot(CLedgerwickApp&) {
    auto* dlg = new CSelectDlg;
    dlg->m_namedItems = {{"@BROKERAGE", nullptr}, {"@SAVINGS", nullptr}};
    dlg->m_strCaption = "Select";
    return Keep(dlg);
}

// The list with a holding (and so the totals row), an alert and an unknown symbol:
// the first security gets a lot, the second an active alert, the third the unknown
// mark.
QWidget* ListFilled(CLedgerwickApp& app) {
    CMainFrame* frame = app.GetMainFrame();
    CLedgerwickDoc& doc = frame->GetDocument();
    if (doc.GetSymbolCount() < 3)
        return frame;
    CStockInfo* held = doc.GetSymbol(0);
    if (held->GetTotalShares() == 0) {
        auto lot = std::make_unique<CPurchaseRecord>();
        lot->m_dShares = 100;
        lot->m_dPrice = held->m_dPrice * 0.9;
        lot->m_dCommission = 9.95;
        held->m_purchases.push_back(std::move(lot));
    }
    doc.GetSymbol(1)->m_bAlertActive = true;
    doc.GetSymbol(2)->m_bUnknown = true;
    doc.RebuildPortfolio();
    for (int i = 0; i < 3; ++i)
        doc.UpdateAllViews(nullptr, kHintRowAndTotals, doc.GetSymbol(i));
    return frame;
}

// The lookup dialog after a search for "AT&T" on the first service with a lookup
// (the first record gets a lookup host for the picture when none has one).
QWidget* LookupShot(CLedgerwickApp& app) {
    CMainFrame* frame = app.GetMainFrame();
    CServerList* servers = frame->GetServerList();
    if (servers == nullptr || servers->GetCount() == 0)
        return nullptr;
    CServerInfo* chosen = nullptr;
    for (int i = 0; i < servers->GetCount() && chosen == nullptr; ++i) {
        CServerInfo* s = servers->GetServer(i);
        if (!s->m_strLurl.empty() && s->m_nLt == 0 && s->m_nEnabled)
            chosen = s;
    }
    if (chosen == nullptr) {
        chosen = servers->GetServer(servers->FindServerById(0));
        if (chosen == nullptr)
            return nullptr;
        chosen->m_strLurl = "lookup.example";
    }
    frame->GetSettings().m_nLookupServer = chosen->m_nId;
    auto* dlg = new CSymbolLookupDlg(*frame, frame->GetDocument(), nullptr);
    g_kept.emplace_back(dlg);
    dlg->CompanyEdit()->setText("AT&T");
    const std::string key = chosen->m_strLiK;
    const std::string end(1, chosen->m_cLiT ? chosen->m_cLiT : '"');
    const std::string nameKey = chosen->m_strLnK;
    const std::string nameEnd(1, chosen->m_cLnT ? chosen->m_cLnT : '<');
    std::vector<std::string> page;
    const char* const rows[][2] = {{"T", "AT&T Inc."},
                                   {"TBB", "AT&T Inc. 5.350% Global Notes due 2066"},
                                   {"TBC", "AT&T Inc. 5.625% Global Notes due 2067"},
                                   {"ATTL", "AT&T Latin America Corp."}};
    page.push_back("<a href=\"" + key + "FIRST" + end + ">");  // a heading some services drop
    page.push_back(nameKey + "Symbol" + nameEnd);
    for (const auto& row : rows) {
        std::vector<std::string> entry(static_cast<size_t>(std::max(chosen->m_nLnO, 0) + 1));
        entry[0] = "<a href=\"" + key + row[0] + end + ">";
        entry.back() += nameKey + row[1] + nameEnd;
        page.insert(page.end(), entry.begin(), entry.end());
    }
    page.push_back("<a href=\"" + chosen->m_strLnxuK + "AT%26T&p=2" + chosen->m_strLnxuT + ">" +
                   chosen->m_strLnxK + "</a>");
    dlg->ShowPage(page);
    dlg->List()->selectRow(0);
    dlg->show();
    return dlg;
}

QWidget* DownloadShot(CLedgerwickApp& app) {
    auto* dlg = new CDownloadDlg(*app.GetMainFrame(), nullptr);
    g_kept.emplace_back(dlg);
    dlg->setWindowTitle("Downloading requested file...");
    dlg->StatusLabel()->setText("Received 12.5K...");
    dlg->ProgressBar()->setValue(40);
    dlg->show();
    return dlg;
}

// The categories of the first two securities of the demo document.
QWidget* CategoriesShot(CLedgerwickApp& app) {
    CLedgerwickDoc& doc = app.GetMainFrame()->GetDocument();
    auto* dlg = new CSymCategoriesDlg(doc);
    for (int i = 0; i < doc.GetSymbolCount() && i < 2; ++i)
        dlg->m_stocks.push_back(doc.GetSymbol(i));
    return Keep(dlg);
}

// The list's context menu for a selected security.
QWidget* ContextMenuShot(CLedgerwickApp& app) {
    auto* view = qobject_cast<CBaseReportView*>(app.GetMainFrame()->SecuritiesPane());
    if (view == nullptr || view->model()->rowCount() == 0)
        return nullptr;
    auto* commands = view->findChild<CSecurityListCommands*>();
    if (commands == nullptr)
        return nullptr;
    view->selectionModel()->select(view->model()->index(0, 0),
                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    QMenu* menu = commands->MakeContextMenu(CSecurityListCommands::kPopupSelected);
    menu->setParent(nullptr);
    g_kept.emplace_back(menu);
    menu->popup(view->mapToGlobal(QPoint(40, 40)));
    return menu;
}

// The transaction list in the window's pane, with a sale and a dividend added to the
// demo journal so the totals row of the realised gains shows.
QWidget* TransactionsShot(CLedgerwickApp& app) {
    CMainFrame* frame = app.GetMainFrame();
    CLedgerwickDoc& doc = frame->GetDocument();
    CStockInfo* stock = PortfolioStock(doc);
    if (stock != nullptr && !stock->m_purchases.empty()) {
        const CPurchaseRecord& lot = *stock->m_purchases.front();
        const auto add = [&doc, stock](int32_t kind, double shares, double price, double basis,
                                       double commission, int days) {
            auto t = std::make_unique<CTransaction>();
            t->m_strSymbol = stock->m_strSymbol;
            t->m_nKind = kind;
            t->m_dShares = shares;
            t->m_dPrice = price;
            t->m_dBasis = basis;
            t->m_dCommission = commission;
            t->m_tDate = doc.GetFrame().GetTickTime() - days * 86400;
            t->m_tEntry = doc.NewEntryTime();
            CTransaction* added = t.get();
            doc.AddTransaction(std::move(t));
            doc.UpdateAllViews(nullptr, kHintTransaction, added);
        };
        add(kTransSell, 25, lot.m_dPrice * 1.12, lot.m_dPrice, 9.95, 30);
        add(kTransDividend, 1, 48.5, 0, 0, 12);
    }
    ShowListPane(*frame, true);
    return frame;
}

// The print preview of the securities list, on its first page.
std::unique_ptr<QPrinter> g_printer;
QWidget* PrintPreviewShot(CLedgerwickApp& app) {
    CMainFrame* frame = app.GetMainFrame();
    ShowListPane(*frame, false);
    auto* list = qobject_cast<CBaseReportView*>(frame->SecuritiesPane());
    if (list == nullptr)
        return nullptr;
    g_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    auto* preview = new QPrintPreviewDialog(g_printer.get());
    g_kept.emplace_back(preview);
    QObject::connect(preview, &QPrintPreviewDialog::paintRequested, preview,
                     [frame, list](QPrinter* printer) {
                         CListPrintHeader header;
                         header.title = QString::fromStdString(frame->GetDocument().GetTitle());
                         header.time = frame->GetTickTime();
                         header.version = QString::fromStdString(frame->GetVersionText());
                         PrintList(*printer, *list->model(), header);
                     });
    preview->resize(880, 700);
    preview->show();
    // The page as wide as the window, from its top, so its texts can be read.
    if (auto* page = preview->findChild<QPrintPreviewWidget*>())
        page->fitToWidth();
    return preview;
}

const CShot kShots[] = {
    {"main_window", [](CLedgerwickApp& app) -> QWidget* { return app.GetMainFrame(); }},
    {"main_window_list", ListFilled},
    {"purchase_dialog", PurchaseShot},
    {"sale_dialog", SaleShot},
    {"calendar_popup", CalendarShot},
    {"select_dialog", SelectShot},
    {"split_dialog",
     [](CLedgerwickApp& app) -> QWidget* { return Keep(new CSplitDlg(*app.GetMainFrame())); }},
    {"set_value_dialog",
     [](CLedgerwickApp& app) -> QWidget* {
         auto* dlg = new CSetValueDlg(*app.GetMainFrame());
         dlg->m_strCaption = "Enter Dividend";
         dlg->m_tDate = app.GetMainFrame()->GetTickTime();
         dlg->m_strValue = "25.00";
         return Keep(dlg);
     }},
    {"define_range_dialog",
     [](CLedgerwickApp& app) -> QWidget* {
         auto* dlg = new CDateRangeDlg(*app.GetMainFrame());
         dlg->m_tStart = app.GetMainFrame()->GetTickTime() - 31449600;
         return Keep(dlg);
     }},
    {"symbol_lookup_dialog", LookupShot},
    {"download_dialog", DownloadShot},
    {"symbol_categories_dialog", CategoriesShot},
    {"list_context_menu", ContextMenuShot},
    {"transaction_list", TransactionsShot},
    {"print_preview", PrintPreviewShot},
};

int64_t FixedNow() {
    std::tm t{};
    t.tm_year = kYear - 1900;
    t.tm_mon = kMonth - 1;
    t.tm_mday = kDay;
    t.tm_hour = kHour;
    t.tm_min = kMinute;
    t.tm_isdst = -1;
    return static_cast<int64_t>(std::mktime(&t));
}

// "SYMBOL PRICE NAME..." lines; each security gets a small fixed change so the
// picture shows rises and falls the same way every time.
bool LoadSymbols(quotesim::CQuoteSim& sim, const std::string& path) {
    int n = 0;
    return quotesim::ReadSymbolFile(
        path, [&](const std::string& symbol, double price, const std::string& name) {
            const double change = ((n % 5) - 2) * 0.375 + 0.125;
            ++n;
            quotesim::SimQuote q;
            q.symbol = symbol;
            q.name = name.empty() ? symbol : name;
            q.price = price;
            q.change = change;
            q.prevClose = price - change;
            q.percent = q.prevClose != 0 ? change / q.prevClose * 100 : 0;
            q.open = q.prevClose;
            q.high = std::max(price, q.prevClose) + 0.5;
            q.low = std::min(price, q.prevClose) - 0.5;
            q.bid = price - 0.05;
            q.ask = price + 0.05;
            q.bidSize = q.askSize = 1000;
            q.volume = 100000 + 37500 * n;
            q.yearHigh = price * 1.3;
            q.yearLow = price * 0.7;
            q.lastSize = 100;
            q.hour = kHour;
            q.minute = kMinute - 1;
            q.month = kMonth;
            q.day = kDay;
            q.year = kYear % 100;
            sim.SetQuote(q);
        });
}

// True once every security of the document has a price.
bool AllQuoted(CLedgerwickDoc& doc) {
    for (int i = 0; i < doc.GetSymbolCount(); ++i) {
        const CStockInfo* s = doc.GetSymbol(i);
        if (!s->IsCashAccount() && s->m_dPrice == 0)
            return false;
    }
    return true;
}

void Pump(int ms) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
}

}  // namespace

int main(int argc, char** argv) {
    std::string doc, dat, symbols, out = "screenshots";
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string key = argv[i];
        if (key == "--doc")
            doc = argv[i + 1];
        else if (key == "--dat")
            dat = argv[i + 1];
        else if (key == "--symbols")
            symbols = argv[i + 1];
        else if (key == "--out")
            out = argv[i + 1];
    }
    if (doc.empty() || dat.empty()) {
        std::fprintf(stderr,
                     "usage: screenshots --doc DEMO.stk --dat QVN.DAT --symbols FILE --out DIR\n");
        return 2;
    }
    setenv("TZ", kTimeZone, 1);
    tzset();
    // The program's own folders (history, keys) go below the output folder.
    const QString work = QDir(QString::fromStdString(out)).absoluteFilePath("work");
    QDir().mkpath(work + "/config");
    QDir().mkpath(work + "/data");
    setenv("XDG_CONFIG_HOME", (work + "/config").toLocal8Bit().constData(), 1);
    setenv("XDG_DATA_HOME", (work + "/data").toLocal8Bit().constData(), 1);

    quotesim::CQuoteSim sim;
    if (!symbols.empty() && !LoadSymbols(sim, symbols)) {
        std::fprintf(stderr, "screenshots: cannot read %s\n", symbols.c_str());
        return 1;
    }
    if (!sim.Start()) {
        std::fprintf(stderr, "screenshots: the quote service did not start\n");
        return 1;
    }

    QApplication qapp(argc, argv);
    QApplication::setOrganizationName("Brantholm");
    QApplication::setApplicationName("Quorvane");
    QApplication::setQuitOnLastWindowClosed(false);

    CMemorySettingsStore store;
    store.WriteNumber(kSectionSettings, "profile_version", 3);
    store.WriteNumber(kSectionSettings, "proxy_enabled", 1);
    store.WriteText(kSectionSettings, "proxy_host", "127.0.0.1");
    store.WriteNumber(kSectionSettings, "proxy_port", sim.GetPort());
    store.WriteNumber(kSectionSettings, "autoupdate", 1);
    store.WriteNumber(kSectionSettings, "update_interval", 1);
    store.WriteNumber(kSectionSettings, "lastver", FixedNow());
    store.WriteNumber(kSectionSettings, "wp.showCmd", 1);
    store.WriteNumber(kSectionSettings, "wp.left", 0);
    store.WriteNumber(kSectionSettings, "wp.top", 0);
    store.WriteNumber(kSectionSettings, "wp.right", 900);
    store.WriteNumber(kSectionSettings, "wp.bottom", 520);

    CFrameEnvironment env;
    env.m_pStore = &store;
    env.m_fnClock = [] { return FixedNow(); };
    env.m_serverFileDirs = {QFileInfo(QString::fromStdString(dat)).absolutePath().toStdString()};
    env.m_bTrayAllowed = false;
    env.m_fnMessageBox = [](const std::string& text, int) {
        std::fprintf(stderr, "screenshots: message: %s\n", text.c_str());
        return kIdOk;
    };
    CLedgerwickApp app(env);
    app.m_bStartupDialogs = false;
    CLedgerwickCommandLineInfo info;
    info.Parse({QFileInfo(QString::fromStdString(doc)).absoluteFilePath().toStdString()});
    if (!app.InitInstance(info)) {
        std::fprintf(stderr, "screenshots: the program did not start\n");
        return 1;
    }
    // Quotes arrive within a few ticks; the picture waits for them (at most 15 s).
    QElapsedTimer waited;
    waited.start();
    while (!AllQuoted(app.GetMainFrame()->GetDocument()) && waited.elapsed() < 15000)
        Pump(100);
    Pump(1200);  // one more tick for the status panes

    QDir().mkpath(QString::fromStdString(out));
    int failures = 0;
    for (const CShot& shot : kShots) {
        QWidget* widget = shot.m_fnWidget(app);
        if (widget == nullptr)
            continue;
        Pump(200);
        const QString file =
            QDir(QString::fromStdString(out)).filePath(QString(shot.m_pszName) + ".png");
        if (!widget->grab().save(file)) {
            std::fprintf(stderr, "screenshots: cannot write %s\n", file.toLocal8Bit().constData());
            ++failures;
            continue;
        }
        std::printf("%s\n", file.toLocal8Bit().constData());
    }
    g_kept.clear();
    g_printer.reset();
    sim.Stop();
    return failures == 0 ? 0 : 1;
}
