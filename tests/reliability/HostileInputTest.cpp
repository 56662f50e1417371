// Hostile input through every editing window of the program: each text, memo
// and number field of each window the main window opens gets each payload,
// is saved, and what the save wrote is read back from the change log.
#include "ChangeLog.h"
#include "Fixture.h"
#include "WindowDriver.h"
#include "EveryModule.h"
#include "admin/Entries.h"
#include "contract/Entries.h"
#include "contract/PactFrm.h"
#include "contract/PactPAndRsPage.h"
#include "contract/PactPages.h"
#include "contract/PactWarningPage.h"
#include "finance/Entries.h"
#include "finance/PayAndRecFrm.h"
#include "registers/Entries.h"
#include "core/KernelUnit.h"
#include "core/LoginState.h"
#include "core/Schema.h"
#include "gridsreports/Entries.h"
#include "gridsreports/ReportEntries.h"
#include "masterdata/Entries.h"
#include "quotation/Entries.h"
#include "quotation/PlusChargeSheet.h"
#include "quotation/QuoteFrm.h"
#include "quotation/QuoteLines.h"
#include "shell/CategoryPicker.h"
#include "shell/CommandBar.h"
#include "shell/DM.h"
#include "shell/DictDialog.h"
#include "shell/DocLines.h"
#include "shell/MainFrm.h"
#include "shell/Modules.h"
#include "shell/ShellEntries.h"
#include "widgets/Bindings.h"
#include "widgets/ColumnLimits.h"
#include "widgets/MessageBoxes.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSqlRecord>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <cmath>
#include <cstdio>
#include <functional>

namespace {

QString withNul()
{
    QString s = QStringLiteral("ab");
    s += QChar(0);
    return s + QStringLiteral("cd");
}

QString longText()
{
    QString s = QStringLiteral("长'\"#%_\\-;/*").repeated(10000);
    return s.left(100000);
}

const QStringList &textPayloads()
{
    static const QStringList p = {
        QStringLiteral("O'Brien's \"quoted\" ''"),
        QStringLiteral("'); drop table TQuo;--"),
        QStringLiteral("/* not a comment */ -- nor this"),
        QStringLiteral("#2014-01-01#"),
        QStringLiteral("100%"),
        QStringLiteral("_"),
        QStringLiteral("C:\\dir\\file \\' \\\\"),
        QStringLiteral("汉字 𝄞 表情😀"),
        longText(),
        withNul(),
    };
    return p;
}

struct NumberCase {
    QString typed;
    bool accepted;   // stored as value, else refused with a message
    double value;
};
const QVector<NumberCase> &numberPayloads()
{
    static const QVector<NumberCase> p = {
        {QStringLiteral("1e309"), false, 0},
        {QStringLiteral("1,000"), false, 0},
        {QStringLiteral("abc"), false, 0},
        {QStringLiteral("'); drop table TQuo;--"), false, 0},
        {QStringLiteral("-12.5"), true, -12.5},
        {QStringLiteral(" 7 "), true, 7},
    };
    return p;
}

const QString kClient = QStringLiteral("测试往来单位");

bool hasChinese(const QString &t)
{
    for (const QChar c : t)
        if (c.unicode() >= 0x4e00 && c.unicode() <= 0x9fff)
            return true;
    return false;
}

// Tables a window writes with its row by design: a new role gets its rights.
QStringList writtenWith(const QString &window)
{
    if (window == QLatin1String("TfrmOperatorMng"))
        return {QStringLiteral("DicAuthoritys")};
    return {};
}

QToolButton *button(QWidget *w, const char *name)
{
    auto *b = w->findChild<QToolButton *>(QLatin1String(name));
    return b && b->isEnabled() && !b->isHidden() ? b : nullptr;
}

// The command bar of the page a binder belongs to when the page has its own
// (a contract's receipts, a role, an item's charges); null: the window's.
CommandBar *ownBar(QWidget *w, DataBinder *b)
{
    auto *owner = qobject_cast<QWidget *>(b->parent());
    if (!owner || owner == w)
        return nullptr;
    for (CommandBar *bar : owner->findChildren<CommandBar *>(Qt::FindDirectChildrenOnly))
        for (QToolButton *t : bar->findChildren<QToolButton *>())
            if (t->objectName().startsWith(QLatin1String("btnSave")))
                return bar;
    return nullptr;
}

// A command of that bar (btnNewRole, btnSavePlusCharge …), else the window's.
QAbstractButton *command(QWidget *w, CommandBar *bar, const char *stem)
{
    if (!bar)
        return button(w, stem);
    // A page's bar may be too narrow to show every button: what does not fit
    // is reached through the bar's extension, so an action hidden by the
    // window is what counts.
    for (QAction *a : bar->actions()) {
        auto *t = qobject_cast<QToolButton *>(bar->widgetForAction(a));
        if (t && a->isVisible() && t->isEnabled() && t->objectName().startsWith(QLatin1String(stem)))
            return t;
    }
    return nullptr;
}

// Saved by 保存, or by 确定 in a form that stores and closes.
QAbstractButton *saveCommand(QWidget *w, CommandBar *bar)
{
    if (QAbstractButton *s = command(w, bar, "btnSave"))
        return s;
    auto *ok = bar ? nullptr : w->findChild<QPushButton *>(QStringLiteral("btnOK"));
    return ok && ok->isEnabled() ? ok : nullptr;
}

// The category node the fixture added, else the last node of the tree.
QTreeWidgetItem *testNode(QTreeWidget *tree)
{
    QTreeWidgetItem *last = nullptr;
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        last = *it;
        for (int c = 0; c < tree->columnCount(); ++c)
            if ((*it)->text(c).contains(QStringLiteral("测试类别")))
                return *it;
    }
    return last;
}

