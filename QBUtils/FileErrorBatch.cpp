/*
 * Asks about failed files and remembers the answers for the rest of the operation. Report and
 * Cancelled are static and find the batch through g_current, so code deep inside an operation
 * needs no batch passed to it.
 */
#include "QBUtils/FileErrorBatch.h"

#include "QBCommon/MessageBoxes.h"
#include "platform/MessageBox.h"

namespace {

FileErrorBatch* g_current = nullptr;

} // namespace

FileErrorBatch::FileErrorBatch(bool several) : m_several(several) {
    if (!g_current) {
        g_current = this;
        m_current = true;
    }
}

FileErrorBatch::~FileErrorBatch() {
    // Only the batch that registered itself clears the pointer; an inner one that ends first
    // leaves the outer one current.
    if (m_current)
        g_current = nullptr;
}

bool FileErrorBatch::Report(QWidget* owner, const QString& text, const QString& caption, UINT icon) {
    FileErrorBatch* batch = g_current && g_current->m_several ? g_current : nullptr;
    if (batch && batch->m_cancelled)
        return false;
    if (batch && batch->m_skipAll)
        return true;
    const UINT type = (batch ? MB_SKIPSKIPALLCANCEL : MB_OK) | icon;
    const int answer =
        caption.isEmpty() ? QBAfxMessageBox(text, type, owner) : ShowMessageBox(owner, text, caption, type);
    if (!batch)
        return false;
    // An answer other than Skip or Skip All counts as Cancel.
    if (answer == IDSKIPALL)
        batch->m_skipAll = true;
    else if (answer != IDSKIP)
        batch->m_cancelled = true;
    return !batch->m_cancelled;
}

bool FileErrorBatch::Cancelled() {
    return g_current && g_current->m_cancelled;
}
