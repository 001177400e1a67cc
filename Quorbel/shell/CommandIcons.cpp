/*
 * Turns a command number into a picture and remembers which source supplied it. Both public
 * functions go through one cache, so the first request for a number builds icon and source
 * together and later ones read the stored pair. A build looks the number up in a static table,
 * tries the theme name, then the drawn name, and falls back to a badge lettered from the command's
 * text. Pictures from either of the first two sources whose name marks them as one-colour are
 * wrapped in an icon engine that colours them whenever they are painted. Application events for a
 * new theme or palette empty the cache, and the next request builds again.
 */
#include "Quorbel/shell/CommandIcons.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QGuiApplication>
#include <QHash>
#include <QIconEngine>
#include <QPainter>
#include <QPalette>
#include <QPointer>

#include "Quorbel/shell/FrameMenus.h"
#include "platform/shell/ShellIcons.h"

namespace {

// A command's standard icon name (the freedesktop naming rules) and the name of its own drawn
// picture in ":/res/commands/", either may be null. A name that ends in "-symbolic" is a
// one-colour picture, painted in the palette's text colour.
struct CommandPicture {
    // The key of the lookup table. A number listed twice would keep its last row, because the
    // later insert replaces the earlier one.
    UINT id;
    // Tried before the drawn name when both are given: 32808 shows the theme's "edit-rename" and
    // reaches "rename-symbolic" only when the theme has neither that name nor
    // "edit-rename-symbolic".
    const char* themeName;
    // The file name without size and extension: "tagged" stands for "tagged-16.png" and
    // "tagged-32.png".
    const char* drawn;
};

// clang-format off
constexpr CommandPicture kPictures[] = {
    // Files, tabs and the application.
    {57600, "document-new", nullptr},
    {32976, "tab-new", nullptr},
    {33454, "tab-new", nullptr},
    {33452, "tab-new", nullptr},
    {33630, "tab-new", nullptr},
    {32977, "document-open-recent", nullptr},
    {57601, "document-open", nullptr},
    {33110, "document-open", nullptr},
    {33111, "document-edit", nullptr},
    {57603, "document-save", nullptr},
    {57604, "document-save-as", nullptr},
    {33410, "document-save-all", "save-all-symbolic"},
    {57607, "document-print", nullptr},
    {57606, "document-page-setup", nullptr},
    {32804, "scanner", nullptr},
    {32805, "camera-photo", nullptr},
    {32806, "document-properties", nullptr},
    {33137, "document-properties", nullptr},
    {57665, "application-exit", nullptr},
    {32799, "window-close", nullptr},
    {32800, "window-close", nullptr},
    {32801, "window-close", nullptr},
    {32802, "window-close", nullptr},
    {32803, "window-close", nullptr},
    {32886, "go-top", nullptr},
    {32887, "go-bottom", nullptr},
    {32795, "folder", nullptr},
    {32796, "drive-harddisk", nullptr},
    {33333, "image-x-generic", nullptr},
    {32797, "folder", nullptr},
    {32798, "insert-link", nullptr},
    {33335, "edit-paste", nullptr},
    {33334, "edit-paste", nullptr},
    {33048, "edit-clear", nullptr},
    {33607, "folder-pictures", nullptr},
    // Editing and the clipboard.
    {57643, "edit-undo", nullptr},
    {57644, "edit-redo", nullptr},
    {33706, "document-revert", nullptr},
    {33707, "emblem-ok", nullptr},
    {57635, "edit-cut", nullptr},
    {57634, "edit-copy", nullptr},
    {57637, "edit-paste", nullptr},
    {33628, "edit-copy", nullptr},
    {32811, "image-x-generic", nullptr},
    {32816, "image-x-generic", nullptr},
    {32812, "edit-copy", nullptr},
    {33304, "edit-copy", nullptr},
    {32813, "edit-copy", nullptr},
    {32814, "edit-copy", nullptr},
    {32815, "edit-copy", nullptr},
    {33049, "edit-copy", nullptr},
    {32885, "edit-copy", nullptr},
    {33336, "text-x-generic", nullptr},
    {32817, "insert-link", nullptr},
    {32818, "edit-paste", nullptr},
    {32807, "edit-delete", nullptr},
    {33056, "edit-delete", nullptr},
    {32808, "edit-rename", "rename-symbolic"},
    {32907, "folder-new", nullptr},
    {32809, "folder-copy", "copy-to-folder-symbolic"},
    {32810, "folder-move", "move-to-folder-symbolic"},
    {33113, "edit-find", nullptr},
    {33090, "edit-find", nullptr},
    {33142, "edit-find", nullptr},
    {33114, "bookmark-new", nullptr},
    {33119, "system-file-manager", nullptr},
    // Selecting.
    {32819, "edit-select-all", nullptr},
    {32822, "edit-select-all", nullptr},
    {32820, "text-x-generic", nullptr},
    {32821, "image-x-generic", nullptr},
    {33337, "folder", nullptr},
    {32823, "edit-clear", nullptr},
    // The catalogue marks: the tagged mark, ratings and colour labels wherever they are set,
    // selected, stacked or filtered by.
    {33458, nullptr, "tagged"},
    {33533, nullptr, "tagged"},
    {33493, nullptr, "tagged"},
    {33460, nullptr, "rating-1"},
    {33461, nullptr, "rating-2"},
    {33462, nullptr, "rating-3"},
    {33463, nullptr, "rating-4"},
    {33464, nullptr, "rating-5"},
    {33465, nullptr, "unrated"},
    {33537, nullptr, "rating-1"},
    {33538, nullptr, "rating-2"},
    {33539, nullptr, "rating-3"},
    {33540, nullptr, "rating-4"},
    {33541, nullptr, "rating-5"},
    {33542, nullptr, "unrated"},
    {33557, nullptr, "rating-1"},
    {33558, nullptr, "rating-2"},
    {33559, nullptr, "rating-3"},
    {33560, nullptr, "rating-4"},
    {33561, nullptr, "rating-5"},
    {33562, nullptr, "unrated"},
    {33486, nullptr, "rating-1"},
    {33487, nullptr, "rating-2"},
    {33489, nullptr, "rating-3"},
    {33490, nullptr, "rating-4"},
    {33491, nullptr, "rating-5"},
    {33492, nullptr, "unrated"},
    {33478, nullptr, "label-red"},
    {33479, nullptr, "label-green"},
    {33480, nullptr, "label-blue"},
    {33481, nullptr, "label-yellow"},
    {33482, nullptr, "label-purple"},
    {33483, nullptr, "label-none"},
    {33543, nullptr, "label-red"},
    {33544, nullptr, "label-green"},
    {33545, nullptr, "label-blue"},
    {33546, nullptr, "label-yellow"},
    {33547, nullptr, "label-purple"},
    {33548, nullptr, "label-none"},
    {33563, nullptr, "label-red"},
    {33564, nullptr, "label-green"},
    {33565, nullptr, "label-blue"},
    {33566, nullptr, "label-yellow"},
    {33567, nullptr, "label-purple"},
    {33568, nullptr, "label-none"},
    {33497, nullptr, "label-red"},
    {33498, nullptr, "label-green"},
    {33499, nullptr, "label-blue"},
    {33500, nullptr, "label-yellow"},
    {33501, nullptr, "label-purple"},
    {33496, nullptr, "label-none"},
    // Stacks.
    {33466, nullptr, "stack-symbolic"},
    {33476, nullptr, "stack-symbolic"},
    {33474, nullptr, "stack-symbolic"},
    {33536, nullptr, "stack-symbolic"},
    {33549, nullptr, "stack-symbolic"},
    {33550, nullptr, "stack-symbolic"},
    {33551, nullptr, "stack-symbolic"},
    {33552, nullptr, "stack-symbolic"},
    {33553, nullptr, "stack-symbolic"},
    {33554, nullptr, "stack-symbolic"},
    {33469, nullptr, "unstack-symbolic"},
    {33468, nullptr, "unstack-symbolic"},
    // Viewing the list: view modes, sorting, filtering, panes and layouts.
    {32978, nullptr, "thumbnails-symbolic"},
    {32834, nullptr, "thumbnails-symbolic"},
    {32836, nullptr, "thumbnails-details-symbolic"},
    {32838, nullptr, "thumbnails-tiles-symbolic"},
    {32839, nullptr, "filestrip-symbolic"},
    {32840, nullptr, "tiles-symbolic"},
    {32841, nullptr, "icons-symbolic"},
    {32842, nullptr, "list-symbolic"},
    {32843, nullptr, "details-symbolic"},
    {32826, "view-sort-ascending", nullptr},
    {32853, "view-sort-ascending", nullptr},
    {32854, "view-sort-descending", nullptr},
    {32828, nullptr, "filter-symbolic"},
    {32903, "preferences-system", nullptr},
    {32833, "view-refresh", nullptr},
    {32915, "view-fullscreen", nullptr},
    {32914, "view-fullscreen", nullptr},
    {32913, "image-x-generic", nullptr},
    {33307, "folder", nullptr},
    {33308, "user-bookmarks", nullptr},
    {33456, nullptr, "categories"},
    {135, "image-x-generic", nullptr},
    {137, "sidebar-show-right", nullptr},
    {126, "preferences-desktop", nullptr},
    {33612, "preferences-desktop", nullptr},
    {32902, "view-reveal", nullptr},
    {136, nullptr, "histogram"},
    {33623, nullptr, "filmstrip"},
    {32984, nullptr, "layout-tree"},
    {32985, nullptr, "layout-dual-horizontal"},
    {32986, nullptr, "layout-dual-vertical"},
    {32987, nullptr, "layout-filestrip"},
    {32988, nullptr, "layout-single"},
    // Going elsewhere.
    {32858, "go-previous", nullptr},
    {32859, "go-next", nullptr},
    {32857, "go-up", nullptr},
    {32860, "drive-harddisk", nullptr},
    {32916, "folder-open", nullptr},
    {33122, "folder-open", nullptr},
    // The picture window: moving through pictures and pages, the slide show, zoom, mouse tools.
    {32938, "go-first", nullptr},
    {32937, "go-previous", nullptr},
    {32936, "go-next", nullptr},
    {32939, "go-last", nullptr},
    {33172, "go-top", nullptr},
    {33171, "go-up", nullptr},
    {33170, "go-down", nullptr},
    {33173, "go-bottom", nullptr},
    {33705, "media-playback-start", nullptr},
    {33419, "media-playback-start", nullptr},
    {33417, "media-skip-forward", nullptr},
    {33418, "media-skip-backward", nullptr},
    {32921, "zoom-in", nullptr},
    {32922, "zoom-out", nullptr},
    {32917, "zoom-original", nullptr},
    {33001, "zoom-original", nullptr},
    {32918, "zoom-fit-best", nullptr},
    {33627, "zoom-fit-best", nullptr},
    {32940, nullptr, "tool-move"},
    {32941, nullptr, "tool-select-symbolic"},
    {32942, nullptr, "tool-zoom"},
    // Picture commands.
    {32982, nullptr, "edit-picture"},
    {32871, "object-rotate-left", nullptr},
    {32872, "object-rotate-right", nullptr},
    {32873, nullptr, "rotate-180-symbolic"},
    {32874, "object-rotate-right", nullptr},
    {32869, "object-flip-horizontal", nullptr},
    {32870, "object-flip-vertical", nullptr},
    {33615, "object-rotate-left", nullptr},
    {33616, "object-rotate-right", nullptr},
    {33617, nullptr, "rotate-180-symbolic"},
    {33618, nullptr, "rotate-exif-symbolic"},
    {33619, "object-flip-horizontal", nullptr},
    {33620, "object-flip-vertical", nullptr},
    {33711, "object-rotate-left", nullptr},
    {33712, "object-rotate-right", nullptr},
    {33187, "object-flip-horizontal", nullptr},
    {32876, nullptr, "resize-symbolic"},
    {33132, nullptr, "canvas-size-symbolic"},
    {33133, nullptr, "crop-symbolic"},
    {33433, nullptr, "crop-symbolic"},
    {33629, nullptr, "crop-symbolic"},
    {33135, "insert-text", nullptr},
    {33299, "document-export", "export-symbolic"},
    // Adjustments and effects: the picture as it comes out.
    {33197, nullptr, "lighten"},
    {33198, nullptr, "darken"},
    {33293, nullptr, "contrast-more"},
    {33294, nullptr, "contrast-less"},
    {33296, nullptr, "saturation-more"},
    {33295, nullptr, "saturation-less"},
    {33298, nullptr, "equalize"},
    {33297, nullptr, "normalize"},
    {33713, nullptr, "exposure"},
    {33290, nullptr, "brightness-contrast"},
    {33196, nullptr, "rgb"},
    {33289, nullptr, "hsl"},
    {33291, nullptr, "gamma-symbolic"},
    {33226, nullptr, "red-eye"},
    {33210, nullptr, "negative"},
    {33211, nullptr, "grayscale"},
    {33213, nullptr, "dither"},
    {33214, nullptr, "threshold"},
    {33288, nullptr, "sepia"},
    {33439, nullptr, "tint-red"},
    {33284, nullptr, "tint-green"},
    {33285, nullptr, "tint-blue"},
    {33300, nullptr, "tint-purple"},
    {33257, nullptr, "blur"},
    {33260, nullptr, "blur"},
    {33273, nullptr, "blur"},
    {33263, nullptr, "noise"},
    {326, nullptr, "effects"},
    // The desktop wallpaper.
    {33099, nullptr, "wallpaper-centered"},
    {33100, nullptr, "wallpaper-tiled"},
    {33101, "preferences-desktop-wallpaper", nullptr},
    {33102, nullptr, "wallpaper-restore"},
    // The view plug-ins of the preview.
    {33450, "image-x-generic", nullptr},
    {33314, "text-x-generic", nullptr},
    {33312, "application-x-executable", nullptr},
    {33449, "web-browser", nullptr},
    {33448, "x-office-document", nullptr},
    {33313, "emblem-default", nullptr},
    {33447, "action-unavailable", nullptr},
    // Tools and help.
    {32868, nullptr, "capture-symbolic"},
    {33624, nullptr, "capture-symbolic"},
    {32866, "preferences-system", nullptr},
    {33095, "help-contents", nullptr},
    {33414, "web-browser", nullptr},
    {33415, "web-browser", nullptr},
    {33704, "software-update-available", nullptr},
    {57664, "help-about", nullptr},
};
// clang-format on

const CommandPicture* PictureOf(UINT id) {
    // Built once, on the first call. The table stores pointers into kPictures, which stay valid
    // because that array has static storage.
    static const QHash<UINT, const CommandPicture*> byId = [] {
        QHash<UINT, const CommandPicture*> table;
        for (const CommandPicture& picture : kPictures)
            table.insert(picture.id, &picture);
        return table;
    }();
    // A number without a row gives null, which sends MakeIcon straight to the badge.
    return byId.value(id);
}

// The suffix alone decides whether a picture is recoloured, for theme and drawn pictures alike:
// "crop-symbolic" is, "rating-1" keeps its own colours. Renaming a picture file therefore also
// changes how it is painted.
bool IsSymbolic(const QString& name) {
    return name.endsWith(QLatin1String("-symbolic"));
}

// A one-colour picture painted in the palette's button-text colour (the disabled one for a
// disabled command), read when it is painted: the icon themes' symbolic pictures are drawn dark
// grey for a light palette, and Qt does not recolour them.
class SymbolicIconEngine : public QIconEngine {
public:
    SymbolicIconEngine(const QIcon& source, const QString& name) : m_source(source), m_name(name) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
        // The picture is fetched in device pixels: a 16 by 16 rectangle on a screen with ratio 2
        // asks for 32 by 32, so it stays sharp.
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        QPixmap picture = pixmap(rect.size() * ratio, mode, state);
        // Without the ratio on the pixmap, those 32 pixels would be drawn as 32 logical units,
        // twice the size wanted.
        picture.setDevicePixelRatio(ratio);
        // The source may hand back less than was asked for, so the logical size is measured again
        // and the picture centred: 16 units in a rectangle of 24 start 4 units in.
        const QSizeF shown = picture.deviceIndependentSize();
        painter->drawPixmap(QPointF(rect.x() + (rect.width() - shown.width()) / 2,
                                    rect.y() + (rect.height() - shown.height()) / 2),
                            picture);
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        // The size already counts device pixels, hence the ratio of 1.0. The source is asked for
        // its normal look whatever the mode, because the mode is shown only by the colour chosen
        // below.
        QPixmap picture = m_source.pixmap(size, 1.0, QIcon::Normal, state);
        // A painter cannot work on a null pixmap, so a missing picture is passed back as it is.
        if (picture.isNull())
            return picture;
        // Read on each call and not stored, so one engine gives the right colour after the palette
        // changes.
        const QPalette palette = QGuiApplication::palette();
        const QColor color = mode == QIcon::Disabled ? palette.color(QPalette::Disabled, QPalette::ButtonText)
                             : mode == QIcon::Selected ? palette.color(QPalette::HighlightedText)
                                                       : palette.color(QPalette::ButtonText);
        QPainter painter(&picture);
        // SourceIn keeps the transparency of what is already there and replaces only its colour: a
        // half-transparent edge pixel stays half transparent in the new colour. With the default
        // mode the fill below would paint a solid rectangle.
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(picture.rect(), color);
        return picture;
    }