// The window's own class (a tab sheet holds the window).
QString windowName(QWidget *w)
{
    const QString own = QString::fromLatin1(w->metaObject()->className());
    if (own.startsWith(QLatin1Char('T')))
        return own;
    // The module window sits in its tab page's scroll area.
    for (QWidget *c : w->findChildren<QWidget *>())
        if (QString::fromLatin1(c->metaObject()->className()).startsWith(QLatin1Char('T')))
            return QString::fromLatin1(c->metaObject()->className());
    return own;
}

bool writable(QWidget *c)
{
    if (auto *e = qobject_cast<QLineEdit *>(c))
        return !e->isReadOnly() && e->isEnabled();
    if (auto *m = qobject_cast<QPlainTextEdit *>(c))
        return !m->isReadOnly() && m->isEnabled();
    return false;
}

// Typed (or pasted) as a person would, then the field is left.
void typeInto(QWidget *c, const QString &text)
{
    c->setFocus();
    if (auto *e = qobject_cast<QLineEdit *>(c)) {
        e->selectAll();
        e->insert(text);
        emit e->editingFinished();
    } else if (auto *m = qobject_cast<QPlainTextEdit *>(c)) {
        m->selectAll();
        m->insertPlainText(text);
    }
    QApplication::processEvents();
}

class HostileFixture : public ProgramFixture {
protected:
    virtual Engine engine() const = 0;
    void SetUp() override
    {
        ProgramFixture::SetUp();
        if (engine() == Engine::PostgreSQL) {
            if (!TestPg::available())
                GTEST_SKIP() << "no PostgreSQL server (VOSSEL_PG_HOST unset)";
            db().close();
            LinkParams p;
            QString error;
            ASSERT_TRUE(TestPg::freshDatabase(p, &error)) << error.toStdString();
            ASSERT_TRUE(db().open(p, &error)) << error.toStdString();
        }
        loginState() = LoginState();
        loginState().operatorName = QStringLiteral("Admin");
        loginState().operatorCode = QStringLiteral("001");
        loginState().roleCode = QStringLiteral("JS001");
        // Category trees to choose from in every group.
        for (const char *g : {"客户", "供应商", "商品", "壳体", "部门"})
            db().exec(QStringLiteral("insert into DicType (TypeCode,TypeName,TypeGroup) values ('99','测试类别',%1)")
                          .arg(Sql::quoted(QString::fromUtf8(g))));
        // A counterparty the document windows find by name.
        ASSERT_TRUE(db().exec(QStringLiteral("insert into TClient (ClientCode,ClientName,ClientFlag) values ('H24',%1,'客户')")
                                  .arg(Sql::quoted(kClient))));
    }
    void TearDown() override
    {
        Modal::setRunner(nullptr);
        Modules::resetForTests();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        loginState() = LoginState();
        ProgramFixture::TearDown();
    }

    // Writes are told by the log from here on (after the company is open).
    void track()
    {
        // The walk checks what is stored, not that it survives a power cut:
        // a commit need not wait for the disk (the kill tests keep waiting).
        if (engine() == Engine::SQLite)
            ASSERT_TRUE(db().exec(QStringLiteral("PRAGMA synchronous=OFF")));
        QString error;
        ASSERT_TRUE(log_.install(db(), &error)) << error.toStdString();
    }

    // Fills the other empty text fields of the row so that the window's own
    // required-field tests pass, and picks a category where one is asked.
    void fillBase(QWidget *w, DataBinder *b, const QString &target)
    {
        for (const QString &f : b->fields()) {
            QWidget *c = b->control(f);
            auto *cb = qobject_cast<QComboBox *>(c);
            if (f.compare(target, Qt::CaseInsensitive) == 0 || b->isNumberField(f) || (!writable(c) && !cb))
                continue;
            auto *e = qobject_cast<QLineEdit *>(c);
            if (e && e->text().isEmpty())
                typeInto(e, QStringLiteral("R%1").arg(++token_));
            // Required lists keep free text (a counterparty, a department).
            if (cb && cb->isEditable() && cb->isEnabled() && cb->currentText().isEmpty())
                cb->setEditText(QStringLiteral("R%1").arg(++token_));
            // Lists without free text (a quotation's type) get an entry chosen.
            if (cb && !cb->isEditable() && cb->isEnabled() && cb->currentText().isEmpty()) {
                QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
                QCoreApplication::sendEvent(cb, &in);
                for (int i = cb->count() - 1; i >= 0; --i)
                    if (!cb->itemText(i).isEmpty()) {
                        cb->setCurrentIndex(i);
                        emit cb->activated(i);
                        break;
                    }
            }
        }
        // A counterparty the window looks up by name.
        if (auto *c = w->findChild<QComboBox *>(QStringLiteral("cbbClientName"));
            c && c->isEnabled() && target.compare(QLatin1String("ClientName"), Qt::CaseInsensitive) != 0
            && (c->currentText().isEmpty() || c->currentText().startsWith(QLatin1Char('R'))))
            c->setEditText(kClient);
        // Category drop-down of the master dialogs, else the field pickers.
        if (QToolButton *t = button(w, "btnType"); t && w->findChild<QTreeWidget *>(QStringLiteral("tvType"))) {
            t->click();
            auto *tree = w->findChild<QTreeWidget *>(QStringLiteral("tvType"));
            if (QTreeWidgetItem *node = testNode(tree); node && tree->isVisible())
                emit tree->itemDoubleClicked(node, 0);
        }
        for (QToolButton *p : w->findChildren<QToolButton *>())
            if (p->objectName().endsWith(QLatin1String("Pick")) && p->isEnabled())
                p->click();
    }

