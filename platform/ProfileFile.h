#pragma once
// Profile (INI) files: section header lines "[name]" and "key=value" lines.
//
// Reading: section and key names match without regard to case, the first occurrence of a section
// or key wins, blanks around names and values are dropped, and a value wholly enclosed in one kind
// of quotation marks loses them. Lines starting with ";" are comments; any other line that is neither
// a header nor a key line is ignored. Files are UTF-8 (with or without a byte-order mark) or UTF-16
// LE/BE (with or without one).
//
// Writing changes only the lines concerned: every other byte of the file, its comments, order, line
// endings and encoding stay as they were. A new key goes after the last key of its section, a new
// section at the end of the file. The new file is written beside the old one ("<name>.tmp") and
// renamed over it, so a write that fails returns false and leaves the old file as it was; a
// temporary file left by a killed writer is removed by the next write.
//
// Files without a byte-order mark whose text leaves a zero byte beside most characters are read
// and written as UTF-16 of that byte order.
//
// Every program that shares a file (the main program twice, the viewer) may write it at once:
// each write holds an advisory lock on the file's folder and reads the file again under it, so no
// write loses another's keys. Reads need no lock, since a file is only ever replaced whole.
//
// Parsed files are cached by path; a cached file is parsed again when our own write replaced it or
// its modification time, size or inode changed. All functions may be called from any thread.
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QByteArray;
struct ProfileTextDocument;

// The value of key in section; `defaultValue` when the file, section or key is missing. A key that
// is present with an empty value gives the empty text.
QString GetPrivateProfileString(const QString& section, const QString& key, const QString& defaultValue,
                                const QString& file);

// The leading decimal integer of the value (blanks and a sign allowed before it, anything after
// the digits ignored); 0 for a value that does not start with a number; `defaultValue` when the
// key is missing.
int GetPrivateProfileInt(const QString& section, const QString& key, int defaultValue, const QString& file);

// Sets key in section to value, creating the file, the section or the key as needed. A null key
// deletes the whole section, a null value deletes the key (true when there was nothing to delete).
// False for an empty section name, a name or value that would break the line structure (a line
// break, a key with "=" or starting with "[" or ";", a section name with "]"), or a failed write.
bool WritePrivateProfileString(const QString& section, const QString& key, const QString& value,
                               const QString& file);

// Sets several keys of one section in a single write, in the order given; a null value deletes
// its key. False, with nothing written, when any name or value is one WritePrivateProfileString
// refuses, or when the write fails.
bool WritePrivateProfileStrings(const QString& section, const QList<QPair<QString, QString>>& values,
                                const QString& file);

// The key names of a section as written in the file, in file order, each once; empty for a missing
// file or section.
QStringList GetPrivateProfileKeys(const QString& section, const QString& file);

// For tests: a hook called with the file's path after the new contents went to the temporary file
// and before it replaces the old one; returning false makes the write fail there. An empty hook
// removes it.
using ProfileWriteHook = std::function<bool(const QString& file)>;
void SetProfileWriteHook(ProfileWriteHook hook);

// The text of a profile file held in memory (one fetched from the network, say), read by the same
// rules as the files above. Never touches the disk; any thread.
class ProfileText {
public:
    explicit ProfileText(const QByteArray& data);
    ~ProfileText();
    ProfileText(const ProfileText&) = delete;
    ProfileText& operator=(const ProfileText&) = delete;

    // As GetPrivateProfileString.
    QString GetString(const QString& section, const QString& key, const QString& defaultValue) const;
    // True when the text has a header line for section, with or without keys.
    bool HasSection(const QString& section) const;

private:
    std::unique_ptr<const ProfileTextDocument> m_document;
};
