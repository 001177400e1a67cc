/*
 * Exports the selected pictures as new files, with a choice of folder, name, format and size. The
 * fields live twice, in the controls and in members: ReadFields copies controls to members,
 * PushFields copies them back, and handlers work on the members in between. A refresh from the
 * selection works out the original folder and name, or that there are several, and puts them in
 * the fields whose box is ticked. OnOK checks the name and the folder, pauses the folder watchers
 * and hands a plan to ExportRun, which decodes, resizes and writes one picture at a time. Files
 * that land in the folder on show are then added to the list.
 */
#include "Quorbel/taskpane/CDlgExport.h"

#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <cerrno>
#include <optional>

#include "QBCommon/Folders.h"
#include "QBCommon/MessageBoxes.h"
#include "QBCommon/Paths.h"
#include "QBCommon/SizeTypes.h"
#include "QBUtils/LangHelper.h"
#include "Quorbel/browser/CFolderWatcher.h"
#include "Quorbel/browser/CMonitor.h"
#include "Quorbel/browser/CShellListCtrl.h"
#include "Quorbel/browser/OperationProgress.h"
#include "Quorbel/catalogue/CItemFile.h"
#include "Quorbel/catalogue/CItemFolder.h"
#include "Quorbel/catalogue/CMultiMonitor.h"
#include "Quorbel/catalogue/CollectItemFolders.h"
#include "Quorbel/catalogue/WaitCursor.h"
#include "Quorbel/image/ImageFiles.h"
#include "Quorbel/image/ImageFormatTable.h"
#include "Quorbel/shell/MainFrame.h"
#include "Quorbel/shell/QuorbelApp.h"
#include "Quorbel/taskpane/CDlgOverwrite.h"
#include "Quorbel/taskpane/CFolderDialog.h"
#include "Quorbel/taskpane/CTaskPane.h"
#include "Quorbel/ui/CFileReplaceDlg.h"
#include "Quorbel/ui/CQBCheckButton.h"
#include "Quorbel/ui/CQBSeparator.h"
#include "Quorbel/ui/CTaskButton.h"
#include "Quorbel/workers/CSaveManager.h"
#include "platform/Controls.h"
#include "platform/MessageBox.h"
#include "platform/image/SafeFileWrite.h"
#include "platform/shell/SafeFile.h"

namespace {

constexpr int kMargin = 7;
constexpr int kWidth = 230;
constexpr int kFieldHeight = 21;
// FillSizes reads this many rows from the start of g_sizeTypes, so the table must hold at least as
// many.
constexpr int kSizeRows = 12;

QString ExportText(const char* key, const char* text) {
    return GetLangText(QLatin1String(key), QStringLiteral("DLG_EXPORT"), QLatin1String(text));
}

QString ErrorText(const char* key, const char* text = "") {
    return GetLangText(QLatin1String(key), QStringLiteral("ERR"), QLatin1String(text));
}

// A folder path with one closing "/".
QString FolderWithSlash(const QString& folder) {
    return folder.endsWith(u'/') ? folder : folder + u'/';
}

// What one picture of an export came to.
enum class Outcome { Done, Stop };

// One export, picture by picture: the remembered answer of the overwrite question, the files
// written and the progress window.
class ExportRun {
public:
    // Fixed for the whole run. The size points into the size table and is not owned; the stem is
    // used only when originalNames is false.
    struct Plan {
        int formatEntry = 0;
        const tagSizeType* size = nullptr;
        QString destination; // with its closing "/"; empty: each picture's own folder
        QString stem;        // the typed name without its extension
        bool originalNames = false;
    };

    ExportRun(QWidget* owner, const Plan& plan, int pictures)
        : m_owner(owner), m_plan(plan), m_options(ImageSaveOptions::FromSettings()),
          m_progress(owner, QStringLiteral("Exporting")) {
        m_progress.AddTotal(pictures);
    }

