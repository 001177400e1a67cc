/*
 * Shows the properties of the selection in a grid whose groups and rows are built once from
 * tables; later the rows are found again by their data number. Refresh takes the merged record
 * from the file list, or merges the one picture shown, and both ways end in ShowRecord, which
 * chooses the visible groups and runs the fill methods. The size of selected folders comes from a
 * worker: FillSize starts it, and a timer polls it and rewrites the Size row until it is done.
 * Create has to run before anything that writes rows.
 */
#include "Quorbel/taskpane/CFilePropertyPage.h"

#include <QTimerEvent>

#include "QBCommon/Formatting.h"
#include "QBUtils/LangHelper.h"
#include "Quorbel/browser/CShellListCtrl.h"
#include "Quorbel/catalogue/CItemFile.h"
#include "Quorbel/catalogue/CItemFolder.h"
#include "Quorbel/image/ImageFormatTable.h"
#include "Quorbel/picture/CImageWnd.h"
#include "Quorbel/shell/MainFrame.h"
#include "Quorbel/shell/WorkView.h"
#include "Quorbel/taskpane/CCheckBoxProp.h"
#include "Quorbel/taskpane/CQBPropertyGridCtrl.h"

namespace {

// The Size row is refreshed twice a second while the folders are being walked.
constexpr int kSizeTimerMs = 500;

struct GroupEntry {
    const char* key;
    const char* label;
};

// The position is the group number: BuildGroups reads this table by index, and ShowGroups lists
// its flags in the same order. A new group has to be added at the same place in all of them.
constexpr GroupEntry kGroupEntries[] = {
    {"ID_FILE", "File"},
    {"ID_FILELIST", "File List"},
    {"ID_IMAGE", "Image"},
    {"ID_EXIF_CAMERA", "EXIF Camera"},
    {"ID_EXIF_IMAGE", "EXIF Image"},
    {"ID_EXIF_GPS", "GPS"},
};

// The rows in display order, each in its group.
struct RowEntry {
    CFilePropertyPage::Group group;
    // The number that SetRow searches the grid for, so each row needs its own.
    quintptr data;
    const char* key;
    const char* label;
};

using P = CFilePropertyPage;
constexpr RowEntry kRowEntries[] = {
    {P::kFileGroup, P::kName, "ID_FILE_NAME", "Name"},
    {P::kFileGroup, P::kLocation, "ID_FILE_LOCATION", "Location"},
    {P::kFileGroup, P::kSize, "ID_FILE_SIZE", "Size"},
    {P::kFileGroup, P::kType, "ID_FILE_TYPE", "Type"},
    {P::kFileGroup, P::kModified, "ID_FILE_MODIFIED_DATE", "Modified Date"},
    {P::kFileGroup, P::kCreated, "ID_FILE_CREATED_DATE", "Created Date"},
    {P::kFileGroup, P::kAccessed, "ID_FILE_ACCESSED_DATE", "Accessed Date"},
    {P::kFileGroup, P::kReadOnly, "ID_FILE_READONLY", "Read only"},
    {P::kFileGroup, P::kHidden, "ID_FILE_HIDDEN", "Hidden"},
    {P::kFileListGroup, P::kFolders, "ID_FILELIST_FOLDERS", "Folders"},
    {P::kFileListGroup, P::kFiles, "ID_FILELIST_FILES", "Files"},
    {P::kFileListGroup, P::kStacks, "ID_FILELIST_STACKS", "Stacks"},
    {P::kImageGroup, P::kDimensions, "ID_IMAGE_DIMENSIONS", "Dimensions"},
    {P::kImageGroup, P::kFormat, "ID_IMAGE_FORMAT", "Format"},
    {P::kImageGroup, P::kBpp, "ID_IMAGE_BPP", "BPP"},
    {P::kImageGroup, P::kPages, "ID_IMAGE_PAGES", "Pages"},
    {P::kImageGroup, P::kPpi, "ID_IMAGE_PPI", "PPI"},
    {P::kImageGroup, P::kPrintSize, "ID_IMAGE_PRINT_SIZE", "Print Size"},
    {P::kExifCameraGroup, P::kMake, "ID_EXIF_MAKE", "Make"},
    {P::kExifCameraGroup, P::kModel, "ID_EXIF_MODEL", "Model"},
    {P::kExifCameraGroup, P::kDateTime, "ID_EXIF_DATE_TIME", "Date/Time"},
    {P::kExifCameraGroup, P::kOrientation, "ID_EXIF_ORIENTATION", "Orientation"},
    {P::kExifImageGroup, P::kShutterSpeed, "ID_EXIF_SHUTTER_SPEED", "Shutter speed"},
    {P::kExifImageGroup, P::kAperture, "ID_EXIF_APERTURE", "Aperture"},
    {P::kExifImageGroup, P::kIso, "ID_EXIF_ISO_SPEED_RATINGS", "ISO speed ratings"},
    {P::kExifImageGroup, P::kExposureProgram, "ID_EXIF_EXPOSURE_PROGRAM", "Exposure program"},
    {P::kExifImageGroup, P::kFlash, "ID_EXIF_FLASH_USED", "Flash used"},
    {P::kExifImageGroup, P::kFocalLength, "ID_EXIF_FOCAL_LENGTH", "Focal length"},
    {P::kExifImageGroup, P::kExposureBias, "ID_EXIF_EXPOSURE_BIAS_VALUE", "Exposure bias value"},
    {P::kExifImageGroup, P::kMeteringMode, "ID_EXIF_METERING_MODE", "Metering mode"},
    {P::kExifImageGroup, P::kWhiteBalance, "ID_EXIF_WHILE_BALANCE", "White balance"},
    {P::kGpsGroup, P::kLatitude, "ID_EXIF_GPS_LATITUDE", "Latitude"},
    {P::kGpsGroup, P::kLongitude, "ID_EXIF_GPS_LONGITUDE", "Longitude"},
    {P::kGpsGroup, P::kAltitude, "ID_EXIF_GPS_ALTITUDE", "Altitude"},
};

// The rows of the summary's EXIF fields, in the summary's order.
constexpr CFilePropertyPage::Row kExifRows[SelectionExifPart::kFields] = {
    P::kMake,         P::kModel,        P::kDateTime,     P::kOrientation, P::kExposureProgram,
    P::kAperture,     P::kShutterSpeed, P::kFlash,        P::kFocalLength, P::kIso,
    P::kExposureBias, P::kMeteringMode, P::kWhiteBalance,
};
// The position is the index into the summary's GPS states and texts. A changed order would put the
// values into the wrong rows.
constexpr CFilePropertyPage::Row kGpsRows[] = {P::kLatitude, P::kLongitude, P::kAltitude};

// Group and row labels come from the QUORBEL section of the language texts, while the texts used
// as values come from TASKPANE, so a key has to be in the section its helper reads.
QString LabelText(const char* key, const char* label) {
    return GetLangText(QLatin1String(key), QStringLiteral("QUORBEL"), QLatin1String(label));
}

QString ValueText(const char* key, const char* text) {
    return GetLangText(QLatin1String(key), QStringLiteral("TASKPANE"), QLatin1String(text));
}

// A language text with "%d" and "%s" places filled in order by the values ("%%" is "%"): a
// translation is text, never a format handed to printf.
QString FillPlaces(const QString& format, const QStringList& values) {
    QString result;
    qsizetype next = 0;
    for (qsizetype i = 0; i < format.size(); ++i) {
        // A percent sign at the very end has no letter after it, so the kind stays null and the
        // sign is copied as it is.
        const QChar kind = format[i] == u'%' && i + 1 < format.size() ? format[i + 1] : QChar();
        // With the values 3 and 1, "Stack contains %d Files, %d Folders" becomes "Stack contains 3
        // Files, 1 Folders". A place with no value left is copied unchanged, and surplus values
        // are dropped. The letter is not checked against the value, as all values are text
        // already. An inserted value is not scanned again, so a percent sign in it stays.
        if ((kind == u'd' || kind == u's') && next < values.size()) {
            result += values[next++];
            ++i;
        } else if (kind == u'%') {
            result += u'%';
            ++i;
        } else {
            result += format[i];
        }
    }
    return result;
}

QString Number(int value) {
    return QString::number(value);
}

} // namespace

