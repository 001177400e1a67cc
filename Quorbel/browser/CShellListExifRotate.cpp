// The orientation badge of a cell: after a question, the file (or the selected files, when the
// clicked one is selected) is turned upright by its EXIF orientation, losslessly and for good.
// Read-only files cannot be rotated: alone they are refused, in a selection they are left out.
#include "QBCommon/MessageBoxes.h"
#include "QBUtils/LangHelper.h"
#include "Quorbel/browser/CShellListCtrl.h"
#include "Quorbel/catalogue/CItemFile.h"
#include "Quorbel/shell/WorkView.h"

namespace {

QString ListText(const char* key, const char* english) {
    return GetLangText(QString::fromLatin1(key), QStringLiteral("LIST"), QString::fromUtf8(english));
}

void ShowReadOnlyRefusal() {
    QBAfxMessageBox(ListText("ID_ROTATE_READONLY",
                             "Read-only images can not be rotated.\n\n"
                             "If you wish to rotate the images, please make all writable."),
                    MB_OK | MB_ICONEXCLAMATION);
}

} // namespace

void CShellListCtrl::RotateFilesByExif(CItemFile* item) {
    if (!item)
        return;
    const bool selected = IsPositionSelected(item->GetPosition());
    bool someReadOnly = false;
    if (selected) {
        QList<CItemFile*> rotatable;
        int readOnly = 0;
        GetSelectedRotatableImages(rotatable, &readOnly);
        if (readOnly >= rotatable.size()) {
            ShowReadOnlyRefusal();
            return;
        }
        someReadOnly = readOnly > 0;
    } else if (item->IsReadOnly()) {
        ShowReadOnlyRefusal();
        return;
    }
    const QString question =
        someReadOnly
            ? ListText("ID_CLEAR_ORITATION_READONLY",
                       "Rotate image file permanently?\n\nThis will rotate the original file and update "
                       "the EXIF information. Read-only images will be excluded.")
            : ListText("ID_CLEAR_ORITATION", "Rotate image file permanently?\n\nThis will rotate the "
                                             "original file and update the EXIF information.");
    if (QBAfxMessageBox(question, MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
        return;
    ApplyExifRotation(selected ? nullptr : item);
}

void CShellListCtrl::ApplyExifRotation(CItemFile* item) {
    // The work view's transformation takes the selected writable pictures, so read-only ones stay.
    CWorkView* view = GetTabActiveView();
    if (!view)
        return;
    if (item)
        view->ApplyLosslessTransformToItem(item);
    else
        view->ApplyLosslessTransform(0);
}
