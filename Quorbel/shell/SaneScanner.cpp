#include "Quorbel/shell/SaneScanner.h"

#include <QMutexLocker>
#include <QThread>
#include <algorithm>
#include <climits>
#include <cstring>
#include <execinfo.h>
#include <sane/sane.h>
#include <utility>
#include <vector>

#include "Quorbel/shell/FrameMessages.h"

namespace {

// A frame larger than this is refused: no picture of the program grows past it.
constexpr qsizetype kMaxFrameBytes = qsizetype(1) << 30;
constexpr unsigned long kReaderStartMs = 100;

struct Frame {
    SANE_Parameters params{};
    QByteArray data;
    bool read = false;
};

int LinesOf(const Frame& frame) {
    return frame.params.bytes_per_line > 0 ? int(frame.data.size() / frame.params.bytes_per_line) : 0;
}

// Whether the frame's lines can hold its pixels of that many samples each.
bool IsWellFormed(const Frame& frame, int samples) {
    const SANE_Parameters& p = frame.params;
    if ((p.depth != 1 && p.depth != 8 && p.depth != 16) || p.pixels_per_line <= 0)
        return false;
    const qint64 bits = qint64(p.pixels_per_line) * samples * p.depth;
    return p.bytes_per_line >= (bits + 7) / 8 && LinesOf(frame) > 0;
}

// Sample offset (of samples a pixel) of pixel x of a line, scaled to 16 bits. A 1-bit sample set
// is full intensity, and each sample of eight pixels shares a byte, the bytes of a group of eight
// pixels in sample order. 16-bit samples come in the machine's own byte order.
quint16 SampleAt(const uchar* line, qint64 x, int samples, int offset, int depth) {
    switch (depth) {
    case 1:
        return (line[x / 8 * samples + offset] >> (7 - x % 8)) & 1 ? 0xFFFF : 0;
    case 8:
        return quint16(line[x * samples + offset] * 257);
    default: {
        quint16 value;
        std::memcpy(&value, line + 2 * (x * samples + offset), sizeof value);
        return value;
    }
    }
}

QImage GreyImage(const Frame& frame) {
    if (!IsWellFormed(frame, 1))
        return QImage();
    const SANE_Parameters& p = frame.params;
    const bool wide = p.depth == 16;
    QImage image(p.pixels_per_line, LinesOf(frame),
                 wide ? QImage::Format_Grayscale16 : QImage::Format_Grayscale8);
    if (image.isNull())
        return image;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line =
            reinterpret_cast<const uchar*>(frame.data.constData()) + qint64(y) * p.bytes_per_line;
        for (int x = 0; x < image.width(); ++x) {
            quint16 value = SampleAt(line, x, 1, 0, p.depth);
            // In line art a set bit is ink.
            if (p.depth == 1)
                value = quint16(0xFFFF - value);
            if (wide)
                reinterpret_cast<quint16*>(image.scanLine(y))[x] = value;
            else
                image.scanLine(y)[x] = uchar(value >> 8);
        }
    }
    return image;
}

// One colour channel: its frame, the samples of a pixel in it and the channel's place among them.
struct Channel {
    const Frame* frame;
    int samples;
    int offset;
};

QImage ColourImage(const Channel (&channels)[3]) {
    const int depth = channels[0].frame->params.depth;
    int width = INT_MAX, height = INT_MAX;
    for (const Channel& channel : channels) {
        if (!IsWellFormed(*channel.frame, channel.samples) || channel.frame->params.depth != depth)
            return QImage();
        width = std::min(width, channel.frame->params.pixels_per_line);
        height = std::min(height, LinesOf(*channel.frame));
    }
    const bool wide = depth == 16;
    QImage image(width, height, wide ? QImage::Format_RGBX64 : QImage::Format_RGB888);
    if (image.isNull())
        return image;
    for (int y = 0; y < height; ++y) {
        const uchar* lines[3];
        for (int c = 0; c < 3; ++c)
            lines[c] = reinterpret_cast<const uchar*>(channels[c].frame->data.constData()) +
                       qint64(y) * channels[c].frame->params.bytes_per_line;
        for (int x = 0; x < width; ++x) {
            for (int c = 0; c < 3; ++c) {
                const quint16 value = SampleAt(lines[c], x, channels[c].samples, channels[c].offset, depth);
                if (wide)
                    reinterpret_cast<quint16*>(image.scanLine(y))[4 * x + c] = value;
                else
                    image.scanLine(y)[3 * x + c] = uchar(value >> 8);
            }
            if (wide)
                reinterpret_cast<quint16*>(image.scanLine(y))[4 * x + 3] = 0xFFFF;
        }
    }
    return image;
}

SANE_Handle HandleOf(const std::atomic<void*>& handle) {
    return static_cast<SANE_Handle>(handle.load());
}

