#pragma once
// The text window of the Preview pane: the file's text, read-only, in a fixed font ("Courier New"
// 10 pt, string 117, or a monospace substitute). UTF-16 files are known by their byte-order mark;
// any other is UTF-8 when valid, else Latin-1. At most the first 16 MiB are shown, then a line says
// how much is not. A file that cannot be opened keeps the text shown before; a read error empties
// the window; a line longer than 4096 characters goes on in the next. User-interface thread only;
// the file is read while the wait cursor shows.
#include <QPlainTextEdit>

#include "Quorbel/browser/IPreview.h"
#include "Quorbel/browser/PreviewKindCommands.h"

// The copy and select-all commands of the text and hex menus.
inline constexpr UINT kPreviewCopyCommand = 57634;
inline constexpr UINT kPreviewSelectAllCommand = 32819;
// The longest line shown: a longer one goes on in the next, since the text window lays out a
// line whole (a file of zeros, one line of 16 MiB, would hold it for seconds).
inline constexpr int kLongestPreviewLine = 4096;
// The font of the text preview, in the string table.
inline constexpr UINT kPreviewFontString = 117;

class CPrevRichEdit : public QPlainTextEdit, public IPreview, public PreviewKindTarget {
    Q_OBJECT
public:
    explicit CPrevRichEdit(QWidget* parent = nullptr);

    void ShowItem(CItemFile* item) override;
    // Shows the file at the path, as ShowItem does for an item's.
    void ShowFile(const QString& path);
    // Empties the window and sets the listing font again.
    void Clear();

    QString GetPath() const { return m_strPath; }

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void MapCommands();

    CItemFile* m_pItem = nullptr; // not owned
    QString m_strPath;
    QFont m_listingFont;
};

// The line that ends a text or hex preview cut at its limit, for that many bytes.
QString NotShownLine(qint64 bytes);
// The text with every line longer than kLongestPreviewLine broken into lines of that length.
QString WithLongLinesBroken(const QString& text);
