#pragma once
// The process-wide set of drawing resources: icons by role, image strips of 16 x 16 cells, pens and
// brushes in the start-up colour scheme, five fonts, the rating and colour-label names, the yes and
// no words and the loading picture.
//
// `g_oResourceManager` is empty until Init (start-up) fills it and Release (exit) frees its
// bitmaps. Users borrow what it holds and never free it. User-interface thread only.
//
// The pictures are the program's own PNG files under ":/res/<resource number>.png".
#include <QBrush>
#include <QFont>
#include <QHash>
#include <QIcon>
#include <QImage>
#include <QPen>
#include <QPixmap>
#include <QStringList>
#include <memory>

class CxImage;

class ResourceManager {
public:
    ResourceManager();
    ~ResourceManager();
    ResourceManager(const ResourceManager&) = delete;
    ResourceManager& operator=(const ResourceManager&) = delete;

    // Fills everything but the loading picture's retries; TRUE.
    bool Init();
    // Frees every picture and font (before the application object goes) and empties the
    // system-icon cache.
    void Release();

    // The icon of a virtual catalogue path ("Category:\", "Tag:\", "Rating:\n", "Color:\n",
    // "Special:\word", "QS:\"); a null icon for any other path.
    QIcon GetVirtualPathInfo(const QString& path) const;
    // Ratings and colour labels 1 to 5; the unrated and no-colour icons for any other value.
    QIcon GetRatingIcon(int value) const;
    QIcon GetColorIcon(int value) const;
    // The icon of a resource number of the roles below; a null icon for another number.
    QIcon GetIcon(int resourceId) const;
    // The system image list's small icon as a bitmap, made once per index; null for none.
    QImage GetSysIconBitmap(int index);
    // The loading picture, made on the first call that finds its file; null until then.
    CxImage* GetLoadingImage();
    // Where the loading picture is read from (the image resources folder's "hit_bg2.png"); the
    // application sets it before Init.
    void SetLoadingImageFile(const QString& path) { m_strLoadingImageFile = path; }

    // The picture of a resource number; null when the program has none.
    static QPixmap LoadPicture(int resourceId);
    static QImage LoadBitmap(int resourceId);
    // Cell i of a strip of 16 x 16 cells; null outside the strip.
    static QPixmap StripCell(const QImage& strip, int index);
    // The interface font's height from the menu font's: one pixel larger, at least 12, the sign
    // kept (a negative height is a character height).
    static int InterfaceFontHeight(int menuFontHeight);
    // The interface font's face: the first of the preferred faces that is installed, else the
    // given system face.
    static QString InterfaceFontFace(const QStringList& installed, const QString& systemFace);

    // Icons by role.
    QIcon m_hCategory, m_hCategoryPane, m_hTag;
    QIcon m_hTagged, m_hUncategorized, m_hNoTags, m_hEdited;
    QIcon m_hRating[5], m_hUnrated;
    QIcon m_hColor[5], m_hNoColor;
    QIcon m_hAssign[3];
    QIcon m_hQuickSearch, m_hStatus;
    // Image lists of 32 x 32 and 48 x 48 pixels, each holding icon 508.
    QList<QPixmap> m_imageList32, m_imageList48;
    // Strips of 16 x 16 cells: rating stars, colour labels, marks, stack, kinds, format badges
    // (one per format id 1 to 20), the picture window's status bar. Images, so that the global
    // object can be made before the application object.
    QImage m_stripRating, m_stripColor, m_stripMarks, m_stripStack, m_stripKinds, m_stripBadges,
        m_stripStatus;
    // Bitmaps with alpha for the cells of the file list.
    QImage m_bmpRating, m_bmpColor, m_bmpMarks, m_bmpFrame, m_bmpBadges;
    // Pens and brushes of the colour scheme.
    QPen m_penOuterBound, m_penHiliOuterBound, m_penHoverOuterBound, m_penInnerBound, m_penWideOuterBound;
    QBrush m_brushHiliBackground, m_brushHiliOuterBound;
    QPen m_penWideMark, m_penMark;
    // Fonts.
    QFont m_fontInterface, m_fontInterfaceItalic, m_fontGui, m_fontGuiItalic, m_fontGuiBold;
    // Ratings 1 to 5 and unrated; colour labels red, green, blue, yellow, purple and none.
    QString m_strRatingNames[6];
    QString m_strColorNames[6];
    QString m_strYes, m_strNo;

private:
    void LoadIcons();
    void LoadStrips();
    void CreatePensAndBrushes();
    void CreateFonts();
    void LoadNames();

    QHash<int, QImage> m_sysIconBitmaps;
    QString m_strLoadingImageFile;
    std::unique_ptr<CxImage> m_loadingImage;
};

// The cell of the format badge strip for k = format id - 1 (0 to 19); -1 for any other k.
int BadgeIndexFromKind(int k);

extern ResourceManager g_oResourceManager;