CFilePropertyPage::CFilePropertyPage(QObject* parent) : QObject(parent) {}

CFilePropertyPage::~CFilePropertyPage() {
    // A folder walk may still be running, so it is stopped before the page's members go.
    m_worker.Stop();
}

CQBPropertyGridCtrl* CFilePropertyPage::Create(QWidget* parent, const QString& multiValues) {
    // Kept for SetRowOrMultiple, which shows this text in a row where the selected items differ.
    m_strMultiValues = multiValues;
    m_pGrid = new CQBPropertyGridCtrl(parent);
    m_pGrid->setObjectName(QStringLiteral("FilePropertyGrid"));
    m_pGrid->MarkModifiedProperties(true);
    m_pGrid->SetCustomColors(QColor(0xE5, 0xE5, 0xE5), QColor(), QColor(0xE5, 0xE5, 0xE5), QColor());
    BuildGroups();
    return m_pGrid;
}

void CFilePropertyPage::BuildGroups() {
    for (int group = 0; group < kGroups; ++group) {
        m_groups[group] =
            new CQBPropertyGridProperty(LabelText(kGroupEntries[group].key, kGroupEntries[group].label));
        m_pGrid->AddProperty(m_groups[group]);
    }
    for (const RowEntry& entry : kRowEntries) {
        const QString label = LabelText(entry.key, entry.label);
        CQBPropertyGridProperty* row = nullptr;
        // These two rows are also kept as typed pointers, because FillFileGroup hands them the
        // items and a merged state instead of a text.
        if (entry.data == kReadOnly)
            row = m_pReadOnly = new CCheckBoxReadOnly(label, entry.data);
        else if (entry.data == kHidden)
            row = m_pHidden = new CCheckBoxHidden(label, entry.data);
        else
            row = new CQBPropertyGridProperty(label, QString(), entry.data);
        // Holds for the two check box rows as well as for the text rows.
        row->AllowEdit(false);
        m_groups[entry.group]->AddSubItem(row);
    }
}

