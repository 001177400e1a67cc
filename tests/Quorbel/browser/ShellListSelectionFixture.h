/*
 * Lets a test describe the content of a folder as data and see it through the real file list. Show
 * stores the entries in a global and browses the folder; the installed factory answers that browse
 * with a FakeEntrySource, whose Load turns each entry into one item, in order, so an entry's index
 * starts out as its position in the list. The global is the only way the entries reach the source,
 * so it must be filled before the browse.
 */
#pragma once
// A file list over a folder of fake entries the test describes: files, folders, a stack, and
// items with marks, sizes, edits and links set directly. The source is a real folder of the file
// system, so a file written into it later becomes an item when asked for by name.
#include <QDir>
#include <QFile>
#include <QItemSelectionModel>

#include "Quorbel/catalogue/CItemFileStack.h"
#include "ShellListFixture.h"
#include "platform/shell/ShellFolder.h"

// Tests name only the fields they need, and designated initialisers must follow the order of
// declaration here. names must hold at least one name, since Load takes the first without asking.
struct FakeEntry {
    QStringList names; // several: a stack of them, the first its cover
    bool folder = false;
    bool readOnly = false;
    bool edits = false; // edits to undo
    bool link = false;
    int rating = 0;
    int color = 0;
    int tagged = 0;
    int editedMark = 0; // a backup of the original exists
    int metadata = 0;
    quint64 size = CItemFile::kUnknownSize;
    QString caption;
};

// Inline, so that every source file including this header shares one list. It keeps its entries
// until the next Show.
inline QList<FakeEntry> g_fakeEntries;

// Path and undo state are answered from the entry itself, so an item needs neither a file on disk
// nor a real edit.
class FakeEntryItem : public CItemFile {
public:
    FakeEntryItem(const QString& folder, const FakeEntry& entry, const QString& name)
        : m_path(folder + '/' + name), m_edits(entry.edits) {
        SetFileName(name);
        SetDisplayName(name);
        SetAttributes(quint8((entry.folder ? kAttrDirectory : 0) | (entry.readOnly ? kAttrReadOnly : 0)));
        SetShellAttributes(entry.link ? SFGAO_LINK : 0);
        SetRating(entry.rating);
        SetColor(entry.color);
        SetTagged(entry.tagged);
        SetImageEdited(entry.editedMark);
        SetMetadataFlags(entry.metadata);
        SetFileSize(entry.size);
        SetCaption(entry.caption);
    }
    QString GetPath() override {
        // The counter is shared by all entries and nothing here resets it, so a test has to set or
        // note its start value. GetTargetPath does not count.
        ++pathsAsked;
        return m_path;
    }
    QString GetTargetPath() override { return m_path; }
    bool CanUndo() override { return m_edits; }

    // How often any entry's path was asked.
    static inline int pathsAsked = 0;

private:
    QString m_path;
    bool m_edits;
};

class FakeEntrySource : public CItemFolder {
public:
    FakeEntrySource(const QString& path, LPCITEMIDLIST list, QObject* owner) : CItemFolder(list, owner) {
        m_strPath = path;
    }
    QString GetFolderPath() override { return m_strPath; }
    bool Load(quint32, const QString*) override {
        for (const FakeEntry& entry : g_fakeEntries) {
            CItemFile* item = Item(entry, entry.names.first());
            if (entry.names.size() > 1) {
                auto* stack = new CItemFileStack(item);
                // The item made for the first name is both the cover and a member, so it is added
                // again here instead of being made twice. The names of one entry must therefore
                // differ, or the cover would be added more than once.
                for (const QString& name : entry.names)
                    stack->AddMember(name == entry.names.first() ? item : Item(entry, name));
                item = stack;
            }
            AddItem(item);
        }
        return true;
    }

private:
    CItemFile* Item(const FakeEntry& entry, const QString& name) {
        auto* item = new FakeEntryItem(m_strPath, entry, name);
        item->SetOwner(m_owner);
        return item;
    }
};

class FakeEntryFactory : public ListSourceFactory {
public:
    int OpenFolderByPidl(LPCITEMIDLIST pidl, CItemFolder*& source, QObject* owner) override {
        // The new source is built before the old one is deleted, so a pidl that points into the
        // old source can still be read. Deleting a null source on the first call does nothing.
        delete std::exchange(source, new FakeEntrySource(PathOfList(pidl), pidl, owner));
        return 1;
    }
    int OpenFolder(const ShellLocation*, CItemFolder*&, QObject*) override { return 0; }
    int OpenVirtualFolder(const QString&, CItemFolder*&, QObject*) override { return 0; }
};

class FakeEntryListTest : public ShellListTest {
public:
    void SetUp() override {
        ShellListTest::SetUp();
        ListSourceFactory::Install(&entries);
        folder = dir.filePath("shown");
        QDir().mkpath(folder);
    }
    void Show(const QList<FakeEntry>& list) {
        g_fakeEntries = list;
        ASSERT_TRUE(Browse(folder));
        // A stack of several names counts as one item, so the count equals the number of entries.
        ASSERT_EQ(this->list->GetItemCount(), list.size());
    }
    // Each position is a change of its own in the selection model, so this belongs before a spy
    // that counts changes.
    void SelectPositions(const QList<int>& positions) {
        QItemSelectionModel* selection = list->GetSelectionModel();
        selection->clearSelection();
        for (int position : positions)
            selection->select(selection->model()->index(position, 0), QItemSelectionModel::Select);
    }
    static QStringList Names(const QList<CItemFile*>& items) {
        QStringList names;
        for (CItemFile* item : items)
            names << (item ? item->GetFileName() : QStringLiteral("null"));
        return names;
    }
    QStringList SelectedNames() const {
        QStringList names;
        for (int position : list->GetSelectedPositions())
            names << list->GetItemAt(position)->GetFileName();
        return names;
    }
    void WriteFile(const QString& name) {
        QFile file(folder + '/' + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("x");
    }

    FakeEntryFactory entries;
    QString folder;
};
