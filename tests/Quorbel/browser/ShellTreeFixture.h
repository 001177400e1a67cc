#pragma once
// A folder tree over a small temporary folder tree, with a recording main frame and file list.
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "QBUtils/Settings.h"
#include "QBUtils/ShellHelper.h"
#include "Quorbel/browser/CShellTreeCtrl.h"
#include "Quorbel/catalogue/ShellLocation.h"
#include "Quorbel/shell/QuorbelServices.h"

// The tab's list as the tree sees it: only its tree-sync suppression flag.
class FakeFileList : public QObject {
public:
    bool treeSyncSuppressed = false;
};

// The main frame: what the tree asks it to open, each with the list's flag at that moment.
class RecordingFrame : public QuorbelServices {
public:
    QString GetNewDocTitle() override { return QString(); }
    QObject* GetActiveFileList() override { return list; }
    void SetTreeSyncSuppressed(QObject* target, bool suppressed) override {
        if (target == list)
            list->treeSyncSuppressed = suppressed;
    }
    bool OpenFolderLocation(const ShellLocation* location, bool newTab) override {
        QString path;
        g_oShellHelper.GetPath(location->absolute, path);
        if (path.startsWith(root))
            path = path.mid(root.size());
        calls << QStringLiteral("open %1 %2%3")
                     .arg(path, newTab ? "in a new tab" : "in the tab",
                          list && list->treeSyncSuppressed ? " with the list's sync off" : "");
        return true;
    }

    FakeFileList* list = nullptr;
    QString root;
    QStringList calls;
};

// An item-ID list freed with the scope.
class OwnedPidl {
public:
    explicit OwnedPidl(LPITEMIDLIST list = nullptr) : m_list(list) {}
    ~OwnedPidl() { ShellFree(m_list); }
    OwnedPidl(const OwnedPidl&) = delete;
    OwnedPidl& operator=(const OwnedPidl&) = delete;
    LPITEMIDLIST get() const { return m_list; }
    void reset(LPITEMIDLIST list = nullptr) {
        ShellFree(m_list);
        m_list = list;
    }

private:
    LPITEMIDLIST m_list;
};

class ShellTreeTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        m_root = QDir(m_dir.path()).canonicalPath();
        for (const char* folder : {".hidden", "Mixed", "alpha/a1", "beta", "deep/d1/d2/d3", "mixed",
                                   "onlyfile", "onlyhidden/.inner"})
            ASSERT_TRUE(QDir(m_root).mkpath(QString::fromLatin1(folder)));
        MakeFile("onlyfile/x.txt");
        MakeFile("file.txt");
        m_savedHidden = theSettings.m_nFilterHidden;
        m_savedSysHidden = theSettings.m_nFilterSysHidden;
        // The levels below list the hidden folders unless a test turns them off.
        theSettings.m_nFilterHidden = 1;
        m_frame.root = m_root;
    }
    void TearDown() override {
        SetAppServices(nullptr);
        theSettings.m_nFilterHidden = m_savedHidden;
        theSettings.m_nFilterSysHidden = m_savedSysHidden;
    }

    QString Path(const QString& relative) const {
        return relative.isEmpty() ? m_root : m_root + "/" + relative;
    }
    void MakeFile(const QString& relative) const {
        QFile file(Path(relative));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // A list of the folder, made without looking at the disk.
    LPITEMIDLIST Pidl(const QString& relative) const { return FolderIDListFromPath(Path(relative)); }

    // The node of a folder below the temporary root, reached as the tab's list would select it.
    CShellTreeItem* Node(CShellTreeCtrl& tree, const QString& relative) const {
        const OwnedPidl pidl(Pidl(relative));
        return tree.SelectPidl(pidl.get()) ? tree.FindPidlItem(pidl.get()) : nullptr;
    }
    // The node of the temporary root with its children not read yet.
    CShellTreeItem* UnreadRoot(CShellTreeCtrl& tree) const {
        const OwnedPidl parent(FolderIDListFromPath(QFileInfo(m_root).path()));
        const OwnedPidl root(Pidl(QString()));
        return tree.SelectPidl(parent.get()) ? tree.FindPidlItem(root.get()) : nullptr;
    }

    static QStringList Texts(const QTreeWidgetItem* node) {
        QStringList texts;
        for (int i = 0; node && i < node->childCount(); ++i)
            texts << node->child(i)->text(0);
        return texts;
    }
    static CShellTreeItem* Child(const QTreeWidgetItem* node, const QString& text) {
        for (int i = 0; node && i < node->childCount(); ++i)
            if (node->child(i)->text(0) == text)
                return static_cast<CShellTreeItem*>(node->child(i));
        return nullptr;
    }

    void InstallFrame(bool withList) {
        m_frame.list = withList ? &m_list : nullptr;
        SetAppServices(&m_frame);
    }

    QTemporaryDir m_dir;
    QString m_root;
    int m_savedHidden = 1;
    int m_savedSysHidden = 0;
    FakeFileList m_list;
    RecordingFrame m_frame;
};
