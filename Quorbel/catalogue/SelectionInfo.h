#pragma once
// The summaries of a selection that the panes show: the list resets a record (Reset, or a fresh
// one) and merges every selected item into it with CItemFile::MergeFileInfo or MergeCatalogInfo.
//
// Merge rule: a state word is -1 while nothing is merged and -2 once the merged items differ.
// Integer fields are their own state (-1 and -2 are no real values); a text has a state word of
// its own beside it, 0 once a text is merged. Merging a value: -2 stays; -1 takes the value;
// anything else becomes -2 when the value differs (texts compared with case).
#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <array>

class CItemFile;

inline constexpr int kMergeEmpty = -1;
inline constexpr int kMergeDiffers = -2;

// Merges an integer field that is its own state.
inline void MergeValue(int& state, int value) {
    if (state == kMergeDiffers)
        return;
    if (state == kMergeEmpty)
        state = value;
    else if (state != value)
        state = kMergeDiffers;
}

// Merges a text under its state word.
inline void MergeText(int& state, QString& text, const QString& value) {
    if (state == kMergeDiffers)
        return;
    if (state == kMergeEmpty) {
        state = 0;
        text = value;
    } else if (text != value) {
        state = kMergeDiffers;
    }
}

// The picture group: the size and the resolution are each one merged value of two ints.
struct SelectionImagePart {
    int sizeState = kMergeEmpty;
    int width = 0;
    int height = 0;
    int imageType = kMergeEmpty;
    int bpp = kMergeEmpty;
    int frameCount = kMergeEmpty;
    int resolutionState = kMergeEmpty;
    int xDpi = 0;
    int yDpi = 0;
};

// One state and one text per field: camera make, camera model, date and time, orientation,
// exposure program, F-number, exposure time, flash, focal length, ISO speed, exposure bias,
// metering mode, white balance.
struct SelectionExifPart {
    static constexpr int kFields = 13;
    std::array<int, kFields> states;
    std::array<QString, kFields> texts;
    SelectionExifPart() { states.fill(kMergeEmpty); }
};

// The EXIF part alone back to nothing merged.
inline void ResetSelectionExifInfo(SelectionExifPart& exif) {
    exif = SelectionExifPart();
}

// Lens, artist and digitising date; overallState becomes -2 when any of them differs.
struct SelectionExtraExifPart {
    static constexpr int kFields = 3;
    std::array<int, kFields> states;
    int overallState = kMergeEmpty;
    std::array<QString, kFields> texts;
    SelectionExtraExifPart() { states.fill(kMergeEmpty); }
};

// One state and one text per field of the GPS position: latitude, longitude, altitude and the map
// datum (which no row shows).
struct SelectionGpsPart {
    static constexpr int kFields = 4;
    std::array<int, kFields> states;
    std::array<QString, kFields> texts;
    SelectionGpsPart() { states.fill(kMergeEmpty); }
};

struct SelectionFileInfo {
    int folderState = kMergeEmpty;
    QString folder;
    int fileCount = 0;
    int folderCount = 0;
    // Selected stacks; their members count as files or folders.
    int stackCount = 0;
    quint64 totalSize = 0;
    // Folders of the selection, which the task pane's folder-size worker sizes later.
    QStringList folderPaths;
    int typeNameState = kMergeEmpty;
    QString typeName;
    // 0 none, 1 all, 2 some of the items merged.
    int readOnly = kMergeEmpty;
    int hidden = kMergeEmpty;
    int imageState = kMergeEmpty;
    SelectionImagePart image;
    int exifState = kMergeEmpty;
    SelectionExifPart exif;
    int extraExifState = kMergeEmpty;
    SelectionExtraExifPart extraExif;
    int overallState = kMergeEmpty;
    std::array<QString, 3> overallTexts;
    // 0 while every item merged has EXIF data with a position (latitude and longitude).
    int gpsState = kMergeEmpty;
    SelectionGpsPart gps;
    // The items merged, in list order (not owned).
    QList<CItemFile*> items;

    void Reset() { *this = SelectionFileInfo(); }
};

struct SelectionCatalogInfo {
    int itemCount = 0;
    int fileCount = 0;
    int folderCount = 0;
    // Selected stacks; their members count as items and files.
    int stackCount = 0;
    int tagged = kMergeEmpty;
    int rating = kMergeEmpty;
    int color = kMergeEmpty;
    int tagState = kMergeEmpty;
    QString tagText;
    int categoryState = kMergeEmpty;
    QString categoryText;
    int authorState = kMergeEmpty;
    QString author;
    int captionState = kMergeEmpty;
    QString caption;
    int notesState = kMergeEmpty;
    QString notes;
    // The selected entries merged, a stack once as the stack item (not owned).
    QList<CItemFile*> items;

    void Reset() { *this = SelectionCatalogInfo(); }
};
