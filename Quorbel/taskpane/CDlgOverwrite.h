#pragma once
// The export's short overwrite question: "The file '<name>' already exists", answered with
// Replace (1), Replace All (2), Skip (8) or Cancel (0), values of FileReplaceChoice. Tests answer
// it through SetOverwriteHook, as SetFileReplaceHook answers the conflict dialog, or drive the
// shown dialog through RunModalDialog's answerer. User-interface thread only.
#include <QDialog>
#include <QString>
#include <functional>

class QLabel;
class QPushButton;

// Plays the user in tests: given the existing file's path, returns the choice.
using OverwriteHook = std::function<int(const QString& path)>;
void SetOverwriteHook(OverwriteHook hook);

class CDlgOverwrite : public QDialog {
    Q_OBJECT
public:
    enum ControlId {
        IDC_TITLE = 1209,
        IDC_REPLACE_ALL = 1036,
        IDC_SKIP = 1029,
    };

    explicit CDlgOverwrite(const QString& path, QWidget* parent = nullptr);

    // Asks about the path; m_nChoice holds the answer (0 when closed without one). IDOK for an
    // answer, IDCANCEL for Cancel.
    int DoModal();

    QString m_strPath;
    int m_nChoice = -1;
    QString m_strLangSection = QStringLiteral("DLG_OVERWRITE");

    // The controls, for tests.
    QLabel* TitleLabel() const { return m_pTitle; }
    QPushButton* ReplaceButton() const { return m_pReplace; }
    QPushButton* ReplaceAllButton() const { return m_pReplaceAll; }
    QPushButton* SkipButton() const { return m_pSkip; }
    QPushButton* CancelButton() const { return m_pCancel; }

protected:
    void reject() override;

private:
    void BuildControls();
    void OnInitDialog();
    void OnReplace();
    void OnReplaceAll();
    void OnSkip();
    void Finish(int choice);

    QLabel* m_pTitle = nullptr;
    QPushButton* m_pReplace = nullptr;
    QPushButton* m_pReplaceAll = nullptr;
    QPushButton* m_pSkip = nullptr;
    QPushButton* m_pCancel = nullptr;
};
