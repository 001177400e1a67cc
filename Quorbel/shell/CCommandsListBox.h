#pragma once
// The command list of the command dialog: each row drawn like a menu item, with the command's
// picture and text, the menu picture height plus 6 pixels high.
#include <QListWidget>

class CCommandsListBox : public QListWidget {
    Q_OBJECT
public:
    explicit CCommandsListBox(QWidget* parent = nullptr);
    // The row height: 16-pixel menu pictures plus 6.
    static int ItemHeight();
    QListWidgetItem* AddRow(const QIcon& picture, const QString& text, int row = -1);
};
