#pragma once
// The object inspector: the properties of the selected objects (several at
// once: an edit reaches every selected object), of the selected band, or of
// the page when nothing is selected. Colours, fonts and pictures have a
// "..." button that opens their picker.
#include <QStringList>
#include <QTableWidget>
#include <functional>

namespace Reports {
struct ReportObject;
}

namespace RPDesigner {

class DesignDoc;

class Inspector : public QTableWidget {
    Q_OBJECT
public:
    Inspector(DesignDoc *doc, QWidget *parent = nullptr);

    // The selection and the data set names, asked when filling.
    std::function<QStringList()> selection;
    std::function<QStringList()> dataSetNames;

    // Shows the selection's properties; refill() waits for an edit in
    // progress to end, as the edit's own cell must stay alive until then.
    void fill();
    void refill();


private:
    void edited(int row);
    void pick(int row);
    // Applies a change to every selected object as one undo step.
    bool applyToObjects(const QString &label, const std::function<bool(Reports::ReportObject &)> &set);
    void refuse(const QString &label);

    DesignDoc *doc_;
    QStringList keys_;
    bool building_ = false;
    bool applying_ = false;
};

}  // namespace RPDesigner
