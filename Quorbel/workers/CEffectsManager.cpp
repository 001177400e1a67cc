#include "Quorbel/workers/CEffectsManager.h"

#include <utility>
#include <vector>

#include "Quorbel/catalogue/CItemFile.h"
#include "Quorbel/catalogue/ItemPictureServices.h"
#include "Quorbel/image/ImageCmdBuilders.h"
#include "Quorbel/workers/EffectPreviewTarget.h"
#include "platform/Messages.h"
#include "platform/image/CxImage.h"

namespace {

constexpr int kPreviewSide = 32;
constexpr int kGoingAwayPollMs = 10;

struct PreviewEffect {
    UINT identifier;
    qint32 code;
    QRgb toneColor; // the colour of a colour tone (code 10)
};

// The one-click effects of the page by their command identifiers.
constexpr PreviewEffect kPreviewEffects[] = {
    {33210, 3, 0},
    {33211, 4, 0},
    {33213, 5, 0},
    {33214, 7, 0},
    {33257, 41, 0},
    {33259, 45, 0},
    {33260, 44, 0},
    {33261, 49, 0},
    {33263, 28, 0},
    {33265, 46, 0},
    {33267, 48, 0},
    {33268, 26, 0},
    {33269, 25, 0},
    {33270, 27, 0},
    {33271, 29, 0},
    {33273, 30, 0},
    {33284, IMAGE_CMD_COLOR_TONE, qRgb(0, 128, 0)},
    {33285, IMAGE_CMD_COLOR_TONE, qRgb(135, 206, 235)},
    {33288, IMAGE_CMD_COLOR_TONE, qRgb(254, 168, 33)},
    {33300, IMAGE_CMD_COLOR_TONE, qRgb(128, 0, 128)},
    {33301, 40, 0},
    {33439, IMAGE_CMD_COLOR_TONE, qRgb(128, 0, 0)},
};

std::unique_ptr<ImageCmd> PreviewCommand(UINT identifier) {
    for (const PreviewEffect& effect : kPreviewEffects) {
        if (effect.identifier != identifier)
            continue;
        if (effect.code == IMAGE_CMD_DITHER)
            return std::make_unique<CmdDither>(0);
        if (effect.code == IMAGE_CMD_COLOR_TONE)
            return std::make_unique<CmdColorTone>(
                HueOfColor(qRed(effect.toneColor), qGreen(effect.toneColor), qBlue(effect.toneColor)));
        return BuildPlainCmd(effect.code);
    }
    return nullptr;
}

class CEffectsWnd : public JobWindow {
public:
    CEffectsWnd(JobThread* thread, const QList<EffectPreviewTarget*>* buttons,
                std::shared_ptr<std::atomic<bool>> alive)
        : JobWindow(thread), m_buttons(buttons), m_buttonsAlive(std::move(alive)) {}

    LRESULT OnMessage(UINT code, WPARAM wParam, LPARAM lParam) override {
        if (code == UM_EFFECTS_PREVIEW)
            OnEffectsPreview(reinterpret_cast<CItemFile*>(wParam),
                             std::unique_ptr<CxImage>(reinterpret_cast<CxImage*>(lParam)));
        return 0;
    }

private:
    void OnEffectsPreview(CItemFile* item, std::unique_ptr<CxImage> current) {
        m_source.reset();
        if (item) {
            m_thread->SetCancel(false);
            m_source = MakeSource(item, current.get());
            if (m_source && !m_thread->IsCancelled())
                HandPreviewsToButtons();
        }
        m_thread->Ready().Set();
    }

    // The current picture squeezed to exactly the preview size; none when it is smaller than that.
    static std::unique_ptr<CxImage> MakeSource(CItemFile* item, CxImage* current) {
        if (current) {
            auto source = std::make_unique<CxImage>();
            if (!current->QIShrink(kPreviewSide, kPreviewSide, source.get()))
                return nullptr;
            return source;
        }
        std::unique_ptr<CxImage> decoded(GetItemPictureServices()->LoadItemImageFitted(
            item, QSize(kPreviewSide, kPreviewSide), true, true));
        return decoded && decoded->IsValid() ? std::move(decoded) : nullptr;
    }

    // The previews made before the job ends or stops, in the buttons' order.
    using Previews = std::vector<std::pair<EffectPreviewTarget*, std::unique_ptr<CxImage>>>;

    void HandPreviewsToButtons() {
        auto previews = std::make_shared<Previews>();
        for (EffectPreviewTarget* button : *m_buttons) {
            if (m_thread->IsCancelled())
                break;
            const UINT identifier = button ? button->GetCommandId() : 0;
            if (identifier != 0)
                previews->emplace_back(button, BuildEffectPreview(m_source.get(), identifier));
        }
        HandOver(std::move(previews));
    }

    // The buttons are the page's, on the user-interface thread: the previews are queued there in
    // one call, so the worker never waits for the page nor wakes it for each button, and are
    // dropped there once the manager has gone.
    void HandOver(std::shared_ptr<Previews> previews) {
        QueueOnUiThread([alive = m_buttonsAlive, previews = std::move(previews)] {
            for (auto& [button, preview] : *previews) {
                if (!alive->load())
                    return;
                button->SetPreviewImage(preview.release());
            }
        });
    }

    const QList<EffectPreviewTarget*>* m_buttons;
    std::shared_ptr<std::atomic<bool>> m_buttonsAlive;
    std::unique_ptr<CxImage> m_source;
};

} // namespace

CxImage* BuildEffectPreview(const CxImage* source, UINT identifier) {
    if (!source || identifier < 33210 || identifier > 33439)
        return nullptr;
    std::unique_ptr<ImageCmd> command = PreviewCommand(identifier);
    if (!command)
        return nullptr;
    auto preview = std::make_unique<CxImage>(*source);
    preview->SetImgProgress(nullptr);
    GetItemPictureServices()->ApplyImageEffect(command.get(), preview.get());
    return preview.release();
}

std::unique_ptr<JobWindow> CEffectsThread::CreateWindow() {
    return std::make_unique<CEffectsWnd>(this, m_buttons, m_buttonsAlive);
}

CEffectsManager::CEffectsManager(const QList<EffectPreviewTarget*>* buttons)
    : m_buttons(buttons), m_thread(std::make_unique<CEffectsThread>(buttons)) {
    m_thread->StartAndWait();
}

CEffectsManager::~CEffectsManager() {
    // The manager goes with its pane, inside the destruction of the windows: only the worker's
    // waiting calls may run here, never another event of a window half gone.
    m_thread->SetCancel(true);
    if (m_thread->RunningWindow())
        while (!m_thread->Ready().WaitFor(kGoingAwayPollMs))
            ServeWaitingCalls();
    m_thread->Close();
    m_thread->ForgetButtons();
}

void CEffectsManager::RequestPreviews(CItemFile* item) {
    if (!item)
        return;
    m_item = item;
    WaitIdle();
    if (!m_thread->RunningWindow())
        return;
    // The item's picture as it is now; the worker reads only this copy.
    CxImage* current = item->GetCurrentImage();
    auto* copy = current && current->IsValid() ? new CxImage(*current) : nullptr;
    // Busy only once a job is on its way, so that a later wait always ends.
    m_thread->Ready().Reset();
    if (!m_thread->Post(UM_EFFECTS_PREVIEW, WPARAM(item), LPARAM(copy))) {
        delete copy;
        m_thread->Ready().Set();
    }
}

void CEffectsManager::WaitIdle() {
    m_thread->SetCancel(true);
    if (m_thread->RunningWindow())
        WaitForWorkerIdle(m_thread->Ready());
}
