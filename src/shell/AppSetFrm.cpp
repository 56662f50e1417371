/*
 * Edits the program's identity in the links store and copies option and permission tables from the
 * default database into the current one. FormShow loads the first Apps row into four edits.
 * btnOKClick validates the data version, updates Apps, rebuilds the title in loginState() and
 * hides two menu entries. The consistency buttons read every row from the default Vossel.mdb with
 * readDefaultRows, then empty the matching table in db() and insert the rows one by one. Each
 * value becomes a literal through numberText, boolText, dateText or Sql::quoted.
 */
#include "AppSetFrm.h"

#include "Links.h"
#include "MainFrm.h"
#include "core/Database.h"
#include "core/LoginState.h"
#include "core/Messages.h"
#include "core/Seed.h"

#include <QAction>
#include <QDate>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QShowEvent>
#include <QSqlRecord>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
// Guarded pointer that becomes null when the dialog is deleted, so frmAppSet() builds it again.
QPointer<TfrmAppSet> g_appSet;

QPushButton *makeButton(QWidget *parent, const char *name, const QString &caption)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    // With autoDefault off, Enter in an edit does not press one of these buttons.
    b->setAutoDefault(false);
    return b;
}

// Every row of a query on the default database, read completely before the
// current database is touched (both may be the same file).
bool readDefaultRows(const QString &sql, QVector<QSqlRecord> &rows, QString *error)
{
    // A connection of its own, opened read-only, so reading the default database never goes
    // through db().
    Database source(QStringLiteral("appSetDefault"));
    source.setReadOnly(true);
    LinkParams p;
    p.mode = LinkMode::Access;
    p.database = QStringLiteral("Vossel.mdb");
    if (!source.open(p, error))
        return false;
    auto q = source.select(sql);
    if (!q) {
        if (error)
            *error = source.lastError();
        return false;
    }
    while (q->next())
        rows << q->record();
    // The query is released before its connection closes.
    q.reset();
    source.close();
    return true;
}

// A numeric column written into the statement: checked as a number, null kept null.
QString numberText(const QVariant &v)
{
    // Null and any value that does not convert to a number both become SQL null.
    if (v.isNull())
        return QStringLiteral("null");
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (!ok)
        return QStringLiteral("null");
    // Whole values are written as integers: 3.0 gives Sql::number(3), while 2.5 keeps its
    // fraction.
    if (d == double(qlonglong(d)))
        return Sql::number(qlonglong(d));
    return Sql::number(d);
}

QString boolText(const QVariant &v, const Database &d)
{
    if (v.isNull())
        return QStringLiteral("null");
    // Text counts as true when it reads "true" in any case or is a non-zero number, so "True" and
    // "1" give true while "yes" and "0" give false. The literal itself comes from the current
    // engine's litBool.
    if (v.typeId() == QMetaType::QString)
        return d.litBool(v.toString().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || v.toString().toDouble() != 0);
    return d.litBool(v.toDouble() != 0);
}

QString dateText(const QVariant &v, const Database &d)
{
    if (v.isNull())
        return QStringLiteral("null");
    // A value that is not already a date is tried as text whose first ten characters form an ISO
    // yyyy-MM-dd date.
    QDate date = v.toDate();
    if (!date.isValid())
        date = QDate::fromString(v.toString().left(10), Qt::ISODate);
    return d.litDate(date);
}
}  // namespace

TfrmAppSet *frmAppSet()
{
    if (!g_appSet)
        g_appSet = new TfrmAppSet(frmMain());
    return g_appSet;
}

// The order matches the four preset buttons in the constructor, which index this list from 0 to 3.
QStringList TfrmAppSet::editionNames()
{
    return {QStringLiteral("Vossel 成套设备报价管理系统"), QStringLiteral("Vossel 报价合同管理系统"),
            QStringLiteral("Vossel 合同管理系统"), QStringLiteral("Vossel 报价管理系统")};
}

