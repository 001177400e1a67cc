// The capture hot key: the key of "WinCapture" in the profile runs the capture library with the
// program in the background and delivers the picture to the clipboard or a new picture tab.
//
// The key works in three ways at once: the window's own shortcut, for the whole application; and
// for the whole desktop the portal's global shortcut or, on X11 without the portal, a grab of the
// key (platform/GlobalHotKey.h).
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QKeySequence>
#include <QPointer>
#include <QShortcut>

#include "KestrinHelper/KestrinHelper.h"
#include "Quorbel/shell/MainFrame.h"
#include "Quorbel/shell/QuorbelApp.h"
#include "Quorbel/ui/VirtualKeys.h"
#include "platform/GlobalHotKey.h"
#include "platform/ProfileFile.h"
#include "platform/image/CxImage.h"

namespace {

constexpr UINT kSaveCommand = 57603;

CMainFrame::CaptureFunction& CaptureHook() {
    static CMainFrame::CaptureFunction capture;
    return capture;
}

QString CaptureSection() {
    return theApp.ProfileSection(QStringLiteral("WinCapture"));
}

} // namespace

void CMainFrame::SetCaptureFunction(CaptureFunction capture) {
    CaptureHook() = std::move(capture);
}

QKeySequence CMainFrame::CaptureKeySequence(int accelFlag, int accelKey) {
    if (accelKey <= 0 || accelKey > 0xFF)
        return QKeySequence();
    const int qtKey = QtKeyFromVirtualKey(WORD(accelKey));
    if (qtKey == Qt::Key_unknown)
        return QKeySequence();
    Qt::KeyboardModifiers modifiers = ModifiersFromAccelFlags(BYTE(accelFlag & (FALT | FCONTROL | FSHIFT)));
    if (IsNumberPadKey(WORD(accelKey)))
        modifiers |= Qt::KeypadModifier;
    return QKeySequence(QKeyCombination(modifiers, Qt::Key(qtKey)));
}

void CMainFrame::RegisterCaptureHotKey() {
    const QString file = theApp.ProfileFile();
    const QString section = CaptureSection();
    // A key the desktop refuses is left without a word: the capture panel reports its own.
    RegisterCaptureKey(GetPrivateProfileInt(section, QStringLiteral("AccelFlag"), 24, file),
                       GetPrivateProfileInt(section, QStringLiteral("AccelKey"), 80, file));
    m_nCaptureType = GetPrivateProfileInt(section, QStringLiteral("CaptureType"), 3, file);
    m_nSaveType = GetPrivateProfileInt(section, QStringLiteral("SaveType"), 2, file);
}

bool CMainFrame::RegisterCaptureKey(int accelFlag, int accelKey) {
    delete m_pCaptureShortcut;
    m_pCaptureShortcut = nullptr;
    if (m_pGlobalHotKey)
        m_pGlobalHotKey->Unregister();
    const QKeySequence keys = CaptureKeySequence(accelFlag, accelKey);
    if (keys.isEmpty())
        return false;
    m_pCaptureShortcut = new QShortcut(keys, this);
    m_pCaptureShortcut->setContext(Qt::ApplicationShortcut);
    connect(m_pCaptureShortcut, &QShortcut::activated, this, &CMainFrame::OnHotKey);
    if (!m_pGlobalHotKey) {
        m_pGlobalHotKey = std::make_unique<GlobalHotKey>();
        // The grab's filter sees the key inside the event dispatch: the capture runs afterwards.
        connect(m_pGlobalHotKey.get(), &GlobalHotKey::activated, this, &CMainFrame::OnHotKey,
                Qt::QueuedConnection);
    }
    if (m_pGlobalHotKey->AvailableRoute() == GlobalHotKey::kNoRoute)
        return true;
    const QKeyCombination combination = keys[0];
    return m_pGlobalHotKey->Register(combination.keyboardModifiers(), combination.key());
}

bool CMainFrame::IsCaptureKeyGlobal() const {
    return m_pGlobalHotKey && m_pGlobalHotKey->IsRegistered();
}

QKeySequence CMainFrame::CaptureShortcutKeys() const {
    return m_pCaptureShortcut ? m_pCaptureShortcut->key() : QKeySequence();
}

void CMainFrame::SetCaptureChoices(int captureType, int saveType) {
    m_nCaptureType = captureType;
    m_nSaveType = saveType;
}

void CMainFrame::OnHotKey() {
    // The capture runs its own event loop, in which the key may come again.
    if (m_bCapturing)
        return;
    m_bCapturing = true;
    QPointer<CMainFrame> self(this);
    const CaptureFunction& hook = CaptureHook();
    std::unique_ptr<QImage> bitmap(hook ? hook(m_nCaptureType) : GetSnapType(m_nCaptureType));
    if (!self)
        return;
    m_bCapturing = false;
    if (!bitmap)
        return;
    if (!isVisible() || isMinimized())
        BringBackFromTray();
    DeliverCapturedBitmap(m_nSaveType, std::move(bitmap));
}

bool CMainFrame::DeliverCapturedBitmap(int saveType, std::unique_ptr<QImage> bitmap) {
    if (!bitmap)
        return false;
    switch (saveType) {
    case 0:
        QGuiApplication::clipboard()->setImage(*bitmap);
        return true;
    case 1:
    case 2: {
        auto picture = std::make_unique<CxImage>(*bitmap);
        bitmap.reset();
        CChildFrame* tab = OpenImageObject(std::move(picture));
        if (tab && saveType == 1)
            OnCommand(kSaveCommand);
        return tab != nullptr;
    }
    default:
        return false;
    }
}