    // Returns Stop only when the whole export is to end. A picture that fails is reported and
    // counts as Done, so the ones after it are still tried.
    Outcome Export(CItemFile* item) {
        const QString source = item->GetTargetPath();
        // A copy decoded for this picture alone, freed when it is written; the item keeps its own.
        std::unique_ptr<CxImage> picture = LoadEditedFullImage(item);
        if (!picture)
            return Failed(source);
        // 0 by 0 means the picture keeps its size and is not resampled.
        const QSize size = CDlgExport::TargetSize(*m_plan.size, picture->GetWidth(), picture->GetHeight());
        if ((size.width() || size.height()) && !picture->Resample(size.width(), size.height(), 1))
            return Failed(source);
        const QString folder =
            m_plan.destination.isEmpty() ? FolderWithSlash(item->GetFolder()) : m_plan.destination;
        // Format entry 0 is the original format, so each picture keeps its own extension; the
        // extension in turn decides the type that is encoded.
        const QString extension =
            m_plan.formatEntry == 0 ? item->GetDotExt() : CDlgExport::FormatExtension(m_plan.formatEntry);
        const Outcome outcome = m_plan.originalNames
                                    ? WriteOwnName(picture.get(), folder + item->GetTitle() + extension)
                                    : WriteFreeName(picture.get(), folder, extension);
        if (outcome == Outcome::Stop)
            return outcome;
        // A false from Step ends the export here, after the current picture has been dealt with.
        return m_progress.Step(source) ? Outcome::Done : Outcome::Stop;
    }

    const QStringList& Written() const { return m_written; }

private:
    // The picture's own name: an existing file only after the question, a new one only while free.
    Outcome WriteOwnName(CxImage* picture, const QString& path) {
        // Kept outside the loop so that a picture is encoded once at most, even if the name is
        // taken between the check and the write and the loop goes round again.
        QByteArray encoded;
        for (;;) {
            if (!SafeFile::IsFree(path)) {
                // Skip and Cancel both come back as false; m_bCancelled tells them apart, so that
                // Skip goes on to the next picture and Cancel ends the run.
                if (!MayReplace(path))
                    return m_bCancelled ? Outcome::Stop : Outcome::Done;
                return Saved(SaveImageWithOptions(path, picture, m_options), path);
            }
            if (encoded.isEmpty() &&
                !EncodeImageWithOptions(ImageTypeFromPath(path), picture, m_options, encoded))
                return Failed(path);
            // This call refuses an existing file even if it appeared after the check above. Its
            // errno is read straight afterwards, so no other call may come between.
            if (WriteFileNoReplace(path, encoded))
                return Saved(true, path);
            // Something took the name meanwhile: it is asked about like any existing file.
            if (errno != EEXIST)
                return Failed(path);
        }
    }

    // The typed name, numbered: never over anything.
    Outcome WriteFreeName(CxImage* picture, const QString& folder, const QString& extension) {
        QString path = CDlgExport::MakeFreeName(folder, m_plan.stem, extension);
        QByteArray encoded;
        // Encoded before the loop: a later name differs only in its number, so the extension stays
        // and the same bytes fit.
        if (!EncodeImageWithOptions(ImageTypeFromPath(path), picture, m_options, encoded))
            return Failed(path);
        // A name taken since it was found free gives EEXIST, and the search starts afresh: if "cat
        // (1).jpg" has just appeared, "cat (2).jpg" is tried next. Other errors end the attempt,
        // or the loop would not finish.
        while (!WriteFileNoReplace(path, encoded)) {
            if (errno != EEXIST)
                return Failed(path);
            path = CDlgExport::MakeFreeName(folder, m_plan.stem, extension);
        }
        return Saved(true, path);
    }

    // The overwrite question, unless Replace All was answered: true to replace; false to leave
    // the file, with m_bCancelled set for Cancel.
    bool MayReplace(const QString& path) {
        // Only Replace All carries over to later files. Replace and Skip answer for one file and
        // are overwritten by the next question.
        if (m_nAnswer == kChoiceReplaceAll)
            return true;
        CDlgOverwrite question(path, m_owner);
        question.DoModal();
        m_nAnswer = question.m_nChoice;
        // Cancel is found by exclusion: whatever is not one of the three other answers, including
        // a question closed without a choice, counts as Cancel.
        m_bCancelled =
            m_nAnswer != kChoiceReplace && m_nAnswer != kChoiceReplaceAll && m_nAnswer != kChoiceSkip;
        return m_nAnswer == kChoiceReplace || m_nAnswer == kChoiceReplaceAll;
    }

