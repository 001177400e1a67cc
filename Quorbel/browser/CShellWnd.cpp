/*
 * Hosts a file list, with a picture strip above it in the filmstrip view, and reports the list's
 * state in the status bar. The list's signals drive the window: they show or hide the strip, pass
 * it an item, and announce newly laid out cells. Layout divides the space first, and
 * UpdateScrollBars then decides from the last cell's position which bars the list needs. The
 * status bar methods read the folder, the selection and the disk anew from the list at each call,
 * and a pane with nothing to tell is mostly hidden.
 */
#include "Quorbel/browser/CShellWnd.h"

#include <QLabel>

#include "QBCommon/Formatting.h"
#include "QBCommon/SystemQueries.h"
#include "QBUtils/LangHelper.h"
#include "Quorbel/browser/CDiskRibbonStatusBarPane.h"
#include "Quorbel/browser/CShellListCtrl.h"
#include "Quorbel/browser/CStripWnd.h"
#include "Quorbel/browser/ThumbCellDrawer.h"
#include "Quorbel/catalogue/CItemFile.h"
#include "Quorbel/catalogue/CItemFolder.h"
#include "Quorbel/shell/MainFrame.h"
#include "Quorbel/ui/CQBRibbonStatusBar.h"
#include "Quorbel/ui/CQBRibbonStatusBarElements.h"
#include "platform/Controls.h"
#include "platform/shell/ShellFolder.h"

namespace {

// A status format such as the language file's "%s/%s, %d%%": the texts fill the "%s" places in
// order, the number the "%d" ones; a translation is text, never a format given to printf.
QString FillFormat(const QString& format, const QStringList& texts, int number) {
    // "%s/%s, %d%%" with the texts "10 GB" and "40 GB" and the number 25 gives "10 GB/40 GB, 25%".
    QString result;
    int next = 0;
    for (qsizetype i = 0; i < format.size(); ++i) {
        // A "%" at the very end gets a null kind and is copied as it stands, as is an unknown
        // placeholder or a "%s" for which no text is left.
        const QChar kind = i + 1 < format.size() && format[i] == u'%' ? format[i + 1] : QChar();
        if (kind == u's' && next < texts.size()) {
            result += texts[next++];
        } else if (kind == u'd') {
            result += QString::number(number);
        } else if (kind == u'%') {
            result += u'%';
        } else {
            result += format[i];
            continue;
        }
        // Steps over the placeholder's second character; the plain copy above continues before
        // this, as it used up one character.
        ++i;
    }
    return result;
}

// A status pane's text, shown; hidden for an empty text.
void SetPaneText(CQBRibbonStatusBar* bar, UINT id, const QString& text) {
    auto* pane = qobject_cast<QLabel*>(bar->FindByID(id));
    if (!pane)
        return;
    pane->setText(text);
    pane->setVisible(!text.isEmpty());
}

void HidePane(CQBRibbonStatusBar* bar, UINT id) {
    if (QWidget* pane = bar->FindByID(id))
        pane->hide();
}

bool IsGridThumbnailView(int mode) {
    return mode == CShellListCtrl::kThumbnails || mode == CShellListCtrl::kThumbnailsTiles ||
           mode == CShellListCtrl::kTiles || mode == CShellListCtrl::kIcons;
}

} // namespace

// Without a list the window makes its own. Either way setParent hands the list to this window,
// which deletes it along with its other children.
CShellWnd::CShellWnd(CShellListCtrl* list, QWidget* parent)
    : QWidget(parent), m_pList(list ? list : new CShellListCtrl) {
    setObjectName(QStringLiteral("ShellWnd"));
    setWindowTitle(QStringLiteral("ShellWnd"));
    SetDlgCtrlID(this, kControlId);
    m_pList->setParent(this);
    // Changing the parent hides a widget in Qt, so the list has to be shown again.
    m_pList->show();
    setFocusProxy(m_pList);
    connect(m_pList, &CShellListCtrl::filmstripShown, this, &CShellWnd::ShowFilmstrip);
    connect(m_pList, &CShellListCtrl::stripShowItem, this, &CShellWnd::ShowStripItem);
    // Laid out anew while it paints, so the bars follow once it has.
    connect(m_pList, &CShellListCtrl::cellsLaidOut, this, &CShellWnd::OnCellsLaidOut, Qt::QueuedConnection);
}

void CShellWnd::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The list gets its new size before the bars are worked out. The filmstrip's bars are left to
    // OnCellsLaidOut and ShowFilmstrip.
    Layout();
    if (IsGridThumbnailView(m_pList->GetViewMode()))
        UpdateScrollBars(width(), height());
}

void CShellWnd::Layout() {
    const int w = width();
    const int h = height();
    if (m_pList->GetViewMode() != CShellListCtrl::kFilestrip) {
        m_pList->setGeometry(0, 0, w, h);
        return;
    }
    // The list sits at the bottom, one item high plus a margin. The limit to h keeps the strip's
    // height, h - listHeight, from going negative in a very low window.
    const int listHeight = qMin(h, m_pList->GetFirstItemBounds().height() + kStripListMargin);
    if (m_pStrip)
        m_pStrip->setGeometry(0, 0, w, h - listHeight);
    m_pList->setGeometry(0, h - listHeight, w, listHeight);
}

