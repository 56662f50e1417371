#pragma once
// The data tree: the data sets the designer was given with their fields,
// the report's variables and the registered functions. A field dragged onto
// a band, or double-clicked, becomes a text object; a variable or function
// double-clicked goes into the selected text.
#include <QPair>
#include <QStringList>
#include <QTreeWidget>
#include <QVector>

namespace RPDesigner {

class DataTree : public QTreeWidget {
    Q_OBJECT
public:
    explicit DataTree(QWidget *parent = nullptr);

    // Data sets by name with their field names, in the order shown.
    void fill(const QVector<QPair<QString, QStringList>> &sets);
    // Shows and selects a top-level part: "datasets", "variables" or "functions".
    void showPart(const QString &part);

signals:
    // A field's expression ("[Set."Field"]") to insert as a text object.
    void fieldChosen(const QString &expression);
    // A variable or a function call to put into the selected text.
    void textChosen(const QString &text);

protected:
    QMimeData *mimeData(const QList<QTreeWidgetItem *> &items) const override;
    QStringList mimeTypes() const override;
};

}  // namespace RPDesigner
