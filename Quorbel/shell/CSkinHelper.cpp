/*
 * Holds one registry behind a file-level pointer, which GetInstance sets on demand and
 * DeleteInstance clears.
 */
#include "Quorbel/shell/CSkinHelper.h"

#include <new>

namespace {

CSkinHelper* g_pSkinHelper = nullptr;

} // namespace

CSkinHelper* CSkinHelper::GetInstance() {
    if (!g_pSkinHelper)
        g_pSkinHelper = new (std::nothrow) CSkinHelper;
    return g_pSkinHelper;
}

CSkinHelper* CSkinHelper::Instance() {
    return g_pSkinHelper;
}

void CSkinHelper::DeleteInstance() {
    delete g_pSkinHelper;
    g_pSkinHelper = nullptr;
}

bool CSkinHelper::Init(const QHash<int, QString>& commandNames, const QString& skinRoot) {
    // Rows are added to those already held, so a second Init keeps names whose ids it does not
    // bring.
    for (auto it = commandNames.begin(); it != commandNames.end(); ++it)
        m_names.insert(UINT(it.key()), it.value());
    m_strSkinRoot = skinRoot;
    return true;
}