    void leaveEdit(QWidget *w, DataBinder *b, CommandBar *bar)
    {
        if (!bar && !button(w, "btnSave") && w->findChild<QPushButton *>(QStringLiteral("btnOK"))) {
            // A form open for editing all along: back to its stored row, still writable.
            b->recordSet()->cancelRow();
            b->refresh();
            return;
        }
        if (QAbstractButton *c = command(w, bar, "btnCancel")) {
            c->click();
            return;
        }
        if (auto *d = qobject_cast<TDictDialog *>(w); d && d->isEditState()) {
            d->cds()->cancelRow();
            d->SetDefault();
            return;
        }
        b->recordSet()->cancelRow();
        b->setReadOnly(true);
    }

    bool enterEdit(QWidget *w, QWidget *target, CommandBar *bar)
    {
        if (writable(target))
            return true;
        for (const char *cmd : {"btnNew", "btnEdit"}) {
            if (QAbstractButton *t = command(w, bar, cmd))
                t->click();
            if (writable(target))
                return true;
        }
        return false;
    }

    // One field with one payload: saved, then checked.
    void runCase(QWidget *w, DataBinder *b, const QString &field, const QString &typed, bool number, const NumberCase *nc)
    {
        const QString where = windowName(w) + QLatin1Char('.') + field;
        QWidget *c = b->control(field);
        CommandBar *bar = ownBar(w, b);
        log_.start();
        messages.clear();
        if (!enterEdit(w, c, bar)) {
            notEditable_ << where;
            // What trying did (a new document, a line added by a page's 新建)
            // must not be stored by the next field's case.
            for (CommandBar *b2 : {bar, static_cast<CommandBar *>(nullptr)})
                if (QAbstractButton *cancel = command(w, b2, "btnCancel"))
                    cancel->click();
            return;
        }
        inCase_ = true;
        fillBase(w, b, field);
        inCase_ = false;
        typeInto(c, typed);
        const auto *line = qobject_cast<QLineEdit *>(c);
        const QString onScreen = line ? line->text() : qobject_cast<QPlainTextEdit *>(c)->toPlainText();
        QString typedNoNul = typed;
        typedNoNul.remove(QChar(0));
        if (!number && onScreen != typed && onScreen != typedNoNul) {
            // Only a field's maximum length may cut what is typed.
            EXPECT_TRUE(line && typed.size() > line->maxLength() && onScreen == typed.left(line->maxLength()))
                << where.toStdString() << " shows " << onScreen.left(60).toStdString();
            ++cut_;
        }
        inCase_ = true;
        if (QAbstractButton *s = saveCommand(w, bar))
            s->click();
        inCase_ = false;
        QApplication::processEvents();
        const ChangeLog::Changes changed = log_.changes();
        ++cases_;
        const QString table = b->recordSet()->table();
        const std::string ctx = where.toStdString() + " <- " + typed.left(40).toStdString();
        for (const RecordedMessage &m : messages.log) {
            EXPECT_NE(m.kind, QStringLiteral("error")) << ctx << ": " << m.text.toStdString();
            EXPECT_TRUE(hasChinese(m.text)) << ctx << ": " << m.text.toStdString();
        }
        // Only the target row may change (besides what the window writes with it by design).
        const QStringList strays = ChangeLog::strays(changed, table, 1, writtenWith(windowName(w)));
        EXPECT_TRUE(strays.isEmpty()) << ctx << ": " << strays.join(QStringLiteral("; ")).toStdString();
        const ChangeLog::TableChanges d = changed.of(table);
        const bool refused = d.added.isEmpty();
        if (refused) {
            // Nothing stored: the person must be told why.
            EXPECT_FALSE(messages.log.empty()) << ctx << ": nothing stored and no message";
            ++refused_;
        } else {
            ++stored_;
            ASSERT_TRUE(d.added.first().values.contains(field.toLower())) << ctx;
            const QVariant v = d.added.first().values.value(field.toLower());
            if (number) {
                const double x = v.toDouble();
                EXPECT_TRUE(std::isfinite(x)) << ctx;
                // An integer column refuses a fraction as it refuses letters.
                const ColumnDef *def = Schema::builtin().column(table, field);
                const bool integral = def && def->type == ColumnDef::Int;
                if (nc->accepted && (!integral || nc->value == std::floor(nc->value)))
                    EXPECT_EQ(x, nc->value) << ctx;
                else
                    EXPECT_FALSE(messages.log.empty()) << ctx << ": bad number taken silently as " << x;
            } else {
                // What the person sees in the field is what is stored, NUL
                // characters aside (no engine keeps them in text).
                QString want = onScreen;
                want.remove(QChar(0));
                // A code (a key column) is stored without its outer blanks.
                const ColumnDef *col = Schema::builtin().column(table, field);
                if (col && col->key)
                    want = want.trimmed();
                EXPECT_EQ(v.toString(), want) << ctx << ": stored " << v.toString().left(60).toStdString();
            }
        }
        if (writable(c))
            leaveEdit(w, b, bar);
    }