// The option's number on the device, 0 when it has none of that name.
SANE_Int FindOption(SANE_Handle handle, const QByteArray& name, const SANE_Option_Descriptor** found) {
    for (SANE_Int i = 1;; ++i) {
        const SANE_Option_Descriptor* option = sane_get_option_descriptor(handle, i);
        if (!option)
            return 0;
        if (option->name && name == option->name) {
            *found = option;
            return i;
        }
    }
}

} // namespace

SaneScanner::SaneScanner(QObject* receiver, QObject* progress)
    : m_pReceiver(receiver), m_pProgress(progress) {}

SaneScanner::~SaneScanner() = default;

// Backends stop their reader threads with an asynchronous cancel. The first cancel in a process
// makes the C library load its unwinder inside the cancelled thread, under the loader's locks; a
// reader killed there leaves them held and the next dlclose (sane_exit) waits forever. A backtrace
// loads the unwinder the same way, here, before any reader runs.
static void LoadThreadUnwinder() {
    void* frames[1];
    backtrace(frames, 1);
}

bool SaneScanner::Init() {
    if (!m_bInitialised) {
        LoadThreadUnwinder();
        SANE_Int version = 0;
        // No authorisation callback: a backend that wants a login reports its error instead.
        m_bInitialised = sane_init(&version, nullptr) == SANE_STATUS_GOOD;
    }
    return m_bInitialised;
}

void SaneScanner::Exit() {
    Close();
    if (m_bInitialised)
        sane_exit();
    m_bInitialised = false;
}

QList<ScanDevice> SaneScanner::Devices() {
    QList<ScanDevice> devices;
    const SANE_Device** list = nullptr;
    if (!m_bInitialised || sane_get_devices(&list, SANE_FALSE) != SANE_STATUS_GOOD || !list)
        return devices;
    for (; *list; ++list)
        devices.append({QString::fromUtf8((*list)->name), QString::fromUtf8((*list)->vendor),
                        QString::fromUtf8((*list)->model), QString::fromUtf8((*list)->type)});
    return devices;
}

bool SaneScanner::Open(const QString& name) {
    Close();
    SANE_Handle handle = nullptr;
    if (!m_bInitialised || sane_open(name.toUtf8().constData(), &handle) != SANE_STATUS_GOOD)
        return false;
    m_handle = handle;
    return true;
}

void SaneScanner::Close() {
    if (SANE_Handle handle = HandleOf(m_handle)) {
        m_handle = nullptr;
        sane_close(handle);
    }
}

bool SaneScanner::SetOption(const QString& name, const QString& value) {
    SANE_Handle handle = HandleOf(m_handle);
    const SANE_Option_Descriptor* option = nullptr;
    const SANE_Int number = handle ? FindOption(handle, name.toUtf8(), &option) : 0;
    if (!number || !SANE_OPTION_IS_SETTABLE(option->cap) || !SANE_OPTION_IS_ACTIVE(option->cap))
        return false;
    void* data = nullptr;
    std::vector<SANE_Word> words(std::max<size_t>(1, size_t(option->size) / sizeof(SANE_Word)));
    QByteArray text;
    bool ok = true;
    switch (option->type) {
    case SANE_TYPE_BOOL:
        words[0] = value == QLatin1String("true") || value == QLatin1String("1") ? SANE_TRUE : SANE_FALSE;
        data = words.data();
        break;
    case SANE_TYPE_INT:
        std::fill(words.begin(), words.end(), SANE_Word(value.toInt(&ok)));
        data = words.data();
        break;
    case SANE_TYPE_FIXED:
        std::fill(words.begin(), words.end(), SANE_FIX(value.toDouble(&ok)));
        data = words.data();
        break;
    case SANE_TYPE_STRING:
        text = value.toUtf8();
        if (text.size() >= option->size)
            return false;
        text.resize(option->size, '\0');
        data = text.data();
        break;
    case SANE_TYPE_BUTTON:
        break;
    default:
        return false;
    }
    SANE_Int info = 0;
    return ok && sane_control_option(handle, number, SANE_ACTION_SET_VALUE, data, &info) == SANE_STATUS_GOOD;
}

void SaneScanner::PostAcquire(bool allPages) {
    m_bCancel = false;
    PostMessage(this, UM_TWAIN_ACQUIRE, allPages ? 1 : 0);
}

// Only raises the flag: the scanning thread stops after the read under way, once the frame has
// given data, and makes the one sane_cancel itself. Backends that stop a reader thread of their
// own are not safe to cancel while the same handle starts or reads on another thread.
void SaneScanner::Cancel() {
    m_bCancel = true;
}

QList<QImage> SaneScanner::TakePages() {
    QMutexLocker lock(&m_mutex);
    return std::exchange(m_pages, {});
}

bool SaneScanner::event(QEvent* event) {
    return DispatchMessageEvent(event, this) || QObject::event(event);
}

