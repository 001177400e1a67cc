// The edit history of a file item: the states before the current one (entries 0 to position - 1,
// oldest first, entry 0 as loaded) and the states that can be redone (from the position on). The
// current state is the item's own current picture and command. The history has no lock: it is
// changed by the thread that owns the edit (the processing worker holds the main frame's lock).
#include "Quorbel/catalogue/CItemFile.h"

#include "Quorbel/catalogue/EditState.h"
#include "Quorbel/catalogue/ItemPictureServices.h"
#include "Quorbel/image/ImageCmd.h"
#include "platform/image/CxImage.h"

namespace {

ImageCmd* CloneCommand(const ImageCmd* command) {
    return command ? command->Clone().release() : nullptr;
}

// Fits the command to the picture and applies it; nothing without a command, and nothing when the
// command does not fit this picture (a centred crop larger than it).
void ApplyCommand(ImageCmd* command, CItemFile* item, CxImage* picture) {
    if (!command)
        return;
    ItemPictureServices* services = GetItemPictureServices();
    if (services->ScaleImageCmdToImage(command, item, picture))
        services->ApplyImageEffect(command, picture);
}

} // namespace

void CItemFile::PushEditState(CxImage* picture, int mode) {
    if (!picture)
        return;
    for (qsizetype i = m_historyPosition; i < m_editHistory.size(); ++i)
        FreeEditState(std::exchange(m_editHistory[i], nullptr));
    if (!picture->IsValid())
        return;
    auto* entry = new EditState{new CxImage(*picture), CloneCommand(m_command), mode};
    if (m_historyPosition >= m_editHistory.size())
        m_editHistory.resize(m_historyPosition + 1, nullptr);
    m_editHistory[m_historyPosition++] = entry;
}

void CItemFile::PopEditState() {
    if (m_editHistory.isEmpty() || m_historyPosition == 0)
        return;
    --m_historyPosition;
    if (m_historyPosition < m_editHistory.size())
        FreeEditState(std::exchange(m_editHistory[m_historyPosition], nullptr));
}

void CItemFile::ClearEditHistory() {
    for (EditState* entry : std::as_const(m_editHistory))
        FreeEditState(entry);
    m_editHistory.clear();
    m_historyPosition = 0;
}

void CItemFile::TakeEditHistory(CItemFile* other) {
    if (!other || other == this)
        return;
    ClearEditHistory();
    m_historyPosition = std::exchange(other->m_historyPosition, 0);
    m_editHistory = std::exchange(other->m_editHistory, {});
    if (other->m_fullImage) {
        delete m_fullImage;
        m_fullImage = std::exchange(other->m_fullImage, nullptr);
    }
}

void CItemFile::FillSpareState(bool fromWorkImage) {
    // Made with the first undo or redo: most items of a folder never take one.
    if (!m_spareState)
        m_spareState = new EditState;
    m_spareState->picture = fromWorkImage ? GetWorkImage() : GetCurrentImage();
    m_spareState->command = m_command;
    m_spareState->mode = fromWorkImage ? 1 : m_imageMode;
}

void CItemFile::RestoreEditState(EditState* entry, bool toWorkImage) {
    if (m_fullSizeEdit && entry->picture) {
        SetWidth(quint32(entry->picture->GetWidth()));
        SetHeight(quint32(entry->picture->GetHeight()));
    }
    // The entry's command is the current one again; the previous current command went into the
    // history with the spare record.
    m_command = entry->command;
    if (toWorkImage) {
        SetWorkImage(entry->picture, false);
        OnEditFinished(0);
    } else {
        SetCurrentImage(entry->picture, false);
        OnEditApplied(0);
    }
}

bool CItemFile::Undo() {
    if (m_historyPosition == 0 || m_historyPosition > m_editHistory.size())
        return false;
    EditState* entry = m_editHistory[m_historyPosition - 1];
    // An entry taken out with GetHistoryImage leaves nothing to go back to.
    if (!entry)
        return false;
    --m_historyPosition;
    const bool toWorkImage = entry->mode == 1 && m_imageMode == 0;
    FillSpareState(toWorkImage);
    m_editHistory[m_historyPosition] = std::exchange(m_spareState, entry);
    RestoreEditState(entry, toWorkImage);
    return true;
}

