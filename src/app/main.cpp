// The program's entry point: the application object, then the window on the document
// named on the command line (or the last one).
#include <QApplication>

#include "app/app_frame.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setOrganizationName("Brantholm");
    QApplication::setApplicationName("Quorvane");

    std::string path;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (!arg.empty() && arg[0] != '-' && arg[0] != '/')
            path = arg;
        else if (arg.size() > 1 && arg[0] == '/' && arg.find('/', 1) != std::string::npos)
            path = arg;  // an absolute path, not a "/switch"
    }
    CAppFrame frame;
    if (!frame.Start(path))
        return 1;
    return QApplication::exec();
}
