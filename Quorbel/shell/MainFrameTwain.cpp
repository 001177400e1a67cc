// The frame's scanners and cameras: Select Source and Acquire, each page in a tab of its own.
#include "QBCommon/MessageBoxes.h"
#include "QBUtils/LangHelper.h"
#include "Quorbel/shell/CTwain.h"
#include "Quorbel/shell/MainFrame.h"
#include "platform/image/CxImage.h"

namespace {

void ShowAcquireFailure() {
    QBInfoMsgBox(GetLangText(QStringLiteral("ID_ACQUIRE"), QStringLiteral("ERR")));
}

} // namespace

void CMainFrame::StartTwain() {
    m_pTwain = std::make_unique<CTwain>();
    m_pTwain->SetReceiver([this](const QImage& page) {
        auto picture = std::make_unique<CxImage>(page);
        if (picture->IsValid())
            OnTwainReceive(std::move(picture));
    });
    m_pTwain->SetStartFailureHandler(ShowAcquireFailure);
    // Without SANE the program works on; Acquire then says that nothing could be started.
    m_pTwain->Start(this);
}

void CMainFrame::MapTwainCommands() {
    // One acquisition at a time: while it scans the source stays as it is.
    auto idle = [this](CommandUI& ui) { ui.Enable(m_pTwain && !m_pTwain->IsScanning()); };
    MapCommand(
        32804,
        [this](UINT) {
            if (m_pTwain)
                m_pTwain->SelectSource();
        },
        idle);
    MapCommand(
        32805,
        [this](UINT) {
            if (m_pTwain && !m_pTwain->Acquire())
                ShowAcquireFailure();
        },
        idle);
}
