/*
 * Builds a panel of one caption line and rewrites its picture count at each refresh.
 */
#include "Quorbel/taskpane/CDlgCaption.h"

#include <QLabel>

#include "Quorbel/taskpane/PanelColumn.h"

CDlgCaption::CDlgCaption() : CTaskPanelDlg(441) {
    m_pCaption = PanelColumn(this).AddCaption(kCaptionId);
}

void CDlgCaption::UpdateFromSelection() {
    m_pCaption->setText(SelectedImagesText(GetSelectedImageCount()));
}
