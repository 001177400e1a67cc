#pragma once
// Fixtures of the film strip's tests: a folder source of named items (stacks among them), a
// recording main frame behind AppServices, and pictures for thumbnails.
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>
#include <memory>

#include "QBUtils/Settings.h"
#include "Quorbel/catalogue/AppServices.h"
#include "Quorbel/catalogue/CItemFile.h"
#include "Quorbel/catalogue/CItemFolder.h"
#include "Quorbel/catalogue/ItemOwner.h"
#include "Quorbel/catalogue/ListModelFixture.h"
#include "Quorbel/picture/CFilmstripListCtrl.h"
#include "Quorbel/ui/ResourceManager.h"
#include "platform/image/CxImage.h"
#include "platform/shell/ShellIcons.h"

// The main frame as the strip sees it: it records every item it is asked to show.
class FilmstripFrame : public AppServices {
public:
    FilmstripFrame() { SetAppServices(this); }
    ~FilmstripFrame() override { SetAppServices(nullptr); }

    QString GetNewDocTitle() override { return QStringLiteral("Untitled 1"); }
    QObject* GetFilmStripWindow() override { return filmStrip; }
    void ReapplyImageLayout(CItemFile* item) override { reapplied << item; }

    QObject* filmStrip = nullptr;
    QList<CItemFile*> reapplied;
};

// A file of a folder on no disk, with its type's icon.
inline CItemFile* FileItem(const QString& name, qint64 fileId = 0) {
    CItemFile* item = CItemFileFromFolderAndName(QStringLiteral("/pictures"), name);
    item->SetFileId(fileId);
    item->SetIconIndex(ShellIconIndex(name, false));
    return item;
}

// A stack whose members are the named files, in member order.
inline CItemFile* StackOf(const QStringList& names, qint64 firstId) {
    QList<CItemFile*> members;
    for (const QString& name : names)
        members << FileItem(name, firstId++);
    return new TestStackItem(members);
}

// A gradient picture of the size, as a thumbnail.
inline CxImage* Thumbnail(int width, int height, QRgb tint = qRgb(40, 120, 200)) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(qRed(tint) * x / width, qGreen(tint), qBlue(tint) * y / height));
    return new CxImage(image);
}

// The names of the strip's cells in order.
inline QStringList CellNames(const CFilmstripListCtrl& list) {
    QStringList names;
    for (int i = 0; i < list.GetItemCount(); ++i)
        names << list.GetItemAt(i)->GetFileName();
    return names;
}

class FilmstripFixture : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        theSettings.LoadColors();
        g_oResourceManager.Init();
    }

    // a.jpg, the stack s1.jpg, s2.png, s3.jpg, notes.txt, z.jpg; file ids from 1 in that order.
    static std::unique_ptr<CItemFolder> PictureFolder() {
        auto folder = std::make_unique<CItemFolder>(static_cast<QObject*>(nullptr));
        folder->AddItem(FileItem(QStringLiteral("a.jpg"), 1));
        folder->AddItem(
            StackOf({QStringLiteral("s1.jpg"), QStringLiteral("s2.png"), QStringLiteral("s3.jpg")}, 2));
        folder->AddItem(FileItem(QStringLiteral("notes.txt"), 5));
        folder->AddItem(FileItem(QStringLiteral("z.jpg"), 6));
        return folder;
    }
    // The member of the stack at position 1.
    static CItemFile* Member(CItemFolder& folder, int index) { return folder.GetItemAt(1)->GetMember(index); }

    FilmstripFrame frame;
};