    void probe(QWidget *w)
    {
        const QString cls = windowName(w);
        if (probed_.contains(cls))
            return;
        const auto binders = w->findChildren<DataBinder *>();
        if (binders.isEmpty()) {
            // A list window edits through its record dialog.
            if (QToolButton *n = button(w, "btnNew"))
                n->click();
            return;
        }
        probed_.insert(cls);
        // Forms saved by 确定 are walked while they stay open for editing.
        if (!w->findChild<QToolButton *>(QStringLiteral("btnSave")) && !w->findChild<QPushButton *>(QStringLiteral("btnOK"))) {
            skipped_ << cls;
            return;
        }
        windows_ << cls;
        // A form saved by 确定 closes, and may delete itself, on each save: it
        // stays for the walk and goes after it.
        const bool byOk = !w->findChild<QToolButton *>(QStringLiteral("btnSave"));
        const bool deletes = w->testAttribute(Qt::WA_DeleteOnClose);
        if (byOk)
            w->setAttribute(Qt::WA_DeleteOnClose, false);
        struct Restore {
            QWidget *w;
            bool deletes;
            ~Restore()
            {
                if (deletes)
                    w->deleteLater();
            }
        } restore{w, byOk && deletes};
        for (DataBinder *b : binders) {
            walkBinder(w, b);
            if (HasFatalFailure())
                return;
        }
    }

    // Every text, memo and number field of one binder with every payload.
    void walkBinder(QWidget *w, DataBinder *b)
    {
        if (!b->recordSet() || b->recordSet()->table().isEmpty())
            return;
        for (const QString &f : b->fields()) {
            QWidget *c = b->control(f);
            if (!qobject_cast<QLineEdit *>(c) && !qobject_cast<QPlainTextEdit *>(c))
                continue;
            if (b->isNumberField(f)) {
                for (const NumberCase &nc : numberPayloads())
                    runCase(w, b, f, nc.typed, true, &nc);
            } else {
                for (const QString &p : textPayloads())
                    runCase(w, b, f, p, false, nullptr);
            }
            if (HasFatalFailure())
                return;
        }
    }

    // Dialogs opened meanwhile: a category is picked, anything else cancelled.
    void pickCategories()
    {
        Modal::setRunner([](QDialog *d) {
            if (auto *p = qobject_cast<CategoryPicker *>(d)) {
                if (p->tree()->topLevelItemCount() > 0) {
                    p->tree()->setCurrentItem(p->tree()->topLevelItem(p->tree()->topLevelItemCount() - 1));
                    p->btnOkClick();
                }
                return int(QDialog::Accepted);
            }
            return int(QDialog::Rejected);
        });
    }

    // A new document with what its save requires, stored; false when it stays in edit state.
    bool storeNew(TDocWindow *w)
    {
        if (QToolButton *n = button(w, "btnNew"))
            n->click();
        if (!w->isEditState())
            return false;
        fillBase(w, w->binder(), QString());
        if (QToolButton *s = button(w, "btnSave"))
            s->click();
        return !w->isEditState() && !w->cds()->isEmpty();
    }

    // A line grid of a document window and the commands that write it.
    struct LineGrid {
        QString where;  // TfrmQuote.dbgrdhTQuoItem
        TDocLines *lines = nullptr;
        std::function<bool()> addLine;      // a new line current in the writable grid
        std::function<bool()> editLast;     // the last stored line current in the writable grid
        std::function<void()> save, leave;  // store; back to browse state after a refusal
        QString headerTable;                // written with the lines by design
        int repriced = 0;                   // stored lines a save may change besides the new one
    };

    // The lines of a document, written in its edit state: 编辑, 增行, 保存.
    static LineGrid documentLines(TDocWindow *w, TDocLines *lines, const char *add)
    {
        LineGrid g;
        g.where = windowName(w) + QLatin1Char('.') + lines->config().gridName;
        g.lines = lines;
        g.headerTable = w->config().table;
        g.addLine = [w, lines, add] {
            if (!w->isEditState())
                if (QToolButton *e = button(w, "btnEdit"))
                    e->click();
            QToolButton *a = button(w, add);
            if (!w->isEditState() || !a)
                return false;
            const int n = lines->cds()->rowCount();
            a->click();
            return lines->cds()->rowCount() == n + 1;
        };
        g.editLast = [w, lines] {
            if (!w->isEditState())
                if (QToolButton *e = button(w, "btnEdit"))
                    e->click();
            if (!w->isEditState() || lines->cds()->rowCount() == 0)
                return false;
            lines->cds()->last();
            return lines->isStored(lines->cds()->recNo());
        };
        g.save = [w] {
            if (QToolButton *s = button(w, "btnSave"))
                s->click();
        };
        g.leave = [w] {
            if (w->isEditState())
                if (QToolButton *c = button(w, "btnCancel"))
                    c->click();
        };
        return g;
    }

