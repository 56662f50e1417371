/*
 * Shows a three-column table of label, value and picker button for the properties of the selected
 * objects, a selected band, or the current page, and writes edits back to the DesignDoc. fill
 * builds one row per property and records each key in keys_. An edit in a value cell raises
 * itemChanged, which edited turns into a changed copy of the template pushed as one undo step;
 * pick does the same from colour, font and picture dialogs. building_ mutes itemChanged while fill
 * writes cells, and applying_ is set around each push.
 */
#include "RPDesignerInspector.h"

#include "widgets/FileChooser.h"

#include "RPDesignerDefs.h"
#include "RPDesignerDoc.h"
#include "RPDesignerProps.h"

#include "core/Messages.h"
#include "widgets/MessageBoxes.h"

#include <QColorDialog>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QFontDialog>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QTimer>
#include <QToolButton>
#include <algorithm>

using namespace Reports;

namespace RPDesigner {

namespace {
// Holds each row's Prop::Kind on its label cell, next to the key in Qt::UserRole. pick reads it
// back to choose a dialog.
constexpr int KindRole = Qt::UserRole + 1;
}

Inspector::Inspector(DesignDoc *doc, QWidget *parent) : QTableWidget(parent), doc_(doc)
{
    setObjectName(QStringLiteral("tblInspector"));
    setColumnCount(3);
    setHorizontalHeaderLabels({S("属性"), S("值"), QString()});
    verticalHeader()->hide();
    horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    horizontalHeader()->setSectionResizeMode(2, QHeaderView::Fixed);
    horizontalHeader()->resizeSection(2, 24);
    verticalHeader()->setDefaultSectionSize(22);
    // fill's own setItem and setCheckState calls also raise itemChanged, and building_ keeps those
    // from being applied. Only column 1, the value cell, is ever applied.
    connect(this, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *it) {
        if (!building_ && it->column() == 1)
            edited(it->row());
    });
}

// applying_ is true only while this class is inside doc_->push. A refill reached from there is
// queued for the next event-loop turn instead of deleting cells whose itemChanged is still on the
// stack.
void Inspector::refill()
{
    if (applying_)
        QTimer::singleShot(0, this, [this] { fill(); });
    else
        fill();
}