bool CItemFile::Redo() {
    if (m_historyPosition >= m_editHistory.size() || !m_editHistory[m_historyPosition])
        return false;
    EditState* entry = m_editHistory[m_historyPosition];
    const bool toWorkImage = entry->mode == 1 && m_imageMode == 0;
    // Since Undo the current picture may have been replaced (the thumbnail worker stores new
    // thumbnails and deletes the old ones), so the spare record is taken from the current state
    // now rather than trusted from Undo.
    FillSpareState(toWorkImage);
    m_editHistory[m_historyPosition++] = std::exchange(m_spareState, entry);
    RestoreEditState(entry, toWorkImage);
    return true;
}

int CItemFile::GetHistoryPosition() {
    return m_historyPosition;
}

CxImage* CItemFile::GetHistoryImage(int index, bool detach) {
    if (index < 0 || index >= m_editHistory.size() || !m_editHistory[index])
        return nullptr;
    EditState* entry = m_editHistory[index];
    CxImage* picture = entry->picture;
    if (detach) {
        entry->picture = nullptr;
        FreeEditState(std::exchange(m_editHistory[index], nullptr));
    }
    return picture;
}

void CItemFile::SetHistoryEntry(int index, CxImage* picture, ImageCmd* command) {
    if (index < 0 || index >= qMax<qsizetype>(m_editHistory.size(), kHistorySize))
        return;
    // The history grows as it is written: a fresh item holds no list.
    if (index >= m_editHistory.size())
        m_editHistory.resize(index + 1, nullptr);
    FreeEditState(m_editHistory[index]);
    m_editHistory[index] = new EditState{picture, command, 0};
}

bool CItemFile::CanUndo() {
    return m_historyPosition > 0;
}

bool CItemFile::CanRedo() {
    return m_historyPosition < m_editHistory.size() && m_editHistory[m_historyPosition];
}

bool CItemFile::HasEditHistory() {
    return CanUndo() || CanRedo();
}

bool CItemFile::IsModified() {
    return CanUndo();
}

ImageCmd* CItemFile::GetCommand() {
    return m_command;
}

void CItemFile::SetCommand(ImageCmd* command) {
    ImageCmd* old = nullptr;
    {
        QMutexLocker locker(&m_lock);
        if (command != m_command)
            old = m_command;
        m_command = command;
    }
    delete old;
}

std::unique_ptr<ImageCmd> CItemFile::CopyCommand() const {
    QMutexLocker locker(&m_lock);
    return m_command ? m_command->Clone() : nullptr;
}

CxImage* CItemFile::RebaseEditHistory(CxImage* picture, int mode) {
    if (!picture)
        return nullptr;
    const qsizetype position = qMin<qsizetype>(m_historyPosition, m_editHistory.size());
    for (qsizetype i = 0; i < position; ++i) {
        EditState* entry = m_editHistory[i];
        if (!entry)
            continue;
        delete std::exchange(entry->picture, nullptr);
        ApplyCommand(entry->command, this, picture);
        entry->picture = new CxImage(*picture);
        entry->mode = mode;
    }
    if (m_command) {
        SetSecondImage(picture);
        ApplyCommand(m_command, this, picture);
    }
    const CxImage* running = picture;
    for (qsizetype i = position; i < m_editHistory.size(); ++i) {
        EditState* entry = m_editHistory[i];
        if (!entry)
            continue;
        auto* copy = new CxImage(*running);
        ApplyCommand(entry->command, this, copy);
        delete entry->picture;
        entry->picture = copy;
        entry->mode = mode;
        running = copy;
    }
    return picture;
}

int CItemFile::ReapplyEdits(CxImage* picture) {
    if (!picture)
        return 0;
    const qsizetype position = qMin<qsizetype>(m_historyPosition, m_editHistory.size());
    for (qsizetype i = 0; i < position; ++i) {
        if (EditState* entry = m_editHistory[i])
            ApplyCommand(entry->command, this, picture);
    }
    ApplyCommand(m_command, this, picture);
    return 1;
}
