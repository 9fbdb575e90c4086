// The program's entry point: the application object does the rest.
#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setOrganizationName("Brantholm");
    QApplication::setApplicationName("Quorvane");
    return 0;
}
