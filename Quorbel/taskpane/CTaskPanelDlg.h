#pragma once
// The base of every task panel that the task pane hosts. The pane constructs each panel object
// with itself; the panel's window is made the first time its page is shown (Create, which runs
// OnInitDialog once) and goes with the pane.
//
// The panel's queries answer what the active tab offers the panels: in browse mode the list's
// selection (stacks expanded into their members), in image mode the picture shown while its file
// exists. Each query rewrites the cache of the tab's windows (m_pWorkView, m_pFileList and, in
// image mode, m_pImageWnd), which a panel reads right after it; the pointers are guarded, so a
// panel that acts after its tab closed finds them null.
//
// Keys: a key typed into a text field of the panel goes to the field, never to the frame's
// shortcuts; Enter and Escape stay with the panel (OnOK, OnCancel: nothing by default). On any
// other control the frame's keys work. The panel paints the colour scheme's background
// ("CrBackground") behind its labels and buttons and writes them in its text colour ("CrText").
//
// User-interface thread only.
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include "platform/Messages.h"
#include "platform/WinTypes.h"

class CImageWnd;
class CItemFile;
class CShellListCtrl;
class CWorkView;

class CTaskPanelDlg : public QWidget, public MessageReceiver {
    Q_OBJECT
public:
    // A panel of a dialog template, without a window yet.
    explicit CTaskPanelDlg(UINT templateId);

    UINT TemplateId() const { return m_nTemplateId; }
    // Makes the panel's window as a child of parent and initialises it; false when it cannot be
    // made, and the panel stays without a window.
    virtual bool Create(UINT templateId, QWidget* parent);
    bool HasWindow() const { return m_bHasWindow; }
    bool IsInitialized() const { return m_bInitialized; }

    // For tests: the template whose panel window cannot be made; 0 for none.
    static void SetCreateFailureForTest(UINT templateId) { s_nFailTemplate = templateId; }

    // The panel re-reads the active tab's selection into its controls; nothing here.
    virtual void UpdateFromSelection() {}
    // The panel takes its texts from its language section; nothing here.
    virtual void LoadLangTexts() {}

    // The pictures selected in the active tab (or the one it shows), with the number of JPEG
    // files among them; the list is emptied first.
    virtual int GetSelectedImages(QList<CItemFile*>& items, int* jpegs = nullptr);
    virtual int GetSelectedImageCount(int* jpegs = nullptr);
    // Every selected file and folder (stacks expanded), or the picture shown.
    virtual int GetSelectedFiles(QList<CItemFile*>& items);
    virtual int GetSelectedFileCount();

    CShellListCtrl* FileList() const;
    CWorkView* WorkView() const;
    CImageWnd* ImageWnd() const;
    int TabMode() const { return m_nTabMode; }

    LRESULT OnMessage(UINT code, WPARAM wParam, LPARAM lParam) override;

protected:
    // After the window is made: the texts, then the panel counts as initialised.
    virtual bool OnInitDialog();
    // Enter and Escape; a panel that acts on Enter overrides OnOK.
    virtual void OnOK() {}
    virtual void OnCancel() {}

    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

    QString m_strLangSection;
    QPointer<CShellListCtrl> m_pFileList;
    QPointer<CWorkView> m_pWorkView;
    QPointer<CImageWnd> m_pImageWnd;
    int m_nTabMode = 0;

private:
    // The active tab's view into the cache; null without one.
    CWorkView* FindActiveTab();
    // In image mode, the item of the picture shown while its file exists; else null.
    CItemFile* ShownItem();
    // The palette takes the scheme's colours when they changed since it was last made.
    void ApplySchemeColors();

    UINT m_nTemplateId;
    bool m_bHasWindow = false;
    bool m_bInitialized = false;
    COLORREF m_crBackground = 0;
    COLORREF m_crText = 0;
    bool m_bColorsMade = false;

    static UINT s_nFailTemplate;
};

// The layouts that panels apply when they are resized: a control of the panel (nested or not) is
// placed in the panel's coordinates with a margin of 10 pixels to its right (and bottom) edge.
// Nothing happens for a null control or panel.
// Width to the right edge.
void StretchToRight(QWidget* control, QWidget* panel);
// The same, the width kept between 150 and 300.
void StretchToRightClamped(QWidget* control, QWidget* panel);
// Width and height (at least 150) to the right and bottom edges.
void StretchToRightBottom(QWidget* control, QWidget* panel);
// The control moves to the right edge, keeping its size.
void MoveToRight(QWidget* control, QWidget* panel);
