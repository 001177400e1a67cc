/*
 * Draws the application's bars, buttons and captions from the values and pictures of a style, on
 * top of a wrapped base style. Polishing the application leads to OnUpdateSystemColors(), which
 * drops what was loaded, reads the style file and sets the application's palette; the drawing
 * methods then look up colours by path and pictures by name. Without a drawable style the base
 * style or plain palette colours take over. A look palette, when set, goes before the style's
 * gradient and highlight colours. The style index, the root folder and the test switch are static,
 * so they hold for the whole program and not for one instance.
 */
#include "Quorbel/ui/CQBVisualManager.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLinearGradient>
#include <QMetaEnum>
#include <QPainter>
#include <QScreen>
#include <QStyleFactory>
#include <QStyleOption>
#include <QWidget>
#include <QXmlStreamReader>

int CQBVisualManager::s_nStyle = 0;
bool CQBVisualManager::s_bLibrary = false;
bool CQBVisualManager::s_bUndrawable = false;
QString CQBVisualManager::s_strRoot = QStringLiteral(":/res/style/");

namespace {

constexpr int kStyleNumber = 2007;
// The context captions' colour sets, 1 red to 7 violet.
constexpr char kContextLetters[] = "ROYGBIV";

// A screen of 8 bits or less, or no primary screen, counts as having no colours: no style is read
// or drawn there.
bool ScreenHasColours() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen && screen->depth() > 8;
}

// The order is left, top, right, bottom. A negative number counts as 0, so "3,-1,3,2" gives 3, 0,
// 3, 2; a wrong count of parts or one that is not a number makes all four 0.
QMargins ParseMargins(const QString& text) {
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != 4)
        return {};
    int values[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        values[i] = qMax(0, parts[i].trimmed().toInt(&ok));
        if (!ok)
            return {};
    }
    return QMargins(values[0], values[1], values[2], values[3]);
}

// Mixes each channel in a straight line: a share of 0 gives the first colour, 1 the second. The
// result is opaque, whatever the alpha of the two.
QColor Mix(const QColor& from, const QColor& to, double share) {
    return QColor::fromRgbF(from.redF() + (to.redF() - from.redF()) * share,
                            from.greenF() + (to.greenF() - from.greenF()) * share,
                            from.blueF() + (to.blueF() - from.blueF()) * share);
}

} // namespace

// The picture holds its states one below the other at equal heights: 60 rows with a count of 2 put
// state 1 in rows 30 to 59. The state is cut into nine parts: the corners keep their size, the
// edges stretch along one direction and the middle along both. frameOnly leaves the middle as the
// caller painted it. A null picture or an index out of range draws nothing.
void DrawStackedImage(QPainter& painter, const QImage& picture, int index, int count, const QRect& rect,
                      const QMargins& margins, bool frameOnly) {
    if (picture.isNull() || count <= 0 || index < 0 || index >= count || rect.isEmpty())
        return;
    const int height = picture.height() / count;
    const QRect source(0, index * height, picture.width(), height);
    // The margins never take more than the picture or the target has.
    const int left = qMin(margins.left(), qMin(source.width(), rect.width()) / 2);
    const int right = qMin(margins.right(), qMin(source.width(), rect.width()) / 2);
    const int top = qMin(margins.top(), qMin(source.height(), rect.height()) / 2);
    const int bottom = qMin(margins.bottom(), qMin(source.height(), rect.height()) / 2);
    // Four cuts give three strips, the last cut lying one past the end. QRect counts its corner
    // points in, hence the - 1 below; a margin of 0 makes two cuts equal and the part between them
    // empty, and it is skipped.
    const int sx[] = {source.left(), source.left() + left, source.right() + 1 - right, source.right() + 1};
    const int sy[] = {source.top(), source.top() + top, source.bottom() + 1 - bottom, source.bottom() + 1};
    const int tx[] = {rect.left(), rect.left() + left, rect.right() + 1 - right, rect.right() + 1};
    const int ty[] = {rect.top(), rect.top() + top, rect.bottom() + 1 - bottom, rect.bottom() + 1};
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            if (frameOnly && row == 1 && column == 1)
                continue;
            const QRect from(QPoint(sx[column], sy[row]), QPoint(sx[column + 1] - 1, sy[row + 1] - 1));
            const QRect to(QPoint(tx[column], ty[row]), QPoint(tx[column + 1] - 1, ty[row + 1] - 1));
            if (!from.isEmpty() && !to.isEmpty())
                painter.drawImage(to, picture, from);
        }
    }
}

