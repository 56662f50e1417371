#pragma once
// The cells of one worksheet as a reader found them.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <vector>

struct WorkbookCell {
    enum Kind : quint8 { Empty, Text, Number, Boolean, Error, Date, DateTime, Time };
    Kind kind = Empty;
    int column = 0;     // 0-based
    double number = 0;  // Number, Boolean (0/1); Date, DateTime, Time: days since 1899-12-30
    QString text;       // Text; Error: "#N/A" and the like

    bool isEmpty() const { return kind == Empty || (kind == Text && text.trimmed().isEmpty()); }
    QDate date() const;
    QDateTime dateTime() const;
    QTime time() const;
    // The value as a person reads it in the sheet: whole numbers without a
    // decimal point or exponent, dates as yyyy-MM-dd.
    QString displayText() const;
};

// A number written as a person writes it: 13800138000, not 1.38e+10; at most
// fifteen significant digits, as Excel keeps them.
QString WorkbookNumberText(double value);
// Days since 1899-12-30 of an Excel date serial (the 1900 system counts the
// fictitious 1900-02-29; the 1904 system starts four years later).
double WorkbookSerialToDays(double serial, bool date1904);

struct WorkbookSheet {
    QString name;
    // rows[r] holds the cells of sheet row r (0-based) that have a value,
    // ordered by column. Trailing empty rows are not kept.
    std::vector<std::vector<WorkbookCell>> rows;
    int columnCount = 0;  // one past the last column holding a value
    bool date1904 = false;  // the workbook's date system, for plain numbers taken as dates

    int rowCount() const { return int(rows.size()); }
    // The cell, or null when it holds nothing.
    const WorkbookCell *cell(int row, int column) const;
    QString text(int row, int column) const;
    bool rowIsEmpty(int row) const;

    // Readers call it when done: orders each row's cells by column (a later
    // cell of the same place wins), drops empty ones and trailing empty rows.
    void finish();
};
