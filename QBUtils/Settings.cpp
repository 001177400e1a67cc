/*
 * Holds the settings of the program in memory and reads and writes them as keys of a profile file.
 * SetSettings names the files first, then Load fills the members group by group through the
 * GetSetting functions, which supply a default for each missing key. Load also fills the two
 * gesture lists, resolves the Home folder to a shell item that the object owns until Free, and
 * passes on the decode memory limit. Colours come from the section of the chosen scheme, with
 * defaults from a table. The setters at the end change a member and its key in the file together.
 */
#include "QBUtils/Settings.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPalette>

#include "QBUtils/CyoUtils.h"
#include "QBUtils/ShellHelper.h"
#include "platform/ProfileFile.h"
#include "platform/shell/SpecialFolders.h"

CSettings theSettings;

namespace {

// Settings texts were always read into a buffer of 520 characters.
constexpr qsizetype kMaxSettingLength = 519;

// A colour from its "#RRGGBB" digits as written in the tables.
constexpr COLORREF FromRrggbb(quint32 rrggbb) {
    // 0xFFBD69 gives red 0xFF, green 0xBD and blue 0x69. The shifted values are not masked, so
    // this counts on RGB keeping just the low byte of each argument.
    return RGB(int(rrggbb >> 16), int(rrggbb >> 8), int(rrggbb));
}

// One row of the colour table: the key, which is the same in each scheme's section, the member it
// fills, and a default for each scheme. The member is held as a pointer to member so that one loop
// can set them all. The defaults must stand in the order of kSchemeSections, because one index
// picks from both.
struct SchemeColor {
    const char* key;
    COLORREF CSettings::*field;
    // White, Bright, Gray, Dark, Window; kNoColor where Window takes a system colour.
    quint32 defaults[5];
};

// A further scheme colour needs a member and a row here; LoadColors then reads it without any
// other change. A kNoColor entry takes the palette's background colour unless LoadColors tests for
// its member, as it does for the text colour.
const SchemeColor kSchemeColors[] = {
    {"CrBackground", &CSettings::m_crBackground, {0xFFFFFF, 0xE5E5E5, 0x808080, 0x000000, kNoColor}},
    {"CrText", &CSettings::m_crText, {0x000000, 0x000000, 0xFFFFFF, 0xFFFFFF, kNoColor}},
    {"CrHiliBackground", &CSettings::m_crHiliBackground, {0xFFBD69, 0xFFBD69, 0xFFBD69, 0xFFBD69, 0xFFBD69}},
    {"CrHiliText", &CSettings::m_crHiliText, {0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF}},
    {"CrBackgroundView", &CSettings::m_crBackgroundView, {0xFFFFFF, 0xE5E5E5, 0x808080, 0x000000, kNoColor}},
    {"CrOuterBound", &CSettings::m_crOuterBound, {0xD8D8D8, 0xABABAB, 0xECE9D8, 0xECE9D8, 0xECE9D8}},
    {"CrHiliOuterBound", &CSettings::m_crHiliOuterBound, {0xFFAB3F, 0xFFAB3F, 0xFFAB3F, 0xFFAB3F, 0xFFAB3F}},
    {"CrHoverOuterBound",
     &CSettings::m_crHoverOuterBound,
     {0xFFAB3F, 0xFFAB3F, 0xFFAB00, 0xFFAB00, 0xFFAB00}},
    {"CrInnerBound", &CSettings::m_crInnerBound, {0x808080, 0x808080, 0x3F3F3F, 0x808080, 0x808080}},
    {"CrInfoText", &CSettings::m_crInfoText, {0x808080, 0x808080, 0xD8D8D8, 0x808080, 0x808080}},
    {"CrMark", &CSettings::m_crMark, {0xFF0000, 0xFF0000, 0xFF0000, 0xFF0000, 0xFF0000}},
};

const char* const kSchemeSections[] = {"SchemaWhite", "SchemaBright", "SchemaGray", "SchemaDark",
                                       "SchemaWindow"};

COLORREF FromQColor(const QColor& color) {
    return RGB(color.red(), color.green(), color.blue());
}

// The window background and text colours of the desktop's palette; white and black before
// there is a graphical application to ask.
COLORREF SystemColor(QPalette::ColorRole role) {
    // Both a missing application object and a plain QCoreApplication fail this cast, so settings
    // can be loaded without a graphical interface.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return role == QPalette::Text ? RGB(0, 0, 0) : RGB(0xFF, 0xFF, 0xFF);
    return FromQColor(QGuiApplication::palette().color(QPalette::Active, role));
}

} // namespace

