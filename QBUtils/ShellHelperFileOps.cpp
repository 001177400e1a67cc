// The operated-file block and the shell file operations of CShellHelper.
#include <QApplication>
#include <QStringList>
#include <QWidget>
#include <cerrno>
#include <cstring>
#include <new>

#include "QBUtils/FileErrorBatch.h"
#include "QBUtils/ShellFileMessages.h"
#include "QBUtils/ShellHelper.h"
#include "platform/Messages.h"
#include "platform/RegisteredMessage.h"
#include "platform/shell/FileOperation.h"
#include "platform/shell/PathEncoding.h"

const UINT QB_ON_AFTER_SHELL_COMMAND = RegisterWindowMessage(QStringLiteral("QB_ON_AFTER_SHELL_COMMAND"));

namespace {

constexpr std::size_t kCharsPerPath = 260;

// The paths of a block, up to the empty one that ends the list.
QStringList PathsOf(const OperatedFileBlock* block) {
    QStringList paths;
    if (!block)
        return paths;
    const std::vector<char16_t>& chars = block->chars;
    std::size_t start = 0;
    while (start < chars.size() && chars[start] != 0) {
        std::size_t end = start;
        while (end < chars.size() && chars[end] != 0)
            ++end;
        paths << QString::fromUtf16(chars.data() + start, qsizetype(end - start));
        start = end + 1;
    }
    return paths;
}

QWidget* OwnerWindow(QObject* notify) {
    if (auto* widget = qobject_cast<QWidget*>(notify))
        return widget->window();
    return QApplication::activeWindow();
}

// What the user reads of a failed operation: the file and the system's reason.
QString FileOperationErrorText(const FileOperationRequest& request, const FileOperationResult& result) {
    QString reason;
    switch (result.error) {
    case FOE_INTO_OWN_SUBTREE:
        reason = QStringLiteral("The destination folder is inside the source folder");
        break;
    case FOE_SAME_FILE:
        reason = QStringLiteral("The source and destination are the same file");
        break;
    default:
        reason = QString::fromLocal8Bit(std::strerror(result.systemError ? result.systemError : EIO));
    }
    QString name = DisplayPath(result.failedPath.section(QLatin1Char('/'), -1));
    if (name.isEmpty())
        name = DisplayPath(result.failedPath);
    const QString verb = request.operation == FO_MOVE     ? QStringLiteral("move")
                         : request.operation == FO_COPY   ? QStringLiteral("copy")
                         : request.operation == FO_DELETE ? QStringLiteral("delete")
                                                          : QStringLiteral("rename");
    return QStringLiteral("Cannot %1 \"%2\": %3.").arg(verb, name, reason);
}

QString FileOperationErrorCaption(const FileOperationRequest& request) {
    switch (request.operation) {
    case FO_MOVE:
        return QStringLiteral("Error Moving File or Folder");
    case FO_COPY:
        return QStringLiteral("Error Copying File or Folder");
    default:
        return QStringLiteral("Error");
    }
}

// Shows a failure; true when the batch it belongs to goes on with its next file.
bool ReportFileOperationError(const FileOperationRequest& request, const FileOperationResult& result) {
    return FileErrorBatch::Report(request.owner, FileOperationErrorText(request, result),
                                  FileOperationErrorCaption(request), MB_ICONSTOP);
}

} // namespace

bool CShellHelper::InitFileOperation(UINT count) {
    EndFileOperation();
    m_operatedTargets.clear();
    if (count == 0)
        return false;
    auto* block = new (std::nothrow) OperatedFileBlock;
    if (!block)
        return false;
    try {
        block->chars.assign(std::size_t(count) * kCharsPerPath + 1, 0);
    } catch (const std::bad_alloc&) {
        delete block;
        return false;
    }
    block->pathSlots = count;
    m_operatedBlock = block;
    return true;
}

