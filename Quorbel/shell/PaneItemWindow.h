#pragma once
// The window of the preview or histogram pane that takes the item copies the frame hands it
// (UM_PREVIEW_ITEM, UM_HISTOGRAM_ITEM with the copy in lParam, 0 to empty the pane). The pane's
// own drawing comes with the pane; until then the window keeps the copy it was last given.
//
// Ownership: the frame keeps each copy until the pane's window takes it (CMainFrame::TakePaneCopy),
// since a message posted to a window that is destroyed first never arrives; a copy replaced
// before the window took it, or left when the window goes, is freed by the frame. The window frees
// the copy it holds when it takes the next one or goes itself. User-interface thread only.
#include <QWidget>
#include <memory>

#include "platform/Messages.h"

class CItemFile;

inline constexpr UINT UM_PREVIEW_ITEM = 0x18B4;
inline constexpr UINT UM_HISTOGRAM_ITEM = 0x18B7;

class CPaneItemWindow : public QWidget, public MessageReceiver {
    Q_OBJECT
public:
    // The window takes messages of that code.
    explicit CPaneItemWindow(UINT code, QWidget* parent = nullptr);
    ~CPaneItemWindow() override;

    CItemFile* Item() const { return m_pItem.get(); }
    LRESULT OnMessage(UINT code, WPARAM wParam, LPARAM lParam) override;

protected:
    bool event(QEvent* event) override;

private:
    UINT m_code;
    std::unique_ptr<CItemFile> m_pItem;
};
