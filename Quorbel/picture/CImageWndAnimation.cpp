// GIF animation in the picture window. The window reads the frames from the file as they come to
// be shown and points its shown picture at the frame on show: the item's picture, which workers
// may read and which is saved, is never written. A picture with edits stays still (its edits are
// not in the file's frames).
#include "Quorbel/catalogue/CItemFile.h"
#include "Quorbel/picture/CImageWnd.h"
#include "platform/image/AnimationReader.h"
#include "platform/image/CxImage.h"
#include "platform/image/ImageFormats.h"

namespace {

// The delay before the first frame is shown.
constexpr int kFirstTickMs = 200;
// A frame without a delay still shows for a moment.
constexpr int kShortestDelayMs = 10;

} // namespace

void CImageWnd::StartAnimation() {
    StopAnimation(false);
    if (!IsValidPicture(m_pImage) || m_pImage->GetNumFrames() <= 1 ||
        m_pImage->GetType() != CXIMAGE_FORMAT_GIF || m_strPath.isEmpty() || CanUndo())
        return;
    m_pAnimation = AnimationReader::Open(m_strPath, CXIMAGE_FORMAT_GIF);
    if (!m_pAnimation)
        return;
    m_pAnimationSource = m_pImage;
    // The first tick shows frame 0.
    m_nAnimationFrame = m_pImage->GetNumFrames() - 1;
    m_animationTimer.start(kFirstTickMs);
}

void CImageWnd::StopAnimation(bool closing) {
    m_animationTimer.stop();
    if (!m_pAnimation)
        return;
    // The frames go: the item's picture is shown again while the window keeps it.
    if (m_pImage && m_pImage == m_pAnimation->GetCurrent()) {
        CxImage* current = !closing && m_pItem ? m_pItem->GetCurrentImage() : nullptr;
        m_pImage = IsValidPicture(current) ? current : nullptr;
    }
    m_pAnimation.reset();
    m_pAnimationSource = nullptr;
    m_nAnimationFrame = -1;
}

void CImageWnd::OnAnimationTimer() {
    if (!m_pAnimation || !IsValidPicture(m_pImage))
        return;
    // Another picture shown meanwhile (undo, the compare views) ends the animation. The source is
    // only compared: the item may have replaced it.
    if (m_pImage != m_pAnimationSource && m_pImage != m_pAnimation->GetCurrent()) {
        StopAnimation(true);
        return;
    }
    CxImage* frame = m_pAnimation->Next();
    if (!frame) {
        // A damaged frame ends the animation on the item's picture.
        StopAnimation(false);
        RecalcLayout(true, true, false);
        return;
    }
    m_nAnimationFrame = m_pAnimation->GetIndex();
    m_pImage = frame;
    // Each frame stays for its own delay (kept in milliseconds).
    m_animationTimer.start(qMax(kShortestDelayMs, frame->GetFrameDelay()));
    RecalcLayout(true, true, false);
}
