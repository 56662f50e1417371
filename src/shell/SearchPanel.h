#pragma once
// The criteria panel of the search windows and dialogs: one label and box per
// declared criterion (two date boxes with clear buttons for a date range),
// the lists offered on entering a box, Enter in any box as the search key,
// and the statement the entered criteria give.
#include "SearchCriteria.h"

#include <QDate>
#include <QHash>
#include <QPointer>
#include <QWidget>

class Database;

class TSearchPanel : public QWidget {
    Q_OBJECT
public:
    TSearchPanel(const SearchCriteria &criteria, int perLine, QWidget *parent = nullptr);

    QWidget *box(const QString &control) const { return boxes_.value(control); }
    // Text of a criterion's box ("" when empty); a date box as yyyy-MM-dd.
    QString criterionText(const QString &control) const;
    QDate dateOf(const QString &control) const;
    void setDate(const QString &control, const QDate &d);  // invalid: empty
    // Every date range at days back to today.
    void setDefaultDates(int daysBack);

    // Appends the criteria's conditions for the database; false when a
    // criterion is refused (the reason shown, the box focused).
    bool conditions(QString &sql, const Database &database) const;

signals:
    // Enter in a criterion box.
    void enterPressed();

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    QWidget *makeBox(const SearchCriterion &c);
    QWidget *makeDateBox(const QString &control);

    SearchCriteria criteria_;
    QHash<QString, QPointer<QWidget>> boxes_;
};