    // Components of the current (stored) item, written in the document's
    // browse state with their own 新建 and 保存; 汇算 may price the item.
    static LineGrid componentLines(TQuoteBase *w)
    {
        TQuoteLines *ql = w->lines();
        TDocLines *lines = ql->componentLines();
        CommandBar *bar = ql->componentBar();
        const QString s = ql->config().stem + QLatin1Char('s');
        LineGrid g;
        g.where = windowName(w) + QLatin1Char('.') + lines->config().gridName;
        g.lines = lines;
        g.repriced = 1;
        g.addLine = [w, ql, lines, bar, s] {
            if (w->isEditState())
                if (QToolButton *c = button(w, "btnCancel"))
                    c->click();
            QToolButton *n = bar->button(QStringLiteral("btnNew") + s);
            if (!n || !n->isEnabled())
                return false;
            n->click();
            return ql->isComponentEditing() && !lines->isStored(lines->cds()->recNo());
        };
        g.editLast = [w, ql, lines, bar, s] {
            if (w->isEditState())
                if (QToolButton *c = button(w, "btnCancel"))
                    c->click();
            QToolButton *e = bar->button(QStringLiteral("btnEdit") + s);
            if (!e || !e->isEnabled() || lines->cds()->rowCount() == 0)
                return false;
            e->click();
            lines->cds()->last();
            return ql->isComponentEditing() && lines->isStored(lines->cds()->recNo());
        };
        g.save = [bar, s] {
            if (QToolButton *t = bar->button(QStringLiteral("btnSave") + s); t && t->isEnabled())
                t->click();
        };
        g.leave = [ql, bar, s] {
            if (ql->isComponentEditing())
                bar->button(QStringLiteral("btnCancel") + s)->click();
        };
        return g;
    }

    // One cell with one payload, of a new line or of the line stored last:
    // stored with the document, then checked.
    void lineCase(const LineGrid &g, const QString &field, const QString &typed, const NumberCase *nc, bool stored)
    {
        const QString where = g.where + QLatin1Char('.') + field;
        const QString table = g.lines->config().table;
        log_.start();
        messages.clear();
        DataGrid *grid = g.lines->grid();
        const bool added = stored ? g.editLast() : g.addLine();
        const int row = g.lines->cds()->recNo();
        const QString target = stored && row >= 0 ? g.lines->idOf(row).toString() : QString();
        const int column = grid->columnOf(field);
        if (!added || row < 0 || column < 0 || !grid->isWritable()
            || !(grid->model()->flags(grid->model()->index(row, column)) & Qt::ItemIsEditable)) {
            cellsNotEditable_ << where;
            g.leave();
            return;
        }
        const std::string ctx = where.toStdString() + (stored ? " (stored line)" : " (new line)") + " <- " + typed.left(40).toStdString();
        const ColumnDef *def = Schema::builtin().column(table, field);
        const QString held = typeIntoCell(grid, row, column, typed);
        QString typedNoNul = typed;
        typedNoNul.remove(QChar(0));
        if (!nc && held != typed && held != typedNoNul) {
            // Only the column's length may cut what is typed.
            EXPECT_TRUE(def && def->size > 0 && held == typedNoNul.left(def->size)) << ctx << " shows " << held.left(60).toStdString();
            ++cut_;
        }
        inCase_ = true;
        g.save();
        inCase_ = false;
        QApplication::processEvents();
        const ChangeLog::Changes changed = log_.changes();
        ++cases_;
        ++lineCases_;
        for (const RecordedMessage &m : messages.log) {
            EXPECT_NE(m.kind, QStringLiteral("error")) << ctx << ": " << m.text.toStdString();
            EXPECT_TRUE(hasChinese(m.text)) << ctx << ": " << m.text.toStdString();
        }
        // Nothing but the document's lines and header.
        const QStringList strays = ChangeLog::strays(changed, table, INT_MAX, {g.headerTable});
        EXPECT_TRUE(strays.isEmpty()) << ctx << ": " << strays.join(QStringLiteral("; ")).toStdString();
        // The line typed into, told from other lines the save changed by its identity.
        const QString idField = g.lines->config().idField.toLower();
        const ChangeLog::TableChanges d = changed.of(table);
        QSet<QString> ids;  // stored lines the save changed or removed
        for (const ChangeLog::Row &r : d.removed)
            ids.insert(r.values.value(idField).toString());
        QVector<ChangeLog::Row> fresh;
        int changedLines = 0;
        for (const ChangeLog::Row &r : d.added) {
            ASSERT_TRUE(r.values.contains(idField)) << ctx << ": no " << idField.toStdString();
            const QString id = r.values.value(idField).toString();
            if (stored ? id == target : !ids.contains(id))
                fresh << r;
            else
                ++changedLines;
        }
        EXPECT_LE(fresh.size(), 1) << ctx;
        EXPECT_LE(changedLines, g.repriced) << ctx << ": other lines changed";
        EXPECT_EQ(d.removed.size(), changedLines + (stored ? fresh.size() : 0)) << ctx << ": stored lines went away";
        if (fresh.isEmpty()) {
            EXPECT_FALSE(messages.log.empty()) << ctx << ": nothing stored and no message";
            ++refused_;
        } else {
            ASSERT_TRUE(fresh.first().values.contains(field.toLower())) << ctx << ": typed into a column that is not stored";
            const QVariant v = fresh.first().values.value(field.toLower());
            if (nc) {
                // An integer column refuses a fraction as it refuses letters.
                const bool integral = def && def->type == ColumnDef::Int;
                if (nc->accepted && (!integral || nc->value == std::floor(nc->value))) {
                    EXPECT_FALSE(v.isNull()) << ctx << ": good number not stored";
                    EXPECT_EQ(v.toDouble(), nc->value) << ctx;
                } else {
                    EXPECT_FALSE(messages.log.empty()) << ctx << ": bad number taken silently as " << v.toString().toStdString();
                    EXPECT_TRUE(v.isNull() || std::isfinite(v.toDouble())) << ctx;
                }
            } else {
                // What the cell showed is what is stored, NUL characters aside.
                QString want = held;
                want.remove(QChar(0));
                EXPECT_EQ(v.toString(), want) << ctx << ": stored " << v.toString().left(60).toStdString();
            }
        }
        g.leave();
    }