    // Colouring does not alter sizes, so the size questions are answered by the source icon.
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return m_source.actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        return m_source.availableSizes(mode, state);
    }
    QString iconName() override { return m_name; }
    bool isNull() override { return m_source.isNull(); }
    QString key() const override { return QStringLiteral("SymbolicIconEngine"); }
    // QIcon asks for a clone when a shared icon is about to be changed. The copy refers to the
    // same source picture, which QIcon shares internally.
    QIconEngine* clone() const override { return new SymbolicIconEngine(m_source, m_name); }

private:
    // The uncoloured picture. The colour goes onto the pixmap fetched from it, so successive
    // palettes do not build up on one another.
    QIcon m_source;
    QString m_name;
};

// The returned QIcon takes ownership of the new engine; other pictures pass through unchanged.
QIcon Recoloured(const QIcon& icon, const QString& name) {
    return IsSymbolic(name) ? QIcon(new SymbolicIconEngine(icon, name)) : icon;
}

// The theme's picture under exactly this name: Qt's loader answers a shorter name (up to a dash)
// when the theme lacks the whole one, which is another picture.
QIcon ThemeIcon(const QString& name) {
    const QIcon icon = QIcon::fromTheme(name);
    // For "document-save-all" the loader may answer with "document-save"; the names differ, so the
    // result is null and the search can go on to "save-all-symbolic". The name is compared before
    // wrapping, on the icon the loader returned.
    return !icon.isNull() && icon.name() == name ? Recoloured(icon, name) : QIcon();
}

