/*
 * Builds a window's print drop-down from the DicPrint/DicPrints rows of one print kind and prints
 * the entry that is clicked. TMPonChick keeps its data sets in a list keyed by name, ignoring
 * case. Each add method replaces a set of the same name in its slot, or appends a new one.
 * BuildPrintMenu names each action "mni" plus the row's mniID, and PrintTemplate reads the id back
 * from that name. loadReport then fetches the template blob, hands the report every data set and
 * runs the adjust hook, and the report is shown under the nearest widget ancestor.
 */
#include "PrintMenu.h"

#include "ReportPreview.h"
#include "core/Database.h"
#include "core/SqlLit.h"

#include <QAction>
#include <QMenu>
#include <QSet>

QString PrintEntryCaption(const QString &caption, const QString &hotKey)
{
    const QString key = hotKey.trimmed();
    // A blank or space-only key leaves the caption unchanged; caption "报价单" with key " A " gives
    // "报价单 &A".
    return key.isEmpty() ? caption : caption + QStringLiteral(" &") + key;
}

namespace {

// An automatic accelerator: the first free letter or digit of the caption,
// else (Chinese captions) a free letter appended as "报价单(&A)". D is left
// to the windows' 删除 &D.
QString autoAccelerated(const QString &caption, QSet<QChar> &used)
{
    // Only ASCII letters and digits qualify, compared in upper case. For "Print list" with P
    // already taken, R is chosen and the result is "P&rint list".
    for (int c = 0; c < caption.size(); ++c) {
        const QChar ch = caption.at(c).toUpper();
        if (ch.unicode() < 128 && ch.isLetterOrNumber() && ch != QLatin1Char('D') && !used.contains(ch)) {
            used.insert(ch);
            return caption.left(c) + QLatin1Char('&') + caption.mid(c);
        }
    }
    // The pool leaves out D and 0. Each character taken is added to the caller's set, so entries
    // built later skip it.
    static const QString pool = QStringLiteral("ABCEFGHIJKLMNOPQRSTUVWXYZ123456789");
    for (QChar ch : pool)
        if (!used.contains(ch)) {
            used.insert(ch);
            return caption + QStringLiteral("(&") + ch + QLatin1Char(')');
        }
    // Once every pool character is in use, the caption goes out with no accelerator.
    return caption;
}

}  // namespace

TMPonChick::TMPonChick(int printId, QObject *parent) : QObject(parent), PrintID(printId)
{
    setObjectName(QStringLiteral("MPonChick"));
}

void TMPonChick::addDataSet(const QString &name, RecordSet *rs) { addDetailDataSet(name, rs, QString(), {}, {}); }

void TMPonChick::addDetailDataSet(const QString &name, RecordSet *rs, const QString &master, const QStringList &masterFields,
                                  const QStringList &detailFields)
{
    // A repeated name replaces the earlier set in its slot, so the order of the sets stays as
    // first added.
    for (Reports::DataSet &d : dataSets_)
        if (d.name.compare(name, Qt::CaseInsensitive) == 0) {
            d = Reports::DataSet{name, rs, master, masterFields, detailFields};
            return;
        }
    dataSets_.append(Reports::DataSet{name, rs, master, masterFields, detailFields});
}

void TMPonChick::addDataSet(const Reports::DataSet &set)
{
    for (Reports::DataSet &d : dataSets_)
        if (d.name.compare(set.name, Qt::CaseInsensitive) == 0) {
            d = set;
            return;
        }
    dataSets_.append(set);
}

void TMPonChick::addQueryDataSet(const QString &name, std::function<QString()> query, const QString &master,
                                 const QStringList &masterFields, const QStringList &detailFields)
{
    // The set has no record set; the statement is asked for and read when the report is prepared.
    Reports::DataSet d{name, nullptr, master, masterFields, detailFields};
    d.query = std::move(query);
    for (Reports::DataSet &x : dataSets_)
        if (x.name.compare(name, Qt::CaseInsensitive) == 0) {
            x = d;
            return;
        }
    dataSets_.append(d);
}

void TMPonChick::BuildPrintMenu(QMenu *menu)
{
    if (!menu)
        return;
    // Clearing first means a rebuild never duplicates entries; if the query fails, the menu is
    // left empty.
    menu->clear();
    RecordSet rs;
    if (!rs.open(QStringLiteral("select * from DicPrint,DicPrints where DicPrint.PrintID=DicPrints.PrintID and DicPrint.PrintID=")
                 + Sql::number(PrintID)))
        return;
    // Automatic accelerators: each entry without its own key gets the first
    // letter or digit of its caption that no other entry uses.
    QSet<QChar> used;
    // The first pass reserves the first character of every stored hot key, so automatic keys never
    // take one an entry already owns; keys "p" and "x2" reserve P and X.
    const int fKey = rs.fieldIndex(QStringLiteral("mniHotKey"));
    for (int i = 0; i < rs.rowCount(); ++i) {
        const QString k = rs.value(i, fKey).toString().trimmed().toUpper();
        if (!k.isEmpty())
            used.insert(k.at(0));
    }
    for (int i = 0; i < rs.rowCount(); ++i) {
        const QString id = rs.value(i, QStringLiteral("mniID")).toString();
        const QString caption = rs.value(i, QStringLiteral("mniCaption")).toString();
        const QString key = rs.value(i, fKey).toString();
        // Automatic keys are switched on per row by HotKey, and only an entry with no key of its
        // own receives one.
        const bool autoKeys = rs.value(i, QStringLiteral("HotKey")).toInt() != 0;
        QString text = PrintEntryCaption(caption, key);
        if (autoKeys && key.trimmed().isEmpty())
            text = autoAccelerated(caption, used);
        QAction *a = menu->addAction(text);
        a->setObjectName(QStringLiteral("mni") + id);
        // The action is captured so that PrintTemplate learns which entry was clicked.
        connect(a, &QAction::triggered, this, [this, a] { PrintTemplate(a); });
    }
}

void TMPonChick::loadReport(int mniID, Reports::Report &report) const
{
    // Clearing first means a missing row or an empty blob leaves an empty report that still
    // receives the data sets below.
    report.clear();
    RecordSet rs;
    if (rs.open(QStringLiteral("select * from DicPrints where PrintID=") + Sql::number(PrintID) + QStringLiteral(" and MniID=")
                + Sql::number(mniID))
        && rs.rowCount() > 0) {
        report.loadFromData(rs.value(0, QStringLiteral("mniFr3file")).toByteArray());
        // A template with no name of its own takes the menu caption.
        if (report.templ().name.isEmpty())
            report.templ().name = rs.value(0, QStringLiteral("mniCaption")).toString();
    }
    for (const Reports::DataSet &d : dataSets_)
        report.addDataSet(d);
    // The adjust hook runs only when a template was actually loaded.
    if (adjust && !report.templ().isEmpty())
        adjust(report);
}

void TMPonChick::PrintTemplate(QAction *entry)
{
    if (!entry || !entry->objectName().startsWith(QLatin1String("mni")))
        return;
    bool ok = false;
    // "mni12" gives 12; a name whose remainder is not a number is ignored.
    const int id = entry->objectName().mid(3).toInt(&ok);
    if (!ok)
        return;
    Reports::Report report;
    loadReport(id, report);
    QWidget *parent = nullptr;
    // Walks up the owners to the first widget; when there is none the report is shown without a
    // parent.
    for (QObject *o = this->parent(); o && !parent; o = o->parent())
        parent = qobject_cast<QWidget *>(o);
    Reports::ShowReport(report, parent);
}
