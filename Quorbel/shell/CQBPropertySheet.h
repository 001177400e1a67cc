#pragma once
// The options sheet, opened at a page. Until its pages are built it shows which page was asked,
// so the commands that open it at their own page can already do so.
#include <QDialog>

class CQBPropertySheet : public QDialog {
    Q_OBJECT
public:
    explicit CQBPropertySheet(int page, QWidget* parent = nullptr);
    int ActivePage() const { return m_nPage; }

private:
    int m_nPage;
};
