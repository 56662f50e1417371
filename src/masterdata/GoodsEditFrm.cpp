/*
 * Goods record dialog built on TMasterEdit. editConfig declares the TGoods fields across five
 * pages, and the constructor adds the auto-code and price-protect check boxes, two picture boxes
 * and the attachment buttons. Pictures work in one of two modes, chosen in showEvent. Database
 * mode keeps image bytes in pics_ and writes them in btnSaveClick inside the same transaction as
 * the record. File mode stores a path in GImagePath01/02 and loads that file for display. pics_ is
 * reloaded when the dialog moves records outside edit state and after cancel, and refreshPictures
 * redraws both boxes from the mode's source.
 */
#include "GoodsEditFrm.h"

#include "GoodsFrm.h"
#include "PartnerFrm.h"
#include "core/Database.h"
#include "core/Messages.h"
#include "core/Schema.h"
#include "reports/PrintMenu.h"
#include "widgets/MessageBoxes.h"
#include "widgets/OpenFile.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPixmap>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <QSqlError>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
// Decodes UTF-8 literals; used for every Chinese caption and message.
QString S(const char *s) { return QString::fromUtf8(s); }
// Two-digit, zero-padded number used to build column and object names. For example, two(3) gives
// "03", as in GoodsText03.
QString two(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

// Five pages: the fields from code to manufacturer in three columns, the
// free fields, the description, the pictures (built by the dialog) and the
// attachment texts.
FieldDecls goodsFields()
{
    const QString basic = S("基本信息"), custom = S("自定义字段");
    auto text = [&](const char *column, const char *caption) {
        const QString c = QLatin1String(column);
        return FieldDecl::text(c, QStringLiteral("edt") + c, S(caption)).onPage(basic);
    };
    auto number = [&](const char *column, const char *caption) {
        const QString c = QLatin1String(column);
        return FieldDecl::number(c, QStringLiteral("edt") + c, S(caption)).onPage(basic);
    };
    auto list = [&](const char *column, const char *listName, const char *caption) {
        const QString c = QLatin1String(column);
        return FieldDecl::otherList(c, QStringLiteral("cbb") + c, S(listName), S(caption)).onPage(basic);
    };
    FieldDecls f = {
        text("GoodsCode", "商品编号").isRequired(),
        text("GoodsName", "商品名称").isRequired(),
        FieldDecl::category(QStringLiteral("TypeName"), QStringLiteral("edtTypeName"), S("商品"), QStringLiteral("GoodsType"), S("商品类别"))
            .treeDropsDown(QStringLiteral("tvType"), QStringLiteral("btnType"), QPoint(-48, 20), QSize(169, 100))
            .isRequired()
            .onPage(basic),
        text("GoodsSpec", "商品规格"),
        text("GoodsModel", "商品型号"),
        list("GoodsUnits", "商品单位", "商品单位"),
        text("GoodsBarcode", "条形码"),
        list("GoodsSafety", "安全规范", "安全规范"),
        list("DefaultDepot", "仓库资料", "默认仓库"),
        number("GoodsWeight", "商品重量"),
        text("GoodsPacking", "包装尺寸"),
        list("GoodsProperty", "商品属性", "商品属性"),
        number("GoodsQLPrice", "最低报价"),
        number("GoodsQDPrice", "默认报价"),
        number("GoodsQHPrice", "最高报价"),
        number("GoodsInPrice", "入库价"),
        number("GoodsOutPrice", "出库价"),
        number("GoodsAvePrice", "平均价"),
        number("GoodsUpLimit", "库存上限"),
        number("GoodsLowLimit", "库存下限"),
        number("GoodsTax", "税率"),
        text("GoodsClientCode", "客方编号"),
        text("GoodsSupplier", "供应商"),
        text("GoodsProduct", "生产厂家"),
        FieldDecl::memo(QStringLiteral("GoodsMemo"), QStringLiteral("mmoGoodsMemo"), S("备注")).onPage(basic),
    };
    // Adds the free fields GoodsText01 to GoodsText18 and GoodsNumber01 to GoodsNumber09, named
    // through two().
    for (int i = 1; i <= 18; ++i) {
        const QString c = QStringLiteral("GoodsText") + two(i);
        f << FieldDecl::text(c, QStringLiteral("edt") + c, S("文本") + two(i)).onPage(custom);
    }
    for (int i = 1; i <= 9; ++i) {
        const QString c = QStringLiteral("GoodsNumber") + two(i);
        f << FieldDecl::number(c, QStringLiteral("edt") + c, S("数量") + two(i)).onPage(custom);
    }
    f << FieldDecl::memo(QStringLiteral("GRichView"), QStringLiteral("mmoGRichView"), S("详细说明")).onPage(S("详细说明"));
    const struct {
        const char *column, *caption;
    } attachments[] = {{"GFilePath01", "本地附件1"}, {"GFilePath02", "本地附件2"}, {"GFileName01", "数据附件1"}, {"GFileName02", "数据附件2"}};
    for (const auto &a : attachments) {
        FieldDecl d = FieldDecl::text(QLatin1String(a.column), QStringLiteral("edt") + QLatin1String(a.column), S(a.caption)).onPage(S("附件"));
        // The path is chosen with 打开, not typed.
        if (QLatin1String(a.column).startsWith(QLatin1String("GFilePath")))
            d.isReadOnly();
        f << d;
    }
    return f;
}

TRecordDialog::Config editConfig()
{
    TRecordDialog::Config c;
    c.table = QStringLiteral("TGoods");
    c.keyField = QStringLiteral("GoodsCode");
    c.categoryField = QStringLiteral("GoodsType");
    c.nameField = QStringLiteral("GoodsName");
    c.viewCaption = S("查看商品资料");
    c.newCaption = S("新建商品资料");
    c.editCaption = S("编辑商品资料");
    c.codes.newCode = QStringLiteral("S03B01B02");
    c.codes.editCode = QStringLiteral("S03B01B03");
    c.codes.copyCode = QStringLiteral("S03B01B04");
    c.codes.delCode = QStringLiteral("S03B01B05");
    c.codes.printCode = QStringLiteral("S03B01B06");
    c.renameSetting = QStringLiteral("G01QP001");
    c.tipsKey = QStringLiteral("GoodsEdit");
    c.hasCopy = true;
    c.fields = goodsFields();
    // Deleting a goods row whose code appears in TQuos.BillGoodsCode is refused, and
    // referenceMessage is shown.
    c.references = {{QStringLiteral("TQuos"), QStringLiteral("BillGoodsCode")}};
    c.referenceMessage = S("该商品在报价项目或项目构件中已经被引用，不允许删除。");
    c.pages.name = QStringLiteral("pgcGoods");
    c.pages.pages = {{S("基本信息"), QStringLiteral("tsBasic"), 3},  {S("自定义字段"), QStringLiteral("tsCustom"), 3},
                     {S("详细说明"), QStringLiteral("tsDetail"), 1}, {S("图片"), QStringLiteral("tsPicture"), 1},
                     {S("附件"), QStringLiteral("tsAttachment"), 1}};
    return c;
}
}  // namespace

