#pragma once
// Shortcut files of QBCommon: on Linux, symbolic links (platform/shell/Shortcuts.h). Any thread.
#include <QString>

#include "platform/WinTypes.h"

class QWidget;

// The existing target of link (its full path, links resolved) in outTarget, and true. False, with
// outTarget empty, for anything that is not a link or a link whose target is missing; the link
// itself is never deleted. owner is not used: resolving a link needs no window.
bool _GetFileNameFromShortCut(QWidget* owner, const QString& link, QString& outTarget);

// Makes a link to target at linkPath, or finds one there already: S_OK when nothing was at
// linkPath and the link was made, or the link there points at target. Otherwise tries
// "stem(2).ext", "stem(3).ext" ... up to a bound, taking the first free name or the first that
// already points at target; linkPath receives the name used. E_INVALIDARG for a path too long for
// the file system, E_FAIL when no link could be made. A link has no description, so description
// is not stored.
HRESULT _CreateFileShortCut(const QString& target, QString& linkPath, const QString& description);
