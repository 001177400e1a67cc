/*
 * Drives a scanner from the user-interface thread by handing requests to a SaneScanner that lives
 * on a thread of its own. Short requests go through CallOnThreadOf, which the caller waits for, so
 * their results can come back in captured variables; the acquisition is only posted, and its
 * messages come in through event and OnMessage to DeliverPages. The flags for manager, source and
 * scanning decide which requests are let through, so Start has to succeed before a device can be
 * listed or opened.
 */
#include "Quorbel/shell/CTwain.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QPushButton>
#include <QThread>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <atomic>

#include "Quorbel/catalogue/WaitCursor.h"
#include "Quorbel/shell/QuorbelApp.h"
#include "Quorbel/shell/SaneScanner.h"
#include "Quorbel/ui/ModalDialog.h"
#include "platform/ProfileFile.h"

namespace {

// SANE is one per process: the CTwain that holds it.
std::atomic<CTwain*> s_holder{nullptr};

const QString kSection = QStringLiteral("Scanner");
const QString kDeviceKey = QStringLiteral("Device");

// The device list, one row each (vendor, model, name), the row of current selected; its list is
// the child "SourceList".
class SourceDialog : public QDialog {
public:
    SourceDialog(const QList<ScanDevice>& devices, const QString& current, QWidget* parent)
        : QDialog(parent) {
        setWindowTitle(QStringLiteral("Select Source"));
        m_pList = new QTreeWidget(this);
        m_pList->setObjectName(QStringLiteral("SourceList"));
        m_pList->setRootIsDecorated(false);
        m_pList->setHeaderLabels({QStringLiteral("Vendor"), QStringLiteral("Model"), QStringLiteral("Name")});
        for (const ScanDevice& device : devices) {
            // The first row becomes current because nothing is yet; a later row with the wanted
            // name takes over, so an unknown name leaves the first row selected.
            auto* row = new QTreeWidgetItem(m_pList, {device.vendor, device.model, device.name});
            if (device.name == current || !m_pList->currentItem())
                m_pList->setCurrentItem(row);
        }
        m_pList->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
        // With no devices there is nothing to accept, and Cancel is the way out.
        buttons->button(QDialogButtonBox::Ok)->setEnabled(!devices.isEmpty());
        connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
        connect(m_pList, &QTreeWidget::itemDoubleClicked, this, &QDialog::accept);
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(m_pList);
        layout->addWidget(buttons);
        resize(460, 240);
    }
    // The name of the device chosen, empty for none.
    QString Chosen() const { return m_pList->currentItem() ? m_pList->currentItem()->text(2) : QString(); }

private:
    QTreeWidget* m_pList;
};

} // namespace

CTwain::CTwain() = default;

CTwain::~CTwain() {
    Release();
}

// A second call starts nothing and returns the first result, so after a failed Init a new try
// needs Release first.
bool CTwain::Start(QWidget* parent) {
    if (m_pThread)
        return m_bManagerOpen;
    CTwain* none = nullptr;
    if (!s_holder.compare_exchange_strong(none, this))
        return false;
    m_pParent = parent;
    m_pScanner = std::make_unique<SaneScanner>(this, parent);
    m_pThread = std::make_unique<QThread>();
    m_pThread->setObjectName(QStringLiteral("Scanning"));
    // Requests run on the thread the scanner object belongs to, so the move comes before the first
    // of them.
    m_pScanner->moveToThread(m_pThread.get());
    m_pThread->start();
    CallOnThreadOf(m_pScanner.get(), [this] { m_bManagerOpen = m_pScanner->Init(); });
    return m_bManagerOpen;
}

void CTwain::Release() {
    if (!m_pThread)
        return;
    // Called directly from this thread: as a request it would wait in line behind the very scan it
    // has to stop.
    if (m_bScanning)
        m_pScanner->Cancel();
    // Runs once the acquisition has stopped: the thread takes its requests in order.
    CallOnThreadOf(m_pScanner.get(), [this] { m_pScanner->Exit(); });
    m_pThread->quit();
    m_pThread->wait();
    // Deleted only after wait has returned, when nothing on the scanning thread can still use it.
    m_pScanner.reset();
    m_pThread.reset();
    m_bManagerOpen = m_bSourceOpen = m_bScanning = false;
    // A failed exchange overwrites its expected value, hence the local copy; the holder is cleared
    // only if it is this object.
    CTwain* self = this;
    s_holder.compare_exchange_strong(self, nullptr);
}

