#pragma once
// A text file read and written line by line as UTF-16 little-endian text (with its byte-order
// mark) or as 8-bit text in a code page, handing lines to the caller as QStrings.
//
// Code pages: -1 is the locale's encoding, 65001 UTF-8 (its mark skipped on reading only when
// the file has one), any other number the system converter's "CP<number>"; a code page the
// system cannot convert is refused. Lines may be of any length. One thread at a time.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <memory>

class CStdioFileEx {
public:
    enum OpenFlags : unsigned {
        modeRead = 0x0000,
        modeWrite = 0x0001,
        modeReadWrite = 0x0002,
        modeCreate = 0x1000,
        modeNoTruncate = 0x2000,
        typeText = 0x4000,
        typeBinary = 0x8000,
        // Write UTF-16 little-endian text.
        modeWriteUnicode = 0x200000,
    };
    enum SeekPosition { begin = 0, current = 1, end = 2 };
    static constexpr int kLocaleCodePage = -1;
    static constexpr int kUtf8CodePage = 65001;

    CStdioFileEx();
    ~CStdioFileEx();
    CStdioFileEx(const CStdioFileEx&) = delete;
    CStdioFileEx& operator=(const CStdioFileEx&) = delete;

    // Opens the file; a file opened for reading only is UTF-16 exactly when it starts with the
    // mark FF FE. False with the system's message in error when it cannot be opened.
    bool Open(const QString& path, unsigned flags, QString* error = nullptr);
    void Close();
    // The next line without its line feed and a carriage return before it; false at the end.
    bool ReadString(QString& line);
    // Writes the text converted to the file's encoding, after the mark when at the start of the
    // file; characters the code page lacks are written as the replacement character.
    bool WriteString(const QString& text);
    bool Seek(qint64 offset, SeekPosition from);
    qint64 GetPosition() const { return m_file.pos(); }

    // False (and the code page unchanged) for a code page that cannot be converted.
    bool SetCodePage(int codePage);
    int GetCodePage() const { return m_nCodePage; }
    void SetReplacementChar(char replacement) { m_chReplacement = replacement; }
    void SetWriteBOM(bool write) { m_bWriteBOM = write; }
    bool IsFileUnicodeText() const { return m_bIsUnicodeText; }

private:
    class Converter;
    bool ReadUtf16Line(QString& line);
    bool Read8BitLine(QString& line);

    QFile m_file;
    bool m_bIsUnicodeText = false;
    unsigned m_nFlags = 0;
    int m_nCodePage = kLocaleCodePage;
    char m_chReplacement = '#';
    bool m_bWriteBOM = true;
    bool m_bAtStart = true;
    std::unique_ptr<Converter> m_converter;
};
