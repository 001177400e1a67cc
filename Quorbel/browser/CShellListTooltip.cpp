// The file list's item tips: which item the pointer is over, the tip's text, and the picture the
// application's tooltip shows beside it outside the thumbnail views.
#include <QAbstractItemView>
#include <QApplication>
#include <QFontDatabase>

#include "QBCommon/Formatting.h"
#include "QBCommon/SystemQueries.h"
#include "Quorbel/browser/CShellListCtrl.h"
#include "Quorbel/browser/CShellListViews.h"
#include "Quorbel/catalogue/CItemFile.h"
#include "Quorbel/ui/CQBTooltipCtrl.h"

QRect CShellListCtrl::ViewItemBounds(int position) const {
    // The report gives its row bounds ready for use. The grid's cells are in content coordinates,
    // so the scroll origin is taken off: a cell at y 500 with the origin at 300 lies at 200.
    if (ActiveView() == m_pReport)
        return m_pReport->RowBounds(position);
    return ItemRect(position).translated(-m_pGrid->Origin());
}

int CShellListCtrl::OnToolHitTest(const QPoint& point, QRect* bounds) const {
    // indexAt expects the point in viewport coordinates.
    const QModelIndex under = static_cast<QAbstractItemView*>(ActiveView())->indexAt(point);
    if (!under.isValid() || !GetItemAt(under.row()))
        return -1;
    if (bounds)
        *bounds = ViewItemBounds(under.row());
    // The id is the row plus one, so row 0 gives 1 and id 0 stays free to mean no item.
    // OnTooltipText takes the one off again.
    return under.row() + 1;
}

bool CShellListCtrl::OnTooltipText(QObject* from, int id, QString& text) {
    CQBTooltipCtrl* tooltip = CQBTooltipCtrl::ThreadTooltip();
    if (!tooltip || from != tooltip || id == 0)
        return false;
    const int position = id - 1;
    // The thumbnail views show the picture already: their tips are text only.
    const bool thumbnails = m_nViewMode >= kThumbnails && m_nViewMode <= kFilestrip;
    CItemFile* item = thumbnails ? nullptr : GetItemAt(position);
    // Both values are set on each accepted request, with null and an empty size in the thumbnail
    // views, so nothing from an earlier tip carries over.
    tooltip->SetItem(item);
    tooltip->SetIconSize(item ? m_thumbSize : QSize(0, 0));
    text = BuildTooltipText(position);
    tooltip->setFont(QFontDatabase::systemFont(QFontDatabase::GeneralFont));
    return true;
}

QString CShellListCtrl::BuildTooltipText(int position) {
    CItemFile* item = GetItemAt(position);
    // A position without an item gives an empty text, though OnTooltipText still returns true.
    if (!item)
        return QString();
    QStringList lines;
    if (item->IsFile()) {
        // The second line is the target for a link and the size for other files.
        lines << item->GetFileName() << (item->IsLink() ? item->GetLinkTarget() : item->GetSizeText())
              << item->GetTypeName() << item->GetModifiedText();
        if (item->IsImage())
            lines << item->GetDimensionText();
    } else if (item->IsFolder()) {
        lines << item->GetModifiedText();
        const QString path = item->GetPath();
        QString label;
        quint64 total = 0;
        quint64 free = 0;
        // The volume is queried only for a fixed drive. If that fails, the tip keeps just the
        // modified time.
        if (item->IsFixedDrive() && GetDriveVolumeInfo(path, label, nullptr, &total, &free)) {
            lines << FormatFileSizeEx(total) << FormatFileSizeEx(free);
            QString fileSystem;
            int type = 0;
            // The file system is a separate query, and its failure leaves the two sizes in place.
            if (GetDriveTypeInfo(path, fileSystem, &type))
                lines << fileSystem;
        }
    }
    QString text = lines.join(QLatin1Char('\n'));
    // The stack index counts from 0 and is shown from 1: index 2 in a stack of five members reads
    // 3/5.
    if (item->IsStack())
        text += QStringLiteral("\n\n%1/%2").arg(item->GetStackIndex() + 1).arg(item->GetMemberCount());
    return text;
}