    Outcome Saved(bool ok, const QString& path) {
        if (!ok)
            return Failed(path);
        // Only files found on disk are listed, because OnOK turns these paths into list items.
        if (_IsFileExist(path))
            m_written << path;
        return Outcome::Done;
    }

    // Tells the user about this one file and returns Done on purpose, so that the loop in OnOK
    // carries on.
    Outcome Failed(const QString& path) {
        QBAfxMessageBox(ErrorText("ID_SAVE_IMAGE", "Failed to save '%s'").replace(QLatin1String("%s"), path),
                        MB_OK | MB_ICONSTOP, m_owner);
        return Outcome::Done;
    }

    QWidget* m_owner;
    Plan m_plan;
    ImageSaveOptions m_options;
    OperationProgress m_progress;
    int m_nAnswer = kChoiceNone;
    bool m_bCancelled = false;
    QStringList m_written;
};

} // namespace

CDlgExport::CDlgExport() : CTaskPanelDlg(375) {
    m_strLangSection = QStringLiteral("DLG_EXPORT");
    BuildControls();
}

CDlgExport::~CDlgExport() = default;

// --- Controls ---

void CDlgExport::BuildControls() {
    // The next free top edge. The helpers below capture it by reference and move it down, so the
    // order of their calls is the layout. The first section runs: label at 7, header at 31, box at
    // 53, field at 75, link at 99, and the second header at 125.
    int y = kMargin;
    m_pSelected = new QLabel(QStringLiteral("Selected item(s)"), this);
    SetDlgCtrlID(m_pSelected, IDC_SELECTED);
    m_pSelected->setGeometry(kMargin, y, kWidth - 2 * kMargin, 16);
    y += 24;

    auto header = [this, &y](int index, int id, const char* text) {
        m_pHeaders[index] = new CQBSeparator(QLatin1String(text), this);
        SetDlgCtrlID(m_pHeaders[index], id);
        m_pHeaders[index]->setGeometry(kMargin, y, kWidth - 2 * kMargin, 18);
        y += 22;
    };
    auto check = [this, &y](int id, const char* text) {
        auto* box = new CQBCheckButton(QLatin1String(text), this);
        SetDlgCtrlID(box, id);
        box->move(kMargin, y);
        y += 22;
        return box;
    };
    auto edit = [this, &y](int id) {
        auto* field = new QLineEdit(this);
        SetDlgCtrlID(field, id);
        field->setGeometry(kMargin, y, kWidth - 2 * kMargin, kFieldHeight);
        // Needed by eventFilter, which empties a several-values text when the field takes the
        // focus.
        field->installEventFilter(this);
        y += kFieldHeight + 3;
        return field;
    };
    auto combo = [this, &y](int id) {
        auto* box = new QComboBox(this);
        SetDlgCtrlID(box, id);
        box->setGeometry(kMargin, y, kWidth - 2 * kMargin, 24);
        y += 27;
        return box;
    };
    auto link = [this, &y](int id, const char* text) {
        auto* button = new CTaskButton(QLatin1String(text), this);
        SetDlgCtrlID(button, id);
        button->move(kMargin, y);
        y += 26;
        return button;
    };

    header(0, IDC_LOCATION_HEADER, "Location");
    m_pOrigLocation = check(IDC_ORIGINAL_LOCATION, "Original location");
    m_pLocation = edit(IDC_LOCATION);
    m_pBrowse = link(IDC_BROWSE, "Browse...");
    header(1, IDC_NAME_HEADER, "Name");
    m_pOrigNames = check(IDC_ORIGINAL_NAMES, "Original names");
    m_pName = edit(IDC_NAME);
    m_pRename = link(IDC_RENAME, "Rename...");
    header(2, IDC_FORMAT_HEADER, "Format");
    m_pFormat = combo(IDC_FORMAT);
    m_pOptions = link(IDC_OPTIONS, "Options...");
    header(3, IDC_SIZE_HEADER, "Size");
    m_pSize = combo(IDC_SIZE);
    m_pResize = link(IDC_RESIZE, "Resize...");
    m_pOK = new QPushButton(QStringLiteral("OK"), this);
    SetDlgCtrlID(m_pOK, IDOK);
    // Qt lets an auto-default button answer Enter in a dialog; turned off so that Enter in a field
    // does not start an export that way.
    m_pOK->setAutoDefault(false);
    m_pOK->setGeometry(kWidth - kMargin - 80, y + 4, 80, 24);
    resize(kWidth, y + 36);

    // The clicked signal comes from the user's click and not from setChecked, so PushFields and
    // the Sync methods can set the boxes without running these handlers.
    connect(m_pOrigLocation, &QCheckBox::clicked, this, &CDlgExport::OnOriginalLocation);
    connect(m_pOrigNames, &QCheckBox::clicked, this, &CDlgExport::OnOriginalNames);
    connect(m_pBrowse, &QPushButton::clicked, this, &CDlgExport::OnBrowse);
    connect(m_pRename, &QPushButton::clicked, this, [this] { ShowPanel(TASK_PANEL_RENAME); });
    connect(m_pResize, &QPushButton::clicked, this, [this] { ShowPanel(TASK_PANEL_RESIZE); });
    connect(m_pOptions, &QPushButton::clicked, this, &CDlgExport::OnOptions);
    connect(m_pOK, &QPushButton::clicked, this, &CDlgExport::OnOK);
    // Also emitted while FillFormats empties and refills the box, so the slot has to cope with an
    // index of -1.
    connect(m_pFormat, &QComboBox::currentIndexChanged, this, &CDlgExport::UpdateOptionsButton);
    // textChanged is emitted for setText and clear as well as for typing; m_bPushing filters out
    // the changes PushFields makes itself.
    connect(m_pLocation, &QLineEdit::textChanged, this, [this] {
        if (m_bPushing)
            return;
        ReadFields();
        SyncOriginalLocationCheck();
    });
    connect(m_pName, &QLineEdit::textChanged, this, [this] {
        if (m_bPushing)
            return;
        ReadFields();
        SyncOriginalNamesCheck();
    });
}