QIcon ThemePicture(const char* name) {
    // Rows without a theme name end here, so MakeIcon can pass the field on unchecked.
    if (!name)
        return QIcon();
    UseDesktopIconThemeAsFallback();
    const QString plain = QLatin1String(name);
    const QIcon icon = ThemeIcon(plain);
    // The full-colour form wins: "go-up" is tried first and "go-up-symbolic" only when the theme
    // lacks it. A name that comes back this way is recoloured, though the table row has no suffix.
    return icon.isNull() ? ThemeIcon(plain + QLatin1String("-symbolic")) : icon;
}

// The drawn picture at 16 and at 32 pixels.
QIcon DrawnPicture(const char* name) {
    if (!name)
        return QIcon();
    QIcon icon;
    for (int size : {16, 32}) {
        const QString file = QStringLiteral(":/res/commands/%1-%2.png").arg(QLatin1String(name)).arg(size);
        // A size without a file is left out, so one of the two is enough for an icon. With
        // neither, the icon stays null and the caller moves on to the badge.
        if (QFile::exists(file))
            icon.addFile(file, QSize(size, size));
    }
    return icon.isNull() ? icon : Recoloured(icon, QLatin1String(name));
}

QIcon Badge(const QString& text, const QColor& color) {
    QPixmap pixmap(16, 16);
    // A new pixmap has undefined contents; without this fill the corners outside the rounded
    // square would show them.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(color);
    painter.setPen(color.darker(140));
    // The half-pixel inset puts the one-pixel border on pixel centres, so it is drawn crisp and
    // fills the 16 pixels exactly.
    painter.drawRoundedRect(QRectF(0.5, 0.5, 15, 15), 3, 3);
    QFont font = painter.font();
    // A size in pixels, not points, keeps the letter inside the 16-pixel square whatever the
    // screen's resolution.
    font.setPixelSize(10);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(pixmap.rect(), Qt::AlignCenter, text);
    return QIcon(pixmap);
}