// Load does not touch these extension lists, so the values given here stay until other code
// changes them.
CSettings::CSettings()
    : m_strPreviewText(QStringLiteral(".TXT, .INI")),
      m_strPreviewOffice(QStringLiteral(".DOC, .DOCX, .PPT, .PPTX, .XLS, .XLSX")),
      m_strPreviewRichText(QStringLiteral(".RTF")), m_strPreviewPDF(QStringLiteral(".PDF")),
      m_strPreviewXPS(QStringLiteral(".XPS")), m_strPreviewWeb(QStringLiteral(".XML, .HTM, .HTML, .MHT")),
      m_strPreviewAudio(QStringLiteral(".MP3, .WAV, .MIDI")),
      m_strPreviewVideo(QStringLiteral(".WMV, .AVI")) {}

CSettings::~CSettings() {
    // The programs call Free at exit; a store that is torn down without it still gives the list
    // back rather than leave it to the process's end.
    Free();
}

// Only stores the two names and reads nothing. It has to come before Load, since the user file
// named here is the one that reads, writes and the gesture lists go to.
void CSettings::SetSettings(const QString& userFile, const QString& defaultFile) {
    m_strSettingFile = userFile;
    m_strOriSettingFile = defaultFile;
}

// The order matters in three places: the scheme number is read before the colours, each gesture
// list gets its file before its section, and the Home text is read before LoadHome resolves it.
// Loading is not free of side effects, as LoadHome may write to the user's file and the decode
// memory limit is passed on outside this object.
void CSettings::Load() {
    const QString general = QStringLiteral("General");
    // GetSetting returns numbers as UINT, and the cast to int brings a negative one back: -1 in
    // the file arrives as 4294967295 and is stored as -1.
    m_nOneInstance = int(GetSetting(general, QStringLiteral("OneInstance"), 1));
    m_nStartMode = int(GetSetting(general, QStringLiteral("StartMode"), 1));
    m_nConfirmExit = int(GetSetting(general, QStringLiteral("ConfirmExit"), 1));
    m_nAutoRotate = int(GetSetting(general, QStringLiteral("AutoRotate"), 1));
    m_nShowTray = int(GetSetting(general, QStringLiteral("ShowTray"), 1));
    m_nMinimizeTray = int(GetSetting(general, QStringLiteral("MinimizeTray"), 0));
    m_nCloseTray = int(GetSetting(general, QStringLiteral("CloseTray"), 0));

    m_nAppLook = int(GetSetting(QStringLiteral("ColorSchema"), QStringLiteral("AppLook"), 0));
    m_nDspSchema = int(GetSetting(QStringLiteral("ColorSchema"), QStringLiteral("DspSchema"), 1));
    // Uses the m_nDspSchema just read to choose its section, so it cannot move above that line.
    LoadColors();
    InitFormatColors();

    const QString tabs = QStringLiteral("TabsBar");
    m_nTabOnTop = int(GetSetting(tabs, QStringLiteral("OnTop"), 0));
    m_nTabShowClose = int(GetSetting(tabs, QStringLiteral("ShowClose"), 1));
    m_nTabShowMenu = int(GetSetting(tabs, QStringLiteral("ShowMenu"), 1));
    m_nTabStyle = int(GetSetting(tabs, QStringLiteral("TabStyle"), 2));

    const QString mouse = QStringLiteral("MouseGesture");
    m_nLDbClick = int(GetSetting(mouse, QStringLiteral("LDbClick"), 0));
    m_nLButtonDown = int(GetSetting(mouse, QStringLiteral("LButtonDown"), 0));
    m_nMButtonDown = int(GetSetting(mouse, QStringLiteral("MButtonDown"), 0));
    m_nRButtonDown = int(GetSetting(mouse, QStringLiteral("RButtonDown"), 0));
    m_nLeftRight = int(GetSetting(mouse, QStringLiteral("LeftRight"), 0));
    m_nRightLeft = int(GetSetting(mouse, QStringLiteral("RightLeft"), 0));

    const QString gestureSections[2] = {QStringLiteral("MouseGestureB"), QStringLiteral("MouseGestureV")};
    for (int i = 0; i < 2; ++i) {
        // SetSection loads at once from the file set here, so the two calls cannot change places.
        // Calling Load again does not double the gestures, because SetSection empties the list
        // first.
        m_gestureList[i].SetSettingsFile(m_strSettingFile);
        m_gestureList[i].SetSection(gestureSections[i], false);
    }
    for (int i = 0; i < 2; ++i) {
        // These flags lie in the same sections as the gestures' N and C keys. The index has one
        // meaning in the lists and in these arrays: 0 for "MouseGestureB", 1 for "MouseGestureV".
        m_nRMouseGesture[i] = int(GetSetting(gestureSections[i], QStringLiteral("RMouseGesture"), 1));
        m_nRMouseDrag[i] = int(GetSetting(gestureSections[i], QStringLiteral("RMouseDrag"), 0));
        m_nShowGesture[i] = int(GetSetting(gestureSections[i], QStringLiteral("ShowGesture"), 1));
        m_nShowTrail[i] = int(GetSetting(gestureSections[i], QStringLiteral("ShowTrail"), 1));
    }

    const QString browser = QStringLiteral("Browser");
    m_nPathLimit = int(GetSetting(browser, QStringLiteral("PathLimit"), 100));
    m_nClearHistory = int(GetSetting(browser, QStringLiteral("ClearHistory"), 0));
    // Read without the length limit of other texts: the text of a deep folder is longer, and
    // cutting it would lose the Home folder.
    m_strHome = GetPrivateProfileString(browser, QStringLiteral("Home"), QString(), m_strSettingFile);
    m_nViewMode = int(GetSetting(browser, QStringLiteral("ViewMode"), 1));
    // Works on the m_strHome read above and may replace it, so code that needs the final Home text
    // has to come after this call.
    LoadHome();

    const QString filters = QStringLiteral("Filters");
    m_nFilter = int(GetSetting(filters, QStringLiteral("Filter"), 992));
    m_nFilterFolders = int(GetSetting(filters, QStringLiteral("Folders"), 1));
    // Every dot name is hidden here, and home folders hold dozens of them, so hidden entries are
    // listed only once the user asks for them.
    m_nFilterHidden = int(GetSetting(filters, QStringLiteral("Hidden"), 0));
    m_nFilterSysHidden = int(GetSetting(filters, QStringLiteral("SysHidden"), 0));

    const QString thumbnail = QStringLiteral("Thumbnail");
    m_nThumbLandscape = int(GetSetting(thumbnail, QStringLiteral("Landscape"), 1));
    m_nThumbWidth = int(GetSetting(thumbnail, QStringLiteral("Width"), 160));
    m_nThumbHeight = int(GetSetting(thumbnail, QStringLiteral("Height"), 120));
    m_nThumbSpacing = int(GetSetting(thumbnail, QStringLiteral("Spacing"), 6));

    m_nShowGridLines = int(GetSetting(QStringLiteral("ViewDetail"), QStringLiteral("ShowGridLines"), 0));
    m_nFullRowSelect = int(GetSetting(QStringLiteral("ViewDetail"), QStringLiteral("FullRowSelect"), 1));

    const QString preview = QStringLiteral("Preview");
    m_nPreviewAV = int(GetSetting(preview, QStringLiteral("AV"), 1));
    m_nPreviewOffice = int(GetSetting(preview, QStringLiteral("Office"), 1));
    m_nPreviewPDF = int(GetSetting(preview, QStringLiteral("PDF"), 1));
    m_nPreviewXPS = int(GetSetting(preview, QStringLiteral("XPS"), 1));

    const QString viewer = QStringLiteral("Viewer");
    m_nViewerSizeMode = int(GetSetting(viewer, QStringLiteral("SizeMode"), 0));
    m_nViewerFullScreen = int(GetSetting(viewer, QStringLiteral("FullScreen"), 0));
    m_nViewerNewTab = int(GetSetting(viewer, QStringLiteral("NewTab"), 0));

    const QString fullScreen = QStringLiteral("FullScreen");
    m_nHideCursor = int(GetSetting(fullScreen, QStringLiteral("HideCursor"), 0));
    m_nShowFileName = int(GetSetting(fullScreen, QStringLiteral("ShowFileName"), 0));
    m_crFullScreenBackground =
        GetSettingColor(fullScreen, QStringLiteral("CrBackground"), FromRrggbb(0x000000));
    m_crFullScreenBackgroundPhotoView =
        GetSettingColor(fullScreen, QStringLiteral("CrBackgroundPhotoView"), FromRrggbb(0x000000));
    // With none of these keys in the file, full screen shows pure green text, 0x00FF00, on black.
    m_crFullScreenText = GetSettingColor(fullScreen, QStringLiteral("CrText"), FromRrggbb(0x00FF00));

    const QString photoView = QStringLiteral("PhotoView");
    m_crPhotoViewBackground =
        GetSettingColor(photoView, QStringLiteral("CrBackground"), FromRrggbb(0x606060));
    m_crPhotoViewBackgroundList =
        GetSettingColor(photoView, QStringLiteral("CrBackgroundList"), FromRrggbb(0x202020));
    m_crPhotoViewSplitLine = GetSettingColor(photoView, QStringLiteral("CrSplitLine"), FromRrggbb(0x000000));
    m_nPhotoViewLock = int(GetSetting(photoView, QStringLiteral("ViewLock"), 1));
    m_nPhotoViewFullScreen = int(GetSetting(photoView, QStringLiteral("FullScreen"), 0));
    m_nPhotoViewMouseWheelOpt = int(GetSetting(photoView, QStringLiteral("MouseWheelOpt"), 0));

    m_nMaxCache = int(GetSetting(QStringLiteral("ImageCache"), QStringLiteral("MaxCache"), 10));
    m_nMaxMemSize = int(GetSetting(QStringLiteral("ImageCache"), QStringLiteral("MaxMemSize"), 200));
    // Read as text and parsed to 64 bits, because the integer form of GetSetting holds only 32. A
    // missing, non-numeric or too large value parses to 0, and 0 or less is then replaced by the
    // default limit.
    m_nMaxDecodeMemory =
        GetSetting(QStringLiteral("ImageCache"), QStringLiteral("MaxDecodeMemory")).toLongLong();
    if (m_nMaxDecodeMemory <= 0)
        m_nMaxDecodeMemory = kDefaultDecodeMemoryLimit;
    // Comes after the correction above, so zero or a negative limit is not passed on.
    SetDecodeMemoryLimit(m_nMaxDecodeMemory);

    m_nMaxRenamePattern = int(GetSetting(QStringLiteral("TaskPane"), QStringLiteral("MaxRenamePattern"), 50));
    m_nMaxSendtoFolder = int(GetSetting(QStringLiteral("TaskPane"), QStringLiteral("MaxSendtoFolder"), 50));

    const QString slide = QStringLiteral("Slide");
    m_nSlideSequence = int(GetSetting(slide, QStringLiteral("Sequence"), 0));
    m_nSlideRepeat = int(GetSetting(slide, QStringLiteral("Repeat"), 1));
    m_nSlideDelay = int(GetSetting(slide, QStringLiteral("Delay"), 3));
    m_nSlideFullScreen = int(GetSetting(slide, QStringLiteral("FullScreen"), 0));

    LoadCodecOptions();
}

