/*
 * Keeps a list of gestures in memory and moves it to and from numbered key pairs in one settings
 * section. The file name has to be set before SetSection, which stores the section name, empties
 * the list and, unless told not to, loads it; loading and saving both use that stored file and
 * section. Lookups search only the list in memory, and changes reach the file only through
 * SaveGestureList.
 */
#include "QBUtils/Gesture.h"

#include "platform/ProfileFile.h"

namespace {

// Settings strings were read into a buffer of 520 characters.
constexpr qsizetype kMaxSettingLength = 519;

QString NameKey(int index) {
    return QStringLiteral("N%1").arg(index);
}

QString CommandKey(int index) {
    return QStringLiteral("C%1").arg(index);
}

} // namespace

bool CGestureList::SetSection(const QString& section, bool noLoad) {
    m_strSection = section;
    // Loading appends, so without this the previous section's gestures would stay in the list.
    Clean();
    if (!noLoad)
        LoadGestureList();
    return true;
}

void CGestureList::Clean() {
    m_gestures.clear();
}

int CGestureList::GetCmdFromName(const QString& text) const {
    for (const auto& gesture : m_gestures)
        if (gesture->m_strName == text)
            return gesture->m_nCmd;
    return 0;
}

bool CGestureList::SaveGestureList() const {
    bool written = true;
    int index = 0;
    for (const auto& gesture : m_gestures) {
        if (gesture->m_strName.isEmpty())
            continue;
        // The index counts written gestures, not list positions: the texts "L", "", "R" give N0=L,
        // N1=R and an empty N2. A failed write does not stop the later ones.
        written &= WritePrivateProfileString(m_strSection, NameKey(index), gesture->m_strName, m_strFile);
        written &= WritePrivateProfileString(m_strSection, CommandKey(index),
                                             QString::number(gesture->m_nCmd), m_strFile);
        ++index;
    }
    written &= WritePrivateProfileString(m_strSection, NameKey(index), QString(""), m_strFile);
    return written;
}

bool CGestureList::LoadGestureList() {
    for (int index = 0;; ++index) {
        const QString text = GetPrivateProfileString(m_strSection, NameKey(index), QString(), m_strFile)
                                 .left(kMaxSettingLength);
        if (text.isEmpty())
            break;
        const int command = GetPrivateProfileInt(m_strSection, CommandKey(index), 0, m_strFile);
        m_gestures.push_back(std::make_unique<CGesture>(text, command));
    }
    return true;
}

void CGestureList::AddGesture(CGesture* gesture) {
    if (gesture)
        m_gestures.emplace_back(gesture);
}

bool CGestureList::LoadDefaultGestureList() {
    Clean();
    return true;
}
