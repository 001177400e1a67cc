#pragma once
// The dockable "Preview" pane: it frames its host window (CPreviewWnd) and hands it the copies of
// the focused file that the main frame posts (UM_PREVIEW_ITEM). A hidden pane does no work: it
// drops what arrives, empties the preview once, and fetches the focused file again when it is
// shown. The seven "View &Plugin" commands reach the host through it while the pane has the focus,
// and the zoom commands its picture window while that is the kind on show.
//
// User-interface thread only.
#include "Quorbel/shell/DockingPanes.h"
#include "platform/Messages.h"

// To the pane, posted: lParam a copy of the focused file that the pane takes, or 0 to empty it.
inline constexpr UINT UM_PREVIEW_ITEM = 0x18B4;

class CItemFile;
class CPrevImageWnd;
class CPreviewWnd;

class CPreviewBar : public CQBDockablePane, public MessageReceiver {
    Q_OBJECT
public:
    CPreviewBar(UINT id, const QString& caption, QWidget* parent = nullptr);
    ~CPreviewBar() override;

    CPreviewWnd* GetHost() const { return m_pHost; }
    // Takes the copy (null empties the preview).
    void OnPreviewItem(CItemFile* copy);

    LRESULT OnMessage(UINT code, WPARAM wParam, LPARAM lParam) override;

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // The picture window while it is the kind the host shows; null otherwise.
    CPrevImageWnd* ShownPicture() const;

    CPreviewWnd* m_pHost;
    // Set while the copy fetched on becoming visible is passed on, before the pane is visible.
    bool m_bFetchOnShow = false;
};