// A Home text that is missing, does not decode, or names nothing our namespace can show is
// replaced by My Pictures, whose text is written back at once.
void CSettings::LoadHome() {
    // Releases the item of an earlier Load before the pointer is overwritten. The pointer is null
    // afterwards, so an empty Home text goes straight to the replacement below.
    Free();
    if (!m_strHome.isEmpty()) {
        m_pidlHome = CyoUtils::DecodeITEMID(m_strHome);
        QString path;
        // GetPath serves only as a test here and the path itself is not used. On failure Free sets
        // the pointer back to null, which is what leads on to the replacement.
        if (m_pidlHome && !g_oShellHelper.GetPath(m_pidlHome, path))
            Free();
    }
    if (m_pidlHome)
        return;
    m_pidlHome = g_oShellHelper.GetSpecialFolderLocation(CSIDL_MYPICTURES);
    // The text is made from the new item so that m_strHome and m_pidlHome go on naming the same
    // folder.
    m_strHome = CyoUtils::EncodeITEMID(m_pidlHome);
    WriteSetting(QStringLiteral("Browser"), QStringLiteral("Home"), m_strHome);
}

void CSettings::Free() {
    // Straight to the allocator: at unload the helper object may already be gone.
    CShellHelper::Free(m_pidlHome);
    // Free runs more than once: before each reload, at exit and again in the destructor. Clearing
    // the pointer keeps a later call from releasing the same item twice.
    m_pidlHome = nullptr;
}

