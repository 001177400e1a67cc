// The folder tree: opening a folder of 5,000 sub-folders (each holding one) until its children are
// drawn, and SelectPidl ten levels down with 1,000 folders on each level, each against plain Qt
// doing the same work (listing the level with QDir, asking each child for a sub-folder, adding one
// QTreeWidgetItem per folder with the folder icon, finding the next level by name), and against
// plain Qt listing the levels without asking the children (probe:0). The tree asks a child only
// when the child is first drawn.
// Release build, machine shared with several builds (load 17): opening the wide folder 47 ms
// (30 ms in a quieter run) against 164 ms for plain Qt asking every child and 32 ms listing only;
// SelectPidl ten levels down 93 ms (66 ms quieter) against 291 ms and 23 ms. Asking every child
// when it was inserted, the tree took 106 ms and 188 ms. Most of what the tree spends beyond the
// bare listing is the folder walk's status and access calls (ShellFolder::EnumObjects).
#include <QDir>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <benchmark/benchmark.h>

#include "QBUtils/ShellHelper.h"
#include "Quorbel/browser/CShellTreeCtrl.h"
#include "bench/BenchApplication.h"
#include "platform/shell/ShellIcons.h"

namespace {

constexpr int kWideFolders = 5000;
constexpr int kLevels = 10;
constexpr int kSiblings = 1000;

QString Name(int index) {
    return QStringLiteral("folder%1").arg(index, 4, 10, QLatin1Char('0'));
}

// <root>/wide/folderNNNN/inner, made once.
const QString& WideFolder() {
    static QTemporaryDir dir;
    static const QString wide = [] {
        const QString path = dir.path() + QStringLiteral("/wide");
        for (int i = 0; i < kWideFolders; ++i)
            QDir().mkpath(path + QLatin1Char('/') + Name(i) + QStringLiteral("/inner"));
        return path;
    }();
    return wide;
}

// Ten levels of 1,000 folders; the chain goes through the middle one of each.
const QString& DeepFolder() {
    static QTemporaryDir dir;
    static const QString deepest = [] {
        QString level = dir.path();
        for (int depth = 0; depth < kLevels; ++depth) {
            for (int i = 0; i < kSiblings; ++i)
                QDir().mkpath(level + QLatin1Char('/') + Name(i));
            level += QLatin1Char('/') + Name(kSiblings / 2);
        }
        return level;
    }();
    return deepest;
}

LPITEMIDLIST ListOf(const QString& path) {
    LPITEMIDLIST list = nullptr;
    g_oShellHelper.GetIDListFromPath(path, list);
    return list;
}

// What plain Qt does to show a level: one item per folder, marked when it holds a folder (when
// probe is set; else every item shows a button).
QList<QTreeWidgetItem*> PlainLevel(const QString& path, const QIcon& icon, bool probe) {
    QList<QTreeWidgetItem*> items;
    const QStringList names =
        QDir(path).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
    for (const QString& name : names) {
        auto* item = new QTreeWidgetItem(QStringList(name));
        item->setIcon(0, icon);
        const bool children = !probe || !QDir(path + QLatin1Char('/') + name)
                                             .entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden)
                                             .isEmpty();
        item->setChildIndicatorPolicy(children ? QTreeWidgetItem::ShowIndicator
                                               : QTreeWidgetItem::DontShowIndicatorWhenChildless);
        items.append(item);
    }
    return items;
}

QIcon FolderIcon() {
    return ShellImageList::Get(SHIL_SMALL)->Icon(ShellIconIndex(QStringLiteral("folder"), true));
}