// The proxy style takes ownership of the base.
CQBVisualManager::CQBVisualManager(QStyle* base)
    : QProxyStyle(base ? base : QStyleFactory::create(QStringLiteral("Fusion"))) {}

// Null when the application runs on a style of another class.
CQBVisualManager* CQBVisualManager::GetInstance() {
    return qobject_cast<CQBVisualManager*>(QApplication::style());
}

// --- Style choice -----------------------------------------------------------------------------

int CQBVisualManager::StyleIndex() {
    return s_nStyle;
}

// Index 0 gives the gray prefix, 1 the black one and any other number the bare name. The result is
// the name of the style file below the root.
QString CQBVisualManager::GetStyleResourceID() {
    const QString prefix = s_nStyle == 0   ? QStringLiteral("QBSTYLE_GRAY_")
                           : s_nStyle == 1 ? QStringLiteral("QBSTYLE_BLACK_")
                                           : QString();
    return prefix + QStringLiteral("IDX_OFFICE2007_STYLE");
}

// Success leaves the index at 0, whatever it was; failure puts the former one back.
// OnUpdateSystemColors() calls this only until the folder has been found, so an index set after
// that survives later updates.
bool CQBVisualManager::LoadStyleLibrary() {
    if (s_nStyle == 0 && s_bLibrary)
        return true;
    // The styles are compiled in: there is no library to search for, only their folder of
    // resources to find.
    const int saved = s_nStyle;
    s_nStyle = 0;
    if (!QDir(s_strRoot).exists()) {
        s_nStyle = saved;
        return false;
    }
    s_bLibrary = true;
    return true;
}

void CQBVisualManager::SetImagesUndrawableForTest(bool undrawable) {
    s_bUndrawable = undrawable;
}

// Clearing the flag makes the next OnUpdateSystemColors() look for the new folder. Until then the
// values and pictures already loaded stay in use.
void CQBVisualManager::SetStyleRootForTest(const QString& root) {
    s_strRoot = root;
    s_bLibrary = false;
}

void CQBVisualManager::SetStyleIndexForTest(int index) {
    s_nStyle = index;
}

// --- Loading ----------------------------------------------------------------------------------

void CQBVisualManager::OnUpdateSystemColors() {
    // Everything of the former style goes first, so a load that fails leaves no mixture of two
    // styles. Color() then gives invalid colours, and queries such as ItemBorderColor() fall back
    // to the palette.
    m_bLoaded = false;
    m_values.clear();
    m_pictures.clear();
    m_nType = 0;
    m_strPrefix.clear();
    if (ScreenHasColours() && !s_bUndrawable) {
        if (!s_bLibrary)
            LoadStyleLibrary();
        const QString path = s_strRoot + GetStyleResourceID();
        // A style the program does not carry keeps the plain look.
        if (s_bLibrary && QFile::exists(path))
            m_bLoaded = ReadStyle(path);
    }
    // Only the installed style may set the application's palette. Should the palette or the events
    // below lead back here, m_bApplying ends the nested call after its reload, before it sets the
    // palette again.
    if (GetInstance() != this || m_bApplying)
        return;
    m_bApplying = true;
    // An empty palette is the desktop's: the application resolves it against its base palette.
    QApplication::setPalette(m_lookPalette ? *m_lookPalette : CanDrawImages() ? StylePalette() : QPalette());
    // Before the event loop runs the application hands its new palette to no widget: the windows
    // that exist already (the main frame installs its look while it is being made) take it here.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        QEvent change(QEvent::ApplicationPaletteChange);
        QCoreApplication::sendEvent(window, &change);
    }
    m_bApplying = false;
}

