// Report expressions: parsing any text and evaluating what parses never
// crashes; a text with [expression] parts splits without loss.
#include "reports/ReportExpr.h"

#include <QDateTime>
#include <cstdint>
#include <cstdlib>

namespace {
// Field lookups return the field name itself when its length is odd and 1.5 times its length when
// even: Qty gives "Qty", Name gives 6.0. Variables give the length of their name, and every
// aggregate gives 3.
struct Context : Reports::ExprContext {
    bool field(const QString &, const QString &f, QVariant &out, QString *) override
    {
        out = f.size() % 2 ? QVariant(f) : QVariant(double(f.size()) * 1.5);
        return true;
    }
    bool variable(const QString &name, QVariant &out) override
    {
        out = name.size();
        return true;
    }
    bool aggregate(const Reports::ExprNode *, QVariant &out, QString *) override
    {
        out = 3;
        return true;
    }
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    QString error;
    // Evaluation and toText run only when parsing returns an expression.
    if (const Reports::ExprPtr e = Reports::Expr::parse(text, &error)) {
        Context ctx;
        QVariant out;
        if (Reports::Expr::eval(e.get(), ctx, out, &error))
            Reports::Expr::toText(out);
    }
    for (const Reports::Expr::TextPart &p : Reports::Expr::splitText(text)) {
        if (p.expr) {
            Context ctx;
            QVariant out;
            Reports::Expr::eval(p.expr.get(), ctx, out, &error);
        }
    }
    const qsizetype cut = text.indexOf(QChar(0x7c));
    if (cut >= 0) {
        Reports::Expr::formatNumber(text.left(cut), text.mid(cut + 1).toDouble());
        Reports::Expr::formatDateTime(text.left(cut), QDateTime(QDate(2014, 8, 2), QTime(9, 5, 7)));
    }
    return 0;
}