void CSettings::LoadColors() {
    // The numbers 0 to 3 have their own scheme, and any other, negative ones included, uses
    // "SchemaWindow" at index 4. This keeps the index inside both arrays: 7 gives 4, and so does
    // -1. The member itself keeps the number from the file.
    const int scheme = m_nDspSchema >= 0 && m_nDspSchema <= 3 ? m_nDspSchema : 4;
    const QString section = QString::fromLatin1(kSchemeSections[scheme]);
    for (const SchemeColor& color : kSchemeColors) {
        COLORREF fallback = FromRrggbb(color.defaults[scheme]);
        // The number made from kNoColor above is no real colour and is replaced here. In the
        // Window scheme CrText takes the palette's text colour, while CrBackground and
        // CrBackgroundView take its base colour.
        if (color.defaults[scheme] == kNoColor)
            fallback = SystemColor(color.field == &CSettings::m_crText ? QPalette::Text : QPalette::Base);
        // A well-formed colour in the file wins over both the table and the palette.
        this->*color.field = GetSettingColor(section, QString::fromLatin1(color.key), fallback);
    }
}

// Fills two maps: the built-in colours, and the user's colours from the file. They are kept apart
// so that a user's entry can overrule a built-in one without overwriting it.
void CSettings::InitFormatColors() {
    m_mapFormatColors.clear();
    m_mapFormatColors.insert(QStringLiteral("BMP"), FromRrggbb(0xCECEAB));
    m_mapFormatColors.insert(QStringLiteral("JPG"), FromRrggbb(0xC4C4DF));
    // The two spellings are separate keys, so each needs its own entry.
    m_mapFormatColors.insert(QStringLiteral("JPEG"), FromRrggbb(0xC4C4DF));

    const QString section = QStringLiteral("FormatColors");
    QStringList keys;
    if (!GetSettingKeys(section, keys))
        return;
    for (const QString& key : keys) {
        // kNoColor as the default marks a value that is no colour. A text such as "red" is left
        // out of the map, and the format's built-in colour, if it has one, still applies.
        const COLORREF color = GetSettingColor(section, key, kNoColor);
        if (color != kNoColor)
            m_mapUserFormatColors.insert(key, color);
    }
}

