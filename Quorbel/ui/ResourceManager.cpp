#include "Quorbel/ui/ResourceManager.h"

#include <QApplication>
#include <QFontDatabase>
#include <QMenu>
#include <QPainter>

#include "QBCommon/Formatting.h"
#include "QBUtils/LangHelper.h"
#include "QBUtils/Settings.h"
#include "Quorbel/catalogue/CatalogueTexts.h"
#include "Quorbel/catalogue/KindIcons.h"
#include "platform/image/CxImage.h"
#include "platform/shell/ShellIcons.h"

ResourceManager g_oResourceManager;

namespace {

// The preferred faces of the interface font, best first.
const char* const kInterfaceFaces[] = {"Segoe UI", "Tahoma", "MS Sans Serif"};

QColor FromColorRef(COLORREF color) {
    return QColor(int(color & 0xFF), int(color >> 8 & 0xFF), int(color >> 16 & 0xFF));
}

QPen SolidPen(COLORREF color, int width) {
    QPen pen(FromColorRef(color));
    pen.setWidth(width);
    return pen;
}

QIcon IconOf(int resourceId) {
    const QPixmap picture = ResourceManager::LoadPicture(resourceId);
    return picture.isNull() ? QIcon() : QIcon(picture);
}

// The text after a virtual prefix with its blanks around it removed, when the path starts with it.
bool TakePrefix(const QString& path, const char* prefix, QString& rest) {
    if (!path.startsWith(QLatin1String(prefix)))
        return false;
    rest = path.mid(int(qstrlen(prefix))).trimmed();
    return true;
}

} // namespace

ResourceManager::ResourceManager() = default;
ResourceManager::~ResourceManager() = default;

bool ResourceManager::Init() {
    LoadIcons();
    for (int size : {32, 48}) {
        QList<QPixmap>& list = size == 32 ? m_imageList32 : m_imageList48;
        list = {LoadPicture(508).scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation)};
    }
    LoadStrips();
    CreatePensAndBrushes();
    CreateFonts();
    LoadNames();
    GetLoadingImage();
    return true;
}

void ResourceManager::Release() {
    m_bmpRating = m_bmpColor = m_bmpMarks = m_bmpFrame = m_bmpBadges = QImage();
    m_sysIconBitmaps.clear();
    // Pictures and fonts may not outlive the application object, which goes before this one.
    for (QIcon* icon : {&m_hCategory, &m_hCategoryPane, &m_hTag, &m_hTagged, &m_hUncategorized, &m_hNoTags,
                        &m_hEdited, &m_hUnrated, &m_hNoColor, &m_hQuickSearch, &m_hStatus})
        *icon = QIcon();
    for (int i = 0; i < 5; ++i)
        m_hRating[i] = m_hColor[i] = QIcon();
    for (QIcon& icon : m_hAssign)
        icon = QIcon();
    m_imageList32.clear();
    m_imageList48.clear();
    for (QFont* font :
         {&m_fontInterface, &m_fontInterfaceItalic, &m_fontGui, &m_fontGuiItalic, &m_fontGuiBold})
        *font = QFont();
    m_loadingImage.reset();
}

QPixmap ResourceManager::LoadPicture(int resourceId) {
    return QPixmap(QStringLiteral(":/res/%1.png").arg(resourceId));
}

QImage ResourceManager::LoadBitmap(int resourceId) {
    return QImage(QStringLiteral(":/res/%1.png").arg(resourceId));
}

QPixmap ResourceManager::StripCell(const QImage& strip, int index) {
    if (index < 0 || (index + 1) * 16 > strip.width())
        return QPixmap();
    return QPixmap::fromImage(strip.copy(index * 16, 0, 16, 16));
}

