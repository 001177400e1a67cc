#pragma once
// A catalogue folder source over a temporary folder of generated pictures, with the catalogue
// initialised and helpers to read the list and the folder's rows back.
#include <QDir>
#include <QFile>
#include <QImage>
#include <ctime>
#include <memory>
#include <utime.h>

#include "CatalogueRowsFixture.h"
#include "QBUtils/Settings.h"
#include "QBUtils/ShellHelper.h"
#include "Quorbel/catalogue/CItemFileStack.h"
#include "Quorbel/catalogue/CItemFolderSQL.h"
#include "TimeZoneScope.h"

class FolderSourceFixture : public CatalogueRowsFixture {
protected:
    void SetUp() override {
        CatalogueRowsFixture::SetUp();
        m_settings = {theSettings.m_nFilterHidden, theSettings.m_nFilterSysHidden,
                      theSettings.m_nFilterFolders};
        theSettings.m_nFilterHidden = 1;
        theSettings.m_nFilterSysHidden = 0;
        theSettings.m_nFilterFolders = 0;
        m_folder = MakeDir("pictures");
    }
    void TearDown() override {
        m_list.reset();
        theSettings.m_nFilterHidden = m_settings[0];
        theSettings.m_nFilterSysHidden = m_settings[1];
        theSettings.m_nFilterFolders = m_settings[2];
        CatalogueRowsFixture::TearDown();
    }

    QString PathOf(const QString& name) const { return m_folder + u'/' + name; }
    // A small JPEG whose last-write time is the given UTC seconds.
    void Picture(const QString& name, qint64 modified = 1600000000, int shade = 0) {
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(qRgb(shade, 128, 255 - shade));
        ASSERT_TRUE(image.save(PathOf(name), "JPEG"));
        SetModified(name, modified);
    }
    void File(const QString& name, const QByteArray& bytes = "data") {
        Write(PathOf(name), bytes);
        SetModified(name, 1600000000);
    }
    void SetModified(const QString& name, qint64 modified) {
        utimbuf times{time_t(modified), time_t(modified)};
        ASSERT_EQ(utime(QFile::encodeName(PathOf(name)).constData(), &times), 0);
    }

    qint64 FolderId() { return Manager().GetFolderId(m_folder, nullptr, true); }
    // A fresh source, as the file list makes one for every navigation.
    CItemFolderSQL* Open() {
        m_list.reset();
        LPITEMIDLIST list = nullptr;
        EXPECT_TRUE(SUCCEEDED(g_oShellHelper.GetIDListFromPath(m_folder, list)));
        m_list = std::make_unique<CItemFolderSQL>(list, FolderId());
        g_oShellHelper.FreeITEMID(list);
        return m_list.get();
    }
    CItemFolderSQL* Load(quint32 filter = 0x20 | 0x40) {
        CItemFolderSQL* folder = Open();
        EXPECT_TRUE(folder->Load(filter, nullptr));
        return folder;
    }

    // The list by position; a stack as "[member0,member1,...]", its top marked with "*".
    static QStringList Names(CItemFolder* folder) {
        QStringList names;
        for (int position = 0; position < folder->GetCount(); ++position) {
            CItemFile* item = folder->GetItemAt(position);
            EXPECT_EQ(item->GetPosition(), position);
            if (!item->IsStack()) {
                names.append(item->GetFileName());
                continue;
            }
            QStringList members;
            for (int index = 0; index < item->GetMemberCount(); ++index) {
                CItemFile* member = item->GetMember(index);
                members.append(member->GetFileName() + (member == item->GetTopMember() ? "*" : ""));
            }
            names.append("[" + members.join(',') + "]");
        }
        return names;
    }
    // One column of the file's rows (oldest first), "NULL" for NULL.
    QStringList RowValues(const QString& name, const QString& column) {
        QStringList values;
        CppSQLite3Query q = DB().ExecQuery("SELECT " + column + " FROM qb_file WHERE file_name='" + name +
                                           "' ORDER BY file_id;");
        for (; !q.Eof(); q.NextRow())
            values.append(q.FieldIsNull(0) ? QStringLiteral("NULL") : q.GetFieldText(0));
        return values;
    }
    QString RowValue(const QString& name, const QString& column) { return RowValues(name, column).value(0); }
    // Every stored value of qb_file and qb_folder, to show that a run wrote nothing.
    QString Dump() {
        QString text;
        for (const char* table : {"qb_file", "qb_folder"}) {
            CppSQLite3Query q = DB().ExecQuery(QStringLiteral("SELECT * FROM %1 ORDER BY 1;").arg(table));
            for (; !q.Eof(); q.NextRow())
                for (int column = 0; column < q.NumFields(); ++column)
                    text += q.GetFieldText(column) + (q.FieldIsNull(column) ? "<null>|" : "|");
        }
        return text;
    }
    void Sql(const QString& sql) { DB().ExecUpdate(sql); }

    QString m_folder;
    std::unique_ptr<CItemFolderSQL> m_list;
    std::array<int, 3> m_settings{};
};
