// The file list's view filters: one kind of file, one catalogue condition or one extension, and
// the extensions the by-type menus offer.
#include <algorithm>

#include "QBUtils/Settings.h"
#include "Quorbel/browser/CShellListCtrl.h"
#include "Quorbel/catalogue/CItemFolder.h"

namespace {

// The code a new list starts with: the last filter chosen in any tab.
void StoreFilterCode(quint32 code) {
    theSettings.m_nFilter = int(code);
    theSettings.WriteSetting(QStringLiteral("Filters"), QStringLiteral("Filter"), int(code));
}

constexpr quint32 kCatalogueConditionBit = 0x400;

} // namespace

void CShellListCtrl::ShowAllTypes() {
    m_bQuickFilter = false;
    m_strQuickFilter.clear();
    m_nFilterMask = CItemFolder::kFilterAllFiles;
    StoreFilterCode(m_nFilterMask);
    ReloadFolder();
}

void CShellListCtrl::SetTypeFilter(quint32 kind) {
    m_bQuickFilter = true;
    m_strQuickFilter.clear();
    m_nFilterMask = kind;
    StoreFilterCode(m_nFilterMask);
    ReloadFolder();
}

void CShellListCtrl::SetAttributeFilter(quint16 condition) {
    m_bQuickFilter = true;
    m_strQuickFilter.clear();
    m_nFilterMask = (quint32(condition) << 16) | kCatalogueConditionBit;
    StoreFilterCode(m_nFilterMask);
    ReloadFolder();
}

void CShellListCtrl::SetExtensionFilter(const QString& extension) {
    m_bQuickFilter = !extension.isEmpty();
    m_strQuickFilter = extension;
    ReloadFolder();
}

QHash<QString, QString> CShellListCtrl::GetExtensionMap() const {
    if (m_pSource && !m_pSource->GetExtensionTypes().isEmpty())
        return m_pSource->GetExtensionTypes();
    return m_extensionTypes;
}

QStringList CShellListCtrl::GetExtensionList() {
    // While an extension filter is in force the source knows every extension of the folder, not
    // only the one shown.
    if (!m_pSource || m_pSource->GetExtensionTypes().isEmpty())
        return BuildExtensionList();
    m_extensions = m_pSource->GetExtensionTypes().keys();
    // In ascending order, as the menus and their commands number them.
    std::sort(m_extensions.begin(), m_extensions.end());
    return m_extensions;
}