bool CQBVisualManager::ReadStyle(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QXmlStreamReader reader(&file);
    QStringList branch;
    // The branch holds the names of the open elements, root first: text in Separator1 inside MENU
    // is stored under "MENU/Separator1". A path that comes twice keeps its later text.
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            branch.append(reader.name().toString());
            break;
        case QXmlStreamReader::EndElement:
            branch.removeLast();
            break;
        case QXmlStreamReader::Characters:
            // The root's name is left out of the paths.
            if (!reader.isWhitespace() && branch.size() > 1)
                m_values.insert(branch.mid(1).join(QLatin1Char('/')), reader.text().toString().trimmed());
            break;
        default:
            break;
        }
    }
    // A parse error throws away what was read before it too, so no half style is used. A missing
    // number reads as 0 and is refused as well.
    if (reader.hasError() || m_values.value(QStringLiteral("VERSION/NUMBER")).toInt() != kStyleNumber) {
        m_values.clear();
        return false;
    }
    // Types below 10 count in tens.
    const int type = m_values.value(QStringLiteral("VERSION/TYPE")).toInt();
    // A 2 becomes 20, a 15 stays 15 and a missing entry gives 0, which the caption drawing treats
    // like the other types below 20.
    m_nType = type < 10 ? type * 10 : type;
    m_strPrefix = m_values.value(QStringLiteral("VERSION/ID_PREFIX"));
    return true;
}

// Asked again at each drawing, since the screen or the test switch can change after the style was
// loaded.
bool CQBVisualManager::CanDrawImages() const {
    return m_bLoaded && !s_bUndrawable && ScreenHasColours();
}

// This only stores the palette. The gradients and highlights follow it from the next paint on, but
// the application's palette changes at the next OnUpdateSystemColors(), which SetBaseLook()
// reaches through polish().
void CQBVisualManager::SetLookPalette(const std::optional<QPalette>& palette) {
    m_lookPalette = palette;
}

void CQBVisualManager::SetBaseLook(QStyle* base) {
    // As QApplication::setStyle does for a new style: every widget of ours is unpolished by the old
    // base and polished by the new one.
    QWidgetList widgets;
    // A widget not yet polished has nothing to undo, and one with a style of its own does not draw
    // through this base.
    for (QWidget* widget : QApplication::allWidgets())
        if (widget->testAttribute(Qt::WA_WState_Polished) && widget->style() == this)
            widgets.append(widget);
    // The list is complete before the change, and the unpolishing must come before setBaseStyle():
    // it is passed on to the base, which has to be the one that polished the widgets.
    for (QWidget* widget : widgets)
        unpolish(widget);
    unpolish(qApp);
    setBaseStyle(base);
    // The application goes before the widgets, so that they are polished with the new palette in
    // place.
    polish(qApp);
    for (QWidget* widget : widgets) {
        polish(widget);
        QEvent change(QEvent::StyleChange);
        QCoreApplication::sendEvent(widget, &change);
        widget->update();
    }
}

void CQBVisualManager::polish(QApplication* application) {
    // The base goes first, so that a palette it may set is followed by ours.
    QProxyStyle::polish(application);
    OnUpdateSystemColors();
}

