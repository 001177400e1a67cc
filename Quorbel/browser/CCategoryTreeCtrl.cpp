#include "Quorbel/browser/CCategoryTreeCtrl.h"

namespace {

constexpr int kKindRole = Qt::UserRole + 1;

} // namespace

CCategoryTreeCtrl::CCategoryTreeCtrl(QWidget* parent) : QTreeWidget(parent) {
    setHeaderHidden(true);
}

HTREEITEM CCategoryTreeCtrl::AddRoot(const QString& kind, const QString& text) {
    auto* node = new QTreeWidgetItem(this, QStringList{text});
    node->setData(0, kKindRole, kind);
    return node;
}

HTREEITEM CCategoryTreeCtrl::AddChild(HTREEITEM parent, const QString& text) {
    return parent ? new QTreeWidgetItem(parent, QStringList{text}) : nullptr;
}

HTREEITEM CCategoryTreeCtrl::FindItemByPath(const QString& path) const {
    const qsizetype colon = path.indexOf(QStringLiteral(":\\"));
    if (colon <= 0)
        return nullptr;
    const QString kind = path.left(colon);
    const QStringList names = path.mid(colon + 2).split(QLatin1Char('\\'), Qt::SkipEmptyParts);
    for (int r = 0; r < topLevelItemCount(); ++r) {
        HTREEITEM node = topLevelItem(r);
        if (node->data(0, kKindRole).toString() != kind)
            continue;
        for (const QString& name : names) {
            HTREEITEM next = nullptr;
            for (int c = 0; c < node->childCount() && !next; ++c)
                if (node->child(c)->text(0) == name)
                    next = node->child(c);
            node = next;
            if (!node)
                break;
        }
        if (node)
            return node;
    }
    return nullptr;
}

QString CCategoryTreeCtrl::GetItemPath(HTREEITEM node) const {
    if (!node)
        return QString();
    QStringList names;
    while (node->parent()) {
        names.prepend(node->text(0));
        node = node->parent();
    }
    return node->data(0, kKindRole).toString() + QStringLiteral(":\\") + names.join(QLatin1Char('\\'));
}
