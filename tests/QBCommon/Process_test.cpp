#include <QDeadlineTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include "QBCommon/Process.h"
#include "platform/MessageBox.h"
#include "platform/shell/PathEncoding.h"

namespace {

// The started program runs on its own; wait until its output is complete.
QByteArray WaitForFile(const QString& path) {
    QDeadlineTimer deadline(20000);
    while (!deadline.hasExpired()) {
        if (QFile::exists(path + ".done")) {
            QFile file(path);
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        }
        QThread::msleep(10);
    }
    return QByteArray("timed out");
}

} // namespace

TEST(Process, StartsTheProgramWithEachArgumentWhole) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString out = dir.filePath("it's \"quoted\" $(name).txt");
    const QString name = "/b \"a b\"; rm -rf ~ 'x'";
    // The script writes its arguments, one per line; the file names reach it as plain words.
    ASSERT_TRUE(
        _CreateProcess("/bin/sh", {"-c", R"(printf '%s\n' "$@" > "$1"; : > "$1.done")", "sh", out, name}));
    EXPECT_EQ(WaitForFile(out), (out + "\n" + name + "\n").toUtf8());
}

TEST(Process, EmptyArgumentListStartsWithNoArguments) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString script = dir.filePath("count.sh");
    {
        QFile file(script);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QString("#!/bin/sh\necho $# > '%1/out'\n: > '%1/out.done'\n").arg(dir.path()).toUtf8());
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    ASSERT_TRUE(_CreateProcess(script));
    EXPECT_EQ(WaitForFile(dir.filePath("out")), "0\n");
}

// The argument reaches the program as text, which would name the look-alike "bad\xef\xbf\xbd.jpg".
TEST(Process, RefusesANameOfRawBytesWithAMessage) {
    QStringList shown;
    SetMessageBoxHook([&shown](const MessageBoxRequest& box) {
        shown << box.text;
        return IDOK;
    });
    EXPECT_FALSE(_CreateProcess("/bin/true", {DecodePath("/tmp/bad\xff.jpg")}));
    SetMessageBoxHook({});
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(
        shown.first().startsWith(QString::fromUtf8("\"/tmp/bad\xef\xbf\xbd.jpg\" cannot be handed on")))
        << shown.first().toStdString();
}

TEST(Process, RefusesACommandLineOverTheLimit) {
    // A blank, the arguments joined by blanks, and the terminator: 518 characters of arguments fit.
    const QStringList fits = {QString(300, u'a'), QString(217, u'b')};
    ASSERT_EQ(1 + fits.join(' ').size() + 1, kMaxCommandLine);
    EXPECT_TRUE(_CreateProcess("/bin/true", fits));
    const QStringList tooLong = {QString(300, u'a'), QString(218, u'b')};
    EXPECT_FALSE(_CreateProcess("/bin/true", tooLong));
    EXPECT_FALSE(_CreateProcess("/bin/true", {QString(519, u'x')}));
    EXPECT_TRUE(_CreateProcess("/bin/true", {QString(518, u'x')}));
}

TEST(Process, ReportsAProgramThatCannotStart) {
    QTemporaryDir dir;
    EXPECT_FALSE(_CreateProcess(dir.filePath("no-such-program")));
    EXPECT_FALSE(_CreateProcess(""));
}
