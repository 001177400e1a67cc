// The Save As dialog: the filter position of the remembered format, the check box and options
// button of each position, and the default extension of every writable format.
#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "Quorbel/image/ImageFormatTable.h"
#include "Quorbel/shell/CDlgOption.h"
#include "Quorbel/shell/QuorbelApp.h"
#include "Quorbel/ui/ModalDialog.h"
#include "TestInstallation.h"
#include "platform/Controls.h"
#include "platform/ProfileFile.h"
#include "platform/image/ImageFormats.h"

namespace {

// Checks the dialog against a temporary installation, so each test starts from its own folder.
// SetUp keeps the paths of the global theApp and points it at dir, and TearDown puts them back and
// removes the dialog answerer, because both outlive a test. The first three tests build CDlgOption
// directly without showing it and look its controls up by id. The last goes through
// theApp.DoSaveAsDialog, where the answerer stands in for the user and its return value is the
// dialog's result.
class SaveAsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Read before the call below replaces the paths; the order is that of SetUpPaths'
        // arguments, so TearDown can pass indexes 0 to 4 straight back.
        savedPaths = {theApp.ProgramFolder(), theApp.LocalDataRoot(), theApp.Owner(), theApp.Name(),
                      theApp.Version()};
        theApp.SetUpPaths(dir.path(), dir.path(), "Halvenor", "Quorbel", "1.0");
    }
    void TearDown() override {
        SetDialogAnswerer({});
        theApp.SetUpPaths(savedPaths[0], savedPaths[1], savedPaths[2], savedPaths[3], savedPaths[4]);
    }
    // isHidden() tells whether the control itself was hidden. isVisible() would be false for every
    // control here, because the dialog is never shown.
    static bool Shown(CDlgOption& dialog, int id) { return !GetDlgItem(&dialog, id)->isHidden(); }
    static bool Enabled(CDlgOption& dialog, int id) { return GetDlgItem(&dialog, id)->isEnabled(); }

    QTemporaryDir dir;
    QStringList savedPaths;
};

TEST_F(SaveAsTest, TheRememberedFormatChoosesTheFilterAndItsControls) {
    const struct {
        const char* name;
        int format;
        // Positions count from 1, as in the Windows dialog, so TIF at 7 is nameFilters()[6]. A
        // page of 0 goes with a disabled options button.
        int position;
        bool options, multiple, metadata;
        int page;
    } cases[] = {
        {"none", 0, 1, false, false, false, 0},
        {"BMP", CXIMAGE_FORMAT_BMP, 1, false, false, false, 0},
        {"JPG", CXIMAGE_FORMAT_JPG, 3, true, false, true, 10},
        {"TIF", CXIMAGE_FORMAT_TIF, 7, true, true, false, 11},
        {"GIF", CXIMAGE_FORMAT_GIF, 2, true, false, false, 12},
        {"WMF (not writable)", CXIMAGE_FORMAT_WMF, 1, false, false, false, 0},
    };
    for (const auto& c : cases) {
        CDlgOption dialog(dir.filePath("picture"), c.format);
        EXPECT_EQ(dialog.Position(), c.position) << c.name;
        EXPECT_EQ(dialog.selectedNameFilter(), dialog.nameFilters().value(c.position - 1)) << c.name;
        EXPECT_EQ(Enabled(dialog, CDlgOption::kOptionsId), c.options) << c.name;
        EXPECT_EQ(Shown(dialog, CDlgOption::kMultipleId), c.multiple) << c.name;
        EXPECT_EQ(Shown(dialog, CDlgOption::kMetadataId), c.metadata) << c.name;
        EXPECT_EQ(dialog.OptionsPage(), c.page) << c.name;
    }
}

TEST_F(SaveAsTest, SwitchingToTifShowsMultiplePagesAndOptionsOpenItsPage) {
    CDlgOption dialog(dir.filePath("picture"), CXIMAGE_FORMAT_JPG);
    QSignalSpy options(&dialog, &CDlgOption::optionsRequested);
    qobject_cast<QPushButton*>(GetDlgItem(&dialog, CDlgOption::kOptionsId))->click();
    ASSERT_EQ(options.size(), 1);
    EXPECT_EQ(options.first().first().toInt(), 10);

    const QString tif = dialog.nameFilters().value(6);
    dialog.selectNameFilter(tif);
    // Selecting a filter from code does not count as the user's choice in Qt, so the signal that
    // drives the controls is sent by hand.
    emit dialog.filterSelected(tif);
    EXPECT_EQ(dialog.SelectedFormat(), CXIMAGE_FORMAT_TIF);
    EXPECT_TRUE(Shown(dialog, CDlgOption::kMultipleId));
    EXPECT_FALSE(Shown(dialog, CDlgOption::kMetadataId));
    EXPECT_EQ(dialog.defaultSuffix(), "tif");
}

TEST_F(SaveAsTest, ACheckBoxWritesItsChoiceOnTheClick) {
    CDlgOption dialog(dir.filePath("picture"), CXIMAGE_FORMAT_TIF);
    auto* multiple = qobject_cast<QCheckBox*>(GetDlgItem(&dialog, CDlgOption::kMultipleId));
    ASSERT_TRUE(multiple->isChecked()) << "from \"Save\" \"Multiple\", 1 by default";
    multiple->click();
    // The default of -1 differs from both states of the box, so a 0 proves that the click wrote
    // the key.
    EXPECT_EQ(GetPrivateProfileInt("Save", "Multiple", -1, theApp.SavingFile()), 0);
    EXPECT_FALSE(theApp.GetSaveMultiple());
}

TEST_F(SaveAsTest, TheDialogGivesBackThePathAndFormatOnSaveOnly) {
    QString path = dir.filePath("picture");
    // Path and format are passed in and out; a rejected dialog must leave both as they were.
    int format = CXIMAGE_FORMAT_PNG;
    SetDialogAnswerer([](QDialog*) { return int(QDialog::Rejected); });
    EXPECT_FALSE(theApp.DoSaveAsDialog(path, format));
    EXPECT_EQ(path, dir.filePath("picture"));
    EXPECT_EQ(format, CXIMAGE_FORMAT_PNG);

    SetDialogAnswerer([](QDialog* dialog) {
        auto* save = static_cast<CDlgOption*>(dialog);
        // Index 2 is position 3, the JPG filter.
        const QString jpg = save->nameFilters().value(2);
        save->selectNameFilter(jpg);
        emit save->filterSelected(jpg);
        return int(QDialog::Accepted);
    });
    EXPECT_TRUE(theApp.DoSaveAsDialog(path, format));
    EXPECT_EQ(format, CXIMAGE_FORMAT_JPG);
    EXPECT_EQ(QFileInfo(path).fileName(), "picture.jpg") << "the default extension of the chosen type";
}

} // namespace
