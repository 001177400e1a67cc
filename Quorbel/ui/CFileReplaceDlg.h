#pragma once
// The file-conflict dialog: a file being copied, moved, pasted or dropped meets a file of the same
// name in the destination. It shows both files side by side and answers with a FileReplaceChoice.
//
// One dialog object serves a whole file operation: the caller calls SetFiles and DoModal for each
// conflict that the current m_nChoice does not settle, so an "All" answer carries from one
// conflict to the next. Tests answer it through SetFileReplaceHook, as ShowMessageBox's hook
// answers boxes, or drive the shown dialog through RunModalDialog's answerer.
// User-interface thread only.
#include <QDialog>
#include <QString>
#include <functional>
#include <memory>

class CItemFile;
class CxImage;
class QLabel;
class QLineEdit;
class QMenu;
class QToolButton;
class QPushButton;

// The answer of the conflict dialogs.
enum FileReplaceChoice : int {
    kChoiceNone = -1,          // none yet: the dialog is shown
    kChoiceCancel = 0,         // the whole operation stops
    kChoiceReplace = 1,        // this existing file is replaced
    kChoiceReplaceAll = 2,     // this and every later one, without asking
    kChoiceRename = 3,         // the incoming file takes the typed name
    kChoiceRenameNew = 4,      // the incoming file takes a free numbered name
    kChoiceRenameNewAll = 5,   //   the same for every later conflict
    kChoiceRenameOld = 6,      // the existing file takes a free "Original" name first
    kChoiceRenameOldAll = 7,   //   the same for every later conflict
    kChoiceSkip = 8,           // this file is left
    kChoiceSkipAll = 9,        // every later conflicting file is left, without asking
    kChoiceSkipIdentical = 10, // later identical files (IsSameFile) are left without asking
};

// Plays the user in tests: given both paths, returns the choice and, for kChoiceRename, sets
// the typed name.
using FileReplaceHook = std::function<int(const QString& source, const QString& target, QString& newName)>;
void SetFileReplaceHook(FileReplaceHook hook);

// Why no file may take a typed name, in the words the rename panel uses; "" for a name
// IsValidRenameTarget accepts.
QString RenameRefusal(const QString& name);

class CFileReplaceDlg : public QDialog {
    Q_OBJECT
public:
    // The menu commands of the three split buttons.
    enum Command {
        ID_REPLACE = 32771,
        ID_REPLACE_ALL = 32772,
        ID_RENAME_NEW = 32773,
        ID_RENAME_NEW_ALL = 32774,
        ID_RENAME_OLD = 32775,
        ID_RENAME_OLD_ALL = 32776,
        ID_SKIP = 32777,
        ID_SKIP_ALL = 32778,
        ID_SKIP_IDENTICAL = 32779,
    };

    explicit CFileReplaceDlg(QWidget* parent = nullptr);
    ~CFileReplaceDlg() override;

    // False, changing nothing, for two paths of one file (equal, or naming one entry: a hard link,
    // a name on a volume that folds case); otherwise stores both and makes an item for each.
    // Paths that differ only in case are two files.
    bool SetFiles(const QString& source, const QString& target);
    // Two paths of one file, as SetFiles refuses them; else equal size and modification time and,
    // for two pictures, equal width, height and depth. A file whose status cannot be read counts
    // as the same.
    static bool IsSameFile(const QString& source, const QString& target);
    // Asks about the files of SetFiles; m_nChoice holds the answer (0 when closed without one),
    // m_strNewName the typed name.
    int DoModal();

    QString m_strLangSection = QStringLiteral("DLG_REPLACE");
    QString m_strSourcePath;
    QString m_strTargetPath;
    int m_nChoice = kChoiceNone;
    // The existing file's folder and, once answered with Rename, the name typed for the new one.
    QString m_strTargetFolder;
    QString m_strNewName;

    // The controls, for tests.
    QLineEdit* NameEdit() const { return m_pNameEdit; }
    QToolButton* ReplaceButton() const { return m_pReplace; }
    QToolButton* RenameButton() const { return m_pRenameSplit; }
    QPushButton* PlainRenameButton() const { return m_pRenamePlain; }
    QToolButton* SkipButton() const { return m_pSkip; }
    QPushButton* CancelButton() const { return m_pCancel; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void reject() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class PictureFrame;
    static bool IsOneFile(const QString& source, const QString& target);
    void BuildControls();
    QMenu* BuildMenu(const QString& title, const QList<QPair<int, QString>>& items);
    void FillFileInfo();
    void FillSide(CItemFile* item, const QString& path, PictureFrame* frame, QLabel* size, QLabel* date,
                  QLabel* description);
    void OnReplace(int command);
    void OnSkip(int command);
    void OnRename(int command);
    void OnNameChange();
    void SelectStem();
    void Finish(int choice);

    std::unique_ptr<CItemFile> m_pSourceItem;
    std::unique_ptr<CItemFile> m_pTargetItem;
    QLineEdit* m_pNameEdit = nullptr;
    QToolButton* m_pReplace = nullptr;
    QToolButton* m_pRenameSplit = nullptr;
    QPushButton* m_pRenamePlain = nullptr;
    QToolButton* m_pSkip = nullptr;
    QPushButton* m_pCancel = nullptr;
    PictureFrame* m_pSourceFrame = nullptr;
    PictureFrame* m_pTargetFrame = nullptr;
    QLabel* m_pTargetName = nullptr;
    QLabel* m_pTargetSize = nullptr;
    QLabel* m_pTargetDate = nullptr;
    QLabel* m_pTargetDesc = nullptr;
    QLabel* m_pSourceSize = nullptr;
    QLabel* m_pSourceDate = nullptr;
    QLabel* m_pSourceDesc = nullptr;
    // The name the existing file has, which the name edit starts with.
    QString m_strExistingName;
};
