#include "Quorbel/browser/CShellWnd.h"

#include <QVBoxLayout>

#include "QBCommon/Formatting.h"
#include "QBCommon/SystemQueries.h"
#include "QBUtils/LangHelper.h"
#include "Quorbel/browser/CDiskRibbonStatusBarPane.h"
#include "Quorbel/browser/CShellListCtrl.h"
#include "Quorbel/browser/ThumbCellDrawer.h"
#include "Quorbel/catalogue/CItemFile.h"
#include "Quorbel/catalogue/CItemFolder.h"
#include "Quorbel/ui/CQBRibbonStatusBar.h"
#include "platform/Controls.h"
#include "platform/shell/ShellFolder.h"

namespace {

// The language file's "%s/%s, %d%%": the texts fill the "%s" places in order, the number the
// "%d"; a translation is text, never a format given to printf.
QString FillDiskFormat(const QString& format, const QStringList& texts, int number) {
    QString result;
    int next = 0;
    for (qsizetype i = 0; i < format.size(); ++i) {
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
        ++i;
    }
    return result;
}

} // namespace

CShellWnd::CShellWnd(CShellListCtrl* list, QWidget* parent)
    : QWidget(parent), m_pList(list ? list : new CShellListCtrl) {
    setObjectName(QStringLiteral("ShellWnd"));
    setWindowTitle(QStringLiteral("ShellWnd"));
    SetDlgCtrlID(this, kControlId);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pList);
    setFocusProxy(m_pList);
}

void CShellWnd::UpdateStatusBar(CQBRibbonStatusBar* bar) {
    if (!bar || !m_pList->GetItemSource())
        return;
    UpdateDiskPane(bar);
    bar->RecalcLayout();
    bar->update();
}

void CShellWnd::UpdateDiskPane(CQBRibbonStatusBar* bar) {
    auto* pane = qobject_cast<CDiskRibbonStatusBarPane*>(bar->FindByID(kDiskPaneId));
    if (!pane)
        return;
    // Any path names its file system here, so the folder itself stands for its drive root.
    QString root;
    if (m_pList->GetItemSource()->GetShellAttributes() & SFGAO_FILESYSTEM) {
        root = m_pList->GetFolderPath();
    } else if (m_pList->GetSelectedPositions().size() == 1) {
        CItemFile* item = m_pList->GetSelectedItem();
        if (item && item->IsFixedDrive())
            root = item->GetPath();
    }
    QString label;
    quint64 total = 0;
    quint64 free = 0;
    if (root.isEmpty() || !GetDriveVolumeInfo(root, label, nullptr, &total, &free)) {
        pane->hide();
        return;
    }
    // A volume reporting no blocks has neither a used nor a free share.
    const int used = ThumbCellDrawer::UsedPercent(total, free);
    const int freePercent = used < 0 ? 0 : int(qMin(free, total) * 100 / total);
    pane->SetUsedPercent(qMax(used, 0));
    const QString format = GetLangText(QStringLiteral("ID_STATUSBAR_DISK_FORMAT"), QStringLiteral("QUORBEL"),
                                       QStringLiteral("%s/%s, %d%%"));
    pane->SetText(FillDiskFormat(format, {FormatFileSizeEx(free), FormatFileSizeEx(total)}, freePercent));
    pane->show();
}

void CShellWnd::ShowStripItem(int position) {
    if (CItemFile* item = m_pList->GetItemAt(position))
        m_strStripItemPath = item->GetPath();
}
