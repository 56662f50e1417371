/*
 * A single data module reached through frmDM(). The constructor registers it in g_dm, and the
 * destructor clears g_dm only while it still points at this object. It holds a company query and
 * an editable company set, both opened from DicComp, and an operator query opened from SQL the
 * caller passes. closeDataSets closes all three. LoadPicture reads an image from a file first and
 * falls back to a column of the links store's Imgs table.
 */
#include "DM.h"

#include "core/Seed.h"

#include <QDir>
#include <QLabel>
#include <QSqlQuery>

static TfrmDM *g_dm = nullptr;

TfrmDM *frmDM() { return g_dm; }

TfrmDM::TfrmDM(QObject *parent)
    : QObject(parent),
      qryCompany_(new RecordSet(this, QStringLiteral("qryCompany"))),
      cdsCompany_(new RecordSet(this, QStringLiteral("cdsCompany"))),
      qryOperator_(new RecordSet(this, QStringLiteral("qryOperator")))
{
    setObjectName(QStringLiteral("frmDM"));
    cdsCompany_->setTable(QStringLiteral("DicComp"));
    // CompID is the key the editable company set uses to write rows back.
    cdsCompany_->setKeyFields({QStringLiteral("CompID")});
    g_dm = this;
}

TfrmDM::~TfrmDM()
{
    if (g_dm == this)
        g_dm = nullptr;
}

bool TfrmDM::openCompany(QString *error)
{
    const QString sql = QStringLiteral("select * from DicComp");
    if (!qryCompany_->open(sql) || !cdsCompany_->open(sql)) {
        if (error)
            *error = qryCompany_->isOpen() ? cdsCompany_->lastError() : qryCompany_->lastError();
        return false;
    }
    return true;
}

bool TfrmDM::openOperator(const QString &sql, QString *error)
{
    if (!qryOperator_->open(sql)) {
        if (error)
            *error = qryOperator_->lastError();
        return false;
    }
    return true;
}

void TfrmDM::closeDataSets()
{
    qryCompany_->close();
    cdsCompany_->close();
    qryOperator_->close();
}

QPixmap LoadPicture(const QString &imgsColumn, const QString &fileName, QString *error)
{
    QString path = fileName;
    // Backslashes become slashes and a relative path is resolved against the program folder. For
    // example, img\logo.png becomes <programDir>/img/logo.png.
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (QDir::isRelativePath(path))
        path = QDir(Paths::programDir()).absoluteFilePath(path);
    QPixmap pm;
    if (pm.load(QDir::cleanPath(path)))
        return pm;

    LinksStore store;
    if (!store.ok()) {
        if (error)
            *error = store.error();
        return {};
    }
    // The column name is one of ours, never typed by a person.
    static const QStringList columns{QStringLiteral("ImgsLogo"), QStringLiteral("ImgsLogin"),
                                     QStringLiteral("ImgsAboutUs")};
    // The column name is inserted into the SQL text, so only these three names are accepted.
    if (!columns.contains(imgsColumn)) {
        if (error)
            *error = QStringLiteral("未知的图片字段：%1").arg(imgsColumn);
        return {};
    }
    auto q = store.db().select(QStringLiteral("select %1 from Imgs").arg(imgsColumn));
    if (!q) {
        if (error)
            *error = store.db().lastError();
        return {};
    }
    // Only the first Imgs row is read.
    if (q->next())
        pm.loadFromData(q->value(0).toByteArray());
    // The error is also set when the table has no row or its bytes are not an image.
    if (pm.isNull() && error)
        *error = QStringLiteral("无法读取图片：%1").arg(fileName);
    return pm;
}

bool LoadPicture(QLabel *picture, const QString &imgsColumn, const QString &fileName, QString *error)
{
    const QPixmap pm = LoadPicture(imgsColumn, fileName, error);
    if (pm.isNull())
        return false;
    picture->setPixmap(pm);
    return true;
}
