#pragma once
// The effect-preview worker of the Photo Effects page: for the picture the user selects, each
// tool-box button gets a 32 x 32 preview of its one-click effect, made off the user-interface
// thread.
//
// A request copies the item's current picture at once (the pixels are shared until written), so
// the worker never reads a picture that a window may replace or paint; the worker shrinks the
// copy to exactly 32 x 32, applies each button's effect to a copy of that and, when the job ends
// or stops, hands the previews made to their buttons (EffectPreviewTarget) in one call queued to the
// user-interface thread. An item without a current picture has its file decoded to fit the preview size
// instead.
//
// Stop: a new request (and the destructor) raises the cancel flag and waits until the running
// job is done; the job looks at the flag between buttons, so it ends after the button in work.
// A job clears the flag as it starts: a cancel asked for before it does not stop it.
//
// Threads: the manager and the buttons are used on the user-interface thread; the buttons are not
// owned and must outlive the manager.
#include <QList>
#include <QObject>
#include <QSize>

#include <atomic>
#include <memory>

#include "Quorbel/workers/JobThread.h"

class EffectPreviewTarget;
class CxImage;

// To the worker window: wParam the CItemFile to preview, lParam the request's copy of its current
// picture (a heap CxImage the job owns, or 0 when the item has none).
inline constexpr UINT UM_EFFECTS_PREVIEW = 0x1855;

class CEffectsThread : public JobThread {
public:
    explicit CEffectsThread(const QList<EffectPreviewTarget*>* buttons) : m_buttons(buttons) {}
    // Previews still queued to the buttons are dropped from now on. User-interface thread.
    void ForgetButtons() { m_buttonsAlive->store(false); }

protected:
    std::unique_ptr<JobWindow> CreateWindow() override;

private:
    const QList<EffectPreviewTarget*>* m_buttons;
    std::shared_ptr<std::atomic<bool>> m_buttonsAlive = std::make_shared<std::atomic<bool>>(true);
};

class CEffectsManager {
public:
    // Starts the worker for the page's buttons (not owned) and waits until its window exists (or
    // could not be made).
    explicit CEffectsManager(const QList<EffectPreviewTarget*>* buttons);
    virtual ~CEffectsManager();
    CEffectsManager(const CEffectsManager&) = delete;
    CEffectsManager& operator=(const CEffectsManager&) = delete;

    // Stops the running job and starts the previews of item; nothing for null.
    void RequestPreviews(CItemFile* item);
    // Cancels the running job and waits until it is done; at once when none runs.
    void WaitIdle();

    CItemFile* GetItem() const { return m_item; }
    QSize GetPreviewSize() const { return {m_previewWidth, m_previewHeight}; }
    CEffectsThread* GetThread() const { return m_thread.get(); }

private:
    const QList<EffectPreviewTarget*>* m_buttons;
    std::unique_ptr<CEffectsThread> m_thread;
    int m_previewWidth = 32;
    int m_previewHeight = 32;
    CItemFile* m_item = nullptr;
};

// The preview of one button's effect on source: a new picture, or null for an identifier without
// an effect. Any thread; source is only read.
CxImage* BuildEffectPreview(const CxImage* source, UINT identifier);
