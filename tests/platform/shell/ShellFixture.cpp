/*
 * Implements the sandbox the file-system tests share. SetUp moves XDG_DATA_HOME into the temporary
 * folder and installs a message box hook; TearDown removes the hooks and puts the variable back,
 * so one test's settings don't reach the next. The box answer and count are globals of this file,
 * read by the hook that AnswerBoxes installs.
 */
#include "ShellFixture.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <unistd.h>

#include "platform/MessageBox.h"
#include "platform/shell/SafeFile.h"

void ShellSandbox::SetUp() {
    ASSERT_TRUE(m_dir.isValid());
    m_oldDataHome = qgetenv("XDG_DATA_HOME");
    MakeFolder("data");
    qputenv("XDG_DATA_HOME", QFile::encodeName(Path("data")));
    ClearShownMessageBoxes();
    // Until a test calls AnswerBoxes, boxes are cancelled without being counted.
    SetMessageBoxHook([](const MessageBoxRequest&) { return IDCANCEL; });
}

void ShellSandbox::TearDown() {
    SetMessageBoxHook({});
    SafeFile::SetWriteHook({});
    SafeFile::SetRenameHook({});
    // qgetenv gives a null array for an unset variable and an empty one for a variable set to
    // nothing, so both states are restored as they were.
    if (m_oldDataHome.isNull())
        qunsetenv("XDG_DATA_HOME");
    else
        qputenv("XDG_DATA_HOME", m_oldDataHome);
}

void ShellSandbox::Write(const QString& relative, const QByteArray& content) const {
    WriteAbsolute(Path(relative), content);
}

void ShellSandbox::WriteAbsolute(const QString& path, const QByteArray& content) const {
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_EQ(file.write(content), content.size());
}

QByteArray ShellSandbox::Read(const QString& path) {
    QFile file(path);
    // The marker keeps a file that can't be opened apart from an empty one.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void ShellSandbox::MakeFolder(const QString& relative) const {
    ASSERT_TRUE(QDir().mkpath(Path(relative)));
}

void ShellSandbox::MakeLink(const QString& linkTarget, const QString& relative) const {
    ASSERT_EQ(
        ::symlink(QFile::encodeName(linkTarget).constData(), QFile::encodeName(Path(relative)).constData()),
        0);
}

QStringList ShellSandbox::Tree(const QString& folder) {
    QStringList entries;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        entries << QDir(folder).relativeFilePath(it.next());
    entries.sort();
    return entries;
}

namespace {
int g_answer = IDCANCEL;
int g_boxes = 0;
} // namespace

void ShellSandbox::AnswerBoxes(int answer) {
    g_answer = answer;
    // The count restarts here and not in SetUp, so call this before relying on BoxesShown.
    g_boxes = 0;
    SetMessageBoxHook([](const MessageBoxRequest&) {
        ++g_boxes;
        return g_answer;
    });
}

int ShellSandbox::BoxesShown() const {
    return g_boxes;
}

QByteArray PatternBytes(qint64 size) {
    QByteArray bytes(size, Qt::Uninitialized);
    // The fixed start value makes the bytes repeatable: a shorter result is the beginning of a
    // longer one.
    quint32 state = 2463534242u;
    for (qint64 i = 0; i < size; ++i) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        bytes[i] = char(state);
    }
    return bytes;
}