void CFilePropertyPage::ApplyColors(const QColor& background, const QColor& text) {
    if (m_pGrid)
        m_pGrid->SetCustomColors(background, text, background, text);
}

void CFilePropertyPage::ShowGroups(bool file, bool fileList, bool image, bool exif, bool gps) {
    // In the order of the Group enum. The camera and image groups of the EXIF data share one flag,
    // so they appear and vanish together.
    const bool shown[kGroups] = {file, fileList, image, exif, exif, gps};
    for (int group = 0; group < kGroups; ++group)
        m_groups[group]->Show(shown[group]);
}

void CFilePropertyPage::SetRow(Row row, const QString& text, bool multiple) {
    // A number that no row carries is passed over. The flag is set along with each value, so a row
    // that showed differing items before does not keep the mark.
    if (CQBPropertyGridProperty* property = m_pGrid->FindItemByData(row)) {
        property->m_bMultipleValues = multiple;
        property->SetValue(text);
        m_pGrid->viewport()->update();
    }
}

void CFilePropertyPage::SetRowOrMultiple(Row row, int state, const QString& text) {
    // A negative state means that there is no common value to show; the text passed in is then
    // ignored. Callers with a condition of their own pass 0 or -1.
    const bool multiple = state < 0;
    SetRow(row, multiple ? m_strMultiValues : text, multiple);
}

// --- The refresh ---

void CFilePropertyPage::Refresh() {
    if (!m_pGrid)
        return;
    CWorkView* view = g_pMainFrame ? g_pMainFrame->GetActiveWorkView() : nullptr;
    // Without a work view there is nothing to describe, so all groups are hidden.
    if (!view) {
        ShowGroups(false, false, false, false, false);
        return;
    }
    CShellListCtrl* list = view->GetFileList();
    const int mode = view->GetMode();
    // In any other mode the grid keeps what it showed last.
    if (!list || (mode != 1 && mode != 2))
        return;
    if (mode == 2) {
        CImageWnd* window = view->GetImageWnd();
        // With no picture in the window the item list is empty, and ShowRecord then falls back to
        // the folder's counts.
        CItemFile* shown = window && window->HasImage() ? window->GetCurrentItem() : nullptr;
        ShowItems(shown ? QList<CItemFile*>{shown} : QList<CItemFile*>(), list->GetItemSource());
        return;
    }
    // The list fills the whole record itself, so this way does not go through ShowItems.
    list->GetSelectionFileInfo(m_info);
    ShowRecord(list->GetItemSource());
}

