#pragma once
// The Options dialog: a tree of four categories and fourteen pages on the left, the page on show on
// the right, Reset at the left end of the button row and OK and Cancel at its right. The sheet is
// made for one modal run, opened at a page index (0 General Operations ... 13 PNG). A page's
// controls are made the first time it is selected. OK saves every page made and no other (one
// error box names the files a write failed on, and the sheet closes all the same); Cancel puts
// the page defaults into the pages made and writes nothing; Reset puts them into the page on show.
// User-interface thread only.
#include <QDialog>
#include <QList>

#include "platform/WinTypes.h"

class CQBMFCPropertyPage;
class OptionsApply;
class QPushButton;
class QStackedWidget;
class QTreeWidget;
class QTreeWidgetItem;

class CQBPropertySheet : public QDialog {
    Q_OBJECT
public:
    static constexpr int kPageCount = 14;
    static constexpr UINT kCaptionString = 114;
    static constexpr int kResetId = 325;
    static constexpr int kTreeWidth = 150;

    // apply: what the pages ask of the running windows (the main frame's when null).
    explicit CQBPropertySheet(int page, QWidget* parent = nullptr, OptionsApply* apply = nullptr);
    ~CQBPropertySheet() override;

    // The index of the page on show.
    int ActivePage() const { return m_nPage; }
    void SetActivePage(int index);
    CQBMFCPropertyPage* Page(int index) const { return m_pages.value(index); }
    QTreeWidget* Tree() const { return m_pTree; }
    QPushButton* ResetButton() const { return m_btnReset; }
    QPushButton* OkButton() const { return m_btnOK; }
    QPushButton* CancelButton() const { return m_btnCancel; }

    void accept() override;
    void reject() override;

    QString m_strLangSection;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void MakePages();
    void MakeTree();
    void MakeButtons();
    void OnTreeSelection(QTreeWidgetItem* item);
    void PlaceResetButton();
    void ReportFailedWrites();

    OptionsApply& m_apply;
    QList<CQBMFCPropertyPage*> m_pages;
    QTreeWidget* m_pTree = nullptr;
    QStackedWidget* m_pStack = nullptr;
    QPushButton* m_btnReset = nullptr;
    QPushButton* m_btnOK = nullptr;
    QPushButton* m_btnCancel = nullptr;
    int m_nPage = 0;
};
