// The program's entry point: the application object on the command line's document
// and switches.
#include <QApplication>

#include <cstdio>

#include "app/ledgerwick_app.h"
#include "app/start_options.h"

int main(int argc, char** argv) {
    CStartOptions options;
    std::string out;
    // "--help", "--version" and unknown "--words" are answered without a display.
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
    const int status = ParseStartArguments(args, options, out);
    if (status >= 0) {
        std::fputs(out.c_str(), status == 0 ? stdout : stderr);
        return status;
    }
    CLedgerwickApp theApp;
    if (!theApp.InitInstance(options))
        return 1;
    return QApplication::exec();
}
