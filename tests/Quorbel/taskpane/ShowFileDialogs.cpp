// Shows one of the file dialogs on the display for a look at it (a grab of the screen, keys sent
// to it): "overwrite <path>", "folder <start folder>" or "conflict <incoming> <existing>". Prints
// the answer when the dialog closes.
#include <QApplication>
#include <QTextStream>

#include "Quorbel/taskpane/CDlgOverwrite.h"
#include "Quorbel/taskpane/CFolderDialog.h"
#include "Quorbel/ui/CFileReplaceDlg.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    QTextStream out(stdout);
    const QString mode = arguments.value(1);
    if (mode == u"overwrite" && arguments.size() == 3) {
        CDlgOverwrite dialog(arguments[2]);
        dialog.DoModal();
        out << "choice " << dialog.m_nChoice << Qt::endl;
        return 0;
    }
    if (mode == u"folder" && arguments.size() == 3) {
        CFolderDialog dialog(arguments[2]);
        const int result = dialog.DoModal();
        out << "result " << result << " folder " << dialog.GetFolder() << Qt::endl;
        return 0;
    }
    if (mode == u"conflict" && arguments.size() == 4) {
        CFileReplaceDlg dialog;
        if (!dialog.SetFiles(arguments[2], arguments[3])) {
            out << "one file" << Qt::endl;
            return 1;
        }
        dialog.DoModal();
        out << "choice " << dialog.m_nChoice << " name " << dialog.m_strNewName << Qt::endl;
        return 0;
    }
    out << "usage: ShowFileDialogs overwrite <path> | folder <folder> | conflict <incoming> <existing>"
        << Qt::endl;
    return 2;
}