void Inspector::fill()
{
    building_ = true;
    // The old cells' editors go later; their names go now.
    for (int r = 0; r < rowCount(); ++r)
        for (int c = 1; c < columnCount(); ++c)
            if (QWidget *w = cellWidget(r, c))
                w->setObjectName(QString());
    // Dropping the rows deletes their items. keys_ is cleared along with them so that keys_[i]
    // stays the key of row i.
    setRowCount(0);
    keys_.clear();
    QVector<Prop> props;
    const QStringList sel = selection ? selection() : QStringList();
    const ReportPage *p = doc_->curPage();
    // When locate sets both b and o, the first selection is an object; when it sets b alone, a
    // band. With neither, or with no selection, the page's properties are shown.
    int b = -1, o = -1;
    if (!sel.isEmpty())
        doc_->locate(sel.first(), b, o);
    if (p && b >= 0 && o >= 0) {
        props = objectProps(p->bands[b].objects[o]);
        // Several objects: the properties they share; a value that differs
        // shows empty.
        bool several = false;
        // Each further selected object narrows the list, and names that locate finds only as a
        // band are skipped. Keys the object lacks are dropped, and differing values are blanked,
        // except Bool rows, which keep the first object's value. For example, two texts of size 10
        // and 12 show the size empty. The loop runs backwards so removeAt skips nothing.
        for (const QString &n : sel.mid(1)) {
            int bb, oo;
            if (!doc_->locate(n, bb, oo) || oo < 0)
                continue;
            several = true;
            const QVector<Prop> other = objectProps(p->bands[bb].objects[oo]);
            for (int i = int(props.size()) - 1; i >= 0; --i) {
                auto same = std::find_if(other.begin(), other.end(), [&](const Prop &x) { return x.key == props[i].key; });
                if (same == other.end())
                    props.removeAt(i);
                else if (same->value != props[i].value && props[i].kind != Prop::Bool)
                    props[i].value.clear();
            }
        }
        // The name row is dropped for several objects, because edited renames only the first
        // selected object.
        if (several)
            props.erase(std::remove_if(props.begin(), props.end(), [](const Prop &x) { return x.key == QLatin1String("name"); }),
                        props.end());
    } else if (p && b >= 0) {
        props = bandProps(p->bands[b], dataSetNames ? dataSetNames() : QStringList());
    } else if (p) {
        props = pageProps(doc_->templ(), *p);
    }
    setRowCount(int(props.size()));
    for (int i = 0; i < props.size(); ++i) {
        const Prop &pr = props[i];
        keys_ << pr.key;
        auto *l = new QTableWidgetItem(pr.label);
        l->setFlags(Qt::ItemIsEnabled);
        // The frame value is a sum of side bits, e.g. 1 + 4 = 5 for left and top. These are the
        // same bits ObjItem::paint tests.
        if (pr.key == QLatin1String("frame"))
            l->setToolTip(S("1 左、2 右、4 上、8 下，相加；15 为四边"));
        l->setData(Qt::UserRole, pr.key);
        l->setData(KindRole, int(pr.kind));
        setItem(i, 0, l);
        auto *v = new QTableWidgetItem;
        v->setData(Qt::UserRole, pr.key);
        // Only the exact text "True" starts the checkbox checked. edited reads the new state as
        // on.
        if (pr.kind == Prop::Bool) {
            v->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
            v->setCheckState(pr.value == QLatin1String("True") ? Qt::Checked : Qt::Unchecked);
        } else {
            v->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
            v->setText(pr.value);
            if (pr.kind == Prop::Color && QColor(pr.value).isValid())
                v->setData(Qt::DecorationRole, QColor(pr.value));
        }
        setItem(i, 1, v);
        // The combo box covers the value cell and writes its text into that cell. A current value
        // missing from the choices, such as the empty value of a mixed selection, is added so the
        // box shows it unchanged.
        if (pr.kind == Prop::Choice) {
            auto *cb = new QComboBox(this);
            cb->setObjectName(QStringLiteral("cbbProp_") + pr.key);
            cb->setEditable(pr.editableChoice);
            cb->addItems(pr.choices);
            if (cb->findText(pr.value) < 0)
                cb->addItem(pr.value);
            cb->setCurrentText(pr.value);
            // itemChanged applies the value: a choice at once, typed text when
            // the typing ends.
            if (pr.editableChoice) {
                cb->setInsertPolicy(QComboBox::NoInsert);
                connect(cb, &QComboBox::activated, this, [this, cb, v](int i) {
                    if (!building_)
                        v->setText(cb->itemText(i));
                });
                connect(cb->lineEdit(), &QLineEdit::editingFinished, this, [this, cb, v] {
                    if (!building_)
                        v->setText(cb->currentText());
                });
            } else {
                connect(cb, &QComboBox::currentTextChanged, this, [this, v](const QString &text) {
                    if (!building_)
                        v->setText(text);
                });
            }
            setCellWidget(i, 1, cb);
        }
        if (pr.kind == Prop::Color || pr.kind == Prop::Font || pr.kind == Prop::Picture) {
            auto *btn = new QToolButton(this);
            btn->setObjectName(QStringLiteral("btnProp_") + pr.key);
            btn->setText(QStringLiteral("..."));
            btn->setToolTip(pr.kind == Prop::Color ? S("选择颜色") : pr.kind == Prop::Font ? S("选择字体") : S("嵌入图片文件"));
            const QString key = pr.key;
            // The row is looked up by key at click time. If the key is no longer listed, the click
            // does nothing.
            connect(btn, &QToolButton::clicked, this, [this, key] {
                const int row = int(keys_.indexOf(key));
                if (row >= 0)
                    pick(row);
            });
            setCellWidget(i, 2, btn);
        }
    }
    building_ = false;
}

// After the message, the table is refilled on the next event-loop turn so it shows the document's
// values again. refuse is reached from inside an itemChanged handler, whose cell a direct fill
// would delete.
void Inspector::refuse(const QString &label)
{
    Msg::info(S("属性值无效：") + label);
    QTimer::singleShot(0, this, [this] { fill(); });
}

// Works on a copy of the template: every object on the current page whose name is selected is
// passed to set. A band grows to fit an object placed lower than its height, e.g. an object ending
// at 60 in a band 40 high makes the band 60. If set rejects any object, nothing is pushed;
// otherwise one push carries every change and keeps the selection.
bool Inspector::applyToObjects(const QString &label, const std::function<bool(ReportObject &)> &set)
{
    const QStringList sel = selection ? selection() : QStringList();
    ReportTemplate t = doc_->templ();
    ReportPage &p = t.pages[doc_->page()];
    for (ReportBand &b : p.bands)
        for (ReportObject &o : b.objects) {
            if (!sel.contains(o.name))
                continue;
            if (!set(o)) {
                refuse(label);
                return false;
            }
            if (o.rect.bottom() > b.height)
                b.height = o.rect.bottom();
        }
    applying_ = true;
    doc_->push(t, S("修改属性") + label, sel);
    applying_ = false;
    return true;
}