// Builds a palette from the entries below the two palette branches. The third part of the path is
// the name of a Qt colour role: "GLOBALS/PALETTE/ButtonText" sets ButtonText. Unknown roles and
// unreadable colours are skipped, and a role the style does not name stays unset, to be filled in
// when the palette is resolved against another.
QPalette CQBVisualManager::StylePalette() const {
    QPalette palette;
    const QMetaEnum roles = QMetaEnum::fromType<QPalette::ColorRole>();
    for (auto it = m_values.begin(); it != m_values.end(); ++it) {
        const QString& key = it.key();
        const bool disabled = key.startsWith(QLatin1String("GLOBALS/PALETTE_DISABLED/"));
        if (!disabled && !key.startsWith(QLatin1String("GLOBALS/PALETTE/")))
            continue;
        bool known = false;
        const int role = roles.keyToValue(key.section(QLatin1Char('/'), 2).toLatin1().constData(), &known);
        const QColor color = QColor::fromString(it.value());
        if (!known || !color.isValid())
            continue;
        // The order of the entries does not matter: whether a role has a disabled colour of its
        // own is looked up in the values, not in the palette built so far.
        if (disabled) {
            palette.setColor(QPalette::Disabled, QPalette::ColorRole(role), color);
        } else {
            for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
                palette.setColor(group, QPalette::ColorRole(role), color);
            // The disabled group follows unless the style names its own colour.
            if (!m_values.contains(QStringLiteral("GLOBALS/PALETTE_DISABLED/") +
                                   key.section(QLatin1Char('/'), 2)))
                palette.setColor(QPalette::Disabled, QPalette::ColorRole(role), color);
        }
    }
    return palette;
}

// A path the style lacks gives an invalid colour, by which callers choose their fallback.
QColor CQBVisualManager::Color(const QString& path) const {
    return QColor::fromString(m_values.value(path));
}

// Loads a picture at its first use and keeps it, a null one too: a file that cannot be read is
// tried once per load, and DrawStackedImage() then draws nothing. The file name includes the
// style's prefix but the key does not, so the cache must be emptied whenever the style changes.
QImage CQBVisualManager::Picture(const QString& name) const {
    auto it = m_pictures.find(name);
    if (it == m_pictures.end())
        it = m_pictures.insert(name, QImage(s_strRoot + m_strPrefix + name + QStringLiteral(".png")));
    return *it;
}

QMargins CQBVisualManager::PictureMargins(const QString& entry) const {
    return ParseMargins(m_values.value(entry + QStringLiteral("/Margins")));
}

std::pair<QColor, QColor> CQBVisualManager::GradientColors(const QString& light, const QString& dark) const {
    // An application look brings its own colours, light or dark: the gradients follow its window
    // colour, so that its text stays readable on them.
    if (m_lookPalette) {
        // A window gray of 200 gives a gradient from 224 down to about 189.
        const QColor window = m_lookPalette->color(QPalette::Window);
        return {window.lighter(112), window.darker(106)};
    }
    return {Color(light), Color(dark)};
}

// The sources in order are the look palette, the style and the application's highlight colour.
// Pressed is the stronger of the two: a channel of 200 in the window and 100 in the highlight
// gives 165 under the mouse and 140 when pressed.
QColor CQBVisualManager::HighlightColor(bool pressed) const {
    if (m_lookPalette)
        return Mix(m_lookPalette->color(QPalette::Window), m_lookPalette->color(QPalette::Highlight),
                   pressed ? 0.6 : 0.35);
    const QColor color = Color(pressed ? QStringLiteral("MENU/PressedBackground")
                                       : QStringLiteral("MENU/HighlightedBackground"));
    return color.isValid() ? color
                           : QApplication::palette().color(QPalette::Highlight).lighter(pressed ? 140 : 170);
}

// Under a look palette the style's border is passed over even when it has one, so that the frame
// suits the fill of HighlightColor().
QColor CQBVisualManager::ItemBorderColor() const {
    const QColor border = Color(QStringLiteral("MENU/ItemBorder"));
    return m_lookPalette || !border.isValid() ? QApplication::palette().color(QPalette::Highlight) : border;
}

// A null widget counts as inactive.
bool CQBVisualManager::IsActive(const QWidget* widget) const {
    return widget && widget->isActiveWindow();
}

// --- Queries ----------------------------------------------------------------------------------

QColor CQBVisualManager::BarTextColor() const {
    // The look palette goes first, as it does for the gradients this text stands on. The style's
    // palette may not name ButtonText; resolve() then takes it from the application's.
    const QPalette palette = m_lookPalette     ? *m_lookPalette
                             : CanDrawImages() ? StylePalette().resolve(QApplication::palette())
                                               : QApplication::palette();
    return palette.color(QPalette::ButtonText);
}

