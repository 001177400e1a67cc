#pragma once
// The picture object of the program: pixels, the bits per pixel the file had, palette,
// transparency, alpha, a selection mask, animation frames, resolution, codec options, the EXIF
// orientation read while loading, a progress counter and an escape flag.
//
// Pixels live in one QImage whose format follows the bits per pixel:
//   1, 4 or 8 bpp  -> QImage::Format_Indexed8 with the palette as its colour table (at most 2, 16,
//                     256 entries); palette pictures never use Qt's Mono formats, so pixel code
//                     handles exactly two layouts
//   24 bpp         -> QImage::Format_RGB32, or Format_ARGB32 (not premultiplied) while an alpha
//                     channel exists
// The selection is a separate 8-bit mask of the same size (255 selected, 0 not).
//
// Threads: an object is used by one thread at a time. Only SetEscape may be called from another
// thread while a decode, shrink or transform runs; the running call then returns false early.
#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QString>
#include <QVector>

#include <array>
#include <atomic>
#include <memory>
#include <vector>

#include "platform/Rect.h"
#include "platform/image/ImageCodec.h"
#include "platform/image/ImageFormats.h"

class QIODevice;
class QPainter;

// Receives the progress of long operations (0..100) of every picture it is attached to.
// The picture library's progress callback: the last value told (0 at first) is kept; Begin tells 0.
// The value is an atomic read and written relaxed, as reporters on several threads may share one.
class CxImageProgress {
public:
    virtual ~CxImageProgress() = default;
    virtual void Begin() { SetProgress(0); }
    virtual long GetProgress() const { return m_value.load(std::memory_order_relaxed); }
    virtual void SetProgress(long value) { m_value.store(value, std::memory_order_relaxed); }
    virtual void End() {}

protected:
    std::atomic<long> m_value{0};
};

// Decodes refuse pictures larger than this (width x height), so a hostile header cannot make us
// allocate gigabytes; 256 megapixels is 1 GiB of 32-bit pixels.
constexpr qint64 kMaxImagePixels = qint64(256) * 1024 * 1024;

class CxImage {
public:
    CxImage() = default;
    explicit CxImage(int imageType);
    // Loads the file as imageType (0: from the extension); check IsValid.
    CxImage(const QString& fileName, int imageType);
    // Adopts Qt pixels; bpp 0 takes the bits per pixel from the QImage's format.
    explicit CxImage(const QImage& image, int bpp = 0);
    // copyPixels false gives an empty picture of the same size, format and options.
    CxImage(const CxImage& src, bool copyPixels = true, bool copySelection = true, bool copyAlpha = true);
    CxImage& operator=(const CxImage& src);
    ~CxImage();

    // --- creating, loading and saving ---
    bool Create(int width, int height, int bpp, int imageType = 0);
    void Destroy();
    // Copies pixels, facts and options and, as asked, selection and alpha; not the frames.
    void Copy(const CxImage& src, bool copyPixels = true, bool copySelection = true, bool copyAlpha = true);
    // Takes Qt pixels; bpp 0 takes the bits per pixel from the QImage's format.
    bool SetQImage(const QImage& image, int bpp = 0);
    // Takes what a codec decoded: pixels in any Qt format and the file's facts.
    bool SetDecoded(QImage image, const ImageCodecInfo& info, int imageType);
    // The facts a codec writes besides the pixels.
    ImageCodecInfo GetCodecInfo() const;

