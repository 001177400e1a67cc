#pragma once
// The program's gray look: a Qt style over Fusion (or over the base an application look chooses)
// that draws the toolbars, the menu bar, the dock titles and the status bar from the compiled-in
// style data, and offers the drawing operations of the program's own controls: the caption bar,
// its context captions and separators, the task pane's tool-box buttons and the drives' usage bar.
// Without the style data (or on a screen of 8 bits or less) everything is drawn in the plain look:
// the base style with the desktop's palette, and the program's own operations draw nothing.
//
// The main frame installs one with QApplication::setStyle, which owns it. User-interface thread
// only.
#include <QColor>
#include <QHash>
#include <QImage>
#include <QMargins>
#include <QPalette>
#include <QProxyStyle>
#include <optional>
#include <utility>

class QPainter;

// What the tool-box button drawing reads of a button: is the mouse over it, is it held down.
class CustomButtonState {
public:
    virtual ~CustomButtonState() = default;
    virtual bool IsHighlighted() const = 0;
    virtual bool IsPressed() const = 0;
};

class CQBVisualManager : public QProxyStyle {
    Q_OBJECT
public:
    // Over the given base style (Fusion when none); takes it over.
    explicit CQBVisualManager(QStyle* base = nullptr);

    // The manager the application draws with, or null when its style is another.
    static CQBVisualManager* GetInstance();

    // --- Style choice (class-wide) ---
    // 0 the gray style, 1 the black one, any other value the unprefixed style resource name.
    static int StyleIndex();
    static QString GetStyleResourceID();
    // Makes the compiled-in styles the style source and selects the gray style; false (the index as
    // it was) when the program carries no styles.
    static bool LoadStyleLibrary();

    // --- Loading ---
    // Reloads the style data: the plain look first, then, when images can be drawn, the style's
    // palette and pictures; applies the palette when this is the application's style.
    void OnUpdateSystemColors();
    // A screen of more than 8 bits and the style loaded.
    bool CanDrawImages() const;
    bool IsStyleLoaded() const { return m_bLoaded; }
    // The palette of an application look; it wins over the style's palette. None: the style's.
    void SetLookPalette(const std::optional<QPalette>& palette);
    // Changes the style under the manager and polishes every widget again.
    void SetBaseLook(QStyle* base);
    // The palette the style data gives (the plain palette when none is loaded).
    QPalette StylePalette() const;

    // --- Queries of the caption bar ---
    QColor GetRibbonQuickAccessTextColor() const;
    int GetRibbonQuickAccessToolBarRightMargin() const;
    // The class library's bar text colour.
    QColor BarTextColor() const;

    // --- The program's own drawing ---
    // The caption bar's buttons group: no panel while images can be drawn. Returns the text colour.
    QColor OnDrawRibbonButtonsGroup(QPainter& painter, const QRect& rect) const;
    // Fills a context caption of colour 1 to 7 (2 while highlighted); returns its text colour.
    QColor OnFillContextCaption(QPainter& painter, const QRect& rect, int color, bool highlighted) const;
    void OnDrawCaptionSeparator(QPainter& painter, const QRect& rect) const;
    // The caption strip behind the caption bar: its gradient, frame picture and the quick access
    // picture behind the quick access buttons.
    void OnDrawCaptionBarCaption(QPainter& painter, const QWidget* bar, const QRect& caption,
                                 const QRect& captionText, const QRect& quickAccess) const;
    bool OnFillCustomButton(QPainter& painter, const QRect& rect, const CustomButtonState& button) const;
    bool OnDrawCustomButtonBorder(QPainter& painter, const QRect& rect,
                                  const CustomButtonState& button) const;
    QColor GetCustomTextColor(const CustomButtonState& button) const;
    // Not built: OnDrawCaptionSysButton (the desktop draws the window's buttons in its own title
    // bar), OnFillFrameBackground (Qt paints no non-client area; the status bar's picture is drawn
    // as its panel) and OnDrawRibbonApplicationButton (the program has no ribbon bar).

    // The drive usage bar: the filled part in green up to 60 percent, yellow up to 90, red above,
    // then the frame outlined in the palette's bar shadow colour.
    static void DrawUsageBar(int percent, QPainter& painter, const QRect& frame, const QRect& filled);

    // --- Qt's controls ---
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
    void polish(QApplication* application) override;
    using QProxyStyle::polish;

    // Test hooks: images cannot be drawn (as on an 8-bit screen); the styles' folder of resources.
    static void SetImagesUndrawableForTest(bool undrawable);
    static void SetStyleRootForTest(const QString& root);
    static void SetStyleIndexForTest(int index);

private:
    QColor Color(const QString& path) const;
    // A picture of the style by its name, and the margins its style entry gives.
    QImage Picture(const QString& name) const;
    QMargins PictureMargins(const QString& entry) const;
    bool ReadStyle(const QString& path);
    bool IsActive(const QWidget* widget) const;
    // The two colours of a gradient (the style's, or the application look's shades of its window).
    std::pair<QColor, QColor> GradientColors(const QString& light, const QString& dark) const;
    // The fill of a hovered (or pressed) button and its border.
    QColor HighlightColor(bool pressed) const;
    QColor ItemBorderColor() const;
    void FillBarGradient(QPainter& painter, const QRect& rect, const QString& bar) const;
    void DrawToolButtonPanel(const QStyleOption* option, QPainter* painter) const;
    void DrawMenuBarItem(const QStyleOption* option, QPainter* painter, const QWidget* widget) const;

    bool m_bLoaded = false;
    int m_nType = 0;
    QString m_strPrefix;
    // The style data's leaves by their path ("MENU/ItemBorder").
    QHash<QString, QString> m_values;
    mutable QHash<QString, QImage> m_pictures;
    std::optional<QPalette> m_lookPalette;
    bool m_bApplying = false;

    static int s_nStyle;
    static bool s_bLibrary;
    static bool s_bUndrawable;
    static QString s_strRoot;
};

// Draws image number `index` of a picture of `count` images stacked from the top over the
// rectangle: the corners as they are, the edges and (unless `frameOnly`) the middle stretched.
void DrawStackedImage(QPainter& painter, const QImage& picture, int index, int count, const QRect& rect,
                      const QMargins& margins, bool frameOnly = false);
