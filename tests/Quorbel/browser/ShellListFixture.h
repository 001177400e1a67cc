/*
 * Lets a test browse folders that exist as lists of names and then read back, in order, what the
 * list asked for. A path registered through the fixture becomes an id list, the list under test
 * hands that to the installed factory, and the factory looks the path up in the shared catalogue
 * and returns a source that builds its items from the names found there. Sources, factory,
 * services and the list's overridden steps write to one shared log, which set-up clears. Factory
 * and services are installed process-wide, so they go in before the list is made and come out
 * after it is destroyed.
 */
#pragma once
// A file list over fake sources: a catalogue of named folders the test fills, a factory that
// makes sources from it, a thumbnail pass that holds the source's read scope from its start to
// its stop (so a change of the source while it reads trips the model's assertion), recording
// frame services and a settings file of the test's own.
#include <QDir>
#include <QHash>
#include <QItemSelectionModel>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>

#include "QBUtils/Settings.h"
#include "QBUtils/ShellHelper.h"
#include "Quorbel/browser/CShellListCtrl.h"
#include "Quorbel/browser/ListSourceFactory.h"
#include "Quorbel/catalogue/CItemFile.h"
#include "Quorbel/catalogue/CItemFileStack.h"
#include "Quorbel/catalogue/CItemFolder.h"
#include "Quorbel/catalogue/ShellLocation.h"
#include "Quorbel/shell/QuorbelServices.h"

// GoogleTest finds this overload by argument lookup, so a failed comparison prints the quoted text
// instead of the bytes of the QString object.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

// What the fakes saw, in order.
inline QStringList g_listCalls;

struct FakeCatalogue {
    // Folder path (or virtual path) -> the names it lists.
    QHash<QString, QStringList> folders;
};
// The factory and its sources read this at the time of the call, so a test can change a folder
// between a load and a rescan. A path with an empty list opens as an empty folder; a path that is
// absent fails to open.
inline FakeCatalogue g_catalogue;

inline QString PathOfList(LPCITEMIDLIST list) {
    // An id list without items stands for the desktop root and gets a fixed name. A null list
    // skips both branches and gives an empty string.
    if (list && g_oShellHelper.GetITEMCount(list) == 0)
        return QStringLiteral("desktop");
    QString path;
    if (list)
        g_oShellHelper.GetPath(list, path);
    return path;
}

class FakeSource : public CItemFolder {
public:
    FakeSource(const QString& path, LPCITEMIDLIST list, QObject* owner) : CItemFolder(owner) {
        m_strPath = path;
        // The source keeps its own copy because Browse frees its list as soon as the call returns.
        // A virtual folder passes null, and GetKind then reports a category.
        if (list)
            m_folderList = g_oShellHelper.CopyITEMID(list);
    }
    QString GetFolderPath() override { return m_strPath; }
    QString GetDisplayName() override { return m_strPath.section(QLatin1Char('/'), -1); }
    QString GetTitle() override { return QString(); }
    int GetKind() override { return m_folderList ? kCatalogueFolder : kCategory; }
    bool Load(quint32, const QString*) override {
        g_listCalls << "Load " + m_strPath;
        Fill();
        return true;
    }
    bool Rescan(quint32, const QString*) override {
        g_listCalls << "Rescan " + m_strPath;
        Fill();
        return true;
    }

private:
    void Fill() {
        // The check comes before the first delete: a thumbnail pass that still holds its read
        // scope would otherwise be reading items that are about to go.
        AssertNoReaders();
        qDeleteAll(m_items);
        // qDeleteAll frees the items but leaves their pointers in the container, so without this a
        // rescan would append to dangling entries.
        m_items.clear();
        for (const QString& name : g_catalogue.folders.value(m_strPath)) {
            auto* item = new CItemFile;
            item->SetFileName(name);
            item->SetDisplayName(name);
            item->SetOwner(m_owner);
            AddItem(item);
        }
    }
};