bool CDlgExport::OnInitDialog() {
    if (!CTaskPanelDlg::OnInitDialog())
        return false;
    for (CQBCheckButton* box : {m_pOrigLocation, m_pOrigNames}) {
        box->SetCheckImages();
        // Both boxes start ticked, so the first refresh with a selection fills in the original
        // folder and name.
        box->setChecked(true);
    }
    for (CTaskButton* button : {m_pBrowse, m_pRename, m_pOptions, m_pResize})
        button->SizeToContent();
    FillFormats();
    FillSizes();
    m_pFormat->setCurrentIndex(0);
    m_pSize->setCurrentIndex(0);
    return true;
}

void CDlgExport::LoadLangTexts() {
    LoadLangText(this, m_strLangSection);
    // The standard button takes its text from the identifier section, which may have none.
    if (m_pOK->text().isEmpty())
        m_pOK->setText(QStringLiteral("OK"));
}

// Entry 0 is the original format and entry n the nth writable row of the table.
// GetWritableFormatType is called with the same entry number, so both must skip the same rows.
void CDlgExport::FillFormats() {
    m_pFormat->clear();
    m_pFormat->addItem(ExportText("ID_FORMAT_ORIGIAL", "Original Format"));
    // Row 0 ("All Supported Graphics") and the closing "All Files" row are no formats.
    for (int row = 1; row < kImageFormatRows - 1; ++row) {
        const ImageFormatRow& format = ImageFormatTable[row];
        if (!format.canWrite)
            continue;
        const QString text = GetLangText(QLatin1String(format.key), QStringLiteral("FORMATS"),
                                         QLatin1String(format.description));
        m_pFormat->addItem(QStringLiteral("%1 (%2)").arg(text, QLatin1String(format.pattern)));
    }
}