void ResourceManager::LoadIcons() {
    m_hCategory = IconOf(454);
    m_hCategoryPane = IconOf(457);
    m_hTag = IconOf(456);
    m_hTagged = IconOf(458);
    m_hUncategorized = IconOf(511);
    m_hNoTags = IconOf(512);
    m_hEdited = IconOf(515);
    for (int i = 0; i < 5; ++i) {
        m_hRating[i] = IconOf(RatingIconId(i + 1));
        m_hColor[i] = IconOf(ColorIconId(i + 1));
    }
    m_hUnrated = IconOf(473);
    m_hNoColor = IconOf(474);
    const int assign[] = {475, 477, 476};
    for (int i = 0; i < 3; ++i)
        m_hAssign[i] = IconOf(assign[i]);
    m_hQuickSearch = IconOf(480);
    m_hStatus = IconOf(481);
}

void ResourceManager::LoadStrips() {
    m_stripRating = LoadBitmap(482);
    m_stripColor = LoadBitmap(483);
    m_stripMarks = LoadBitmap(484);
    m_stripStack = LoadBitmap(485);
    m_stripKinds = LoadBitmap(509);
    m_stripBadges = LoadBitmap(513);
    m_stripStatus = LoadBitmap(459);
    m_bmpRating = LoadBitmap(482);
    m_bmpColor = LoadBitmap(483);
    m_bmpMarks = LoadBitmap(484);
    m_bmpFrame = LoadBitmap(510);
    m_bmpBadges = LoadBitmap(513);
}

void ResourceManager::CreatePensAndBrushes() {
    m_penOuterBound = SolidPen(theSettings.m_crOuterBound, 1);
    m_penHiliOuterBound = SolidPen(theSettings.m_crHiliOuterBound, 1);
    m_penHoverOuterBound = SolidPen(theSettings.m_crHoverOuterBound, 1);
    m_penInnerBound = SolidPen(theSettings.m_crInnerBound, 1);
    m_penWideOuterBound = SolidPen(theSettings.m_crOuterBound, 2);
    m_brushHiliBackground = QBrush(FromColorRef(theSettings.m_crHiliBackground));
    m_brushHiliOuterBound = QBrush(FromColorRef(theSettings.m_crHiliOuterBound));
    m_penWideMark = SolidPen(theSettings.m_crMark, 2);
    m_penMark = SolidPen(theSettings.m_crMark, 1);
}

int ResourceManager::InterfaceFontHeight(int menuFontHeight) {
    const int height = qMax(qAbs(menuFontHeight) + 1, 12);
    return menuFontHeight < 0 ? -height : height;
}

QString ResourceManager::InterfaceFontFace(const QStringList& installed, const QString& systemFace) {
    for (const char* face : kInterfaceFaces)
        if (installed.contains(QLatin1String(face)))
            return QLatin1String(face);
    return systemFace;
}

void ResourceManager::CreateFonts() {
    const QFont menuFont = QApplication::font("QMenu");
    const int menuPixels = menuFont.pixelSize() > 0 ? menuFont.pixelSize() : QFontInfo(menuFont).pixelSize();
    m_fontInterface = menuFont;
    m_fontInterface.setFamily(InterfaceFontFace(QFontDatabase::families(), menuFont.family()));
    m_fontInterface.setPixelSize(qAbs(InterfaceFontHeight(-menuPixels)));
    m_fontInterfaceItalic = m_fontInterface;
    m_fontInterfaceItalic.setItalic(true);
    m_fontGui = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    m_fontGuiBold = m_fontGui;
    m_fontGuiBold.setWeight(QFont::Bold);
    m_fontGuiItalic = m_fontGui;
    m_fontGuiItalic.setItalic(true);
}

void ResourceManager::LoadNames() {
    static const char* const ratingKeys[] = {"1", "2", "3", "4", "5", "UNRATED"};
    static const char* const colorKeys[] = {"RED", "GREEN", "BLUE", "YELLOW", "PURPLE", "UNCOLORED"};
    for (int i = 0; i < 6; ++i) {
        m_strRatingNames[i] = CatalogueText(QStringLiteral("ID_RATING_%1").arg(QLatin1String(ratingKeys[i])));
        m_strColorNames[i] = CatalogueText(QStringLiteral("ID_COLOR_%1").arg(QLatin1String(colorKeys[i])));
    }
    m_strYes = GetLangText(UINT(6), QString(), QStringLiteral("Yes"));
    m_strNo = GetLangText(UINT(7), QString(), QStringLiteral("No"));
}

