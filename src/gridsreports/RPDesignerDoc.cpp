/*
 * Keeps the report template, the index of the page being designed, and a QUndoStack. Every edit
 * copies tmpl_, changes the copy and hands it to push, which recomputes band tops and pushes a
 * ChangeCommand holding both templates and both selections. QUndoStack::push runs redo at once,
 * which calls show; show replaces tmpl_ and emits changed(selection) so views redraw. Names are
 * found on the current page by locate and made unique across the whole template by uniqueIn, and
 * most edits act on the names returned by sel().
 */
#include "RPDesignerDoc.h"

#include "RPDesignerDefs.h"

#include "core/Messages.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QUndoStack>
#include <algorithm>

using namespace Reports;

namespace RPDesigner {

namespace {

// One undoable change: the template before and after.
class ChangeCommand : public QUndoCommand {
public:
    // Holds full copies of both templates, so undo and redo simply redisplay one of them through
    // DesignDoc::show and no command has to reverse its own edit.
    ChangeCommand(DesignDoc *d, ReportTemplate before, ReportTemplate after, QStringList selBefore, QStringList selAfter,
                  const QString &text)
        : QUndoCommand(text), d_(d), before_(std::move(before)), after_(std::move(after)), selBefore_(std::move(selBefore)),
          selAfter_(std::move(selAfter))
    {
    }
    void undo() override { d_->show(before_, selBefore_); }
    void redo() override { d_->show(after_, selAfter_); }

private:
    DesignDoc *d_;
    ReportTemplate before_, after_;
    QStringList selBefore_, selAfter_;
};

}  // namespace

DesignDoc::DesignDoc(QObject *parent) : QObject(parent), undo_(new QUndoStack(this))
{
    undo_->setObjectName(QStringLiteral("undoStack"));
}

// Signals are blocked before clearing, so clearing the stack while the document is destroyed
// notifies no receivers.
DesignDoc::~DesignDoc()
{
    blockSignals(true);
    undo_->blockSignals(true);
    undo_->clear();
}

const ReportPage *DesignDoc::curPage() const
{
    // Null when page_ is out of range, for example when the template has no pages; callers check
    // this before indexing pages[page_].
    if (page_ < 0 || page_ >= tmpl_.pages.size())
        return nullptr;
    return &tmpl_.pages[page_];
}

// Tied to the undo stack's clean state, so undoing back to that state counts as unmodified.
bool DesignDoc::isModified() const { return !undo_->isClean(); }

void DesignDoc::reset(const ReportTemplate &t)
{
    // Bypasses the undo stack: the history is cleared and the template is shown directly, so
    // loading cannot be undone.
    page_ = 0;
    undo_->clear();
    show(t, {});
}

void DesignDoc::setPage(int page)
{
    // Selecting the page already shown, or an invalid index, emits nothing.
    if (page < 0 || page == page_ || page >= tmpl_.pages.size())
        return;
    page_ = page;
    emit changed({});
}

void DesignDoc::normalize(ReportTemplate &t) const
{
    // Bands keep their vector order; their Top follows the design page.
    for (ReportPage &p : t.pages) {
        // Each band's top is the top margin in units plus a caption strip, and the next band
        // starts after body, caption and gap. With bands 20 and 32 high, tops are m+18 and
        // m+18+20+18+4 = m+60.
        double y = p.topMargin * UnitsPerMm + TitleGap;
        for (ReportBand &b : p.bands) {
            b.top = y;
            y += b.height + TitleGap + BandGap;
        }
    }
}

void DesignDoc::push(const ReportTemplate &after, const QString &text, const QStringList &selAfter)
{
    // A copy is needed because normalize rewrites band tops; the before-state is the current tmpl_
    // and selection.
    ReportTemplate a = after;
    normalize(a);
    undo_->push(new ChangeCommand(this, tmpl_, a, sel(), selAfter, text));
}

void DesignDoc::show(const ReportTemplate &t, const QStringList &selection)
{
    tmpl_ = t;
    // Keeps page_ valid when undo or redo removes pages, falling back to 0 when none remain.
    if (page_ >= tmpl_.pages.size())
        page_ = qMax(0, int(tmpl_.pages.size()) - 1);
    emit changed(selection);
}

bool DesignDoc::locate(const QString &name, int &band, int &obj) const
{
    // Only the current page is searched. A band name matches before that band's objects and leaves
    // obj at -1, and a missing name leaves both at -1.
    band = obj = -1;
    const ReportPage *p = curPage();
    if (!p)
        return false;
    for (int b = 0; b < p->bands.size(); ++b) {
        if (p->bands[b].name == name) {
            band = b;
            return true;
        }
        for (int o = 0; o < p->bands[b].objects.size(); ++o)
            if (p->bands[b].objects[o].name == name) {
                band = b;
                obj = o;
                return true;
            }
    }
    return false;
}

QString DesignDoc::uniqueIn(const ReportTemplate &t, const QString &prefix)
{
    // Collects page, page object, band and band object names from every page, so a new name
    // clashes with nothing in the template.
    QSet<QString> used;
    for (const ReportPage &p : t.pages) {
        used.insert(p.name);
        for (const ReportObject &o : p.objects)
            used.insert(o.name);
        for (const ReportBand &b : p.bands) {
            used.insert(b.name);
            for (const ReportObject &o : b.objects)
                used.insert(o.name);
        }
    }
    // Takes the lowest free number, e.g. with Memo1 and Memo2 taken the result is Memo3.
    for (int i = 1;; ++i)
        if (!used.contains(prefix + QString::number(i)))
            return prefix + QString::number(i);
}

QString DesignDoc::uniqueName(const QString &prefix) const { return uniqueIn(tmpl_, prefix); }

QString DesignDoc::addPage()
{
    ReportTemplate t = tmpl_;
    ReportPage p;
    p.name = uniqueName(QStringLiteral("Page"));
    t.pages.append(p);
    // page_ is set before the push, so the clamp in show keeps the new last page and the redraw
    // shows it.
    page_ = int(t.pages.size()) - 1;
    push(t, S("新建页"));
    return p.name;
}

QString DesignDoc::addBand(ReportBand::Type type)
{
    const BandInfo *bi = bandInfo(type);
    if (!curPage() || !bi)
        return QString();
    ReportTemplate t = tmpl_;
    ReportPage &p = t.pages[page_];
    ReportBand b;
    b.type = type;
    b.name = uniqueName(QLatin1String(bi->prefix));
    b.height = type == ReportBand::ReportTitle ? 32 : 20;
    // Placed after the last band that prints before it.
    int at = 0;
    // Ends after the last band whose rank is not above the new one. With ranks 1, 5 and 12 on the
    // page, a GroupHeader (rank 4) goes at index 1.
    for (int i = 0; i < p.bands.size(); ++i) {
        const BandInfo *o = bandInfo(p.bands[i].type);
        if (o && o->rank <= bi->rank)
            at = i + 1;
    }
    if (type == ReportBand::Child) {
        // A child band prints right after the selected band, which names it.
        int parent = -1, o = -1;
        const QStringList s = sel();
        // The child is linked only when the first selected name is a band that has no child yet;
        // otherwise it stays at the rank position, which is the end since Child has the highest
        // rank.
        if (!s.isEmpty() && locate(s.first(), parent, o) && o < 0 && p.bands[parent].child.isEmpty()) {
            p.bands[parent].child = b.name;
            at = parent + 1;
        }
    }
    p.bands.insert(at, b);
    push(t, S("添加带区"), {b.name});
    return b.name;
}

QString DesignDoc::addObject(ReportObject::Kind kind, const QString &bandName, const QPointF &at, const QString &text)
{
    if (!curPage())
        return QString();
    ReportTemplate t = tmpl_;
    ReportPage &p = t.pages[page_];
    // The target band is the named band, else the band of the first selected item, else the first
    // data band, else the first band.
    int bi = -1;
    int dummy;
    if (!bandName.isEmpty()) {
        locate(bandName, bi, dummy);
    } else {
        const QStringList s = sel();
        if (!s.isEmpty())
            locate(s.first(), bi, dummy);
    }
    if (bi < 0) {
        for (int i = 0; i < p.bands.size() && bi < 0; ++i)
            if (p.bands[i].isData())
                bi = i;
        if (bi < 0 && !p.bands.isEmpty())
            bi = 0;
    }
    if (bi < 0) {
        Msg::info(S("请先添加一个带区。"));
        return QString();
    }
    ReportBand &b = p.bands[bi];
    const double bandW = bandWidth(p);
    const KindInfo *ki = kindInfo(kind);
    ReportObject o;
    o.kind = kind;
    o.name = uniqueName(QLatin1String(ki->prefix));
    // The default height is 20, cut to the band's height but never below Grid.
    QSizeF size(100, qMin(20.0, qMax(Grid, b.height)));
    switch (kind) {
    case ReportObject::Text: o.text = text; break;
    case ReportObject::Line: size = QSizeF(100, 0); break;
    case ReportObject::Rect: o.frameLines = 15; size = QSizeF(80, qMin(40.0, qMax(Grid, b.height))); break;
    case ReportObject::Picture: size = QSizeF(60, qMin(60.0, qMax(Grid, b.height))); break;
    case ReportObject::Barcode:
        o.text = text.isEmpty() ? QStringLiteral("12345678") : text;
        size = QSizeF(120, qMin(40.0, qMax(Grid, b.height)));
        break;
    }
    QPointF pos = at;
    // A negative x asks for auto-placement: the new object goes right of objects near the top of
    // the band, and wraps to x 0 if it would pass the band's width. For example, with width 700
    // and objects ending at 640, a 100-wide object wraps.
    if (pos.x() < 0) {
        // Right of the band's last object, on the next free spot.
        double x = 0;
        for (const ReportObject &e : b.objects)
            if (e.rect.top() < qMax(size.height(), 1.0))
                x = qMax(x, e.rect.right());
        pos = QPointF(x + size.width() > bandW ? 0 : x, 0);
    }
    // x is snapped and kept within the band's width; y is snapped and kept non-negative only, and
    // a taller result makes the band grow.
    o.rect = QRectF(QPointF(qBound(0.0, snap(pos.x()), qMax(0.0, bandW - size.width())), qMax(0.0, snap(pos.y()))), size);
    if (o.rect.bottom() > b.height)
        b.height = o.rect.bottom();
    b.objects.append(o);
    push(t, S("插入") + S(ki->caption), {o.name});
    return o.name;
}

QString DesignDoc::insertField(const QString &expression, const QString &bandName, const QPointF &at)
{
    // This can make two undo steps: the inserted object, then the band's data set.
    const QString name = addObject(ReportObject::Text, bandName, at, expression);
    if (name.isEmpty())
        return name;
    // A data band without a data set takes the one of its first field.
    int b, o;
    if (locate(name, b, o)) {
        const ReportBand &band = tmpl_.pages[page_].bands[b];
        // Captures the set name after the opening bracket and an optional "<", e.g. [Orders."Qty"]
        // gives Orders.
        static const QRegularExpression ds(QStringLiteral(R"(^\[<?([^.\]]+)\.")"));
        const auto m = ds.match(expression);
        if (band.isData() && band.dataSet.isEmpty() && m.hasMatch()) {
            ReportTemplate t = tmpl_;
            t.pages[page_].bands[b].dataSet = m.captured(1);
            push(t, S("设置数据集"), {name});
        }
    }
    return name;
}

void DesignDoc::insertIntoText(const QString &text)
{
    // The text is appended to the first selected text object; if there is none, a new auto-placed
    // text object holding it is inserted.
    for (const QString &n : sel()) {
        int b, o;
        if (locate(n, b, o) && o >= 0 && tmpl_.pages[page_].bands[b].objects[o].kind == ReportObject::Text) {
            ReportTemplate t = tmpl_;
            t.pages[page_].bands[b].objects[o].text += text;
            push(t, S("插入文本"), {n});
            return;
        }
    }
    insertField(text, QString(), QPointF(-1, -1));
}

void DesignDoc::setText(const QString &name, const QString &text)
{
    int b, o;
    // Unknown names, bands and unchanged text add no undo step.
    if (!locate(name, b, o) || o < 0 || tmpl_.pages[page_].bands[b].objects[o].text == text)
        return;
    ReportTemplate t = tmpl_;
    t.pages[page_].bands[b].objects[o].text = text;
    push(t, S("编辑文本"), {name});
}

// dx and dy count grid steps; resize changes size instead of position.
void DesignDoc::nudge(int dx, int dy, bool resize)
{
    const QStringList s = sel();
    if (s.isEmpty() || !curPage())
        return;
    ReportTemplate t = tmpl_;
    const double bandW = bandWidth(*curPage());
    bool changed = false;
    for (ReportBand &b : t.pages[page_].bands) {
        QSet<int> scaled;
        for (ReportObject &o : b.objects) {
            if (!s.contains(o.name))
                continue;
            // A grouped object is resized through its group's bounding box. The scaled set makes
            // each group resize once even when several members are selected. A 40-wide box with dx
            // 1 becomes 44, and every member scales by 1.1.
            if (resize && o.groupIndex) {
                if (scaled.contains(o.groupIndex))
                    continue;
                scaled.insert(o.groupIndex);
                QRectF box;
                for (const ReportObject &m : b.objects)
                    if (m.groupIndex == o.groupIndex)
                        box = box.isNull() ? m.rect : box.united(m.rect);
                QRectF to = box;
                to.setWidth(qBound(Grid, snap(box.width() + dx * Grid), bandW - box.left()));
                to.setHeight(qMax(Grid, snap(box.height() + dy * Grid)));
                if (to == box)
                    continue;
                for (ReportObject &m : b.objects)
                    if (m.groupIndex == o.groupIndex)
                        m.rect = scaleInto(m.rect, box, to);
                b.height = qMax(b.height, to.bottom());
                changed = true;
                continue;
            }
            QRectF r = o.rect;
            if (resize) {
                // Lines may shrink to zero; other objects keep at least one grid step, and their
                // width never passes the band's right edge.
                const double minSide = o.kind == ReportObject::Line ? 0 : Grid;
                r.setWidth(qBound(minSide, snap(r.width() + dx * Grid), bandW - r.left()));
                r.setHeight(qMax(minSide, snap(r.height() + dy * Grid)));
                if (r.bottom() > b.height)
                    b.height = r.bottom();
            } else {
                // Moves stay inside the band both ways, whereas resizing makes the band taller
                // instead.
                r.moveLeft(qBound(0.0, snap(r.left() + dx * Grid), qMax(0.0, bandW - r.width())));
                r.moveTop(qBound(0.0, snap(r.top() + dy * Grid), qMax(0.0, b.height - r.height())));
            }
            // Only real changes count, so nudging against an edge adds no undo step.
            if (r != o.rect) {
                o.rect = r;
                changed = true;
            }
        }
    }
    if (changed)
        push(t, resize ? S("调整大小") : S("移动"), s);
}

void DesignDoc::removeSelected()
{
    const QStringList s = sel();
    if (s.isEmpty() || !curPage())
        return;
    ReportTemplate t = tmpl_;
    ReportPage &p = t.pages[page_];
    // Walks backwards so removeAt does not shift bands not yet visited; a selected band disappears
    // with all its objects.
    for (int b = int(p.bands.size()) - 1; b >= 0; --b) {
        if (s.contains(p.bands[b].name)) {
            p.bands.removeAt(b);
            continue;
        }
        auto &objs = p.bands[b].objects;
        objs.erase(std::remove_if(objs.begin(), objs.end(), [&](const ReportObject &o) { return s.contains(o.name); }), objs.end());
    }
    push(t, S("删除"), {});
}

void DesignDoc::paste(const QVector<ReportObject> &objects)
{
    if (objects.isEmpty() || !curPage())
        return;
    ReportTemplate t = tmpl_;
    ReportPage &p = t.pages[page_];
    int bi = -1, dummy;
    const QStringList s = sel();
    if (!s.isEmpty())
        locate(s.first(), bi, dummy);
    if (bi < 0) {
        if (p.bands.isEmpty()) {
            Msg::info(S("请先添加一个带区。"));
            return;
        }
        bi = 0;
    }
    QStringList names;
    QHash<int, int> groups;  // a copied group becomes a new group
    // next starts at the highest group index in the template, and each source group maps to one
    // fresh index shared by its copies.
    int next = 0;
    for (const ReportPage &pg : t.pages)
        for (const ReportBand &b : pg.bands)
            for (const ReportObject &o : b.objects)
                next = qMax(next, o.groupIndex);
    for (ReportObject o : objects) {
        if (o.groupIndex) {
            if (!groups.contains(o.groupIndex))
                groups.insert(o.groupIndex, ++next);
            o.groupIndex = groups.value(o.groupIndex);
        }
        // A copy steps two grid squares aside under a new name.
        QString prefix = o.name;
        // Trailing digits are stripped, so "Memo12" becomes the prefix "Memo" and the copy gets
        // the lowest free Memo number.
        while (!prefix.isEmpty() && prefix.back().isDigit())
            prefix.chop(1);
        o.name = uniqueIn(t, prefix.isEmpty() ? QStringLiteral("Memo") : prefix);
        // Copies go into the band of the first selected item, else the first band, shifted 8 units
        // right and down, and are pulled up to stay inside the band.
        ReportBand &b = t.pages[page_].bands[bi];
        o.rect.translate(Grid * 2, Grid * 2);
        if (o.rect.bottom() > b.height)
            o.rect.moveTop(qMax(0.0, b.height - o.rect.height()));
        b.objects.append(o);
        names << o.name;
    }
    push(t, S("粘贴"), names);
}

void DesignDoc::groupSelected()
{
    // Objects sharing a GroupIndex select, move and resize as one.
    const QStringList s = sel();
    // Selected bands are skipped; every selected object must lie in one band, and at least two are
    // needed.
    int b0 = -1, count = 0;
    for (const QString &n : s) {
        int b, o;
        if (!locate(n, b, o) || o < 0)
            continue;
        if (b0 >= 0 && b != b0) {
            Msg::info(S("只能组合同一带区中的对象。"));
            return;
        }
        b0 = b;
        ++count;
    }
    if (count < 2) {
        Msg::info(S("请选择要组合的多个对象。"));
        return;
    }
    ReportTemplate t = tmpl_;
    int next = 0;
    for (const ReportPage &p : t.pages)
        for (const ReportBand &b : p.bands)
            for (const ReportObject &o : b.objects)
                next = qMax(next, o.groupIndex);
    // The new group takes one above the highest index used anywhere in the template.
    ++next;
    for (ReportObject &o : t.pages[page_].bands[b0].objects)
        if (s.contains(o.name))
            o.groupIndex = next;
    push(t, S("组合"), s);
}

void DesignDoc::ungroupSelected()
{
    const QStringList s = sel();
    if (!curPage())
        return;
    // Every member of each touched group is released, including members that are not selected.
    QSet<int> groups;
    for (const ReportBand &b : curPage()->bands)
        for (const ReportObject &o : b.objects)
            if (o.groupIndex && s.contains(o.name))
                groups.insert(o.groupIndex);
    if (groups.isEmpty()) {
        Msg::info(S("选中的对象不在组合中。"));
        return;
    }
    ReportTemplate t = tmpl_;
    for (ReportBand &b : t.pages[page_].bands)
        for (ReportObject &o : b.objects)
            if (groups.contains(o.groupIndex))
                o.groupIndex = 0;
    push(t, S("取消组合"), s);
}

// Appends every member of any group that a named object belongs to, keeping the given names first,
// so the first one stays the alignment reference.
QStringList DesignDoc::withGroups(const QStringList &names) const
{
    const ReportPage *p = curPage();
    if (!p)
        return names;
    QSet<int> groups;
    for (const ReportBand &b : p->bands)
        for (const ReportObject &o : b.objects)
            if (o.groupIndex && names.contains(o.name))
                groups.insert(o.groupIndex);
    QStringList out = names;
    for (const ReportBand &b : p->bands)
        for (const ReportObject &o : b.objects)
            if (groups.contains(o.groupIndex) && !out.contains(o.name))
                out << o.name;
    return out;
}

void DesignDoc::orderSelected(bool toFront)
{
    const QStringList s = sel();
    if (!curPage())
        return;
    ReportTemplate t = tmpl_;
    bool changed = false;
    for (ReportBand &b : t.pages[page_].bands) {
        // Objects print and show in their band's order: the last is on top.
        QVector<ReportObject> picked, rest;
        for (const ReportObject &o : b.objects)
            (s.contains(o.name) ? picked : rest).append(o);
        if (picked.isEmpty())
            continue;
        const QVector<ReportObject> ordered = toFront ? rest + picked : picked + rest;
        for (int i = 0; i < ordered.size(); ++i)
            changed = changed || ordered[i].name != b.objects[i].name;
        b.objects = ordered;
    }
    if (changed)
        push(t, toFront ? S("置于顶层") : S("置于底层"), s);
}

bool DesignDoc::bindField(const QString &name, const QString &expression)
{
    // Accepts [Set."Field"], optionally as [<Set."Field">]; [<Orders."Qty">] binds set Orders and
    // field Qty. Only the binding changes, not the object's text.
    static const QRegularExpression field(QStringLiteral(R"re(^\[<?([^.\]]+)\."([^"]+)">?\]$)re"));
    const auto m = field.match(expression.trimmed());
    int b, o;
    if (!m.hasMatch() || !locate(name, b, o) || o < 0)
        return false;
    ReportTemplate t = tmpl_;
    ReportObject &ob = t.pages[page_].bands[b].objects[o];
    ob.dataSet = m.captured(1);
    ob.dataField = m.captured(2);
    push(t, S("绑定字段"), {name});
    return true;
}

void DesignDoc::alignSelected(const QString &how)
{
    const QStringList s = sel();
    if (!curPage())
        return;
    ReportTemplate t = tmpl_;
    // The first selected object found is the reference, and the others match its edge; a top
    // pushed above 0 is put back to 0.
    QRectF ref;
    bool haveRef = false;
    for (const QString &n : s) {
        int b, o;
        if (!locate(n, b, o) || o < 0)
            continue;
        QRectF &r = t.pages[page_].bands[b].objects[o].rect;
        if (!haveRef) {
            ref = r;
            haveRef = true;
            continue;
        }
        if (how == QLatin1String("left"))
            r.moveLeft(ref.left());
        else if (how == QLatin1String("right"))
            r.moveRight(ref.right());
        else if (how == QLatin1String("top"))
            r.moveTop(ref.top());
        else if (how == QLatin1String("bottom"))
            r.moveBottom(ref.bottom());
        if (r.top() < 0)
            r.moveTop(0);
    }
    if (s.size() > 1)
        push(t, S("对齐"), s);
}

int DesignDoc::replaceText(const QString &from, const QString &to)
{
    // An empty search string changes nothing. Otherwise every page is searched case-insensitively,
    // and the count returned is the number of objects changed, all in one undo step.
    if (from.isEmpty())
        return 0;
    ReportTemplate t = tmpl_;
    QStringList names;
    for (ReportPage &p : t.pages)
        for (ReportBand &b : p.bands)
            for (ReportObject &o : b.objects)
                if (o.text.contains(from, Qt::CaseInsensitive)) {
                    o.text.replace(from, to, Qt::CaseInsensitive);
                    names << o.name;
                }
    if (!names.isEmpty())
        push(t, S("替换"), names);
    return int(names.size());
}

// Swaps the first selected band with its neighbour delta places away; a target outside the page is
// ignored, and push recomputes the band tops.
void DesignDoc::moveBand(int delta)
{
    const QStringList s = sel();
    int b, o;
    if (s.isEmpty() || !locate(s.first(), b, o) || o >= 0)
        return;
    const int to = b + delta;
    if (to < 0 || to >= tmpl_.pages[page_].bands.size())
        return;
    ReportTemplate t = tmpl_;
    t.pages[page_].bands.swapItemsAt(b, to);
    push(t, delta < 0 ? S("带区上移") : S("带区下移"), {s.first()});
}

}  // namespace RPDesigner
