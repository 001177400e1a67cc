// Attributes, drives, shell attributes and icons of a file item.
#include <fcntl.h>
#include <sys/stat.h>

#include "QBCommon/Paths.h"
#include "QBCommon/SystemQueries.h"
#include "QBUtils/Settings.h"
#include "Quorbel/catalogue/CItemFile.h"
#include "Quorbel/catalogue/FileStatus.h"
#include "Quorbel/catalogue/ShellLocation.h"
#include "platform/shell/HiddenNames.h"
#include "platform/shell/PathEncoding.h"
#include "platform/shell/ShellFolder.h"
#include "platform/shell/ShellIcons.h"

namespace {

bool IsMountPoint(const QByteArray& native) {
    struct statx sx {};
    if (::statx(AT_FDCWD, native.constData(), 0, STATX_TYPE | STATX_INO, &sx) != 0 || !S_ISDIR(sx.stx_mode))
        return false;
    if (sx.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT)
        return sx.stx_attributes & STATX_ATTR_MOUNT_ROOT;
    struct stat own {
    }, parent{};
    return ::stat(native.constData(), &own) == 0 && ::stat((native + "/..").constData(), &parent) == 0 &&
           (own.st_dev != parent.st_dev || own.st_ino == parent.st_ino);
}

} // namespace

bool CItemFile::IsFolder() {
    return (GetAttributes() & kAttrDirectory) || IsDrive();
}

bool CItemFile::IsLinkToFolder() {
    if (IsFolder() || !IsLink())
        return false;
    FileStatus status;
    return ReadFileStatus(GetTargetPath(), status) && status.IsDirectory();
}

bool CItemFile::IsFile() {
    return !IsFolder();
}

bool CItemFile::IsTextFile() {
    if (!IsFile())
        return false;
    const QString ext = GetExt().toUpper();
    return !ext.isEmpty() && theSettings.m_strPreviewText.contains(ext);
}

bool CItemFile::IsReadOnly() {
    return GetAttributes() & kAttrReadOnly;
}

bool CItemFile::IsHidden() {
    return GetAttributes() & kAttrHidden;
}

bool CItemFile::IsFixedDrive() {
    return GetDriveType() == kDriveFixed;
}

bool CItemFile::IsRemovableDrive() {
    return GetDriveType() == kDriveRemovable;
}

bool CItemFile::IsDrive() {
    const int type = GetDriveType();
    return type == kDriveRemovable || type == kDriveFixed || type == kDriveCdrom;
}

bool CItemFile::IsCdromDrive() {
    return GetDriveType() == kDriveCdrom;
}

bool CItemFile::IsLink() {
    return GetShellAttributes() & SFGAO_LINK;
}

bool CItemFile::IsDisplayable() {
    return true;
}

void CItemFile::SetAttributes(quint8 attributes) {
    QMutexLocker locker(&m_lock);
    m_attributes = attributes;
}

quint8 CItemFile::GetAttributes() {
    QMutexLocker locker(&m_lock);
    return m_attributes;
}

quint32 CItemFile::GetShellAttributes() {
    {
        QMutexLocker locker(&m_lock);
        if (m_shellAttributesValid)
            return m_shellAttributes;
    }
    const quint32 answer = ReadShellAttributes();
    QMutexLocker locker(&m_lock);
    if (!m_shellAttributesValid) {
        if (answer)
            m_shellAttributes = answer;
        m_shellAttributesValid = 1;
    }
    return m_shellAttributes;
}

// Everything the shell knows of the entry except whether a folder has sub-folders, which costs a
// look inside it.
quint32 CItemFile::ReadShellAttributes() {
    constexpr quint32 wanted = ~quint32(SFGAO_HASSUBFOLDER);
    if (const auto location = Location())
        return location->parentFolder ? location->parentFolder->GetAttributesOf(location->relative, wanted)
                                      : 0;
    const QString path = GetPath();
    return path.isEmpty() ? 0
                          : ShellFolder::AttributesOfPath(path, ReadHiddenNames(_GetPathName(path)), wanted);
}

void CItemFile::SetShellAttributes(quint32 attributes) {
    QMutexLocker locker(&m_lock);
    m_shellAttributes = attributes;
}