void CDlgExport::FillSizes() {
    m_pSize->clear();
    for (int row = 0; row < kSizeRows; ++row) {
        const tagSizeType& size = g_sizeTypes[row];
        QString text;
        // The type says how the row is read: 0 keeps the size, 1 is a width and height in pixels,
        // 3 is the screen, and the rest are a percentage held in width, so a width of 50 shows as
        // "50%".
        switch (size.type) {
        case 0:
            text = ExportText("ID_SIZE_ORIGIAL", "Original Size");
            break;
        case 3:
            text = ExportText("ID_SIZE_SCREEN", "Screen Size");
            break;
        case 1:
            text = QStringLiteral("%1 x %2").arg(size.width).arg(size.height);
            break;
        default:
            text = QStringLiteral("%1%").arg(size.width);
            break;
        }
        // The entry carries the address of its table row, which OnOK casts back to a pointer. The
        // loop must therefore bind to the row by reference and not to a copy.
        m_pSize->addItem(text, QVariant::fromValue(quintptr(&size)));
    }
}

void CDlgExport::resizeEvent(QResizeEvent* event) {
    CTaskPanelDlg::resizeEvent(event);
    for (QWidget* control : {static_cast<QWidget*>(m_pHeaders[0]), static_cast<QWidget*>(m_pHeaders[1]),
                             static_cast<QWidget*>(m_pHeaders[2]), static_cast<QWidget*>(m_pHeaders[3]),
                             static_cast<QWidget*>(m_pLocation), static_cast<QWidget*>(m_pName),
                             static_cast<QWidget*>(m_pFormat), static_cast<QWidget*>(m_pSize)})
        StretchToRight(control, this);
    for (QWidget* button : {m_pBrowse, m_pRename, m_pOptions, m_pResize})
        MoveToRight(button, this);
}

bool CDlgExport::eventFilter(QObject* watched, QEvent* event) {
    // A field showing the text of several values is emptied when it takes the focus, so that one
    // can be typed.
    if (event->type() == QEvent::FocusIn) {
        // The text is compared too, so that a folder already typed is left alone. Clearing runs
        // the textChanged handler, which unticks the box because there are several locations; from
        // then on the typed folder holds for all the pictures.
        if (watched == m_pLocation && m_bMultiLocations && m_pLocation->text() == MultiLocationsText())
            m_pLocation->clear();
        else if (watched == m_pName && m_bMultiNames && m_pName->text() == MultiValuesText())
            m_pName->clear();
    }
    return CTaskPanelDlg::eventFilter(watched, event);
}

// --- Fields ---

void CDlgExport::ReadFields() {
    // Overwrites all four members, so a handler calls this before it changes any of them, not
    // after.
    m_strLocation = m_pLocation->text();
    m_strName = m_pName->text();
    m_bOrigLocation = m_pOrigLocation->isChecked();
    m_bOrigNames = m_pOrigNames->isChecked();
}

void CDlgExport::PushFields() {
    // Without the flag, setting the location would run its handler, whose ReadFields would copy
    // the old name and boxes over the members that are still waiting to be pushed.
    m_bPushing = true;
    // Set only when different, because setText moves the cursor to the end and drops the undo
    // history.
    if (m_pLocation->text() != m_strLocation)
        m_pLocation->setText(m_strLocation);
    if (m_pName->text() != m_strName)
        m_pName->setText(m_strName);
    m_pOrigLocation->setChecked(m_bOrigLocation);
    m_pOrigNames->setChecked(m_bOrigNames);
    m_bPushing = false;
}

// The format and size boxes stay usable without a selection. The options link is left out because
// UpdateOptionsButton decides on it by the format.
void CDlgExport::EnableControls(bool enable) {
    for (QWidget* control : {static_cast<QWidget*>(m_pOrigLocation), static_cast<QWidget*>(m_pLocation),
                             static_cast<QWidget*>(m_pBrowse), static_cast<QWidget*>(m_pOrigNames),
                             static_cast<QWidget*>(m_pName), static_cast<QWidget*>(m_pRename),
                             static_cast<QWidget*>(m_pResize), static_cast<QWidget*>(m_pOK)})
        control->setEnabled(enable);
}