    // imageType 0 takes the format from the extension, else from the content.
    bool Load(const QString& fileName, int imageType = 0);
    // imageType 0 takes the format from the content.
    bool Decode(const QByteArray& data, int imageType);
    // A smaller rendition of at least boxWidth x boxHeight, upright, where the format's codec has
    // one (camera files, JPEG 2000), else the whole picture; fullWidth/fullHeight receive the full size.
    bool LoadFitted(const QString& fileName, int imageType, int boxWidth, int boxHeight, int* fullWidth,
                    int* fullHeight);
    // Writes through a temporary file beside the target, renamed over it only on success.
    bool Save(const QString& fileName, int imageType) const;
    bool Encode(QByteArray& out, int imageType) const;
    // Writes pictures as the pages of one file (multi-page TIFF), with the codec option of the
    // first; false with a reason when the format's codec cannot write pages.
    static bool EncodePages(const std::vector<const CxImage*>& pages, int imageType, QByteArray& out,
                            QString* error = nullptr);
    static bool SavePages(const std::vector<const CxImage*>& pages, const QString& fileName, int imageType,
                          QString* error = nullptr);
    // Reads the header only: afterwards GetWidth, GetHeight, GetType and GetNumFrames describe the
    // file but the picture holds no pixels (IsValid false).
    bool CheckFormat(QIODevice& in, int imageType = 0);
    bool CheckFormat(const QByteArray& data, int imageType = 0);

    static int GetTypeIdFromName(const QString& extension);

    // --- frames and pages ---
    // Number of frames or pages of the file last loaded or checked.
    int GetNumFrames() const { return m_numFrames; }
    // The frame or page that the next Load decodes.
    void SetFrame(int frame) { m_frame = frame; }
    int GetFrame() const { return m_frame; }
    // When set, Load of an animation keeps every frame (GetFrame(i)); the object shows frame 0.
    void SetRetreiveAllFrames(bool flag) { m_retrieveAllFrames = flag; }
    bool GetRetreiveAllFrames() const { return m_retrieveAllFrames; }
    CxImage* GetFrame(int index) const;
    int GetFrameDelay() const { return m_frameDelay; }
    void SetFrameDelay(int delayMs) { m_frameDelay = delayMs; }
    const std::vector<std::unique_ptr<CxImage>>& Frames() const { return m_frames; }
    void AddFrame(std::unique_ptr<CxImage> frame);

    // --- facts ---
    bool IsValid() const { return !m_pixels.isNull(); }
    int GetWidth() const { return IsValid() ? m_pixels.width() : m_headerWidth; }
    int GetHeight() const { return IsValid() ? m_pixels.height() : m_headerHeight; }
    int GetBpp() const { return m_bpp; }
    int GetType() const { return m_type; }
    void SetType(int imageType) { m_type = imageType; }
    // Bytes of one row as a device-independent bitmap of GetBpp bits (rows padded to 4 bytes).
    qint64 GetEffWidth() const;
    // Bytes of the bitmap: header, palette and pixel rows.
    qint64 GetSize() const;
    bool IsGrayScale() const;
    int GetXDPI() const { return m_xDpi; }
    int GetYDPI() const { return m_yDpi; }
    void SetXDPI(int dpi);
    void SetYDPI(int dpi);
    // EXIF orientation read while loading (1..8), 0 when the file has none.
    int GetOrientation() const { return m_orientation; }
    void SetOrientation(int orientation) { m_orientation = orientation; }
    const QString& GetLastError() const { return m_lastError; }
    void SetLastError(const QString& text) const { m_lastError = text; }

    // --- pixels ---
    const QImage& GetQImage() const { return m_pixels; }
    // Writable pixels; code that writes through it keeps the format rules of the class comment.
    QImage& QImagePixels() { return m_pixels; }
    // The picture as Qt draws it (ARGB32 premultiplied when alpha exists, else RGB32 or indexed).
    QImage ToQImage() const;
    QRgb GetPixelColor(int x, int y, bool getAlpha = true) const;
    void SetPixelColor(int x, int y, QRgb color, bool setAlpha = false);
    int GetPixelIndex(int x, int y) const;
    void SetPixelIndex(int x, int y, int index);
    void Clear(quint8 value = 0);