TfrmGoodsEdit::TfrmGoodsEdit(TfrmGoods *list) : TMasterEdit(editConfig(), list)
{
    setObjectName(QStringLiteral("frmGoodsEdit"));
    resize(860, 560);
    current_ = new RecordSet(this, QStringLiteral("cdsGoodsCard"));
    printMenu()->addDataSet(S("当前商品"), current_);
    if (QToolButton *b = bar()->button(QStringLiteral("btnPrint")))
        if (QMenu *m = b->menu())
            connect(m, &QMenu::aboutToShow, this, [this] { loadGoodsCard(current_, cds()->text(QStringLiteral("GoodsCode"))); });

    QWidget *basic = form()->page(S("基本信息"));
    auto *flags = new QHBoxLayout;
    chkAuto_ = new QCheckBox(S("自动"), basic);
    chkAuto_->setObjectName(QStringLiteral("chkAuto"));
    chkAuto_->setChecked(true);
    chkAuto_->setToolTip(S("新建时自动给出下一个商品编号"));
    chkProtect_ = new QCheckBox(S("保护"), basic);
    chkProtect_->setObjectName(QStringLiteral("chkProtect"));
    chkProtect_->setToolTip(S("勾选后报价价格不能修改"));
    connect(chkProtect_, &QCheckBox::toggled, this, &TfrmGoodsEdit::applyProtect);
    flags->addStretch();
    flags->addWidget(chkAuto_);
    flags->addWidget(chkProtect_);
    // The flags row goes above the generated fields. The page layout is cast to a QVBoxLayout.
    static_cast<QVBoxLayout *>(basic->layout())->insertLayout(0, flags);

    QWidget *pics = form()->page(S("图片"));
    auto *pg = new QGridLayout;
    static_cast<QVBoxLayout *>(pics->layout())->insertLayout(0, pg, 1);
    for (int i = 0; i < 2; ++i) {
        const int n = i + 1;
        lblPicture_[i] = new QLabel(pics);
        lblPicture_[i]->setObjectName(QStringLiteral("lblPicture") + two(n));
        img_[i] = new QLabel(pics);
        img_[i]->setObjectName(QStringLiteral("imgGoods") + two(n));
        img_[i]->setMinimumSize(300, 240);
        img_[i]->setAlignment(Qt::AlignCenter);
        img_[i]->setFrameShape(QFrame::StyledPanel);
        // The filter turns a left click on the box into imgClick.
        img_[i]->installEventFilter(this);
        mniClear_[i] = new QAction(S("清除图片%1").arg(n), img_[i]);
        mniClear_[i]->setObjectName(QStringLiteral("mniClearPicture") + two(n));
        connect(mniClear_[i], &QAction::triggered, this, [this, n] { mniClearPictureClick(n); });
        img_[i]->addAction(mniClear_[i]);
        auto *path = new QLineEdit(pics);
        path->setObjectName(QStringLiteral("edtGImagePath") + two(n));
        binder()->bindText(path, QStringLiteral("GImagePath") + two(n));
        // Paths are chosen with the button, not typed.
        binder()->setAlwaysReadOnly(path);
        auto *btnPath = new QToolButton(pics);
        btnPath->setObjectName(QStringLiteral("btnPath") + two(n));
        btnPath->setText(QStringLiteral("..."));
        connect(btnPath, &QToolButton::clicked, this, [this, n] { btnPathClick(n); });
        btnClearPath_[i] = new QToolButton(pics);
        btnClearPath_[i]->setObjectName(QStringLiteral("btnClearPath") + two(n));
        btnClearPath_[i]->setText(S("清空"));
        connect(btnClearPath_[i], &QToolButton::clicked, this, [this, n] { btnClearPathClick(n); });
        auto *row = new QHBoxLayout;
        row->addWidget(new QLabel(S("本地图片%1：").arg(n), pics));
        row->addWidget(path, 1);
        row->addWidget(btnPath);
        row->addWidget(btnClearPath_[i]);
        pg->addWidget(lblPicture_[i], 0, i);
        pg->addWidget(img_[i], 1, i);
        pg->addLayout(row, 2, i);
        // In file mode, a change to this box's GImagePath value redraws the pictures. In database
        // mode the path does not drive the display, so the change is ignored.
        connect(cds(), &RecordSet::valueChanged, this, [this, n](int, int field) {
            if (!dbMode_ && cds()->fieldName(field).compare(QStringLiteral("GImagePath") + two(n), Qt::CaseInsensitive) == 0)
                refreshPictures();
        });
    }
    pg->setRowStretch(1, 1);

    QWidget *files = form()->page(S("附件"));
    auto *fileButtons = new QHBoxLayout;
    const struct {
        const char *name, *caption;
        void (TfrmGoodsEdit::*fn)();
    } attachmentButtons[] = {{"btnOpenAttachment", "打开", &TfrmGoodsEdit::btnOpenAttachmentClick},
                             {"btnDelAttachment", "删除", &TfrmGoodsEdit::btnDelAttachmentClick},
                             {"btnViewAttachment", "查看附件 &V", &TfrmGoodsEdit::btnViewAttachmentClick}};
    for (const auto &b : attachmentButtons) {
        auto *button = new QToolButton(files);
        button->setText(S(b.caption));
        button->setObjectName(QLatin1String(b.name));
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        connect(button, &QToolButton::clicked, this, [this, fn = b.fn] { (this->*fn)(); });
        fileButtons->addWidget(button);
    }
    fileButtons->addStretch();
    static_cast<QVBoxLayout *>(files->layout())->addLayout(fileButtons);
    // Both the path field and the name field of a slot carry its number, so eventFilter can tell
    // which attachment was focused last.
    for (int n = 1; n <= 2; ++n)
        for (const QString &column : {QStringLiteral("GFilePath") + two(n), QStringLiteral("GFileName") + two(n)})
            if (QWidget *w = form()->control(column)) {
                w->setProperty("attachmentSlot", n);
                w->installEventFilter(this);
            }

    // Each record the dialog moves to shows its own pictures.
    connect(cds(), &RecordSet::afterScroll, this, [this] {
        focusedSlot_ = 0;
        if (isVisible() && !isEditState()) {
            loadStoredPictures();
            refreshPictures();
        }
    });
}

