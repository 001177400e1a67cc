/*
 * Previews an office document on two stacked pages: a status page with icon, busy bar and a line
 * of text, and a PDF view. ShowItem empties the window, copies the file and starts the conversion;
 * the conversion's finished signal then reaches OnConverted, which brings up the PDF or the
 * failure line. m_strCopy names the temporary copy for as long as the window has one, and Release
 * stops the conversion before deleting it.
 */
#include "Quorbel/browser/CPrevOfficeWnd.h"

#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QStackedLayout>
#include <QVBoxLayout>

#include "QBCommon/Paths.h"
#include "QBCommon/TempFiles.h"
#include "QBUtils/LangHelper.h"
#include "Quorbel/browser/CPdfPageView.h"
#include "Quorbel/catalogue/CItemFile.h"
#include "platform/image/PictureFile.h"

namespace {

constexpr int kIconSize = 48;

// Copies the open file into the file at target, which exists already (made exclusively, empty).
bool CopyInto(QFile& in, const QString& target) {
    QFile out(target);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    char buffer[64 * 1024];
    for (;;) {
        const qint64 got = in.read(buffer, sizeof buffer);
        if (got < 0)
            return false;
        if (got == 0)
            break;
        // A short write, as on a full disk, fails the whole copy.
        if (out.write(buffer, got) != got)
            return false;
    }
    // Buffered bytes may fail only when they are pushed out, so the result counts after the flush;
    // the destructor would close the file without reporting it.
    return out.flush() && out.error() == QFileDevice::NoError;
}

} // namespace

CPrevOfficeWnd::CPrevOfficeWnd(QWidget* parent, int timeLimitMs)
    : QWidget(parent), m_pLayout(new QStackedLayout(this)), m_pStatus(new QWidget), m_pIcon(new QLabel),
      m_pBusy(new QProgressBar), m_pText(new QLabel), m_pPdf(new CPdfPageView), m_conversion(timeLimitMs) {
    // The child widgets are made without a parent; adding them to the layouts gives them one,
    // which then deletes them.
    auto* column = new QVBoxLayout(m_pStatus);
    column->addStretch();
    column->addWidget(m_pIcon, 0, Qt::AlignHCenter);
    column->addWidget(m_pBusy, 0, Qt::AlignHCenter);
    // Across the whole width, so that the wrapped line gets the height it needs.
    column->addWidget(m_pText);
    column->addStretch();
    m_pBusy->setRange(0, 0); // a bar that runs without a value
    m_pBusy->setTextVisible(false);
    m_pBusy->setMaximumWidth(160);
    // The host paints nothing under a kind window, so the page covers what was shown before.
    m_pStatus->setAutoFillBackground(true);
    m_pText->setWordWrap(true);
    m_pText->setAlignment(Qt::AlignCenter);
    m_pLayout->addWidget(m_pStatus);
    m_pLayout->addWidget(m_pPdf);
    m_pPdf->setProperty("controlId", 1);
    connect(&m_conversion, &COfficeConversion::finished, this, &CPrevOfficeWnd::OnConverted);
    ShowStatus(QIcon(), false, QString());
}

CPrevOfficeWnd::~CPrevOfficeWnd() {
    Release();
}

void CPrevOfficeWnd::Release() {
    m_conversion.Stop(); // removes the PDF with its folder
    m_pPdf->Clear();
    if (!m_strCopy.isEmpty())
        QFile::remove(m_strCopy);
    m_strCopy.clear();
    m_icon = QIcon();
    ShowStatus(QIcon(), false, QString());
}

// Release runs before the null test, so null simply empties the window.
void CPrevOfficeWnd::ShowItem(CItemFile* item) {
    m_pItem = item;
    Release();
    if (!item)
        return;
    // A file gone since it was listed shows nothing and is not copied.
    const QString path = item->GetPath();
    QFile source;
    QString error;
    if (!OpenPictureFile(path, source, error))
        return;
    // Kept in a member because OnConverted may need it later for the failure line.
    m_icon = item->GetShellIcon(true);
    // The order matters: without an office program no copy is made, and Start gets a path only
    // once the copy is complete. A copy whose conversion does not start stays until the next
    // Release.
    if (COfficeConversion::FindOfficeProgram().isEmpty() || !MakeCopy(source, path) ||
        !m_conversion.Start(m_strCopy)) {
        ShowNoOffice();
        return;
    }
    ShowStatus(m_icon, true, QString());
}

bool CPrevOfficeWnd::MakeCopy(QFile& source, const QString& path) {
    m_strCopy = QBTempFile(QStringLiteral("qb.") + _GetExtName(path).toLower());
    if (m_strCopy.isEmpty())
        return false;
    if (CopyInto(source, m_strCopy))
        return true;
    // With the name cleared, GetCopyPath reports no copy and Release has nothing to delete.
    QFile::remove(m_strCopy);
    m_strCopy.clear();
    return false;
}

// An empty path is how the conversion reports that there is no PDF.
void CPrevOfficeWnd::OnConverted(const QString& pdf) {
    if (pdf.isEmpty()) {
        ShowNoOffice();
        return;
    }
    m_pLayout->setCurrentWidget(m_pPdf);
    m_pPdf->Load(pdf);
}

void CPrevOfficeWnd::ShowNoOffice() {
    ShowStatus(m_icon, false,
               GetLangText(QStringLiteral("ID_PREVIEW_NO_OFFICE"), QStringLiteral("QUORBEL"),
                           QStringLiteral("No office program is installed to preview this document.")));
}

// Hides whichever part has nothing to show, then brings the status page in front of the PDF page.
void CPrevOfficeWnd::ShowStatus(const QIcon& icon, bool busy, const QString& text) {
    m_pIcon->setPixmap(icon.isNull() ? QPixmap() : icon.pixmap(kIconSize, kIconSize));
    m_pIcon->setVisible(!icon.isNull());
    m_pBusy->setVisible(busy);
    m_pText->setText(text);
    m_pText->setVisible(!text.isEmpty());
    m_pLayout->setCurrentWidget(m_pStatus);
}

// The label keeps its text behind the PDF page, so the text counts only while the status page is
// in front.
QString CPrevOfficeWnd::GetStatusText() const {
    return m_pLayout->currentWidget() == m_pStatus ? m_pText->text() : QString();
}

// isHidden asks about the icon itself, so the answer holds even while the whole window is off
// screen.
bool CPrevOfficeWnd::IsShowingIcon() const {
    return m_pLayout->currentWidget() == m_pStatus && !m_pIcon->isHidden();
}
