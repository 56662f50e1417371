#pragma once
// The properties the object inspector shows for an object, a band or the
// page, as text, and the setters that take an edited value back. A setter
// answers false for a value it refuses.
#include "reports/ReportTemplate.h"

#include <QStringList>
#include <QVector>

namespace RPDesigner {

struct Prop {
    enum Kind { Text, Bool, Choice, Color, Font, Picture };
    QString key;
    QString label;
    QString value;
    Kind kind = Text;
    QStringList choices;
    bool editableChoice = false;
};

QVector<Prop> objectProps(const Reports::ReportObject &o);
QVector<Prop> bandProps(const Reports::ReportBand &b, const QStringList &dataSetNames);
QVector<Prop> pageProps(const Reports::ReportTemplate &t, const Reports::ReportPage &p);

bool setObjectProp(Reports::ReportObject &o, const QString &key, const QString &v, bool on);
bool setBandProp(Reports::ReportBand &b, const QString &key, const QString &v, bool on);
bool setPageProp(Reports::ReportTemplate &t, Reports::ReportPage &p, const QString &key, const QString &v, bool on);

// Display formats offered for a format kind ("fkNumeric", "fkDateTime" ...).
QStringList displayFormats(const QString &kind);

}  // namespace RPDesigner