// Asks the user's colours first, then the built-in ones, and last the file itself for a key that
// neither map holds. kNoColor as the result means that no colour is set for the format. The
// built-in keys are upper case and have no dot.
COLORREF CSettings::GetFormatColor(const QString& key) {
    if (const auto user = m_mapUserFormatColors.constFind(key); user != m_mapUserFormatColors.cend())
        return *user;
    if (const auto builtIn = m_mapFormatColors.constFind(key); builtIn != m_mapFormatColors.cend())
        return *builtIn;
    return GetSettingColor(QStringLiteral("FormatColors"), key, kNoColor);
}

void CSettings::LoadCodecOptions() {
    LoadCodecGIF();
    LoadCodecJPEG();
    LoadCodecPNG();
    LoadCodecTIFF();
}

// The number in the file is not the number kept in the member: 1 becomes 2, 2 becomes 1, and
// anything else becomes 0. Code that writes this setting has to apply the same exchange in
// reverse.
void CSettings::LoadCodecGIF() {
    switch (int(GetSetting(QStringLiteral("Image_GIF"), QStringLiteral("Compression"), 0))) {
    case 1:
        m_nGIFCompression = 2;
        break;
    case 2:
        m_nGIFCompression = 1;
        break;
    default:
        m_nGIFCompression = 0;
    }
}