void TfrmGoodsEdit::showEvent(QShowEvent *e)
{
    // The mode is read on each show. The captions, the clear-path buttons and the right-click menu
    // with the clear actions follow it, and that menu is offered only in database mode.
    dbMode_ = goodsPicturesInDatabase();
    for (int i = 0; i < 2; ++i) {
        const int n = i + 1;
        lblPicture_[i]->setText(dbMode_ ? S("数据库图片%1，单击添加，右键菜单进入清空！").arg(n)
                                        : S("本地图片%1，通过“...”选择图片路径后方可预览！").arg(n));
        btnClearPath_[i]->setVisible(!dbMode_);
        img_[i]->setContextMenuPolicy(dbMode_ ? Qt::ActionsContextMenu : Qt::NoContextMenu);
    }
    loadStoredPictures();
    TMasterEdit::showEvent(e);
    refreshPictures();
}

// chkAuto can be changed only outside edit state, and chkProtect only inside it.
void TfrmGoodsEdit::SetDefault()
{
    TMasterEdit::SetDefault();
    chkAuto_->setEnabled(true);
    chkProtect_->setEnabled(false);
}

void TfrmGoodsEdit::SetEdit()
{
    TMasterEdit::SetEdit();
    chkAuto_->setEnabled(false);
    chkProtect_->setEnabled(true);
    // Entering edit state applies the current protect box to the three quote prices at once.
    applyProtect();
}

