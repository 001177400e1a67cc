#pragma once
// Every user option of the programs, read from the per-user "settings.ini".
//
// `theSettings` is made when the library loads; each program gives it the two files
// (SetSettings) and calls Load once at start-up, then reads the public fields directly. Nothing is
// written back in bulk: an option is written to the user file, key by key, the moment it changes
// (WriteSetting, the immediate setters, or the option pages, which then set the field and call
// LoadColors or the codec loader concerned). The file of the installation's defaults is only read
// by GetOriSetting.
//
// Load, the setters and the writes run on the user-interface thread; other threads only read the
// fields. The store owns its texts, maps and gesture lists, and the Home item-ID list (from the
// shell allocator), which Free releases.
#include <QHash>
#include <QString>
#include <QStringList>

#include "QBUtils/Gesture.h"
#include "platform/WinTypes.h"
#include "platform/image/DecodeMemory.h"
#include "platform/shell/ItemIdList.h"

// A colour value that stands for "no colour" (format colours, colour defaults).
inline constexpr COLORREF kNoColor = 0xFF000000u;

class CSettings {
public:
    CSettings();
    virtual ~CSettings();
    CSettings(const CSettings&) = delete;
    CSettings& operator=(const CSettings&) = delete;

    void SetSettings(const QString& userFile, const QString& defaultFile);
    // Reads every field; may run again, which re-reads everything.
    void Load();
    // Does nothing: options are written as they change.
    void Save() {}
    // Releases the Home item-ID list.
    void Free();

    // The eleven colours of the scheme that m_nDspSchema selects.
    void LoadColors();
    // Rebuilds the built-in and the user format colours (section "FormatColors").
    void InitFormatColors();
    // The colour of a file type (its extension in upper case, no dot); kNoColor for none.
    COLORREF GetFormatColor(const QString& key);

    void LoadCodecOptions();
    void LoadCodecGIF();
    void LoadCodecJPEG();
    void LoadCodecPNG();
    void LoadCodecTIFF();

    // A text of the user file, at most 519 characters; a null default reads as "".
    QString GetSetting(const QString& section, const QString& key, const QString& defaultValue = QString());
    // An integer of the user file.
    UINT GetSetting(const QString& section, const QString& key, int defaultValue);
    bool WriteSetting(const QString& section, const QString& key, const QString& value);
    // Writes the decimal text of the value.
    bool WriteSetting(const QString& section, const QString& key, int value);
    // A text of the defaults file, at most 519 characters.
    QString GetOriSetting(const QString& section, const QString& key,
                          const QString& defaultValue = QString());
    // Appends the key names of the section; true when `keys` is not empty afterwards.
    bool GetSettingKeys(const QString& section, QStringList& keys);
    // A colour written "#RRGGBB" (either case, blanks around it allowed); the default for any
    // other text. A component that is not hexadecimal reads as 0.
    COLORREF GetSettingColor(const QString& section, const QString& key, COLORREF defaultValue);
    // The hexadecimal value of the text; 0 when any character is not a hexadecimal digit.
    static int Hex2Int(const QString& text);

    // Set the field and write its key at once.
    void SetPhotoViewLock(int value);
    void SetPhotoViewFullScreen(int value);
    void SetPhotoViewMouseWheelOpt(int value);
    void SetOnTop(int value);

    // General
    int m_nOneInstance = 1;
    int m_nStartMode = 1;
    int m_nConfirmExit = 1;
    int m_nAutoRotate = 1;
    int m_nShowTray = 1;
    int m_nMinimizeTray = 0;
    int m_nCloseTray = 0;

    // ColorSchema: 0 SchemaWhite, 1 SchemaBright, 2 SchemaGray, 3 SchemaDark, else SchemaWindow.
    int m_nAppLook = 0;
    int m_nDspSchema = 1;
    // The scheme's colours, in the order LoadColors reads them.
    COLORREF m_crBackground = 0;
    COLORREF m_crText = 0;
    COLORREF m_crHiliBackground = 0;
    COLORREF m_crHiliText = 0;
    COLORREF m_crBackgroundView = 0;
    COLORREF m_crOuterBound = 0;
    COLORREF m_crHiliOuterBound = 0;
    COLORREF m_crHoverOuterBound = 0;
    COLORREF m_crInnerBound = 0;
    COLORREF m_crInfoText = 0;
    COLORREF m_crMark = 0;

