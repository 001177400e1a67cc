/*
 * Shows a file's bytes by reading them into one buffer and handing that to the hex view, which
 * fills the window. Commands and the context menu act on the same view, and the commands for the
 * preview kind are mapped through ForwardKindCommands.
 */
#include "Quorbel/browser/CPrevHexWnd.h"

#include "Quorbel/browser/CPrevRichEdit.h"
#include "Quorbel/browser/CPreviewWnd.h"
#include "Quorbel/catalogue/CItemFile.h"
#include "Quorbel/catalogue/WaitCursor.h"
#include "Quorbel/image/PreviewTextFile.h"
#include "Quorbel/ui/CHexViewCtrl.h"

CPrevHexWnd::CPrevHexWnd(QWidget* parent) : QWidget(parent), m_pHex(new CHexViewCtrl(this)) {
    m_pHex->setProperty("controlId", 1);
    m_pHex->SetAddressBase(0);
    // Focus given to this window lands in the hex view, so the keys reach it.
    setFocusProxy(m_pHex);
    connect(m_pHex, &CHexViewCtrl::contextMenuRequested, this, &CPrevHexWnd::ShowMenu);
    MapCommands();
}

void CPrevHexWnd::ShowItem(CItemFile* item) {
    m_pItem = item;
    if (!item)
        return;
    m_strPath = item->GetPath();
    LoadFile(m_strPath);
}

bool CPrevHexWnd::LoadFile(const QString& path) {
    // Cleared before the read, so a failure cannot leave the last file's bytes under the new path.
    m_pHex->ClearData();
    WaitCursor wait;
    PreviewBytes file;
    if (ReadPreviewBytes(path, kPreviewHexLimit, file) != PreviewReadResult::kRead)
        return false;
    // The extra row is asked for only when bytes were left out; otherwise its text is empty.
    m_pHex->SetData(file.bytes, file.notShown > 0 ? NotShownLine(file.notShown) : QString());
    return true;
}

void CPrevHexWnd::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    m_pHex->setGeometry(rect());
}

void CPrevHexWnd::MapCommands() {
    MapCommand(
        kPreviewCopyCommand, [this](UINT) { m_pHex->CopySelection(); },
        [this](CommandUI& ui) { ui.Enable(m_pHex->HasSelection()); });
    // Select All depends on there being data, Copy on there being a selection.
    MapCommand(
        kPreviewSelectAllCommand, [this](UINT) { m_pHex->SelectAll(); },
        [this](CommandUI& ui) { ui.Enable(!m_pHex->GetData().isEmpty()); });
    ForwardKindCommands(this);
}

void CPrevHexWnd::ShowMenu(QPoint globalPoint) {
    ShowPreviewMenu(m_pHex, this, 1, globalPoint);
}
