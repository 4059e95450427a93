#include <QApplication>
#include <QTextStream>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QTextStream(stdout) << "Pelorix Roamcraft 1.1.12: its windows are not built yet.\n";
    return 0;
}