TfrmAppSet::TfrmAppSet(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmAppSet"));
    setWindowTitle(QStringLiteral("配置程序"));
    resize(480, 300);

    pgcAppSet = new QTabWidget(this);
    pgcAppSet->setObjectName(QStringLiteral("pgcAppSet"));

    // 程序名称
    auto *tsName = new QWidget;
    tsName->setObjectName(QStringLiteral("tsSoftName"));
    auto mkEdit = [tsName](const char *name) {
        auto *e = new QLineEdit(tsName);
        e->setObjectName(QLatin1String(name));
        return e;
    };
    edtSoftName = mkEdit("edtSoftName");
    edtVersion = mkEdit("edtVersion");
    edtEmitDate = mkEdit("edtEmitDate");
    edtDBVersion = mkEdit("edtDBVersion");
    auto *btnEmitDate = makeButton(tsName, "btnEmitDate", QStringLiteral("+"));
    btnEmitDate->setFixedWidth(28);
    auto *dateRow = new QHBoxLayout;
    dateRow->addWidget(edtEmitDate);
    dateRow->addWidget(btnEmitDate);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("程序名称："), edtSoftName);
    form->addRow(QStringLiteral("程序版本："), edtVersion);
    form->addRow(QStringLiteral("更新日期："), dateRow);
    form->addRow(QStringLiteral("数据版本："), edtDBVersion);
    auto *presets = new QHBoxLayout;
    const QStringList names = editionNames();
    const char *presetNames[] = {"btnEdition1", "btnEdition2", "btnEdition3", "btnEdition4"};
    const QString presetCaptions[] = {QStringLiteral("成套设备"), QStringLiteral("报价合同"), QStringLiteral("合同管理"),
                                      QStringLiteral("报价管理")};
    for (int i = 0; i < 4; ++i) {
        auto *b = makeButton(tsName, presetNames[i], presetCaptions[i]);
        const QString name = names.at(i);
        // Each button captures its own copy of the name, so a click puts that edition's full name
        // into edtSoftName.
        connect(b, &QPushButton::clicked, this, [this, name] { btnEditionClick(name); });
        presets->addWidget(b);
    }
    auto *nameLayout = new QVBoxLayout(tsName);
    nameLayout->addLayout(form);
    nameLayout->addLayout(presets);
    nameLayout->addStretch();
    pgcAppSet->addTab(tsName, QStringLiteral("程序名称"));
    connect(btnEmitDate, &QPushButton::clicked, this, &TfrmAppSet::btnEmitDateClick);

    // 一致性维护
    auto *tsSync = new QWidget;
    tsSync->setObjectName(QStringLiteral("tsConsistency"));
    auto *grid = new QGridLayout(tsSync);
    auto *btnSysConfig = makeButton(tsSync, "btnSysConfig", QStringLiteral("增量SysConfig"));
    auto *btnDicAuthority = makeButton(tsSync, "btnDicAuthority", QStringLiteral("同步DicAuthority"));
    auto *btnDicGrid = makeButton(tsSync, "btnDicGrid", QStringLiteral("增量DicGrid"));
    auto *btnDicGrids = makeButton(tsSync, "btnDicGrids", QStringLiteral("增量DicGrids"));
    auto *btnTips = makeButton(tsSync, "btnTips", QStringLiteral("增量TIPS"));
    grid->addWidget(btnSysConfig, 0, 0);
    grid->addWidget(btnDicAuthority, 0, 1);
    grid->addWidget(btnDicGrid, 1, 0);
    grid->addWidget(btnDicGrids, 1, 1);
    grid->addWidget(btnTips, 2, 0);
    grid->setRowStretch(3, 1);
    pgcAppSet->addTab(tsSync, QStringLiteral("一致性维护"));
    connect(btnSysConfig, &QPushButton::clicked, this, &TfrmAppSet::btnSysConfigClick);
    connect(btnDicAuthority, &QPushButton::clicked, this, &TfrmAppSet::btnDicAuthorityClick);
    for (QPushButton *b : {btnDicGrid, btnDicGrids, btnTips})
        connect(b, &QPushButton::clicked, this, &TfrmAppSet::btnDevelopingClick);

    btnOK = makeButton(this, "btnOK", QStringLiteral("确定(&O)"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    auto *v = new QVBoxLayout(this);
    v->addWidget(pgcAppSet);
    v->addLayout(buttons);
    connect(btnOK, &QPushButton::clicked, this, &TfrmAppSet::btnOKClick);
}

void TfrmAppSet::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Reloads only when the program asks for the show, not when the window system shows the dialog
    // again.
    if (!event->spontaneous())
        FormShow();
}