void TfrmGoodsEdit::applyProtect()
{
    if (!isEditState())
        return;
    for (const char *f : {"GoodsQLPrice", "GoodsQDPrice", "GoodsQHPrice"})
        if (auto *e = qobject_cast<QLineEdit *>(binder()->control(QLatin1String(f))))
            e->setReadOnly(chkProtect_->isChecked());
}

// Increments the trailing number and keeps its width. "G0099" gives "G0100", and "G99" gives
// "G100" because rightJustified never truncates. An empty string gives "0001". A code without
// trailing digits gets "0001" appended, so "ABC" becomes "ABC0001".
QString TfrmGoodsEdit::nextCode(const QString &largest)
{
    static const QRegularExpression digits(QStringLiteral("(\\d+)$"));
    const QRegularExpressionMatch m = digits.match(largest);
    if (largest.isEmpty())
        return QStringLiteral("0001");
    if (!m.hasMatch())
        return largest + QStringLiteral("0001");
    const QString num = m.captured(1);
    const QString next = QString::number(num.toULongLong() + 1);
    return largest.left(m.capturedStart(1)) + next.rightJustified(num.size(), QLatin1Char('0'));
}

QString TfrmGoodsEdit::freeCode(const QStringList &codes)
{
    // The code with the highest number (G10 above G9, which text order puts
    // first) gives the next; a proposal already taken is counted on.
    static const QRegularExpression digits(QStringLiteral("(\\d+)$"));
    // Leading zeros are stripped, but one digit is kept, so "0000" compares as "0".
    auto numberOf = [](const QRegularExpressionMatch &m) {
        QString d = m.captured(1);
        while (d.size() > 1 && d.startsWith(QLatin1Char('0')))
            d.remove(0, 1);
        return d;
    };
    QString best, bestNumber;
    for (const QString &c : codes) {
        const QRegularExpressionMatch m = digits.match(c);
        if (!m.hasMatch())
            continue;
        const QString n = numberOf(m);
        // Numbers compare by length first and then as text. For digit strings without leading
        // zeros this matches numeric order, so "10" beats "9". On a tie the earlier code stays.
        if (best.isEmpty() || n.size() > bestNumber.size() || (n.size() == bestNumber.size() && n > bestNumber)) {
            best = c;
            bestNumber = n;
        }
    }
    // When no code ends in digits, the textually largest code is used and nextCode appends "0001".
    // An empty list leaves best empty, giving "0001".
    if (best.isEmpty() && !codes.isEmpty())
        best = *std::max_element(codes.cbegin(), codes.cend());
    const QSet<QString> taken(codes.cbegin(), codes.cend());
    QString code = nextCode(best);
    // Counting on stops after 100000 tries and returns the last proposal.
    for (int guard = 0; taken.contains(code) && guard < 100000; ++guard)
        code = nextCode(code);
    return code;
}