QIcon ResourceManager::GetVirtualPathInfo(const QString& path) const {
    QString rest;
    if (path.isEmpty())
        return QIcon();
    if (TakePrefix(path, "Category:\\", rest))
        return m_hCategory;
    if (TakePrefix(path, "Tag:\\", rest))
        return m_hTag;
    if (TakePrefix(path, "Rating:\\", rest))
        return GetRatingIcon(LeadingNumber(rest));
    if (TakePrefix(path, "Color:\\", rest))
        return GetColorIcon(LeadingNumber(rest));
    if (TakePrefix(path, "Special:\\", rest)) {
        if (rest == QLatin1String("tagged"))
            return m_hTagged;
        if (rest == QLatin1String("edited"))
            return m_hEdited;
        if (rest == QLatin1String("uncategorized"))
            return m_hUncategorized;
        if (rest == QLatin1String("notags"))
            return m_hNoTags;
        return QIcon();
    }
    if (TakePrefix(path, "QS:\\", rest))
        return m_hQuickSearch;
    return QIcon();
}

QIcon ResourceManager::GetRatingIcon(int value) const {
    return value >= 1 && value <= 5 ? m_hRating[value - 1] : m_hUnrated;
}

QIcon ResourceManager::GetColorIcon(int value) const {
    return value >= 1 && value <= 5 ? m_hColor[value - 1] : m_hNoColor;
}

QIcon ResourceManager::GetIcon(int resourceId) const {
    switch (resourceId) {
    case kIconCategory:
        return m_hCategory;
    case 457:
        return m_hCategoryPane;
    case kIconTag:
        return m_hTag;
    case kIconTagged:
        return m_hTagged;
    case kIconEdited:
        return m_hEdited;
    case kIconUncategorized:
        return m_hUncategorized;
    case kIconNoTags:
        return m_hNoTags;
    case kIconNotRated:
        return m_hUnrated;
    case kIconNoColor:
        return m_hNoColor;
    case kIconQuickSearch:
        return m_hQuickSearch;
    case 481:
        return m_hStatus;
    }
    for (int i = 0; i < 5; ++i) {
        if (resourceId == RatingIconId(i + 1))
            return m_hRating[i];
        if (resourceId == ColorIconId(i + 1))
            return m_hColor[i];
    }
    const int assign[] = {475, 477, 476};
    for (int i = 0; i < 3; ++i)
        if (resourceId == assign[i])
            return m_hAssign[i];
    return QIcon();
}

QImage ResourceManager::GetSysIconBitmap(int index) {
    if (index < 0)
        return QImage();
    auto found = m_sysIconBitmaps.constFind(index);
    if (found != m_sysIconBitmaps.constEnd())
        return *found;
    const QPixmap icon = ShellImageList::Get(SHIL_SMALL)->Pixmap(index);
    if (icon.isNull())
        return QImage();
    const QImage bitmap = icon.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    m_sysIconBitmaps.insert(index, bitmap);
    return bitmap;
}

CxImage* ResourceManager::GetLoadingImage() {
    if (m_loadingImage || m_strLoadingImageFile.isEmpty())
        return m_loadingImage.get();
    auto picture = std::make_unique<CxImage>();
    if (!picture->Load(m_strLoadingImageFile) || !picture->IsValid())
        return nullptr;
    QImage pixels = picture->GetQImage().convertToFormat(QImage::Format_ARGB32);
    {
        QPainter painter(&pixels);
        QFont font = m_fontGui;
        font.setPixelSize(24);
        painter.setFont(font);
        painter.setPen(Qt::black);
        const QString text = GetLangText(QStringLiteral("ID_LOADING_IMAGE"), QStringLiteral("QUORBEL"),
                                         QStringLiteral("Loading..."));
        painter.drawText(QRect(0, pixels.height() / 2 - 24, pixels.width(), 24 * 2),
                         Qt::AlignHCenter | Qt::AlignTop, text);
    }
    picture->SetQImage(pixels, 32);
    m_loadingImage = std::move(picture);
    return m_loadingImage.get();
}

int BadgeIndexFromKind(int k) {
    return k >= 0 && k <= 19 ? k : -1;
}
