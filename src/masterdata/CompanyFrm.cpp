/*
 * One-row company profile editor. The constructor builds a FieldForm over the cdsComp_ record set
 * from the kPairs text fields and two logo pictures. showEvent reads the row on the first show,
 * and btnOKClick writes every text field in one UPDATE. Logos take a separate path: choosing a
 * picture writes it at once through storeLogo, and deleting one nulls its column after a question,
 * so texts and logos are saved at different times. After each successful write the data module's
 * company data is reopened.
 */
#include "CompanyFrm.h"

#include "core/Database.h"
#include "core/Messages.h"
#include "core/RecordSet.h"
#include "core/Schema.h"
#include "shell/DM.h"
#include "shell/FieldForm.h"
#include "widgets/Bindings.h"
#include "widgets/PictureBox.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Chinese and English pairs, left and right.
const struct {
    const char *left, *leftCaption, *right, *rightCaption;
} kPairs[] = {
    {"CoCnName", "中文企业名称", "CoEnName", "英文企业名称"},
    {"CoCnAbridge", "缩写", "CoEnAbridge", "缩写"},
    {"CoCnCorporate", "法人代表(中文)", "CoEnCorporate", "法人代表(英文)"},
    {"CoCnContact", "联系人(中文)", "CoEnContact", "联系人(英文)"},
    {"CoCnPhone", "联系电话(中文)", "CoEnPhone", "联系电话(英文)"},
    {"CoCnAddress", "中文企业地址", "CoEnAddress", "英文企业地址"},
    {"CoZip", "企业邮编", "CoTel", "企业电话"},
    {"CoFax", "企业传真", "CoEmail", "企业电邮"},
    {"CoHomePage", "企业主页", "CoTax", "企业税号"},
    {"CoBankName", "企业开户银行", "CoBankAccount", "企业银行账号"},
    {"CoBankAddress", "企业银行地址", "CoBankSWIFTCode", "银行国际代码"},
};

// Column holding the English or Chinese logo. The form declaration, logo(), storeLogo and
// deleteLogo all call this, so they always name the same column.
QString logoField(bool english) { return english ? QStringLiteral("CnEnLogo") : QStringLiteral("CnCnLogo"); }

// Each kPairs entry yields a left field and a right field placed in column 1 of the base page, so
// the eleven pairs give twenty-two text fields. Each logo gets a page of its own.
FieldDecls companyFields()
{
    using F = FieldDecl;
    const QString base = QStringLiteral("基本信息");
    FieldDecls f;
    for (const auto &p : kPairs) {
        f << F::text(QLatin1String(p.left), QStringLiteral("edt") + QLatin1String(p.left), QString::fromUtf8(p.leftCaption)).onPage(base);
        f << F::text(QLatin1String(p.right), QStringLiteral("edt") + QLatin1String(p.right), QString::fromUtf8(p.rightCaption))
                 .onPage(base)
                 .inColumn(1);
    }
    f << F::picture(logoField(false), QStringLiteral("imgCnLogo")).filtered(QStringLiteral("图片(*.bmp)")).filling().onPage(QStringLiteral("中文Logo"));
    f << F::picture(logoField(true), QStringLiteral("imgEnLogo")).filtered(QStringLiteral("图片(*.bmp)")).filling().onPage(QStringLiteral("英文Logo"));
    return f;
}
}  // namespace

TfrmCompany::TfrmCompany(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmCompany"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("企业资料"));
    resize(640, 470);
    cdsComp_ = new RecordSet(this, QStringLiteral("cdsComp"));
    cdsComp_->setTable(QStringLiteral("DicComp"));
    cdsComp_->setKeyFields({QStringLiteral("CompID")});
    // The binder links the form controls to cdsComp_. btnOKClick posts through it before reading
    // the values.
    binder_ = new DataBinder(cdsComp_, this);

    auto *body = new QWidget(this);
    form_ = new FieldForm(binder_, cdsComp_, QStringLiteral("DicComp"), this);
    FieldPages pages;
    pages.name = QStringLiteral("pgcCompany");
    pages.pages = {{QStringLiteral("基本信息"), QStringLiteral("tsBase")},
                   {QStringLiteral("中文Logo"), QStringLiteral("tsCnLogo")},
                   {QStringLiteral("英文Logo"), QStringLiteral("tsEnLogo")}};
    form_->build(body, companyFields(), pages);
    for (bool english : {false, true}) {
        PictureBox *img = logo(english);
        img->setMinimumSize(200, 120);
        // The picture is stored at once; deleting it asks first, as it is
        // gone from every report at once.
        img->clearAction()->setVisible(false);
        auto *del = new QAction(english ? QStringLiteral("删除英文Logo") : QStringLiteral("删除中文Logo"), img);
        del->setObjectName(english ? QStringLiteral("mniDelEnLogo") : QStringLiteral("mniDelCnLogo"));
        img->addAction(del);
        connect(del, &QAction::triggered, this, [this, english] { deleteLogo(english); });
        // A null value from the box is ignored, so only an actual new picture reaches storeLogo.
        connect(img, &PictureBox::changed, this, [this, english](const QVariant &v) {
            if (!v.isNull())
                storeLogo(english, v.toByteArray());
        });
    }

    auto *note = new QLabel(QStringLiteral("企业资料的内容可以在任何的报表设计中被引用"), this);
    note->setObjectName(QStringLiteral("lblNote"));
    btnOK_ = new QPushButton(QStringLiteral("确定 &O"), this);
    btnOK_->setObjectName(QStringLiteral("btnOK"));
    btnOK_->setAutoDefault(false);
    connect(btnOK_, &QPushButton::clicked, this, &TfrmCompany::btnOKClick);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(note, 1);
    bottom->addWidget(btnOK_);
    auto *v = new QVBoxLayout(this);
    v->addWidget(body, 1);
    v->addLayout(bottom);
}

