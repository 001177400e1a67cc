#pragma once
// A catalogue in a temporary folder with file rows and items, a category tree over it and a main
// frame that records what the tree asks of it.
#include <QTest>
#include <memory>

#include "Quorbel/browser/CCategoryTreeCtrl.h"
#include "platform/MessageBox.h"
#include "tests/Quorbel/catalogue/AssignmentFixture.h"

// The frame's answers: an active list when one is set, and the paths opened, in order.
class TreeFrameServices : public FactServices {
public:
    using FactServices::FactServices;
    QObject* GetActiveFileList() override { return activeList; }
    void SetTreeSyncSuppressed(QObject*, bool suppressed) override { syncSuppressed = suppressed; }
    bool OpenFolderPath(const QString& path, bool newTab) override {
        opened << QStringLiteral("%1%2%3").arg(path, newTab ? " in a new tab" : "",
                                               syncSuppressed ? " with the list's sync off" : "");
        return true;
    }
    void ShowActiveTaskPanel() override { ++panelShown; }

    QObject* activeList = nullptr;
    bool syncSuppressed = false;
    QStringList opened;
    int panelShown = 0;
};

class CategoryTreeFixture : public AssignmentFixture {
protected:
    void SetUp() override {
        AssignmentFixture::SetUp();
        // Each test names its own categories and tags, so the ones a new catalogue starts with go.
        DB().ExecUpdate("DELETE FROM qb_category;");
        DB().ExecUpdate("DELETE FROM qb_tag;");
        // The same folders, with the frame's answers.
        m_facts.reset();
        m_facts = std::make_unique<TreeFrameServices>(m_dir.filePath("data"));
        SetMessageBoxHook([this](const MessageBoxRequest& box) {
            boxes << box.text;
            return boxAnswer;
        });
    }
    void TearDown() override {
        SetMessageBoxHook({});
        AssignmentFixture::TearDown();
    }
    TreeFrameServices& Frame() { return static_cast<TreeFrameServices&>(*m_facts); }

    // The tree built now, the Categories root expanded as the shown pane has it.
    std::unique_ptr<CCategoryTreeCtrl> MakeTree() {
        auto tree = std::make_unique<CCategoryTreeCtrl>();
        tree->Root(kCategoryNode)->setExpanded(true);
        return tree;
    }
    static HTREEITEM Child(HTREEITEM parent, const QString& text) {
        for (int i = 0; parent && i < parent->childCount(); ++i)
            if (parent->child(i)->text(0) == text)
                return parent->child(i);
        return nullptr;
    }
    static QStringList Texts(HTREEITEM parent) {
        QStringList texts;
        for (int i = 0; i < parent->childCount(); ++i)
            texts << parent->child(i)->text(0);
        return texts;
    }

    QStringList boxes;
    int boxAnswer = IDYES;
};
