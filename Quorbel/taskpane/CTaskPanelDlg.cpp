/*
 * Gives task panels their common behaviour: a one-time set-up, the keys, the scheme colours and
 * the answers to what the active tab has selected. Create leads through OnInitDialog to
 * LoadLangTexts, each of which a panel can override. The selection queries start with ShownItem,
 * which refreshes the cached view, list and mode through FindActiveTab before anything else reads
 * them; only when it gives no item do they turn to the file list. The free functions at the end
 * work out a control's place in panel coordinates and map it back to the control's parent.
 */
#include "Quorbel/taskpane/CTaskPanelDlg.h"

#include <QKeyEvent>
#include <QPainter>

#include "QBCommon/Folders.h"
#include "QBUtils/Settings.h"
#include "Quorbel/browser/CShellListCtrl.h"
#include "Quorbel/browser/TreeEditKeys.h"
#include "Quorbel/catalogue/CItemFile.h"
#include "Quorbel/image/ItemImageFiles.h"
#include "Quorbel/picture/CImageWnd.h"
#include "Quorbel/shell/MainFrame.h"
#include "Quorbel/shell/WorkView.h"
#include "platform/image/ImageFormats.h"

UINT CTaskPanelDlg::s_nFailTemplate = 0;

CTaskPanelDlg::CTaskPanelDlg(UINT templateId) : m_nTemplateId(templateId) {
    KeepEditFieldKeys(this);
}

// A second call fails and leaves the existing window as it is. The window flag is set before
// OnInitDialog, so an override already finds HasWindow() true, while IsInitialized() stays false
// until the base version has run. The result of OnInitDialog is not used.
bool CTaskPanelDlg::Create(UINT templateId, QWidget* parent) {
    if (m_bHasWindow || (s_nFailTemplate && s_nFailTemplate == templateId))
        return false;
    m_nTemplateId = templateId;
    setParent(parent);
    m_bHasWindow = true;
    OnInitDialog();
    // A panel that did not size itself takes the size its controls ask for.
    if (!testAttribute(Qt::WA_Resized))
        adjustSize();
    return true;
}

// The texts are loaded while the panel still counts as uninitialised, so code that runs on those
// changes can tell set-up from use. An override has to call this version, or the flag is never
// set.
bool CTaskPanelDlg::OnInitDialog() {
    LoadLangTexts();
    m_bInitialized = true;
    return true;
}

LRESULT CTaskPanelDlg::OnMessage(UINT, WPARAM, LPARAM) {
    return 0;
}

bool CTaskPanelDlg::event(QEvent* event) {
    // A message that DispatchMessageEvent handles ends here; other events go on to QWidget.
    return DispatchMessageEvent(event, this) || QWidget::event(event);
}

// Qt passes a key that the focused control ignores up to its parent, which is how Enter and Escape
// get here. Accepting them stops them from climbing further; other keys are left to QWidget.
void CTaskPanelDlg::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        OnOK();
        event->accept();
        return;
    case Qt::Key_Escape:
        OnCancel();
        event->accept();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

void CTaskPanelDlg::ApplySchemeColors() {
    // This runs on every paint, and setPalette itself causes a repaint, so unchanged colours must
    // return early or painting would keep triggering itself. The flag covers the first call: with
    // both scheme colours 0, the fields' initial zeros would already match and the palette would
    // never be set.
    if (m_bColorsMade && m_crBackground == theSettings.m_crBackground && m_crText == theSettings.m_crText)
        return;
    m_crBackground = theSettings.m_crBackground;
    m_crText = theSettings.m_crText;
    m_bColorsMade = true;
    // Labels, check boxes, radio buttons and group boxes draw on the window colour without filling
    // it; push buttons keep their own face and edit fields their base colour.
    QPalette colours = palette();
    colours.setColor(QPalette::Window, CShellListCtrl::ColorOf(m_crBackground));
    colours.setColor(QPalette::WindowText, CShellListCtrl::ColorOf(m_crText));
    setPalette(colours);
}

void CTaskPanelDlg::paintEvent(QPaintEvent*) {
    // Comparing with the settings at each paint means that a changed scheme takes effect at the
    // next repaint, without a notification.
    ApplySchemeColors();
    QPainter(this).fillRect(rect(), CShellListCtrl::ColorOf(m_crBackground));
}

void CTaskPanelDlg::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The labels are drawn over the background: after a resize all of it is painted again.
    update();
}

// --- Selection queries ---

CShellListCtrl* CTaskPanelDlg::FileList() const {
    return m_pFileList;
}

CWorkView* CTaskPanelDlg::WorkView() const {
    return m_pWorkView;
}

CImageWnd* CTaskPanelDlg::ImageWnd() const {
    return m_pImageWnd;
}

// Outside image mode m_pImageWnd keeps what it held before, so check m_nTabMode before using it.
// Without a view the mode becomes 0, which matches neither the browse (1) nor the image (2) branch
// of the queries.
CWorkView* CTaskPanelDlg::FindActiveTab() {
    CWorkView* view = g_pMainFrame ? g_pMainFrame->GetActiveWorkView() : nullptr;
    m_pWorkView = view;
    m_pFileList = view ? view->GetFileList() : nullptr;
    m_nTabMode = view ? view->GetMode() : 0;
    if (view && m_nTabMode == 2)
        m_pImageWnd = view->GetImageWnd();
    return view;
}

