#pragma once
// The file tab of the task pane's Properties page: the property grid of the facts of what the
// active tab selects (file, file list, image, EXIF camera and image, GPS groups), the selection
// summary it is filled from, and the folder-size worker whose running total the Size row shows
// every half second while it walks the selected folders.
//
// Each group is built when the grid is made and shown or hidden as the selection changes; every
// row shows the value the selected items share, or the multiple-values text in italics. Only the
// Read only row changes anything (CCheckBoxProp.h). The pane owns one page; its destructor stops
// the walk and waits for it. User-interface thread only.
#include <QBasicTimer>
#include <QObject>
#include <QString>

#include "Quorbel/catalogue/SelectionInfo.h"
#include "Quorbel/workers/FolderSizeWorker.h"

class CCheckBoxHidden;
class CCheckBoxReadOnly;
class CItemFile;
class CItemFolder;
class CQBPropertyGridCtrl;
class CQBPropertyGridProperty;
class QWidget;

class CFilePropertyPage : public QObject {
    Q_OBJECT
public:
    // The data values of the rows.
    enum Row : quintptr {
        kName = 1,
        kLocation,
        kSize,
        kType,
        kModified,
        kCreated,
        kAccessed,
        kReadOnly,
        kHidden,
        kFolders,
        kFiles,
        kStacks,
        kDimensions,
        kFormat,
        kBpp,
        kPages,
        kPpi,
        kPrintSize,
        kMake = 20,
        kModel,
        kDateTime,
        kOrientation,
        kExposureProgram = 30,
        kAperture,
        kShutterSpeed,
        kFlash,
        kFocalLength,
        kIso,
        kExposureBias,
        kMeteringMode = 38,
        kWhiteBalance,
        kLatitude = 43,
        kLongitude,
        kAltitude,
    };
    enum Group {
        kFileGroup,
        kFileListGroup,
        kImageGroup,
        kExifCameraGroup,
        kExifImageGroup,
        kGpsGroup,
        kGroups
    };

    explicit CFilePropertyPage(QObject* parent = nullptr);
    ~CFilePropertyPage() override;

    // Makes the grid with its groups as a child of parent; multiValues is the text of rows whose
    // items differ.
    CQBPropertyGridCtrl* Create(QWidget* parent, const QString& multiValues);
    CQBPropertyGridCtrl* Grid() const { return m_pGrid; }
    CQBPropertyGridProperty* GetGroup(Group group) const { return m_groups[group]; }

    // Fills the grid from the active tab's selection.
    void Refresh();
    // Fills the grid from the items (the rows of a selection in order); with none, the File List
    // group of the folder (none: counts of 0).
    void ShowItems(const QList<CItemFile*>& items, CItemFolder* folder);
    // The scheme's colours for the grid's background, text and group rows.
    void ApplyColors(const QColor& background, const QColor& text);

    const SelectionFileInfo& Record() const { return m_info; }
    FolderSizeWorker& Worker() { return m_worker; }
    bool IsSizeTimerActive() const { return m_sizeTimer.isActive(); }
    // One tick of the half-second display: the Size row shows the running total.
    void OnSizeTimer();

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    void BuildGroups();
    // The grid from the summary as it stands.
    void ShowRecord(CItemFolder* folder);
    void ShowGroups(bool file, bool fileList, bool image, bool exif, bool gps);
    void FillFileList(CItemFolder* folder);
    void FillFileGroup();
    void FillSize();
    void FillImageGroup();
    void FillExifGroups();
    void FillGpsGroup();
    // The row's text, or the multiple-values text flagged when the state is none or differs.
    void SetRow(Row row, const QString& text, bool multiple = false);
    void SetRowOrMultiple(Row row, int state, const QString& text);

    CQBPropertyGridCtrl* m_pGrid = nullptr;
    CQBPropertyGridProperty* m_groups[kGroups] = {};
    CCheckBoxReadOnly* m_pReadOnly = nullptr;
    CCheckBoxHidden* m_pHidden = nullptr;
    QString m_strMultiValues;
    SelectionFileInfo m_info;
    QBasicTimer m_sizeTimer;
    FolderSizeWorker m_worker;
};
