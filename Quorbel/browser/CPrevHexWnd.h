#pragma once
// The hex window of the Preview pane: any file's bytes in a CHexViewCtrl, addresses counting from
// the start of the file. At most the first 64 MiB are read, in one buffer; a last row tells how
// many bytes are not shown. A file that cannot be opened leaves the view empty; hiding the window
// (ShowItem with null) keeps the bytes until the next file. User-interface thread only; the file
// is read while the wait cursor shows.
#include <QWidget>

#include "Quorbel/browser/IPreview.h"
#include "Quorbel/browser/PreviewKindCommands.h"

class CHexViewCtrl;

class CPrevHexWnd : public QWidget, public IPreview, public PreviewKindTarget {
    Q_OBJECT
public:
    explicit CPrevHexWnd(QWidget* parent = nullptr);

    void ShowItem(CItemFile* item) override;
    // Reads the file into the view; false when it cannot be opened or read (the view is empty).
    bool LoadFile(const QString& path);

    CHexViewCtrl* GetHexCtrl() const { return m_pHex; }
    QString GetPath() const { return m_strPath; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void MapCommands();
    void ShowMenu(QPoint globalPoint);

    CHexViewCtrl* m_pHex;
    CItemFile* m_pItem = nullptr; // not owned
    QString m_strPath;
};
