/*
 * Gives tests a loaded main frame in a temporary folder, with fakes that log what they are asked
 * and mostly pass the call on to the real class. SetUp installs a factory in CChildFrame, and each
 * tab's view is then a FakeWorkView with its own FakeShellList. Views and lists write to one
 * shared log, so a call from view to list stands after the call that caused it. The factory and
 * the log outlive a single test, which is why TearDown resets them.
 */
#pragma once
// A loaded main frame whose tabs get recording work views and file lists, in a temporary folder
// with its own "history.ini".
#include <QDir>
#include <QFile>
#include <QImage>
#include <QStringList>
#include <QTabWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

#include "QBUtils/ShellHelper.h"
#include "Quorbel/browser/CShellListCtrl.h"
#include "Quorbel/shell/ChildFrame.h"
#include "Quorbel/shell/MDITabArea.h"
#include "Quorbel/shell/MainFrame.h"
#include "Quorbel/shell/WorkView.h"
#include "platform/image/CxImage.h"

// What the fakes were asked, one line per call, paths relative to the test's folder.
inline QStringList g_tabCalls;
// Ends in a slash while a test runs, so that cutting it off leaves a relative path. When it is
// empty, paths are logged whole.
inline QString g_tabRoot;

// With the root /tmp/t/, the path /tmp/t/photos/a.jpg becomes photos/a.jpg. The root folder
// written without its slash does not match and stays whole.
inline QString Shown(const QString& path) {
    return g_tabRoot.isEmpty() || !path.startsWith(g_tabRoot) ? path : path.mid(g_tabRoot.size());
}

// A null list gives an empty text without asking the helper.
inline QString ShownList(LPCITEMIDLIST pidl) {
    QString path;
    if (pidl)
        g_oShellHelper.GetPath(pidl, path);
    return Shown(path);
}

// Each logging override writes its line before it calls the base class, so the log shows calls in
// the order they began, not the order they ended.
class FakeShellList : public CShellListCtrl {
public:
    bool BrowsePidl(LPCITEMIDLIST pidl) override {
        g_tabCalls << "BrowsePidl " + ShownList(pidl);
        return CShellListCtrl::BrowsePidl(pidl);
    }
    bool BrowsePath(const QString& path) override {
        g_tabCalls << "BrowsePath " + Shown(path);
        return CShellListCtrl::BrowsePath(path);
    }
    void SetPidlDeferred(LPCITEMIDLIST pidl) override {
        g_tabCalls << "SetPidlDeferred " + ShownList(pidl);
        CShellListCtrl::SetPidlDeferred(pidl);
    }
    void SetPathDeferred(const QString& path) override {
        g_tabCalls << "SetPathDeferred " + Shown(path);
        CShellListCtrl::SetPathDeferred(path);
    }
    void SetThumbnailSize(int width, int height) override {
        g_tabCalls << QStringLiteral("SetThumbnailSize %1x%2").arg(width).arg(height);
        CShellListCtrl::SetThumbnailSize(width, height);
    }
    bool SelectItemByName(const QString& name) override {
        g_tabCalls << "SelectItemByName " + name;
        return CShellListCtrl::SelectItemByName(name);
    }
    // A non-empty extensions list replaces the program's own one here and in GetExtensionList;
    // neither query is logged.
    QStringList BuildExtensionList() override {
        return extensions.isEmpty() ? CShellListCtrl::BuildExtensionList() : extensions;
    }
    QStringList GetExtensionList() override {
        return extensions.isEmpty() ? CShellListCtrl::GetExtensionList() : extensions;
    }

    QStringList extensions;
};

class FakeWorkView : public CWorkView {
public:
    FakeWorkView(int mode, QWidget* parent) : CWorkView(mode, new FakeShellList, parent) {}
    // The cast holds because the constructor passes a FakeShellList to the base class.
    FakeShellList* List() const { return static_cast<FakeShellList*>(GetFileList()); }

