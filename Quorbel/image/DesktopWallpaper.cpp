/*
 * Shows a picture as the desktop wallpaper by writing a BMP copy into the per-user folder and
 * telling the running desktop about it through its command-line tools. SetDesktopWallpaper picks
 * one backend from the environment, and the backends read, apply and restore through Run. Before
 * the first change the desktop's own wallpaper is stored in the settings file; later changes leave
 * that record alone, so the restore style brings back the same one. The replaceable command runner
 * is shared by all calls and has no lock, so it must not be changed while a call is under way.
 */
#include "Quorbel/image/DesktopWallpaper.h"

#include <QFileInfo>
#include <QProcess>
#include <QUrl>

#include <memory>

#include "QBUtils/Settings.h"
#include "Quorbel/catalogue/AppServices.h"
#include "Quorbel/catalogue/CItemFile.h"
#include "Quorbel/image/ImageFiles.h"
#include "platform/ProfileFile.h"
#include "platform/image/PictureFile.h"
#include "platform/image/SafeFileWrite.h"

namespace {

// One past the picture styles 0 centred, 1 tiled and 2 stretched, which the backends use as an
// index or turn into their own numbers.
constexpr int kRestoreStyle = 3;
const QString kSection = QStringLiteral("Wallpaper");
const QString kGnomeSchema = QStringLiteral("org.gnome.desktop.background");
const QString kXfceChannel = QStringLiteral("xfce4-desktop");

// Empty by default. When set, it takes the place of every process started here.
WallpaperCommandRunner g_runner;

bool Run(const QString& program, const QStringList& arguments, QString* output = nullptr) {
    if (g_runner)
        return g_runner(program, arguments, output);
    QProcess process;
    process.start(program, arguments);
    // A program that cannot be started fails here as well, so a missing tool counts like a timeout
    // or an error exit. The caller is blocked for up to ten seconds per command; a program still
    // running then is killed as process is destroyed.
    if (!process.waitForFinished(10000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        return false;
    // Trimmed because the tools end their output with a line break, and FromGVariant looks for the
    // closing quote at the very end.
    if (output)
        *output = QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    return true;
}

// What we record of the desktop's own wallpaper before we first change it.
struct Recorded {
    QString picture;
    QString pictureDark;
    QString style;
};

QString SettingsFile() {
    return theSettings.m_strSettingFile;
}

bool LoadRecorded(Recorded& recorded) {
    const QString file = SettingsFile();
    if (file.isEmpty())
        return false;
    recorded.picture = GetPrivateProfileString(kSection, QStringLiteral("PrevWallpaper"), QString(), file);
    recorded.pictureDark =
        GetPrivateProfileString(kSection, QStringLiteral("PrevWallpaperDark"), QString(), file);
    recorded.style = GetPrivateProfileString(kSection, QStringLiteral("PrevWallpaperStyle"), QString(), file);
    // The picture alone decides whether a record exists; the other two may be empty, and the
    // backends then leave those settings as they are.
    return !recorded.picture.isEmpty();
}

void StoreRecorded(const Recorded& recorded) {
    const QString file = SettingsFile();
    // A record without a picture would not count in LoadRecorded, so it is not written.
    if (file.isEmpty() || recorded.picture.isEmpty())
        return;
    WritePrivateProfileString(kSection, QStringLiteral("PrevWallpaper"), recorded.picture, file);
    WritePrivateProfileString(kSection, QStringLiteral("PrevWallpaperDark"), recorded.pictureDark, file);
    WritePrivateProfileString(kSection, QStringLiteral("PrevWallpaperStyle"), recorded.style, file);
}

// A value of gsettings' text form: 'text' with its quotes and backslashes escaped.
QString GVariantString(const QString& text) {
    QString escaped = text;
    // Backslashes go first; the other way round, those put before the quotes would be doubled. The
    // text it's becomes 'it\'s'.
    escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
        .replace(QLatin1Char('\''), QStringLiteral("\\'"));
    return QLatin1Char('\'') + escaped + QLatin1Char('\'');
}

// The text of a gsettings string value ('text'); other values as they are.
QString FromGVariant(const QString& value) {
    // The size check is for a lone quote, which both starts and ends with the same character.
    if (value.size() < 2 || !value.startsWith(QLatin1Char('\'')) || !value.endsWith(QLatin1Char('\'')))
        return value;
    QString text;
    const QString inner = value.mid(1, value.size() - 2);
    for (qsizetype i = 0; i < inner.size(); ++i) {
        if (inner[i] == QLatin1Char('\\') && i + 1 < inner.size())
            ++i;
        text += inner[i];
    }
    return text;
}

// A JavaScript string literal of the text, for the Plasma script.
QString ScriptString(const QString& text) {
    QString out = QStringLiteral("\"");
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '\\':
            out += QStringLiteral("\\\\");
            break;
        case '"':
            out += QStringLiteral("\\\"");
            break;
        case '\n':
            out += QStringLiteral("\\n");
            break;
        case '\r':
            out += QStringLiteral("\\r");
            break;
        default:
            if (c.unicode() < 0x20 || c.unicode() == 0x2028 || c.unicode() == 0x2029)
                out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            else
                out += c;
        }
    }
    return out + QLatin1Char('"');
}

// The local file a recorded picture names (a path or a file URI); empty for anything else.
QString LocalFileOf(const QString& recorded) {
    QString text = recorded;
    // Accepts a record that still has its single quotes, as well as one without them.
    if (text.size() >= 2 && text.startsWith(QLatin1Char('\'')) && text.endsWith(QLatin1Char('\'')))
        text = text.mid(1, text.size() - 2);
    const QUrl url(text);
    if (url.isLocalFile())
        return url.toLocalFile();
    return text.startsWith(QLatin1Char('/')) ? text : QString();
}

// One desktop's way to its wallpaper setting. Restore has to understand what Read of the same
// backend stored. Apply expects a style from 0 to 2 and does not check it; SetDesktopWallpaper
// does.
class Backend {
public:
    virtual ~Backend() = default;
    virtual bool Read(Recorded& recorded) = 0;
    virtual bool Apply(const QString& path, int style) = 0;
    virtual bool Restore(const Recorded& recorded) = 0;
};

class GnomeBackend final : public Backend {
public:
    // Kept as plain texts (our settings file would strip the quotes anyway), quoted again when
    // restored.
    bool Read(Recorded& recorded) override {
        // One key that cannot be read fails the whole Read, and the caller then stores nothing
        // rather than half a record.
        return Get(QStringLiteral("picture-uri"), recorded.picture) &&
               Get(QStringLiteral("picture-uri-dark"), recorded.pictureDark) &&
               Get(QStringLiteral("picture-options"), recorded.style);
    }

