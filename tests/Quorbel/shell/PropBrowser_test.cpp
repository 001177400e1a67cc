// The Browser pages: home folder, address history, filters, spacing and previews.
#include <QAbstractButton>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <gtest/gtest.h>

#include "OptionsSheetFixture.h"
#include "QBUtils/ShellHelper.h"
#include "Quorbel/shell/CPropBrowser.h"
#include "Quorbel/ui/CQBNumEdit.h"
#include "platform/Controls.h"
#include "platform/shell/FolderPicker.h"

namespace {

class PropBrowser : public OptionsSheetFixture {
protected:
    void TearDown() override {
        // Done here so that the hook also goes when a test ends early; the hooks set below hold
        // references to locals or to the fixture.
        SetFolderPickerHook({});
        OptionsSheetFixture::TearDown();
    }
    CPropBrowser& General() { return PageAt<CPropBrowser>(3); }
    QAbstractButton* Check(CQBMFCPropertyPage& page, int id) {
        return qobject_cast<QAbstractButton*>(GetDlgItem(&page, id));
    }
    // The text the page should show when no usable home folder is stored. The ID list belongs to
    // the caller, so it is freed once its text has been read.
    static QString MyPictures() {
        LPITEMIDLIST pidl = g_oShellHelper.GetSpecialFolderLocation(CPropBrowser::kMyPictures);
        QString text;
        g_oShellHelper.GetPathOrName(pidl, text);
        g_oShellHelper.FreeITEMID(pidl);
        return text;
    }
    // Goes through key events instead of setText, so that the field's own handling of typed digits
    // takes part.
    void Type(QLineEdit* edit, const QString& text) {
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
    }
};

TEST_F(PropBrowser, NoPathLimitShowsTenAndSavingWritesAndAppliesIt) {
    StartWith();
    // With no limit stored the settings hold 100 while the page shows 10. OK on an untouched page
    // is therefore a change from 100 to 10, which is written and applied.
    ASSERT_EQ(theSettings.m_nPathLimit, 100);
    Open(3);
    EXPECT_EQ(General().PathLimitEdit()->text(), "10");
    Ok();
    EXPECT_EQ(Key("Browser", "PathLimit"), "10");
    EXPECT_EQ(theSettings.m_nPathLimit, 10);
    EXPECT_EQ(apply.calls, QStringList{"ApplyAddressBarSetting"});
}

TEST_F(PropBrowser, ALimitOfZeroOrUnchangedIsNotSaved) {
    StartWith("[General]\n[Browser]\nPathLimit=30\n");
    Open(3);
    Type(General().PathLimitEdit(), "0");
    Ok();
    EXPECT_EQ(Key("Browser", "PathLimit"), "30");
    EXPECT_EQ(theSettings.m_nPathLimit, 30);
    Open(3);
    // The number grows from 1 to 15 to 150, and the field ends at its upper limit of 100. The next
    // Open drops this sheet without an OK, so the 100 is never saved.
    Type(General().PathLimitEdit(), "150");
    EXPECT_EQ(General().PathLimitEdit()->text(), "100");
    Open(3);
    General();
    Ok();
    EXPECT_TRUE(apply.calls.isEmpty());
    // ClearHistory shows that the page was saved; the missing call comes from the unchanged limit
    // alone.
    EXPECT_EQ(Key("Browser", "ClearHistory"), "0");
}

TEST_F(PropBrowser, AnInvalidHomeShowsMyPictures) {
    // The asterisk and the exclamation mark are not in the Base64 alphabet, so the value can't be
    // decoded.
    StartWith("[General]\n[Browser]\nHome=not*base64!\n");
    Open(3);
    EXPECT_EQ(General().HomeField()->text(), MyPictures());
    // The field only displays the folder; it is changed through the Browse button or Reset.
    EXPECT_FALSE(General().HomeField()->isEnabled());
}

TEST_F(PropBrowser, APickedFolderIsWrittenAsBase64OfItsPath) {
    StartWith();
    const QString folder = QDir(m_install->LocalData()).filePath("Chosen");
    ASSERT_TRUE(QDir().mkpath(folder));
    QString title, initial;
    SetFolderPickerHook([&](const FolderPickerRequest& request) {
        title = request.title;
        initial = request.initialFolder;
        return folder;
    });
    Open(3);
    const QString homeBefore = theSettings.m_strHome;
    QTest::mouseClick(qobject_cast<QAbstractButton*>(GetDlgItem(&General(), CPropBrowser::kBrowse)),
                      Qt::LeftButton);
    EXPECT_EQ(title, "Select a new home folder.");
    // The picker starts at the folder on show, which is My Pictures because the file has no Home.
    EXPECT_EQ(initial, MyPictures());
    EXPECT_EQ(General().HomeField()->text(), folder);
    Ok();
    // Turns the stored text back into an ID list and then into a path. The list is the caller's to
    // free.
    LPITEMIDLIST stored = PidlFromBase64(Key("Browser", "Home"));
    ASSERT_TRUE(stored);
    QString path;
    g_oShellHelper.GetPath(stored, path);
    g_oShellHelper.FreeITEMID(stored);
    EXPECT_EQ(path, folder);
    // The pick goes to the file but leaves the running settings as they were.
    EXPECT_EQ(theSettings.m_strHome, homeBefore);
    // Reopened, the page shows the chosen folder.
    Open(3);
    EXPECT_EQ(General().HomeField()->text(), folder);
}

TEST_F(PropBrowser, ACancelledSheetFreesBothLists) {
    StartWith();
    SetFolderPickerHook([this](const FolderPickerRequest&) { return m_install->LocalData(); });
    Open(3);
    QTest::mouseClick(qobject_cast<QAbstractButton*>(GetDlgItem(&General(), CPropBrowser::kBrowse)),
                      Qt::LeftButton);
    // Throws the picked folder away again, so the page has gone through two lists by the time it
    // is cancelled.
    QTest::mouseClick(m_sheet->ResetButton(), Qt::LeftButton);
    EXPECT_EQ(General().HomeField()->text(), MyPictures());
    Cancel();
    m_sheet.reset();
    // The leak checker at exit tells when a list stayed behind.
}

TEST_F(PropBrowser, HiddenItemsOffRefreshesEveryTabOnceAndAgainNone) {
    StartWith("[General]\n[Filters]\nHidden=1\n");
    Open(4);
    CQBMFCPropertyPage& filters = *m_sheet->Page(4);
    EXPECT_TRUE(Check(filters, 1160)->isChecked());
    Check(filters, 1160)->setChecked(false);
    Ok();
    EXPECT_EQ(apply.calls, QStringList{"RefreshAllTabs"});
    EXPECT_EQ(theSettings.m_nFilterHidden, 0);
    EXPECT_EQ(Keys("Filters"), (QStringList{"Hidden", "Folders", "SysHidden"}));
    apply.calls.clear();
    // A null string deletes the key. If the second OK wrote the page, Folders would come back, so
    // its absence below proves that nothing was written.
    WritePrivateProfileString("Filters", "Folders", QString(), File());
    Open(4);
    m_sheet->SetActivePage(4);
    Ok();
    EXPECT_TRUE(apply.calls.isEmpty());
    EXPECT_EQ(Keys("Filters"), (QStringList{"Hidden", "SysHidden"}));
}

TEST_F(PropBrowser, AnEmptyFileShowsHiddenItemsOffAndOkChangesNothing) {
    StartWith();
    Open(4);
    EXPECT_FALSE(Check(*m_sheet->Page(4), 1160)->isChecked());
    EXPECT_TRUE(Check(*m_sheet->Page(4), 1162)->isChecked());
    Ok();
    EXPECT_TRUE(apply.calls.isEmpty());
    // The filters are written only when one of them changed, unlike the General Operations and
    // Tabs Bar pages, which write on each OK.
    EXPECT_TRUE(Keys("Filters").isEmpty());
}

TEST_F(PropBrowser, TheSpacingStopsAtTwentyTwoAndRespacesOnChange) {
    StartWith();
    Open(5);
    auto& page = PageAt<CPropThumbnail>(5);
    EXPECT_EQ(page.Slider()->value(), 6);
    page.Slider()->setFocus();
    // Even at one step a key, 30 presses from 6 would lead to 36, so the 22 is the slider's own
    // limit.
    for (int i = 0; i < 30; ++i)
        QTest::keyClick(page.Slider(), Qt::Key_Right);
    EXPECT_EQ(page.Slider()->value(), 22);
    Ok();
    EXPECT_EQ(Key("Thumbnail", "Spacing"), "22");
    EXPECT_EQ(theSettings.m_nThumbSpacing, 22);
    EXPECT_EQ(apply.calls, QStringList{"ApplyBrowserSettings"});
    apply.calls.clear();
    Open(5);
    PageAt<CPropThumbnail>(5);
    Ok();
    EXPECT_TRUE(apply.calls.isEmpty());
}

TEST_F(PropBrowser, PreviewWritesAvButNeverXps) {
    StartWith("[General]\n[Preview]\nAV=0\n");
    Open(6);
    CQBMFCPropertyPage& page = *m_sheet->Page(6);
    // The sheet is never shown, so isVisible would be false for each control. isVisibleTo tells
    // whether this one is hidden within its page.
    EXPECT_FALSE(Check(page, 1143)->isVisibleTo(&page));
    Check(page, 1145)->setChecked(false);
    Ok();
    // Switching off PDF saves the page as a whole: Office is added although nobody touched it, AV
    // keeps its 0, and no XPS key appears.
    EXPECT_EQ(Keys("Preview"), (QStringList{"AV", "Office", "PDF"}));
    EXPECT_EQ(Key("Preview", "AV"), "0");
    EXPECT_EQ(Key("Preview", "PDF"), "0");
    EXPECT_EQ(theSettings.m_nPreviewPDF, 0);
    EXPECT_EQ(theSettings.m_nPreviewAV, 0);
}

} // namespace