class FakeFactory : public ListSourceFactory {
public:
    int OpenFolderByPidl(LPCITEMIDLIST pidl, CItemFolder*& source, QObject* owner) override {
        return Make(QStringLiteral("OpenFolderByPidl"), PathOfList(pidl), pidl, source, owner);
    }
    int OpenFolder(const ShellLocation* location, CItemFolder*& source, QObject* owner) override {
        return Make(QStringLiteral("OpenFolder"), PathOfList(location->absolute), location->absolute, source,
                    owner);
    }
    int OpenVirtualFolder(const QString& path, CItemFolder*& source, QObject* owner) override {
        return Make(QStringLiteral("OpenVirtualFolder"), path, nullptr, source, owner);
    }
    // Called while the factory runs (the list is then retrieving).
    std::function<void()> whileOpening;

private:
    // The call is logged first, then the hook runs while the previous source still exists, and
    // then that source is deleted. An unknown path returns 0 with the caller's pointer null, which
    // is how a test gets a failed open.
    int Make(const QString& call, const QString& path, LPCITEMIDLIST list, CItemFolder*& source,
             QObject* owner) {
        g_listCalls << call + " " + path;
        if (whileOpening)
            whileOpening();
        // The exchange nulls the caller's pointer before the destructor starts, so nobody can
        // reach a half-destroyed source through it.
        delete std::exchange(source, nullptr);
        if (!g_catalogue.folders.contains(path))
            return 0;
        source = new FakeSource(path, list, owner);
        return 1;
    }
};

// Entries of the folder; an entry of several names is a stack of them.
inline QList<QStringList> g_namedEntries;

class NamedSource : public CItemFolder {
public:
    NamedSource(const QString& path, LPCITEMIDLIST list, QObject* owner) : CItemFolder(owner) {
        m_strPath = path;
        m_folderList = g_oShellHelper.CopyITEMID(list);
    }
    QString GetFolderPath() override { return m_strPath; }
    bool Load(quint32, const QString*) override {
        for (const QStringList& entry : g_namedEntries) {
            CItemFile* item = Item(entry.first());
            // For an entry of a.jpg and a.raw, the item of a.jpg heads the stack and is also added
            // as its first member, and a.raw gets an item of its own. Each entry needs at least
            // one name, since first() requires a non-empty list.
            if (entry.size() > 1) {
                auto* stack = new CItemFileStack(item);
                for (const QString& name : entry)
                    stack->AddMember(name == entry.first() ? item : Item(name));
                item = stack;
            }
            AddItem(item);
        }
        return true;
    }

private:
    CItemFile* Item(const QString& name) {
        CItemFile* item = CItemFileFromFolderAndName(m_strPath, name);
        item->SetDisplayName(name);
        item->SetOwner(m_owner);
        // A name without a dot becomes a folder: "album" is a directory, "b.jpg" a file.
        if (!name.contains('.'))
            item->SetAttributes(CItemFile::kAttrDirectory);
        return item;
    }
};

class NamedFactory : public ListSourceFactory {
public:
    int OpenFolderByPidl(LPCITEMIDLIST pidl, CItemFolder*& source, QObject* owner) override {
        // The new source is built before the old one is deleted, and the pointer already holds the
        // new one when the old destructor runs.
        delete std::exchange(source, new NamedSource(PathOfList(pidl), pidl, owner));
        return 1;
    }
    int OpenFolder(const ShellLocation*, CItemFolder*&, QObject*) override { return 0; }
    int OpenVirtualFolder(const QString&, CItemFolder*&, QObject*) override { return 0; }
};

