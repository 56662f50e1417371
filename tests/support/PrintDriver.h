#pragma once
// Printing from a window as a person does: an entry of a 打印 button's menu,
// the preview it opens written to PDF, and the PDF's text read back.
#include "WindowDriver.h"
#include "reports/ReportPreview.h"

#include <QAction>
#include <QMenu>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QToolButton>

// The text pdftotext reads from what the entry captioned caption prints;
// empty (with a failure recorded) when there is no such entry.
inline QString printedText(QToolButton *print, const QString &caption)
{
    EXPECT_NE(print, nullptr);
    if (!print || !print->menu())
        return QString();
    EXPECT_TRUE(print->isEnabled()) << print->objectName().toStdString();
    emit print->menu()->aboutToShow();
    QAction *entry = nullptr;
    QStringList offered;
    for (QAction *a : print->menu()->actions()) {
        // the accelerator appended to a Chinese caption, "(&B)", is not part of the name
        const QString name = a->text().remove(QRegularExpression(QStringLiteral("\\(&.\\)$"))).remove(QLatin1Char('&'));
        offered << name;
        if (name == caption)
            entry = a;
    }
    EXPECT_NE(entry, nullptr) << caption.toStdString() << " not among " << offered.join(QLatin1Char(',')).toStdString();
    if (!entry)
        return QString();
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("out.pdf"));
    bool shown = false;
    Modal::setRunner([&](QDialog *d) {
        if (auto *p = qobject_cast<Reports::ReportPreview *>(d)) {
            shown = true;
            EXPECT_TRUE(p->report()->exportPdf(pdf));
        }
        return 0;
    });
    entry->trigger();
    Modal::setRunner(nullptr);
    EXPECT_TRUE(shown) << caption.toStdString();
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The pieces of the list found in text one after the other.
inline QStringList foundInOrder(const QString &text, const QStringList &pieces)
{
    QStringList found;
    int at = 0;
    for (const QString &piece : pieces) {
        const int i = text.indexOf(piece, at);
        if (i < 0)
            break;
        found << piece;
        at = int(i + piece.size());
    }
    return found;
}
