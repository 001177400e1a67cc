#pragma once
// The export panel (template 375): copies of the selected pictures (stacks as their members), edits
// included, written to their own, a typed or a browsed folder (made as needed), under their own
// names or one typed name numbered " (1)", " (2)" ..., in their own or any writable format, at
// their own, the screen's, a fixed or a percentage size.
//
// Nothing is lost: an existing file is replaced only after the overwrite question says so, a
// numbered or new name is taken only while nothing is there, a picture that cannot be read or
// written is named in a box and the others go on, and Cancel (of the question or of the progress
// window) stops with what was written kept. The export runs picture by picture on the
// user-interface thread under the progress window, which keeps the events running. The files
// written into the folder the tab shows join its list at once.
//
// User-interface thread only.
#include <QString>

#include "Quorbel/taskpane/CTaskPanelDlg.h"

class CQBCheckButton;
class CQBSeparator;
class CTaskButton;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
struct tagSizeType;

class CDlgExport : public CTaskPanelDlg {
    Q_OBJECT
public:
    enum ControlId {
        IDC_LOCATION = 1003,
        IDC_FORMAT = 1004,
        IDC_SIZE = 1008,
        IDC_NAME = 1021,
        IDC_OPTIONS = 1029,
        IDC_BROWSE = 1036,
        IDC_LOCATION_HEADER = 1037,
        IDC_NAME_HEADER = 1038,
        IDC_FORMAT_HEADER = 1039,
        IDC_SELECTED = 1040,
        IDC_SIZE_HEADER = 1041,
        IDC_RENAME = 1105,
        IDC_RESIZE = 1114,
        IDC_ORIGINAL_LOCATION = 1122,
        IDC_ORIGINAL_NAMES = 1123,
    };

    CDlgExport();
    ~CDlgExport() override;

    void UpdateFromSelection() override;
    void LoadLangTexts() override;

    // The controls, for tests.
    QLabel* SelectionText() const { return m_pSelected; }
    QLineEdit* LocationEdit() const { return m_pLocation; }
    QLineEdit* NameEdit() const { return m_pName; }
    QComboBox* FormatCombo() const { return m_pFormat; }
    QComboBox* SizeCombo() const { return m_pSize; }
    CQBCheckButton* OriginalLocationCheck() const { return m_pOrigLocation; }
    CQBCheckButton* OriginalNamesCheck() const { return m_pOrigNames; }
    CTaskButton* BrowseButton() const { return m_pBrowse; }
    CTaskButton* RenameButton() const { return m_pRename; }
    CTaskButton* OptionsButton() const { return m_pOptions; }
    CTaskButton* ResizeButton() const { return m_pResize; }
    QPushButton* OkButton() const { return m_pOK; }

    // Runs the export as the OK button does.
    void Export() { OnOK(); }

    // The extension a format entry writes, dot included: the first of its pattern (".jpg" for
    // "*.jpg;*.jpeg"); "" for entry 0 (each picture's own) and past the end.
    static QString FormatExtension(int entry);
    // The size a size row asks for a picture of width x height; 0 x 0 for the picture's own.
    static QSize TargetSize(const tagSizeType& row, int width, int height);
    // The options page of a format's save options (JPEG 10, TIFF 11, GIF 12, PNG 13), -1 for none.
    static int OptionsPageOf(int formatId);
    // The first of folder + stem + extension and folder + stem + " (n)" + extension, n = 1, 2 ...,
    // at which nothing exists.
    static QString MakeFreeName(const QString& folder, const QString& stem, const QString& extension);

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildControls();
    void FillFormats();
    void FillSizes();
    void ReadFields();
    void PushFields();
    void EnableControls(bool enable);
    void OnOriginalLocation();
    void OnOriginalNames();
    void OnBrowse();
    void OnOptions();
    void ShowPanel(int id);
    void UpdateOptionsButton();
    void SyncOriginalLocationCheck();
    void SyncOriginalNamesCheck();
    // The format id "Options..." acts on: the chosen entry's, or for entry 0 the first selected
    // picture's.
    int OptionsFormat();
    QString MultiLocationsText() const;
    QString MultiValuesText() const;
    // False, with the box shown, when the typed name cannot name the files.
    bool CheckName(int pictures);

    bool m_bMultiLocations = false;
    bool m_bMultiNames = false;
    QString m_strOrigLocation;
    QString m_strOrigName;
    QString m_strLocation;
    QString m_strName;
    bool m_bOrigLocation = false;
    bool m_bOrigNames = false;
    // Set while the panel writes its own fields into the controls.
    bool m_bPushing = false;

    QLabel* m_pSelected = nullptr;
    CQBSeparator* m_pHeaders[4] = {};
    QLineEdit* m_pLocation = nullptr;
    QLineEdit* m_pName = nullptr;
    QComboBox* m_pFormat = nullptr;
    QComboBox* m_pSize = nullptr;
    CTaskButton* m_pBrowse = nullptr;
    CTaskButton* m_pRename = nullptr;
    CTaskButton* m_pOptions = nullptr;
    CTaskButton* m_pResize = nullptr;
    CQBCheckButton* m_pOrigLocation = nullptr;
    CQBCheckButton* m_pOrigNames = nullptr;
    QPushButton* m_pOK = nullptr;
};