    bool Apply(const QString& path, int style) override {
        // Indexed by style, so the order is fixed; "wallpaper" is GNOME's word for tiled.
        static const char* const kOptions[] = {"centered", "wallpaper", "stretched"};
        const QString uri = GVariantString(QUrl::fromLocalFile(path).toString());
        // The same picture goes into the light and the dark key, so it shows in either colour
        // scheme. The first failing key ends the chain.
        return Set(QStringLiteral("picture-uri"), uri) && Set(QStringLiteral("picture-uri-dark"), uri) &&
               Set(QStringLiteral("picture-options"), QString::fromLatin1(kOptions[style]));
    }

    bool Restore(const Recorded& recorded) override {
        bool ok = Set(QStringLiteral("picture-uri"), GVariantString(recorded.picture));
        // Set stands before "&& ok" so that it runs even after an earlier key failed: as much as
        // possible is restored, and the result still reports the failure.
        if (!recorded.pictureDark.isEmpty())
            ok = Set(QStringLiteral("picture-uri-dark"), GVariantString(recorded.pictureDark)) && ok;
        if (!recorded.style.isEmpty())
            ok = Set(QStringLiteral("picture-options"), GVariantString(recorded.style)) && ok;
        return ok;
    }

private:
    // Leaves value untouched when the command fails; otherwise hands it over without its quotes.
    static bool Get(const QString& key, QString& value) {
        QString output;
        if (!Run(QStringLiteral("gsettings"), {QStringLiteral("get"), kGnomeSchema, key}, &output))
            return false;
        value = FromGVariant(output);
        return true;
    }
    // Expects value in gsettings' text form, so callers pass it through GVariantString first.
    static bool Set(const QString& key, const QString& value) {
        return Run(QStringLiteral("gsettings"), {QStringLiteral("set"), kGnomeSchema, key, value});
    }
};

class XfceBackend final : public Backend {
public:
    bool Read(Recorded& recorded) override {
        const QStringList images = ImageProperties();
        if (images.isEmpty())
            return false;
        // The result is ignored on purpose of the record: without a style the picture alone is
        // still worth keeping, and SetAll skips an empty style.
        Get(StyleProperty(images.front()), recorded.style);
        // Only the first listed picture is recorded; Restore then puts it on every listed one.
        return Get(images.front(), recorded.picture);
    }

