// The main window: start-up to the first painted window on a document of 10,000
// securities, against a QMainWindow with a QTableView over a QStandardItemModel that
// holds the same 10,000 rows of seven texts; and the longest stall of the ui thread
// while 1,000 quote answers arrive in one burst for that document, against the 50 ms
// that a single event-loop iteration may take (the baseline is that budget).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/ledgerwick_app.h"
#include "document/ledgerwick_doc.h"
#include "document/quiet_frame.h"
#include "document/stock_fields.h"
#include "document/stock_info.h"
#include "platform/qt/cp1252.h"
#include "platform/settings_store.h"
#include "quote_sim.h"
#include "quotes/request_scheduler.h"
#include "quotes/server_params.h"

namespace {

// Times the real program and plain Qt widgets on one shared document, which is generated in a
// temporary folder on first use. Each program run gets its own in-memory settings store and an
// environment with a fixed clock and automatic message-box answers, so no user input is needed.
// The start-up pair stops its clock once a paint event has been seen. The burst benchmark sends
// requests through a local quote simulator while a zero-interval timer records the longest gap
// between event-loop turns. All results are reported as manual times, so set-up and teardown stay
// out of them.
constexpr int kSecurities = 10000;
constexpr int kBurst = 1000;
constexpr int64_t kNow = 1797624000;
constexpr int kFields[] = {kFieldSymbol,        kFieldName,   kFieldPrice,     kFieldChange,
                           kFieldPercentChange, kFieldVolume, kFieldLastUpdate};

// The folder is created on the first call and removed with its contents when the static is
// destroyed at exit, so the files last through all benchmarks.
QTemporaryDir& Folder() {
    static QTemporaryDir dir;
    return dir;
}

std::string FolderPath(const char* name) {
    return Folder().filePath(name).toStdString();
}

// The document of 10,000 securities and a server-parameters file beside it, written
// once.
const std::string& DocumentFile() {
    // The lambda runs on the first call alone; later calls return the stored path. A failed save
    // aborts, since the benchmarks that open the document would have nothing to load.
    static const std::string path = [] {
        CQuietFrame frame(kNow, kIdOk);
        CLedgerwickDoc doc(frame);
        doc.OnNewDocument();
        const int tech = doc.AddCategory("Tech");
        for (int i = 0; i < kSecurities; ++i) {
            CStockInfo* s = doc.GetSymbol(doc.AddSymbol("SYM" + std::to_string(i)));
            s->m_strName = "Security number " + std::to_string(i);
            s->m_strExchange = "NYSE";
            s->m_dPrice = 10 + i * 0.01;
            // Cycles through seven values from -0.375 to 0.375, so falls, rises and zero all
            // occur: i = 0 gives -0.375, i = 3 gives 0 and i = 6 gives 0.375.
            s->m_dChange = (i % 7 - 3) * 0.125;
            s->m_dVolume = 1000 + i;
            s->m_tLastUpdate = kNow - 60;
            // Indexes 0, 3, 6 up to 9999 match, which puts 3,334 securities in the category.
            if (i % 3 == 0)
                doc.AddSymbolToCategory(s, tech);
        }
        const std::string file = FolderPath("bench.stk");
        if (!doc.OnSaveDocument(file))
            std::abort();
        // Lands in the folder that Environment lists in m_serverFileDirs. The temporary stream
        // closes at the end of the statement, so the file is complete before the path is returned.
        std::ofstream(FolderPath("qvn.dat"), std::ios::binary)
            << CServerFile::EncodeImage("[System]\r\nVersion=1188000\r\n");
        return file;
    }();
    return path;
}

// Sets a flag when the widget paints itself the first time.
class CPaintWatch : public QObject {
public:
    bool m_bPainted = false;
    // The filter sees the event before the widget does and passes it on through the base class, so
    // the widget still paints.
    bool eventFilter(QObject* object, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            m_bPainted = true;
        return QObject::eventFilter(object, event);
    }
};

// Pumps events until the watch has seen a paint, or gives up after about 20 seconds without
// reporting it.
void WaitForPaint(QWidget& window, CPaintWatch& watch) {
    QElapsedTimer timeout;
    timeout.start();
    while (!watch.m_bPainted && timeout.elapsed() < 20000)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    (void)window;
}

void FillStore(CMemorySettingsStore& store, int port) {
    store.WriteNumber(kSectionSettings, "profile_version", 3);
    store.WriteNumber(kSectionSettings, "systray", 0);
    store.WriteNumber(kSectionSettings, "autoupdate", 0);
    store.WriteNumber(kSectionSettings, "max_connections", kBurst);
    store.WriteNumber(kSectionSettings, "multiquote", 0);
    store.WriteNumber(kSectionSettings, "inactivity_timeout", 0);
    // Port 0 writes no proxy settings, as in the start-up benchmark. A positive port, here the
    // simulator's, names a proxy on the local machine.
    if (port > 0) {
        store.WriteNumber(kSectionSettings, "proxy_enabled", 1);
        store.WriteText(kSectionSettings, "proxy_host", "127.0.0.1");
        store.WriteNumber(kSectionSettings, "proxy_port", port);
    }
}

// The environment keeps a pointer to the store, so the store must outlive the program built from
// it; callers declare it before the app. The message-box function returns kIdOk at once, so no box
// waits for a click.
CFrameEnvironment Environment(CMemorySettingsStore& store) {
    CFrameEnvironment env;
    env.m_pStore = &store;
    env.m_fnClock = [] { return kNow; };
    env.m_serverFileDirs = {Folder().path().toStdString()};
    env.m_bTrayAllowed = false;
    env.m_bStartTimer = false;
    env.m_fnMessageBox = [](const std::string&, int) { return static_cast<int>(kIdOk); };
    return env;
}

// The dialogs are switched off before InitInstance, and the document path is passed as if given on
// the command line. A failed start aborts rather than producing a meaningless time.
std::unique_ptr<CLedgerwickApp> StartProgram(CMemorySettingsStore& store) {
    auto app = std::make_unique<CLedgerwickApp>(Environment(store));
    app->m_bStartupDialogs = false;
    CLedgerwickCommandLineInfo info;
    info.Parse({DocumentFile()});
    if (!app->InitInstance(info))
        std::abort();
    return app;
}

void BM_StartToFirstPaint(benchmark::State& state) {
    // Writes the document now, so that the first iteration doesn't include generating it.
    DocumentFile();
    for (auto _ : state) {
        CMemorySettingsStore store;
        FillStore(store, 0);
        CPaintWatch watch;
        QElapsedTimer timer;
        // The span covers constructing the app, InitInstance with the document, and the wait for
        // the paint. Filling the store comes before it.
        timer.start();
        auto app = StartProgram(store);
        app->GetMainFrame()->installEventFilter(&watch);
        WaitForPaint(*app->GetMainFrame(), watch);
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
        // The time is already taken, so removing the filter, destroying the app and handling
        // leftover events don't count.
        app->GetMainFrame()->removeEventFilter(&watch);
        app.reset();
        QApplication::processEvents();
    }
}
BENCHMARK(BM_StartToFirstPaint)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_StartToFirstPaint_Baseline(benchmark::State& state) {
    // The same texts the program shows.
    std::vector<QString> texts;
    {
        CQuietFrame frame(kNow, kIdOk);
        CLedgerwickDoc doc(frame);
        // Loading and converting the texts happens before the loop, so the baseline pays for
        // building and showing the widgets but not for reading the file.
        if (!doc.OnOpenDocument(DocumentFile()))
            std::abort();
        for (int i = 0; i < doc.GetSymbolCount(); ++i)
            for (int field : kFields)
                texts.push_back(FromCp1252(doc.GetSymbol(i)->GetFieldText(field, false, frame)));
    }
    for (auto _ : state) {
        CPaintWatch watch;
        QElapsedTimer timer;
        timer.start();
        auto window = std::make_unique<QMainWindow>();
        // The window owns the model as its parent, the model takes over the items, and
        // setCentralWidget hands over the view, so resetting the window frees them all.
        auto* model = new QStandardItemModel(kSecurities, 7, window.get());
        // The texts lie row after row, seven to a row in kFields order: row 2, column 3 is text
        // 17. The 7 must match the number of entries in kFields.
        for (int r = 0; r < kSecurities; ++r)
            for (int c = 0; c < 7; ++c)
                model->setItem(r, c, new QStandardItem(texts[r * 7 + c]));
        auto* view = new QTableView;
        view->setModel(model);
        window->setCentralWidget(view);
        window->resize(900, 520);
        window->installEventFilter(&watch);
        window->show();
        WaitForPaint(*window, watch);
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
        window->removeEventFilter(&watch);
        window.reset();
        QApplication::processEvents();
    }
}
BENCHMARK(BM_StartToFirstPaint_Baseline)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

// The longest gap between two turns of the event loop, seen by a zero-interval timer.
class CStallMeter {
public:
    CStallMeter() {
        // A zero-interval timer fires when the event loop has handled its pending events, so a
        // long gap between ticks means something held the thread. With ticks at 2, 5 and 47 ms the
        // gaps are 3 and 42, and 42 is kept. The first tick just sets the starting point, because
        // m_last is -1.
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            const qint64 now = m_clock.nsecsElapsed();
            if (m_last >= 0 && now - m_last > m_longest)
                m_longest = now - m_last;
            m_last = now;
        });
        m_timer.setInterval(0);
    }
    void Start() {
        m_clock.start();
        m_last = -1;
        m_longest = 0;
        m_timer.start();
    }
    void Stop() { m_timer.stop(); }
    double LongestSeconds() const { return m_longest / 1e9; }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = -1;
    qint64 m_longest = 0;
};

