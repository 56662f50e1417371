#pragma once
// 管理操作员: operators and roles, and their rights through a tri-state tree
// over the authority catalogue. The states shown are held by this window
// alone: browsing writes nothing, and a save stores exactly the tree.
#include "OperatorStore.h"

#include <QHash>
#include <QVector>
#include <QWidget>

class CommandBar;
class DataBinder;
class DataGrid;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;
class RecordSet;

class TfrmOperatorMng : public QWidget {
    Q_OBJECT
public:
    explicit TfrmOperatorMng(QWidget *parent = nullptr);
    ~TfrmOperatorMng() override;

    // One page: operators (false) or roles (true).
    struct Page {
        bool role = false;
        RecordSet *cds = nullptr;
        DataGrid *grid = nullptr;
        DataBinder *binder = nullptr;
        CommandBar *bar = nullptr;
        QTreeWidget *tree = nullptr;
        QHash<QString, QTreeWidgetItem *> nodes;  // by AuthorityID
        QLineEdit *code = nullptr, *name = nullptr;
        bool edit = false;
        bool loading = false;
        class EditSession *session = nullptr;
    };
    Page &operatorPage() { return pages_[0]; }
    Page &rolePage() { return pages_[1]; }

    void btnNewClick(Page &p);
    void btnEditClick(Page &p);
    void btnSaveClick(Page &p);
    void btnCancelClick(Page &p);
    void btnDelClick(Page &p);
    void btnCloseClick();

    // The node text of a catalogue row.
    static QString nodeText(const QString &id, const QString &name, const QString &remark);

private:
    void buildPage(Page &p, QWidget *host);
    bool readCatalogue();
    void buildTree(Page &p);
    void setState(Page &p, bool edit);
    void showRecord(Page &p);
    void loadTree(Page &p);
    void writeTreeToWorkingCopy(Page &p);
    void setAll(Page &p, int state);
    void nodeChanged(Page &p, QTreeWidgetItem *item);
    bool isNewRow(Page &p) const;
    bool validate(Page &p);
    void fillRoleList(QComboBox *c);
    void fillDeptList(QComboBox *c);

    QTabWidget *pgc_;
    Page pages_[2];
    QVector<AuthorityRow> catalogue_;  // in AuthorityID order
    // The working copy: the states last shown or kept, by AuthorityID.
    QHash<QString, int> workingCopy_;
    QLineEdit *edtOperatorPassWord_ = nullptr;
    QComboBox *cbbOperatorRole_ = nullptr;
    QComboBox *cbbOperatorDept_ = nullptr;
};

// The tree states of the catalogue: 1 not granted, 2 granted, 3 partly granted.
int stateOf(QTreeWidgetItem *item);
