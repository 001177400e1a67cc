/*
 * Builds the options dialog and keeps three things in agreement: the page list, the category tree
 * and the stack that shows one page. A page's index in m_pages is also its stack index and the
 * number stored in its tree item. Choosing a tree item leads through OnTreeSelection to
 * SetActivePage, which has the page make its controls if needed, shows it and marks it in the
 * tree. OK and Cancel visit the pages made so far, while Reset acts on m_nPage alone.
 */
#include "Quorbel/shell/CQBPropertySheet.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "QBCommon/MessageBoxes.h"
#include "QBUtils/LangHelper.h"
#include "Quorbel/shell/CPropBrowser.h"
#include "Quorbel/shell/CPropGeneral.h"
#include "Quorbel/shell/CPropImage.h"
#include "Quorbel/shell/CPropMouse.h"
#include "Quorbel/shell/CPropViewer.h"
#include "Quorbel/shell/OptionsApply.h"
#include "platform/Controls.h"
#include "platform/MessageBox.h"

namespace {

struct Category {
    const char* key;
    const char* text;
    int firstPage;
};
// The first pages must rise and follow the order in MakePages: Browser covers 3 to 6 because
// Viewer starts at 7.
constexpr Category kCategories[] = {
    {"ID_GENERAL", "General", 0},
    {"ID_BROWSER", "Browser", 3},
    {"ID_VIEWER", "Viewer", 7},
    {"ID_IMAGE_FORMAT", "Image Format", 10},
};

} // namespace

CQBPropertySheet::CQBPropertySheet(int page, QWidget* parent, OptionsApply* apply)
    : QDialog(parent), m_strLangSection(QStringLiteral("OPTIONS")),
      m_apply(apply ? *apply : FrameOptionsApply()) {
    setWindowTitle(GetLangText(kCaptionString, QString(), QStringLiteral("Options")));
    // The tree reads captions from the pages, and SetActivePage needs pages, stack and tree, so
    // this order matters.
    MakePages();
    MakeTree();
    MakeButtons();
    SetActivePage(page >= 0 && page < kPageCount ? page : 0);
}

// Deleting a page takes it out of the stack, its Qt parent, so the child clean-up of QDialog does
// not delete it again.
CQBPropertySheet::~CQBPropertySheet() {
    // The pages go in the reverse order of their construction.
    while (!m_pages.isEmpty())
        delete m_pages.takeLast();
}

void CQBPropertySheet::MakePages() {
    m_pStack = new QStackedWidget(this);
    m_pages << new CPropGeneral << new CPropTab << new CPropMouse << new CPropBrowser << new CPropFilter
            << new CPropThumbnail << new CPropPreview << new CPropViewer << new CPropFullScreen
            << new CPropSlide << new CPropImageJPEG << new CPropImageTIFF << new CPropImageGIF
            << new CPropImagePNG;
    for (CQBMFCPropertyPage* page : m_pages)
        m_pStack->addWidget(page);
}

void CQBPropertySheet::MakeTree() {
    m_pTree = new QTreeWidget(this);
    m_pTree->setFixedWidth(kTreeWidth);
    m_pTree->header()->hide();
    m_pTree->setRootIsDecorated(true);
    m_pTree->setItemsExpandable(true);
    m_pTree->setSelectionMode(QAbstractItemView::SingleSelection);
    for (int c = 0; c < int(std::size(kCategories)); ++c) {
        const Category& category = kCategories[c];
        auto* top =
            new QTreeWidgetItem(m_pTree, {GetLangText(QString::fromLatin1(category.key), m_strLangSection,
                                                      QString::fromLatin1(category.text))});
        top->setData(0, Qt::UserRole, category.firstPage);
        // The last category has no successor and runs to kPageCount, so Image Format takes 10 to
        // 13.
        const int end = c + 1 < int(std::size(kCategories)) ? kCategories[c + 1].firstPage : kPageCount;
        for (int index = category.firstPage; index < end; ++index) {
            CQBMFCPropertyPage* page = m_pages[index];
            const QString caption = GetLangText(QStringLiteral("CAPTION"), page->LangSection());
            auto* item = new QTreeWidgetItem(top, {caption.isEmpty() ? page->Caption() : caption});
            item->setData(0, Qt::UserRole, index);
        }
    }
    m_pTree->expandAll();
    // Connected once the tree is filled, so building it selects no page.
    connect(m_pTree, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* item) { OnTreeSelection(item); });
}

