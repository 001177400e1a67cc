// The file list and the frame's film strip, which shows the list's own item objects.
#include <QFileInfo>

#include "Quorbel/browser/CShellListCtrl.h"
#include "Quorbel/catalogue/AppServices.h"
#include "Quorbel/catalogue/CItemFile.h"
#include "Quorbel/catalogue/CItemFolder.h"
#include "Quorbel/picture/CFilmstripListCtrl.h"

namespace {

// The cast gives null when the window is missing or of another class, so both callers test the
// result.
CFilmstripListCtrl* FrameFilmstrip() {
    return qobject_cast<CFilmstripListCtrl*>(GetAppServices()->GetFilmStripWindow());
}

} // namespace

// Empties the strip only if it shows this list's source. No value means it was left alone; an
// empty name means it was cleared with no item selected.
std::optional<QString> CShellListCtrl::ReleaseFilmstrip() {
    CFilmstripListCtrl* strip = FrameFilmstrip();
    if (!strip || !m_pSource || strip->GetShownSource() != m_pSource)
        return std::nullopt;
    const int index = strip->GetSelectedIndex();
    CItemFile* selected = index >= 0 ? strip->GetItemAt(index) : nullptr;
    // Taken before ClearItems, and as text, so that RefillFilmstrip can look the item up again by
    // name.
    const QString name = selected ? QFileInfo(selected->GetPath()).fileName() : QString();
    strip->ClearItems();
    return name;
}

void CShellListCtrl::RefillFilmstrip(const std::optional<QString>& shown) {
    CFilmstripListCtrl* strip = FrameFilmstrip();
    if (!shown || !strip || !m_pSource)
        return;
    strip->SetItems(m_pSource, shown->isEmpty() ? nullptr : FindItemByName(*shown));
}