void TfrmGoodsEdit::btnNewClick()
{
    TMasterEdit::btnNewClick();
    if (!isEditState())
        return;
    // Pictures of the previous record are cleared so a new row starts with empty boxes.
    pics_[0].clear();
    pics_[1].clear();
    refreshPictures();
    if (chkAuto_->isChecked()) {
        QStringList codes;
        // Every existing code is read because freeCode ranks codes by their trailing number, not
        // by text order.
        if (auto q = db().select(QStringLiteral("select GoodsCode from TGoods")))
            while (q->next())
                codes << q->value(0).toString();
        const QString code = freeCode(codes);
        // A proposal longer than the column would only fail at save: the operator types one.
        const ColumnDef *col = Schema::builtin().column(QStringLiteral("TGoods"), QStringLiteral("GoodsCode"));
        // With no schema entry, or no positive size, the proposal is used as it is.
        if (!col || col->size <= 0 || code.size() <= col->size)
            cds()->setValue(QStringLiteral("GoodsCode"), code);
    }
}

void TfrmGoodsEdit::btnCopyClick()
{
    // Stored pictures go with the copy as well.
    const QByteArray p1 = pics_[0], p2 = pics_[1];
    TMasterEdit::btnCopyClick();
    if (!isEditState())
        return;
    // The held pictures are put back only once the copy is in edit state.
    pics_[0] = p1;
    pics_[1] = p2;
    refreshPictures();
}

bool TfrmGoodsEdit::checkDuplicates()
{
    if (RecordExists(QStringLiteral("TGoods"), QStringLiteral("GoodsCode"), cds()->text(QStringLiteral("GoodsCode")))) {
        Msg::info(S("商品编号不能重复！"));
        return false;
    }
    return true;
}

void TfrmGoodsEdit::btnSaveClick()
{
    // OpenMode is kept so that, after a failed picture write or commit, SetEdit plus the saved
    // mode let the operator save again the same way.
    const int mode = OpenMode;
    // The record and its pictures are stored together or not at all.
    if (!db().transaction()) {
        Msg::dbError(db().lastError());
        return;
    }
    TMasterEdit::btnSaveClick();
    // Remaining in edit state is taken as a failed base save. The transaction is rolled back and
    // the operator stays in the record.
    if (isEditState()) {
        db().rollback();
        return;
    }
    if (dbMode_ && !writePictures()) {
        // The error text is read before rollback, which may replace it.
        const QString error = db().lastError();
        db().rollback();
        Msg::dbError(error);
        // Nothing was stored: the operator stays in the record to save again.
        SetEdit();
        OpenMode = mode;
        return;
    }
    if (!db().commit()) {
        const QString error = db().lastError();
        db().rollback();
        Msg::dbError(error);
        SetEdit();
        OpenMode = mode;
    }
}

void TfrmGoodsEdit::btnCancelClick()
{
    // Reloading afterwards drops pictures chosen but not saved. In file mode loadStoredPictures
    // only empties pics_.
    TMasterEdit::btnCancelClick();
    loadStoredPictures();
    refreshPictures();
}

