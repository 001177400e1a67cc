// The main of every test program: a QApplication on the offscreen platform, so tests can make
// widgets without a display, then GoogleTest.
#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Tests run side by side in processes of their own: each has its own temporary folder, so a
    // file name one test frees is never taken by another before the first looks again.
    QTemporaryDir temporary;
    if (temporary.isValid())
        qputenv("TMPDIR", QFile::encodeName(temporary.path()));
    // No test reaches a real scanner: SANE reads a configuration that names no backend, unless a
    // test names its own.
    QFile noBackends(temporary.filePath(QStringLiteral("dll.conf")));
    if (temporary.isValid() && noBackends.open(QIODevice::WriteOnly))
        qputenv("SANE_CONFIG_DIR", QFile::encodeName(temporary.path()));
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