    // Every stored text and number column a person can type into, each with
    // the payloads, by turns into a new line and into the line stored by the
    // case before (an insert and an update); the long text once per grid.
    void walkGrid(const LineGrid &g)
    {
        grids_ << g.where;
        const QString table = g.lines->config().table;
        bool longDone = false;
        for (const GridColumn &c : g.lines->grid()->columns()) {
            // The layout's read-only and joined columns take no input.
            if (!c.visible || c.readOnly || !c.trueField)
                continue;
            const ColumnDef *def = Schema::builtin().column(table, c.field);
            const bool number = def && (def->type == ColumnDef::Int || def->type == ColumnDef::Double || def->type == ColumnDef::Money);
            if (number) {
                for (const NumberCase &nc : numberPayloads())
                    lineCase(g, c.field, nc.typed, &nc, (&nc - numberPayloads().data()) % 2 == 1);
            } else if (!def || def->type == ColumnDef::Text || def->type == ColumnDef::Memo) {
                bool update = false;
                for (const QString &p : textPayloads()) {
                    if (p.size() > 1000 && longDone)
                        continue;
                    lineCase(g, c.field, p, nullptr, update);
                    update = !update;
                }
                longDone = true;
            }
            if (HasFatalFailure())
                return;
        }
    }

    int token_ = 0, cases_ = 0, refused_ = 0, cut_ = 0, lineCases_ = 0, stored_ = 0;
    QStringList grids_, cellsNotEditable_;
    bool inCase_ = false;  // a window opened meanwhile is closed, not walked
    QSet<QString> probed_;
    QStringList windows_, notEditable_, skipped_;
    ChangeLog log_;
};

// Every entry of the main window (a tab or an action, by its name in the
// module registry), each its own case.
std::vector<std::string> mainEntries()
{
    std::vector<std::string> out;
    RegisterEveryModule();
    // A tab whose window no module registers yet opens nothing.
    for (const ModuleEntry &e : Modules::registry())
        if (Modules::windowFactory(e.windowClass))
            out.push_back(e.sheetName.toStdString());
    for (const QString &a : Modules::actionNames())
        out.push_back(a.toStdString());
    Modules::resetForTests();
    return out;
}

class HostileEntry : public HostileFixture, public ::testing::WithParamInterface<std::tuple<Engine, std::string>> {
protected:
    Engine engine() const override { return std::get<0>(GetParam()); }
};

std::string entryCaseName(const ::testing::TestParamInfo<std::tuple<Engine, std::string>> &info)
{
    return engineName({std::get<0>(info.param), 0}) + "_" + std::get<1>(info.param);
}