bool TfrmGoodsEdit::writePictures()
{
    // Writes both picture columns in one prepared UPDATE on db()'s connection, keyed by the
    // record's GoodsCode. A failure stores the query error in db() so btnSaveClick can show it
    // after rollback.
    QSqlQuery q(db().handle());
    if (!q.prepare(QStringLiteral("update TGoods set GImage01=:GImage01,GImage02=:GImage02 where GoodsCode=")
                   + Sql::quoted(cds()->text(QStringLiteral("GoodsCode"))))) {
        db().setLastError(q.lastError().text());
        return false;
    }
    // An empty box stores an empty picture.
    q.bindValue(QStringLiteral(":GImage01"), pics_[0].isNull() ? QByteArray("") : pics_[0]);
    q.bindValue(QStringLiteral(":GImage02"), pics_[1].isNull() ? QByteArray("") : pics_[1]);
    if (!q.exec()) {
        db().setLastError(q.lastError().text());
        return false;
    }
    return true;
}

// Always empties both buffers first. It fills them only in database mode, for a non-empty data set
// with a code; a code without a row leaves them empty.
void TfrmGoodsEdit::loadStoredPictures()
{
    pics_[0].clear();
    pics_[1].clear();
    const QString code = cds()->text(QStringLiteral("GoodsCode"));
    if (!dbMode_ || cds()->isEmpty() || code.isEmpty())
        return;
    auto q = db().select(QStringLiteral("select GImage01,GImage02 from TGoods where GoodsCode=") + Sql::quoted(code));
    if (q && q->next()) {
        pics_[0] = q->value(0).toByteArray();
        pics_[1] = q->value(1).toByteArray();
    }
}