LRESULT SaneScanner::OnMessage(UINT code, WPARAM wParam, LPARAM) {
    if (code == UM_TWAIN_ACQUIRE)
        RunAcquire(wParam != 0);
    return 0;
}

void SaneScanner::RunAcquire(bool allPages) {
    SANE_Handle handle = HandleOf(m_handle);
    int delivered = 0;
    bool notStarted = !handle;
    if (handle) {
        PostMessage(m_pProgress, UM_PROGRESS, 0);
        const bool feeder = allPages && IsFeederSource();
        while (!m_bCancel) {
            QImage page;
            bool started = false;
            const int status = ReadPage(page, started);
            if (status != SANE_STATUS_GOOD) {
                notStarted = delivered == 0 && !started && status != SANE_STATUS_CANCELLED;
                break;
            }
            {
                QMutexLocker lock(&m_mutex);
                m_pages.append(page);
            }
            ++delivered;
            PostMessage(m_pReceiver, UM_TWAIN_PAGE);
            if (!feeder)
                break;
        }
        // Ends the acquisition whichever way it went; what a failed page read is dropped.
        sane_cancel(handle);
        PostMessage(m_pProgress, UM_PROGRESS, 101);
    }
    PostMessage(m_pReceiver, UM_TWAIN_DONE, notStarted ? 1 : 0, delivered);
}

int SaneScanner::ReadPage(QImage& page, bool& started) {
    SANE_Handle handle = HandleOf(m_handle);
    Frame single, channels[3];
    SANE_Parameters params{};
    started = false;
    do {
        if (m_bCancel)
            return SANE_STATUS_CANCELLED;
        SANE_Status status = sane_start(handle);
        if (status != SANE_STATUS_GOOD)
            return status;
        started = true;
        if ((status = sane_get_parameters(handle, &params)) != SANE_STATUS_GOOD)
            return status;
        Frame frame{params, {}, true};
        const int end = ReadFrame(frame.data);
        if (end != SANE_STATUS_EOF)
            return end == SANE_STATUS_GOOD ? SANE_STATUS_IO_ERROR : end;
        switch (params.format) {
        case SANE_FRAME_RED:
        case SANE_FRAME_GREEN:
        case SANE_FRAME_BLUE:
            channels[params.format - SANE_FRAME_RED] = std::move(frame);
            break;
        default:
            single = std::move(frame);
        }
    } while (!params.last_frame);
    if (single.read && single.params.format == SANE_FRAME_GRAY)
        page = GreyImage(single);
    else if (single.read && single.params.format == SANE_FRAME_RGB)
        page = ColourImage({{&single, 3, 0}, {&single, 3, 1}, {&single, 3, 2}});
    else if (channels[0].read && channels[1].read && channels[2].read)
        page = ColourImage({{&channels[0], 1, 0}, {&channels[1], 1, 0}, {&channels[2], 1, 0}});
    return page.isNull() ? SANE_STATUS_INVAL : SANE_STATUS_GOOD;
}

// The sane_cancel that ends a frame stops the backend's reader thread asynchronously; one caught
// while it still sets up (allocating, loading) can leave a lock of the process held for good. So a
// cancel waits for the frame's first data, which shows the reader running, and a read that fails
// before any data gives the reader a moment first.
int SaneScanner::ReadFrame(QByteArray& data) {
    SANE_Handle handle = HandleOf(m_handle);
    QByteArray buffer(64 * 1024, Qt::Uninitialized);
    for (;;) {
        if (m_bCancel && !data.isEmpty())
            return SANE_STATUS_CANCELLED;
        SANE_Int length = 0;
        const SANE_Status status =
            sane_read(handle, reinterpret_cast<SANE_Byte*>(buffer.data()), SANE_Int(buffer.size()), &length);
        if (status != SANE_STATUS_GOOD) {
            if (status != SANE_STATUS_EOF && data.isEmpty())
                QThread::msleep(kReaderStartMs);
            return status;
        }
        if (data.size() + length > kMaxFrameBytes)
            return SANE_STATUS_NO_MEM;
        data.append(buffer.constData(), length);
    }
}

bool SaneScanner::IsFeederSource() {
    SANE_Handle handle = HandleOf(m_handle);
    const SANE_Option_Descriptor* option = nullptr;
    const SANE_Int number = FindOption(handle, "source", &option);
    if (!number || option->type != SANE_TYPE_STRING || option->size <= 0 ||
        !SANE_OPTION_IS_ACTIVE(option->cap))
        return false;
    QByteArray value(option->size, '\0');
    if (sane_control_option(handle, number, SANE_ACTION_GET_VALUE, value.data(), nullptr) != SANE_STATUS_GOOD)
        return false;
    const QString source = QString::fromUtf8(value.constData()).toLower();
    return source.contains(QLatin1String("feeder")) || source.contains(QLatin1String("adf"));
}
