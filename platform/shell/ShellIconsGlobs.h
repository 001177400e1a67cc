#pragma once
// Which file names the shared MIME database types by their extension alone, so that a folder
// listing matches the database's patterns once per extension rather than once per file.
//
// The patterns are read once from the database's "globs2" files. A name qualifies when it has
// one dot, neither first nor last, and no pattern but those of the form "*.ext" can match it (no
// literal name such as "meson.build", no prefix such as "README*", no suffix reaching before the
// dot such as "*-foo.bar"); such a name's type is then the same as that of every other name with
// the same extension, exactly in case. Without readable "globs2" files no name qualifies. Any
// thread.
#include <QString>
#include <QStringView>

// The extension (exactly as in name) that decides name's type, or a null view when more of the
// name may count.
QStringView DecidingExtension(const QString& name);