// The several-values texts: the panel's own section, else the task pane's, else the built-in one.
QString CDlgExport::MultiLocationsText() const {
    return GetLangText(QStringLiteral("ID_MULTI_LOCATIONS"), m_strLangSection,
                       GetLangText(QStringLiteral("ID_MULTI_LOCATIONS"), QStringLiteral("TASKPANE"),
                                   QStringLiteral("Multiple Locations")));
}

QString CDlgExport::MultiValuesText() const {
    return GetLangText(QStringLiteral("ID_MULTI_VALUES"), m_strLangSection,
                       GetLangText(QStringLiteral("ID_MULTI_VALUES"), QStringLiteral("TASKPANE"),
                                   QStringLiteral("Multiple Values")));
}

void CDlgExport::SyncOriginalLocationCheck() {
    // Ticked only while there is a single original folder and the field names it. With several,
    // typed text cannot match, so typing unticks the box.
    m_bOrigLocation = !m_bMultiLocations && IsSameFolderPath(m_strLocation, m_strOrigLocation);
    m_pOrigLocation->setChecked(m_bOrigLocation);
}

void CDlgExport::SyncOriginalNamesCheck() {
    // This match is case-sensitive, while the refresh compares titles without case: "Cat" and
    // "cat" count as one name there, yet typing "cat" over "Cat" unticks the box.
    m_bOrigNames = !m_bMultiNames && m_strName == m_strOrigName;
    m_pOrigNames->setChecked(m_bOrigNames);
}

// --- Refresh ---

void CDlgExport::UpdateFromSelection() {
    if (!IsInitialized())
        return;
    QList<CItemFile*> items;
    const int count = GetSelectedImages(items);
    m_pSelected->setText(GetLangText(QStringLiteral("ID_IMG_SELECTED"), QStringLiteral("TASKPANE"),
                                     QStringLiteral("%d picture(s) selected"))
                             .replace(QLatin1String("%d"), QString::number(count)));
    // Takes up what was typed first, so that an unticked field comes through the refresh
    // unchanged.
    ReadFields();
    EnableControls(count > 0);
    // With the original format chosen, the options depend on the first selected picture, so a new
    // selection can change the link.
    UpdateOptionsButton();
    m_bMultiLocations = false;
    m_bMultiNames = false;
    // Nothing selected: texts and boxes stay as they were, and both several-values flags are
    // already down.
    if (count == 0) {
        PushFields();
        return;
    }
    CItemFile* first = items.first();
    CItemFolder* source = m_pFileList ? m_pFileList->GetItemSource() : nullptr;
    const int kind = source ? source->GetKind() : 0;
    // For these two kinds the folder of the list stands for all its items. In other lists the
    // items may come from different folders, so each one's own folder is compared.
    const bool folderList = kind == CItemFolder::kShellFolder || kind == CItemFolder::kCatalogueFolder;
    m_strOrigLocation = folderList ? m_pFileList->GetFolderPath() : first->GetFolder();
    m_strOrigName = first->GetTitle();
    // Stops once nothing more can be learnt. In a folder list only the names matter, so 500
    // pictures whose first two titles differ need a single round.
    for (int i = 1; i < count && !(m_bMultiNames && (folderList || m_bMultiLocations)); ++i) {
        if (items[i]->GetTitle().compare(m_strOrigName, Qt::CaseInsensitive) != 0)
            m_bMultiNames = true;
        if (!folderList && !IsSameFolderPath(items[i]->GetFolder(), m_strOrigLocation))
            m_bMultiLocations = true;
    }
    // A ticked box makes its field follow the selection; an unticked one leaves the user's text in
    // place.
    if (m_bOrigLocation)
        m_strLocation = m_bMultiLocations ? MultiLocationsText() : m_strOrigLocation;
    if (m_bOrigNames)
        m_strName = m_bMultiNames ? MultiValuesText() : m_strOrigName;
    PushFields();
}

// --- Handlers ---

void CDlgExport::OnOriginalLocation() {
    // Picks up the new state of the box. Ticking brings the original folder back into the field;
    // unticking leaves the text there to be edited.
    ReadFields();
    if (m_bOrigLocation)
        m_strLocation = m_bMultiLocations ? MultiLocationsText() : m_strOrigLocation;
    PushFields();
}