// Gathers three settings into one set of flag bits. Progressive=1, Optimize=1 and SubSampling=2
// give 0x10 | 0x08 | 0x2000, which is 0x2018.
void CSettings::LoadCodecJPEG() {
    const QString section = QStringLiteral("Image_JPEG");
    int flags = 0;
    if (GetSetting(section, QStringLiteral("Progressive"), 0) != 0)
        flags |= 0x10;
    if (GetSetting(section, QStringLiteral("Optimize"), 0) != 0)
        flags |= 0x08;
    // At most one of the two subsampling bits is set; 0 or an unknown number adds none.
    switch (int(GetSetting(section, QStringLiteral("SubSampling"), 0))) {
    case 1:
        flags |= 0x1000;
        break;
    case 2:
        flags |= 0x2000;
        break;
    default:
        break;
    }
    m_nJPEGFlags = flags;
    m_nJPEGQuality = int(GetSetting(section, QStringLiteral("Quality"), 90));
}

void CSettings::LoadCodecPNG() {
    // Any number other than 0 is stored as 1, so the member holds just 0 or 1.
    m_nPNGInterlaced = GetSetting(QStringLiteral("Image_PNG"), QStringLiteral("Interlaced"), 0) != 0 ? 1 : 0;
}

void CSettings::LoadCodecTIFF() {
    // The user's choice by its place in the options list, to the TIFF compression tag value.
    static const int kCompression[] = {0, 1, 3, 4, 32773, 5, 7};
    const int choice = int(GetSetting(QStringLiteral("Image_TIFF"), QStringLiteral("Compression"), 0));
    // The file holds a position in the array, not a tag value: choice 4 gives 32773 and choice 5
    // gives 5. Reordering the array would change what saved choices mean, so new values belong at
    // its end. A choice outside 0 to 6 gives 0.
    m_nTIFFCompression = choice >= 0 && choice < int(std::size(kCompression)) ? kCompression[choice] : 0;
}

// The type of the default picks between the two forms of GetSetting: a text or no default at all
// gives this one, an integer gives the numeric one. A value of 600 characters comes back as its
// first 519.
QString CSettings::GetSetting(const QString& section, const QString& key, const QString& defaultValue) {
    return GetPrivateProfileString(section, key, defaultValue.isNull() ? QStringLiteral("") : defaultValue,
                                   m_strSettingFile)
        .left(kMaxSettingLength);
}

UINT CSettings::GetSetting(const QString& section, const QString& key, int defaultValue) {
    return UINT(GetPrivateProfileInt(section, key, defaultValue, m_strSettingFile));
}

