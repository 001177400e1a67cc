#pragma once
// The batch rename panel (template 352, texts of "DLG_RENAME"): the renamable items of the active
// tab's selection (stack members one by one; in image mode the picture shown) get new names from
// a name pattern, an optional extension pattern, a search and replace, a letter-case rule and a
// conflict suffix, with a preview of the current, new and final names. OK hands the final names
// to the tab's file list, which renames the files whole or not at all (RenameItems).
//
// The preview is rebuilt after every edit; its conflict pass asks the disk once per row (lstat)
// and looks the batch up in hashes, so ten thousand rows rebuild as fast as they can be named.
// The patterns used are kept in the profile's "Batch Rename" section (PanelHistory).
//
// User-interface thread only.
#include <QAbstractTableModel>
#include <QHash>
#include <QSet>
#include <QVector>

#include "Quorbel/catalogue/RenamePattern.h"
#include "Quorbel/taskpane/CTaskPanelDlg.h"

class CQBCheckButton;
class CQBSeparator;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QSpinBox;
class QToolButton;
class QTreeView;

// The three columns of the preview: current, new and final name (empty when the new one stands).
class RenamePreviewModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    void SetHeaders(const QStringList& headers);
    void SetCurrentNames(const QStringList& names);
    // The new and final names of every row at once (one change announced).
    void SetNames(const QStringList& newNames, const QStringList& finalNames);
    QString Text(int row, int column) const;

private:
    QStringList m_headers;
    QVector<QStringList> m_columns{3};
};

class CDlgRename : public CTaskPanelDlg, public RenamePattern::RenamePanel {
    Q_OBJECT
public:
    CDlgRename();
    ~CDlgRename() override;

    void UpdateFromSelection() override;
    // The batch: items the shell lets be renamed, in preview order, out of selectedCount selected;
    // the first one's name gives the pattern.
    void ShowItems(const QList<CItemFile*>& items, int selectedCount);
    void LoadLangTexts() override;
    void OnOK() override;

    // RenamePanel: the counter fields.
    int Start() const override { return m_nStart; }
    int Step() const override { return m_nStep; }
    int Digits() const override { return m_nDigits; }

    void EnableControls(bool enable);
    void BuildNewNames();
    // Something other than a batch item's own entry is at the path.
    bool IsNameTaken(const QString& path) const;
    // An earlier row ends at exactly that path.
    bool IsTakenByEarlierRow(const QString& path, int row) const;
    // The Insert menu's command: its tag in place of the pattern's selection.
    void OnInsertTag(UINT command);
    void OnPreviewDblClk(const QModelIndex& index);
    void LoadHistory();
    void SaveHistory();
    // The profile the history lives in; null (the default) for the application's.
    void SetProfileFile(const QString& file) { m_strProfileFile = file; }

    const QList<CItemFile*>& Items() const { return m_listItems; }
    RenamePreviewModel* Preview() const { return m_pModel; }
    QMenu* InsertMenu() const { return m_pInsertMenu; }
    // The final name of each row, as OK gives them.
    QStringList FinalNames() const;

protected:
    bool OnInitDialog() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void BuildControls();
    void BuildInsertMenu();
    void ReadFields();
    void PushFields();
    void OnPatternChanged();
    void OnCounterChanged();
    void OnExtensionChanged();
    // Sets the pattern edit's text; the change re-parses and rebuilds.
    void SetPatternText(const QString& pattern);
    // The counter pattern of name (without its extension) becomes the pattern; false for none.
    bool ApplyDerivedPattern(const QString& name);
    QString ComposeNewName(CItemFile* item);
    QString ResolveConflict(const QString& folder, const QString& name, int row) const;
    void NoteBatchEntries();

    QList<CItemFile*> m_listItems;
    RenamePattern::RenameInfos m_arrNameItems;
    RenamePattern::RenameInfos m_arrExtItems;
    int m_nMaxHistory;
    QString m_strHistorySection = QStringLiteral("Batch Rename");
    QString m_strHistoryKey = QStringLiteral("HistoryItem");
    QString m_strProfileFile;
    int m_nCaseMode = 0;
    int m_nStart = 0;
    int m_nStep = 1;
    int m_nDigits = 1;
    QString m_strPattern;
    QString m_strFind;
    QString m_strReplaceWith;
    bool m_bSpecificExt = false;
    QString m_strExtPattern;
    bool m_bCaseSensitive = false;
    QString m_strSuffix;
    bool m_bPushing = false;

    // The batch as the conflict pass sees it: each item's path and its entry's device and inode.
    QSet<QString> m_batchPaths;
    QSet<QPair<quint64, quint64>> m_batchEntries;
    // The final paths of the rows so far, while the conflict pass runs.
    QHash<QString, int> m_finalPaths;

    QLabel* m_pSelection = nullptr;
    QList<CQBSeparator*> m_headings;
    QComboBox* m_pPattern = nullptr;
    QToolButton* m_pInsert = nullptr;
    QMenu* m_pInsertMenu = nullptr;
    QSpinBox* m_pStart = nullptr;
    QSpinBox* m_pStep = nullptr;
    QSpinBox* m_pDigits = nullptr;
    CQBCheckButton* m_pCaseSensitive = nullptr;
    QLineEdit* m_pFind = nullptr;
    QLineEdit* m_pReplaceWith = nullptr;
    CQBCheckButton* m_pSpecificExt = nullptr;
    QLineEdit* m_pExtPattern = nullptr;
    QLineEdit* m_pSuffix = nullptr;
    QComboBox* m_pCase = nullptr;
    QTreeView* m_pPreview = nullptr;
    RenamePreviewModel* m_pModel = nullptr;
    QPushButton* m_pOK = nullptr;
};

// The name rules of the preview, also for tests.
namespace RenameNames {
// Each run of text as long as find that equals it without regard to case, scanning on behind it.
QString ReplaceNoCase(const QString& text, const QString& find, const QString& with);
// The letter-case rule of the case combo (0 to 6) on stem and extension.
QString ApplyCaseRule(const QString& name, int rule);
} // namespace RenameNames
