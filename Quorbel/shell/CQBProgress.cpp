/*
 * Posts changed progress values to the frame.
 */
#include "Quorbel/shell/CQBProgress.h"

#include "Quorbel/shell/FrameMessages.h"
#include "platform/Messages.h"

namespace {

constexpr long kFinished = 101;

} // namespace

CQBProgress::CQBProgress(QObject* frame) : m_pFrame(frame) {}

void CQBProgress::SetProgress(long value) {
    // One exchange both stores and compares, so two threads reporting 40 together post it once.
    if (m_value.exchange(value, std::memory_order_relaxed) == value)
        return;
    PostMessage(m_pFrame, UM_PROGRESS, WPARAM(value));
}

void CQBProgress::End() {
    SetProgress(kFinished);
}