bool CShellHelper::PrepareFileOperation(const QString& path) {
    // A zero inside a path would end the list there.
    if (!m_operatedBlock || m_operatedCount >= m_operatedBlock->pathSlots || path.contains(QChar(0)))
        return false;
    std::vector<char16_t>& chars = m_operatedBlock->chars;
    const std::size_t length = std::size_t(path.size());
    // The 260 characters a path was given are the old systems' limit, not Linux's: a longer one
    // makes room for itself, keeping the share of the paths still to come.
    const std::size_t needed = m_operatedUsed + length + 1 + 1;
    if (needed > chars.size()) {
        try {
            chars.resize(needed + (m_operatedBlock->pathSlots - m_operatedCount - 1) * kCharsPerPath, 0);
        } catch (const std::bad_alloc&) {
            return false;
        }
    }
    std::copy(path.utf16(), path.utf16() + length, chars.begin() + std::ptrdiff_t(m_operatedUsed));
    chars[m_operatedUsed + length] = 0;
    m_operatedUsed += length + 1;
    ++m_operatedCount;
    return true;
}

int CShellHelper::DoFileOperation(const QString& to, UINT operation, QObject* notify, bool allowUndo,
                                  bool renameOnCollision, bool confirm) {
    const LPARAM destination = to.isNull() ? 0 : reinterpret_cast<LPARAM>(&to);
    if (notify)
        SendMessage(notify, UM_BEFORE_FILE_OPERATION, operation, destination);

    FileOperationRequest request;
    request.operation = operation;
    request.sources = PathsOf(m_operatedBlock);
    request.destination = to;
    request.owner = OwnerWindow(notify);
    request.flags = FOF_SIMPLEPROGRESS;
    if (allowUndo)
        request.flags |= FOF_ALLOWUNDO;
    if (renameOnCollision)
        request.flags |= FOF_RENAMEONCOLLISION;
    if (!confirm)
        request.flags |= FOF_NOCONFIRMATION;
    // The failure of one of several sources asks whether to go on; that of a single source is
    // returned, and shown in the batch of files the caller works through, when there is one.
    FileErrorBatch batch(request.sources.size() > 1);
    if (request.sources.size() > 1)
        request.askToGoOn = [&request](const FileOperationResult& failure) {
            return ReportFileOperationError(request, failure);
        };
    const FileOperationResult result = RunFileOperation(request);
    m_operatedTargets = result.targets;
    if (result.error != 0)
        ReportFileOperationError(request, result);

    if (result.error == 0 && notify)
        SendMessage(notify, UM_AFTER_FILE_OPERATION, operation, reinterpret_cast<LPARAM>(&to));
    if (result.error != 0)
        return result.error;
    return result.anyAborted ? 1 : 0;
}

bool CShellHelper::GetOperatedFile(UINT index, QString& out) const {
    const QStringList paths = PathsOf(m_operatedBlock);
    out = index < UINT(paths.size()) ? paths[index] : QString();
    return !out.isEmpty();
}

bool CShellHelper::GetOperatedTarget(UINT index, QString& out) const {
    out = index < UINT(m_operatedTargets.size()) ? m_operatedTargets[index] : QString();
    return !out.isEmpty();
}

void CShellHelper::EndFileOperation() {
    delete m_operatedBlock;
    m_operatedBlock = nullptr;
    m_operatedUsed = 0;
    m_operatedCount = 0;
}

OperatedFileBlock* CShellHelper::DetachOperatedFile() {
    OperatedFileBlock* block = m_operatedBlock;
    m_operatedBlock = nullptr;
    m_operatedUsed = 0;
    m_operatedCount = 0;
    return block;
}

void CShellHelper::AttachOperatedFile(OperatedFileBlock* block) {
    EndFileOperation();
    m_operatedBlock = block;
    if (!block)
        return;
    // The used characters end where the empty path (the list's final zero) begins.
    std::size_t used = 0;
    const std::vector<char16_t>& chars = block->chars;
    while (used < chars.size() && chars[used] != 0) {
        while (used < chars.size() && chars[used] != 0)
            ++used;
        ++used;
        ++m_operatedCount;
    }
    m_operatedUsed = std::min(used, chars.size());
}

quint32 CShellHelper::GetOperatedBufferSize() const {
    return m_operatedBlock ? quint32(m_operatedBlock->chars.size() * sizeof(char16_t)) : 0;
}