// Icon and source are stored as a pair, so the two public functions cannot disagree about one
// command.
struct MadeIcon {
    QIcon icon;
    CommandIconSource source = CommandIconSource::None;
};

// Tries the sources in order of preference and returns the first that gives a picture. A table row
// is no guarantee of one: if the theme lacks the name and there is no drawn file, the command
// still ends up with a badge.
MadeIcon MakeIcon(UINT id) {
    const CommandPicture* picture = PictureOf(id);
    if (picture) {
        if (QIcon icon = ThemePicture(picture->themeName); !icon.isNull())
            return {icon, CommandIconSource::Theme};
        if (QIcon icon = DrawnPicture(picture->drawn); !icon.isNull())
            return {icon, CommandIconSource::Drawn};
    }
    QString text = FrameCommandText(id);
    // The mnemonic mark goes first; otherwise "&Open" would get the badge "&" instead of "O".
    text.remove(QLatin1Char('&'));
    // Neither picture nor text: the result is a null icon with source None.
    if (text.isEmpty())
        return {};
    // Multiplying by 37 sets neighbouring numbers 37 degrees apart on the colour wheel: 57600
    // gives hue 0 and 57601 gives 37. The hue depends only on the number, so a command keeps its
    // colour between runs.
    return {Badge(text.left(1).toUpper(), QColor::fromHsv(int(id * 37 % 360), 150, 190)),
            CommandIconSource::Badge};
}

