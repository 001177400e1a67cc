#pragma once
// An initialised catalogue in a temporary folder, with helpers to make catalogue items and read
// their rows back.
#include <QDir>
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <thread>

#include "CatalogueFixture.h"
#include "Quorbel/catalogue/CDBMonitor.h"
#include "Quorbel/catalogue/CItemFile.h"
#include "Quorbel/catalogue/CItemFileStack.h"
#include "Quorbel/catalogue/CItemFolderSQL.h"

class CatalogueRowsFixture : public CatalogueFixture {
protected:
    void SetUp() override {
        CatalogueFixture::SetUp();
        ASSERT_EQ(CDBManager2::Initialize(), 1);
    }
    void TearDown() override {
        m_source.reset();
        CatalogueFixture::TearDown();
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
    // One column of every row in file_id order, as text ("NULL" for NULL).
    QStringList Column(const QString& column, const QString& table = "qb_file",
                       const QString& key = "file_id") {
        CppSQLite3Query q = DB().ExecQuery("SELECT " + column + " FROM " + table + " ORDER BY " + key + ";");
        QStringList values;
        for (; !q.Eof(); q.NextRow())
            values << (q.FieldIsNull(0) ? QStringLiteral("NULL") : q.GetFieldText(0));
        return values;
    }
    // A folder made inside the temporary folder; its absolute path.
    QString MakeDir(const QString& relative) {
        const QString path = m_dir.filePath(relative);
        EXPECT_TRUE(QDir().mkpath(path));
        return path;
    }

    // The catalogue folder source of a recorded folder "listed" in the temporary folder.
    CItemFolderSQL* Source() {
        if (!m_source) {
            const QString path = MakeDir("listed");
            m_source = std::make_unique<CItemFolderSQL>(path, &Manager(),
                                                        Manager().GetFolderId(path, nullptr, true), nullptr);
        }
        return m_source.get();
    }
    // An item of the source, not yet listed in it.
    CItemFile* MakeItem(const QString& name, quint64 size = 100) {
        CItemFile* item = CItemFileFromFolderSource(Source(), Source()->GetFolderPath(), name, nullptr);
        item->SetFileSize(size);
        item->SetModifiedTime(1600000000);
        item->SetCreatedTime(1500000000);
        item->SetAccessedTime(1700000000);
        item->SetFileTypeId(7);
        return item;
    }
    // An item listed at the source's next position.
    CItemFile* AddItem(const QString& name, quint64 size = 100) {
        CItemFile* item = MakeItem(name, size);
        Source()->AddItem(item);
        return item;
    }
    // A stack at the source's next position, of plain members with the given file ids.
    CItemFileStack* AddStack(const QList<qint64>& ids) {
        auto* stack = new CItemFileStack(nullptr);
        for (qint64 id : ids) {
            CItemFile* member = MakeItem(QStringLiteral("m%1.jpg").arg(id));
            member->SetFileId(id);
            stack->AddMember(member);
        }
        Source()->AddItem(stack);
        return stack;
    }

    // Whether `operation` returns while another thread holds the catalogue lock, that is without
    // taking the guard. An operation that does wait is let go after ten seconds, so a fault fails
    // the test instead of hanging it.
    static bool ReturnsWithoutTheLock(const std::function<void()>& operation) {
        std::promise<void> held, release, returned;
        std::thread holder([&] {
            CDBMonitor::CatalogueLock().lock();
            held.set_value();
            release.get_future().wait();
            CDBMonitor::CatalogueLock().unlock();
        });
        held.get_future().wait();
        std::future<void> done = returned.get_future();
        std::thread runner([&] {
            operation();
            returned.set_value();
        });
        const bool inTime = done.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
        release.set_value();
        runner.join();
        holder.join();
        return inTime;
    }

    std::unique_ptr<CItemFolderSQL> m_source;
};
