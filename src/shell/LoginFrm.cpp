/*
 * Runs the login window. It lists the saved database links in a grid and lets the user pick a
 * link, a user, a business date and a password. Login reads the chosen link, switches the business
 * connection to it, checks the database, verifies the operator's password and replaces an old
 * stored password with a hash, then loads the operator's details into the login state. After that
 * it hides itself and shows the main window. Skin choices live in the links store, where
 * SkinSelected=0 marks the chosen skin and -1 marks the others. The constructor applies the saved
 * skin and then shows the window, so showEvent refreshes the links from the start.
 */
#include "LoginFrm.h"

#include "DM.h"
#include "Links.h"
#include "LinksFrm.h"
#include "LoginSetPassWordFrm.h"
#include "MainFrm.h"
#include "Styles.h"
#include "core/Cipher.h"
#include "core/Database.h"
#include "core/KernelUnit.h"
#include "core/LoginState.h"
#include "core/Messages.h"
#include "core/Seed.h"
#include "core/Upgrade.h"
#include "widgets/MessageBoxes.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

static QPushButton *button(QWidget *parent, const char *name, const QString &text)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    return b;
}

// The Qt::Dialog flag makes this widget its own top-level dialog window even when it has a parent.
TfrmLogin::TfrmLogin(TfrmMain *main, QWidget *parent) : QWidget(parent, Qt::Dialog), main_(main)
{
    setObjectName(QStringLiteral("frmLogin"));
    setWindowTitle(QStringLiteral("系统登录"));

    imgLogin = new QLabel(this);
    imgLogin->setObjectName(QStringLiteral("imgLogin"));
    imgLogin->setAlignment(Qt::AlignCenter);
    imgLogin->setScaledContents(true);
    imgLogin->setFixedHeight(90);
    // Clicking the banner fills the user box with "Admin". This is handled in eventFilter.
    imgLogin->installEventFilter(this);

    btnSkinsMni = new QToolButton(this);
    btnSkinsMni->setObjectName(QStringLiteral("btnSkinsMni"));
    btnSkinsMni->setText(QStringLiteral("选择登陆链接"));
    btnSkinsMni->setPopupMode(QToolButton::InstantPopup);
    btnSkinsMni->setToolButtonStyle(Qt::ToolButtonTextOnly);
    pmSkins = new QMenu(btnSkinsMni);
    pmSkins->setObjectName(QStringLiteral("pmSkins"));
    btnSkinsMni->setMenu(pmSkins);
    // The skin menu is rebuilt from the Skins table every time it opens, so its check mark follows
    // the stored choice.
    connect(pmSkins, &QMenu::aboutToShow, this, &TfrmLogin::FitSkinsMni);

    // Column 0 holds the link code that selectedLinkCode reads. Column 1 holds the link name.
    strngrdLogin = new QTableWidget(1, 2, this);
    strngrdLogin->setObjectName(QStringLiteral("strngrdLogin"));
    strngrdLogin->horizontalHeader()->hide();
    strngrdLogin->verticalHeader()->hide();
    strngrdLogin->verticalHeader()->setDefaultSectionSize(18);
    strngrdLogin->setColumnWidth(0, 57);
    strngrdLogin->setColumnWidth(1, 302);
    strngrdLogin->horizontalHeader()->setStretchLastSection(true);
    strngrdLogin->setSelectionBehavior(QAbstractItemView::SelectRows);
    strngrdLogin->setSelectionMode(QAbstractItemView::SingleSelection);
    strngrdLogin->setEditTriggers(QAbstractItemView::NoEditTriggers);
    strngrdLogin->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    btnNewLinks = button(this, "btnNewLinks", QStringLiteral("新建链接 &N"));
    btnDelLinks = button(this, "btnDelLinks", QStringLiteral("删除链接 &D"));
    btnLinks = button(this, "btnLinks", QStringLiteral("链接属性 &S"));
    btnRefreshLinks = button(this, "btnRefreshLinks", QStringLiteral("刷新用户 &U"));
    auto *side = new QVBoxLayout;
    for (QPushButton *b : {btnNewLinks, btnDelLinks, btnLinks, btnRefreshLinks})
        side->addWidget(b);
    side->addStretch();
    auto *middle = new QHBoxLayout;
    middle->addWidget(strngrdLogin, 1);
    middle->addLayout(side);

    dtpLogin = new QDateTimeEdit(this);
    dtpLogin->setObjectName(QStringLiteral("dtpLogin"));
    dtpLogin->setCalendarPopup(true);
    dtpLogin->setDisplayFormat(QStringLiteral("yyyy年M月d日"));
    cbbUser = new QComboBox(this);
    cbbUser->setObjectName(QStringLiteral("cbbUser"));
    cbbUser->setEditable(true);
    cbbUser->setInsertPolicy(QComboBox::NoInsert);
    // Focusing the user box refills it with the selected link's operators.
    cbbUser->installEventFilter(this);
    edtPassWord = new QLineEdit(this);
    edtPassWord->setObjectName(QStringLiteral("edtPassWord"));
    edtPassWord->setEchoMode(QLineEdit::Password);
    // Return or Enter in the password box presses the login button.
    edtPassWord->installEventFilter(this);
    btnLogin = button(this, "btnLogin", QStringLiteral("确定登录 &O"));
    btnCancel = button(this, "btnCancel", QStringLiteral("取消登录 &C"));

    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("选择登录日期："), this), 0, 0);
    grid->addWidget(dtpLogin, 0, 1);
    grid->addWidget(btnLogin, 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("选择登录用户："), this), 1, 0);
    auto *userRow = new QHBoxLayout;
    userRow->addWidget(cbbUser, 1);
    userRow->addWidget(edtPassWord, 1);
    grid->addLayout(userRow, 1, 1);
    grid->addWidget(btnCancel, 1, 2);
    grid->setColumnStretch(1, 1);

    auto *hint = new QLabel(QStringLiteral("提示：首次试用本软件，系统默认用户为：Admin，密码为：502719"), this);
    hint->setObjectName(QStringLiteral("lblHint"));

    auto *skinRow = new QHBoxLayout;
    skinRow->addStretch();
    skinRow->addWidget(btnSkinsMni);
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 4);
    v->addWidget(imgLogin);
    auto *body = new QVBoxLayout;
    body->setContentsMargins(10, 4, 10, 0);
    body->addLayout(skinRow);
    body->addLayout(middle, 1);
    body->addLayout(grid);
    v->addLayout(body, 1);
    v->addWidget(hint, 0, Qt::AlignHCenter);
    resize(520, 400);

    connect(btnLogin, &QPushButton::clicked, this, &TfrmLogin::btnLoginClick);
    connect(btnCancel, &QPushButton::clicked, this, &QWidget::close);
    connect(btnNewLinks, &QPushButton::clicked, this, &TfrmLogin::btnNewLinksClick);
    connect(btnLinks, &QPushButton::clicked, this, &TfrmLogin::btnLinksClick);
    connect(btnDelLinks, &QPushButton::clicked, this, &TfrmLogin::btnDelLinksClick);
    connect(btnRefreshLinks, &QPushButton::clicked, this, &TfrmLogin::btnRefreshLinksClick);

    // FormCreate: banner, saved style, then visible.
    QString error;
    if (!LoadPicture(imgLogin, QStringLiteral("ImgsLogin"), QStringLiteral(".\\Images\\Login.bmp"), &error))
        Msg::dbError(error);
    LinksStore store;
    if (!store.ok()) {
        Msg::dbError(store.error());
    } else {
        // Only the row with SkinSelected=0 is read. If there is no such row, the result is invalid
        // and no style is applied.
        const QVariant style = store.db().scalar(QStringLiteral("select SkinName from Skins where SkinSelected=0"));
        if (style.isValid() && !Styles::apply(style.toString()))
            Msg::error(QStringLiteral("无法应用界面风格“%1”。").arg(style.toString()));
    }
    if (const QScreen *s = screen())
        move(s->availableGeometry().center() - rect().center());
    // The window shows itself at the end of construction, which triggers showEvent.
    show();
}