// Only a mount point is a drive, of the type of the file system mounted there; every other path,
// a folder below one included, is none.
int CItemFile::GetDriveType() {
    {
        QMutexLocker locker(&m_lock);
        if (m_driveType >= 0)
            return m_driveType;
    }
    const int type = ReadDriveType();
    if (type == kDriveUnknown)
        return type; // no path yet
    QMutexLocker locker(&m_lock);
    m_driveType = type;
    return type;
}

int CItemFile::ReadDriveType() {
    const QString path = GetPath();
    if (path.isEmpty())
        return kDriveUnknown;
    const QByteArray native = EncodePath(path);
    if (!IsMountPoint(native))
        return kDriveNoRoot;
    QString fileSystem;
    int type = kDriveUnknown;
    GetDriveTypeInfo(path, fileSystem, &type);
    return type;
}

// A name that begins with a dot is what hides an entry here; hiding one would rename it, which
// this operation must not do behind the catalogue's back.
int CItemFile::SetHidden(bool) {
    return 0;
}

int CItemFile::SetReadOnly(bool on) {
    if (bool(GetAttributes() & kAttrReadOnly) == on)
        return 0;
    const QByteArray native = EncodePath(GetPath());
    struct stat status {};
    if (native.isEmpty() || ::stat(native.constData(), &status) != 0)
        return 0;
    // Read-only takes every write bit away; writable gives the owner's back.
    const mode_t mode =
        on ? (status.st_mode & ~mode_t(S_IWUSR | S_IWGRP | S_IWOTH)) : (status.st_mode | S_IWUSR);
    if (::chmod(native.constData(), mode & 07777) != 0)
        return 0;
    RefreshStatus();
    return 1;
}

void CItemFile::RefreshStatus() {
    FileStatus status;
    const bool read = ReadFileStatus(GetPath(), status);
    QMutexLocker locker(&m_lock);
    m_shellAttributes = 0;
    m_driveType = -1;
    if (read)
        m_attributes = status.attributes;
}

int CItemFile::GetIconIndex() {
    return m_iconIndex;
}

void CItemFile::SetIconIndex(int index) {
    m_iconIndex = index;
}

void CItemFile::SetPictureIcon(const QIcon& icon) {
    QMutexLocker locker(&m_lock);
    m_pictureIcon = icon;
}

// listKind is the image list's size (SHIL_LARGE or SHIL_SMALL).
QIcon CItemFile::GetSystemIcon(int listKind) {
    const int index = GetIconIndex();
    if (index < 0)
        return QIcon();
    return ShellImageList::Get(listKind == SHIL_LARGE ? SHIL_LARGE : SHIL_SMALL)->Icon(index);
}

// The icon of the entry's type from the icon theme. Icons are made on the user-interface thread
// only, as Qt draws them with the GUI's pixmaps.
QIcon CItemFile::GetShellIcon(bool large) {
    {
        QMutexLocker locker(&m_lock);
        const QIcon& cached = large ? m_largeShellIcon : m_smallShellIcon;
        if (!cached.isNull())
            return cached;
    }
    const QString name = GetFileName();
    if (name.isEmpty() && GetPath().isEmpty())
        return QIcon();
    const int index = ShellIconIndex(name, IsFolder());
    if (index < 0)
        return QIcon();
    const QIcon icon = ShellImageList::Get(large ? SHIL_LARGE : SHIL_SMALL)->Icon(index);
    QMutexLocker locker(&m_lock);
    QIcon& cached = large ? m_largeShellIcon : m_smallShellIcon;
    if (cached.isNull())
        cached = icon;
    return cached;
}

// The file managers of Linux draw no overlay on a file's icon for the program to ask about.
int CItemFile::GetOverlayIndex(bool) {
    return -1;
}

QPixmap* CItemFile::GetShellIconBitmap(bool large) {
    {
        QMutexLocker locker(&m_lock);
        const auto& cached = large ? m_largeShellBitmap : m_smallShellBitmap;
        if (cached)
            return cached.get();
    }
    const QIcon icon = GetShellIcon(large);
    if (icon.isNull())
        return nullptr;
    const int side = large ? 32 : 16;
    auto bitmap = std::make_unique<QPixmap>(icon.pixmap(side, side));
    QMutexLocker locker(&m_lock);
    auto& cached = large ? m_largeShellBitmap : m_smallShellBitmap;
    if (!cached)
        cached = std::move(bitmap);
    return cached.get();
}

int CItemFile::GetAuxValue() {
    return m_auxValue;
}

void CItemFile::SetAuxValue(int value) {
    m_auxValue = value;
}
