/*
 * Extends Qt's own save dialog with format-dependent controls and wraps it in one call for the
 * application. The filter position, counted from 1, is the state everything hangs on:
 * OnPositionChanged stores it and adjusts the button, the check boxes and the default suffix, and
 * SelectedFormat and OptionsPage derive their answers from it. DoSaveAsDialog runs the dialog and
 * copies the result out.
 */
#include "Quorbel/shell/CDlgOption.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QPushButton>

#include "Quorbel/image/ImageFormatTable.h"
#include "Quorbel/shell/QuorbelApp.h"
#include "Quorbel/ui/ModalDialog.h"
#include "platform/Controls.h"

namespace {

// Options page of a filter position: GIF 12, JPG 10, PNG 13, TIF 11.
int PageOfPosition(int position) {
    // Positions without a page give 0, which also keeps the options button disabled.
    switch (position) {
    case 2:
        return 12;
    case 3:
        return 10;
    case 4:
        return 13;
    case 7:
        return 11;
    default:
        return 0;
    }
}

} // namespace

CDlgOption::CDlgOption(const QString& path, int format, QWidget* parent)
    : QFileDialog(parent), m_pOptions(new QPushButton(QStringLiteral("&Options..."))),
      m_pMultiple(new QCheckBox(QStringLiteral("Multiple Pages"))),
      m_pMetadata(new QCheckBox(QStringLiteral("Preserve Metadata"))) {
    // This makes Qt build the dialog from its own widgets, so that layout() below has a grid to
    // extend.
    setOption(QFileDialog::DontUseNativeDialog);
    setAcceptMode(QFileDialog::AcceptSave);
    setFileMode(QFileDialog::AnyFile);
    setWindowTitle(QStringLiteral("Save Image As"));
    const QStringList filters = GetImageNameFilters(false);
    setNameFilters(filters);
    const QFileInfo info(path);
    if (!path.isEmpty()) {
        setDirectory(info.absolutePath());
        selectFile(info.fileName());
    }

    SetDlgCtrlID(m_pOptions, kOptionsId);
    SetDlgCtrlID(m_pMultiple, kMultipleId);
    SetDlgCtrlID(m_pMetadata, kMetadataId);
    m_pMultiple->setChecked(theApp.GetSaveMultiple());
    m_pMetadata->setChecked(theApp.GetSaveMetadata());
    connect(m_pMultiple, &QCheckBox::clicked, this, [](bool on) { theApp.WriteSaveMultiple(on); });
    connect(m_pMetadata, &QCheckBox::clicked, this, [](bool on) { theApp.WriteSaveMetadata(on); });
    connect(m_pOptions, &QPushButton::clicked, this, [this] { emit optionsRequested(OptionsPage()); });
    // Below the file controls, level with the buttons: the check boxes share one place.
    if (auto* grid = qobject_cast<QGridLayout*>(layout())) {
        // The row count is read before anything is added, so both new items land in the same fresh
        // row under the existing ones.
        const int row = grid->rowCount();
        auto* choices = new QWidget;
        auto* stack = new QGridLayout(choices);
        stack->setContentsMargins(0, 0, 0, 0);
        stack->addWidget(m_pMultiple, 0, 0);
        stack->addWidget(m_pMetadata, 0, 0);
        grid->addWidget(choices, row, 1);
        grid->addWidget(m_pOptions, row, 2);
    }
    LoadDialogTexts(this, QStringLiteral("DLG_OPTION"));
    // The list index counts from 0 and positions from 1, so the third filter gives position 3; a
    // filter not in the list gives -1 + 1 = 0.
    connect(this, &QFileDialog::filterSelected, this,
            [this, filters](const QString& filter) { OnPositionChanged(int(filters.indexOf(filter)) + 1); });
    // Format 0 is treated as format 1. The maximum with 1 guards the list index: position 0
    // becomes 1 and picks filters[0].
    const int position = SaveFilterPositionOfFormat(format ? format : 1);
    selectNameFilter(filters.value(qMax(position, 1) - 1));
    // The signal reports a choice made by the user, so the starting position is applied by hand to
    // set up the controls.
    OnPositionChanged(qMax(position, 1));
}

int CDlgOption::SelectedFormat() const {
    return FormatAtSaveFilterPosition(m_nPosition);
}

int CDlgOption::OptionsPage() const {
    return PageOfPosition(m_nPosition);
}

void CDlgOption::OnPositionChanged(int position) {
    m_nPosition = position;
    m_pOptions->setEnabled(PageOfPosition(position) != 0);
    m_pMultiple->setVisible(position == 7);
    m_pMetadata->setVisible(position == 3);
    setDefaultSuffix(DefaultSaveExtension(FormatAtSaveFilterPosition(position)));
}

// The caller's path and format serve as the starting values and are overwritten only after the
// dialog is accepted with a file; on a false return both are unchanged.
bool CQuorbelApp::DoSaveAsDialog(QString& path, int& format, QWidget* parent, const QString& title) {
    CDlgOption dialog(path, format, parent);
    // The sheet runs over the dialog, which stays open beneath it.
    QObject::connect(&dialog, &CDlgOption::optionsRequested, &dialog,
                     [this](int page) { ShowOptions(page); });
    if (!title.isEmpty())
        dialog.setWindowTitle(title);
    if (RunModalDialog(&dialog) != QDialog::Accepted)
        return false;
    const QStringList files = dialog.selectedFiles();
    if (files.isEmpty())
        return false;
    path = files.first().left(519);
    format = dialog.SelectedFormat();
    return true;
}