bool CSettings::WriteSetting(const QString& section, const QString& key, const QString& value) {
    // A null text would delete the key; writing one means writing it empty.
    return WritePrivateProfileString(section, key, value.isNull() ? QStringLiteral("") : value,
                                     m_strSettingFile);
}

bool CSettings::WriteSetting(const QString& section, const QString& key, int value) {
    // Stored as signed decimal text, so -1 is written as "-1".
    return WriteSetting(section, key, QString::number(value));
}

// Reads by the same rules as the text form of GetSetting, but from the default file. Neither
// method turns to the other file when a key is missing, so a caller that wants both has to ask
// twice.
QString CSettings::GetOriSetting(const QString& section, const QString& key, const QString& defaultValue) {
    return GetPrivateProfileString(section, key, defaultValue.isNull() ? QStringLiteral("") : defaultValue,
                                   m_strOriSettingFile)
        .left(kMaxSettingLength);
}

bool CSettings::GetSettingKeys(const QString& section, QStringList& keys) {
    // The keys are appended, and the result tells whether the whole list holds anything. The
    // caller must pass an empty list if the result is to speak for this section alone.
    keys.append(GetPrivateProfileKeys(section, m_strSettingFile));
    return !keys.isEmpty();
}

COLORREF CSettings::GetSettingColor(const QString& section, const QString& key, COLORREF defaultValue) {
    QString text = GetSetting(section, key).trimmed();
    // The value must be "#" and six more characters once the blanks around it are gone. A missing
    // key reads as empty text and so takes the default here as well.
    if (text.size() != 7 || !text.startsWith(u'#'))
        return defaultValue;
    while (text.startsWith(u'#'))
        text.remove(0, 1);
    // "#FF8000" is split into "FF", "80" and "00" and gives RGB(255, 128, 0).
    return RGB(Hex2Int(text.left(2)), Hex2Int(text.mid(2, 2)), Hex2Int(text.right(2)));
}

// Builds the number from the left, 16 times the value so far plus the next digit: "BD" is 11, then
// 11 * 16 + 13 = 189. Upper and lower case both count, and empty text gives 0. GetSettingColor
// passes two digits at a time, so the value stays within 0 to 255.
int CSettings::Hex2Int(const QString& text) {
    unsigned value = 0;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        unsigned digit;
        if (u >= u'0' && u <= u'9')
            digit = u - u'0';
        else if (u >= u'a' && u <= u'f')
            digit = u - u'a' + 10;
        else if (u >= u'A' && u <= u'F')
            digit = u - u'A' + 10;
        else
            return 0;
        // Reached only for a hexadecimal digit. Any other character ends the method with 0 and
        // drops the digits before it, so "1G" gives 0, not 1.
        value = value * 16 + digit;
    }
    return int(value);
}

// Like the setters below, this changes the member and the file together, so the running program
// and the next Load agree. The result of the write is not passed on: if it fails, the new value
// holds only in memory.
void CSettings::SetPhotoViewLock(int value) {
    m_nPhotoViewLock = value;
    WriteSetting(QStringLiteral("PhotoView"), QStringLiteral("ViewLock"), value);
}

void CSettings::SetPhotoViewFullScreen(int value) {
    m_nPhotoViewFullScreen = value;
    WriteSetting(QStringLiteral("PhotoView"), QStringLiteral("FullScreen"), value);
}

void CSettings::SetPhotoViewMouseWheelOpt(int value) {
    m_nPhotoViewMouseWheelOpt = value;
    // The full settings file is not rewritten by this method; it sends just this one key, so other
    // members changed in memory are not saved along with it.
    WriteSetting(QStringLiteral("PhotoView"), QStringLiteral("MouseWheelOpt"), value);
}

void CSettings::SetOnTop(int value) {
    m_nTabOnTop = value;
    // Section and key have to be the ones Load reads, or the choice would be lost at the next
    // start.
    WriteSetting(QStringLiteral("TabsBar"), QStringLiteral("OnTop"), value);
}
