// Template files: any bytes are read as a template or refused with a reason,
// and a template that was read writes back to XML that reads again.
#include "reports/Fr3Xml.h"
#include "reports/ReportTemplate.h"

#include <QGuiApplication>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    Reports::Fr3Xml::decode(bytes);
    Reports::ReportTemplate t;
    QString error;
    if (!t.load(bytes, &error))
        return 0;
    Reports::ReportTemplate again;
    if (!again.load(t.save(), &error))
        std::abort();
    if (again.pages.size() != t.pages.size())
        std::abort();
    return 0;
}