    bool Apply(const QString& path, int style) override {
        // xfdesktop's image-style: 1 centred, 2 tiled, 3 stretched.
        return SetAll(path, QString::number(style + 1));
    }

    // The recorded style is already xfdesktop's own number, so it is passed on without the +1 of
    // Apply.
    bool Restore(const Recorded& recorded) override { return SetAll(recorded.picture, recorded.style); }

private:
    static QStringList ImageProperties() {
        QString listing;
        if (!Run(QStringLiteral("xfconf-query"), {QStringLiteral("-c"), kXfceChannel, QStringLiteral("-l")},
                 &listing))
            return {};
        QStringList images;
        for (const QString& line : listing.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            // The listing has one property per line, and there can be several last-image entries,
            // such as one per monitor and workspace.
            if (line.trimmed().endsWith(QStringLiteral("/last-image")))
                images.append(line.trimmed());
        }
        return images;
    }
    // The style is a sibling of the picture: "/a/b/last-image" gives "/a/b/image-style". The
    // parameter is a copy because replace changes it in place.
    static QString StyleProperty(QString image) {
        return image.replace(QStringLiteral("/last-image"), QStringLiteral("/image-style"));
    }
    static bool Get(const QString& property, QString& value) {
        return Run(QStringLiteral("xfconf-query"),
                   {QStringLiteral("-c"), kXfceChannel, QStringLiteral("-p"), property}, &value);
    }
    static bool Set(const QString& property, const QString& value) {
        return Run(QStringLiteral("xfconf-query"), {QStringLiteral("-c"), kXfceChannel, QStringLiteral("-p"),
                                                    property, QStringLiteral("-s"), value});
    }
    static bool SetAll(const QString& path, const QString& style) {
        const QStringList images = ImageProperties();
        // No listed picture means nothing could be set, which counts as a failure. One failing
        // property does not keep the loop from setting the others.
        bool ok = !images.isEmpty();
        for (const QString& image : images) {
            ok = Set(image, path) && ok;
            if (!style.isEmpty())
                ok = Set(StyleProperty(image), style) && ok;
        }
        return ok;
    }
};

class PlasmaBackend final : public Backend {
public:
    bool Read(Recorded& recorded) override {
        QString output;
        // Asks the first desktop only and prints two lines, the picture and then the fill mode.
        // The config group must be chosen before readConfig, which reads from the current group.
        if (!Evaluate(QStringLiteral(
                          "var d = desktops()[0];\n"
                          "d.currentConfigGroup = Array(\"Wallpaper\", \"org.kde.image\", \"General\");\n"
                          "print(d.readConfig(\"Image\") + \"\\n\" + d.readConfig(\"FillMode\"));"),
                      &output))
            return false;
        const QStringList lines = output.split(QLatin1Char('\n'));
        // value() gives an empty text for a line that is not there, so short output does not index
        // past the list.
        recorded.picture = lines.value(0).trimmed();
        recorded.style = lines.value(1).trimmed();
        return true;
    }

    bool Apply(const QString& path, int style) override {
        // Plasma's fill modes: 6 centred (padded), 3 tiled, 0 stretched.
        static const int kFillModes[] = {6, 3, 0};
        return Write(QUrl::fromLocalFile(path).toString(), QString::number(kFillModes[style]));
    }