void Inspector::edited(int row)
{
    if (row < 0 || row >= keys_.size() || !doc_->curPage())
        return;
    const QString key = keys_[row];
    QTableWidgetItem *it = item(row, 1);
    const QString value = it->text();
    const bool on = it->checkState() == Qt::Checked;
    const QString label = item(row, 0)->text();
    QStringList sel = selection ? selection() : QStringList();
    int b = -1, o = -1;
    if (!sel.isEmpty())
        doc_->locate(sel.first(), b, o);
    if (b >= 0 && o >= 0) {
        // Any other typed text is discarded by refill. Pictures are loaded only through pick.
        if (key == QLatin1String("picture")) {
            // Only emptied: the picture is taken out of the template.
            if (!value.isEmpty())
                return refill();
            applyToObjects(label, [](ReportObject &ob) {
                ob.pictureData.clear();
                return true;
            });
            return;
        }
        // Renames only the first selected object, using the trimmed text; an empty name or one
        // that locate already finds is refused. The selection's first entry follows the new name,
        // so the object stays selected after the push.
        if (key == QLatin1String("name")) {
            const QString name = value.trimmed();
            int bb, oo;
            if (name.isEmpty() || (name != sel.first() && doc_->locate(name, bb, oo)))
                return refuse(label);  // names stay unique
            ReportTemplate t = doc_->templ();
            t.pages[doc_->page()].bands[b].objects[o].name = name;
            sel.replace(0, name);
            applying_ = true;
            doc_->push(t, S("修改属性") + label, sel);
            applying_ = false;
            return;
        }
        applyToObjects(label, [&](ReportObject &ob) { return setObjectProp(ob, key, value, on); });
        return;
    }
    ReportTemplate t = doc_->templ();
    ReportPage &p = t.pages[doc_->page()];
    bool ok;
    // A band rename is checked against the document before the change, so a name that locate
    // already finds is refused. The selection follows the new name, and an unchanged name is not
    // checked.
    if (b >= 0) {
        ok = setBandProp(p.bands[b], key, value, on);
        if (ok && key == QLatin1String("name") && p.bands[b].name != sel.first()) {
            int bb, oo;
            if (doc_->locate(p.bands[b].name, bb, oo))
                ok = false;
            sel.replace(0, p.bands[b].name);
        }
    } else {
        ok = setPageProp(t, p, key, value, on);
    }
    if (!ok)
        return refuse(label);
    applying_ = true;
    doc_->push(t, S("修改属性") + label, sel);
    applying_ = false;
}

// Does nothing unless the first selected name is an object; that object's values seed the font
// dialog.
void Inspector::pick(int row)
{
    const QString key = keys_.value(row);
    const auto kind = Prop::Kind(item(row, 0)->data(KindRole).toInt());
    const QString label = item(row, 0)->text();
    const QStringList sel = selection ? selection() : QStringList();
    int b = -1, o = -1;
    if (sel.isEmpty() || !doc_->locate(sel.first(), b, o) || o < 0)
        return;
    const ReportObject &first = doc_->curPage()->bands[b].objects[o];
    if (kind == Prop::Color) {
        // The dialog starts from the cell's colour, or white when the text is not a colour. The
        // choice goes back to the cell as its name, e.g. "#ff0000".
        QColorDialog dlg(QColor(item(row, 1)->text()).isValid() ? QColor(item(row, 1)->text()) : QColor(Qt::white), this);
        dlg.setObjectName(QStringLiteral("dlgColor"));
        dlg.setWindowTitle(label);
        dlg.setOption(QColorDialog::DontUseNativeDialog);
        if (Modal::exec(&dlg) != QDialog::Accepted)
            return;
        item(row, 1)->setText(dlg.currentColor().name());  // itemChanged applies it
    } else if (kind == Prop::Font) {
        // Starts from the first object's font at its stored point size. The choice reaches Text
        // objects only; others stay unchanged without refusing the step. A non-positive point size
        // leaves fontSize as it was.
        QFont f = first.font();
        f.setPointSizeF(first.fontSize);
        QFontDialog dlg(f, this);
        dlg.setObjectName(QStringLiteral("dlgFont"));
        dlg.setOption(QFontDialog::DontUseNativeDialog);
        if (Modal::exec(&dlg) != QDialog::Accepted)
            return;
        const QFont chosen = dlg.currentFont();
        applyToObjects(label, [&](ReportObject &ob) {
            if (ob.kind != ReportObject::Text)
                return true;
            ob.fontName = chosen.family();
            if (chosen.pointSizeF() > 0)
                ob.fontSize = chosen.pointSizeF();
            ob.bold = chosen.bold();
            ob.italic = chosen.italic();
            ob.underline = chosen.underline();
            ob.strikeOut = chosen.strikeOut();
            return true;
        });
    } else if (kind == Prop::Picture) {
        // The file must read and decode as an image; otherwise a message names the file and
        // nothing changes.
        const QString path = FileChooser::open(this, S("选择图片"), S("图片文件(*.png *.jpg *.jpeg *.bmp *.gif);;所有文件(*)"));
        if (path.isEmpty())
            return;
        QFile file(path);
        const QByteArray data = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        if (data.isEmpty() || QImage::fromData(data).isNull()) {
            Msg::info(S("不是可用的图片文件：") + QFileInfo(path).fileName());
            return;
        }
        // Embedded, the picture travels with the template.
        applyToObjects(label, [&](ReportObject &ob) {
            // Only Picture objects take the data. Clearing fileLink leaves the embedded bytes as
            // their only source.
            if (ob.kind == ReportObject::Picture) {
                ob.pictureData = data;
                ob.fileLink.clear();
            }
            return true;
        });
    }
}

}  // namespace RPDesigner