TEST_P(HostileEntry, EveryFieldOfItsWindowsStoresPayloadsExactlyOrRefusesThem)
{
    TfrmDM dm;
    ASSERT_TRUE(dm.openCompany());
    track();
    TfrmMain main;
    RegisterEveryModule();
    main.show();
    const QString entry = QString::fromStdString(std::get<1>(GetParam()));
    Modal::setRunner([this](QDialog *d) {
        if (auto *p = qobject_cast<CategoryPicker *>(d)) {
            if (p->tree()->topLevelItemCount() > 0) {
                p->tree()->setCurrentItem(p->tree()->topLevelItem(p->tree()->topLevelItemCount() - 1));
                p->btnOkClick();
            }
            return int(QDialog::Accepted);
        }
        if (inCase_)
            return int(QDialog::Rejected);
        d->show();
        QApplication::processEvents();
        probe(d);
        return int(QDialog::Rejected);
    });
    // Opened as the menu, toolbar and navigation bar open it; an action only
    // a window offers (a quotation's calculators) is walked from that window.
    QToolButton *nav = nullptr;
    for (QToolButton *t : main.findChildren<QToolButton *>())
        if (t->property("moduleAction").toString() == entry)
            nav = t;
    if (Modules::findBySheet(entry))
        main.openModule(entry);
    else if (auto *a = main.findChild<QAction *>(entry))
        a->trigger();
    else if (nav)
        nav->click();
    else
        GTEST_SKIP() << "not an entry of the main window";
    ASSERT_FALSE(HasFatalFailure());
    QTabWidget *tabs = main.pgcMain();
    const int tabCount = tabs ? tabs->count() : 0;
    for (int i = 0; i < tabCount; ++i) {
        tabs->setCurrentIndex(i);
        probe(tabs->widget(i));
    }
    Modal::setRunner(nullptr);
    std::printf("[reliability] %s %s: %d field x payload cases in %lld windows (%d refused with a message, %d cut to the "
                "field's length as typed): %s\n",
                engineName({engine(), 0}).c_str(), qPrintable(entry), cases_, qlonglong(windows_.size()), refused_, cut_,
                qPrintable(windows_.join(QLatin1Char(' '))));
    if (!skipped_.isEmpty())
        std::printf("[reliability] windows without 保存 not walked: %s\n", qPrintable(skipped_.join(QLatin1Char(' '))));
    notEditable_.removeDuplicates();
    if (!notEditable_.isEmpty())
        std::printf("[reliability] fields never writable: %s\n", qPrintable(notEditable_.join(QLatin1Char(' '))));
    main.destroyTabHost();
}

INSTANTIATE_TEST_SUITE_P(Entries, HostileEntry, ::testing::Combine(::testing::Values(Engine::SQLite, Engine::PostgreSQL), ::testing::ValuesIn(mainEntries())),
                         entryCaseName);

class HostileInput : public HostileFixture, public ::testing::WithParamInterface<Engine> {
protected:
    Engine engine() const override { return GetParam(); }
};

// The line grids of the document windows, and the pages that keep records
// of their own for a stored document (a contract's receipts and warnings, an
// item's extra charges): each typed into as the header fields are.
TEST_P(HostileInput, EveryLineGridAndOwnPageStoresPayloadsExactlyOrRefusesThem)
{
    TfrmDM dm;
    ASSERT_TRUE(dm.openCompany());
    track();
    Modules::resetForTests();
    Shell::registerEntries();
    MasterData::registerEntries();
    Quotation::registerEntries();
    Contract::registerEntries();
    Finance::registerEntries();
    pickCategories();
    // The item-detail pages (pictures, extra charges) are an option of the quotation.
    ASSERT_TRUE(SetConfigValue(QStringLiteral("Y01QP001"), true));
    QElapsedTimer clock;
    clock.start();
    int pageCases = 0;
    {
        TfrmQuote quote;
        quote.resize(1400, 900);
        quote.show();
        ASSERT_TRUE(storeNew(&quote)) << messages.texts().join(QLatin1Char('\n')).toStdString();
        walkGrid(documentLines(&quote, quote.lines()->itemLines(), "btnNewQuoItem"));
        walkGrid(componentLines(&quote));
        ASSERT_FALSE(HasFatalFailure());
        // The sheet follows the current item, stored by the walk above.
        TPlusChargeSheet *sheet = quote.lines()->chargeSheet();
        ASSERT_NE(sheet, nullptr);
        ASSERT_FALSE(quote.isEditState());
        ASSERT_TRUE(quote.lines()->itemLines()->isStored(quote.lines()->items()->recNo()));
        ASSERT_TRUE(sheet->itemId().isValid());
        const int before = cases_, stored = stored_;
        for (DataBinder *b : sheet->findChildren<DataBinder *>(Qt::FindDirectChildrenOnly))
            walkBinder(&quote, b);
        pageCases += cases_ - before;
        EXPECT_GT(stored_, stored) << "nothing stored on the extra-charge sheet";
    }
    ASSERT_FALSE(HasFatalFailure());
    {
        TfrmPact pact;
        pact.resize(1400, 900);
        pact.show();
        ASSERT_TRUE(storeNew(&pact)) << messages.texts().join(QLatin1Char('\n')).toStdString();
        walkGrid(documentLines(&pact, pact.lines()->itemLines(), "btnNewQuoItem"));
        walkGrid(componentLines(&pact));
        ASSERT_FALSE(HasFatalFailure());
        // The pages hold records of the stored contract shown.
        ASSERT_FALSE(pact.isEditState());
        const QString number = pact.cds()->text(QStringLiteral("QuoACode"));
        ASSERT_EQ(pact.pactPages()->payments()->contractNumber(), number);
        ASSERT_EQ(pact.pactPages()->warnings()->contractNumber(), number);
        for (TRecordPage *page : {static_cast<TRecordPage *>(pact.pactPages()->payments()), static_cast<TRecordPage *>(pact.pactPages()->warnings())}) {
            const int before = cases_, stored = stored_;
            walkBinder(&pact, page->binder());
            pageCases += cases_ - before;
            EXPECT_GT(stored_, stored) << "nothing stored on " << page->objectName().toStdString();
        }
    }
    ASSERT_FALSE(HasFatalFailure());
    {
        TfrmPayAndRec registration;
        registration.resize(1400, 900);
        registration.show();
        ASSERT_TRUE(storeNew(&registration)) << messages.texts().join(QLatin1Char('\n')).toStdString();
        walkGrid(documentLines(&registration, registration.summaryLines(), "btnAddRow"));
    }
    Modal::setRunner(nullptr);
    std::printf("[reliability] %s: %d line-cell x payload cases in %lld grids and %d page-field x payload cases, %.1f s "
                "(%d refused with a message, %d cut to the column's length as typed): %s\n",
                engineName({engine(), 0}).c_str(), lineCases_, qlonglong(grids_.size()), pageCases, clock.elapsed() / 1000.0,
                refused_, cut_, qPrintable(grids_.join(QLatin1Char(' '))));
    // The program's own fields of the pages (numbers, makers, dates) stay read-only.
    notEditable_.removeDuplicates();
    if (!notEditable_.isEmpty())
        std::printf("[reliability] page fields never writable: %s\n", qPrintable(notEditable_.join(QLatin1Char(' '))));
    cellsNotEditable_.removeDuplicates();
    EXPECT_TRUE(cellsNotEditable_.isEmpty()) << "cells never writable: " << cellsNotEditable_.join(QLatin1Char(' ')).toStdString();
    EXPECT_GT(lineCases_, 0);
    EXPECT_GT(pageCases, 0);
}