PictureBox *TfrmCompany::logo(bool english) const { return qobject_cast<PictureBox *>(form_->control(logoField(english))); }

// Opens the whole DicComp table and moves to its first row. On failure it shows the database error
// and returns false, which lets callers that find cdsComp_ closed stop before writing.
bool TfrmCompany::readProfile()
{
    const QString sql = QStringLiteral("select * from DicComp");
    if (!cdsComp_->open(sql)) {
        Msg::dbError(cdsComp_->lastError());
        return false;
    }
    if (cdsComp_->isEmpty()) {
        // The program only updates the profile: a database without the row gets an empty one.
        if (!db().exec(QStringLiteral("insert into DicComp (CoCnName) values (") + Sql::quoted(QString()) + QLatin1Char(')'))
            || !cdsComp_->open(sql)) {
            Msg::dbError(db().lastError());
            return false;
        }
    }
    cdsComp_->first();
    binder_->refresh();
    return true;
}

void TfrmCompany::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // The profile is read once per dialog, so later shows keep what the operator has typed.
    if (shown_)
        return;
    shown_ = true;
    // The profile row is open for editing at once.
    readProfile();
    binder_->setReadOnly(false);
    btnOK_->setFocus();
}

// Reopens the company data of the data module when one exists and shows any error it reports.
// Called after every write to the profile.
void TfrmCompany::rereadDataModule()
{
    if (TfrmDM *dm = frmDM()) {
        QString error;
        if (!dm->openCompany(&error))
            Msg::dbError(error);
    }
}

// Builds one statement from every Text declaration of the form, for example "Update DicComp set
// CoCnName='A',CoEnName='B',... where CompID=1", with each value passed through Sql::quoted. The
// kind test skips the picture fields.
void TfrmCompany::btnOKClick()
{
    if (!cdsComp_->isOpen() && !readProfile())
        return;
    // Posting first moves the edited control values into cdsComp_, where the statement reads them.
    binder_->post();
    // Every text field; the logos were stored when they were chosen.
    QString sql = QStringLiteral("Update DicComp set ");
    bool first = true;
    for (const FieldDecl &f : form_->decls()) {
        if (f.kind != FieldDecl::Text)
            continue;
        if (!first)
            sql += QLatin1Char(',');
        first = false;
        sql += f.column + QLatin1Char('=') + Sql::quoted(cdsComp_->text(f.column));
    }
    sql += QStringLiteral(" where CompID=") + Sql::number(cdsComp_->value(QStringLiteral("CompID")).toLongLong());
    if (!db().exec(sql)) {
        Msg::dbError(db().lastError());
        return;
    }
    // Reached only after the UPDATE succeeded. On failure the dialog stays open with the edits.
    cdsComp_->settleRow();
    rereadDataModule();
    accept();
}

// logoStored_ is cleared before take and is set only at the end of storeLogo. The result is
// therefore true only when take led, through the changed signal, to storeLogo completing during
// this call.
bool TfrmCompany::loadLogo(bool english, const QString &file)
{
    if (!cdsComp_->isOpen() && !readProfile())
        return false;
    logoStored_ = false;
    logo(english)->take(file);
    return logoStored_;
}

void TfrmCompany::storeLogo(bool english, const QByteArray &bytes)
{
    if (!cdsComp_->isOpen() && !readProfile())
        return;
    // Only the picture is written here; typed texts wait for 确定.
    RecordSet pic(nullptr, QStringLiteral("cdsCompLogo"));
    pic.setTable(QStringLiteral("DicComp"));
    pic.setKeyFields({QStringLiteral("CompID")});
    if (!pic.open(QStringLiteral("select CompID,") + logoField(english) + QStringLiteral(" from DicComp where CompID=")
                  + Sql::number(cdsComp_->value(QStringLiteral("CompID")).toLongLong()))
        || pic.isEmpty()) {
        Msg::dbError(pic.lastError());
        return;
    }
    pic.setValue(logoField(english), bytes);
    if (pic.apply() != 0) {
        // A non-zero result from apply counts as failure. The first row error is shown when there
        // is one, otherwise the database's last error.
        Msg::dbError(pic.applyErrors().isEmpty() ? db().lastError() : pic.applyErrors().first().error);
        return;
    }
    // Copying the bytes into cdsComp_ keeps the open record in step with what was written.
    cdsComp_->setValue(logoField(english), bytes);
    rereadDataModule();
    logoStored_ = true;
}

void TfrmCompany::deleteLogo(bool english)
{
    // Nothing is written unless the operator confirms the question.
    if (!Msg::ask(QStringLiteral("删除Logo可能影响引用该Logo的报表，您确定要删除吗？"), QStringLiteral("提示")))
        return;
    if (!db().exec(QStringLiteral("update DicComp set ") + logoField(english) + QStringLiteral("=null"))) {
        Msg::dbError(db().lastError());
        return;
    }
    // Clearing the value in cdsComp_ mirrors the database change in the open record.
    cdsComp_->setValue(logoField(english), QVariant());
    rereadDataModule();
}