QList<ScanDevice> CTwain::ListDevices() {
    QList<ScanDevice> devices;
    // During a scan the list is empty, as the request would block the window until the scan ends.
    if (m_bManagerOpen && !m_bScanning)
        CallOnThreadOf(m_pScanner.get(), [this, &devices] { devices = m_pScanner->Devices(); });
    return devices;
}

bool CTwain::SelectSource() {
    if (!m_bManagerOpen || m_bScanning)
        return false;
    QList<ScanDevice> devices;
    {
        // The scope ends the wait cursor before the dialog appears.
        WaitCursor wait;
        devices = ListDevices();
    }
    SourceDialog dialog(devices, m_bSourceChosen ? m_strSource : StoredSource(), m_pParent);
    // Cancelling keeps the earlier choice, so the result is still true when a source was chosen
    // before.
    if (RunModalDialog(&dialog) != QDialog::Accepted || dialog.Chosen().isEmpty())
        return m_bSourceChosen;
    const QString chosen = dialog.Chosen();
    // Choosing the same device again leaves it open; another one is opened later, by OpenSource.
    if (chosen != m_strSource && m_bSourceOpen) {
        CallOnThreadOf(m_pScanner.get(), [this] { m_pScanner->Close(); });
        m_bSourceOpen = false;
    }
    m_strSource = chosen;
    m_bSourceChosen = true;
    StoreSource(chosen);
    return true;
}

bool CTwain::OpenSource(const QString& name) {
    if (!name.isEmpty() && name != m_strSource) {
        m_strSource = name;
        m_bSourceChosen = true;
        m_bSourceOpen = false;
    }
    if (!m_bManagerOpen || m_bScanning)
        return false;
    if (m_bSourceOpen)
        return true;
    // If the profile has no device either, the flag stays false and the scanner is asked to open
    // an empty name.
    if (!m_bSourceChosen) {
        m_strSource = StoredSource();
        m_bSourceChosen = !m_strSource.isEmpty();
    }
    WaitCursor wait;
    const QString device = m_strSource;
    bool opened = false;
    CallOnThreadOf(m_pScanner.get(), [this, &device, &opened] { opened = m_pScanner->Open(device); });
    m_bSourceOpen = opened;
    return opened;
}

bool CTwain::SetSourceOption(const QString& name, const QString& value) {
    bool set = false;
    if (m_bSourceOpen && !m_bScanning)
        CallOnThreadOf(m_pScanner.get(), [&] { set = m_pScanner->SetOption(name, value); });
    return set;
}

bool CTwain::Acquire() {
    if (m_bScanning || !OpenSource())
        return false;
    m_nPictureCount = -1;
    // Until UM_TWAIN_DONE clears it, this flag turns away requests that would have to wait for the
    // scan.
    m_bScanning = true;
    m_pScanner->PostAcquire(true);
    return true;
}

bool CTwain::event(QEvent* event) {
    return DispatchMessageEvent(event, this) || QObject::event(event);
}

LRESULT CTwain::OnMessage(UINT code, WPARAM wParam, LPARAM) {
    // A message posted before Release can still arrive after the scanner is gone.
    if (!m_pScanner)
        return 0;
    if (code == UM_TWAIN_PAGE) {
        DeliverPages();
    } else if (code == UM_TWAIN_DONE) {
        // Remaining pages go out before the scan counts as ended, and the flag falls before the
        // handler runs, so that the handler may call Acquire again.
        DeliverPages();
        m_bScanning = false;
        if (wParam && m_startFailed)
            m_startFailed();
    }
    return 0;
}

// Without a receiver the pages are still taken from the scanner, and dropped.
void CTwain::DeliverPages() {
    for (const QImage& page : m_pScanner->TakePages())
        if (m_receiver)
            m_receiver(page);
}

QString CTwain::StoredSource() {
    const QString file = theApp.ProfileFile();
    return file.isEmpty() ? QString() : GetPrivateProfileString(kSection, kDeviceKey, QString(), file);
}

// Without a profile file the choice lasts only as long as this object.
void CTwain::StoreSource(const QString& name) {
    const QString file = theApp.ProfileFile();
    if (!file.isEmpty())
        WritePrivateProfileString(kSection, kDeviceKey, name, file);
}