void TfrmAppSet::FormShow()
{
    LinksStore store;
    if (!store.ok()) {
        Msg::dbError(store.error());
        return;
    }
    auto q = store.db().select(QStringLiteral("select * from Apps"));
    if (!q) {
        Msg::dbError(store.db().lastError());
        return;
    }
    // Only the first Apps row is read; when there is no row, the edits keep whatever they showed
    // before.
    if (q->next()) {
        const QSqlRecord r = q->record();
        edtSoftName->setText(r.value(QStringLiteral("SoftName")).toString());
        edtVersion->setText(r.value(QStringLiteral("Version")).toString());
        edtEmitDate->setText(r.value(QStringLiteral("EmitDate")).toString());
        const QVariant dbv = r.value(QStringLiteral("DBVersion"));
        // Up to 15 significant digits, so a stored 2.1 shows as "2.1" without binary rounding
        // noise; a null shows as empty.
        edtDBVersion->setText(dbv.isNull() ? QString() : QString::number(dbv.toDouble(), 'g', 15));
    }
}

void TfrmAppSet::btnEmitDateClick() { edtEmitDate->setText(QDate::currentDate().toString(QStringLiteral("yyyyMMdd"))); }

void TfrmAppSet::btnEditionClick(const QString &softName) { edtSoftName->setText(softName); }

void TfrmAppSet::btnOKClick()
{
    // The data version is a number column: what is not a number is refused
    // before any statement is made.
    const std::optional<QString> dbVersion = Sql::number(edtDBVersion->text());
    if (!dbVersion) {
        Msg::info(Sql::badNumberMessage(edtDBVersion->text()));
        edtDBVersion->setFocus();
        return;
    }
    // The texts are taken once, so the update and the new title use the same values.
    const QString name = edtSoftName->text(), version = edtVersion->text(), date = edtEmitDate->text();
    {
        // Scoped so that the store is destroyed before the title and the main window are updated.
        LinksStore store;
        if (!store.ok()) {
            Msg::dbError(store.error());
            return;
        }
        // The update has no where clause, so every row of Apps receives the new values.
        if (!store.db().exec(QStringLiteral("update Apps set SoftName=") + Sql::quoted(name) + QStringLiteral(",")
                             + QStringLiteral(" Version=") + Sql::quoted(version) + QStringLiteral(",")
                             + QStringLiteral(" EmitDate=") + Sql::quoted(date) + QStringLiteral(",")
                             + QStringLiteral(" DBVersion=") + *dbVersion)) {
            Msg::dbError(store.db().lastError());
            return;
        }
    }
    // The title is rebuilt from the saved texts and set on the main window; the About dialog picks
    // it up on its next show.
    loginState().title = Links::composeTitle(name, version, date);
    if (TfrmMain *m = frmMain()) {
        m->setWindowTitle(loginState().title);
        // Entries not found in the main window are skipped.
        for (const char *entry : {"mniAppSet", "mniN26"})
            if (QAction *a = m->findChild<QAction *>(QLatin1String(entry)))
                a->setVisible(false);
    }
    accept();
}