QColor CQBVisualManager::GetRibbonQuickAccessTextColor() const {
    const QColor color = Color(QStringLiteral("RIBBON/QAT/TextNormal"));
    return color.isValid() ? color : BarTextColor();
}

int CQBVisualManager::GetRibbonQuickAccessToolBarRightMargin() const {
    return m_nType == 10 ? 0 : 13;
}

// --- The program's own drawing ----------------------------------------------------------------

QColor CQBVisualManager::OnDrawRibbonButtonsGroup(QPainter& painter, const QRect& rect) const {
    // With a drawable style nothing is painted, so that the background already there shows
    // through. The caller gets the colour for its text in both cases.
    if (!CanDrawImages())
        painter.fillRect(rect, QApplication::palette().button());
    return BarTextColor();
}

QColor CQBVisualManager::OnFillContextCaption(QPainter& painter, const QRect& rect, int color,
                                              bool highlighted) const {
    // Colour 4 takes the letter G; a highlighted caption takes set 2, O, whatever its colour. A
    // number outside 1 to 7 paints nothing and gives the bar's text colour.
    const int set = highlighted ? 2 : color;
    if (!CanDrawImages() || set < 1 || set > 7)
        return BarTextColor();
    const QChar letter = QLatin1Char(kContextLetters[set - 1]);
    const QImage picture =
        Picture(QStringLiteral("IDB_OFFICE2007_RIBBON_CONTEXT_%1_CATEGORY_CAPTION").arg(letter));
    DrawStackedImage(painter, picture, 0, 1, rect, QMargins());
    const QColor text = Color(QStringLiteral("RIBBON/CONTEXT/%1/CAPTION/TextNormal").arg(letter));
    return text.isValid() ? text : BarTextColor();
}

void CQBVisualManager::OnDrawCaptionSeparator(QPainter& painter, const QRect& rect) const {
    // Two lines side by side, the right one a pixel lower: a groove.
    const int x1 = (rect.left() + rect.right() + 1) / 2;
    // A rectangle from x 10 to 19 has the dark line at 15 and the white one at 16.
    const int x2 = x1 + 1;
    const QColor dark = Color(QStringLiteral("MENU/Separator1"));
    painter.save();
    painter.setPen(dark.isValid() ? dark : QApplication::palette().color(QPalette::Mid));
    painter.drawLine(x1, rect.top(), x1, rect.bottom() - 1);
    painter.setPen(Qt::white);
    painter.drawLine(x2, rect.top() + 1, x2, rect.bottom());
    painter.restore();
}

void CQBVisualManager::OnDrawCaptionBarCaption(QPainter& painter, const QWidget* bar, const QRect& caption,
                                               const QRect& captionText, const QRect& quickAccess) const {
    if (!CanDrawImages())
        return;
    const bool active = IsActive(bar);
    // The frame and the toolbar picture both hold the active state above the inactive one.
    const int image = active ? 0 : 1;
    // The bar lies inside the window's client area, under the desktop's own border and title bar:
    // the caption is not widened by a border, and the window's icon and title are the desktop's.
    const QImage frame = Picture(QStringLiteral("IDB_OFFICE2007_MAINBORDER_CAPTION"));
    const QMargins margins = PictureMargins(QStringLiteral("MAINWND/CAPTION/IMAGE"));
    // Below type 20 the gradient fills the inside and the picture adds only the frame, drawn after
    // it with the middle left out. From 20 on the picture's own middle is the background.
    if (m_nType < 20) {
        const QString pair =
            active ? QStringLiteral("MAINWND/CAPTION/ACTIVE/") : QStringLiteral("MAINWND/CAPTION/INACTIVE/");
        const auto [start, finish] =
            GradientColors(pair + QStringLiteral("Start"), pair + QStringLiteral("Finish"));
        const QRect inside = caption.marginsRemoved(margins);
        // Start to finish over the upper half, back to start over the lower one.
        QLinearGradient gradient(inside.topLeft(), inside.bottomLeft());
        gradient.setColorAt(0, start);
        gradient.setColorAt(0.5, finish);
        gradient.setColorAt(1, start);
        painter.fillRect(inside, gradient);
        DrawStackedImage(painter, frame, image, 2, caption, margins, true);
    } else {
        DrawStackedImage(painter, frame, image, 2, caption, margins);
    }
    const QImage quick = Picture(QStringLiteral("IDB_OFFICE2007_RIBBON_CAPTION_QA"));
    if (quick.isNull() || quickAccess.isEmpty())
        return;
    // One pixel around the toolbar on three sides, and on the right up to 6 pixels before the
    // caption text: a toolbar from x 10 with text at 90 gives 9 to 84. Text too far left makes
    // this empty, and nothing is drawn.
    QRect behind(QPoint(quickAccess.left() - 1, quickAccess.top() - 1),
                 QPoint(captionText.left() - 6, quickAccess.bottom() + 1));
    // Never less tall than the picture: a short toolbar gets it from further up.
    const int height = quick.height() / 2;
    // A picture 52 high has states of 26. A toolbar 20 high gives a rectangle of 22, whose top
    // moves up by 4 while the bottom stays.
    if (behind.height() < height)
        behind.setTop(behind.bottom() + 1 - height);
    DrawStackedImage(painter, quick, image, 2, behind, PictureMargins(QStringLiteral("RIBBON/QAT/IMAGE")));
}