CItemFile* CTaskPanelDlg::ShownItem() {
    // FindActiveTab has to come first: the mode and the window tested after it are the ones it has
    // just stored.
    if (!FindActiveTab() || m_nTabMode != 2 || !m_pImageWnd || !m_pImageWnd->HasImage())
        return nullptr;
    CItemFile* item = m_pImageWnd->GetCurrentItem();
    // A picture decoded before its file went counts for nothing.
    return item && _IsFileExist(item->GetTargetPath()) ? item : nullptr;
}

// A JPEG shown in image mode gives 1 with jpegs 1, a picture of another type 1 with jpegs 0. If
// image mode has no usable picture, the second branch fails on the mode and the result is 0 with
// an empty list.
int CTaskPanelDlg::GetSelectedImages(QList<CItemFile*>& items, int* jpegs) {
    items.clear();
    if (jpegs)
        *jpegs = 0;
    if (CItemFile* item = ShownItem()) {
        items.append(item);
        if (jpegs)
            *jpegs = GetItemImageType(item) == CXIMAGE_FORMAT_JPG ? 1 : 0;
    } else if (m_pWorkView && m_nTabMode == 1 && m_pFileList) {
        m_pFileList->GetSelectedImages(items, jpegs);
    }
    return int(items.size());
}

int CTaskPanelDlg::GetSelectedImageCount(int* jpegs) {
    if (jpegs)
        *jpegs = 0;
    if (CItemFile* item = ShownItem()) {
        if (jpegs)
            *jpegs = GetItemImageType(item) == CXIMAGE_FORMAT_JPG ? 1 : 0;
        return 1;
    }
    return m_pWorkView && m_nTabMode == 1 && m_pFileList ? m_pFileList->CountSelectedImages(jpegs) : 0;
}

int CTaskPanelDlg::GetSelectedFiles(QList<CItemFile*>& items) {
    items.clear();
    if (CItemFile* item = ShownItem())
        items.append(item);
    else if (m_pWorkView && m_nTabMode == 1 && m_pFileList)
        m_pFileList->GetSelectedFiles(items);
    return int(items.size());
}

int CTaskPanelDlg::GetSelectedFileCount() {
    // This call is needed in browse mode too, because it refreshes the cache that the next line
    // reads.
    if (ShownItem())
        return 1;
    return m_pWorkView && m_nTabMode == 1 && m_pFileList ? m_pFileList->GetSelectedFileCount() : 0;
}

// --- Layouts ---

namespace {

constexpr int kMargin = 10;

// The control's rectangle in the panel's coordinates; false when there is nothing to place.
bool PlaceOf(QWidget* control, QWidget* panel, QRect& place) {
    if (!control || !panel || !control->parentWidget())
        return false;
    // The position is relative to the control's own parent, so the mapping starts there: a control
    // at (5, 5) in a group box at (10, 40) of the panel is at (15, 45). The panel must be an
    // ancestor of the control, as mapTo requires.
    place = QRect(control->parentWidget()->mapTo(panel, control->pos()), control->size());
    return true;
}

// Puts the control at a rectangle given in the panel's coordinates.
void PlaceAt(QWidget* control, QWidget* panel, const QRect& place) {
    control->setGeometry(QRect(control->parentWidget()->mapFrom(panel, place.topLeft()), place.size()));
}

// The left edge stays fixed: in a panel 300 wide, a control starting at 20 gets 300 - 10 - 20 =
// 270.
int RightWidth(const QRect& place, QWidget* panel) {
    return panel->width() - kMargin - place.left();
}

} // namespace

void StretchToRight(QWidget* control, QWidget* panel) {
    QRect place;
    if (!PlaceOf(control, panel, place))
        return;
    place.setWidth(RightWidth(place, panel));
    PlaceAt(control, panel, place);
}

void StretchToRightClamped(QWidget* control, QWidget* panel) {
    QRect place;
    if (!PlaceOf(control, panel, place))
        return;
    // 270 stays as it is, 400 becomes 300 and 90 becomes 150; in the last case the control reaches
    // past the margin.
    place.setWidth(qBound(150, RightWidth(place, panel), 300));
    PlaceAt(control, panel, place);
}

void StretchToRightBottom(QWidget* control, QWidget* panel) {
    QRect place;
    if (!PlaceOf(control, panel, place))
        return;
    place.setWidth(RightWidth(place, panel));
    // With a panel 500 high and a top of 60 the height is 430. At a panel height of 200 it would
    // be 130, so the minimum of 150 applies.
    place.setHeight(qMax(150, panel->height() - kMargin - place.top()));
    PlaceAt(control, panel, place);
}

void MoveToRight(QWidget* control, QWidget* panel) {
    QRect place;
    if (!PlaceOf(control, panel, place))
        return;
    // A control 80 wide in a panel 300 wide moves to 210 and ends 10 pixels before the edge.
    place.moveLeft(panel->width() - kMargin - place.width());
    PlaceAt(control, panel, place);
}
