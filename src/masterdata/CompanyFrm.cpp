#include "CompanyFrm.h"

#include "core/Database.h"
#include "core/Messages.h"
#include "core/RecordSet.h"
#include "core/Schema.h"
#include "shell/DM.h"
#include "widgets/Bindings.h"

#include <QAction>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
// The text columns in the order of the update statement.
const char *const kUpdateOrder[] = {"CoCnName",      "CoEnName",      "CoCnCorporate", "CoCnAbridge", "CoEnCorporate", "CoEnAbridge",
                                    "CoCnContact",   "CoCnPhone",     "CoEnContact",   "CoEnPhone",   "CoCnAddress",   "CoEnAddress",
                                    "CoZip",         "CoTel",         "CoFax",         "CoEmail",     "CoHomePage",    "CoTax",
                                    "CoBankName",    "CoBankAccount", "CoBankAddress", "CoBankSWIFTCode"};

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

std::function<QString(QWidget *)> &fileChooser()
{
    static std::function<QString(QWidget *)> chooser;
    return chooser;
}

QString chooseFile(QWidget *parent)
{
    if (fileChooser())
        return fileChooser()(parent);
    QFileDialog dlg(parent, QStringLiteral("选择图片"));
    dlg.setNameFilter(QStringLiteral("图片(*.bmp)"));
    dlg.setDefaultSuffix(QStringLiteral("bmp"));
    dlg.setFileMode(QFileDialog::ExistingFile);
    return dlg.exec() == QDialog::Accepted && !dlg.selectedFiles().isEmpty() ? dlg.selectedFiles().first() : QString();
}

QString logoField(bool english) { return english ? QStringLiteral("CnEnLogo") : QStringLiteral("CnCnLogo"); }
}  // namespace

void TfrmCompany::setFileChooser(std::function<QString(QWidget *)> chooser) { fileChooser() = std::move(chooser); }

TfrmCompany::TfrmCompany(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmCompany"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("企业资料"));
    resize(640, 470);
    cdsComp_ = new RecordSet(this, QStringLiteral("cdsComp"));
    cdsComp_->setTable(QStringLiteral("DicComp"));
    cdsComp_->setKeyFields({QStringLiteral("CompID")});
    binder_ = new DataBinder(cdsComp_, this);

    pgcCompany_ = new QTabWidget(this);
    pgcCompany_->setObjectName(QStringLiteral("pgcCompany"));
    auto *base = new QWidget;
    base->setObjectName(QStringLiteral("tsBase"));
    auto *grid = new QGridLayout(base);
    int row = 0;
    for (const auto &p : kPairs) {
        const QString fields[2] = {QLatin1String(p.left), QLatin1String(p.right)};
        const QString captions[2] = {QString::fromUtf8(p.leftCaption), QString::fromUtf8(p.rightCaption)};
        for (int side = 0; side < 2; ++side) {
            auto *e = new QLineEdit(base);
            e->setObjectName(QStringLiteral("edt") + fields[side]);
            auto *l = new QLabel(captions[side] + QStringLiteral("："), base);
            l->setBuddy(e);
            grid->addWidget(l, row, side * 2, Qt::AlignRight);
            grid->addWidget(e, row, side * 2 + 1);
            binder_->bindText(e, fields[side]);
        }
        ++row;
    }
    grid->setRowStretch(row, 1);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    pgcCompany_->addTab(base, QStringLiteral("基本信息"));

    auto makeLogoPage = [this](bool english) {
        auto *page = new QWidget;
        page->setObjectName(english ? QStringLiteral("tsEnLogo") : QStringLiteral("tsCnLogo"));
        auto *img = new QLabel(page);
        img->setObjectName(english ? QStringLiteral("imgEnLogo") : QStringLiteral("imgCnLogo"));
        img->setAlignment(Qt::AlignCenter);
        img->setMinimumSize(200, 120);
        img->setFrameShape(QFrame::StyledPanel);
        img->setToolTip(QStringLiteral("双击选择图片"));
        img->installEventFilter(this);
        img->setContextMenuPolicy(Qt::ActionsContextMenu);
        auto *del = new QAction(english ? QStringLiteral("删除英文Logo") : QStringLiteral("删除中文Logo"), img);
        del->setObjectName(english ? QStringLiteral("mniDelEnLogo") : QStringLiteral("mniDelCnLogo"));
        img->addAction(del);
        connect(del, &QAction::triggered, this, [this, english] { deleteLogo(english); });
        auto *v = new QVBoxLayout(page);
        v->addWidget(img, 1);
        pgcCompany_->addTab(page, english ? QStringLiteral("英文Logo") : QStringLiteral("中文Logo"));
        return img;
    };
    imgCnLogo_ = makeLogoPage(false);
    imgEnLogo_ = makeLogoPage(true);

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
    v->addWidget(pgcCompany_, 1);
    v->addLayout(bottom);
}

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
    showLogos();
    return true;
}