// The result is true for a button at rest too, which is left unpainted. A button both pressed and
// highlighted takes the pressed colour.
bool CQBVisualManager::OnFillCustomButton(QPainter& painter, const QRect& rect,
                                          const CustomButtonState& button) const {
    const bool highlighted = button.IsHighlighted();
    const bool pressed = button.IsPressed();
    if (!highlighted && !pressed)
        return true;
    painter.fillRect(rect, HighlightColor(pressed));
    return true;
}

bool CQBVisualManager::OnDrawCustomButtonBorder(QPainter& painter, const QRect& rect,
                                                const CustomButtonState& button) const {
    if (!button.IsHighlighted() && !button.IsPressed())
        return true;
    painter.save();
    painter.setPen(ItemBorderColor());
    painter.setBrush(Qt::NoBrush);
    // A one-pixel pen draws a rectangle one pixel wider and taller than its size, so the - 1 keeps
    // the border inside.
    painter.drawRect(rect.adjusted(0, 0, -1, -1));
    painter.restore();
    return true;
}

QColor CQBVisualManager::GetCustomTextColor(const CustomButtonState&) const {
    return QApplication::palette().color(QPalette::WindowText);
}

void CQBVisualManager::DrawUsageBar(int percent, QPainter& painter, const QRect& frame, const QRect& filled) {
    // Up to 60 percent is green, 61 to 90 yellow and more red. The caller works out the filled
    // part; the percentage only picks the colour. The frame comes last, so that the fill cannot
    // cover it.
    if (!filled.isEmpty())
        painter.fillRect(filled, percent <= 60   ? QColor(0, 255, 0)
                                 : percent <= 90 ? QColor(255, 255, 0)
                                                 : QColor(255, 0, 0));
    painter.save();
    // The bar shadow colour (the system's 3-D shadow) is the palette's Dark.
    painter.setPen(QApplication::palette().color(QPalette::Dark));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(frame.adjusted(0, 0, -1, -1));
    painter.restore();
}

// --- Qt's controls ----------------------------------------------------------------------------

void CQBVisualManager::FillBarGradient(QPainter& painter, const QRect& rect, const QString& bar) const {
    // The bar is a path in the style: "BARS/TOOLBAR" reads its GradientLight for the top and its
    // GradientDark for the bottom. A look palette replaces both.
    const auto [light, dark] =
        GradientColors(bar + QStringLiteral("/GradientLight"), bar + QStringLiteral("/GradientDark"));
    QLinearGradient gradient(rect.topLeft(), rect.bottomLeft());
    gradient.setColorAt(0, light);
    gradient.setColorAt(1, dark);
    painter.fillRect(rect, gradient);
}

