#pragma once
// The clipboard object of the file list's Cut and Copy: the URL list of the selection with the cut
// or copy marks that file managers and the program's own Paste read. The clipboard owns it once
// it is set there (QClipboard::setMimeData). A file manager that pastes cut files empties the
// clipboard itself, and the program's own Paste empties it after a move, so cut files are never
// pasted twice. User-interface thread only.
#include <QByteArray>
#include <QMimeData>

class CCopyCutDataSource : public QMimeData {
    Q_OBJECT
public:
    // urlList is a "text/uri-list" block (MakeFileUrlList).
    CCopyCutDataSource(const QByteArray& urlList, bool cut);
    bool IsCut() const { return m_bCut; }

private:
    bool m_bCut;
};
