/*
 * Moves the capture settings between their structs and the profile, one integer per key. Load and
 * Save share the two key tables, so a frame is read back under the names it was written with. Each
 * read or write works out the profile path and goes through the profile functions by itself;
 * nothing is cached between calls.
 */
#include "KestrinHelper/CaptureSettings.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include "platform/ProfileFile.h"

namespace {

const QString kSection = QStringLiteral("WinCapture");

struct FrameKeys {
    const char* shape;
    const char* showLabel;
    const char* penWidth;
    const char* cornerSize;
};
constexpr FrameKeys kObjectKeys{"CMWDrawMode", "bCMWShowPos", "nCMWPenWidth", "nCMWRectRoundWidth"};
constexpr FrameKeys kRegionKeys{"CMRDrawMode", "bCMRShowPos", "nCMRPenWidth", "nCMRRectRoundWidth"};

// The braces fill CaptureFrameSettings by position, so the order here must match its declaration.
// All four fields are int, so a swap would still compile.
CaptureFrameSettings LoadFrame(const FrameKeys& keys, const CaptureFrameSettings& defaults) {
    return {GetCaptureProfileInt(keys.shape, defaults.shape),
            GetCaptureProfileInt(keys.showLabel, defaults.showLabel),
            GetCaptureProfileInt(keys.penWidth, defaults.penWidth),
            GetCaptureProfileInt(keys.cornerSize, defaults.cornerSize)};
}

bool SaveFrame(const FrameKeys& keys, const CaptureFrameSettings& frame) {
    bool ok = WriteCaptureProfileInt(keys.shape, frame.shape);
    // The write stands left of && so that it runs even after an earlier one failed; ok only
    // remembers the failure.
    ok = WriteCaptureProfileInt(keys.showLabel, frame.showLabel) && ok;
    ok = WriteCaptureProfileInt(keys.penWidth, frame.penWidth) && ok;
    return WriteCaptureProfileInt(keys.cornerSize, frame.cornerSize) && ok;
}

} // namespace

QString CaptureProfileFile() {
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
        .filePath(QStringLiteral("KestrinHelper.ini"));
}

int GetCaptureProfileInt(const QString& key, int defaultValue) {
    const QString value = GetPrivateProfileString(kSection, key, QString(), CaptureProfileFile()).trimmed();
    // The leading number, as the profile functions read integers; anything else is damage.
    qsizetype end = value.startsWith('-') || value.startsWith('+') ? 1 : 0;
    const qsizetype digits = end;
    // isDigit also accepts digits of other scripts, so the limit of 128 keeps the scan to 0 to 9.
    while (end < value.size() && value[end].isDigit() && value[end].unicode() < 128)
        ++end;
    bool ok = false;
    // "-12px" gives digits 1 and end 3, so "-12" is converted. A lone sign leaves end equal to
    // digits, and a number too large for int clears ok; both return the default.
    const int number = end > digits ? value.left(end).toInt(&ok) : 0;
    return ok ? number : defaultValue;
}

bool WriteCaptureProfileInt(const QString& key, int value) {
    const QString file = CaptureProfileFile();
    // The configuration folder may not exist yet on a new account.
    QDir().mkpath(QFileInfo(file).absolutePath());
    return WritePrivateProfileString(kSection, key, QString::number(value), file);
}

CaptureSettings CaptureSettings::Load() {
    // An untouched object supplies the fallbacks, so the default values stand only in the member
    // initialisers.
    const CaptureSettings defaults;
    CaptureSettings settings;
    settings.object = LoadFrame(kObjectKeys, defaults.object);
    settings.region = LoadFrame(kRegionKeys, defaults.region);
    settings.backColor = COLORREF(GetCaptureProfileInt("Backcolor", int(defaults.backColor)));
    settings.playSound = GetCaptureProfileInt("bPlaySound", defaults.playSound);
    settings.showHelper = GetCaptureProfileInt("ShowHelper", defaults.showHelper);
    return settings;
}

bool CaptureSettings::Save(int captureType) const {
    bool ok = WriteCaptureProfileInt("CaptureType", captureType);
    ok = SaveFrame(kObjectKeys, object) && ok;
    ok = SaveFrame(kRegionKeys, region) && ok;
    // Stored as a signed decimal and cast back in Load: RGB(255, 0, 255) is written as 16711935.
    ok = WriteCaptureProfileInt("Backcolor", int(backColor)) && ok;
    return WriteCaptureProfileInt("bPlaySound", playSound) && ok;
}

bool CaptureSettings::SaveShowHelper(int show) {
    return WriteCaptureProfileInt("ShowHelper", show);
}
