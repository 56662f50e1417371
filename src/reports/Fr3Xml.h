#pragma once
// The XML layer of ".fr3" templates: a whole document read into elements and
// written back, attributes in their order.
#include "ReportTemplate.h"

#include <QByteArray>
#include <QString>

class QXmlStreamWriter;

namespace Reports::Fr3Xml {

// Text of a template file. Files labelled UTF-8 sometimes hold stray Latin-1
// bytes (edited by hand on another machine): those are read as Latin-1.
QString decode(const QByteArray &bytes);

// Reads the document's root element; false with the reason on malformed XML.
bool read(const QByteArray &bytes, XmlElement &root, QString *error);

void write(QXmlStreamWriter &w, const XmlElement &e);

}  // namespace Reports::Fr3Xml
