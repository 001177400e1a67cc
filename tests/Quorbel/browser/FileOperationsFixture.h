#pragma once
// The file list over a real folder for the rename, new folder and delete tests: a catalogue in the
// test's folder, the language's error texts as short words, and message boxes answered by the
// test and recorded.
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <memory>

#include "Quorbel/catalogue/CDBManager2.h"
#include "Quorbel/catalogue/CItemFileStack.h"
#include "Quorbel/shell/QuorbelApp.h"
#include "ShellListFixture.h"
#include "platform/MessageBox.h"
#include "support/ScopedLanguage.h"

// Virtual folders of the tests: virtual path -> its entries as full paths; an entry of several
// paths is a stack of them. "TagId" paths are tag lists, others catalogue folders.
inline QHash<QString, QList<QStringList>> g_pathSets;

class PathSource : public CItemFolder {
public:
    PathSource(const QString& path, int kind, QObject* owner) : CItemFolder(owner), m_kind(kind) {
        m_strPath = path;
    }
    QString GetFolderPath() override { return m_strPath; }
    QString GetDisplayName() override { return m_strPath; }
    QString GetTitle() override { return QString(); }
    int GetKind() override { return m_kind; }
    bool Load(quint32, const QString*) override {
        for (const QStringList& entry : g_pathSets.value(m_strPath)) {
            CItemFile* item = Item(entry.first());
            if (entry.size() > 1) {
                auto* stack = new CItemFileStack(item);
                for (const QString& path : entry)
                    stack->AddMember(path == entry.first() ? item : Item(path));
                item = stack;
            }
            AddItem(item);
        }
        return true;
    }

private:
    CItemFile* Item(const QString& path) {
        const QFileInfo info(path);
        CItemFile* item = CItemFileFromFolderAndName(info.path(), info.fileName());
        item->SetOwner(m_owner);
        return item;
    }
    int m_kind;
};

class PathFactory : public ListSourceFactory {
public:
    int OpenVirtualFolder(const QString& path, CItemFolder*& source, QObject* owner) override {
        delete std::exchange(source, nullptr);
        source = new PathSource(
            path, path.startsWith("TagId") ? CItemFolder::kTag : CItemFolder::kCatalogueFolder, owner);
        return 1;
    }
};

class FileOperationsTest : public ShellListTest {
public:
    void SetUp() override {
        ShellListTest::SetUp();
        ListSourceFactory::Install(nullptr);
        theApp.SetUpPaths(dir.path(), dir.filePath("data"), "Halvenor", "Quorbel", "1.0");
        // A catalogue an earlier test left open keeps its own folder: this test opens its own.
        CDBManager2::DeleteInstance();
        ASSERT_EQ(CDBManager2::Initialize(), 1);
        language =
            std::make_unique<ScopedLanguage>("[QUORBEL]\nID_NEW_FOLDERNAME=New Folder\n"
                                             "[ERR]\nID_RENAME_EMTPYNAME=EMPTY\nID_RENAME_CHAR=CHAR\n"
                                             "ID_RENAME_EXIST=EXIST\nID_INVALID_NEWFOLDER=NOFOLDER %s\n");
        ASSERT_TRUE(language->Ok());
        SetMessageBoxHook([this](const MessageBoxRequest& box) {
            return (box.type & 0x0F) == MB_SKIPSKIPALLCANCEL ? batchAnswer : answer;
        });
        ClearShownMessageBoxes();
        folder = dir.filePath("pictures");
        ASSERT_TRUE(QDir().mkpath(folder));
    }
    void TearDown() override {
        ShellListTest::TearDown();
        SetMessageBoxHook({});
        ClearShownMessageBoxes();
        language.reset();
        CDBManager2::DeleteInstance();
    }

    // A file of the folder holding its own name, so that a swap shows in the contents.
    void Touch(const QString& name, const QString& in = QString()) {
        QFile file(QDir(in.isEmpty() ? folder : in).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(name.toUtf8());
    }
    QString Contents(const QString& name) {
        QFile file(QDir(folder).filePath(name));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    QStringList OnDisk() {
        return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name);
    }
    QStringList Messages() {
        QStringList texts;
        for (const MessageBoxRequest& box : ShownMessageBoxes())
            texts << box.text;
        return texts;
    }
    // The name the catalogue keeps under the item's file id.
    QString RowName(CItemFile* item) {
        CppSQLite3DB& db = CDBManager2::GetInstance()->GetDB();
        CppSQLite3Query row = db.ExecQuery(
            QStringLiteral("SELECT file_name FROM qb_file WHERE file_id = %1;").arg(item->GetFileId()));
        return row.Eof() ? QString() : row.GetFieldText(0);
    }
    CItemFile* Item(const QString& name) { return list->FindItemByName(name); }

    std::unique_ptr<ScopedLanguage> language;
    int answer = IDOK;
    // The answer to the box of a file that failed in a batch.
    int batchAnswer = IDCANCEL;
    QString folder;
};