void TfrmAppSet::btnSysConfigClick()
{
    if (!Msg::ask(QStringLiteral("系统即将把默认的单机数据库Vossel.mdb中的账套属性同步到当前账套中，您确定要继续吗？"),
                  QStringLiteral("提示")))
        return;
    QVector<QSqlRecord> rows;
    QString error;
    // All rows are read before anything is deleted, so a failed read leaves the current SysConfig
    // as it was.
    if (!readDefaultRows(QStringLiteral("select * from SysConfig"), rows, &error)) {
        Msg::dbError(error);
        return;
    }
    // The target is the program's current database through db(), and its engine decides how the
    // boolean and date literals are written.
    Database &d = db();
    // No transaction: a failing statement stops here and what is done stays done.
    if (!d.exec(QStringLiteral("delete from SysConfig"))) {
        Msg::dbError(d.lastError());
        return;
    }
    for (const QSqlRecord &r : rows) {
        auto v = [&r](const char *f) { return r.value(QLatin1String(f)); };
        // ConfigID, ConfigInt and ConfigFloat go through numberText, ConfigValue through boolText
        // and ConfigDate through dateText; the remaining columns are quoted text.
        const QString sql =
            QStringLiteral("Insert into SysConfig (ConfigID,ConfigType,ConfigCode,ConfigName,ConfigInt,ConfigValue,ConfigText,"
                           "ConfigFloat,ConfigDate,ConfigRemark) values(")
            + numberText(v("ConfigID")) + QLatin1Char(',') + Sql::quoted(v("ConfigType").toString()) + QLatin1Char(',')
            + Sql::quoted(v("ConfigCode").toString()) + QLatin1Char(',') + Sql::quoted(v("ConfigName").toString())
            + QLatin1Char(',') + numberText(v("ConfigInt")) + QLatin1Char(',') + boolText(v("ConfigValue"), d)
            + QLatin1Char(',') + Sql::quoted(v("ConfigText").toString()) + QLatin1Char(',') + numberText(v("ConfigFloat"))
            + QLatin1Char(',') + dateText(v("ConfigDate"), d) + QLatin1Char(',') + Sql::quoted(v("ConfigRemark").toString())
            + QLatin1Char(')');
        Msg::info(sql, QStringLiteral("提示"));
        if (!d.exec(sql)) {
            Msg::dbError(d.lastError());
            return;
        }
    }
    Msg::info(QStringLiteral("恭喜您，账套属性同步完成！"));
}

void TfrmAppSet::btnDicAuthorityClick()
{
    if (!Msg::ask(QStringLiteral("系统即将把默认的单机数据库Vossel.mdb中的权限同步到当前账套中，您确定要继续吗？"),
                  QStringLiteral("提示")))
        return;
    QVector<QSqlRecord> rows;
    QString error;
    if (!readDefaultRows(QStringLiteral("select * from DicAuthority"), rows, &error)) {
        Msg::dbError(error);
        return;
    }
    Database &d = db();
    // As with SysConfig, the table is emptied first; a failure part way leaves it holding only the
    // rows inserted so far.
    if (!d.exec(QStringLiteral("delete from DicAuthority"))) {
        Msg::dbError(d.lastError());
        return;
    }
    for (const QSqlRecord &r : rows) {
        // Every column except Authoritied is written as quoted text, AuthorityID included;
        // Authoritied goes through numberText.
        auto t = [&r](const char *f) { return Sql::quoted(r.value(QLatin1String(f)).toString()); };
        const QString sql = QStringLiteral("Insert into DicAuthority (UserCode,AuthorityID,Authoritied,AuthorityCode,"
                                           "AuthorityName,AuthorityRemark) values(")
                            + t("UserCode") + QLatin1Char(',') + t("AuthorityID") + QLatin1Char(',')
                            + numberText(r.value(QStringLiteral("Authoritied"))) + QLatin1Char(',') + t("AuthorityCode")
                            + QLatin1Char(',') + t("AuthorityName") + QLatin1Char(',') + t("AuthorityRemark")
                            + QLatin1Char(')');
        if (!d.exec(sql)) {
            Msg::dbError(d.lastError());
            return;
        }
    }
    Msg::info(QStringLiteral("恭喜您，权限同步完成！"));
}

void TfrmAppSet::btnDevelopingClick() { Msg::info(QStringLiteral("开发中..."), QStringLiteral("提示")); }