    bool Restore(const Recorded& recorded) override { return Write(recorded.picture, recorded.style); }

private:
    static bool Evaluate(const QString& script, QString* output = nullptr) {
        return Run(QStringLiteral("qdbus"),
                   {QStringLiteral("org.kde.plasmashell"), QStringLiteral("/PlasmaShell"),
                    QStringLiteral("org.kde.PlasmaShell.evaluateScript"), script},
                   output);
    }
    // Builds one script that sets the picture on all desktops. The plugin is switched first,
    // because the config group written to belongs to org.kde.image and would have no effect under
    // another wallpaper plugin.
    static bool Write(const QString& image, const QString& fillMode) {
        QString script =
            QStringLiteral(
                "var all = desktops();\n"
                "for (var i = 0; i < all.length; ++i) {\n"
                "    var d = all[i];\n"
                "    d.wallpaperPlugin = \"org.kde.image\";\n"
                "    d.currentConfigGroup = Array(\"Wallpaper\", \"org.kde.image\", \"General\");\n"
                "    d.writeConfig(\"Image\", %1);\n")
                .arg(ScriptString(image));
        // Only a number may go into the script as a bare value. Any other recorded style, such as
        // an empty one, leaves the fill mode as it is.
        bool isNumber = false;
        fillMode.toInt(&isNumber);
        if (isNumber)
            script += QStringLiteral("    d.writeConfig(\"FillMode\", %1);\n").arg(fillMode);
        // Closes the loop that the first piece of the script leaves open for the optional FillMode
        // line.
        script += QStringLiteral("}\n");
        return Evaluate(script);
    }
};

// The variable is a list separated by colons, and the first name known here decides:
// "ubuntu:GNOME" skips UBUNTU and gives the GNOME backend. Null when no name is known or the
// variable is unset.
std::unique_ptr<Backend> DesktopBackend() {
    const QStringList desktops =
        qEnvironmentVariable("XDG_CURRENT_DESKTOP").toUpper().split(QLatin1Char(':'), Qt::SkipEmptyParts);
    for (const QString& desktop : desktops) {
        if (desktop == QStringLiteral("GNOME") || desktop == QStringLiteral("UNITY") ||
            desktop == QStringLiteral("BUDGIE") || desktop == QStringLiteral("PANTHEON"))
            return std::make_unique<GnomeBackend>();
        if (desktop == QStringLiteral("XFCE"))
            return std::make_unique<XfceBackend>();
        if (desktop == QStringLiteral("KDE"))
            return std::make_unique<PlasmaBackend>();
    }
    return nullptr;
}

bool WriteWallpaperFile(CItemFile* item, const QString& target) {
    // A BMP is copied byte for byte without being decoded; any other format is decoded through the
    // item and saved as BMP.
    if (ImageTypeFromPath(item->GetTargetPath()) == CXIMAGE_FORMAT_BMP) {
        const QByteArray source = ReadWholePictureFile(item->GetTargetPath());
        // Empty bytes are refused, so an unreadable source does not replace the present wallpaper
        // file with an empty one.
        return !source.isEmpty() && WriteFileReplacing(target, source);
    }
    CxImage* picture = item->GetFullImage();
    return picture && picture->Save(target, CXIMAGE_FORMAT_BMP);
}

} // namespace

void SetWallpaperCommandRunner(WallpaperCommandRunner runner) {
    // An empty runner brings back the real processes.
    g_runner = std::move(runner);
}

QString DesktopWallpaperPath() {
    QString settings = GetAppServices()->SettingsFolder();
    if (settings.isEmpty())
        return QString();
    // Without this, path() would only drop the slash and stay inside the folder: "/u/1/Setting/"
    // has to become "/u/1/Setting" for path() to give "/u/1". The file name is fixed, so each new
    // wallpaper overwrites the last.
    if (settings.endsWith(QLatin1Char('/')))
        settings.chop(1);
    // The settings live in "Setting" below the per-user folder of owner, product and version.
    return QFileInfo(settings).path() + QStringLiteral("/quorbel_wallpaper.bmp");
}

bool SetDesktopWallpaper(CItemFile* item, int style) {
    // Keeps style within the tables the backends index with it.
    if (style < 0 || style > kRestoreStyle)
        return false;
    std::unique_ptr<Backend> backend = DesktopBackend();
    if (!backend)
        return false;
    // Restoring needs no item, so this branch comes before the item is checked.
    if (style == kRestoreStyle) {
        Recorded recorded;
        if (!LoadRecorded(recorded))
            return false;
        const QString file = LocalFileOf(recorded.picture);
        // A recorded picture that is not a local file, or is gone by now, leaves the desktop as it
        // is. The check uses the decoded path, while Restore gets the text as recorded.
        if (file.isEmpty() || !QFileInfo::exists(file))
            return false;
        return backend->Restore(recorded);
    }
    if (!item || ImageTypeFromPath(item->GetTargetPath()) == CXIMAGE_FORMAT_UNKNOWN)
        return false;
    const QString target = DesktopWallpaperPath();
    // The file is written before anything else changes, so a failed write leaves both the record
    // and the desktop settings alone.
    if (target.isEmpty() || !WriteWallpaperFile(item, target))
        return false;
    Recorded recorded;
    // Has to run before Apply, or Read would find our own picture. The desktop is asked only when
    // no record exists, and a failed Read does not stop the change; there is then just nothing to
    // restore.
    if (!LoadRecorded(recorded) && backend->Read(recorded))
        StoreRecorded(recorded);
    return backend->Apply(target, style);
}