void CDlgExport::OnOriginalNames() {
    ReadFields();
    if (m_bOrigNames)
        m_strName = m_bMultiNames ? MultiValuesText() : m_strOrigName;
    PushFields();
}

void CDlgExport::OnBrowse() {
    ReadFields();
    CFolderDialog dialog(m_strLocation, this);
    if (dialog.DoModal() != IDOK)
        return;
    m_strLocation = dialog.GetFolder();
    // Compared before the push, so that the box and the text change together. With several
    // locations the box comes off, and all the pictures go to the chosen folder.
    SyncOriginalLocationCheck();
    PushFields();
}

void CDlgExport::ShowPanel(int id) {
    CTaskPane* pane = TaskPaneOf(this);
    if (!pane)
        return;
    WaitCursor wait;
    pane->ShowPanel(id, false);
}

int CDlgExport::OptionsFormat() {
    // Entry 0, or -1 while the box is empty, falls through to the type of the first selected
    // picture; 0 is returned when none is selected.
    const int entry = m_pFormat->currentIndex();
    if (entry > 0)
        return GetWritableFormatType(entry);
    QList<CItemFile*> items;
    return GetSelectedImages(items) > 0 ? ImageTypeFromPath(items.first()->GetTargetPath()) : 0;
}

// The number of the options page for a format, or -1 for a format without one, which disables the
// link.
int CDlgExport::OptionsPageOf(int formatId) {
    switch (formatId) {
    case CXIMAGE_FORMAT_JPG:
        return 10;
    case CXIMAGE_FORMAT_TIF:
        return 11;
    case CXIMAGE_FORMAT_GIF:
        return 12;
    case CXIMAGE_FORMAT_PNG:
        return 13;
    default:
        return -1;
    }
}

void CDlgExport::UpdateOptionsButton() {
    m_pOptions->setEnabled(OptionsPageOf(OptionsFormat()) >= 0);
}

void CDlgExport::OnOptions() {
    const int page = OptionsPageOf(OptionsFormat());
    if (page >= 0)
        theApp.ShowOptions(page);
}

// --- Export ---

QString CDlgExport::FormatExtension(int entry) {
    // Takes the first extension of the pattern, with its dot. In "*.jpg;*.jpeg" the dot is at 1
    // and the semicolon at 5, which gives the four characters ".jpg"; without a semicolon the rest
    // of the pattern is taken. Entry 0 gives an empty string.
    const int formatId = entry > 0 ? GetWritableFormatType(entry) : -1;
    const QString pattern = formatId > 0 ? GetFormatExtensions(formatId) : QString();
    const qsizetype dot = pattern.indexOf(u'.');
    if (dot < 0)
        return QString();
    const qsizetype end = pattern.indexOf(u';', dot);
    return pattern.mid(dot, end < 0 ? -1 : end - dot);
}

QSize CDlgExport::TargetSize(const tagSizeType& row, int width, int height) {
    switch (row.type) {
    case 1:
        return QSize(row.width, row.height);
    case 2:
        // Multiplied in 64 bits before the division, so that a large width does not overflow;
        // fractions are dropped. A 4000 by 3000 picture at 25 percent becomes 1000 by 750.
        return QSize(int(qint64(width) * row.width / 100), int(qint64(height) * row.height / 100));
    case 3: {
        const QScreen* screen = QGuiApplication::primaryScreen();
        // Qt gives the geometry in logical pixels, and the ratio turns it into device pixels: 1280
        // by 720 at 1.5 is 1920 by 1080.
        return screen ? screen->geometry().size() * screen->devicePixelRatio() : QSize();
    }
    default:
        return QSize(0, 0);
    }
}

QString CDlgExport::MakeFreeName(const QString& folder, const QString& stem, const QString& extension) {
    // The plain name comes first, then numbers from 1: with "cat.jpg" and "cat (1).jpg" present
    // the result is "cat (2).jpg". The name is free only at the moment of the check, so the caller
    // must still write without replacing.
    QString path = folder + stem + extension;
    for (int n = 1; !SafeFile::IsFree(path); ++n)
        path = QStringLiteral("%1%2 (%3)%4").arg(folder, stem).arg(n).arg(extension);
    return path;
}