QString TfrmLogin::selectedLinkCode() const
{
    // With no current row the code is empty.
    const int r = strngrdLogin->currentRow();
    const QTableWidgetItem *it = r < 0 ? nullptr : strngrdLogin->item(r, 0);
    return it ? it->text() : QString();
}

void TfrmLogin::FitLinks()
{
    strngrdLogin->clearContents();
    QList<LinkRow> rows;
    QString error;
    if (!Links::readAll(rows, &error))
        Msg::dbError(error);
    // At least one row is kept even when there are no links, so setCurrentCell(0,0) always has a
    // cell. For example, zero links leave one blank row.
    strngrdLogin->setRowCount(qMax(1, int(rows.size())));
    for (int i = 0; i < rows.size(); ++i) {
        strngrdLogin->setItem(i, 0, new QTableWidgetItem(rows[i].code));
        strngrdLogin->setItem(i, 1, new QTableWidgetItem(rows[i].name));
    }
    strngrdLogin->setCurrentCell(0, 0);
}

void TfrmLogin::FitSkinsMni()
{
    pmSkins->clear();
    LinksStore store;
    if (!store.ok()) {
        Msg::dbError(store.error());
        return;
    }
    auto q = store.db().select(QStringLiteral("select * from Skins order by mniName"));
    if (!q) {
        Msg::dbError(store.db().lastError());
        return;
    }
    while (q->next()) {
        const QString caption = q->record().value(QStringLiteral("SkinCaption")).toString();
        QAction *a = pmSkins->addAction(caption);
        a->setObjectName(q->record().value(QStringLiteral("mniName")).toString());
        // SkinSelected equal to 0 marks the chosen skin, which gets the check icon.
        if (q->record().value(QStringLiteral("SkinSelected")).toInt() == 0)
            a->setIcon(Styles::icon(QStringLiteral("check")));
        connect(a, &QAction::triggered, this, [this, caption] { mniSkinsOnClick(caption); });
    }
}

