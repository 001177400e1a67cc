#pragma once
// The SANE side of CTwain: an object that lives on the scanning thread and makes every SANE call.
// Its requests run there, through CallOnThreadOf (the short ones) or as the posted
// UM_TWAIN_ACQUIRE; Cancel may come from any thread.
//
// An acquisition reads page after page into QImages (grey, RGB and three-pass frames of 1, 8 and
// 16 bits; frames whose line count is unknown beforehand grow as read), queues each and posts
// UM_TWAIN_PAGE to the receiver, which takes them with TakePages; it ends with UM_TWAIN_DONE
// (wParam 1 when the first page could not start, lParam the pages delivered). A page whose read
// fails ends the acquisition (sane_cancel) and is dropped; the pages delivered stay.
#include <QImage>
#include <QList>
#include <QMutex>
#include <QObject>
#include <atomic>

#include "Quorbel/shell/CTwain.h"
#include "platform/Messages.h"

inline constexpr UINT UM_TWAIN_ACQUIRE = 0x1C40; // to the scanner: wParam 1 all pages, 0 one
inline constexpr UINT UM_TWAIN_PAGE = 0x1C41;    // to the receiver: pages are queued
inline constexpr UINT UM_TWAIN_DONE = 0x1C42;    // to the receiver: wParam 1 not started, lParam pages

class SaneScanner : public QObject, public MessageReceiver {
    Q_OBJECT
public:
    // receiver takes the page and end messages, progress UM_PROGRESS (null: none).
    SaneScanner(QObject* receiver, QObject* progress);
    ~SaneScanner() override;

    // Scanning thread only.
    bool Init();
    void Exit();
    QList<ScanDevice> Devices();
    // Closes the device open and opens the one named (empty: SANE's default).
    bool Open(const QString& name);
    void Close();
    bool SetOption(const QString& name, const QString& value);

    // The thread that asks for acquisitions and cancels them: starts one on the scanning thread.
    void PostAcquire(bool allPages);
    // Any thread: the running or asked acquisition stops at once.
    void Cancel();
    // The pages read since the last call (receiver's thread).
    QList<QImage> TakePages();

    LRESULT OnMessage(UINT code, WPARAM wParam, LPARAM lParam) override;

protected:
    bool event(QEvent* event) override;

private:
    void RunAcquire(bool allPages);
    // One page, all its frames; SANE_STATUS_GOOD when it was read whole. started tells whether
    // its first sane_start succeeded.
    int ReadPage(QImage& page, bool& started);
    int ReadFrame(QByteArray& data);
    bool IsFeederSource();

    // Both outlive the scanning thread.
    QObject* m_pReceiver;
    QObject* m_pProgress;
    std::atomic<void*> m_handle{nullptr};
    std::atomic<bool> m_bCancel{false};
    bool m_bInitialised = false;
    QMutex m_mutex;
    QList<QImage> m_pages;
};
