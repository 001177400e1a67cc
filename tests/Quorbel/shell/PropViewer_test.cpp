// The Viewer pages and the Image Format pages: their keys, the slider and number field kept in
// step, and the codec options the next save uses.
#include <QAbstractButton>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QtEndian>
#include <gtest/gtest.h>

#include "OptionsSheetFixture.h"
#include "Quorbel/image/ImageCmd.h"
#include "Quorbel/image/ImageFiles.h"
#include "Quorbel/shell/CDlgOption.h"
#include "Quorbel/shell/CPropImage.h"
#include "Quorbel/shell/CPropViewer.h"
#include "Quorbel/taskpane/CAdjustPanelDlg.h"
#include "Quorbel/ui/CQBNumEdit.h"
#include "Quorbel/ui/ModalDialog.h"
#include "platform/Controls.h"
#include "platform/image/CxImage.h"
#include "platform/image/ImageFormats.h"

namespace {

// Fixture for the sheet's pages 7 to 13. The dialog answerer is cleared in TearDown because the
// one set in the save dialog test refers to that test's local variables.
class PropViewer : public OptionsSheetFixture {
protected:
    void TearDown() override {
        SetDialogAnswerer({});
        OptionsSheetFixture::TearDown();
    }
    // The id must belong to a button on that page; another kind of control gives null, and the
    // tests use the result directly.
    QAbstractButton* Button(int page, int id) {
        return qobject_cast<QAbstractButton*>(GetDlgItem(m_sheet->Page(page), id));
    }
    // Sends real key events, so the field's handlers run after each key as they would for a user:
    // "150" passes through 1 and 15 first. Delete comes as its own key so that an empty text still
    // clears the field.
    static void Type(QLineEdit* edit, const QString& text) {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
    }
    // A picture with colour and alpha, saved through the program's own save path.
    static QImage Sample() {
        // The alpha runs from 128 to 164, so no pixel is fully transparent or opaque and a lost
        // alpha channel would show. The blue value can pass 255: 36 ^ 19 is 55, times 5 is 275,
        // which qRgba cuts to 19. The pattern stays the same on each call, so a saved picture can
        // be compared with a new sample.
        QImage image(37, 23, QImage::Format_ARGB32);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                image.setPixel(x, y, qRgba(x * 7, y * 11, (x ^ y) * 5, 128 + x));
        return image;
    }
    // Call it after Ok(), when the options chosen on the page have reached the settings. A failed
    // save is reported here, but the path is still returned and the caller's own checks go on.
    QString SaveThroughTheProgram(const QString& name) {
        const QString path = QDir(m_install->LocalData()).filePath(name);
        CxImage picture(Sample());
        EXPECT_TRUE(SaveImageWithOptions(path, &picture));
        return path;
    }
    // The IHDR's interlace method byte.
    static int InterlaceOf(const QString& path) {
        // A PNG starts with 8 signature bytes and a 4-byte length, so the chunk name sits at 12.
        // Width and height take 16 to 23, then come depth, colour type, compression and filter at
        // 24 to 27 and the interlace byte at 28: 1 for interlaced, 0 for plain. A short or foreign
        // file gives -1, which matches neither.
        const QByteArray bytes = TestInstallation::Read(path);
        return bytes.size() > 28 && bytes.mid(12, 4) == "IHDR" ? int(quint8(bytes[28])) : -1;
    }
};

// --- Slide Show ---

TEST_F(PropViewer, SlideDelayTyped75Shows60AndMovesTheSlider) {
    StartWith();
    Open(9);
    auto& page = PageAt<CPropSlide>(9);
    // After the first key the field holds 7, which is in range; the second key makes it 75, and
    // field and slider are both brought back to 60.
    Type(page.Delay().edit, "75");
    EXPECT_EQ(page.Delay().edit->text(), "60");
    EXPECT_EQ(page.Delay().slider->value(), 60);
}

TEST_F(PropViewer, SlideDragTo10Shows10AndZeroIsSavedAsZero) {
    StartWith();
    Open(9);
    auto& page = PageAt<CPropSlide>(9);
    // Pressing, moving and letting go imitates a drag, which takes another path through QSlider
    // than setValue() does.
    page.Delay().slider->setSliderDown(true);
    page.Delay().slider->setSliderPosition(10);
    page.Delay().slider->setSliderDown(false);
    EXPECT_EQ(page.Delay().edit->text(), "10");
    EXPECT_EQ(page.Delay().spin->GetPos(), 10);
    // Zero is a real delay at the lower end of the range and must not be taken for a missing value
    // on the way to the file.
    page.Delay().slider->setValue(0);
    EXPECT_EQ(page.Delay().edit->text(), "0");
    Ok();
    EXPECT_EQ(Key("Slide", "Delay"), "0");
    EXPECT_EQ(theSettings.m_nSlideDelay, 0);
}

TEST_F(PropViewer, SlideInitialisationMovesNoSlider) {
    StartWith("[General]\n[Slide]\nDelay=75\n");
    Open(9);
    auto& page = PageAt<CPropSlide>(9);
    // The field shows what the file says; the slider took the value once, within its range.
    EXPECT_EQ(page.Delay().edit->text(), "75");
    // The slider cuts 75 to its maximum of 60. That change must not travel back to the field while
    // the page is being filled, or opening the sheet would alter the user's value.
    EXPECT_EQ(page.Delay().slider->value(), 60);
    EXPECT_TRUE(page.m_bInitialized);
}

TEST_F(PropViewer, SlideResetGivesForwardRepeatThreeAndWindowed) {
    StartWith("[General]\n[Slide]\nSequence=2\nRepeat=0\nDelay=9\nFullscreen=1\n");
    Open(9);
    auto& page = PageAt<CPropSlide>(9);
    // Sequence=2 selects this button, so the reset has something to change; the other three keys
    // also differ from their defaults.
    EXPECT_TRUE(Button(9, 1213)->isChecked());
    QTest::mouseClick(m_sheet->ResetButton(), Qt::LeftButton);
    EXPECT_TRUE(Button(9, 1015)->isChecked());
    EXPECT_TRUE(Button(9, CPropSlide::kRepeat)->isChecked());
    EXPECT_FALSE(Button(9, CPropSlide::kFullScreen)->isChecked());
    EXPECT_EQ(page.Delay().edit->text(), "3");
    EXPECT_EQ(page.Delay().slider->value(), 3);
    // Read after the reset, so the comparison shows that Cancel writes nothing even when the
    // controls have changed.
    const QByteArray before = FileBytes();
    Cancel();
    EXPECT_EQ(FileBytes(), before);
}

TEST_F(PropViewer, SlideOkWritesFullscreenThatTheSettingsRead) {
    StartWith();
    Open(9);
    PageAt<CPropSlide>(9);
    Button(9, CPropSlide::kFullScreen)->setChecked(true);
    Button(9, 1212)->click();
    Ok();
    EXPECT_TRUE(Keys("Slide").contains("Fullscreen"));
    // Cleared in memory first, so the 1 can only come from the file. The test fails if the page
    // writes another key name than the settings read.
    theSettings.m_nSlideFullScreen = 0;
    theSettings.Load();
    EXPECT_EQ(theSettings.m_nSlideFullScreen, 1);
    EXPECT_EQ(theSettings.m_nSlideSequence, 1);
}

// --- General and Full Screen ---

TEST_F(PropViewer, TheSizeListIsBuiltInWithoutALanguageFile) {
    StartWith();
    Open(7);
    QComboBox* list = PageAt<CPropViewer>(7).SizeList();
    ASSERT_EQ(list->count(), 6);
    EXPECT_EQ(list->itemText(0), "Fixed zoom");
    EXPECT_EQ(list->itemText(5), "Actual size");
    EXPECT_EQ(list->currentIndex(), 1);
    list->setCurrentIndex(4);
    Ok();
    EXPECT_EQ(Key("Viewer", "SizeMode"), "4");
    EXPECT_EQ(theSettings.m_nViewerSizeMode, 4);
    // The page writes its three keys in this order and no others, including the two that were not
    // touched.
    EXPECT_EQ(Keys("Viewer"), (QStringList{"SizeMode", "NewTab", "FullScreen"}));
}

TEST_F(PropViewer, TheSizeListTakesTheLanguageFilesEntries) {
    StartWith("[General]\n[Viewer]\nSizeMode=2\n", "[QUORBEL]\n[DLG_VIEWER]\n1004=Eins\\nZwei\\nDrei\n");
    Open(7);
    QComboBox* list = PageAt<CPropViewer>(7).SizeList();
    // The three entries replace the six built-in ones, they are not added to them. SizeMode=2 is
    // an index into whichever list is shown, here the third entry.
    EXPECT_EQ(list->count(), 3);
    EXPECT_EQ(list->itemText(1), "Zwei");
    EXPECT_EQ(list->currentIndex(), 2);
}

TEST_F(PropViewer, NoShowFileNameShowsItOnAndOkWritesOne) {
    StartWith();
    Open(8);
    PageAt<CPropFullScreen>(8);
    // A missing ShowFileName counts as on, while the other button on the page starts unchecked.
    EXPECT_TRUE(Button(8, 1177)->isChecked());
    EXPECT_FALSE(Button(8, 1176)->isChecked());
    Ok();
    EXPECT_EQ(Key("FullScreen", "ShowFileName"), "1");
    EXPECT_EQ(theSettings.m_nShowFileName, 1);
}

// --- JPEG ---

TEST_F(PropViewer, JpegQualityTyped150Shows100AndTheSavedQualityIsTheSliders) {
    StartWith();
    Open(10);
    auto& page = PageAt<CPropImageJPEG>(10);
    EXPECT_EQ(page.Quality().slider->value(), 90);
    Type(page.Quality().edit, "150");
    EXPECT_EQ(page.Quality().edit->text(), "100");
    EXPECT_EQ(page.Quality().slider->value(), 100);
    // A field left empty moves nothing; the slider's value is saved.
    Type(page.Quality().edit, "");
    // The empty field gives no number to pass on, so the slider keeps 100 from the step before,
    // and that is what Ok() stores.
    EXPECT_EQ(page.Quality().slider->value(), 100);
    Ok();
    EXPECT_EQ(Key("Image_JPEG", "Quality"), "100");
    EXPECT_EQ(theSettings.m_nJPEGQuality, 100);
}

TEST_F(PropViewer, JpegFlagsReachTheCodecAndTheNextSaveIsProgressive) {
    StartWith();
    Open(10);
    PageAt<CPropImageJPEG>(10);
    Button(10, CPropImageJPEG::kProgressive)->setChecked(true);
    Button(10, CPropImageJPEG::kOptimize)->setChecked(true);
    Button(10, 1200)->click();
    Ok();
    // The two check boxes and the clicked button each add a bit to one value, 0x1018 in all. The
    // codec receives this sum, not separate settings.
    EXPECT_EQ(theSettings.m_nJPEGFlags, 0x10 | 0x08 | 0x1000);
    const QByteArray jpeg = TestInstallation::Read(SaveThroughTheProgram("next.jpg"));
    ASSERT_TRUE(jpeg.startsWith("\xFF\xD8"));
    // FF C2 starts a progressive frame and FF C0 a baseline one. Within the compressed data an FF
    // is followed by 00 or a restart marker, so picture content cannot imitate either pair.
    EXPECT_TRUE(jpeg.contains(QByteArray("\xFF\xC2", 2)));
    EXPECT_FALSE(jpeg.contains(QByteArray("\xFF\xC0", 2)));
}

// --- TIFF, GIF, PNG ---

TEST_F(PropViewer, GifShowsNoneAndWritesTwoLoadedAsMethodOne) {
    StartWith();
    Open(12);
    PageAt<CPropImageGIF>(12);
    EXPECT_TRUE(Button(12, 1015)->isChecked());
    Ok();
    // The file keeps the page's own number, while loading turns it into the codec's: 2 in the file
    // is method 1 in the settings. Comparing both guards the mapping.
    EXPECT_EQ(Key("Image_GIF", "Compression"), "2");
    EXPECT_EQ(theSettings.m_nGIFCompression, 1);
    EXPECT_EQ(Keys("TabsBar").size(), 0);
}

TEST_F(PropViewer, TiffPackbitsWritesFourLoadedAs32773) {
    StartWith();
    Open(11);
    PageAt<CPropImageTIFF>(11);
    EXPECT_TRUE(Button(11, 1188)->isChecked());
    Button(11, 1192)->click();
    Ok();
    EXPECT_EQ(Key("Image_TIFF", "Compression"), "4");
    // 32773 is the compression value TIFF itself uses for PackBits; the file stores the page's
    // short number 4 instead.
    EXPECT_EQ(theSettings.m_nTIFFCompression, 32773);
}

TEST_F(PropViewer, PngInterlacedByDefaultAndTheNextPngIsInterlaced) {
    StartWith();
    Open(13);
    PageAt<CPropImagePNG>(13);
    EXPECT_TRUE(Button(13, 1187)->isChecked());
    Ok();
    EXPECT_EQ(Key("Image_PNG", "Interlaced"), "1");
    EXPECT_EQ(theSettings.m_nPNGInterlaced, 1);
    const QString path = SaveThroughTheProgram("next.png");
    EXPECT_EQ(InterlaceOf(path), 1);
    QImage back(path);
    ASSERT_FALSE(back.isNull());
    // PNG is lossless, so interlacing may change the order of the stored rows but no pixel and no
    // alpha value.
    EXPECT_EQ(back.convertToFormat(QImage::Format_ARGB32), Sample());

    // Ok() ended the first sheet, so a new one is opened to turn the option off. The second save
    // shows that the codec follows the change in both directions.
    Open(13);
    PageAt<CPropImagePNG>(13);
    Button(13, 1187)->setChecked(false);
    Ok();
    EXPECT_EQ(InterlaceOf(SaveThroughTheProgram("plain.png")), 0);
}

// --- The save dialog ---

TEST_F(PropViewer, TheSaveDialogsOptionsOpenTheSheetAtTheFormatsPage) {
    StartWith();
    int page = -1;
    bool stillOpen = false;
    // Runs twice, one call inside the other: first for the save dialog, then, during the click on
    // its options button, for the sheet that the button opens. The inner call notes the page and
    // closes the sheet; after that the outer one goes on.
    SetDialogAnswerer([&](QDialog* dialog) {
        if (auto* sheet = qobject_cast<CQBPropertySheet*>(dialog)) {
            page = sheet->ActivePage();
            return int(QDialog::Rejected);
        }
        auto* save = qobject_cast<CDlgOption*>(dialog);
        if (!save)
            return int(QDialog::Rejected);
        const QString tif = save->nameFilters().value(6);
        save->selectNameFilter(tif);
        // Selecting a filter from code does not emit this signal, so it is sent by hand as if the
        // user had picked the entry.
        emit save->filterSelected(tif);
        qobject_cast<QPushButton*>(GetDlgItem(save, CDlgOption::kOptionsId))->click();
        // Still the dialog's turn after the sheet closed: it gives its answer.
        stillOpen = save->SelectedFormat() == CXIMAGE_FORMAT_TIF;
        return int(QDialog::Rejected);
    });
    QString path = QDir(m_install->LocalData()).filePath("picture.jpg");
    // The dialog starts as JPEG, whose page is 10. Page 11 therefore proves that the button
    // follows the filter chosen in the dialog and not the format passed in.
    int format = CXIMAGE_FORMAT_JPG;
    EXPECT_FALSE(theApp.DoSaveAsDialog(path, format, nullptr));
    EXPECT_EQ(page, 11);
    EXPECT_TRUE(stillOpen);
}

// --- Grabs ---

TEST_F(PropViewer, GrabsOfTheSevenPages) {
    StartWith();
    Open(7);
    m_sheet->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_sheet.get()));
    const char* names[] = {"viewer", "full-screen", "slide-show", "jpeg", "tiff", "gif", "png"};
    for (int index = 7; index <= 13; ++index) {
        m_sheet->SetActivePage(index);
        // Lets the page switch and its layout finish before the picture is taken.
        QCoreApplication::processEvents();
        EXPECT_TRUE(m_sheet->Page(index)->isVisible());
        EXPECT_TRUE(m_sheet->grab().save(GrabFile(QString("options-%1.png").arg(names[index - 7]))));
    }
}

} // namespace
