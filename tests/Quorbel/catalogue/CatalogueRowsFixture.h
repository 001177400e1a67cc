#pragma once
// An initialised catalogue in a temporary folder, with helpers to read its rows back.
#include <QDeadlineTimer>
#include <QDir>
#include <QRecursiveMutex>
#include <QSemaphore>
#include <QThread>
#include <functional>

#include "CatalogueFixture.h"
#include "Quorbel/catalogue/CDBMonitor.h"

class CatalogueRowsFixture : public CatalogueFixture {
protected:
    void SetUp() override {
        CatalogueFixture::SetUp();
        ASSERT_EQ(CDBManager2::Initialize(), 1);
    }
    CDBManager2& Manager() { return *CDBManager2::GetInstance(); }

    int Count(const QString& table) { return DB().ExecScalar("SELECT COUNT(*) FROM " + table + ";"); }
    // The first column of a one-row query as text; "NULL" for NULL, "" for no row.
    QString Value(const QString& sql) {
        CppSQLite3Query q = DB().ExecQuery(sql);
        if (q.Eof())
            return QString();
        return q.FieldIsNull(0) ? QStringLiteral("NULL") : q.GetFieldText(0);
    }
    // A folder made inside the temporary folder; its absolute path.
    QString MakeDir(const QString& relative) {
        const QString path = m_dir.filePath(relative);
        EXPECT_TRUE(QDir().mkpath(path));
        return path;
    }

    // Whether `operation` returns while another thread holds the catalogue lock, that is without
    // taking the guard. An operation that does wait is let go after ten seconds, so a fault fails
    // the test instead of hanging it.
    static bool ReturnsWithoutTheLock(const std::function<void()>& operation) {
        QSemaphore held, release;
        QThread* holder = QThread::create([&] {
            CDBMonitor::CatalogueLock().lock();
            held.release();
            release.acquire();
            CDBMonitor::CatalogueLock().unlock();
        });
        holder->start();
        held.acquire();
        QThread* runner = QThread::create(operation);
        runner->start();
        const bool returned = runner->wait(QDeadlineTimer(10000));
        release.release();
        runner->wait();
        holder->wait();
        delete runner;
        delete holder;
        return returned;
    }
};
