// The writer that the tests on Windows kill part-way (Windows has no fork):
// stages COUNT files ("staged<i>.json") in FOLDER with fileIo::FolderWriter,
// says "staged" on its output and waits to be ended with TerminateProcess,
// so that nothing of it runs after the kill. See crashWhileStaging in
// testSupport.h.
//
// Usage: stagingWriter FOLDER COUNT
#include "io/fileIo.h"

#include <QCoreApplication>
#include <QStringList>
#include <chrono>
#include <cstdio>
#include <thread>

int main(int argc, char** argv) {
    const QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 3)
        return 2;
    fileIo::FolderWriter writer(arguments.at(1));
    const int count = arguments.at(2).toInt();
    for (int i = 0; i < count; ++i)
        writer.stage(QStringLiteral("staged%1.json").arg(i), "{}");
    std::printf("staged\n");
    std::fflush(stdout);
    for (;;)
        std::this_thread::sleep_for(std::chrono::hours(1));
}
