#pragma once
// 数据初始化: the clearing actions of DicClearData in a check list; the ticked
// ones run together in one transaction after a safety copy of the database.
#include <QDialog>

class QListWidget;

class TfrmClearData : public QDialog {
    Q_OBJECT
public:
    explicit TfrmClearData(QWidget *parent = nullptr);

    void btnClearClick();
    static QString warningText();

private:
    struct Action {
        QString caption, sql;
    };
    bool load();
    // Runs the actions in one transaction; the rows each removed in counts.
    bool run(const QVector<Action> &actions, QVector<int> &counts, QString *error);

    QListWidget *clbClearData_;
    QVector<Action> actions_;
};