void BM_TreeExpandWideFolder(benchmark::State& state) {
    BenchApplication();
    const QString& wide = WideFolder();
    LPITEMIDLIST parent = ListOf(QFileInfo(wide).path());
    LPITEMIDLIST list = ListOf(wide);
    for (auto _ : state) {
        state.PauseTiming();
        auto tree = std::make_unique<CShellTreeCtrl>();
        tree->resize(300, 800);
        tree->show();
        tree->SelectPidl(parent);
        CShellTreeItem* node = tree->FindPidlItem(list);
        state.ResumeTiming();
        node->setExpanded(true);
        tree->scrollToItem(node->child(0));
        tree->viewport()->repaint();
        state.PauseTiming();
        if (node->childCount() != kWideFolders)
            state.SkipWithError("not every folder was shown");
        tree.reset();
        state.ResumeTiming();
    }
    g_oShellHelper.FreeITEMID(list);
    g_oShellHelper.FreeITEMID(parent);
}
BENCHMARK(BM_TreeExpandWideFolder)->Unit(benchmark::kMillisecond);

void BM_PlainQtExpandWideFolder(benchmark::State& state) {
    const bool probe = state.range(0) != 0;
    BenchApplication();
    const QString& wide = WideFolder();
    const QIcon icon = FolderIcon();
    for (auto _ : state) {
        state.PauseTiming();
        auto tree = std::make_unique<QTreeWidget>();
        tree->setHeaderHidden(true);
        tree->setUniformRowHeights(true);
        tree->resize(300, 800);
        tree->show();
        auto* node = new QTreeWidgetItem(QStringList(QStringLiteral("wide")));
        tree->addTopLevelItem(node);
        state.ResumeTiming();
        node->addChildren(PlainLevel(wide, icon, probe));
        node->setExpanded(true);
        tree->scrollToItem(node->child(0));
        tree->viewport()->repaint();
        state.PauseTiming();
        tree.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PlainQtExpandWideFolder)->ArgName("probe")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_TreeSelectPidlTenLevels(benchmark::State& state) {
    BenchApplication();
    const QString& deepest = DeepFolder();
    // The levels above the benchmark's own folder are read before the timing starts.
    QString top = deepest;
    for (int depth = 0; depth < kLevels; ++depth)
        top = QFileInfo(top).path();
    LPITEMIDLIST topList = ListOf(top);
    LPITEMIDLIST list = ListOf(deepest);
    for (auto _ : state) {
        state.PauseTiming();
        auto tree = std::make_unique<CShellTreeCtrl>();
        tree->SelectPidl(topList);
        state.ResumeTiming();
        if (!tree->SelectPidl(list))
            state.SkipWithError("the folder was not found");
        state.PauseTiming();
        tree.reset();
        state.ResumeTiming();
    }
    g_oShellHelper.FreeITEMID(list);
    g_oShellHelper.FreeITEMID(topList);
}
BENCHMARK(BM_TreeSelectPidlTenLevels)->Unit(benchmark::kMillisecond);

void BM_PlainQtSelectTenLevels(benchmark::State& state) {
    const bool probe = state.range(0) != 0;
    BenchApplication();
    const QString& deepest = DeepFolder();
    QStringList levels;
    QString top = deepest;
    for (int depth = 0; depth < kLevels; ++depth) {
        levels.prepend(QFileInfo(top).fileName());
        top = QFileInfo(top).path();
    }
    const QIcon icon = FolderIcon();
    for (auto _ : state) {
        state.PauseTiming();
        auto tree = std::make_unique<QTreeWidget>();
        auto* node = new QTreeWidgetItem(QStringList(QStringLiteral("top")));
        tree->addTopLevelItem(node);
        state.ResumeTiming();
        QString path = top;
        for (const QString& level : levels) {
            node->addChildren(PlainLevel(path, icon, probe));
            node->setExpanded(true);
            QTreeWidgetItem* next = nullptr;
            for (int i = 0; i < node->childCount() && !next; ++i)
                if (node->child(i)->text(0) == level)
                    next = node->child(i);
            node = next;
            path += QLatin1Char('/') + level;
        }
        tree->setCurrentItem(node);
        tree->scrollToItem(node);
        state.PauseTiming();
        tree.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PlainQtSelectTenLevels)->ArgName("probe")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

} // namespace
