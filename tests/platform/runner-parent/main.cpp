// What the process runner's test kills: a program that starts another through the process
// runner and waits for it, as the program does with the compressor and the optimiser.
//
//     roamcraft-test-runner-parent <program> [argument...]
#include "platform/ProcessRunner.h"

#include <QCoreApplication>
#include <QStringList>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList arguments = QCoreApplication::arguments().mid(1);
    if (arguments.isEmpty())
        return 2;
    const QString program = arguments.takeFirst();
    platform::QtProcessRunner runner;
    return runner.runAndWait(program, arguments, platform::WindowStyle::Hidden);
}