    // --- palette and transparency ---
    int GetNumColors() const { return m_bpp <= 8 ? m_pixels.colorCount() : 0; }
    QVector<QRgb> GetPalette() const { return m_bpp <= 8 ? m_pixels.colorTable() : QVector<QRgb>(); }
    void SetPalette(const QVector<QRgb>& palette);
    void SetGrayPalette();
    int GetTransIndex() const { return m_transIndex; }
    void SetTransIndex(int index) { m_transIndex = index; }
    QRgb GetTransColor() const;
    void SetTransColor(QRgb color) { m_transColor = color; }

    // --- colour depth ---
    // To 1, 4 or 8 bits: a fixed palette (black and white, or grey levels / a colour cube when
    // none is given), with Floyd-Steinberg error diffusion when asked.
    bool DecreaseBpp(int bpp, bool errorDiffusion, const QVector<QRgb>* palette = nullptr,
                     int colorsImportant = 0);
    bool IncreaseBpp(int bpp);
    bool GrayScale();

    // --- geometry (out given: the result goes there and this picture is unchanged) ---
    bool Mirror(bool mirrorSelection = true, bool mirrorAlpha = true);
    bool Flip(bool flipSelection = true, bool flipAlpha = true);
    bool RotateLeft(CxImage* out = nullptr);
    bool RotateRight(CxImage* out = nullptr);
    bool Rotate180(CxImage* out = nullptr);
    // mode: 1 nearest neighbour, 2 bilinear (point-sampled), anything else a smooth (area-averaging)
    // resample.
    bool Resample(int newWidth, int newHeight, int mode = 1, CxImage* out = nullptr);
    // Fast quality shrink by area averaging; fails when either side would grow.
    bool QIShrink(int newWidth, int newHeight, CxImage* out = nullptr, bool changeBpp = false);
    bool Crop(const QBRect& rect, CxImage* out = nullptr);

    // Draws the picture stretched into rect; returns 1 on success, 0 otherwise.
    long Draw2(QPainter* painter, const QBRect& rect) const;

    // --- selection ---
    bool SelectionIsValid() const { return !m_selection.isNull(); }
    bool SelectionCreate();
    bool SelectionDelete();
    bool SelectionClear(quint8 level = 0);
    bool SelectionAddRect(const QBRect& rect, quint8 level = 255);
    bool SelectionIsInside(int x, int y) const;
    QBRect SelectionGetBox() const { return m_selectionBox; }
    const QImage& GetSelection() const { return m_selection; }

    // --- alpha ---
    bool AlphaIsValid() const { return m_bpp > 8 && m_pixels.format() == QImage::Format_ARGB32; }
    bool AlphaCreate();
    void AlphaDelete();
    void AlphaSet(quint8 level);
    quint8 AlphaGet(int x, int y) const;
    void AlphaSet(int x, int y, quint8 level);
    // A palette with transparent entries (8-bit PNG, GIF with transparency).
    bool AlphaPaletteIsValid() const;

    // --- codec options ---
    void SetJpegQualityF(float quality) { m_jpegQuality = quality; }
    float GetJpegQualityF() const { return m_jpegQuality; }
    void SetJpegQuality(int quality) { m_jpegQuality = float(quality); }
    int GetJpegQuality() const { return int(m_jpegQuality + 0.5f); }
    bool SetCodecOption(quint32 option, int imageType = 0);
    quint32 GetCodecOption(int imageType = 0) const;