void TfrmLogin::mniSkinsOnClick(const QString &caption)
{
    LinksStore store;
    if (!store.ok()) {
        Msg::dbError(store.error());
        return;
    }
    // The chosen caption is set to 0 and every other caption to -1. If the first update fails, the
    // second is not run. Nothing is applied here; the constructor reads the stored choice.
    if (!store.db().exec(QStringLiteral("update Skins set SkinSelected =0 where SkinCaption =") + Sql::quoted(caption))
        || !store.db().exec(QStringLiteral("update Skins set SkinSelected =-1 where SkinCaption <>") + Sql::quoted(caption)))
        Msg::dbError(store.db().lastError());
}

void TfrmLogin::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    // Each time the window is shown it resets its state. It re-reads the links, closes any open
    // password dialog, sets the date to now, clears the password, and restores the last user name.
    if (main_)
        main_->destroyTabHost();
    FitLinks();
    closeSetPassWordDialog();
    dtpLogin->setDateTime(QDateTime::currentDateTime());
    edtPassWord->clear();
    strngrdLogin->setFocus();
    cbbUser->setEditText(loginState().lastUser);
}

void TfrmLogin::closeEvent(QCloseEvent *e)
{
    // The closed signal is emitted after the base class has handled the close.
    QWidget::closeEvent(e);
    emit closed();
}

void TfrmLogin::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(e);
}