class RecordingServices : public QuorbelServices {
public:
    QString GetNewDocTitle() override { return QStringLiteral("Untitled"); }
    void SetMainTitle(const QString& title) override { g_listCalls << "SetMainTitle " + title; }
    void SelectFolderTreePidl(const ITEMIDLIST* list) override {
        g_listCalls << "SelectFolderTreePidl " + PathOfList(list);
    }
    void SelectCategoryTreePath(const QString& path) override {
        g_listCalls << "SelectCategoryTreePath " + path;
    }
    void SetThumbSizeStatus(int slider, const QString& text) override {
        g_listCalls << QStringLiteral("SetThumbSizeStatus %1 %2").arg(slider).arg(text);
    }
};

// The list with its pass, its leave check and its view's mode faked.
class TestList : public CShellListCtrl {
public:
    ~TestList() override { m_reading.reset(); }
    bool refuseLeave = false;
    // The list's own save question instead of the answer "nothing to save".
    bool realPrompt = false;
    int workViewMode = 1;
    int PromptSaveChanges() override {
        // The answer 3 refuses to leave and wins over realPrompt; 0 lets the list go on.
        return refuseLeave ? 3 : realPrompt ? CShellListCtrl::PromptSaveChanges() : 0;
    }

protected:
    void StopThumbnailJob() override {
        // The log gets an entry for a pass that was really running, so a test can tell a needed
        // stop from an idle one.
        if (m_reading)
            g_listCalls << "StopJob";
        m_reading.reset();
    }
    void PostThumbnailPass() override {
        if (!GetItemSource())
            return;
        g_listCalls << "Pass " + GetItemSource()->GetFolderPath();
        m_reading = std::make_unique<CItemFolder::ListReadScope>(*GetItemSource());
    }
    void SetThumbnailPassSize(const QSize& size) override {
        g_listCalls << QStringLiteral("PassSize %1x%2").arg(size.width()).arg(size.height());
    }
    int WorkViewMode() const override { return workViewMode; }

private:
    std::unique_ptr<CItemFolder::ListReadScope> m_reading;
};

class ShellListTest : public ::testing::Test {
public:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        theSettings.SetSettings(dir.filePath("settings.ini"), QString());
        m_savedServices = GetAppServices();
        SetAppServices(&services);
        ListSourceFactory::Install(&factory);
        g_listCalls.clear();
        g_catalogue = FakeCatalogue();
        list = std::make_unique<TestList>();
        list->resize(1000, 700);
    }
    // The list goes first, while the factory and services it may call are still installed.
    void TearDown() override {
        list.reset();
        ListSourceFactory::Install(nullptr);
        SetAppServices(m_savedServices);
        theSettings.SetSettings(QString(), QString());
    }
    // A folder of the fake catalogue under the test's folder (made on disk, so that a typed path
    // is an existing directory).
    QString Folder(const QString& name, const QStringList& names) {
        QDir(dir.path()).mkpath(name);
        const QString path = dir.filePath(name);
        g_catalogue.folders.insert(path, names);
        return path;
    }
    bool Browse(const QString& path) {
        LPITEMIDLIST pidl = nullptr;
        if (FAILED(g_oShellHelper.GetIDListFromPath(path, pidl)))
            return false;
        const bool opened = list->BrowsePidl(pidl);
        // The id list belongs to this function whether or not the folder opened.
        g_oShellHelper.FreeITEMID(pidl);
        return opened;
    }
    QStringList SelectedNames() const {
        QStringList names;
        for (int position : list->GetSelectedPositions())
            names << list->GetItemAt(position)->GetFileName();
        return names;
    }
    void Select(const QStringList& names) {
        list->GetSelectionModel()->clearSelection();
        // Each name must be in the list, as the found item is used without a null check. Select
        // adds to the selection, so the clear above is what drops the old one.
        for (const QString& name : names)
            list->GetSelectionModel()->select(
                list->GetSelectionModel()->model()->index(list->FindItemByName(name)->GetPosition(), 0),
                QItemSelectionModel::Select);
    }

    QTemporaryDir dir;
    RecordingServices services;
    FakeFactory factory;
    std::unique_ptr<TestList> list;

private:
    AppServices* m_savedServices = nullptr;
};