    // --- pixel operations (CxImageAdjust.cpp, CxImageFilters.cpp, CxImageGeometry.cpp,
    // CxImageText.cpp; the arithmetic is described in docs/image-operations.md) ---
    // Every operation changes only the selected pixels when a selection exists (weighted by its
    // level), reads beyond the edges as the nearest edge pixel, runs its rows on all cores for large
    // pictures and returns false at once when the escape flag is set. Palette pictures become 24 bits
    // first, except that point operations without a selection change the palette alone.
    enum InterpolationMethod {
        IM_NEAREST_NEIGHBOUR = 1,
        IM_BILINEAR = 2,
        IM_BSPLINE = 3,
        IM_BICUBIC = 4,
        IM_BICUBIC2 = 5,
        IM_LANCZOS = 6,
        IM_BOX = 7,
        IM_HERMITE = 8,
        IM_MITCHELL = 15,
        IM_CATROM = 16,
    };
    // What an interpolation reads outside the picture.
    enum OverflowMethod {
        OM_COLOR = 1,
        OM_BACKGROUND = 2,
        OM_TRANSPARENT = 3,
        OM_WRAP = 4,
        OM_REPEAT = 5,
        OM_MIRROR = 6,
    };
    // What DrawStringEx2 draws: the text, font, colours, alignment and background box.
    struct tagCxTextInfo {
        QString text;
        QFont font;
        QColor textColor = Qt::black;
        Qt::Alignment alignment = Qt::AlignLeft;
        bool smooth = true;           // antialiased glyphs
        bool opaque = false;          // draw a background box behind the text
        QColor backColor = Qt::white; // the box's colour
        float backOpacity = 1.0f;     // 0 transparent to 1 solid
        qint32 backOutline = 0;       // outline width of the box in pixels
        qint32 backRound = 0;         // corner rounding of the box in percent

        friend bool operator==(const tagCxTextInfo&, const tagCxTextInfo&) = default;
    };

    // Colour spaces packed into a QRgb: HSL as (hue, saturation, lightness) on 0..255, YUV as
    // (Y, U, V) with U and V centred on 128.
    static QRgb RGBtoHSL(QRgb color);
    static QRgb HSLtoRGB(QRgb hsl);
    static QRgb RGBtoYUV(QRgb color);
    static QRgb YUVtoRGB(QRgb yuv);
    // Counts per level (256 entries each, any may be null) of the three channels in colour space
    // 0 (RGB) or 2 (YUV: red counts Y, green U, blue V) and of the luminance; false when invalid.
    bool Histogram(qint64* red, qint64* green, qint64* blue, qint64* gray, int colorSpace = 0) const;

    // point operations (CxImageAdjust.cpp)
    bool Negative();
    bool Light(int brightness, int contrast = 0);
    bool Gamma(float gamma);
    bool GammaRGB(float red, float green, float blue);
    bool ShiftRGB(int red, int green, int blue);
    bool Threshold(quint8 level);
    bool Threshold2(quint8 level, bool direction, QRgb background, bool setAlpha = false);
    bool Solarize(quint8 level = 128, bool linkedChannels = true);
    bool HSL(int hue, int saturation, int lightness);
    // colorSpace 1 HSL (saturation added), 2 YUV (chroma scaled by (100 + saturation) / 100).
    bool Saturate(int saturation, int colorSpace = 1);
    bool ColorTone(quint8 hue);
    bool Colorize(quint8 hue, quint8 saturation, float blend = 1.0f);
    bool HistogramLog();
    bool HistogramRoot();
    bool HistogramEqualize();
    bool HistogramNormalize();
    // method 0 one range from the luminance, 1 a range per channel, 2 the luminance in YUV;
    // threshold is the share of pixels clipped at each end.
    bool HistogramStretch(int method = 0, double threshold = 0.0);
    bool RedEyeRemove(float strength = 0.8f);
    bool Noise(int level);
    bool Dither(int method = 0);

    // neighbourhood filters (CxImageFilters.cpp)
    // kernel holds size x size weights; the result is sum / factor + offset.
    bool Filter(const int* kernel, int size, int factor, int offset);
    bool GaussianBlur(float radius = 1.0f, CxImage* out = nullptr);
    bool Median(int size = 3);
    bool Dilate(int size = 3);
    bool Erode(int size = 3);
    bool Edge(int size = 2);
    bool Contour();
    bool Jitter(int radius = 2);
    bool TextBlur(quint8 threshold = 100, quint8 decay = 2, quint8 depth = 5, bool horizontal = true,
                  bool vertical = true);
    bool SelectiveBlur(float radius = 1.0f, quint8 threshold = 25);
    bool UnsharpMask(float radius = 5.0f, float amount = 0.5f, int threshold = 0);
    bool AdaptiveThreshold(int method = 0, int boxSize = 64, const CxImage* contrastMask = nullptr,
                           int bias = 0, float globalLocalBalance = 0.5f);
    // Mixes other (same size) into this picture by weight / 255 per pixel, weight an 8-bit picture
    // of the same size.
    bool MixByWeight(const CxImage& other, const QImage& weight);

