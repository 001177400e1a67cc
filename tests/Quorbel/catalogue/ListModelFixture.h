#pragma once
// Helpers of the list model's tests: named items, a small stack item that owns its members, and
// a fixture that keeps the filter settings of the program as it found them.
#include <array>

#include <QDir>
#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <ostream>

#include "QBUtils/Settings.h"
#include "Quorbel/catalogue/CItemFile.h"
#include "Quorbel/catalogue/CItemFolder.h"

inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

// An item with a name and nothing on disk.
inline CItemFile* NamedItem(const QString& name, bool folder = false) {
    auto* item = new CItemFile;
    item->SetFileName(name);
    item->SetDisplayName(name);
    item->SetAttributes(folder ? CItemFile::kAttrDirectory : 0);
    return item;
}

// A stack of items: it owns its members, stands at one position for all of them and passes
// its position on to them; members carry the stack links (type 3 for the top, 2 for the others).
class TestStackItem : public CItemFile {
public:
    explicit TestStackItem(const QList<CItemFile*>& members) : m_members(members) {
        SetDisplayName(QStringLiteral("stack"));
        for (int i = 0; i < m_members.size(); ++i) {
            m_members[i]->SetItemType(i == 0 ? 3 : 2);
            m_members[i]->SetStackIndex(i);
            m_members[i]->SetParentId(i == 0 ? 0 : 1);
        }
    }
    ~TestStackItem() override { qDeleteAll(m_members); }

    bool IsStack() override { return true; }
    int GetMemberCount() override { return int(m_members.size()); }
    CItemFile* GetMember(int index) override { return m_members.value(index); }
    CItemFile* RemoveMember(CItemFile* item) override {
        if (!m_members.removeOne(item))
            return nullptr;
        for (int i = 0; i < m_members.size(); ++i)
            m_members[i]->SetStackIndex(i);
        return item;
    }
    MemberPosition GetFirstMemberPosition() override { return m_members.isEmpty() ? 0 : 1; }
    CItemFile* GetNextMember(MemberPosition& position) override {
        CItemFile* member = m_members.value(position - 1);
        position = position < m_members.size() ? position + 1 : 0;
        return member;
    }
    void SetPosition(int position) override {
        CItemFile::SetPosition(position);
        for (CItemFile* member : std::as_const(m_members))
            member->SetPosition(position);
    }
    int CountInto(int& files, int& folders, int& stacks) override {
        ++stacks;
        for (CItemFile* member : std::as_const(m_members))
            member->CountInto(files, folders, stacks);
        return stacks;
    }

private:
    QList<CItemFile*> m_members;
};

// The names of the list's items in display order.
inline QStringList Names(const CItemFolder& folder) {
    QStringList names;
    for (int i = 0; i < folder.GetCount(); ++i)
        names << folder.GetItemAt(i)->GetFileName();
    return names;
}

// Every item answers its own position.
inline bool PositionsDense(const CItemFolder& folder) {
    for (int i = 0; i < folder.GetCount(); ++i)
        if (folder.GetItemAt(i)->GetPosition() != i)
            return false;
    return true;
}

class ListModelFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        m_saved = {theSettings.m_nFilter, theSettings.m_nFilterFolders, theSettings.m_nFilterHidden,
                   theSettings.m_nFilterSysHidden};
    }
    void TearDown() override {
        theSettings.m_nFilter = m_saved[0];
        theSettings.m_nFilterFolders = m_saved[1];
        theSettings.m_nFilterHidden = m_saved[2];
        theSettings.m_nFilterSysHidden = m_saved[3];
    }

    static void SetFilters(int filter, int folders, int hidden, int sysHidden) {
        theSettings.m_nFilter = filter;
        theSettings.m_nFilterFolders = folders;
        theSettings.m_nFilterHidden = hidden;
        theSettings.m_nFilterSysHidden = sysHidden;
    }
    // Makes the files (a name ending in "/" is a folder) below the temporary folder.
    void Make(const QStringList& names) {
        for (const QString& name : names) {
            const QString path = m_dir.filePath(name);
            if (name.endsWith(u'/')) {
                ASSERT_TRUE(QDir().mkpath(path));
            } else {
                QFile file(path);
                ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << name.toStdString();
                file.write("x");
            }
        }
    }
    QString Root() const { return m_dir.path(); }

    QTemporaryDir m_dir;
    std::array<int, 4> m_saved{};
};
