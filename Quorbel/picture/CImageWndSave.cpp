// The picture window's save question and saves, and its answers to the save worker.
//
// Paths: names are compared exactly; a match without case counts only where nothing answers to the
// exact name (a file renamed in case outside the program), since a.jpg and A.JPG are two files.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <optional>

#include "QBCommon/Backups.h"
#include "QBCommon/Folders.h"
#include "QBCommon/Paths.h"
#include "QBCommon/TempFiles.h"
#include "Quorbel/catalogue/AppServices.h"
#include "Quorbel/catalogue/CItemFile.h"
#include "Quorbel/catalogue/CMultiMonitor.h"
#include "Quorbel/catalogue/ItemOwner.h"
#include "Quorbel/image/ImageFiles.h"
#include "Quorbel/image/ImageFormatTable.h"
#include "Quorbel/image/ItemImageFiles.h"
#include "Quorbel/picture/CImageWnd.h"
#include "Quorbel/picture/ImageWndHost.h"
#include "Quorbel/workers/CSaveManager.h"
#include "Quorbel/workers/ProcessProcedures.h"
#include "platform/image/CxImage.h"
#include "platform/shell/PathEncoding.h"

#include <unistd.h>

namespace {

QString FolderOf(const QString& path) {
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : (slash == 0 ? QStringLiteral("/") : path.left(slash));
}

QString FileNameOf(const QString& path) {
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

// The same file or folder: the same text, or the same without case when the shown one is gone.
bool SameLocation(const QString& written, const QString& shown) {
    if (written == shown)
        return true;
    return !shown.isEmpty() && written.compare(shown, Qt::CaseInsensitive) == 0 && !_IsFileExist(shown);
}

void PostItemsChanged() {
    if (QObject* pane = GetAppServices()->GetVisibleTaskPaneWindow())
        PostMessage(pane, UM_ITEMS_CHANGED);
}

} // namespace

int CImageWnd::PromptSaveChanges() {
    // The prompt writes the answer back as "Opt" and "Show"; without it the remembered one applies.
    int answer = GetImageWndHost()->AskSaveChanges(this);
    switch (answer) {
    case kAnswerSave:
        if (CannotSaveInPlace())
            answer = kAnswerSaveAs;
        else if (!SaveImage(m_strPath))
            return kAnswerCancel;
        break;
    case kAnswerDiscard:
        // The item keeps its history; the window only stops showing the picture.
        m_pImage = nullptr;
        return answer;
    case kAnswerSaveAs:
        break;
    default:
        return kAnswerCancel;
    }
    if (answer == kAnswerSaveAs && !SaveImage(QString()))
        return kAnswerCancel;
    return answer;
}

bool CImageWnd::CannotSaveInPlace() {
    if (m_strPath.isEmpty() || !QFileInfo(m_strPath).isAbsolute() || !_IsFileExist(m_strPath))
        return true;
    if (!IsWritableImageFormat(ImageTypeFromPath(m_strPath)))
        return true;
    return access(EncodePath(m_strPath).constData(), W_OK) != 0;
}

bool CImageWnd::AskSaveAsPath(QString& path) {
    ImageWndHost* host = GetImageWndHost();
    int format = host->GetSaveFormat();
    QString chosen = path;
    if (!host->DoSaveAsDialog(chosen, format, this))
        return false;
    host->SetSaveFormat(format);
    path = chosen;
    return true;
}

bool CImageWnd::SaveImage(const QString& path) {
    if (!IsValidPicture(m_pImage) || !m_pItem)
        return false;
    const bool edited = m_pItem->CanUndo();
    const int shownFormat = GetItemImageType(m_pItem);
    const bool wasNewPicture = IsNewUnsavedImage();
    const bool dialog = path.isEmpty() || !IsWritableImageFormat(shownFormat) || m_strPath.isEmpty();
    if (!dialog && !edited)
        return false;
    QString target = path;
    if (dialog) {
        QString name = FileNameOf(target.isEmpty() ? m_strPath : target);
        if (name.isEmpty())
            name = m_pItem->GetDisplayName();
        name = StripExtension(name);
        if (name.isEmpty() || !_IsValidFileName(name))
            name = GetAppServices()->GetNewDocTitle();
        ImageWndHost* host = GetImageWndHost();
        QString folder = host->GetLastSaveFolder();
        while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
            folder.chop(1);
        target = StripExtension(folder + QLatin1Char('/') + name);
        if (host->GetSaveFormat() == 0 && shownFormat != 0)
            host->SetSaveFormat(shownFormat);
        if (!AskSaveAsPath(target))
            return false;
    }
    // The folder watchers of the target's folder pause for the rest of the save.
    CMultiMonitor pause(FolderOf(target), false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool inPlace = target == m_pItem->GetTargetPath() && _IsFileExist(target);
    bool backedUp = false;
    QString error;
    if (inPlace && !m_pItem->GetImageEdited()) {
        // The original must be kept before it is replaced: without a backup nothing is written.
        backedUp = BackupFile(target, &error);
        if (!backedUp) {
            QApplication::restoreOverrideCursor();
            ShowSaveFailures({{target, error}}, this);
            return false;
        }
    }
    // The landed writers replace a file only once the new one is complete, so a failure leaves
    // what was at the target, also a file the user chose to replace: only the backup goes. The
    // picture keeps its edits.
    const bool written = SaveEditedItem(m_pItem, target, &error);
    QApplication::restoreOverrideCursor();
    if (!written) {
        if (backedUp)
            RemoveBackup(target);
        ShowSaveFailures({{target, error}}, this);
        return false;
    }
    if (inPlace) {
        if (backedUp)
            MarkImageEdited(m_pItem, 1);
        // The written picture's facts are the item's already (SaveEditedItem); the shown picture
        // may be a reduced display copy and would record its own size.
        // The file holds the edits now: none of them may be replayed onto its next decode.
        m_pItem->ClearEditHistory();
        m_pItem->SetCommand(nullptr);
        m_pItem->FreeSecondImage();
        UpdateTabTitle();
        m_pItem->RefreshFileStatus();
        PostItemsChanged();
        UpdateStatusBar();
    } else {
        TakeSavedFile(target, wasNewPicture);
    }
    GetImageWndHost()->SetLastSaveFolder(FolderOf(target));
    return true;
}

CItemFile* CImageWnd::TakeSavedFile(const QString& path, bool wasNewPicture) {
    ImageWndHost* host = GetImageWndHost();
    const QString listFolder = host->GetListFolder(this);
    // A picture no file held is that file from now on, so it no longer asks to be saved.
    if (wasNewPicture || listFolder.isEmpty()) {
        CloseImage(false);
        OpenFile(path);
        return nullptr;
    }
    if (!SameLocation(FolderOf(path), FolderOf(m_strPath)))
        return nullptr;
    CItemFile* first = host->AddFilesToList(this, QStringList{path});
    UpdateStatusBar();
    return first;
}

LRESULT CImageWnd::OnSaveDone(QStringList* paths) {
    const std::unique_ptr<QStringList> owned(paths);
    if (!paths || paths->size() != 1)
        return 1;
    const QString& saved = paths->first();
    if (SameLocation(saved, m_strPath)) {
        UpdateTabTitle();
        UpdateStatusBar();
        return 1;
    }
    if (CItemFile* first = TakeSavedFile(saved, IsNewUnsavedImage()))
        GetImageWndHost()->AddToFilmstrip(first);
    return 1;
}

bool CImageWnd::GetPrintableFile(QString& path, bool& temporary) {
    temporary = false;
    path = GetCurrentPath();
    const bool edited = m_pItem && m_pItem->IsModified();
    if (!edited && !path.isEmpty() && !IsNewUnsavedImage())
        return true;
    path.clear();
    if (!m_pItem)
        return false;
    // A free name made exclusively in the private folder, so nobody can slip a file under it.
    const QString file = QBTempFile(QStringLiteral("Print.png"));
    if (file.isEmpty())
        return false;
    if (!SaveEditedItem(m_pItem, file)) {
        QFile::remove(file);
        return false;
    }
    path = file;
    temporary = true;
    return true;
}
