/*
 * Registers the master-data entry points with the shell. These are the dictionary openers used by
 * the side bars, menu actions that open category trees, other-lists, modal dictionaries and Excel
 * imports, and factories for the three list tabs. Each action is a lambda stored by name, so
 * strings are decoded once here and captured by value.
 */
#include "Entries.h"

#include "BankAccountFrm.h"
#include "CompanyFrm.h"
#include "GoodsFrm.h"
#include "OtherFrm.h"
#include "PartnerFrm.h"
#include "PostalAreaFrm.h"
#include "TypeFrm.h"
#include "shell/DictionaryLinks.h"
#include "shell/ListWindow.h"
#include "shell/MainFrm.h"
#include "shell/Modules.h"
#include "spreadsheet/ImportFrm.h"
#include "widgets/MessageBoxes.h"

namespace MasterData {
void registerEntries()
{
    // The side bars of the list and document windows open these dialogs.
    DictionaryLinks::setOpeners([](const QString &list, const QString &caption, QWidget *parent) { return ShowDicOther(list, caption, parent); },
                                [](const QString &group, QWidget *parent) { return ShowDicType(group, false, parent); });
    // The main window checks each entry's authority code before the action.
    static const struct {
        // Each pair ties a menu action name to the category group passed to ShowDicType.
        const char *action, *group;
    } trees[] = {{"mniGoodsType", "商品"}, {"mniClientType", "客户"}, {"mniSupplierType", "供应商"}};
    for (const auto &t : trees) {
        const QString group = QString::fromUtf8(t.group);
        Modules::registerAction(QLatin1String(t.action), [group] { ShowDicType(group, false, frmMain()); });
    }

    static const struct {
        // Each row ties a menu action to an other-list name and the window caption handed to
        // ShowDicOther.
        const char *action, *list, *caption;
    } lists[] = {
        {"mniGoodsUnit", "商品单位", "商品资料管理 - [商品单位]"},
        {"mniCurrency", "交易货币", "商品资料管理 - [交易货币]"},
        {"mniSafety", "安全规范", "商品资料管理 - [安全规范]"},
        {"mniGoodsProperty", "商品属性", "商品资料管理 - [商品属性]"},
        {"mniClientGrade", "客户等级", "客户资料管理 - [客户等级]"},
        {"mniSupplierGrade", "供应等级", "供应资料管理 - [供应等级]"},
        {"mniDept", "部门资料", "企业资料管理 - [部门资料]"},
        {"mniEmployee", "雇员资料", "企业资料管理 - [雇员资料]"},
        {"mniStore", "仓库资料", "企业资料管理 - [仓库资料]"},
    };
    for (const auto &l : lists) {
        const QString list = QString::fromUtf8(l.list);
        const QString caption = QString::fromUtf8(l.caption);
        Modules::registerAction(QLatin1String(l.action), [list, caption] { ShowDicOther(list, caption, frmMain()); });
    }

    // Each dialog frees itself when it closes.
    Modules::registerAction(QStringLiteral("mniPostalArea"), [] { Modal::exec(new TfrmPostalArea(frmMain())); });
    Modules::registerAction(QStringLiteral("mniBankAccount"), [] { Modal::exec(new TfrmBankAccount(frmMain())); });
    Modules::registerAction(QStringLiteral("mniCompany"), [] { Modal::exec(new TfrmCompany(frmMain())); });

    // 导入数据: the Excel import of goods, clients, suppliers and categories.
    // An open list of the imported kind is read again.
    static const struct {
        const char *action;
        int number;
        const char *list;
    } imports[] = {{"mniImportGoods", 4, "TfrmGoods"}, {"mniImportClient", 9, "TfrmClient"},
                   {"mniImportSupplier", 10, "TfrmSupplier"}, {"mniN28", 36, ""}};
    // Each import passes its number to ImportFromExcel. A positive result rereads the open list
    // window named by list. mniN28 names no list, so nothing is reread after its import.
    for (const auto &i : imports) {
        const int number = i.number;
        const QString list = QLatin1String(i.list);
        Modules::registerAction(QLatin1String(i.action), [number, list] {
            if (ImportFromExcel(number, frmMain()) <= 0 || list.isEmpty() || !frmMain())
                return;
            // moduleWindow is looked up by the same names registered below with registerWindow. A
            // list that is not open, or whose data set is closed, is left alone.
            auto *w = qobject_cast<TListWindow *>(frmMain()->moduleWindow(list));
            if (w && w->cds()->isOpen())
                w->btnRefreshClick();
        });
    }

    // The three master lists open as tabs (toolbar 商品管理, 客户管理, 供应商管理).
    Modules::registerWindow(QStringLiteral("TfrmGoods"), [](QWidget *parent) -> QWidget * { return new TfrmGoods(parent); });
    Modules::registerWindow(QStringLiteral("TfrmClient"), [](QWidget *parent) -> QWidget * { return new TfrmClient(parent); });
    Modules::registerWindow(QStringLiteral("TfrmSupplier"), [](QWidget *parent) -> QWidget * { return new TfrmSupplier(parent); });
}
}  // namespace MasterData
