#pragma once
// The Organize tab of the Properties page (template 446): the catalogue marks of what the active
// tab selects (stacks as their members; in image mode the picture on show): the tagged mark, the
// rating, the colour label, the tags, the author, the caption, the notes and the categories.
//
// There is no OK: each change goes to the catalogue at once, for every item of the selection in
// one transaction that is written whole or not at all (the marks on the click, a text when its
// field loses the focus or takes Enter, a category on its box's click, which the category tree
// writes itself). Values that agree show as they are; values that differ show the filled square,
// the none cell or the multiple-values text in bold italic. When a write fails the user is told
// once, the items are given back the marks their rows hold, and the panel shows them.
//
// The panel is taller than most panes: it scrolls its content itself (a notch 20 pixels, a line
// 5, a page its height less 49). User-interface thread only.
#include <QString>

#include "Quorbel/catalogue/SelectionInfo.h"
#include "Quorbel/taskpane/CTaskPanelDlg.h"

#include <functional>

class CCatPropTreeCtrl;
class CDBManager2;
class CQBSeparator;
class CStaticColor;
class CStaticRating;
class CStaticTagged;
class QLabel;
class QLineEdit;
class QScrollBar;

class CDlgDB : public CTaskPanelDlg {
    Q_OBJECT
public:
    // The text fields, in the panel's order.
    enum Field { kTags, kAuthor, kCaption, kNotes, kFields };

    CDlgDB();
    ~CDlgDB() override;

    void UpdateFromSelection() override;
    void LoadLangTexts() override;

    const SelectionCatalogInfo& Record() const { return m_info; }
    QLabel* Header() const { return m_pHeader; }
    CStaticTagged* TaggedMark() const { return m_pTagged; }
    CStaticRating* RatingMark() const { return m_pRating; }
    CStaticColor* ColorMark() const { return m_pColor; }
    QLineEdit* TextField(Field field) const { return m_pEdits[field]; }
    CCatPropTreeCtrl* CategoryTree() const { return m_pCategories; }
    const QString& MultipleText() const { return m_strMultiple; }

    // The clicks on the marks, x in the mark's client coordinates.
    void OnClickTagged();
    void OnClickRating(int x);
    void OnClickColor(int x);
    // A typed field's text to every item (nothing unless it was typed in since the last refresh).
    void CommitText(Field field);

    // Scrolling of the content, in pixels.
    void ScrollBy(int delta);
    int ScrollPos() const { return m_nScrollPos; }
    int ScrollMax() const { return m_nScrollMax; }
    int ContentHeight() const { return m_nContentHeight; }

protected:
    bool OnInitDialog() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void BuildControls();
    // The values of the record in the controls, or the empty state without files.
    void ShowRecord(int count);
    void ShowText(Field field, int state, const QString& text);
    void OnTextChanged(Field field);
    void OnFieldFocus(Field field);
    bool& DirtyFlag(Field field);
    int FieldState(Field field) const;
    // Runs write over the items in one transaction written whole or not at all; on failure the
    // user is told, the items take back what their rows hold and the panel shows it.
    bool WriteItems(const std::function<bool(CDBManager2&, const QList<CItemFile*>&)>& write, UINT icon);
    // The items' rows in the list, or the picture window's indicator of the mark.
    void ShowWritten(const QList<CItemFile*>& items, UINT icon);
    bool WriteTags(const QString& text);
    void LayoutContent();

    QString m_strMultiple;
    SelectionCatalogInfo m_info;
    bool m_bUpdating = false;
    bool m_bAuthorDirty = false;
    bool m_bCaptionDirty = false;
    bool m_bNotesDirty = false;
    bool m_bTagsDirty = false;
    QFont m_fontNormal;
    QFont m_fontMultiple;
    int m_nContentWidth = 0;
    int m_nContentHeight = 0;
    bool m_bScrollReady = false;
    int m_nScrollPage = 0;
    int m_nScrollMax = 0;
    int m_nScrollPos = 0;

    QWidget* m_pContent = nullptr;
    QScrollBar* m_pScrollBar = nullptr;
    QLabel* m_pHeader = nullptr;
    QList<CQBSeparator*> m_separators;
    CStaticTagged* m_pTagged = nullptr;
    CStaticRating* m_pRating = nullptr;
    CStaticColor* m_pColor = nullptr;
    QLineEdit* m_pEdits[kFields] = {};
    CCatPropTreeCtrl* m_pCategories = nullptr;
};