// Database mode decodes pics_. File mode loads the file that goodsPicturePath gives for
// GImagePath01/02. Each image is scaled to the box's current size, keeping its aspect ratio.
void TfrmGoodsEdit::refreshPictures()
{
    for (int i = 0; i < 2; ++i) {
        QImage img;
        if (dbMode_)
            img.loadFromData(pics_[i]);
        else if (!cds()->isEmpty())
            img.load(goodsPicturePath(cds()->text(QStringLiteral("GImagePath") + two(i + 1))));
        // A missing or unreadable picture leaves the box empty.
        if (img.isNull())
            img_[i]->clear();
        else
            img_[i]->setPixmap(QPixmap::fromImage(img).scaled(img_[i]->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    }
}

// Returns an empty string when the operator cancels, which every caller treats as nothing chosen.
// The default suffix is set only when one is given.
QString TfrmGoodsEdit::chooseFile(const QString &filter, const QString &suffix)
{
    QFileDialog dlg(this, S("选择图片"), Paths::imagesDir(), filter);
    dlg.setObjectName(QStringLiteral("dlgOpenPicture"));
    dlg.setFileMode(QFileDialog::ExistingFile);
    dlg.setOption(QFileDialog::DontUseNativeDialog);
    if (!suffix.isEmpty())
        dlg.setDefaultSuffix(suffix);
    if (Modal::exec(&dlg) != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return QString();
    return dlg.selectedFiles().first();
}

// The slot focused last wins. Otherwise slot 2 is chosen only when slot 1 has no path and slot 2
// has one, else slot 1. For example, paths "" and "a.doc" give 2, and two filled paths give 1.
int TfrmGoodsEdit::attachmentSlot() const
{
    if (focusedSlot_ > 0)
        return focusedSlot_;
    return cds()->text(QStringLiteral("GFilePath01")).trimmed().isEmpty() && !cds()->text(QStringLiteral("GFilePath02")).trimmed().isEmpty()
               ? 2
               : 1;
}

void TfrmGoodsEdit::btnOpenAttachmentClick()
{
    if (!isEditState()) {
        Msg::info(S("进入编辑状态后方可添加附件！"));
        return;
    }
    // The first slot whose path is blank takes the file. When both are full, a message is shown
    // instead.
    int n = 0;
    for (int i = 1; i <= 2 && !n; ++i)
        if (cds()->text(QStringLiteral("GFilePath") + two(i)).trimmed().isEmpty())
            n = i;
    if (!n) {
        Msg::info(S("两个附件位置都已占用，请先删除一个附件！"));
        return;
    }
    QFileDialog dlg(this, S("选择附件"), Paths::programDir(), S("所有文件(*)"));
    dlg.setObjectName(QStringLiteral("dlgOpenAttachment"));
    dlg.setFileMode(QFileDialog::ExistingFile);
    dlg.setOption(QFileDialog::DontUseNativeDialog);
    if (Modal::exec(&dlg) != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return;
    const QString file = dlg.selectedFiles().first();
    // The full path and the bare file name are written together, for example "/docs/spec.pdf" and
    // "spec.pdf", and the binder refresh shows them.
    cds()->setValue(QStringLiteral("GFilePath") + two(n), file);
    cds()->setValue(QStringLiteral("GFileName") + two(n), QFileInfo(file).fileName());
    binder()->refresh();
}

void TfrmGoodsEdit::btnDelAttachmentClick()
{
    if (!isEditState()) {
        Msg::info(S("进入编辑状态后方可删除附件！"));
        return;
    }
    // Both fields of the chosen slot are blanked; a slot that is already empty is simply blanked
    // again.
    const int n = attachmentSlot();
    cds()->setValue(QStringLiteral("GFilePath") + two(n), QString());
    cds()->setValue(QStringLiteral("GFileName") + two(n), QString());
    binder()->refresh();
}

void TfrmGoodsEdit::btnViewAttachmentClick()
{
    // The path is trimmed, so a path of only spaces counts as none.
    const QString path = cds()->text(QStringLiteral("GFilePath") + two(attachmentSlot())).trimmed();
    if (path.isEmpty()) {
        Msg::info(S("当前商品没有附件！"));
        return;
    }
    if (!QFileInfo::exists(path)) {
        Msg::info(S("附件文件“%1”不存在！").arg(path));
        return;
    }
    if (!OpenFile::withDesktop(path))
        Msg::info(S("没有可以打开“%1”的程序！").arg(path));
}

// In database mode the path is still stored, but the boxes keep showing pics_, which is why the
// note comes before the chooser. goodsStoredPath gives the form in which the chosen file is
// stored.
void TfrmGoodsEdit::btnPathClick(int n)
{
    if (!isEditState()) {
        Msg::info(S("进入编辑状态后方可添加图片路径！"));
        return;
    }
    if (dbMode_)
        Msg::info(S("当前为数据库图片模式，修改本地图片路径下方方框不会更新显示。"));
    const QString file = chooseFile(S("图片文件(*.jpg *.jpeg *.png *.bmp *.gif)"), QString());
    if (file.isEmpty())
        return;
    cds()->setValue(QStringLiteral("GImagePath") + two(n), goodsStoredPath(file));
    binder()->refresh();
    refreshPictures();
}

void TfrmGoodsEdit::btnClearPathClick(int n)
{
    if (!isEditState()) {
        Msg::info(S("进入编辑状态后方可清空图片路径！"));
        return;
    }
    cds()->setValue(QStringLiteral("GImagePath") + two(n), QString());
    binder()->refresh();
    refreshPictures();
}

// Uploads only in database mode. The whole file is read into pics_[n - 1], with n being 1 or 2,
// and reaches the database only when btnSaveClick runs writePictures.
void TfrmGoodsEdit::imgClick(int n)
{
    if (!dbMode_)
        return;
    if (!isEditState()) {
        Msg::info(S("进入编辑状态后方可上传图片！"));
        return;
    }
    const QString file = chooseFile(S("JPG 图片(*.jpg)"), QStringLiteral("jpg"));
    if (file.isEmpty())
        return;
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) {
        Msg::info(S("无法读取所选图片文件！"));
        return;
    }
    pics_[n - 1] = f.readAll();
    refreshPictures();
}

void TfrmGoodsEdit::mniClearPictureClick(int n)
{
    if (!isEditState()) {
        Msg::info(S("进入编辑状态后方可清空图片！"));
        return;
    }
    // An empty array draws an empty box and is saved as an empty picture.
    pics_[n - 1] = QByteArray();
    refreshPictures();
}

// Records the attachment slot on focus and turns a left-button release on either picture box into
// imgClick. Every event is still passed to TMasterEdit, so this filter consumes nothing itself.
bool TfrmGoodsEdit::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() == QEvent::FocusIn)
        if (const int n = o->property("attachmentSlot").toInt())
            focusedSlot_ = n;
    if (e->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent *>(e)->button() == Qt::LeftButton) {
        if (o == img_[0])
            imgClick(1);
        else if (o == img_[1])
            imgClick(2);
    }
    return TMasterEdit::eventFilter(o, e);
}