    // geometry (CxImageGeometry.cpp)
    bool Resample2(int newWidth, int newHeight, int interpolation = IM_BICUBIC2, int overflow = OM_REPEAT,
                   CxImage* out = nullptr, bool disableAveraging = false);
    // Turns anticlockwise by angle degrees; fill (null: transparent black) serves OM_COLOR and
    // OM_BACKGROUND.
    bool Rotate2(float angle, CxImage* out = nullptr, int interpolation = IM_BICUBIC,
                 int overflow = OM_BACKGROUND, const QRgb* fill = nullptr, bool optimizeRightAngles = true,
                 bool keepSize = false);
    bool Skew(float xGain, float yGain, int xPivot = 0, int yPivot = 0, bool interpolate = false);
    // type 0 pinch, 1 punch, 2 swirl, 3 cylinder, 4 bathroom; radius 0 takes the largest circle.
    bool CircleTransform(int type, long radius = 0, float factor = 1.0f);
    bool Expand(int left, int top, int right, int bottom, QRgb canvasColor, CxImage* out = nullptr);
    // Adds the ellipse inside rect (top-down rows) to the selection at level.
    bool SelectionAddEllipse(const QBRect& rect, quint8 level = 255);

    // text (CxImageText.cpp): draws into the picture at (x, y) within width x height; painter is
    // unused (the picture is its own device). Returns non-zero on success.
    long DrawStringEx2(QPainter* painter, int x, int y, const tagCxTextInfo& info, int width, int height,
                       bool setAlpha = false);

    // --- progress and escape ---
    void SetImgProgress(CxImageProgress* progress) { m_progressSink = progress; }
    CxImageProgress* GetImgProgress() const { return m_progressSink; }
    void SetProgress(long value);
    long GetProgress() const { return m_progress; }
    void SetEscape(long value) { m_escape.store(value, std::memory_order_relaxed); }
    long GetEscape() const { return m_escape.load(std::memory_order_relaxed); }

private:
    void ResetFacts();
    bool Escaped() const { return GetEscape() != 0; }
    bool Transformed(const QTransform& t, CxImage* out);
    // The pixels as 24 bits (palette pictures converted), for operations that make new pixels.
    QImage TrueColourPixels() const;
    // Takes new 24-bit pixels into out (facts copied from this) or into this; no selection.
    void AdoptResult(const QImage& pixels, CxImage* out);
    void DecodeAllFrames(const ImageCodec& codec, const QByteArray& data, int imageType);

    QImage m_pixels;
    QImage m_selection;
    QBRect m_selectionBox;
    int m_bpp = 0;
    int m_type = CXIMAGE_FORMAT_UNKNOWN;
    int m_headerWidth = 0;
    int m_headerHeight = 0;
    int m_xDpi = 96;
    int m_yDpi = 96;
    int m_orientation = 0;
    int m_transIndex = -1;
    QRgb m_transColor = 0;
    int m_frame = 0;
    int m_numFrames = 0;
    int m_frameDelay = 0;
    bool m_retrieveAllFrames = false;
    std::vector<std::unique_ptr<CxImage>> m_frames;
    float m_jpegQuality = 90.0f;
    std::array<quint32, CMAX_IMAGE_FORMATS> m_codecOptions{};
    CxImageProgress* m_progressSink = nullptr;
    long m_progress = 0;
    std::atomic<long> m_escape{0};
    mutable QString m_lastError;
};