void CFilePropertyPage::ShowItems(const QList<CItemFile*>& items, CItemFolder* folder) {
    // The items are merged into the record one after the other, so values left from an earlier
    // selection would mix with the new ones without the reset.
    m_info.Reset();
    for (CItemFile* item : items) {
        item->MergeFileInfo(&m_info);
        m_info.items.append(item);
    }
    ShowRecord(folder);
}

void CFilePropertyPage::ShowRecord(CItemFolder* folder) {
    // An empty record means that nothing is selected; the grid then describes the folder by its
    // counts instead.
    if (m_info.items.isEmpty()) {
        FillFileList(folder);
        return;
    }
    // A part whose state is kMergeDiffers has its group hidden and not filled. Its rows keep their
    // old texts out of sight, so the conditions here and below must stay the same.
    ShowGroups(true, false, m_info.imageState != kMergeDiffers, m_info.exifState != kMergeDiffers,
               m_info.gpsState != kMergeDiffers);
    FillFileGroup();
    if (m_info.imageState != kMergeDiffers)
        FillImageGroup();
    if (m_info.exifState != kMergeDiffers)
        FillExifGroups();
    if (m_info.gpsState != kMergeDiffers)
        FillGpsGroup();
}

void CFilePropertyPage::FillFileList(CItemFolder* folder) {
    // Nothing selected: no walk is wanted any more.
    m_sizeTimer.stop();
    m_worker.RequestStop();
    ShowGroups(false, true, false, false, false);
    // Without a folder the three rows show 0.
    int files = 0, folders = 0, stacks = 0;
    if (folder)
        folder->CountFoldersAndFiles(&files, &folders, &stacks);
    SetRow(kFolders, Number(folders));
    SetRow(kFiles, Number(files));
    SetRow(kStacks, Number(stacks));
}

void CFilePropertyPage::FillFileGroup() {
    CItemFile* first = m_info.items.first();
    const bool oneRow = m_info.items.size() == 1;
    // A single stack is not treated as a single file: its name row gives the counts of its
    // contents, its type is the merged one, and its dates are dashes as for several items.
    const bool single = oneRow && !first->IsStack();
    if (oneRow && first->IsStack()) {
        SetRow(kName,
               FillPlaces(ValueText("ID_MULTIFILE_SINGLE_STACK", "Stack contains %d Files, %d Folders"),
                          {Number(m_info.fileCount), Number(m_info.folderCount)}));
    } else if (single) {
        // An item without a file name is shown by its display name.
        const QString name = first->GetFileName();
        SetRow(kName, name.isEmpty() ? first->GetDisplayName() : name);
    } else {
        SetRow(kName,
               FillPlaces(ValueText("ID_MULTIFILE_FILE", "%d Files, %d Folders, %d Stacks"),
                          {Number(m_info.fileCount), Number(m_info.folderCount), Number(m_info.stackCount)}));
    }
    SetRow(kLocation, m_info.folderState == kMergeDiffers
                          ? ValueText("ID_MULTI_LOCATIONS", "Multiple Locations")
                          : m_info.folder);
    FillSize();
    // Stays empty when the types do not differ but no type name was merged. With a common type
    // name "Bitmap" and the built-in text, the row reads "All of type Bitmap".
    QString type;
    if (single)
        type = first->GetTypeName();
    else if (m_info.typeNameState == kMergeDiffers)
        type = ValueText("ID_MULTIFILE_MULTIPLETYPES", "Multiple Types");
    else if (!m_info.typeName.isEmpty())
        type =
            QStringLiteral("%1 %2").arg(ValueText("ID_MULTIFILE_SAMETYPES", "All of type"), m_info.typeName);
    SetRow(kType, type);
    const QString none = QStringLiteral("---");
    SetRow(kModified, single ? first->GetModifiedText() : none);
    SetRow(kCreated, single ? first->GetCreatedText() : none);
    SetRow(kAccessed, single ? first->GetAccessedText() : none);
    // Both rows receive the address of the page's own item list, which the next refresh fills
    // anew, so they are set again each time this group is filled.
    m_pReadOnly->SetItems(&m_info.items, m_info.readOnly);
    m_pHidden->SetItems(&m_info.items, m_info.hidden);
}

