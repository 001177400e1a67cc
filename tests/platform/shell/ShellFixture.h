#pragma once
// A sandbox for the file-system tests: a temporary folder with its own trash (XDG_DATA_HOME points
// into it, so nothing reaches the user's trash), helpers to make and read files, and message boxes
// answered by the test.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

class ShellSandbox : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    QString Path(const QString& relative) const { return m_dir.path() + "/" + relative; }
    void Write(const QString& relative, const QByteArray& content) const;
    void WriteAbsolute(const QString& path, const QByteArray& content) const;
    static QByteArray Read(const QString& path);
    void MakeFolder(const QString& relative) const;
    void MakeLink(const QString& linkTarget, const QString& relative) const;
    // Every entry below folder (relative paths, sorted), hidden ones and links included.
    static QStringList Tree(const QString& folder);
    // Boxes get this answer and are counted.
    void AnswerBoxes(int answer);
    int BoxesShown() const;

    QTemporaryDir m_dir;

private:
    QByteArray m_oldDataHome;
};

// Bytes that differ from block to block, so a copy that loses or repeats a block shows.
QByteArray PatternBytes(qint64 size);
