#pragma once
// Scanners and cameras through SANE, owned by the main frame: Start when the frame exists,
// SelectSource and Acquire for the File menu's commands, Release when the frame closes and goes
// (a second Release does nothing). Each scanned page comes to the receiver given with
// SetReceiver, one after another, on the user-interface thread.
//
// Every SANE call runs on the scanning thread of CTwain, since listing devices, opening one and
// reading a scan block for seconds or a whole scan: the user-interface thread waits (wait cursor)
// only for the short requests (the device list, opening, options) and posts the acquisition,
// whose pages and end come back as MessageEvents. Release cancels a running scan (sane_cancel,
// which SANE allows from another thread), closes the device and SANE on the thread and joins it.
// One CTwain holds SANE at a time in a process; another one's Start fails meanwhile.
//
// The acquisition reports its progress to the parent given to Start with UM_PROGRESS.
// User-interface thread only.
#include <QImage>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

#include "platform/Messages.h"

class QThread;
class QWidget;
class SaneScanner;

// A device as SANE lists it.
struct ScanDevice {
    QString name;
    QString vendor;
    QString model;
    QString type;
};

class CTwain : public QObject, public MessageReceiver {
    Q_OBJECT
public:
    CTwain();
    ~CTwain() override;
    CTwain(const CTwain&) = delete;
    CTwain& operator=(const CTwain&) = delete;

    // Starts the scanning thread and SANE on it: true when SANE is open afterwards.
    bool Start(QWidget* parent);
    // Cancels a running scan, closes the device and SANE and ends the thread.
    void Release();
    // The device list, then the choice of the user (starting at the device chosen before, kept in
    // the profile's section "Scanner"); true when a source is chosen.
    bool SelectSource();
    // Opens the device named (empty: the one chosen, else the one chosen before, else SANE's
    // first); true when it is open.
    bool OpenSource(const QString& name = QString());
    // Opens the source if need be and starts scanning all its pages (a document feeder goes on
    // until it is empty, other sources give one page); false when it cannot start, or a scan
    // runs. A first page that cannot start is told to the failure handler.
    bool Acquire();
    // Sets an option of the open device by its SANE name, the value as text (a number, "true"
    // or "false", or a string); false when there is no open device or it refuses.
    bool SetSourceOption(const QString& name, const QString& value);
    // The devices SANE lists now (empty without SANE).
    QList<ScanDevice> ListDevices();

    void SetReceiver(std::function<void(const QImage&)> receiver) { m_receiver = std::move(receiver); }
    void SetStartFailureHandler(std::function<void()> handler) { m_startFailed = std::move(handler); }

    bool IsManagerOpen() const { return m_bManagerOpen; }
    bool IsSourceChosen() const { return m_bSourceChosen; }
    bool IsSourceOpen() const { return m_bSourceOpen; }
    bool IsScanning() const { return m_bScanning; }
    // The count of pages last asked for (-1: all).
    int PictureCount() const { return m_nPictureCount; }
    // The device opened, or chosen to open.
    QString SourceName() const { return m_strSource; }

    LRESULT OnMessage(UINT code, WPARAM wParam, LPARAM lParam) override;

protected:
    bool event(QEvent* event) override;

private:
    // The device kept in the profile, and keeping one.
    static QString StoredSource();
    static void StoreSource(const QString& name);
    void DeliverPages();

    std::unique_ptr<QThread> m_pThread;
    std::unique_ptr<SaneScanner> m_pScanner;
    QPointer<QWidget> m_pParent;
    std::function<void(const QImage&)> m_receiver;
    std::function<void()> m_startFailed;
    QString m_strSource;
    bool m_bManagerOpen = false;
    bool m_bSourceChosen = false;
    bool m_bSourceOpen = false;
    bool m_bScanning = false;
    int m_nPictureCount = 0;
};
