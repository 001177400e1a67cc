#pragma once
// A tab: the frame of one work view, with the address bar and the file-list toolbar above it,
// and the target of the commands the view leaves.
//
// The tab knows its mode (1 browse, 2 image) for life, the location it was opened on, its label
// and icon on the tab bar, and the state string that brings it back after a restart. It owns its
// document. User-interface thread only.
#include <QFontMetrics>
#include <QIcon>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

#include "Quorbel/shell/QuorbelDoc.h"
#include "Quorbel/shell/WorkView.h"
#include "platform/Commands.h"
#include "platform/Messages.h"

class CBreadcrumbBar;
class QTabWidget;
class QToolBar;
struct ShellLocation;

// A tab label no wider than maxWidth: the text with two blanks each side when it fits, else the
// longest prefix of 2, 5, 8 ... characters that still fits once "..." follows it (no blanks).
QString ShortenTabText(const QString& text, const QFontMetrics& metrics, int maxWidth);

// The fields of a tab state string: "<location>|VM:<view mode>|TS:<width>,<height>|FT:<kind>",
// kind 0 when the location is the Base64 text of an item-ID list, 1 when it is a path text.
struct TabState {
    QString location;
    int viewMode = -1;
    int thumbWidth = 0;
    int thumbHeight = 0;
    int locationType = 0;
};
// Reads a state string; missing or damaged fields keep their defaults, and a piece without a
// known prefix is the location only when it is the first such piece.
TabState ParseTabState(const QString& text);

class CChildFrame : public QWidget, public CommandTarget, public MessageReceiver {
    Q_OBJECT
public:
    // The widest tab label in pixels before it is shortened.
    static constexpr int kTabTextWidth = 200;

    // Copies the location and the list.
    explicit CChildFrame(int mode = 1, const ShellLocation* location = nullptr, LPCITEMIDLIST pidl = nullptr,
                         QWidget* parent = nullptr);
    ~CChildFrame() override;

    // Makes the bars and the work view and takes the document; false when a bar or the view
    // cannot be made (the document is deleted then).
    bool Create(std::unique_ptr<CQuorbelDoc> document);
    // For tests: the part of Create to fail ("addressbar", "toolbar" or "view"), and how the
    // work view is made (null: the program's own).
    static void SetCreateFailureForTest(const QString& part) { s_strFailPart = part; }
    using WorkViewFactory = std::function<CWorkView*(int mode, QWidget* parent)>;
    static void SetWorkViewFactory(WorkViewFactory factory) { s_viewFactory = std::move(factory); }

    int GetMode() const { return m_nMode; }
    CWorkView* GetActiveView() const { return m_pView; }
    CQuorbelDoc* GetDocument() const { return m_pDocument.get(); }
    const ShellLocation* StartLocation() const { return m_pStartLocation; }
    LPCITEMIDLIST StartPidl() const { return m_pStartPidl; }
    CBreadcrumbBar* AddressBar() const { return m_pAddressBar; }
    QToolBar* FileListToolBar() const { return m_pFileListToolBar; }

    // The tab bar's text and icon: the label set, else the start location's display name, else
    // the document's title; the icon set, else the start location's shell icon, else none.
    QString GetFrameText();
    QIcon GetFrameIcon();
    // The tab state string of the view's location, kept as the document name; the document's
    // path without a view.
    QString GetDocumentName();

    // The label, shortened to the tab width by the tab bar's font.
    void SetTabTitle(const QString& text);
    const QString& TabText() const { return m_strTabText; }
    // The icon by system image-list index (a negative index, or the same one again, changes
    // nothing), or given whole.
    void SetTabIconIndex(int index);
    void SetTabIcon(const QIcon& icon);
    int IconIndex() const { return m_nIconIndex; }

    // A folder path in the address bar by its list, any other text as it stands.
    void SetAddressPath(const QString& path);
    // Shows or hides the address bar; when it shows, it takes the view's location.
    void ShowAddressBar(bool show);
    void ShowFileListToolBar(bool show);
    // The window layout this tab asks for: 2 browse, 3 image viewing, 4 image editing.
    int LayoutModeOfTab() const;
    // The file list's view mode of a tab window; 0 for anything else.
    static int GetFrameViewMode(QWidget* window);

    // The tab became the active one (after the tab bar changed): loads a location it was still
    // waiting for once start-up has finished, then reloads the address bar's histories.
    void OnMDIActivate(bool startupFinished);

    // UM_BREADCRUMB_NAVIGATE: the tab browses the list handed over (which stays the sender's), or
    // without one runs the view's Go command (43001) on the address typed; returns 0.
    LRESULT OnMessage(UINT code, WPARAM wParam, LPARAM lParam) override;

    using CommandTarget::MapCommand;
    using CommandTarget::MapUpdate;

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    bool OnCreate();
    bool OnCreateClient();
    void MapTabCommands();
    void OnToolbarReset();
    // A crumb of the address bar (40000 + n): its shell location, or its catalogue node's path; a
    // quick-search crumb leads nowhere.
    void OnCrumbCommand(UINT id);
    // Browses to the list when there is one, else to the path.
    void OpenAddressLocation(LPCITEMIDLIST pidl, const QString& path);
    QTabWidget* TabWidget() const;

    QString m_strDocumentName;
    int m_nMode = 1;
    ShellLocation* m_pStartLocation = nullptr;
    LPITEMIDLIST m_pStartPidl = nullptr;
    QString m_strTabText;
    QIcon m_tabIcon;
    int m_nIconIndex = -1;
    CBreadcrumbBar* m_pAddressBar = nullptr;
    QToolBar* m_pFileListToolBar = nullptr;
    CWorkView* m_pView = nullptr;
    std::unique_ptr<CQuorbelDoc> m_pDocument;

    static QString s_strFailPart;
    static WorkViewFactory s_viewFactory;
};