bool TfrmLogin::eventFilter(QObject *o, QEvent *e)
{
    if (o == imgLogin && e->type() == QEvent::MouseButtonPress) {
        cbbUser->setEditText(QStringLiteral("Admin"));
    } else if (o == cbbUser && e->type() == QEvent::FocusIn) {
        cbbUserEnter();
    } else if (o == edtPassWord && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            btnLogin->click();
            // Returning true consumes the Enter key, so the password box does not process it
            // further.
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

void TfrmLogin::cbbUserEnter()
{
    LinkRow row;
    bool found = false;
    QString error;
    // clear() also wipes the edit text, so the typed name is saved here and put back afterwards.
    const QString text = cbbUser->currentText();
    cbbUser->clear();
    // A link stores its operators as one comma-separated string. For example, "Admin,Li" becomes
    // two entries.
    if (Links::read(selectedLinkCode(), row, found, &error) && found && !row.operators.isEmpty())
        cbbUser->addItems(row.operators.split(QLatin1Char(',')));
    cbbUser->setEditText(text);
}

void TfrmLogin::btnRefreshLinksClick()
{
    LinkRow row;
    bool found = false;
    QString error;
    QStringList names;
    // Any failure while reading the link or its operator names shows the same single message.
    if (!Links::read(selectedLinkCode(), row, found, &error) || !found || !Links::operatorNames(row, names, &error)) {
        Msg::info(QStringLiteral("连接参数错误，或者目标数据库丢失或损坏，无法刷新用户！"));
        return;
    }
    // The names are stored comma-joined, in the same form that cbbUserEnter splits.
    if (!Links::setOperators(row.code, names.join(QLatin1Char(',')), &error)) {
        Msg::dbError(error);
        return;
    }
    Msg::info(QStringLiteral("刷新用户成功！"));
}

void TfrmLogin::openLinkEditor(const QString &code)
{
    // An empty code opens the editor blank, for a new link. The editor is deleted after its modal
    // run, and the grid is then reloaded.
    auto *f = new TfrmLinks(this);
    if (!code.isEmpty())
        f->startEdit(code);
    Modal::exec(f);
    delete f;
    FitLinks();
}

void TfrmLogin::btnNewLinksClick() { openLinkEditor(QString()); }

void TfrmLogin::openSetPassWordDialog(int purpose)
{
    setPassWord_ = new TfrmLoginSetPassWord(this, purpose);
    Modal::exec(setPassWord_);
}

void TfrmLogin::closeSetPassWordDialog()
{
    if (setPassWord_)
        setPassWord_->close();
}

void TfrmLogin::btnLinksClick()
{
    LinkRow row;
    bool found = false;
    QString error;
    if (!Links::read(selectedLinkCode(), row, found, &error)) {
        Msg::dbError(error);
        return;
    }
    // A link with a set password opens the password dialog in Edit mode instead of the link
    // editor.
    if (found && !row.setPassWord.isEmpty())
        openSetPassWordDialog(TfrmLoginSetPassWord::Edit);
    else
        openLinkEditor(found ? row.code : QString());
}

void TfrmLogin::btnDelLinksClick()
{
    LinkRow row;
    bool found = false;
    QString error;
    if (!Links::read(selectedLinkCode(), row, found, &error)) {
        Msg::dbError(error);
        return;
    }
    // Deleting a protected link goes through the password dialog. Otherwise a found link is
    // removed directly. In both cases the grid is reloaded.
    if (found && !row.setPassWord.isEmpty()) {
        openSetPassWordDialog(TfrmLoginSetPassWord::Delete);
    } else if (found && !Links::remove(row.code, &error)) {
        Msg::dbError(error);
    }
    FitLinks();
}

void TfrmLogin::btnLoginClick()
{
    const QString user = cbbUser->currentText();
    // An empty user stops the login before any link or database work.
    if (user.isEmpty()) {
        Msg::info(QStringLiteral("请选择登录用户！"));
        return;
    }
    closeSetPassWordDialog();

    LinkRow link;
    bool found = false;
    QString error;
    if (!Links::read(selectedLinkCode(), link, found, &error)) {
        Msg::dbError(error);
        return;
    }
    if (!found) {
        Msg::info(QStringLiteral("请选择数据库链接！"));
        return;
    }
    LoginState &st = loginState();
    bool known = false;
    // When the link states its database kind, that kind is remembered in the login state. When it
    // does not, the previously remembered kind is used.
    LinkParams params = link.params(&known);
    if (known)
        st.dbKind = int(params.mode);
    else
        params.mode = LinkMode(st.dbKind);

    // The user is recorded as the last user before the connection is tried, so it is saved even if
    // the login fails later.
    if (!Links::setLastUser(user, &error)) {
        Msg::dbError(error);
        return;
    }

    // The business connection moves to the chosen link.
    if (frmDM())
        frmDM()->closeDataSets();
    Database &d = db();
    d.close();
    // For Access links the path is the file path under the program directory. For other links it
    // is the server display path.
    st.databasePath = params.mode == LinkMode::Access ? Database::accessFilePath(Paths::programDir(), params.database)
                                                      : Database::serverDisplayPath(params);
    if (!d.open(params, &error)) {
        Msg::dbError(error);
        return;
    }
    // When the check does not pass, the new connection is closed and login stops without a message
    // here.
    if (!Upgrade::checkOpenedLink(d)) {
        d.close();
        return;
    }

    OperatorPassword op;
    if (!FindOperatorPassword(user, edtPassWord->text(), op, &error)) {
        Msg::dbError(error);
        return;
    }
    // A wrong password clears the box and focuses it again. The new connection stays open for the
    // next try.
    if (!op.matched) {
        Msg::info(QStringLiteral("用户密码错误，请重新输入！"));
        edtPassWord->clear();
        edtPassWord->setFocus();
        return;
    }
    if (op.needsRehash) {
        // An old enciphered password is replaced by its hash on first use;
        // when hashing fails the old value stays.
        const QString hashed = PasswordHash::hash(edtPassWord->text());
        // The update also matches the old stored value, so it changes only a row that still holds
        // that value. An empty hash skips the update.
        if (!hashed.isEmpty()
            && !d.exec(QStringLiteral("update DicOperator set OperatorPassWord=") + Sql::quoted(hashed) + op.where
                       + QStringLiteral(" and OperatorPassWord=") + Sql::quoted(op.stored)))
            Msg::dbError(d.lastError());
    }

    st.operatorName = user;
    // The operator's own row (a role may carry the same name), and the role
    // only while it is enabled.
    const QString operatorSql = QStringLiteral(
                                    "select OperatorCode,OperatorName,OperatorRole,OperatorDept,OperatorTel,OperatorFax,OperatorMail,"
                                    "OperatorIM,OperatorRemark from DicOperator where  OperatorCode=")
                                + Sql::quoted(op.code) + QStringLiteral(" and OperatorType=") + Sql::quoted(QStringLiteral("操作员"))
                                + QStringLiteral(" and OperatorEnabled=") + d.litBool(true);
    QString role;
    st.operatorCode = op.code;
    st.operatorDept.clear();
    // The department and role stay empty when no enabled operator row with this code exists.
    if (auto row = d.select(operatorSql); row && row->next()) {
        st.operatorDept = row->record().value(QStringLiteral("OperatorDept")).toString();
        role = row->record().value(QStringLiteral("OperatorRole")).toString();
    }
    // The role code is looked up only when a role name was found.
    st.roleCode = role.isEmpty() ? QString() : RoleCodeOf(role);
    if (frmDM()) {
        if (!frmDM()->openOperator(operatorSql, &error))
            Msg::dbError(error);
        if (!frmDM()->openCompany(&error))
            Msg::dbError(error);
    }

    // With a main window, the business date goes to setBusinessDate. Without one, it is kept in
    // the login state.
    hide();
    if (main_) {
        main_->showMaximized();
        main_->setBusinessDate(dtpLogin->dateTime());
    } else {
        st.businessDate = dtpLogin->dateTime();
    }
    st.restartFile = QStringLiteral("Vossel.exe");
    // The session is marked as logged in only after every earlier step has succeeded.
    st.loggedIn = true;
}