// The icons made so far. A new icon theme can answer other names, and a new palette can call for
// the desktop's other theme, so either change drops them.
class IconCache : public QObject {
public:
    IconCache() {
        // The application object becomes the parent and so deletes the cache. Watching it lets the
        // cache see the change events that make its icons stale.
        if (QCoreApplication* app = QCoreApplication::instance()) {
            setParent(app);
            app->installEventFilter(this);
        }
    }

    // The reference points into the hash and holds only until the next insert or clear, so callers
    // must copy what they need at once, as the two public functions do.
    const MadeIcon& Get(UINT id) {
        auto found = m_made.constFind(id);
        if (found == m_made.constEnd())
            found = m_made.insert(id, MakeIcon(id));
        return *found;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The application's palette, not a widget's own (a list view sets one of its own).
        if (event->type() == QEvent::ThemeChange || event->type() == QEvent::ApplicationPaletteChange)
            m_made.clear();
        // Events are only observed here; the base class returns false, so they still reach their
        // receiver.
        return QObject::eventFilter(watched, event);
    }

private:
    // Null results are kept too, so a command without picture or text is not searched for again
    // until the cache is cleared.
    QHash<UINT, MadeIcon> m_made;
};

// The cache lives as long as the application object, whose pictures it holds.
IconCache& Cache() {
    // The pointer turns null when the application object deletes the cache, so a later application
    // object gets a new one. A plain static cache would be destroyed only after the application,
    // with pixmaps still in it.
    static QPointer<IconCache> cache;
    if (!cache)
        cache = new IconCache;
    return *cache;
}

} // namespace

// Returns a copy, which shares the picture and stays valid after the cache is cleared.
QIcon CommandIcon(UINT id) {
    return Cache().Get(id).icon;
}

// Builds the icon if it is not cached yet, so asking for the source first costs as much as asking
// for the icon.
CommandIconSource CommandIconSourceOf(UINT id) {
    return Cache().Get(id).source;
}
