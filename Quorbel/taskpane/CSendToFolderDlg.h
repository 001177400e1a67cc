#pragma once
// The copy or move to folder panel (template 353, texts of "DLG_SENDTOFOLDER"): one page of the
// task pane in two modes. The active tab's selected files (stack members one by one; in image
// mode the picture shown) are copied or moved to a folder picked in the folder tree, typed, or
// taken from the history of destinations, with one rule for every name that exists there (ask,
// rename the new file, rename the old one, replace, skip). The tab's work view does the work
// (CWorkView::CopyOrMoveToFolder); the destinations used are kept in the profile's
// "Send to Folder" section (PanelHistory), an entry naming the same folder replaced.
//
// User-interface thread only.
#include "Quorbel/taskpane/CTaskPanelDlg.h"
#include "platform/shell/ItemIdList.h"

class CQBRadioButton;
class CQBSeparator;
class CSendShellTreeCtrl;
class CTaskButton;
class QComboBox;
class QLabel;
class QPushButton;

class CSendToFolderDlg : public CTaskPanelDlg {
    Q_OBJECT
public:
    CSendToFolderDlg();
    ~CSendToFolderDlg() override;

    // Move mode moves the files, copy mode copies them. Set before the window exists, the mode is
    // kept until OnInitDialog; afterwards the radio buttons hold it.
    void SetMoveMode(bool move);
    bool IsCopyMode();

    void UpdateFromSelection() override;
    void LoadLangTexts() override;
    // Copy, Move, the destination, the conflict rule and OK are enabled only with a selection.
    void EnableControls(bool enable);
    // The tree's selected folder becomes the destination.
    void OnTreeSelChanged();
    void OnNewFolder();
    void OnOK() override;
    void LoadHistory();
    void SaveHistory();

    // For tests: the profile file of the history (empty: the application's).
    void SetProfileFile(const QString& file) { m_strProfileFile = file; }
    CSendShellTreeCtrl* Tree() const { return m_pTree; }
    QComboBox* Destination() const { return m_pDestination; }

protected:
    bool OnInitDialog() override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void BuildControls();
    // False, after saying why, when nothing can be written into the destination.
    bool CheckDestination(const QString& destination) const;
    // The main frame's folder tree shows the destination's new content.
    void RefreshFolderTree(const QString& destination) const;

    int m_nMaxHistory;
    QString m_strHistorySection = QStringLiteral("Send to Folder");
    QString m_strHistoryKey = QStringLiteral("HistoryItem");
    QString m_strProfileFile;
    bool m_bMove = false;
    QList<CQBSeparator*> m_headings;
    CSendShellTreeCtrl* m_pTree = nullptr;
    // The absolute list of the folder last chosen in the tree (its node's), or null.
    LPCITEMIDLIST m_pidlTreeSelection = nullptr;
    int m_nConflictMode = 0;
    QComboBox* m_pConflict = nullptr;
    QComboBox* m_pDestination = nullptr;
    QLabel* m_pSelection = nullptr;
    CTaskButton* m_pNewFolder = nullptr;
    CQBRadioButton* m_pCopy = nullptr;
    CQBRadioButton* m_pMove = nullptr;
    QPushButton* m_pOK = nullptr;
};