void CQBPropertySheet::MakeButtons() {
    m_btnOK = new QPushButton(GetLangText(IDOK, QString(), QStringLiteral("OK")), this);
    m_btnCancel = new QPushButton(GetLangText(IDCANCEL, QString(), QStringLiteral("Cancel")), this);
    m_btnReset = new QPushButton(
        GetLangText(QStringLiteral("ID_RESET"), m_strLangSection, QStringLiteral("Reset")), this);
    SetDlgCtrlID(m_btnOK, IDOK);
    SetDlgCtrlID(m_btnCancel, IDCANCEL);
    SetDlgCtrlID(m_btnReset, kResetId);
    m_btnOK->setDefault(true);
    connect(m_btnOK, &QPushButton::clicked, this, &CQBPropertySheet::accept);
    connect(m_btnCancel, &QPushButton::clicked, this, &CQBPropertySheet::reject);
    connect(m_btnReset, &QPushButton::clicked, this, [this] { m_pages[m_nPage]->OnReset(); });

    auto* body = new QHBoxLayout;
    body->addWidget(m_pTree);
    body->addWidget(m_pStack, 1);
    // Reset is placed by hand at x = 5 with OK's size; the row keeps its room free.
    auto* row = new QHBoxLayout;
    row->addSpacing(m_btnOK->sizeHint().width() + 5);
    row->addStretch(1);
    row->addWidget(m_btnOK);
    row->addWidget(m_btnCancel);
    auto* column = new QVBoxLayout(this);
    column->addLayout(body, 1);
    column->addLayout(row);
    // Reset is in no layout, so the filter watches OK's moves and size changes and places Reset
    // again after them.
    m_btnOK->installEventFilter(this);
    resize(560, 420);
}

bool CQBPropertySheet::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_btnOK && (event->type() == QEvent::Move || event->type() == QEvent::Resize))
        PlaceResetButton();
    return QDialog::eventFilter(watched, event);
}

void CQBPropertySheet::PlaceResetButton() {
    m_btnReset->setGeometry(5, m_btnOK->y(), m_btnOK->width(), m_btnOK->height());
}

void CQBPropertySheet::SetActivePage(int index) {
    if (index < 0 || index >= kPageCount)
        return;
    m_nPage = index;
    m_pages[index]->Create(m_apply);
    m_pStack->setCurrentIndex(index);
    // Selecting the item signals OnTreeSelection, which calls SetActivePage again with the same
    // index; there Create returns at once and the item is already current, so the recursion stops.
    // Items without a parent are skipped because a category stores its first page's index too.
    for (QTreeWidgetItemIterator it(m_pTree); *it; ++it)
        if ((*it)->parent() && (*it)->data(0, Qt::UserRole).toInt() == index && m_pTree->currentItem() != *it)
            m_pTree->setCurrentItem(*it);
}

void CQBPropertySheet::OnTreeSelection(QTreeWidgetItem* item) {
    if (!item)
        return;
    // A category shows its first page.
    if (!item->parent() && item->childCount() > 0) {
        // Changing the current item sends the signal again with the child, and that inner call
        // shows the page: clicking Browser ends at page 3.
        m_pTree->setCurrentItem(item->child(0));
        return;
    }
    SetActivePage(item->data(0, Qt::UserRole).toInt());
}

void CQBPropertySheet::accept() {
    for (CQBMFCPropertyPage* page : m_pages)
        if (page->IsCreated())
            page->OnOK();
    // Called after the last page has saved, so one box covers them together, and before the sheet
    // closes, since it is the box's parent.
    ReportFailedWrites();
    QDialog::accept();
}

void CQBPropertySheet::reject() {
    for (CQBMFCPropertyPage* page : m_pages)
        if (page->IsCreated())
            page->OnReset();
    QDialog::reject();
}

void CQBPropertySheet::ReportFailedWrites() {
    QStringList files;
    for (CQBMFCPropertyPage* page : m_pages)
        for (const QString& file : page->FailedFiles())
            if (!files.contains(file))
                files << file;
    if (files.isEmpty())
        return;
    const QString text = GetLangText(QStringLiteral("ID_OPTIONS_NOT_SAVED"), QStringLiteral("ERR"),
                                     QStringLiteral("Some options could not be saved to %s."));
    // Plain replacement copes with a translated text that lacks %s: it is shown as it stands,
    // without the file names.
    QBAfxMessageBox(QString(text).replace(QStringLiteral("%s"), files.join(QStringLiteral(", "))),
                    MB_OK | MB_ICONSTOP, this);
}
