#pragma once
// Property-grid rows drawn as a tri-state check box in the name column (0 unchecked, 1 checked,
// 2 mixed), and its two kinds, the Read only and Hidden rows of the file group, which write the
// attribute to every selected item when flipped. The item list belongs to the task pane's
// selection summary, refilled at every refresh; the rows never own it. User-interface thread.
#include <QList>

#include <functional>

#include "Quorbel/taskpane/CQBPropertyGridCtrl.h"

class CItemFile;

class CCheckBoxProp : public CQBPropertyGridProperty {
public:
    CCheckBoxProp(const QString& name, quintptr data);

    int GetState() const { return m_nState; }
    void SetState(int state);
    // The box: the name cell shrunk by 1 pixel, narrowed to a square at its left.
    QRect CheckRect() const;

    void OnDrawName(QPainter& painter, const QRect& rect) override;
    void OnDrawValue(QPainter&, const QRect&) override {}
    bool OnEdit(const QPoint&) override { return false; }
    // In the box: flips the value.
    void OnClickName(const QPoint& point) override;
    // In the box nothing (the first click flipped it), elsewhere flips; true.
    bool OnDblClk(const QPoint& point) override;
    // Space flips; every character is taken.
    bool PushChar(QChar character) override;

protected:
    // The value was flipped by the user.
    virtual void OnFlipped() {}

private:
    void Flip();

    int m_nState = 0;
};

// Shows and sets one attribute of a list of items.
class CCheckBoxAttribute : public CCheckBoxProp {
public:
    using CCheckBoxProp::CCheckBoxProp;
    // Binds the row to the items and shows the state; the row is enabled.
    virtual void SetItems(const QList<CItemFile*>* items, int state);

protected:
    // Sets the attribute of every item in order, stores the items' attributes in the catalogue
    // and shows the state read back: a file that could not be changed keeps its own.
    void OnFlipped() override;
    virtual int SetAttribute(CItemFile* item, bool on) = 0;
    virtual bool HasAttribute(CItemFile* item) = 0;
    // Whether the attribute is one of the item's (all items when not overridden).
    virtual bool Applies(CItemFile*) { return true; }
    // Each item of the list that the attribute applies to, a stack by its members.
    void ForEachTarget(const std::function<void(CItemFile*)>& act);

    const QList<CItemFile*>* m_pItems = nullptr;
};

class CCheckBoxReadOnly : public CCheckBoxAttribute {
public:
    explicit CCheckBoxReadOnly(const QString& name, quintptr data) : CCheckBoxAttribute(name, data) {}

protected:
    int SetAttribute(CItemFile* item, bool on) override;
    bool HasAttribute(CItemFile* item) override;
    // A folder's write bits say whether files can be made in it: no read-only mark of its own.
    bool Applies(CItemFile* item) override;
};

// A hidden file is one whose name starts with a dot, which no attribute can give: the row shows
// that state and stays disabled.
class CCheckBoxHidden : public CCheckBoxAttribute {
public:
    explicit CCheckBoxHidden(const QString& name, quintptr data) : CCheckBoxAttribute(name, data) {}
    void SetItems(const QList<CItemFile*>* items, int state) override;

protected:
    int SetAttribute(CItemFile* item, bool on) override;
    bool HasAttribute(CItemFile* item) override;
};