void CFilePropertyPage::FillSize() {
    // Stopped first, so that a tick meant for the earlier selection cannot overwrite the size set
    // here.
    m_sizeTimer.stop();
    QString text;
    // A total of 0 leaves the text empty.
    if (m_info.totalSize > 0)
        FormatFileSize(qint64(m_info.totalSize), text);
    if (m_info.folderPaths.isEmpty()) {
        // A walk of an earlier selection has nothing more to show.
        m_worker.RequestStop();
    } else {
        // With folders in the selection, this text replaces the total of the files until the first
        // tick half a second later. The worker is given that total together with the paths.
        text = GetLangText(QStringLiteral("ID_CALCULATING"), QStringLiteral("TASKPANE"), QString());
        m_worker.Start(m_info.folderPaths, m_info.totalSize);
        m_sizeTimer.start(kSizeTimerMs, this);
    }
    SetRow(kSize, text);
}

void CFilePropertyPage::OnSizeTimer() {
    // Asked before the total is read: once the worker is done, the total read afterwards is the
    // final one. The other way round, the worker could finish between the two calls, and an older
    // total would stay in the row because the timer stops.
    const bool done = m_worker.IsDone();
    SetRow(kSize, FormatFolderSize(m_worker.GetTotal()) + (done ? QString() : QStringLiteral("...")));
    if (done)
        m_sizeTimer.stop();
}

void CFilePropertyPage::timerEvent(QTimerEvent* event) {
    // Ticks of other timers go on to the base class.
    if (event->timerId() == m_sizeTimer.timerId())
        OnSizeTimer();
    else
        QObject::timerEvent(event);
}

void CFilePropertyPage::FillImageGroup() {
    const SelectionImagePart& image = m_info.image;
    const bool size = image.sizeState == 0;
    // A resolution of 0 is none recorded, which gives no print size either.
    const bool resolution = image.resolutionState == 0 && image.xDpi > 0 && image.yDpi > 0;
    SetRowOrMultiple(kDimensions, size ? 0 : -1,
                     QStringLiteral("%1 x %2").arg(image.width).arg(image.height));
    const QString format = GetImageFormatName(image.imageType);
    // A negative image type, or one without a known name, shows the text for differing values. The
    // bit depth and page count below do the same when they are not above 0.
    SetRowOrMultiple(kFormat, image.imageType >= 0 && !format.isEmpty() ? 0 : -1, format);
    SetRowOrMultiple(kBpp, image.bpp > 0 ? 0 : -1, Number(image.bpp));
    SetRowOrMultiple(kPages, image.frameCount > 0 ? 0 : -1, Number(image.frameCount));
    SetRowOrMultiple(kPpi, resolution ? 0 : -1, QStringLiteral("%1 x %2").arg(image.xDpi).arg(image.yDpi));
    // Pixels divided by dots per inch give inches: 3000 x 2000 at 300 x 300 becomes "10.00 x
    // 6.67". The division runs only when both resolutions are above 0, so it never divides by
    // zero.
    const QString print = size && resolution
                              ? QString::asprintf("%4.2f x %4.2f", double(image.width) / image.xDpi,
                                                  double(image.height) / image.yDpi)
                                    .trimmed()
                              : QString();
    SetRowOrMultiple(kPrintSize, size && resolution ? 0 : -1, print);
}

void CFilePropertyPage::FillExifGroups() {
    // One index serves all three arrays, so kExifRows must list the rows in the order of the
    // summary's fields. Each field has its own state, so one row can show differing values while
    // its neighbours show a common one.
    for (int field = 0; field < SelectionExifPart::kFields; ++field)
        SetRowOrMultiple(kExifRows[field], m_info.exif.states[field], m_info.exif.texts[field]);
}

void CFilePropertyPage::FillGpsGroup() {
    for (int field = 0; field < int(std::size(kGpsRows)); ++field)
        SetRowOrMultiple(kGpsRows[field], m_info.gps.states[field], m_info.gps.texts[field]);
}
