#pragma once
// The goods list: the catalogue from which quotation and contract lines are drawn.
#include "MasterWindows.h"

class RecordSet;

class TfrmGoods : public TMasterList {
    Q_OBJECT
public:
    explicit TfrmGoods(QWidget *parent = nullptr);
    RecordSet *currentGoods() const { return current_; }

protected:
    TRecordDialog *createRecordDialog() override;

private:
    RecordSet *current_;
};

// The list statement: every column but the two stored pictures, which the
// record dialog reads for the one record it shows.
QString goodsListSql();

// Reads one goods item with its category into rs, with its pictures (read
// from their files in path mode), for printing the current record.
bool loadGoodsCard(RecordSet *rs, const QString &code);

// Picture storage of the current database.
bool goodsPicturesInDatabase();  // G01QP002
bool goodsPathsRelative();       // G01QP003 clear
// The full path of a stored picture path (relative ones below the program folder).
QString goodsPicturePath(const QString &stored);
// The path to store for a chosen file.
QString goodsStoredPath(const QString &chosen);