void BM_QuoteBurstLongestStall(benchmark::State& state) {
    quotesim::CQuoteSim sim;
    if (!sim.Start())
        std::abort();
    // Quote prices run from 20 to 29.99, while the document gives the same securities 10 to 19.99.
    // The ranges don't overlap, which is what lets the count below tell an answered security from
    // an untouched one.
    for (int i = 0; i < kBurst; ++i) {
        quotesim::SimQuote q;
        q.symbol = "SYM" + std::to_string(i);
        q.name = "Security number " + std::to_string(i);
        q.price = 20 + i * 0.01;
        q.change = 0.25;
        q.prevClose = q.price - q.change;
        q.volume = 5000 + i;
        sim.SetQuote(q);
    }
    int64_t answered = 0;
    for (auto _ : state) {
        CMemorySettingsStore store;
        FillStore(store, sim.GetPort());
        auto app = StartProgram(store);
        CLedgerwickDoc& doc = app->GetMainFrame()->GetDocument();
        // Handles events left from start-up before the meter runs, so they aren't taken for a
        // stall caused by quotes.
        QApplication::processEvents();
        CStallMeter meter;
        meter.Start();
        for (int i = 0; i < kBurst; ++i)
            doc.GetScheduler()->StartRequest(doc.GetSymbol(i));
        QElapsedTimer timeout;
        timeout.start();
        // Answers are handled inside processEvents on this thread, where the meter's timer also
        // ticks. The wait ends when no request is active, or after 60 seconds.
        while (doc.GetScheduler()->GetActiveCount() > 0 && timeout.elapsed() < 60000)
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        meter.Stop();
        state.SetIterationTime(meter.LongestSeconds());
        // A price of 20 or more can't come from the document, so it shows that the quote was
        // stored. Security 999 goes from 19.99 to 29.99.
        for (int i = 0; i < kBurst; ++i)
            answered += doc.GetSymbol(i)->m_dPrice >= 20 ? 1 : 0;
        app.reset();
        QApplication::processEvents();
    }
    sim.Stop();
    // Average per run: 1,000 means that every security of the burst was updated in each run.
    state.counters["answered"] = static_cast<double>(answered) / state.iterations();
}
BENCHMARK(BM_QuoteBurstLongestStall)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// The budget: one event-loop iteration may take 50 ms.
void BM_QuoteBurstLongestStall_Baseline(benchmark::State& state) {
    for (auto _ : state)
        state.SetIterationTime(0.050);
}
BENCHMARK(BM_QuoteBurstLongestStall_Baseline)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    // Must precede the QApplication, which picks its platform plugin when constructed. A value
    // already set by the user is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
