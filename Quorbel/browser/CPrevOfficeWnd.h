#pragma once
// The office document window of the Preview pane. With the office suite installed, a read-only
// copy of the file (made exclusively in the program's private temporary folder, so that two
// instances never share one) is converted to PDF in the background and its pages shown in a
// CPdfPageView; meanwhile the file's large icon and a busy bar show. Without the suite, or when
// the conversion fails or runs past its time limit: the icon and a line saying so. A file gone
// since it was listed shows nothing and is not copied.
//
// ShowItem releases what the window holds first (stops the conversion, deletes the copy and the
// PDF), as ShowItem with null and the destructor do. User-interface thread only; the conversion
// runs in its own process.
#include <QWidget>

#include "Quorbel/browser/IPreview.h"
#include "Quorbel/image/OfficeConversion.h"

class CPdfPageView;
class QFile;
class QLabel;
class QProgressBar;
class QStackedLayout;

class CPrevOfficeWnd : public QWidget, public IPreview {
    Q_OBJECT
public:
    explicit CPrevOfficeWnd(QWidget* parent = nullptr, int timeLimitMs = COfficeConversion::kTimeLimitMs);
    ~CPrevOfficeWnd() override;

    void ShowItem(CItemFile* item) override;
    // Stops the conversion, empties the window, deletes the copy and the PDF.
    void Release();

    // The copy being converted or shown; empty when none.
    QString GetCopyPath() const { return m_strCopy; }
    CPdfPageView* GetPdfView() const { return m_pPdf; }
    bool IsConverting() const { return m_conversion.IsRunning(); }
    // The line under the icon; empty while none shows.
    QString GetStatusText() const;
    bool IsShowingIcon() const;

private:
    // The copy of the open file at path; false (and nothing left behind) when it cannot be made.
    bool MakeCopy(QFile& source, const QString& path);
    void ShowStatus(const QIcon& icon, bool busy, const QString& text);
    void OnConverted(const QString& pdf);
    void ShowNoOffice();

    QStackedLayout* m_pLayout;
    QWidget* m_pStatus;
    QLabel* m_pIcon;
    QProgressBar* m_pBusy;
    QLabel* m_pText;
    CPdfPageView* m_pPdf;
    COfficeConversion m_conversion;
    CItemFile* m_pItem = nullptr; // not owned
    QIcon m_icon;
    QString m_strCopy;
};
