/*
 * Reads a file's leading bytes, decodes them and shows them as plain read-only text in one fixed
 * font. ShowItem passes the item's path to ShowFile, which reads first and clears afterwards, so
 * that the outcome of the read decides whether the old text stays. Lines are broken before the
 * text reaches the widget, and a closing line gives the number of bytes left out.
 */
#include "Quorbel/browser/CPrevRichEdit.h"

#include <QContextMenuEvent>
#include <QLocale>

#include "QBUtils/LangHelper.h"
#include "Quorbel/browser/CPreviewWnd.h"
#include "Quorbel/catalogue/CItemFile.h"
#include "Quorbel/catalogue/WaitCursor.h"
#include "Quorbel/image/PreviewTextFile.h"
#include "platform/StringTable.h"

namespace {

constexpr int kListingPointSize = 10;

QFont ListingFont() {
    QString face = LoadStringResource(kPreviewFontString);
    if (face.isEmpty())
        face = QStringLiteral("Courier New");
    QFont font(face.left(31), kListingPointSize);
    // Where the face is missing, the substitute is a fixed-width one.
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    return font;
}

} // namespace

QString NotShownLine(qint64 bytes) {
    return GetLangText(QStringLiteral("ID_PREVIEW_NOT_SHOWN"), QStringLiteral("QUORBEL"),
                       QStringLiteral("[%1 more bytes are not shown.]"))
        .arg(QLocale().toString(bytes));
}

// Positions count in the input, not in the output. A line of 10000 characters gets breaks before
// characters 4096 and 8192, giving lines of 4096, 4096 and 1808; one of exactly 4096 gets none, as
// its own newline comes first.
QString WithLongLinesBroken(const QString& text) {
    QString out;
    // At most one break is added per 4096 characters, so the string never has to grow.
    out.reserve(text.size() + text.size() / kLongestPreviewLine);
    qsizetype lineStart = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('\n')) {
            lineStart = i + 1;
        } else if (i - lineStart == kLongestPreviewLine) {
            out += QLatin1Char('\n');
            lineStart = i;
        }
        out += text[i];
    }
    return out;
}

CPrevRichEdit::CPrevRichEdit(QWidget* parent) : QPlainTextEdit(parent), m_listingFont(ListingFont()) {
    setReadOnly(true);
    // setReadOnly sets interaction flags of its own, so these must come after it; selecting by
    // keyboard needs its own flag.
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setFocusPolicy(Qt::StrongFocus);
    Clear();
    MapCommands();
}

void CPrevRichEdit::ShowItem(CItemFile* item) {
    m_pItem = item;
    if (!item) {
        Clear();
        return;
    }
    ShowFile(item->GetPath());
}

void CPrevRichEdit::ShowFile(const QString& path) {
    m_strPath = path;
    WaitCursor wait;
    PreviewBytes file;
    const PreviewReadResult result = ReadPreviewBytes(m_strPath, kPreviewTextLimit, file);
    // Returning before Clear is what keeps the previous text.
    if (result == PreviewReadResult::kCannotOpen)
        return;
    Clear();
    if (result == PreviewReadResult::kReadError || file.bytes.isEmpty())
        return;
    QString text = WithLongLinesBroken(DecodePreviewText(file.bytes, file.notShown > 0));
    // Added after the breaking, so this line is never split itself.
    if (file.notShown > 0)
        text += QLatin1Char('\n') + NotShownLine(file.notShown);
    setPlainText(text);
}

// Also the way to an empty window for a null item, an empty file or a read error.
void CPrevRichEdit::Clear() {
    setPlainText(QString());
    document()->clearUndoRedoStacks();
    setFont(m_listingFont);
    // The document has a default font of its own, set along with the widget's.
    document()->setDefaultFont(m_listingFont);
    moveCursor(QTextCursor::Start);
    document()->setModified(false);
}

void CPrevRichEdit::MapCommands() {
    MapCommand(
        kPreviewCopyCommand, [this](UINT) { copy(); },
        [this](CommandUI& ui) { ui.Enable(textCursor().hasSelection()); });
    MapCommand(
        kPreviewSelectAllCommand, [this](UINT) { selectAll(); },
        [this](CommandUI& ui) { ui.Enable(!document()->isEmpty()); });
    ForwardKindCommands(this);
}

void CPrevRichEdit::contextMenuEvent(QContextMenuEvent* event) {
    // Submenu 0 holds the copy and select-all entries above the kinds.
    ShowPreviewMenu(this, this, 0, event->globalPos());
}