bool CDlgExport::CheckName(int pictures) {
    // An empty refusal means the name is accepted; otherwise it is the text shown to the user.
    QString refusal = RenameRefusal(m_strName);
    if (refusal.isEmpty()) {
        // The longest name the numbering may build must be a name too.
        const QString extension = FormatExtension(m_pFormat->currentIndex());
        // Typing "cat.jpg" for 12 pictures tests "cat (12).jpg" in the original format and "cat
        // (12).png" with PNG chosen. The original format has no extension of its own here, so the
        // typed one stands in.
        refusal = RenameRefusal(QStringLiteral("%1 (%2)%3")
                                    .arg(_GetNoExtName(m_strName))
                                    .arg(pictures)
                                    .arg(extension.isEmpty() ? _GetDotExtName(m_strName) : extension));
    }
    if (refusal.isEmpty())
        return true;
    QBClamMsgBox(refusal);
    return false;
}

void CDlgExport::OnOK() {
    ReadFields();
    QList<CItemFile*> items;
    const int count = GetSelectedImages(items);
    if (count == 0)
        return;
    // Each picture goes to its own folder only when the folders differ. With a single one, the
    // location field already holds it.
    const bool ownFolders = m_bOrigLocation && m_bMultiLocations;
    // Titles are used only when they differ. A single picture, or several sharing a title, goes by
    // the name field even with the box ticked, and so is numbered beside an existing file instead
    // of asking to replace it.
    const bool originalNames = m_bOrigNames && m_bMultiNames;
    // The name is checked before any folder is made, so a refused export leaves nothing behind.
    if (!originalNames && !CheckName(count))
        return;
    const QString location = DelLastBackslash(QDir::cleanPath(m_strLocation));
    // The order matters: a relative path is refused before CreateFullPath could make folders under
    // the current directory, and the last test confirms that the folder is really there.
    if (!ownFolders &&
        (!QDir::isAbsolutePath(location) || !CreateFullPath(location) || !_IsPathExist(location))) {
        QBClamMsgBox(ErrorText("ID_LOCATION_NOT_EXIST", "The specific location does not exist."));
        return;
    }
    CShellListCtrl* list = m_pFileList;
    // True when the new files land in the folder the list is showing, so that they have to be
    // added to it afterwards.
    const bool intoList = !ownFolders && list && IsSameFolderPath(location, list->GetFolderPath());
    QStringList folders;
    if (ownFolders)
        CollectItemFolders(items, folders);
    else
        folders << location;
    ExportRun::Plan plan;
    plan.formatEntry = m_pFormat->currentIndex();
    // Turns the address stored by FillSizes back into its table row.
    plan.size = reinterpret_cast<const tagSizeType*>(m_pSize->currentData().value<quintptr>());
    plan.destination = ownFolders ? QString() : FolderWithSlash(location);
    plan.stem = _GetNoExtName(m_strName);
    plan.originalNames = originalNames;
    {
        // The watchers of the other tabs showing a destination, and this list's, wait for the
        // export; they run again on every way out. The list's waits in any case: the export holds
        // its items while the events run, so it must not reload them.
        CMultiMonitor others(folders);
        CMonitor own(list && (intoList || list->HasFolderWatchThread()) ? list : nullptr);
        // Declared after both monitors and so destroyed before them: the run and its progress
        // object are gone when the watchers start again.
        ExportRun run(this, plan, count);
        for (CItemFile* item : std::as_const(items))
            if (run.Export(item) == Outcome::Stop)
                break;
        // Read again because events ran during the export, and the panel's list may have changed
        // since it was first taken.
        list = m_pFileList;
        if (intoList && list && !run.Written().isEmpty()) {
            QList<CItemFile*> added;
            // Done inside the block, so the list receives the written files before its monitor
            // goes out of scope.
            list->ItemsFromPaths(run.Written(), added);
            list->RestartThumbnails();
        }
    }
}