    bool SetMode(int mode) override {
        g_tabCalls << QStringLiteral("SetMode %1").arg(mode);
        return CWorkView::SetMode(mode);
    }
    // Logged and not passed on, so the real layout work does not happen; UpdateFilmstripPosition
    // is treated the same way.
    void EnterBrowseLayout() override { g_tabCalls << "EnterBrowseLayout"; }
    void SetViewModeAndRefresh(int viewMode) override {
        g_tabCalls << QStringLiteral("SetViewModeAndRefresh %1").arg(viewMode);
        CWorkView::SetViewModeAndRefresh(viewMode);
    }
    void SetThumbnailSize(int width, int height) override {
        g_tabCalls << QStringLiteral("View SetThumbnailSize %1x%2").arg(width).arg(height);
        CWorkView::SetThumbnailSize(width, height);
    }
    bool OpenPidl(LPCITEMIDLIST pidl, bool deferred) override {
        // Both texts go in with one arg call, so a percent sign in a path is not taken for a
        // placeholder. An opening that is not deferred adds nothing after the path.
        g_tabCalls << QStringLiteral("OpenPidl %1%2").arg(ShownList(pidl), deferred ? " deferred" : "");
        return CWorkView::OpenPidl(pidl, deferred);
    }
    bool OpenPath(const QString& path, bool deferred) override {
        g_tabCalls << QStringLiteral("OpenPath %1%2").arg(Shown(path), deferred ? " deferred" : "");
        return CWorkView::OpenPath(path, deferred);
    }
    bool OnOpenView(int layout, const QString& path) override {
        g_tabCalls << QStringLiteral("OnOpenView %1 %2").arg(layout).arg(Shown(path));
        return CWorkView::OnOpenView(layout, path);
    }
    bool OnOpenEdit(int kind, const QString& path) override {
        g_tabCalls << QStringLiteral("OnOpenEdit %1 %2").arg(kind).arg(Shown(path));
        return CWorkView::OnOpenEdit(kind, path);
    }
    bool ShowPathInImageWindow(const QString& path) override {
        g_tabCalls << "ShowPathInImageWindow " + Shown(path);
        return CWorkView::ShowPathInImageWindow(path);
    }
    bool OpenImageFile(const QString& path) override {
        g_tabCalls << "OpenImageFile " + Shown(path);
        return CWorkView::OpenImageFile(path);
    }
    bool ShowImageObject(std::unique_ptr<CxImage> picture) override {
        g_tabCalls << "ShowImageObject";
        return CWorkView::ShowImageObject(std::move(picture));
    }
    void UpdateFilmstripPosition() override { g_tabCalls << "UpdateFilmstripPosition"; }
    bool CanCloseTab() override { return !refuseClose; }

    bool refuseClose = false;
};

// Lists made by the shell helper have to go back to it and not to delete.
struct ListDeleter {
    void operator()(ITEMIDLIST* list) const { g_oShellHelper.FreeITEMID(list); }
};
using OwnedList = std::unique_ptr<ITEMIDLIST, ListDeleter>;

// The lookup's result is not checked: as the pointer starts out null, a path for which no list is
// set gives an empty owner.
inline OwnedList ListOf(const QString& path) {
    LPITEMIDLIST list = nullptr;
    g_oShellHelper.GetIDListFromPath(path, list);
    return OwnedList(list);
}

class TabFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        g_tabRoot = m_dir.path() + "/";
        g_tabCalls.clear();
        CChildFrame::SetWorkViewFactory(
            [](int mode, QWidget* parent) { return new FakeWorkView(mode, parent); });
        frame = std::make_unique<CMainFrame>();
        frame->SetHistoryFile(History());
        ASSERT_TRUE(frame->LoadFrame());
        frame->resize(1200, 800);
    }
    void TearDown() override {
        // The frame goes first, while the root and the log are still in use, so calls its tabs
        // make on the way down are logged normally and then cleared.
        frame.reset();
        CChildFrame::SetWorkViewFactory({});
        g_tabRoot.clear();
        g_tabCalls.clear();
    }

    // Tabs with the program's own work views, asking the frame as the running program does.
    void UseRealWorkViews() {
        // TearDown here does not take this back, so a test class that calls this method must reset
        // the services itself before the frame is destroyed.
        SetAppServices(frame.get());
        CChildFrame::SetWorkViewFactory(
            [](int mode, QWidget* parent) { return new CWorkView(mode, nullptr, parent); });
    }

    QString Path(const QString& relative) const { return m_dir.filePath(relative); }
    QString History() const { return m_dir.filePath("history.ini"); }
    QString MakeDir(const QString& relative) const {
        QDir().mkpath(Path(relative));
        return Path(relative);
    }
    // The folder must exist already, as opening a QFile does not create it; call MakeDir first.
    QString MakeFile(const QString& relative) const {
        QFile file(Path(relative));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("x");
        return Path(relative);
    }
    // The content is JPEG whatever the name ends in, because the format is given explicitly.
    QString MakePicture(const QString& relative) const {
        QImage image(8, 6, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        EXPECT_TRUE(image.save(Path(relative), "JPEG"));
        return Path(relative);
    }

    QList<CChildFrame*> Tabs() const { return frame->TabArea()->Tabs(); }
    // Valid only for tabs made by the recording factory. After UseRealWorkViews new tabs hold a
    // plain CWorkView, and this cast would be wrong.
    static FakeWorkView* ViewOf(CChildFrame* tab) {
        return tab ? static_cast<FakeWorkView*>(tab->GetActiveView()) : nullptr;
    }
    FakeWorkView* ActiveView() const { return static_cast<FakeWorkView*>(frame->GetActiveWorkView()); }

    QTemporaryDir m_dir;
    std::unique_ptr<CMainFrame> frame;
};