// Every text box of every window the main window opens (tabs, dialogs, tree
// editors) that stands for a text column takes no more than the column holds.
TEST_P(HostileInput, EveryTextBoxTakesNoMoreThanItsColumn)
{
    TfrmDM dm;
    ASSERT_TRUE(dm.openCompany());
    TfrmMain main;
    RegisterEveryModule();
    main.show();
    QStringList tooLong, seen;
    int boxes = 0;
    auto check = [&](QWidget *w) {
        seen << w->objectName();
        // A box is polished as it is first shown, before anyone can type into it.
        for (QWidget *c : w->findChildren<QWidget *>())
            c->ensurePolished();
        for (QLineEdit *e : w->findChildren<QLineEdit *>()) {
            auto *combo = qobject_cast<QComboBox *>(e->parentWidget());
            const QString name = combo && e->objectName().isEmpty() ? combo->objectName() : e->objectName();
            const int limit = ColumnLimits::limitForName(name);
            if (limit <= 0)
                continue;
            ++boxes;
            if (e->maxLength() > limit)
                tooLong << w->objectName() + QLatin1Char('.') + name + QStringLiteral(" (%1 > %2)").arg(e->maxLength()).arg(limit);
        }
    };
    QVector<QPointer<QToolButton>> mainButtons;
    for (QToolButton *t : main.findChildren<QToolButton *>())
        if (t->objectName().startsWith(QLatin1String("btn")) || t->objectName().startsWith(QLatin1String("nbi")))
            mainButtons << t;
    int depth = 0;
    Modal::setRunner([&](QDialog *d) {
        if (depth > 0)
            return int(QDialog::Rejected);
        ++depth;
        d->show();
        QApplication::processEvents();
        check(d);
        // The commands that open a record's own dialog (新建, 编辑) show its boxes too.
        for (const char *stem : {"btnNew", "btnEdit"})
            for (QAbstractButton *b : d->findChildren<QAbstractButton *>())
                if (b->objectName() == QLatin1String(stem) && b->isEnabled() && b->isVisible()) {
                    b->click();
                    QApplication::processEvents();
                    check(d);
                    break;
                }
        --depth;
        return int(QDialog::Rejected);
    });
    const QStringList skipped = {QStringLiteral("mniExit"),    QStringLiteral("mniChangeOperator"), QStringLiteral("mniCalc"),
                                 QStringLiteral("mniNotepad"), QStringLiteral("mniHelpFile"),       QStringLiteral("mniFeedback"),
                                 QStringLiteral("mniHomePage")};
    messages.answers.clear();
    for (QAction *a : main.findChildren<QAction *>()) {
        if (a->menu() || a->isSeparator() || !a->objectName().startsWith(QLatin1String("mni")) || skipped.contains(a->objectName()))
            continue;
        a->trigger();
    }
    for (const QPointer<QToolButton> &t : mainButtons)
        if (t)
            t->click();
    if (QTabWidget *tabs = main.pgcMain())
        for (int i = 0; i < tabs->count(); ++i) {
            tabs->setCurrentIndex(i);
            QApplication::processEvents();
            check(tabs->widget(i));
        }
    Modal::setRunner(nullptr);
    EXPECT_GT(boxes, 50) << seen.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(tooLong.isEmpty()) << tooLong.join(QLatin1Char('\n')).toStdString();
    main.destroyTabHost();
}

INSTANTIATE_TEST_SUITE_P(Engines, HostileInput, VOSSEL_ENGINES);

}  // namespace