void CShellWnd::OnCellsLaidOut() {
    // New cells may have another height, and the filmstrip's division of the window depends on it,
    // so this comes before the bars.
    if (m_pList->GetViewMode() == CShellListCtrl::kFilestrip)
        Layout();
    UpdateHostedScrollBars();
}

void CShellWnd::UpdateHostedScrollBars() {
    // List and the report views keep the bars the list gave them.
    const int mode = m_pList->GetViewMode();
    if (mode == CShellListCtrl::kFilestrip || IsGridThumbnailView(mode))
        UpdateScrollBars(width(), height());
}

void CShellWnd::ShowFilmstrip(bool show) {
    // The strip is made when first shown and afterwards just hidden and shown again.
    if (show && !m_pStrip) {
        m_pStrip = new CStripWnd(this);
        m_pStrip->lower();
    }
    if (m_pStrip)
        m_pStrip->setVisible(show);
    // Layout goes by the list's view mode and not by show, so the list must have changed its mode
    // before it emits filmstripShown.
    Layout();
    UpdateHostedScrollBars();
    if (g_pMainFrame) {
        if (show)
            g_pMainFrame->SuspendPreviewPane();
        else
            g_pMainFrame->RestorePreviewPane();
    }
    m_pList->EnsureFocusVisible();
}

void CShellWnd::UpdateScrollBars(int width, int height) {
    const int count = m_pList->GetItemCount();
    // The cell is in content coordinates: the scroll origin is in it already.
    const QRect last = count > 0 ? m_pList->ItemRect(count - 1) : QRect();
    if (m_pList->GetViewMode() == CShellListCtrl::kFilestrip) {
        // The filmstrip scrolls sideways only. A last cell at 600 that is 100 wide needs 728 with
        // the allowance, so a 700 wide window gets the bar.
        m_pList->SetGridScrollBars(count > 0 && last.left() + last.width() + 28 > width, false);
        return;
    }
    // With thumbnails 200 wide, a window of 228 or less asks for the horizontal bar.
    bool horizontal = width <= m_pList->GetThumbnailWidth() + 28;
    if (count == 0) {
        m_pList->SetGridScrollBars(horizontal, false);
        return;
    }
    // A last cell at 500 that is 150 high reaches 661 with the allowance: a 600 high window gets
    // the vertical bar.
    const bool vertical = last.top() + last.height() + 11 > height;
    const int firstRow = m_pList->GetItemsPerRow();
    // With at least one item here, the horizontal bar survives only if a row holds no more than
    // one item; where two or more fit side by side, the window is wide enough.
    if ((count > firstRow && firstRow > 1) || (count <= firstRow && firstRow != 1))
        horizontal = false;
    m_pList->SetGridScrollBars(horizontal, vertical);
}

void CShellWnd::UpdateStatusBar(CQBRibbonStatusBar* bar) {
    if (!bar || !m_pList->GetItemSource())
        return;
    // DiskRoot, called from here, uses the item source without a check, so the test above has to
    // come first.
    UpdateDiskPane(bar);
    CItemFolder* source = m_pList->GetItemSource();
    const quint64 total = source->GetTotalSize();
    const QString folderFormat =
        GetLangText(QStringLiteral("ID_STATUSBAR_FOLDER_FORMAT"), QStringLiteral("QUORBEL"),
                    QStringLiteral("Total %d items (%s)"));
    SetPaneText(bar, kFolderPaneId,
                FillFormat(folderFormat, {total ? FormatFileSizeEx(total) : QString()}, source->GetCount()));
    UpdateItemPanes(bar);
    // The panes were shown and hidden one by one above; the bar is arranged once, when all are
    // settled.
    bar->RecalcLayout();
    bar->update();
}

