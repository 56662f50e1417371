#pragma once
// The data module: the business connection, the company and operator rows
// that reports print, and the picture loader. Lives for the whole program.
#include "core/Database.h"
#include "core/RecordSet.h"

#include <QObject>
#include <QPixmap>

class QLabel;

class TfrmDM : public QObject {
    Q_OBJECT
public:
    explicit TfrmDM(QObject *parent = nullptr);
    ~TfrmDM() override;

    // Report data set names of the two rows every template may print.
    static QString companyDataSetName() { return QStringLiteral("企业资料"); }
    static QString operatorDataSetName() { return QStringLiteral("操作员资料"); }

    Database &conVossel() { return db(); }
    RecordSet *qryCompany() { return qryCompany_; }
    RecordSet *cdsCompany() { return cdsCompany_; }
    RecordSet *qryOperator() { return qryOperator_; }

    // Opened right after a login.
    bool openCompany(QString *error = nullptr);
    bool openOperator(const QString &sql, QString *error = nullptr);
    // Dropped before the connection changes.
    void closeDataSets();

private:
    RecordSet *qryCompany_;
    RecordSet *cdsCompany_;
    RecordSet *qryOperator_;
};

// The single data module; null before it is made.
TfrmDM *frmDM();

// A picture from the file (relative to the program folder) or, when that
// cannot be read, from the column of the links store's Imgs row. False with
// the reason when neither gives a picture.
bool LoadPicture(QLabel *picture, const QString &imgsColumn, const QString &fileName, QString *error = nullptr);
QPixmap LoadPicture(const QString &imgsColumn, const QString &fileName, QString *error = nullptr);