void TfrmCompany::showLogos()
{
    for (bool english : {false, true}) {
        QLabel *img = logo(english);
        QPixmap pm;
        const QByteArray bytes = cdsComp_->value(logoField(english)).toByteArray();
        if (!bytes.isEmpty() && pm.loadFromData(bytes)) {
            img->setPixmap(pm.scaled(img->size().expandedTo(QSize(200, 120)), Qt::KeepAspectRatio, Qt::SmoothTransformation));
            img->setProperty("hasLogo", true);
        } else {
            img->clear();
            img->setText(QStringLiteral("双击选择图片"));
            img->setProperty("hasLogo", false);
        }
    }
}

void TfrmCompany::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    if (shown_)
        return;
    shown_ = true;
    // The profile row is open for editing at once.
    readProfile();
    binder_->setReadOnly(false);
    btnOK_->setFocus();
}

void TfrmCompany::rereadDataModule()
{
    if (TfrmDM *dm = frmDM()) {
        QString error;
        if (!dm->openCompany(&error))
            Msg::dbError(error);
    }
}

void TfrmCompany::btnOKClick()
{
    if (!cdsComp_->isOpen() && !readProfile())
        return;
    binder_->post();
    QString sql = QStringLiteral("Update DicComp set ");
    bool first = true;
    for (const char *f : kUpdateOrder) {
        if (!first)
            sql += QLatin1Char(',');
        first = false;
        sql += QLatin1String(f) + QLatin1Char('=') + Sql::quoted(cdsComp_->text(QLatin1String(f)));
    }
    sql += QStringLiteral(" where CompID=") + Sql::number(cdsComp_->value(QStringLiteral("CompID")).toLongLong());
    if (!db().exec(sql)) {
        Msg::dbError(db().lastError());
        return;
    }
    cdsComp_->settleRow();
    rereadDataModule();
    accept();
}

bool TfrmCompany::loadLogo(bool english, const QString &file)
{
    if (!cdsComp_->isOpen() && !readProfile())
        return false;
    QFile f(file);
    QByteArray bytes;
    if (f.open(QIODevice::ReadOnly))
        bytes = f.readAll();
    QPixmap check;
    if (bytes.isEmpty() || !check.loadFromData(bytes)) {
        Msg::info(QStringLiteral("无法读取图片文件“%1”。").arg(file));
        return false;
    }
    // Only the picture is written here; typed texts wait for 确定.
    RecordSet pic(nullptr, QStringLiteral("cdsCompLogo"));
    pic.setTable(QStringLiteral("DicComp"));
    pic.setKeyFields({QStringLiteral("CompID")});
    if (!pic.open(QStringLiteral("select CompID,") + logoField(english) + QStringLiteral(" from DicComp where CompID=")
                  + Sql::number(cdsComp_->value(QStringLiteral("CompID")).toLongLong()))
        || pic.isEmpty()) {
        Msg::dbError(pic.lastError());
        return false;
    }
    pic.setValue(logoField(english), bytes);
    if (pic.apply() != 0) {
        Msg::dbError(pic.applyErrors().isEmpty() ? db().lastError() : pic.applyErrors().first().error);
        return false;
    }
    cdsComp_->setValue(logoField(english), bytes);
    showLogos();
    rereadDataModule();
    return true;
}

void TfrmCompany::deleteLogo(bool english)
{
    if (!Msg::ask(QStringLiteral("删除Logo可能影响引用该Logo的报表，您确定要删除吗？"), QStringLiteral("提示")))
        return;
    if (!db().exec(QStringLiteral("update DicComp set ") + logoField(english) + QStringLiteral("=null"))) {
        Msg::dbError(db().lastError());
        return;
    }
    cdsComp_->setValue(logoField(english), QVariant());
    showLogos();
    rereadDataModule();
}

bool TfrmCompany::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() == QEvent::MouseButtonDblClick && (o == imgCnLogo_ || o == imgEnLogo_)) {
        const bool english = o == imgEnLogo_;
        const QString file = chooseFile(this);
        if (!file.isEmpty())
            loadLogo(english, file);
        return true;
    }
    return QDialog::eventFilter(o, e);
}
