#pragma once
// A catalogue with file rows and items for them, for the category, tag and mark operations.
#include <QDeadlineTimer>
#include <QList>
#include <QSemaphore>
#include <QThread>
#include <functional>
#include <memory>
#include <vector>

#include "CatalogueRowsFixture.h"
#include "Quorbel/catalogue/CItemFile.h"
#include "Quorbel/catalogue/CItemFileStack.h"

class AssignmentFixture : public CatalogueRowsFixture {
protected:
    // A qb_file row of that name in folder row 1; its id.
    qint64 AddFileRow(const QString& name, int index = 0) {
        CppSQLite3Statement insert = DB().CompileStatement(
            "INSERT INTO qb_file (file_name, file_folder_id, file_index) VALUES (?1, 1, ?2);");
        insert.BindText(1, name);
        insert.BindInt(2, index);
        insert.ExecUpdate();
        return DB().LastRowId();
    }
    // An item of a new row; the fixture owns it.
    CItemFile* AddFile(const QString& name) { return Own(MakeItem(name, AddFileRow(name))); }
    // A folder item with a row of its own.
    CItemFile* AddFolder(const QString& name) {
        CItemFile* item = AddFile(name);
        item->SetAttributes(CItemFile::kAttrDirectory);
        return item;
    }
    CItemFile* MakeItem(const QString& name, qint64 fileId) {
        CItemFile* item = CItemFileFromFolderAndName(m_dir.path(), name);
        item->SetFileId(fileId);
        return item;
    }
    CItemFile* Own(CItemFile* item) {
        m_items.emplace_back(item);
        return item;
    }

    // A stack of new files named name0, name1 ..., with member top on top; the fixture owns it.
    CItemFile* AddStack(const QString& name, int count, int top) {
        QList<CItemFile*> members;
        for (int i = 0; i < count; ++i) {
            const QString memberName = name + QString::number(i) + QStringLiteral(".jpg");
            members.append(MakeItem(memberName, AddFileRow(memberName)));
        }
        auto* stack = new CItemFileStack(members.first());
        for (CItemFile* member : members)
            stack->AddMember(member);
        stack->SetStackIndex(top);
        return Own(stack);
    }

    qint64 Category(const QString& name, qint64 parent = 0) {
        return Manager().GetOrCreateCategory(name, parent, true);
    }
    qint64 Tag(const QString& name) { return Manager().GetOrCreateTag(name, true); }

    // The rows of one file's column as text, "NULL" for NULL.
    QString FileValue(const char* column, qint64 fileId) {
        return Value(QStringLiteral("SELECT %1 FROM qb_file WHERE file_id=%2;")
                         .arg(QLatin1String(column))
                         .arg(fileId));
    }
    // "index/stack index/item type/parent" of the map row of a file, "" without one.
    QString MapRow(const QString& prefix, qint64 ownerId, qint64 fileId) {
        const QString owner = prefix == u"mapcategory" ? QStringLiteral("category") : QStringLiteral("tag");
        return Value(
            QStringLiteral("SELECT %1_index || '/' || %1_stack_index || '/' || %1_item_type || '/' || "
                           "ifnull(%1_parent_id, 'NULL') FROM qb_%1 WHERE %1_%2_id=%3 AND %1_file_id=%4;")
                .arg(prefix, owner)
                .arg(ownerId)
                .arg(fileId));
    }
    // The ids a query gives, in its order.
    QList<qint64> Ids(const QString& sql) {
        QList<qint64> ids;
        for (CppSQLite3Query q = DB().ExecQuery(sql); !q.Eof(); q.NextRow())
            ids.append(q.GetFieldText(0).toLongLong());
        return ids;
    }

    // Whether operation waits while another thread holds the catalogue lock and finishes once it is
    // let go. An operation that takes no lock finishes at once and is caught within the grace
    // time; one that does wait can never finish early, so the check gives no false failure.
    static bool WaitsForTheLock(const std::function<void()>& operation) {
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
        const bool finishedEarly = runner->wait(QDeadlineTimer(300));
        release.release();
        runner->wait();
        holder->wait();
        delete runner;
        delete holder;
        return !finishedEarly;
    }

    std::vector<std::unique_ptr<CItemFile>> m_items;
};