    // File type (as written) to colour: the user's from "FormatColors", then the built-in ones.
    QHash<QString, COLORREF> m_mapUserFormatColors;
    QHash<QString, COLORREF> m_mapFormatColors;

    // TabsBar
    int m_nTabOnTop = 0;
    int m_nTabShowClose = 1;
    int m_nTabShowMenu = 1;
    int m_nTabStyle = 2;

    // MouseGesture
    int m_nLDbClick = 0;
    int m_nLButtonDown = 0;
    int m_nMButtonDown = 0;
    int m_nRButtonDown = 0;
    int m_nLeftRight = 0;
    int m_nRightLeft = 0;

    // Index 0 the browser ("MouseGestureB"), 1 the picture viewer ("MouseGestureV").
    enum GestureContext { GESTURE_BROWSER, GESTURE_VIEWER };
    CGestureList m_gestureList[2];
    int m_nRMouseGesture[2] = {1, 1};
    int m_nShowGesture[2] = {1, 1};
    int m_nShowTrail[2] = {1, 1};
    int m_nRMouseDrag[2] = {0, 0};

    // Browser
    int m_nPathLimit = 100;
    int m_nClearHistory = 0;
    // The Home folder as the Base64 text of its item-ID list, and the list itself (may be null).
    QString m_strHome;
    LPITEMIDLIST m_pidlHome = nullptr;
    int m_nViewMode = 1;

    // Filters
    int m_nFilter = 992;
    int m_nFilterFolders = 1;
    int m_nFilterHidden = 0;
    int m_nFilterSysHidden = 0;

    // Thumbnail (pixels)
    int m_nThumbLandscape = 1;
    int m_nThumbWidth = 160;
    int m_nThumbHeight = 120;
    int m_nThumbSpacing = 6;

    // ViewDetail
    int m_nShowGridLines = 0;
    int m_nFullRowSelect = 1;

    // Preview
    int m_nPreviewAV = 1;
    int m_nPreviewOffice = 1;
    int m_nPreviewPDF = 1;
    int m_nPreviewXPS = 1;
    // Upper-case extensions that the preview pane shows, fixed here and never read from the file.
    QString m_strPreviewText;
    QString m_strPreviewOffice;
    QString m_strPreviewRichText;
    QString m_strPreviewPDF;
    QString m_strPreviewXPS;
    QString m_strPreviewWeb;
    QString m_strPreviewOther;
    QString m_strPreviewAudio;
    QString m_strPreviewVideo;

    // Viewer
    int m_nViewerSizeMode = 0;
    int m_nViewerFullScreen = 0;
    int m_nViewerNewTab = 0;

    // FullScreen
    int m_nHideCursor = 0;
    int m_nShowFileName = 0;
    COLORREF m_crFullScreenBackground = RGB(0x00, 0x00, 0x00);
    COLORREF m_crFullScreenBackgroundPhotoView = RGB(0x00, 0x00, 0x00);
    COLORREF m_crFullScreenText = RGB(0x00, 0xFF, 0x00);

    // PhotoView
    COLORREF m_crPhotoViewBackground = RGB(0x60, 0x60, 0x60);
    COLORREF m_crPhotoViewBackgroundList = RGB(0x20, 0x20, 0x20);
    COLORREF m_crPhotoViewSplitLine = RGB(0x00, 0x00, 0x00);
    int m_nPhotoViewLock = 1;
    int m_nPhotoViewFullScreen = 0;
    int m_nPhotoViewMouseWheelOpt = 0;

    // ImageCache
    int m_nMaxCache = 10;
    int m_nMaxMemSize = 200;                               // megabytes
    qint64 m_nMaxDecodeMemory = kDefaultDecodeMemoryLimit; // bytes one picture's decode may take

    // TaskPane
    int m_nMaxRenamePattern = 50;
    int m_nMaxSendtoFolder = 50;

    // Slide
    int m_nSlideSequence = 0;
    int m_nSlideRepeat = 1;
    int m_nSlideDelay = 3;
    int m_nSlideFullScreen = 0;

    // The image library's encoder options, mapped from the codec keys.
    int m_nTIFFCompression = 0; // a TIFF 6.0 compression tag value
    int m_nGIFCompression = 0;
    int m_nJPEGFlags = 0;
    int m_nPNGInterlaced = 0;
    int m_nJPEGQuality = 90;

    QString m_strSettingFile;
    QString m_strOriSettingFile;

private:
    void LoadHome();
};

extern CSettings theSettings;