void CShellWnd::UpdateItemPanes(CQBRibbonStatusBar* bar) {
    auto* file = qobject_cast<CQBMFCRibbonStatusBarPane*>(bar->FindByID(kFilePaneId));
    const QList<int> selected = m_pList->GetSelectedPositions();
    // Several selected items share one summary, so the panes that describe a single item are
    // hidden and the icon is cleared.
    if (selected.size() > 1) {
        const quint64 size = m_pList->GetSelectedSize();
        const QString format =
            GetLangText(QStringLiteral("ID_STATUSBAR_SELECTION_FORMAT"), QStringLiteral("QUORBEL"),
                        QStringLiteral("Selected %d files (%s)"));
        SetPaneText(bar, kFilePaneId,
                    FillFormat(format, {size ? FormatFileSizeEx(size) : QString()}, selected.size()));
        if (file)
            file->SetIcon(QPixmap());
        for (UINT id : {kSizePaneId, kPropertiesPaneId, kIndexPaneId})
            HidePane(bar, id);
        return;
    }
    CItemFile* item = m_pList->GetSelectedItem();
    // With nothing selected, the focused item is described instead.
    if (!item)
        item = m_pList->GetFocusedItem(true);
    if (!item) {
        for (UINT id : {kFilePaneId, kSizePaneId, kPropertiesPaneId, kIndexPaneId})
            HidePane(bar, id);
        return;
    }
    const QString name = item->GetFileName();
    SetPaneText(bar, kFilePaneId, name.isEmpty() ? item->GetDisplayName() : name);
    if (file) {
        // A picture of the icon: the pane keeps nothing of the item.
        QIcon icon = item->GetPictureIcon();
        if (icon.isNull())
            icon = item->GetShellIcon(false);
        file->SetIcon(icon.pixmap(16, 16));
        file->ClearImage();
    }
    const QString modified = item->GetModifiedText();
    const QString size = item->GetSizeText();
    // Reads "date (size)", or the date alone for an item without a size. If both are empty,
    // SetPaneText hides the pane.
    SetPaneText(bar, kSizePaneId, size.isEmpty() ? modified : QStringLiteral("%1 (%2)").arg(modified, size));
    const bool picture = item->IsImage();
    // The empty text for an item that is no picture also hides what an earlier picture left in
    // these two panes.
    SetPaneText(bar, kPropertiesPaneId, picture ? item->GetDimensionText() : QString());
    SetPaneText(bar, kIndexPaneId, picture ? item->GetCameraText() : QString());
}

QString CShellWnd::DiskRoot() const {
    // Any path names its file system here, so the folder itself stands for its drive root.
    if (m_pList->GetItemSource()->GetShellAttributes() & SFGAO_FILESYSTEM)
        return m_pList->GetFolderPath();
    // Outside the file system the folder has no disk of its own, but a single selected fixed drive
    // can stand in. Otherwise the empty result makes UpdateDiskPane hide the pane.
    if (m_pList->GetSelectedPositions().size() == 1) {
        CItemFile* item = m_pList->GetSelectedItem();
        if (item && item->IsFixedDrive())
            return item->GetPath();
    }
    return QString();
}

void CShellWnd::UpdateDiskPane(CQBRibbonStatusBar* bar) {
    auto* pane = qobject_cast<CDiskRibbonStatusBarPane*>(bar->FindByID(kDiskPaneId));
    if (!pane)
        return;
    const QString root = DiskRoot();
    QString label;
    quint64 total = 0;
    quint64 free = 0;
    // Pseudo and some network file systems report no size: nothing to tell of them.
    if (root.isEmpty() || !GetDriveVolumeInfo(root, label, nullptr, &total, &free) || total == 0) {
        pane->hide();
        return;
    }
    // The text tells the free share and the gauge the used one: 30 free of 120 reads 25%. Limiting
    // free to total keeps the figure at 100 or below, and total is not zero after the test above.
    const int freePercent = int(qMin(free, total) * 100 / total);
    pane->SetUsedPercent(qMax(ThumbCellDrawer::UsedPercent(total, free), 0));
    const QString format = GetLangText(QStringLiteral("ID_STATUSBAR_DISK_FORMAT"), QStringLiteral("QUORBEL"),
                                       QStringLiteral("%s/%s, %d%%"));
    pane->SetText(FillFormat(format, {FormatFileSizeEx(free), FormatFileSizeEx(total)}, freePercent));
    pane->show();
}

// The bits of mask choose what is renewed. Unlike UpdateDiskPane, the disk part changes just the
// text: it neither moves the gauge nor shows or hides the pane.
void CShellWnd::UpdateStatusPanes(CQBRibbonStatusBar* bar, int mask) {
    CItemFolder* source = m_pList->GetItemSource();
    if (bar && source && (mask & 0x20) && (source->GetShellAttributes() & SFGAO_FILESYSTEM)) {
        QString label;
        quint64 total = 0;
        quint64 free = 0;
        auto* pane = qobject_cast<CDiskRibbonStatusBarPane*>(bar->FindByID(kDiskPaneId));
        if (pane && GetDriveVolumeInfo(m_pList->GetFolderPath(), label, nullptr, &total, &free) && total != 0)
            pane->SetText(FillFormat(QStringLiteral("%s/%s, %d%%"),
                                     {FormatFileSizeEx(free), FormatFileSizeEx(total)},
                                     int(qMin(free, total) * 100 / total)));
    }
    // Texts and number are matched by kind, not by position: 12 items of 3 MB read "12 objects (3
    // MB)".
    if (bar && source && (mask & 0x40))
        SetPaneText(bar, kFolderPaneId,
                    FillFormat(QStringLiteral("%d %s (%s)"),
                               {QStringLiteral("objects"), FormatFileSizeEx(source->GetTotalSize())},
                               source->GetCount()));
    // Needs no status bar, so it also runs when bar is null.
    if (mask & 0x400)
        m_pList->UpdateThumbSizeStatus();
    if (bar) {
        bar->RecalcLayout();
        bar->update();
    }
}

void CShellWnd::ShowStripItem(CItemFile* item) {
    // Until ShowFilmstrip has made the strip, items sent to it are dropped.
    if (m_pStrip)
        m_pStrip->ShowItem(item);
}