void CQBVisualManager::DrawToolButtonPanel(const QStyleOption* option, QPainter* painter) const {
    // A checked button looks pressed. The fill leaves out the outermost pixel on each side, which
    // the border takes.
    const bool pressed = option->state & (State_Sunken | State_On);
    painter->fillRect(option->rect.adjusted(1, 1, -1, -1), HighlightColor(pressed));
    painter->save();
    painter->setPen(ItemBorderColor());
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(option->rect.adjusted(0, 0, -1, -1));
    painter->restore();
}

void CQBVisualManager::DrawMenuBarItem(const QStyleOption* option, QPainter* painter,
                                       const QWidget* widget) const {
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    // The background comes first and for each item, since the highlight covers only an enabled
    // item that is selected or held down.
    FillBarGradient(*painter, option->rect, QStringLiteral("BARS/MENUBAR"));
    if (!item)
        return;
    const bool enabled = option->state & State_Enabled;
    if (enabled && option->state & (State_Selected | State_Sunken))
        DrawToolButtonPanel(option, painter);
    int alignment = Qt::AlignCenter | Qt::TextShowMnemonic | Qt::TextDontClip | Qt::TextSingleLine;
    // The style hint decides whether the letter after "&" is underlined; it is asked through
    // proxy(), so that a style wrapped around this one can answer.
    if (!proxy()->styleHint(SH_UnderlineShortcut, item, widget))
        alignment |= Qt::TextHideMnemonic;
    drawItemText(painter, item->rect, alignment, item->palette, enabled, item->text, QPalette::ButtonText);
}

void CQBVisualManager::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                     const QWidget* widget) const {
    // A return means the element is finished here; a break, or an element not listed, goes on to
    // the base style, which also draws everything while no style can be drawn.
    if (CanDrawImages()) {
        switch (element) {
        case PE_PanelStatusBar:
            // The picture has fixed colours and would not follow an application look, so the
            // toolbar gradient takes its place.
            if (m_lookPalette) {
                FillBarGradient(*painter, option->rect, QStringLiteral("BARS/TOOLBAR"));
                return;
            }
            DrawStackedImage(*painter, Picture(QStringLiteral("IDB_OFFICE2007_STATUSBAR_BACK")),
                             IsActive(widget) ? 0 : 1, 2, option->rect,
                             PictureMargins(QStringLiteral("BARS/STATUSBAR/IMAGE")));
            return;
        case PE_PanelButtonTool:
            // A toolbar's flat button that the mouse is over, or held down or checked.
            if (option->state & State_AutoRaise) {
                DrawToolButtonPanel(option, painter);
                return;
            }
            break;
        default:
            break;
        }
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

void CQBVisualManager::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                                   const QWidget* widget) const {
    if (CanDrawImages()) {
        switch (element) {
        case CE_ToolBar:
            // A toolbar marked with this property gets neither gradient nor border line:
            // OnDrawRibbonButtonsGroup() paints nothing while the style can be drawn. Without the
            // property the value reads as false.
            if (widget && widget->property("ribbonButtonsGroup").toBool()) {
                OnDrawRibbonButtonsGroup(*painter, option->rect);
                return;
            }
            FillBarGradient(*painter, option->rect, QStringLiteral("BARS/TOOLBAR"));
            painter->save();
            painter->setPen(Color(QStringLiteral("BARS/TOOLBAR/Border")));
            painter->drawLine(option->rect.bottomLeft(), option->rect.bottomRight());
            painter->restore();
            return;
        case CE_MenuBarEmptyArea:
            FillBarGradient(*painter, option->rect, QStringLiteral("BARS/MENUBAR"));
            return;
        case CE_MenuBarItem:
            DrawMenuBarItem(option, painter, widget);
            return;
        // This leaves the switch by a break because the base style still has to draw the title
        // over the gradient.
        case CE_DockWidgetTitle:
            FillBarGradient(*painter, option->rect, QStringLiteral("BARS/PANE_CAPTION"));
            break;
        default:
            break;
        }
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}
