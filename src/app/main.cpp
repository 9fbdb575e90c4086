// The program's entry point: the application object on the command line's document
// and switches.
#include <QApplication>

#include <cstdio>

#include "app/command_line.h"
#include "app/ledgerwick_app.h"
#include "app/start_options.h"
#include "quotes/net/inet_notify_wnd.h"

int main(int argc, char** argv) {
    // "--help", "--version" and unknown "--words" are answered without a display.
    std::string out;
    const int early = CheckEarlyArguments(argc, argv, out);
    if (early >= 0) {
        std::fputs(out.c_str(), early == 0 ? stdout : stderr);
        return early;
    }
    QApplication app(argc, argv);
    QApplication::setOrganizationName("Brantholm");
    QApplication::setApplicationName("Quorvane");
    // The window may live in the tray; the program ends when the window closes.
    QApplication::setQuitOnLastWindowClosed(false);

    // Qt has taken its own options ("-platform", "-display", ...) out by now.
    std::vector<std::string> args;
    const QStringList all = QApplication::arguments();
    for (qsizetype i = 1; i < all.size(); ++i)
        args.push_back(all[i].toLocal8Bit().toStdString());
    CLedgerwickCommandLineInfo info;
    info.Parse(args);
    int result = 0;
    {
        CLedgerwickApp theApp;
        if (!theApp.InitInstance(info))
            return 1;
        result = QApplication::exec();
    }
    // Secure requests closed with the window end on their workers within moments;
    // none may still be inside the network libraries when they are cleaned up.
    WaitForInetWorkers(3000);
    return result;
}
