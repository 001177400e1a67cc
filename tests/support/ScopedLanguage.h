#pragma once
// Points the program's language texts at a language file written from the given text, for one
// test, and puts the file and sections in use before back when it ends.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include "QBUtils/LangHelper.h"

class ScopedLanguage {
public:
    explicit ScopedLanguage(const QByteArray& contents)
        : m_oldFile(g_oLangHelper.LanguageFile()), m_oldMain(g_oLangHelper.MainSection()),
          m_oldIds(g_oLangHelper.IdSection()) {
        const QString file = m_dir.filePath(QStringLiteral("language.ini"));
        QFile out(file);
        m_ok = out.open(QIODevice::WriteOnly) && out.write(contents) == contents.size();
        out.close();
        m_ok = g_oLangHelper.InitLanguage(file, QStringLiteral("QUORBEL"), QStringLiteral("IDSTR")) && m_ok;
    }
    ScopedLanguage(const ScopedLanguage&) = delete;
    ScopedLanguage& operator=(const ScopedLanguage&) = delete;
    ~ScopedLanguage() { g_oLangHelper.InitLanguage(m_oldFile, m_oldMain, m_oldIds); }

    // True when the file was written and taken.
    bool Ok() const { return m_ok; }

private:
    QTemporaryDir m_dir;
    QString m_oldFile, m_oldMain, m_oldIds;
    bool m_ok = false;
};
