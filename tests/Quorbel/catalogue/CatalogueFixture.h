#pragma once
// A per-user folder tree in a temporary folder, with the application's paths pointing into it
// and the catalogue object deleted after each test.
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>

#include "QBUtils/LangHelper.h"
#include "Quorbel/catalogue/CDBManager2.h"
#include "Quorbel/catalogue/CppSQLite3DB.h"
#include "tests/Quorbel/catalogue/FactServices.h"

// Readable failure messages for texts.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

class CatalogueFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        // A catalogue object an earlier test left (a worker's test makes one) would keep that
        // test's folder.
        CDBManager2::DeleteInstance();
        m_facts = std::make_unique<FactServices>(m_dir.filePath("data"));
    }
    void TearDown() override {
        CDBManager2::DeleteInstance();
        g_oLangHelper.InitLanguage(QString(), QString(), QString());
        m_facts.reset();
    }

    void SetVersion(const QString& version) { m_facts->SetVersion(version); }
    FactServices& App() { return *m_facts; }
    QString MainPath() { return App().DatabaseFolder() + "/qb_main.db"; }
    CppSQLite3DB& DB() { return CDBManager2::GetInstance()->GetDB(); }

    static QByteArray Bytes(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    static void Write(const QString& path, const QByteArray& bytes) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    QTemporaryDir m_dir;
    std::unique_ptr<FactServices> m_facts;
};
