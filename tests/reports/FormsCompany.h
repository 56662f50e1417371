#pragma once
// The firm the default-template tests print for: a full company record
// with a logo, as a firm would fill it in.
#include "core/Database.h"

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QSqlQuery>
#include <gtest/gtest.h>

inline void seedFormsCompany()
{
    ASSERT_TRUE(db().exec(QStringLiteral(
        "update DicComp set CoCnName='苏州恒远机电设备有限公司', CoEnName='Suzhou Hengyuan Electromechanical Co., Ltd.', "
        "CoCnAddress='苏州市吴中区木渎镇金枫南路 88 号', CoZip='215101', CoTel='0512-6651 2288', CoFax='0512-6651 2289', "
        "CoEmail='sales@hengyuan.example', CoCnCorporate='陈国华', CoCnContact='周静', CoBankName='中国银行苏州木渎支行', "
        "CoBankAccount='5331 5802 1234', CoTax='91320506MA1XY2345K'")));
    QImage logo(120, 60, QImage::Format_RGB32);
    logo.fill(QColor(30, 90, 160));
    QByteArray png;
    QBuffer buf(&png);
    buf.open(QIODevice::WriteOnly);
    logo.save(&buf, "PNG");
    QSqlQuery q(db().handle());
    q.prepare(QStringLiteral("update DicComp set CnCnLogo=?"));
    q.addBindValue(png);
    ASSERT_TRUE(q.exec());
}
